#include "hostlib/snmp/snmp_read_ahead.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "hostapi/asn_types.h"
#include "hostapi/log.h"
#include "hostlib/snmp/snmp_read_ahead_check.h"
#include "hostlib/snmp/snmp_stats.h"

namespace {

using snmp_stats_detail::count;
using Oid = ReadAhead::Oid;

constexpr int kHostCategory = 1;  // the host library's own lines, as net-snmp's messages
constexpr long kTooBig = 1;

bool isException(unsigned char type) {
    return type == SNMP_EXCEPTION_NOSUCHOBJECT || type == SNMP_EXCEPTION_NOSUCHINSTANCE ||
           type == SNMP_EXCEPTION_ENDOFMIBVIEW;
}

// Columns of one table entry at one instance: same length, and different in
// at most one sub-identifier (the column number).
bool sameRow(const Oid& a, const Oid& b) {
    if (a.size() != b.size() || a.empty()) return false;
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && ++differing > 1) return false;
    return true;
}

void countOutcome(TransportOutcome outcome) {
    switch (outcome) {
    case TransportOutcome::Answered:
        count(snmp_stats_detail::Responses);
        break;
    case TransportOutcome::TimedOut:
        count(snmp_stats_detail::Timeouts);
        break;
    case TransportOutcome::Failed:
    case TransportOutcome::Rejected:  // SNMPv3: the agent refused the user
        count(snmp_stats_detail::Failures);
        break;
    case TransportOutcome::Refused:
        count(snmp_stats_detail::Failures);
        count(snmp_stats_detail::Unreachable);
        break;
    }
}

}  // namespace

bool readAheadWanted(const TransportSettings& settings) {
    const char* bulk = std::getenv("PELMORA_SNMP_BULK");
    return settings.version >= 2 && !(bulk != nullptr && std::strcmp(bulk, "0") == 0);
}

ReadAhead::ReadAhead(SnmpTransport* transport, bool enabled)
    : _transport(transport), _enabled(enabled), _bulk(enabled) {}

TransportOutcome ReadAhead::sendPlain(bool next, const std::vector<Oid>& oids, TransportReply& reply) {
    count(next ? snmp_stats_detail::GetNexts : snmp_stats_detail::Gets);
    const TransportOutcome outcome = transportRequest(_transport, next, oids, reply);
    countOutcome(outcome);
    return outcome;
}

TransportOutcome ReadAhead::request(bool next, const std::vector<Oid>& oids, TransportReply& reply) {
    if (!_enabled) return sendPlain(next, oids, reply);

    bool answered = answerFromFacts(next, oids, reply);
    if (!answered && _bulk && next && oids.size() == 1 && oids[0] == _walkFrom) {
        // The agent's host refused the GETBULK: the transport sends nothing
        // more, so the module's request fails with that outcome rather than
        // being counted as a GETNEXT that never left.
        BulkAnswer bulk = BulkAnswer::None;
        if (readAheadFrom(oids[0], bulk) == TransportOutcome::Refused) return TransportOutcome::Refused;
        answered = answerFromFacts(next, oids, reply);
        // Answers too big or too short have their own remedy (fewer rows).
        if (bulk != BulkAnswer::None) noteBulkUse(answered);
    }
    if (answered) {
        count(snmp_stats_detail::MemoryAnswers);
        learnPattern(next, oids, reply, true);
        return TransportOutcome::Answered;
    }
    // What the module asks for itself is not kept: asked again, it is asked
    // of the agent again, as without read-ahead.
    const TransportOutcome outcome = sendPlain(next, oids, reply);
    const bool usable = outcome == TransportOutcome::Answered && reply.errorStatus == 0 &&
                        reply.bindings.size() == oids.size();
    learnPattern(next, oids, reply, usable);
    return outcome;
}

bool ReadAhead::answerFromFacts(bool next, const std::vector<Oid>& oids, TransportReply& reply) const {
    if (oids.empty()) return false;
    TransportReply answer;
    answer.bindings.resize(oids.size());
    for (size_t i = 0; i < oids.size(); ++i) {
        if (next) {
            if (!_facts.successor(oids[i], answer.bindings[i])) return false;
        } else {
            const TransportBinding* known = _facts.value(oids[i]);
            if (known == nullptr) return false;
            answer.bindings[i] = *known;
        }
    }
    reply = std::move(answer);
    return true;
}

void ReadAhead::learnPattern(bool next, const std::vector<Oid>& oids, const TransportReply& reply, bool answered) {
    if (next) {
        _columns.clear();
        if (answered && oids.size() == 1 && !isException(reply.bindings[0].type))
            _walkFrom = reply.bindings[0].name;
        else
            _walkFrom.clear();
        return;
    }
    // A GET counts whether or not it succeeded: a row with a hole still
    // names the table's columns.
    for (const Oid& oid : oids) {
        if (_columns.size() >= kMaxColumns) break;
        if (sameRow(oid, _walkFrom) && std::find(_columns.begin(), _columns.end(), oid) == _columns.end())
            _columns.push_back(oid);
    }
}

void ReadAhead::noteBulkUse(bool answered) {
    if (answered) {
        _uselessInARow = 0;
        return;
    }
    if (++_uselessInARow >= kUselessLimit && _bulk) {
        logMessage(1000, kHostCategory,
                   "SNMP read-ahead: %d GETBULK answers in a row of no use, plain requests from now on", _uselessInARow);
        stopBulk();
    }
}

TransportOutcome ReadAhead::readAheadFrom(const Oid& from, BulkAnswer& bulk) {
    bulk = BulkAnswer::None;
    std::vector<Oid> columns{from};
    for (const Oid& column : _columns)
        if (column != from) columns.push_back(column);

    // A walk that used up the last batch doubles the next one; a new walk
    // starts small, as most tables are short.
    if (!_bulkEnd.empty() && from == _bulkEnd)
        _repetitions = std::min(_repetitions * 2, kMaxRepetitions);
    else
        _repetitions = kStartRepetitions;
    _repetitions = std::min(_repetitions, _ceiling);
    const int fitting = std::max<int>(1, static_cast<int>(kMaxBulkBindings / columns.size()));
    const int repetitions = std::min(_repetitions, fitting);
    _bulkEnd.clear();

    count(snmp_stats_detail::GetBulks);
    TransportReply reply;
    const TransportOutcome outcome = transportBulkRequest(_transport, 0, repetitions, columns, reply);
    countOutcome(outcome);
    if (outcome == TransportOutcome::Rejected) {
        // The module's own request will meet the same refusal and report it.
        stopBulk();
        return outcome;
    }
    if (outcome == TransportOutcome::TimedOut) {
        logMessage(1000, kHostCategory, "SNMP read-ahead: no answer to GETBULK, plain requests from now on");
        stopBulk();
        return outcome;
    }
    if (outcome == TransportOutcome::Refused) {  // the agent's host refused: the session is done
        stopBulk();
        return outcome;
    }
    if (outcome == TransportOutcome::Failed || reply.errorStatus == kTooBig ||
        (reply.errorStatus == 0 && reply.bindings.size() < columns.size())) {
        // Too much for the agent or for us: ask for fewer rows next time.
        _repetitions = repetitions;
        shrink();
        return outcome;
    }
    if (reply.errorStatus != 0) {
        logMessage(1000, kHostCategory, "SNMP read-ahead: GETBULK error-status %ld, plain requests from now on",
                   reply.errorStatus);
        stopBulk();
        return outcome;
    }
    if (!bulkAnswerUsable(columns, repetitions, reply.bindings)) {
        // Not what was asked: nothing of it is kept, and the module's own
        // request goes to the agent.
        count(snmp_stats_detail::BulkRejected);
        bulk = BulkAnswer::Rejected;
        return outcome;
    }
    recordBulk(columns, repetitions, reply);
    bulk = BulkAnswer::Kept;
    return outcome;
}

void ReadAhead::recordBulk(const std::vector<Oid>& columns, int repetitions, const TransportReply& reply) {
    _facts.startGeneration();
    const size_t width = columns.size();
    bool endSeen = false;
    for (size_t column = 0; column < width; ++column) {
        Oid previous = columns[column];
        for (size_t at = column; at < reply.bindings.size(); at += width) {
            const TransportBinding& binding = reply.bindings[at];
            // An exception ends its column. An end of the MIB view is not
            // kept: one column of an answer cannot show it is true (an
            // agent may say so in the middle of a table), and the module's
            // own GETNEXT costs one request where a walk really ends.
            if (binding.type == SNMP_EXCEPTION_ENDOFMIBVIEW) endSeen = true;
            if (!_facts.recordSuccessor(previous, binding)) break;
            previous = binding.name;
        }
        if (column == 0 && previous != columns[0]) _bulkEnd = previous;
    }
    // An agent that sends fewer repetitions than asked (and not because the
    // MIB view ended) has shown how many fit: ask no more than that.
    const size_t received = reply.bindings.size() / width;
    if (!endSeen && received < static_cast<size_t>(repetitions)) {
        _ceiling = std::max<int>(1, static_cast<int>(received));
        _repetitions = std::min(_repetitions, _ceiling);
    }
}

void ReadAhead::shrink() {
    if (_repetitions <= 1) {
        logMessage(1000, kHostCategory, "SNMP read-ahead: GETBULK too large even for one row, plain requests from now on");
        stopBulk();
        return;
    }
    _ceiling = _repetitions / 2;
    _repetitions = _ceiling;
}

void ReadAhead::stopBulk() {
    _bulk = false;
    _bulkEnd.clear();
}

/*
 * Turns the module's outcome report into a CollectionRecord. The constructor keeps the counters at
 * the start, reportLine takes each report line with fresh counters and a clock reading, and finish
 * copies the record with whole-collection deltas and a completeness verdict. A block's requests,
 * seconds and failure cause come from the counter change between its block-start and block-end.
 */
#include "viewer/collection_record_builder.h"

#include <sstream>
#include <vector>

namespace {

// Splits at single spaces into at most `most` parts, and the last part keeps the rest of the line:
// words("device unsupported Big Switch 9", 3) gives "device", "unsupported", "Big Switch 9". A run
// of spaces gives empty parts.
std::vector<std::string> words(const std::string& line, size_t most) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at < line.size() && parts.size() + 1 < most) {
        const size_t space = line.find(' ', at);
        if (space == std::string::npos) break;
        parts.push_back(line.substr(at, space - at));
        at = space + 1;
    }
    parts.push_back(line.substr(at));
    return parts;
}

// Leading digits parse as with std::stol ("12 rows" gives 12); no number, or one too large for
// long, gives 0 instead of throwing.
long number(const std::string& text) {
    try {
        return std::stol(text);
    } catch (...) {
        return 0;
    }
}

// Every name: a cut table is never left unnamed.
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) text += (i > 0 ? ", " : "") + names[i];
    return text;
}

}  // namespace

CollectionRecordBuilder::CollectionRecordBuilder(std::string pelmoraVersion, std::string snmpVersion,
                                                 std::string started, const RequestCounters& now)
    : _first(now) {
    _record.pelmora = std::move(pelmoraVersion);
    _record.snmpVersion = std::move(snmpVersion);
    _record.started = std::move(started);
}

// The counters are checked in this order, so the first one that grew names the cause: if refused
// and timeouts both grew, the reason is "switch stopped answering". Identical readings give an
// empty string.
std::string CollectionRecordBuilder::failureReason(const RequestCounters& before, const RequestCounters& after) {
    if (after.refused > before.refused) return "switch stopped answering";
    if (after.unreachable > before.unreachable) return "nothing listening (port unreachable)";
    if (after.timeouts > before.timeouts) return "no answer";
    if (after.failures > before.failures) return "unusable answer";
    if (after.backwards > before.backwards) return "answers that do not move forward";
    return std::string();
}

void CollectionRecordBuilder::reportLine(const std::string& line, const RequestCounters& now, double seconds) {
    const std::vector<std::string> parts = words(line, 5);
    if (parts.size() >= 2 && parts[0] == "block-start") {
        _openBlock = parts[1];
        _blockCounters = now;
        _blockStart = seconds;
        return;
    }
    if (parts.size() >= 4 && parts[0] == "block-end") {
        BlockRecord block;
        block.block = parts[1];
        block.rows = number(parts[3]);
        // A block-end without a matching start takes now as its baseline, so requests and seconds
        // are 0 and failureReason finds nothing. Even a "failed" end then counts as Read or Empty.
        const bool started = _openBlock == block.block;
        const RequestCounters& before = started ? _blockCounters : now;
        block.requests = now.requests - before.requests;
        block.seconds = started ? seconds - _blockStart : 0;
        const std::string failure = failureReason(before, now);
        const std::string& end = parts[2];
        if (end == "cut") {
            block.outcome = BlockOutcome::Cut;
            block.reason = "cut at the row limit (" + std::to_string(block.rows) + " rows)";
        } else if (end == "failed" && !failure.empty()) {
            // A walk that ended on a failed request; one that ended on an
            // answer (an error status, the end of the agent's MIB) read
            // everything there was.
            block.outcome = BlockOutcome::NotRead;
            // With "no answer" and 81 rows this gives "no answer after 81 rows"; with 0 rows it
            // gives just "no answer".
            block.reason = block.rows > 0 ? failure + " after " + std::to_string(block.rows) + " rows" : failure;
        } else {
            // Any other end, including a "failed" one with no counter change, is Read or Empty; an
            // Empty block never makes the record incomplete.
            block.outcome = block.rows > 0 ? BlockOutcome::Read : BlockOutcome::Empty;
        }
        _record.blocks.push_back(std::move(block));
        // This is cleared so that a repeated end for the same name is measured from now.
        _openBlock.clear();
        return;
    }
    if (parts.size() >= 2 && parts[0] == "device") {
        if (parts[1] == "not-a-switch" && parts.size() >= 3) {
            const std::vector<std::string> typed = words(line, 4);
            _connUnitType = static_cast<int>(number(typed[2]));
            _deviceDescription = typed.size() >= 4 ? typed[3] : std::string();
        } else if (parts[1] == "unsupported") {
            const std::vector<std::string> described = words(line, 3);
            _deviceDescription = described.size() >= 3 ? described[2] : std::string();
        }
    }
}

CollectionRecord CollectionRecordBuilder::finish(const std::string& ended, const RequestCounters& now) const {
    CollectionRecord record = _record;
    record.ended = ended;
    record.requests = now.requests - _first.requests;
    record.timeouts = now.timeouts - _first.timeouts;
    record.complete = record.blocksWith(BlockOutcome::NotRead).empty() && record.blocksWith(BlockOutcome::Cut).empty();
    if (!record.complete) record.reason = incompleteReason(record);
    return record;
}

std::string incompleteReason(const CollectionRecord& record) {
    std::vector<std::string> parts;
    const std::vector<std::string> notRead = record.blocksWith(BlockOutcome::NotRead);
    if (!notRead.empty()) {
        // The first block not read says why the rest were not read either.
        const BlockRecord* first = record.find(notRead.front());
        // This sums the rows of the blocks recorded before the first one not read, in record
        // order; the message adds that block's own rows to it.
        long rowsBefore = 0;
        for (const BlockRecord& block : record.blocks) {
            if (&block == first) break;
            rowsBefore += block.rows;
        }
        std::string cause = first->reason.empty() ? "blocks could not be read" : first->reason;
        const std::string suffix = " after " + std::to_string(first->rows) + " rows";
        // This strips reportLine's suffix so the rows are not stated twice: "no answer after 81
        // rows" becomes "no answer".
        if (cause.size() > suffix.size() && cause.compare(cause.size() - suffix.size(), suffix.size(), suffix) == 0)
            cause.resize(cause.size() - suffix.size());
        // Silence after blocks that were read: the switch stopped answering.
        if (first != &record.blocks.front()) {
            if (cause == "no answer") cause = "switch stopped answering";
            if (cause.rfind("nothing listening", 0) == 0) cause = "switch stopped answering (port unreachable)";
        }
        // For example, A (100 rows) and B (20) are read, then C fails with "no answer" at 0 rows,
        // and 44 more blocks are not read. This gives "switch stopped answering after 120 rows: 45
        // blocks not read".
        std::ostringstream text;
        text << cause << " after " << rowsBefore + first->rows << " rows: " << notRead.size()
             << (notRead.size() == 1 ? " block" : " blocks") << " not read";
        parts.push_back(text.str());
    }
    const std::vector<std::string> cut = record.blocksWith(BlockOutcome::Cut);
    if (!cut.empty())
        parts.push_back(std::to_string(cut.size()) + (cut.size() == 1 ? " table" : " tables") +
                        " cut at the row limit (" + joined(cut) + ")");
    std::string reason;
    for (const std::string& part : parts) reason += (reason.empty() ? "" : "; ") + part;
    return reason;
}

// ReadAhead: the layer between an SNMPInt session and its transport that
// answers the module's GET and GETNEXT requests from GETBULK responses it
// read ahead, so that a table costs one request per batch of rows instead of
// one or more per row. The module's request sequence stays as it is; only
// what goes over the wire changes.
//
// - Requests are answered only from AgentFacts, the statements of GETBULK
//   responses: a GET when every OID has a known value, a GETNEXT when every
//   OID has a known successor. Anything
//   else goes to the agent as a plain request, so a hole in a row still
//   reaches the agent and fails exactly as without read-ahead.
// - The walker's pattern is learned from the requests themselves: a GETNEXT
//   of one OID that returned X, then GETs of OIDs of the same table entry and
//   instance as X (X's columns). When the next GETNEXT asks for the successor
//   of X, one GETBULK (non-repeaters 0) from X and its columns fetches the
//   next rows of all of them.
// - max-repetitions starts at kStartRepetitions, doubles while a walk keeps
//   needing more, and is bounded by kMaxBulkBindings per response. tooBig,
//   an unusable response or less than one row shrink it (halve; below one
//   the session stops using GETBULK); fewer repetitions than asked make the
//   number received the new ceiling; an error-status or no answer at all to
//   a GETBULK stops GETBULK for the session. An answer that is not what was
//   asked (bulkAnswerUsable: out of order, columns mixed up, more bindings
//   than asked) is dropped whole and counted as rejected; kUselessLimit
//   answers in a row that answer nothing (rejected, or no use for the next
//   GETNEXT) stop GETBULK too. Each time the module's request
//   is then sent as it is: read-ahead never fails a request that would have
//   succeeded without it.
// - Off (a pure pass-through) for SNMPv1, which has no GETBULK, and when
//   PELMORA_SNMP_BULK=0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hostlib/snmp/agent_facts.h"
#include "hostlib/snmp/snmp_transport.h"

// True when a session with these settings reads ahead: SNMPv2c or later and
// PELMORA_SNMP_BULK not "0".
bool readAheadWanted(const TransportSettings& settings);

class ReadAhead {
public:
    using Oid = std::vector<uint32_t>;

    static constexpr int kStartRepetitions = 10;
    static constexpr int kMaxRepetitions = 64;
    // Bindings asked for per GETBULK: 64 is what many agents answer at most
    // (snmpsim's own default among them), and a response of 64 bindings
    // fits comfortably in a UDP datagram.
    static constexpr size_t kMaxBulkBindings = 64;
    static constexpr size_t kMaxColumns = 64;
    // GETBULK answers in a row that answered nothing before the session
    // stops asking: an agent whose GETBULK is broken costs at most this
    // many requests more than plain requests would.
    static constexpr int kUselessLimit = 3;

    ReadAhead(SnmpTransport* transport, bool enabled);

    // One request of the module, answered from memory or by the agent.
    TransportOutcome request(bool next, const std::vector<Oid>& oids, TransportReply& reply);

    bool bulkInUse() const { return _bulk; }
    size_t factsHeld() const { return _facts.size(); }

private:
    TransportOutcome sendPlain(bool next, const std::vector<Oid>& oids, TransportReply& reply);
    bool answerFromFacts(bool next, const std::vector<Oid>& oids, TransportReply& reply) const;
    void learnPattern(bool next, const std::vector<Oid>& oids, const TransportReply& reply, bool answered);
    enum class BulkAnswer {
        None,      // nothing to judge: no answer, an error-status, too big or too short
        Kept,      // passed bulkAnswerUsable and recorded
        Rejected,  // dropped whole
    };
    // Sends the GETBULK and keeps what it states; its outcome (Answered when
    // nothing was sent).
    TransportOutcome readAheadFrom(const Oid& from, BulkAnswer& bulk);
    // After a GETBULK: whether the GETNEXT it was sent for is now answered.
    void noteBulkUse(bool answered);
    void recordBulk(const std::vector<Oid>& columns, int repetitions, const TransportReply& reply);
    void shrink();
    void stopBulk();

    SnmpTransport* _transport;
    bool _enabled;      // read-ahead at all (else a pass-through)
    bool _bulk;         // GETBULK still in use for this session
    int _repetitions = kStartRepetitions;
    int _ceiling = kMaxRepetitions;
    int _uselessInARow = 0;
    AgentFacts _facts;

    Oid _walkFrom;              // what the last one-OID GETNEXT returned
    std::vector<Oid> _columns;  // GETs since then of the same entry and instance
    Oid _bulkEnd;               // last OID of the walked column the last GETBULK gave
};

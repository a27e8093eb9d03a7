// The scripted SNMP stand-in: in-memory agents, one per agent address, that
// answer the requests of SNMPInt sessions in test binaries linked with
// pelmorahost_scripted instead of the net-snmp library pelmorahost.
//
// It shows what a real agent cannot: an open that fails, a request that
// times out on its n-th call, and the exact sequence of requests sent. As
// seen by the module it behaves like the real transport: a GET of a missing
// OID answers noSuchInstance (v1: noSuchName), a GETNEXT returns the next OID
// in numeric order and endOfMibView past the end, GETBULK walks on from
// each OID (SNMPv2c), a wrong community gets no answer. An address without an agent opens (UDP needs no handshake) but
// every request to it times out, instantly. The session's rule of three
// timeouts in a row applies unchanged.
//
//   scripted::reset();
//   scripted::Agent& a = scripted::agent("10.1.1.1");
//   a.loadText("1.3.6.1.2.1.1.5.0|4|sw1\n");
//   a.failRequests = {3};
//   ... run the module ...
//   EXPECT_EQ(scripted::requests().size(), 4u);
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace scripted {

// One object of an agent, in wire terms (BER tag of asn_types.h).
struct Object {
    unsigned char type = 0x05;
    int64_t integer = 0;           // INTEGER, Counter32, Gauge32, TimeTicks
    uint64_t counter64 = 0;        // Counter64
    std::string octets;            // OCTET STRING, IpAddress (4 octets), Opaque
    std::vector<uint32_t> objectId;  // OBJECT IDENTIFIER
};

struct Agent {
    // snmprec syntax "OID|TAG|VALUE": tags 2, 4, 5, 6, 64, 65, 66, 67, 68, 70,
    // a tag with "x" appended takes a hex value (4x, 64x, 68x), 128/129/130
    // are the exception values. False when a line could not be read (the
    // lines that could are kept).
    bool load(const std::string& snmprecPath);
    bool loadText(const std::string& text);
    bool set(const std::string& oid, const std::string& tag, const std::string& value);
    void erase(const std::string& oid);

    std::string community;        // "" = any community is accepted
    bool openFails = false;       // open() of this address fails
    std::set<std::string> openFailsFor;  // open() fails only with these communities
    int failFromRequest = 0;      // >0: this and every later request (1-based, per agent) times out
    std::set<int> failRequests;   // these request numbers time out
    int version = 2;              // 1: SNMPv1 answers (noSuchName error instead of exceptions)
    int rejectsV3 = 0;            // non-zero: every SNMPv3 request is rejected with this Rejection
                                  // (hostlib/snmp/snmp_transport.h) as an int

    // A misbehaving agent: a GETNEXT of the key answers the object at the
    // value (e.g. the same instance again) instead of the next one.
    std::map<std::vector<uint32_t>, std::vector<uint32_t>> nextStuckAt;

    // GETBULK (non-repeaters are answered as GETNEXTs, then one group of the
    // other OIDs per repetition, up to the first repetition that is all
    // endOfMibView). Agents that do not cope with it:
    bool bulkRejected = false;    // GETBULK answers error-status genErr
    bool bulkUnanswered = false;  // GETBULK gets no answer (GET and GETNEXT do)
    int bulkMaxRepetitions = 0;   // >0: at most this many repetitions per response
    int bulkMaxBindings = 0;      // >0: a response of more bindings answers tooBig

    std::map<std::vector<uint32_t>, Object> objects;  // numeric OID order
    int requestCount = 0;         // requests that reached this agent
};

void reset();                                  // forget all agents, the request log and open counts
Agent& agent(const std::string& address);      // created on first use
bool hasAgent(const std::string& address);

struct Request {
    std::string agent;                // address text as the session opened it
    std::string community;
    bool next;                        // GETNEXT or GETBULK (else GET)
    std::vector<std::string> oids;    // dotted, with a leading "." as the module writes them
    bool answered;
    int maxRepetitions = 0;           // >0: a GETBULK with this max-repetitions
};
const std::vector<Request>& requests();        // everything sent, in order
int openCount(const std::string& address);     // open attempts of that address, failed ones included

}  // namespace scripted

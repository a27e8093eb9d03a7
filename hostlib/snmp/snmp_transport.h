// The wire behind an SNMPInt session: open a session to an agent, send one
// GET, GETNEXT or GETBULK of a list of OIDs and wait for its answer, close.
//
// SNMPv3 sessions carry a user-based security profile (usm_profile.h); an
// agent that rejects it ends the request with TransportOutcome::Rejected and
// the reason, instead of a timeout.
//
// Two implementations exist and a binary links exactly one of them:
// snmp_transport_netsnmp.cpp (real UDP through net-snmp's single-session API)
// and snmp_transport_scripted.cpp (the in-memory agents of the tests). Each
// defines struct SnmpTransport for itself. The session core above this seam
// (snmp_session.cpp) owns bindings, request results and rendering, so both
// implementations behave the same to the module. Between the two sits the
// read-ahead layer (snmp_read_ahead.h), the only user of GETBULK.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostlib/snmp/usm_profile.h"

struct SnmpTransport;

// What a session is opened with. New security models (SNMPv3) add fields
// here; version numbers above 2 are theirs, and everything from 2 on has
// GETBULK.
struct TransportSettings {
    std::string agent;      // handed to the transport unchanged (host, host:port, udp6:[::1]:1161)
    std::string community;
    int version = 2;        // 1 = SNMPv1, 2 = SNMPv2c, 3 = SNMPv3 with usm
    UsmProfile usm;         // version 3 only
    int retries = 0;        // retries after the first try
    double timeoutSeconds = 1.0;  // per try
};

// One variable binding of a response, with the value in wire terms.
struct TransportBinding {
    std::vector<uint32_t> name;
    unsigned char type = 0x05;            // BER tag (asn_types.h), exceptions 0x80..0x82
    int64_t integer = 0;                  // INTEGER, Counter32, Gauge32, TimeTicks
    uint64_t counter64 = 0;               // Counter64
    std::vector<unsigned char> octets;    // OCTET STRING, IpAddress, Opaque
    std::vector<uint32_t> objectId;       // OBJECT IDENTIFIER
};

enum class TransportOutcome {
    Answered,  // a response arrived (its error-status may still be non-zero)
    TimedOut,  // no response within (retries + 1) x timeout
    Failed,    // the request could not be sent or the response was unusable
    Refused,   // the agent's host refused the request (ICMP port unreachable):
               // failed at once, without waiting through the retries
    Rejected,  // SNMPv3: the agent refused the user (TransportReply::rejection says why)
};

// Why an SNMPv3 agent refused a request.
enum class Rejection {
    None,
    UnknownUser,               // usmStatsUnknownUserNames
    AuthenticationFailed,      // usmStatsWrongDigests, or an answer that fails our digest check
    DecryptionFailed,          // usmStatsDecryptionErrors
    UnsupportedSecurityLevel,  // usmStatsUnsupportedSecLevels
    NotInTimeWindow,           // usmStatsNotInTimeWindows after net-snmp's own time resynchronisation
    UnknownEngineId,           // usmStatsUnknownEngineIDs after engine ID discovery
    UnknownContext,            // snmpUnknownContexts / snmpUnavailableContexts
    OtherReport,               // any other report
    UserNotAccepted,           // no answer, yet the agent answers engine ID discovery: it drops this user's requests
};

struct TransportReply {
    long errorStatus = 0;
    std::vector<TransportBinding> bindings;
    Rejection rejection = Rejection::None;  // with TransportOutcome::Rejected
};

// Null when no session could be made (for example an agent text that does
// not resolve, or no answer to SNMPv3 engine ID discovery); problem, when
// given, then says why in words for the user (empty when nothing more is
// known than that the open failed).
SnmpTransport* transportOpen(const TransportSettings& settings, std::string* problem = nullptr);
TransportOutcome transportRequest(SnmpTransport* transport, bool next,
                                  const std::vector<std::vector<uint32_t>>& oids, TransportReply& reply);
// GETBULK (SNMPv2c and later): the reply holds the bindings in the agent's
// order, nonRepeaters first, then one group of the other OIDs per repetition.
TransportOutcome transportBulkRequest(SnmpTransport* transport, int nonRepeaters, int maxRepetitions,
                                      const std::vector<std::vector<uint32_t>>& oids, TransportReply& reply);
void transportClose(SnmpTransport* transport);

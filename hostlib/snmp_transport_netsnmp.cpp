// The SNMP transport over net-snmp's single-session API (snmp_sess_*): real
// UDP requests to the agent text exactly as given ("host", "host:port",
// "udp6:[::1]:1161"), SNMPv1 or v2c with community authentication, or SNMPv3
// with user-based security (usm_session.h: keys, engine ID discovery, and
// why an agent refuses the user); GETBULK for the read-ahead layer.
// net-snmp is initialised once per process, quietly (netsnmp_setup.h).
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "hostapi/log.h"
#include "hostlib/netsnmp_setup.h"
#include "hostlib/snmp_transport.h"
#include "hostlib/usm_session.h"

// The handle the transport functions share: `session` is the opened net-snmp session, and `usm`
// carries the SNMPv3 state that `exchange` hands to usmSynchResponse.
struct SnmpTransport {
    void* session = nullptr;  // snmp_sess_open handle
    UsmSessionState usm;      // SNMPv3 sessions only
};

namespace {

// Copies one net-snmp binding into the transport's own record so the response PDU can be freed
// afterwards. The name is copied before the type is checked, so `out.name` is set even when false
// is returned.
bool toTransportBinding(const netsnmp_variable_list* variable, TransportBinding& out) {
    out.name.assign(variable->name, variable->name + variable->name_length);
    out.type = variable->type;
    switch (variable->type) {
    case ASN_INTEGER:
        out.integer = variable->val.integer != nullptr ? *variable->val.integer : 0;
        break;
    case ASN_COUNTER:
    case ASN_GAUGE:
    case ASN_TIMETICKS:
        // These three types are 32-bit unsigned, held in a long, so only the low 32 bits are kept
        // and the result is never negative.
        out.integer = variable->val.integer != nullptr ? static_cast<int64_t>(*variable->val.integer & 0xffffffffUL) : 0;
        break;
    case ASN_COUNTER64:
        // The two halves are joined into one 64-bit count: high 1 and low 5 give 4294967301.
        if (variable->val.counter64 != nullptr)
            out.counter64 = (static_cast<uint64_t>(variable->val.counter64->high) << 32) |
                            (variable->val.counter64->low & 0xffffffffUL);
        break;
    case ASN_OCTET_STR:
    case ASN_IPADDRESS:
    case ASN_OPAQUE:
        if (variable->val.string != nullptr)
            out.octets.assign(variable->val.string, variable->val.string + variable->val_len);
        break;
    case ASN_OBJECT_ID:
        if (variable->val.objid != nullptr) {
            // `val_len` counts bytes, not subidentifiers, so it is divided by the width of
            // net-snmp's oid type; each subidentifier is then narrowed to 32 bits.
            size_t count = variable->val_len / sizeof(oid);
            for (size_t i = 0; i < count; ++i) out.objectId.push_back(static_cast<uint32_t>(variable->val.objid[i]));
        }
        break;
    case ASN_NULL:
    case SNMP_NOSUCHOBJECT:
    case SNMP_NOSUCHINSTANCE:
    case SNMP_ENDOFMIBVIEW:
        break;
    default:
        // Opaque-wrapped float and similar decoded types: no value record
        // of the access library fits them; they count as an unusable answer.
        return false;
    }
    return true;
}

}  // namespace

// net-snmp is set up before any session is made. Only the SNMPv3 path fills `problem`; a failed
// v1/v2c open returns null and leaves it untouched.
SnmpTransport* transportOpen(const TransportSettings& settings, std::string* problem) {
    netSnmpSetUp();
    if (settings.version == 3) {
        auto* transport = new SnmpTransport;
        transport->session = usmSessionOpen(settings, transport->usm, problem);
        if (transport->session != nullptr) return transport;
        // The partly built transport is deleted, so on failure the caller owns nothing and gets
        // only null.
        delete transport;
        return nullptr;
    }
    netsnmp_session setup;
    snmp_sess_init(&setup);
    // The local copies give the non-const char pointers that the session fields take.
    // snmp_sess_open copies them, so they may end with this function.
    std::string peer = settings.agent;
    std::string community = settings.community;
    setup.peername = peer.data();
    // Any version other than 1 is opened as v2c.
    setup.version = settings.version == 1 ? SNMP_VERSION_1 : SNMP_VERSION_2c;
    setup.community = reinterpret_cast<u_char*>(community.data());
    setup.community_len = community.size();
    setup.retries = settings.retries;
    // The timeout is turned into microseconds, rounded up, and kept at least 1. For example, 2.5 s
    // gives 2500000, 0.0000004 s gives 1, and 0 or less gives 1.
    double micro = std::ceil(settings.timeoutSeconds * 1e6);
    setup.timeout = micro < 1 ? 1 : static_cast<long>(micro);
    void* session = snmp_sess_open(&setup);  // copies peername and community
    if (session == nullptr) return nullptr;
    auto* transport = new SnmpTransport;
    transport->session = session;
    return transport;
}

namespace {

// Sends a PDU filled with the OIDs (null values) and reads the answer; frees
// the PDU in every case.
TransportOutcome exchange(SnmpTransport* transport, netsnmp_pdu* pdu,
                          const std::vector<std::vector<uint32_t>>& oids, TransportReply& reply) {
    // Each OID is copied into net-snmp's oid type first, because its width may differ from
    // uint32_t. If any OID cannot be added, the PDU is freed here because it was never sent.
    for (const std::vector<uint32_t>& ids : oids) {
        std::vector<oid> name(ids.begin(), ids.end());
        if (snmp_add_null_var(pdu, name.data(), name.size()) == nullptr) {
            snmp_free_pdu(pdu);
            return TransportOutcome::Failed;
        }
    }
    netsnmp_pdu* response = nullptr;
    const bool v3 = transport->usm.settings.version == 3;
    int status = v3 ? usmSynchResponse(transport->session, transport->usm, pdu, &response, reply.rejection)
                    : snmp_sess_synch_response(transport->session, pdu, &response);  // both free pdu
    // The order of these checks sets the outcome: a USM rejection wins over a timeout, and a
    // timeout wins over an answer. Any other status, or a success without a response, stays
    // Failed.
    TransportOutcome outcome = TransportOutcome::Failed;
    if (reply.rejection != Rejection::None) {
        outcome = TransportOutcome::Rejected;
    } else if (status == STAT_TIMEOUT) {
        outcome = TransportOutcome::TimedOut;
    } else if (status == STAT_SUCCESS && response != nullptr) {
        outcome = TransportOutcome::Answered;
        // The agent's error status is passed on as it is; its bindings are still collected.
        reply.errorStatus = response->errstat;
        for (netsnmp_variable_list* variable = response->variables; variable != nullptr;
             variable = variable->next_variable) {
            TransportBinding binding;
            // One binding that cannot be represented makes the whole reply Failed. The bindings
            // copied before it stay in `reply`.
            if (!toTransportBinding(variable, binding)) {
                outcome = TransportOutcome::Failed;
                break;
            }
            reply.bindings.push_back(std::move(binding));
        }
    }
    // The response is freed only after everything needed has been copied out of it.
    if (response != nullptr) snmp_free_pdu(response);
    return outcome;
}

}  // namespace

TransportOutcome transportRequest(SnmpTransport* transport, bool next,
                                  const std::vector<std::vector<uint32_t>>& oids, TransportReply& reply) {
    // The reply is reset first, so no bindings or status from an earlier request remain in it.
    reply = TransportReply{};
    if (transport == nullptr || transport->session == nullptr) return TransportOutcome::Failed;
    netsnmp_pdu* pdu = snmp_pdu_create(next ? SNMP_MSG_GETNEXT : SNMP_MSG_GET);
    if (pdu == nullptr) return TransportOutcome::Failed;
    return exchange(transport, pdu, oids, reply);
}

TransportOutcome transportBulkRequest(SnmpTransport* transport, int nonRepeaters, int maxRepetitions,
                                      const std::vector<std::vector<uint32_t>>& oids, TransportReply& reply) {
    reply = TransportReply{};
    // Bad GETBULK counts are refused before any PDU exists, so nothing needs freeing.
    if (transport == nullptr || transport->session == nullptr || nonRepeaters < 0 || maxRepetitions < 1)
        return TransportOutcome::Failed;
    netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_GETBULK);
    if (pdu == nullptr) return TransportOutcome::Failed;
    // The first nonRepeaters OIDs get one successor each; the others get up to maxRepetitions
    // successors.
    pdu->non_repeaters = nonRepeaters;
    pdu->max_repetitions = maxRepetitions;
    return exchange(transport, pdu, oids, reply);
}

// Null is accepted. The session is closed before the handle that holds it is deleted.
void transportClose(SnmpTransport* transport) {
    if (transport == nullptr) return;
    if (transport->session != nullptr) snmp_sess_close(transport->session);
    delete transport;
}

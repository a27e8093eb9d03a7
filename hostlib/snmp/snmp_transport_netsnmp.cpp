// The SNMP transport over net-snmp's single-session API (snmp_sess_*): real
// UDP requests to the agent text exactly as given ("host", "host:port",
// "udp6:[::1]:1161"), SNMPv1 or v2c with community authentication, or SNMPv3
// with user-based security (usm_session.h: keys, engine ID discovery, and
// why an agent refuses the user); GETBULK for the read-ahead layer.
// net-snmp is initialised once per process, quietly (netsnmp_setup.h).
//
// A request waits in a loop of its own rather than in
// snmp_sess_synch_response: the socket asks the kernel for ICMP errors
// (IP_RECVERR), and a "port unreachable" from the agent's host ends the
// request at once as Refused instead of waiting through every retry. A dead
// agent on a live host (a switch whose SNMP process stopped, a discovered
// address where nothing listens) then costs one round trip, not minutes.
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/select.h>
#include <sys/socket.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "hostapi/log.h"
#include "hostlib/snmp/icmp_refusal.h"
#include "hostlib/snmp/netsnmp_setup.h"
#include "hostlib/snmp/snmp_transport.h"
#include "hostlib/snmp/usm_session.h"

namespace {

// What the response callback of the request in flight leaves behind. It
// lives as long as the transport, since net-snmp may still call back for a
// request given up after a refusal.
struct PendingRequest {
    int requestId = 0;             // the request being waited for
    int status = STAT_SUCCESS;     // STAT_SUCCESS, STAT_TIMEOUT or STAT_ERROR once done
    bool done = false;
    netsnmp_pdu* response = nullptr;  // a clone, owned here until taken
};

}  // namespace

struct SnmpTransport {
    void* session = nullptr;  // snmp_sess_open handle
    int socket = -1;          // the session's UDP socket, watched for ICMP errors
    bool refused = false;     // the agent's host refused a request: nothing more is sent
    PendingRequest pending;
    UsmSessionState usm;      // SNMPv3 sessions only
};

namespace {

int onResponse(int operation, netsnmp_session* /*session*/, int requestId, netsnmp_pdu* pdu, void* magic) {
    auto* pending = static_cast<PendingRequest*>(magic);
    if (pending == nullptr || requestId != pending->requestId || pending->done) return 1;
    if (operation == NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE && pdu != nullptr) {
        pending->response = snmp_clone_pdu(pdu);
        pending->status = pending->response != nullptr ? STAT_SUCCESS : STAT_ERROR;
    } else if (operation == NETSNMP_CALLBACK_OP_TIMED_OUT) {
        pending->status = STAT_TIMEOUT;
    } else if (operation == NETSNMP_CALLBACK_OP_SEND_FAILED || operation == NETSNMP_CALLBACK_OP_DISCONNECT ||
               operation == NETSNMP_CALLBACK_OP_SEC_ERROR) {
        pending->status = STAT_ERROR;
    } else {
        return 1;  // a retry was sent (OP_RESEND) or similar: still waiting
    }
    pending->done = true;
    return 1;
}

bool readable(int socket) {
    pollfd watch{socket, POLLIN, 0};
    return poll(&watch, 1, 0) > 0 && (watch.revents & POLLIN) != 0;
}

// Sends pdu (always consumed) and waits for its answer as
// snmp_sess_synch_response does, with net-snmp's own timeouts and retries,
// but ends at once when the agent's host refuses.
TransportOutcome sendAndWait(SnmpTransport* transport, netsnmp_pdu* pdu, netsnmp_pdu*& response) {
    response = nullptr;
    PendingRequest& pending = transport->pending;
    if (pending.response != nullptr) snmp_free_pdu(pending.response);
    pending = PendingRequest{};
    pending.requestId = snmp_sess_async_send(transport->session, pdu, onResponse, &pending);
    if (pending.requestId == 0) {
        snmp_free_pdu(pdu);
        return TransportOutcome::Failed;
    }
    while (!pending.done) {
        int descriptors = 0;
        int block = 1;
        fd_set readers;
        FD_ZERO(&readers);
        timeval wait{};
        snmp_sess_select_info(transport->session, &descriptors, &readers, &wait, &block);
        if (transport->socket >= 0 && transport->socket < FD_SETSIZE) {
            FD_SET(transport->socket, &readers);
            if (transport->socket >= descriptors) descriptors = transport->socket + 1;
        }
        const int ready = select(descriptors, &readers, nullptr, nullptr, block ? nullptr : &wait);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return TransportOutcome::Failed;
        }
        if (ready == 0) {
            snmp_sess_timeout(transport->session);
            continue;
        }
        if (transport->socket >= 0 && FD_ISSET(transport->socket, &readers)) {
            if (portUnreachableQueued(transport->socket)) {
                int error = 0;
                socklen_t length = sizeof error;
                getsockopt(transport->socket, SOL_SOCKET, SO_ERROR, &error, &length);  // clears it
                transport->refused = true;
                return TransportOutcome::Refused;
            }
            // Woken only by an error that was not a refusal: nothing to read.
            if (!readable(transport->socket)) continue;
        }
        snmp_sess_read(transport->session, &readers);
    }
    if (pending.status == STAT_TIMEOUT) return TransportOutcome::TimedOut;
    if (pending.status != STAT_SUCCESS || pending.response == nullptr) return TransportOutcome::Failed;
    response = pending.response;
    pending.response = nullptr;
    return TransportOutcome::Answered;
}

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
        out.integer = variable->val.integer != nullptr ? static_cast<int64_t>(*variable->val.integer & 0xffffffffUL) : 0;
        break;
    case ASN_COUNTER64:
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

SnmpTransport* transportOpen(const TransportSettings& settings, std::string* problem) {
    netSnmpSetUp();
    if (settings.version == 3) {
        auto* transport = new SnmpTransport;
        transport->session = usmSessionOpen(settings, transport->usm, problem);
        if (transport->session != nullptr) return transport;
        delete transport;
        return nullptr;
    }
    netsnmp_session setup;
    snmp_sess_init(&setup);
    std::string peer = settings.agent;
    std::string community = settings.community;
    setup.peername = peer.data();
    setup.version = settings.version == 1 ? SNMP_VERSION_1 : SNMP_VERSION_2c;
    setup.community = reinterpret_cast<u_char*>(community.data());
    setup.community_len = community.size();
    setup.retries = settings.retries;
    double micro = std::ceil(settings.timeoutSeconds * 1e6);
    setup.timeout = micro < 1 ? 1 : static_cast<long>(micro);
    void* session = snmp_sess_open(&setup);  // copies peername and community
    if (session == nullptr) return nullptr;
    auto* transport = new SnmpTransport;
    transport->session = session;
    if (netsnmp_transport* wire = snmp_sess_transport(session); wire != nullptr && wire->sock >= 0) {
        transport->socket = wire->sock;
        watchIcmpErrors(transport->socket);
    }
    return transport;
}

namespace {

// Sends a PDU filled with the OIDs (null values) and reads the answer; frees
// the PDU in every case. A transport whose agent refused sends nothing more.
TransportOutcome exchange(SnmpTransport* transport, netsnmp_pdu* pdu,
                          const std::vector<std::vector<uint32_t>>& oids, TransportReply& reply) {
    if (transport->refused) {
        snmp_free_pdu(pdu);
        return TransportOutcome::Refused;
    }
    for (const std::vector<uint32_t>& ids : oids) {
        std::vector<oid> name(ids.begin(), ids.end());
        if (snmp_add_null_var(pdu, name.data(), name.size()) == nullptr) {
            snmp_free_pdu(pdu);
            return TransportOutcome::Failed;
        }
    }
    netsnmp_pdu* response = nullptr;
    TransportOutcome outcome = TransportOutcome::Failed;
    if (transport->usm.settings.version == 3) {
        const int status = usmSynchResponse(transport->session, transport->usm, pdu, &response,
                                            reply.rejection);  // frees pdu
        if (reply.rejection != Rejection::None) {
            outcome = TransportOutcome::Rejected;
        } else if (status == STAT_TIMEOUT) {
            outcome = TransportOutcome::TimedOut;
        } else if (status == STAT_SUCCESS && response != nullptr) {
            outcome = TransportOutcome::Answered;
        }
    } else {
        outcome = sendAndWait(transport, pdu, response);  // consumes pdu
    }
    if (outcome == TransportOutcome::Answered) {
        reply.errorStatus = response->errstat;
        for (netsnmp_variable_list* variable = response->variables; variable != nullptr;
             variable = variable->next_variable) {
            TransportBinding binding;
            if (!toTransportBinding(variable, binding)) {
                outcome = TransportOutcome::Failed;
                break;
            }
            reply.bindings.push_back(std::move(binding));
        }
    }
    if (response != nullptr) snmp_free_pdu(response);
    return outcome;
}

}  // namespace

TransportOutcome transportRequest(SnmpTransport* transport, bool next,
                                  const std::vector<std::vector<uint32_t>>& oids, TransportReply& reply) {
    reply = TransportReply{};
    if (transport == nullptr || transport->session == nullptr) return TransportOutcome::Failed;
    netsnmp_pdu* pdu = snmp_pdu_create(next ? SNMP_MSG_GETNEXT : SNMP_MSG_GET);
    if (pdu == nullptr) return TransportOutcome::Failed;
    return exchange(transport, pdu, oids, reply);
}

TransportOutcome transportBulkRequest(SnmpTransport* transport, int nonRepeaters, int maxRepetitions,
                                      const std::vector<std::vector<uint32_t>>& oids, TransportReply& reply) {
    reply = TransportReply{};
    if (transport == nullptr || transport->session == nullptr || nonRepeaters < 0 || maxRepetitions < 1)
        return TransportOutcome::Failed;
    netsnmp_pdu* pdu = snmp_pdu_create(SNMP_MSG_GETBULK);
    if (pdu == nullptr) return TransportOutcome::Failed;
    pdu->non_repeaters = nonRepeaters;
    pdu->max_repetitions = maxRepetitions;
    return exchange(transport, pdu, oids, reply);
}

void transportClose(SnmpTransport* transport) {
    if (transport == nullptr) return;
    if (transport->session != nullptr) snmp_sess_close(transport->session);
    if (transport->pending.response != nullptr) snmp_free_pdu(transport->pending.response);
    delete transport;
}

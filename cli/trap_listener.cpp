// The `traps` subcommand: receives SNMPv1 and SNMPv2c traps and informs with
// net-snmp, turns each into the host's TrapPdu record and hands it to the
// module's SnmpTrap, one at a time, on this thread.
//
// Mapping of a received notification to TrapPdu:
// - SNMPv1: trapOid is .1.3.6.1.6.3.1.1.5.(generic+1) for the generic traps
//   0..5 and the enterprise OID as sent otherwise; genericTrap, specificTrap,
//   timeStamp and AgentIP (the agent-addr field) as sent.
// - SNMPv2c trap or inform: trapOid is the value of snmpTrapOID.0, timeStamp
//   sysUpTime.0, the bindings those after the two; genericTrap/specificTrap
//   follow the v2-to-v1 mapping (standard traps: generic = last
//   sub-identifier - 1, specific 0; others: generic 6, specific = last
//   sub-identifier); AgentIP is snmpTrapAddress.0 when present. Informs are
//   acknowledged.
// - FallbackIP is the IPv4 source address of the datagram (empty for IPv6),
//   community the trap's community.
#include "cli/trap_listener.h"

// The host's record types come before net-snmp's headers: net-snmp defines
// some of the same type-tag names (ASN_INTEGER, ASN_NULL, ...) as macros,
// with the same BER values, which would break the enum if it came later.
#include "hostapi/collect_file.h"
#include "hostapi/trap_pdu.h"
#include "hostlib/netsnmp_setup.h"
#include "hostlib/snmp_credentials.h"
#include "hostlib/usm_receiver.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Stop on SIGINT / SIGTERM

volatile sig_atomic_t stopSignal = 0;

void onStopSignal(int signalNumber) { stopSignal = signalNumber; }

// Blocks the two signals outside the wait (pselect unblocks them), so a
// signal that arrives between the check of the flag and the wait still
// ends the wait at once. Restores everything on destruction.
class StopSignals {
public:
    StopSignals() {
        stopSignal = 0;
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &_oldInt);
        sigaction(SIGTERM, &action, &_oldTerm);
        sigset_t stops;
        sigemptyset(&stops);
        sigaddset(&stops, SIGINT);
        sigaddset(&stops, SIGTERM);
        sigprocmask(SIG_BLOCK, &stops, &_waitMask);
        sigdelset(&_waitMask, SIGINT);
        sigdelset(&_waitMask, SIGTERM);
        sigprocmask(SIG_BLOCK, nullptr, &_oldMask);
        sigdelset(&_oldMask, SIGINT);
        sigdelset(&_oldMask, SIGTERM);
    }
    ~StopSignals() {
        sigprocmask(SIG_SETMASK, &_oldMask, nullptr);
        sigaction(SIGINT, &_oldInt, nullptr);
        sigaction(SIGTERM, &_oldTerm, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    const sigset_t* waitMask() const { return &_waitMask; }

private:
    struct sigaction _oldInt {};
    struct sigaction _oldTerm {};
    sigset_t _waitMask{};
    sigset_t _oldMask{};
};

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// ---------------------------------------------------------------------------
// net-snmp PDU -> TrapPdu

const oid kSysUpTime0[] = {1, 3, 6, 1, 2, 1, 1, 3, 0};
const oid kSnmpTrapOid0[] = {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};
const oid kSnmpTrapAddress0[] = {1, 3, 6, 1, 6, 3, 18, 1, 3, 0};
const oid kStandardTraps[] = {1, 3, 6, 1, 6, 3, 1, 1, 5};
constexpr size_t kStandardTrapsLength = sizeof kStandardTraps / sizeof kStandardTraps[0];

bool nameIs(const netsnmp_variable_list* variable, const oid* name, size_t length) {
    return snmp_oid_compare(variable->name, variable->name_length, name, length) == 0;
}

// The TrapPdu of one notification and the storage its pointers lead into.
// Octet-string values point into the net-snmp PDU, which outlives the
// module's SnmpTrap call.
class TrapPduBuilder {
public:
    // False when the PDU is not a notification.
    bool build(const netsnmp_pdu& pdu) {
        _pdu = TrapPdu{};
        _trapOid.clear();
        _agentIp.clear();
        _fallbackIp.clear();
        _bindings.clear();
        _oidStore.clear();

        fallbackAddress(pdu);
        if (pdu.version == SNMP_VERSION_3) {
            // SNMPv3 has no community: the record carries the user instead.
            _pdu.community.stream = reinterpret_cast<unsigned char*>(pdu.securityName);
            _pdu.community.length = pdu.securityName != nullptr ? static_cast<uint32_t>(pdu.securityNameLen) : 0;
        } else {
            _pdu.community.stream = pdu.community;
            _pdu.community.length = pdu.community != nullptr ? static_cast<uint32_t>(pdu.community_len) : 0;
        }

        if (pdu.command == SNMP_MSG_TRAP) {
            buildV1(pdu);
        } else if (pdu.command == SNMP_MSG_TRAP2 || pdu.command == SNMP_MSG_INFORM) {
            buildV2(pdu);
        } else {
            return false;
        }
        _pdu.trapOid.idLength = static_cast<uint32_t>(_trapOid.size());
        _pdu.trapOid.ids = _trapOid.empty() ? nullptr : _trapOid.data();
        _pdu.AgentIP.length = static_cast<uint32_t>(_agentIp.size());
        _pdu.AgentIP.stream = _agentIp.empty() ? nullptr : _agentIp.data();
        _pdu.FallbackIP.length = static_cast<uint32_t>(_fallbackIp.size());
        _pdu.FallbackIP.stream = _fallbackIp.empty() ? nullptr : _fallbackIp.data();
        _pdu.trap.len = static_cast<uint32_t>(_bindings.size());
        _pdu.trap.list = _bindings.empty() ? nullptr : _bindings.data();
        return true;
    }

    TrapPdu& pdu() { return _pdu; }
    const std::vector<uint32_t>& trapOid() const { return _trapOid; }

private:
    void fallbackAddress(const netsnmp_pdu& pdu) {
        if (pdu.transport_data == nullptr ||
            pdu.transport_data_length < static_cast<int>(sizeof(netsnmp_indexed_addr_pair))) {
            return;
        }
        const auto* pair = static_cast<const netsnmp_indexed_addr_pair*>(pdu.transport_data);
        if (pair->remote_addr.sa.sa_family != AF_INET) return;
        const auto* octets = reinterpret_cast<const unsigned char*>(&pair->remote_addr.sin.sin_addr);
        _fallbackIp.assign(octets, octets + 4);
    }

    void buildV1(const netsnmp_pdu& pdu) {
        if (pdu.trap_type >= 0 && pdu.trap_type <= 5) {
            _trapOid.assign(kStandardTraps, kStandardTraps + kStandardTrapsLength);
            _trapOid.push_back(static_cast<uint32_t>(pdu.trap_type + 1));
        } else if (pdu.enterprise != nullptr) {
            _trapOid.assign(pdu.enterprise, pdu.enterprise + pdu.enterprise_length);
        }
        _pdu.genericTrap = static_cast<int32_t>(pdu.trap_type);
        _pdu.specificTrap = static_cast<int32_t>(pdu.specific_type);
        _pdu.timeStamp = static_cast<uint32_t>(pdu.time);
        _agentIp.assign(pdu.agent_addr, pdu.agent_addr + 4);
        for (const netsnmp_variable_list* v = pdu.variables; v != nullptr; v = v->next_variable) {
            addBinding(*v);
        }
    }

    void buildV2(const netsnmp_pdu& pdu) {
        bool haveUpTime = false;
        bool haveTrapOid = false;
        for (const netsnmp_variable_list* v = pdu.variables; v != nullptr; v = v->next_variable) {
            if (!haveUpTime && nameIs(v, kSysUpTime0, OID_LENGTH(kSysUpTime0))) {
                haveUpTime = true;
                if (v->type == ASN_TIMETICKS && v->val.integer != nullptr) {
                    _pdu.timeStamp = static_cast<uint32_t>(*v->val.integer);
                }
                continue;
            }
            if (!haveTrapOid && nameIs(v, kSnmpTrapOid0, OID_LENGTH(kSnmpTrapOid0))) {
                haveTrapOid = true;
                if (v->type == ASN_OBJECT_ID && v->val.objid != nullptr) {
                    const size_t count = v->val_len / sizeof(oid);
                    _trapOid.assign(v->val.objid, v->val.objid + count);
                }
                continue;
            }
            if (_agentIp.empty() && nameIs(v, kSnmpTrapAddress0, OID_LENGTH(kSnmpTrapAddress0)) &&
                v->type == ASN_IPADDRESS && v->val_len == 4 && v->val.string != nullptr) {
                _agentIp.assign(v->val.string, v->val.string + 4);
            }
            addBinding(*v);
        }
        // The v1 view of a v2 notification.
        const uint32_t last = _trapOid.empty() ? 0 : _trapOid.back();
        const bool standard = _trapOid.size() == kStandardTrapsLength + 1 &&
                              std::equal(kStandardTraps, kStandardTraps + kStandardTrapsLength,
                                         _trapOid.begin()) &&
                              last >= 1 && last <= 6;
        _pdu.genericTrap = standard ? static_cast<int32_t>(last - 1) : 6;
        _pdu.specificTrap = standard ? 0 : static_cast<int32_t>(last);
    }

    std::vector<uint32_t>& storeOid(const oid* ids, size_t count) {
        _oidStore.emplace_back(ids, ids + count);
        return _oidStore.back();
    }

    void addBinding(const netsnmp_variable_list& v) {
        SnmpVarBind binding{};
        std::vector<uint32_t>& name = storeOid(v.name, v.name_length);
        binding.name.idLength = static_cast<uint32_t>(name.size());
        binding.name.ids = name.empty() ? nullptr : name.data();
        AsnAny& value = binding.value;
        value.asnType = v.type;
        switch (v.type) {
        case ASN_INTEGER:
            value.asnValue.number = v.val.integer ? static_cast<int32_t>(*v.val.integer) : 0;
            break;
        case ASN_COUNTER:
        case ASN_GAUGE:
        case ASN_TIMETICKS:
        case ASN_UINTEGER:
            value.asnValue.unsigned32 = v.val.integer ? static_cast<uint32_t>(*v.val.integer) : 0;
            break;
        case ASN_COUNTER64:
            if (v.val.counter64 != nullptr) {
                value.asnValue.counter64 = (static_cast<uint64_t>(v.val.counter64->high) << 32) |
                                           static_cast<uint32_t>(v.val.counter64->low);
            }
            break;
        case ASN_OCTET_STR:
        case ASN_IPADDRESS:
        case ASN_OPAQUE:
            value.asnValue.string.stream = v.val.string;
            value.asnValue.string.length = v.val.string ? static_cast<uint32_t>(v.val_len) : 0;
            value.asnValue.string.dynamic = false;
            break;
        case ASN_OBJECT_ID: {
            const size_t count = v.val.objid ? v.val_len / sizeof(oid) : 0;
            std::vector<uint32_t>& ids = storeOid(v.val.objid, count);
            value.asnValue.object.idLength = static_cast<uint32_t>(ids.size());
            value.asnValue.object.ids = ids.empty() ? nullptr : ids.data();
            break;
        }
        default:
            // NULL, the exception values and anything the host library does
            // not know: the type tag alone.
            break;
        }
        _bindings.push_back(binding);
    }

    TrapPdu _pdu{};
    std::vector<uint32_t> _trapOid;
    std::vector<unsigned char> _agentIp;
    std::vector<unsigned char> _fallbackIp;
    std::vector<SnmpVarBind> _bindings;
    std::deque<std::vector<uint32_t>> _oidStore;  // a deque keeps the vectors in place
};

// ---------------------------------------------------------------------------
// The listener

struct Counts {
    unsigned long datagrams = 0;  // everything that arrived
    unsigned long received = 0;   // notifications handed to the module
    unsigned long records = 0;    // of those, the ones that became a record
    unsigned long discoveries = 0;  // SNMPv3 engine ID discovery before an inform: no fault
};

struct Listener {
    const Module* module = nullptr;
    ListenerOptions options;
    Counts counts;
    void* session = nullptr;  // net-snmp single session
    TrapPduBuilder builder;
    double lastActivity = 0;
};

std::string oidText(const std::vector<uint32_t>& ids) {
    std::string text;
    for (uint32_t id : ids) text += "." + std::to_string(id);
    return text.empty() ? "(none)" : text;
}

void acknowledgeInform(Listener& listener, netsnmp_pdu* pdu) {
    netsnmp_pdu* reply = snmp_clone_pdu(pdu);
    if (reply == nullptr) return;
    reply->command = SNMP_MSG_RESPONSE;
    reply->errstat = 0;
    reply->errindex = 0;
    if (snmp_sess_send(listener.session, reply) == 0) snmp_free_pdu(reply);
}

void handleNotification(Listener& listener, netsnmp_pdu* pdu) {
    if (pdu->command == SNMP_MSG_INFORM) acknowledgeInform(listener, pdu);
    if (!listener.builder.build(*pdu)) return;
    ++listener.counts.received;
    const std::string before = CollectFile::lastClosedPath();
    listener.module->SnmpTrap(&listener.builder.pdu());
    const std::string after = CollectFile::lastClosedPath();
    const bool written = !after.empty() && after != before;
    if (written) ++listener.counts.records;
    if (listener.options.verbose) {
        std::printf("trap %s: %s\n", oidText(listener.builder.trapOid()).c_str(),
                    written ? after.c_str() : "no record");
        std::fflush(stdout);
    }
}

int onMessage(int operation, netsnmp_session*, int, netsnmp_pdu* pdu, void* magic) {
    if (operation == NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE && pdu != nullptr) {
        handleNotification(*static_cast<Listener*>(magic), pdu);
    }
    return 1;
}

// Counts every datagram before net-snmp parses it; those that do not end
// as a notification are the ones that could not be used.
int onDatagram(netsnmp_session* session, netsnmp_transport*, void*, int) {
    if (session != nullptr && session->callback_magic != nullptr) {
        Listener& listener = *static_cast<Listener*>(session->callback_magic);
        ++listener.counts.datagrams;
        listener.lastActivity = monotonicSeconds();
    }
    return 1;
}

// The SNMPv3 users of the credentials file; each datagram is shown to them
// before net-snmp parses it, so that a trap's user exists for its sender's
// engine (usm_receiver.h).
UsmNotificationUsers notificationUsers;
int (*netSnmpReceive)(netsnmp_transport*, void*, int, void**, int*) = nullptr;
unsigned long* discoveryCount = nullptr;

int receiveForUsers(netsnmp_transport* transport, void* buffer, int size, void** opaque, int* opaqueLength) {
    const int received = netSnmpReceive(transport, buffer, size, opaque, opaqueLength);
    if (received > 0) {
        const auto* message = static_cast<const unsigned char*>(buffer);
        notificationUsers.prepareFor(message, static_cast<size_t>(received));
        if (discoveryCount != nullptr && isUsmDiscoveryProbe(message, static_cast<size_t>(received)))
            ++*discoveryCount;
    }
    return received;
}

// False with a message when the credentials file is refused.
bool setUpUsers(netsnmp_transport* transport, Counts& counts, std::string& error) {
    std::vector<UsmProfile> profiles;
    bool found = false;
    if (!readCredentialsFile(credentialsFilePath(), profiles, found, error)) return false;
    if (!notificationUsers.setProfiles(profiles, error)) return false;
    notificationUsers.addForLocalEngine();
    discoveryCount = &counts.discoveries;
    netSnmpReceive = transport->f_recv;
    transport->f_recv = receiveForUsers;
    return true;
}

void initNetSnmp(bool verbose) {
    netSnmpSetUp();
    // net-snmp reports every datagram it cannot parse; a flood of garbage
    // would flood the output too. The counts printed on stop sum them up;
    // -v shows the library's own messages on standard error as well.
    if (verbose)
        snmp_enable_stderrlog();
    else
        snmp_disable_log();
}

std::string boundAddress(const netsnmp_transport* transport, const std::string& fallback) {
    netsnmp_sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (transport->sock < 0 || getsockname(transport->sock, &address.sa, &length) != 0) return fallback;
    char host[INET6_ADDRSTRLEN] = "";
    if (address.sa.sa_family == AF_INET) {
        inet_ntop(AF_INET, &address.sin.sin_addr, host, sizeof host);
        return std::string("udp:") + host + ":" + std::to_string(ntohs(address.sin.sin_port));
    }
#ifdef NETSNMP_ENABLE_IPV6
    if (address.sa.sa_family == AF_INET6) {
        inet_ntop(AF_INET6, &address.sin6.sin6_addr, host, sizeof host);
        return std::string("udp6:[") + host + "]:" + std::to_string(ntohs(address.sin6.sin6_port));
    }
#endif
    return fallback;
}

bool stopRequested(const Listener& listener) {
    if (stopSignal != 0) return true;
    if (listener.options.count != 0 && listener.counts.received >= listener.options.count) return true;
    return listener.options.idleTimeout > 0 &&
           monotonicSeconds() - listener.lastActivity >= listener.options.idleTimeout;
}

void runLoop(Listener& listener, const StopSignals& signals) {
    while (!stopRequested(listener)) {
        int descriptors = 0;
        fd_set readable;
        FD_ZERO(&readable);
        timeval snmpTimeout{};
        int block = 1;
        snmp_sess_select_info(listener.session, &descriptors, &readable, &snmpTimeout, &block);

        double wait = -1;  // seconds; below 0: no limit
        if (!block) wait = static_cast<double>(snmpTimeout.tv_sec) + snmpTimeout.tv_usec / 1e6;
        if (listener.options.idleTimeout > 0) {
            double idleLeft = listener.lastActivity + listener.options.idleTimeout - monotonicSeconds();
            if (idleLeft < 0) idleLeft = 0;
            if (wait < 0 || idleLeft < wait) wait = idleLeft;
        }
        timespec waitSpec{};
        if (wait >= 0) {
            waitSpec.tv_sec = static_cast<time_t>(wait);
            waitSpec.tv_nsec = static_cast<long>((wait - static_cast<double>(waitSpec.tv_sec)) * 1e9);
        }
        const int ready = pselect(descriptors, &readable, nullptr, nullptr, wait >= 0 ? &waitSpec : nullptr,
                                  signals.waitMask());
        if (ready > 0) {
            snmp_sess_read(listener.session, &readable);
        } else if (ready == 0) {
            snmp_sess_timeout(listener.session);
        } else if (errno != EINTR) {
            std::perror("pelmora traps: select");
            return;
        }
    }
}

void printCounts(const Counts& counts) {
    const unsigned long unknown = counts.received - counts.records;
    const unsigned long unparsable = counts.datagrams - counts.received - counts.discoveries;
    std::printf("traps received: %lu\nrecords written: %lu\nunknown traps: %lu\nunparsable datagrams: %lu\n",
                counts.received, counts.records, unknown, unparsable);
    std::fflush(stdout);
}

}  // namespace

int runTrapListener(const Module& module, const ListenerOptions& options) {
    Listener listener;
    listener.module = &module;
    listener.options = options;
    if (module.SnmpTrap == nullptr) {
        std::fprintf(stderr, "pelmora traps: the module has no SnmpTrap entry point\n");
        return 1;
    }
    if (!listener.options.outputDir.empty()) {
        if (access(listener.options.outputDir.c_str(), W_OK | X_OK) != 0) {
            std::fprintf(stderr, "pelmora traps: cannot write into %s: %s\n",
                         listener.options.outputDir.c_str(), std::strerror(errno));
            return 1;
        }
        setenv("PELMORA_COLLECT_DIR", listener.options.outputDir.c_str(), 1);
    }

    initNetSnmp(listener.options.verbose);
    netsnmp_transport* transport =
        netsnmp_tdomain_transport_full("pelmora", listener.options.listen.c_str(), 1, "udp", ":162");
    if (transport == nullptr) {
        std::fprintf(stderr, "pelmora traps: cannot listen on %s\n", listener.options.listen.c_str());
        return 1;
    }
    std::string usersError;
    if (!setUpUsers(transport, listener.counts, usersError)) {
        std::fprintf(stderr, "pelmora traps: %s\n", usersError.c_str());
        netsnmp_transport_free(transport);
        return 1;
    }
    // Room for bursts: the module's file work between two reads can take
    // longer than the sender between two traps.
    const int receiveBuffer = 4 * 1024 * 1024;
    setsockopt(transport->sock, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);

    netsnmp_session settings;
    snmp_sess_init(&settings);
    settings.peername = nullptr;
    settings.version = SNMP_DEFAULT_VERSION;
    settings.callback = onMessage;
    settings.callback_magic = &listener;
    settings.isAuthoritative = SNMP_SESS_UNKNOWNAUTH;
    listener.session = snmp_sess_add(&settings, transport, onDatagram, nullptr);
    if (listener.session == nullptr) {  // the transport is closed by snmp_sess_add
        std::fprintf(stderr, "pelmora traps: cannot open a session on %s\n", listener.options.listen.c_str());
        return 1;
    }

    {
        StopSignals signals;
        std::printf("listening on %s\n", boundAddress(transport, listener.options.listen).c_str());
        std::fflush(stdout);
        listener.lastActivity = monotonicSeconds();
        runLoop(listener, signals);
    }
    snmp_sess_close(listener.session);
    printCounts(listener.counts);
    return 0;
}

#include "listener/trap_pdu_mapping.h"

// The host's record types come before net-snmp's headers: net-snmp defines
// some of the same type-tag names (ASN_INTEGER, ASN_NULL, ...) as macros,
// with the same BER values, which would break the enum if it came later.
#include "hostapi/trap_pdu.h"
#include "hostlib/snmp/netsnmp_setup.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <netinet/in.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

const oid kSysUpTime0[] = {1, 3, 6, 1, 2, 1, 1, 3, 0};
const oid kSnmpTrapOid0[] = {1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0};
const oid kSnmpTrapAddress0[] = {1, 3, 6, 1, 6, 3, 18, 1, 3, 0};
const oid kStandardTraps[] = {1, 3, 6, 1, 6, 3, 1, 1, 5};
constexpr size_t kStandardTrapsLength = sizeof kStandardTraps / sizeof kStandardTraps[0];

bool nameIs(const netsnmp_variable_list* variable, const oid* name, size_t length) {
    return snmp_oid_compare(variable->name, variable->name_length, name, length) == 0;
}

// The version field of an SNMP message; -1 when the bytes do not start like
// one.
long messageVersion(const uint8_t* data, size_t size) {
    size_t length = size;
    u_char type = 0;
    u_char* cursor = asn_parse_sequence(const_cast<u_char*>(data), &length, &type,
                                        ASN_SEQUENCE | ASN_CONSTRUCTOR, "message");
    if (cursor == nullptr) return -1;
    long version = -1;
    if (asn_parse_int(cursor, &length, &type, &version, sizeof version) == nullptr) return -1;
    return version;
}

// Where an answer to the message goes, in the form the transports of
// net-snmp take it: an address pair for UDP over IPv4, the peer's address
// for UDP over IPv6.
void setTransportData(netsnmp_pdu& pdu, const sockaddr* source, socklen_t sourceLength) {
    if (source == nullptr) return;
    if (source->sa_family == AF_INET && sourceLength >= static_cast<socklen_t>(sizeof(sockaddr_in))) {
        auto* pair = static_cast<netsnmp_indexed_addr_pair*>(calloc(1, sizeof(netsnmp_indexed_addr_pair)));
        if (pair == nullptr) return;
        std::memcpy(&pair->remote_addr.sin, source, sizeof(sockaddr_in));
        pdu.transport_data = pair;
        pdu.transport_data_length = sizeof(netsnmp_indexed_addr_pair);
    } else if (source->sa_family == AF_INET6 && sourceLength >= static_cast<socklen_t>(sizeof(sockaddr_in6))) {
        auto* address = static_cast<sockaddr_in6*>(calloc(1, sizeof(sockaddr_in6)));
        if (address == nullptr) return;
        std::memcpy(address, source, sizeof(sockaddr_in6));
        pdu.transport_data = address;
        pdu.transport_data_length = sizeof(sockaddr_in6);
    }
}

// A session for parsing when the caller has none: only its settings are
// read (version accepted, no authenticator).
netsnmp_session& privateSession() {
    static netsnmp_session session = [] {
        netsnmp_session settings;
        snmp_sess_init(&settings);
        settings.version = SNMP_DEFAULT_VERSION;
        return settings;
    }();
    return session;
}

// Parses an SNMP message into a new PDU; null when it is none. SNMPv3 only
// with `prepareV3`, which sees the bytes first and may refuse them.
NetSnmpPdu parseMessage(const uint8_t* data, size_t size, const sockaddr* source, socklen_t sourceLength,
                        session_list* session, const std::function<bool(const uint8_t*, size_t)>& prepareV3,
                        std::vector<uint8_t>& scratch) {
    const long version = messageVersion(data, size);
    if (version == SNMP_VERSION_3) {
        if (!prepareV3 || !prepareV3(data, size)) return nullptr;
    } else if (version != SNMP_VERSION_1 && version != SNMP_VERSION_2c) {
        return nullptr;
    }
    NetSnmpPdu pdu(static_cast<netsnmp_pdu*>(calloc(1, sizeof(netsnmp_pdu))));
    if (!pdu) return nullptr;
    setTransportData(*pdu, source, sourceLength);
    netsnmp_session* settings = session != nullptr ? snmp_sess_session(session) : &privateSession();
    if (settings == nullptr) return nullptr;
    // net-snmp's parser takes the buffer as writable: it only reads an
    // SNMPv1/v2c message, but zeroes the digest of an SNMPv3 one in place to
    // check it, so that one is parsed from a copy.
    u_char* message = const_cast<u_char*>(data);
    if (version == SNMP_VERSION_3) {
        scratch.assign(data, data + size);
        message = scratch.data();
    }
    if (snmp_parse(session, settings, pdu.get(), message, size) != SNMPERR_SUCCESS) {
        return nullptr;
    }
    return pdu;
}

}  // namespace

void FreeNetSnmpPdu::operator()(snmp_pdu* pdu) const { snmp_free_pdu(pdu); }

bool TrapPduMapping::isInform() const { return _parsed && _parsed->command == SNMP_MSG_INFORM; }

bool TrapPduMapping::map(const uint8_t* data, size_t size, const sockaddr* source, socklen_t sourceLength,
                         session_list* session) {
    netSnmpSetUp();
    _pdu = TrapPdu{};
    _trapOid.clear();
    _agentIp.clear();
    _fallbackIp.clear();
    _bindings.clear();
    _oidsUsed = 0;
    _parsed = parseMessage(data, size, source, sourceLength, session, _prepareV3, _scratch);
    if (!_parsed) return false;
    const netsnmp_pdu& pdu = *_parsed;

    fallbackAddress(source, sourceLength);
    if (pdu.version == SNMP_VERSION_3) {
        // SNMPv3 has no community: the record carries the user instead.
        _pdu.community.stream = reinterpret_cast<unsigned char*>(pdu.securityName);
        _pdu.community.length = pdu.securityName != nullptr ? static_cast<uint32_t>(pdu.securityNameLen) : 0;
    } else {
        _pdu.community.stream = pdu.community;
        _pdu.community.length = pdu.community != nullptr ? static_cast<uint32_t>(pdu.community_len) : 0;
    }

    // An SNMPv3 notification without authentication could come from anyone
    // who knows a user name: only authenticated ones are taken.
    if (pdu.version == SNMP_VERSION_3 && pdu.securityLevel < SNMP_SEC_LEVEL_AUTHNOPRIV) {
        _parsed.reset();
        return false;
    }
    if (pdu.command == SNMP_MSG_TRAP) {
        buildV1(pdu);
    } else if (pdu.command == SNMP_MSG_TRAP2 || pdu.command == SNMP_MSG_INFORM) {
        buildV2(pdu);
    } else {
        _parsed.reset();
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

void TrapPduMapping::fallbackAddress(const sockaddr* source, socklen_t sourceLength) {
    if (source == nullptr || source->sa_family != AF_INET ||
        sourceLength < static_cast<socklen_t>(sizeof(sockaddr_in))) {
        return;
    }
    const auto* octets = reinterpret_cast<const unsigned char*>(&reinterpret_cast<const sockaddr_in*>(source)->sin_addr);
    _fallbackIp.assign(octets, octets + 4);
}

void TrapPduMapping::buildV1(const netsnmp_pdu& pdu) {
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
    for (const netsnmp_variable_list* v = pdu.variables; v != nullptr; v = v->next_variable) addBinding(*v);
}

void TrapPduMapping::buildV2(const netsnmp_pdu& pdu) {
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
                          std::equal(kStandardTraps, kStandardTraps + kStandardTrapsLength, _trapOid.begin()) &&
                          last >= 1 && last <= 6;
    _pdu.genericTrap = standard ? static_cast<int32_t>(last - 1) : 6;
    _pdu.specificTrap = standard ? 0 : static_cast<int32_t>(last);
}

std::vector<uint32_t>& TrapPduMapping::newOid() {
    if (_oidsUsed == _oidStore.size()) _oidStore.emplace_back();
    std::vector<uint32_t>& ids = _oidStore[_oidsUsed++];
    ids.clear();
    return ids;
}

void TrapPduMapping::addBinding(const netsnmp_variable_list& v) {
    SnmpVarBind binding{};
    std::vector<uint32_t>& name = newOid();
    name.assign(v.name, v.name + v.name_length);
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
        std::vector<uint32_t>& ids = newOid();
        if (v.val.objid != nullptr) ids.assign(v.val.objid, v.val.objid + v.val_len / sizeof(oid));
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

bool mapDatagram(const uint8_t* data, size_t size, const sockaddr* source, socklen_t sourceLength,
                 TrapPduMapping& mapping) {
    return mapping.map(data, size, source, sourceLength, nullptr);
}

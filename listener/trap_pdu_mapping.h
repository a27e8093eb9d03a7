// The listener's mapping of one received datagram to the host's TrapPdu
// record: net-snmp parses the SNMP message, this maps the notification.
//
// Mapping of a received notification to TrapPdu:
// - SNMPv1: trapOid is .1.3.6.1.6.3.1.1.5.(generic+1) for the generic traps
//   0..5 and the enterprise OID as sent otherwise; genericTrap, specificTrap,
//   timeStamp and AgentIP (the agent-addr field) as sent.
// - SNMPv2c trap or inform: trapOid is the value of snmpTrapOID.0, timeStamp
//   sysUpTime.0, the bindings those after the two; genericTrap/specificTrap
//   follow the v2-to-v1 mapping (standard traps: generic = last
//   sub-identifier - 1, specific 0; others: generic 6, specific = last
//   sub-identifier); AgentIP is snmpTrapAddress.0 when present.
// - SNMPv3 trap or inform (only once the listener accepts SNMPv3, see
//   acceptSnmpV3): as SNMPv2c; the community is the message's user name.
// - FallbackIP is the IPv4 source address of the datagram (empty for IPv6),
//   community the trap's community.
// Anything else (not SNMP, another version, not a notification, an SNMPv3
// message net-snmp refuses) is unusable.
#pragma once

#include <sys/socket.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "hostapi/trap_pdu.h"

struct snmp_pdu;  // net-snmp's netsnmp_pdu
struct session_list;
struct variable_list;

struct FreeNetSnmpPdu {
    void operator()(snmp_pdu* pdu) const;
};
using NetSnmpPdu = std::unique_ptr<snmp_pdu, FreeNetSnmpPdu>;

// One datagram's TrapPdu and the storage its pointers lead into; valid until
// the next map call. Reused from datagram to datagram.
class TrapPduMapping {
public:
    // Parses `size` bytes received from `source` and maps them. `session` is
    // the listener's net-snmp session (snmp_sess_pointer of it), or null for
    // a private one. False when the datagram is not a usable SNMPv1/v2c
    // notification; the TrapPdu is then not to be used.
    // SNMPv3 messages are parsed only after acceptSnmpV3.
    bool map(const uint8_t* data, size_t size, const sockaddr* source, socklen_t sourceLength,
             session_list* session = nullptr);

    TrapPdu& pdu() { return _pdu; }
    const std::vector<uint32_t>& trapOid() const { return _trapOid; }
    // The parsed message (for the answer to an inform), or null.
    const snmp_pdu* parsed() const { return _parsed.get(); }
    bool isInform() const;

    // Parse SNMPv3 messages too, with net-snmp's USM users; `prepare` sees
    // every SNMPv3 datagram first (it makes the user of the sender's engine)
    // and returns false for one that must not reach net-snmp's parser.
    void acceptSnmpV3(std::function<bool(const uint8_t*, size_t)> prepare) { _prepareV3 = std::move(prepare); }

private:
    void fallbackAddress(const sockaddr* source, socklen_t sourceLength);
    void buildV1(const snmp_pdu& pdu);
    void buildV2(const snmp_pdu& pdu);
    std::vector<uint32_t>& newOid();  // an empty vector of _oidStore that stays in place
    void addBinding(const variable_list& variable);

    std::function<bool(const uint8_t*, size_t)> _prepareV3;  // empty: SNMPv3 is unusable
    std::vector<uint8_t> _scratch;  // the copy an SNMPv3 message is parsed from
    NetSnmpPdu _parsed;
    TrapPdu _pdu{};
    std::vector<uint32_t> _trapOid;
    std::vector<unsigned char> _agentIp;
    std::vector<unsigned char> _fallbackIp;
    std::vector<SnmpVarBind> _bindings;
    std::deque<std::vector<uint32_t>> _oidStore;  // a deque keeps the vectors in place
    size_t _oidsUsed = 0;                         // of _oidStore, reused across datagrams
};

// The mapping as one plain call on a datagram buffer (for fuzzing and tests):
// true when `data` is a usable notification; mapping.pdu() is then the record
// to hand to SnmpTrap.
bool mapDatagram(const uint8_t* data, size_t size, const sockaddr* source, socklen_t sourceLength,
                 TrapPduMapping& mapping);

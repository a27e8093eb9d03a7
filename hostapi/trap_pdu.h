// The host's record of one received trap, handed to the module's SnmpTrap.
#pragma once

#include <cstdint>

#include "asn_types.h"

struct TrapPdu {
    AsnObjectIdentifier trapOid;  // notification OID
    AsnOctetString AgentIP;       // agent address as sent (4 octets for IPv4)
    AsnOctetString FallbackIP;    // source address of the datagram
    int32_t genericTrap;
    int32_t specificTrap;
    AsnOctetString community;
    uint32_t timeStamp;           // TimeTicks
    SnmpVarBindList trap;         // the variable bindings
};

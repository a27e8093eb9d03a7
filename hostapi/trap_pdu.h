// The host's record of one received trap, handed to the module's SnmpTrap.
#pragma once

#include <cstddef>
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

// The host's layout on its 32-bit platform: every field 4 bytes wide.
static_assert(sizeof(void*) != 4 ||
              (offsetof(TrapPdu, trapOid) == 0 && offsetof(TrapPdu, AgentIP) == 8 &&
               offsetof(TrapPdu, FallbackIP) == 20 && offsetof(TrapPdu, genericTrap) == 32 &&
               offsetof(TrapPdu, specificTrap) == 36 && offsetof(TrapPdu, community) == 40 &&
               offsetof(TrapPdu, timeStamp) == 52 && offsetof(TrapPdu, trap) == 56 && sizeof(TrapPdu) == 64));

// Variable-binding and value records of the host's SNMP access library.
// They keep the field order of the classic Windows SNMP API records
// (AsnAny, SnmpVarBind, ...) with the natural types of this platform, so the
// module reads OIDs and octet strings exactly as it did there.
#pragma once

#include <cstdint>

// Type tags of AsnAny::asnType (BER tags as the SNMP wire uses them).
enum : unsigned char {
    ASN_INTEGER = 0x02,
    ASN_OCTETSTRING = 0x04,
    ASN_NULL = 0x05,
    ASN_OBJECTIDENTIFIER = 0x06,
    ASN_IPADDRESS = 0x40,
    ASN_COUNTER32 = 0x41,
    ASN_GAUGE32 = 0x42,
    ASN_TIMETICKS = 0x43,
    ASN_OPAQUE = 0x44,
    ASN_COUNTER64 = 0x46,
    SNMP_EXCEPTION_NOSUCHOBJECT = 0x80,
    SNMP_EXCEPTION_NOSUCHINSTANCE = 0x81,
    SNMP_EXCEPTION_ENDOFMIBVIEW = 0x82,
};

struct AsnOctetString {
    unsigned char* stream;
    uint32_t length;
    bool dynamic;  // the owner frees stream
};

struct AsnObjectIdentifier {
    uint32_t idLength;
    uint32_t* ids;
};

struct AsnAny {
    unsigned char asnType;
    union {
        int32_t number;       // INTEGER
        uint32_t unsigned32;  // Counter32, Gauge32, TimeTicks
        uint64_t counter64;   // Counter64
        AsnOctetString string;  // OCTET STRING, IpAddress, Opaque
        AsnObjectIdentifier object;  // OBJECT IDENTIFIER
    } asnValue;
};

struct SnmpVarBind {
    AsnObjectIdentifier name;
    AsnAny value;
};

struct SnmpVarBindList {
    SnmpVarBind* list;
    uint32_t len;
};

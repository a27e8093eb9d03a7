// Variable-binding and value records of the host's SNMP access library.
// They keep the field order of the classic Windows SNMP API records
// (AsnAny, SnmpVarBind, ...) with the natural types of this platform, so the
// module reads OIDs and octet strings exactly as it did there.
#pragma once

#include <cstddef>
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

// The Windows SNMP API packs its records to 4 bytes: a Counter64 value that
// asks for no more than 4-byte alignment keeps AsnAny at 16 bytes on a 32-bit
// build (mingw-w64 would align a plain 64-bit integer to 8 and make it 24).
// Where pointers are 8 bytes wide the union is 8-byte aligned all the same.
typedef uint64_t AsnCounter64Value __attribute__((aligned(4)));

struct AsnAny {
    unsigned char asnType;
    union {
        int32_t number;       // INTEGER
        uint32_t unsigned32;  // Counter32, Gauge32, TimeTicks
        AsnCounter64Value counter64;  // Counter64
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

// On a 32-bit build (the host's platform, Pelmora.dll) the records have the
// Windows SNMP API layout: every field 4 bytes wide, pointers included, and a
// binding of 24 bytes with its 16-byte value (type tag, then the value at
// offset 4) at offset 8.
static_assert(sizeof(void*) != 4 ||
              (sizeof(AsnOctetString) == 12 && offsetof(AsnOctetString, length) == 4 &&
               offsetof(AsnOctetString, dynamic) == 8));
static_assert(sizeof(void*) != 4 || (sizeof(AsnObjectIdentifier) == 8 && offsetof(AsnObjectIdentifier, ids) == 4));
static_assert(sizeof(void*) != 4 || (sizeof(AsnAny) == 16 && offsetof(AsnAny, asnValue) == 4));
static_assert(sizeof(void*) != 4 ||
              (sizeof(SnmpVarBind) == 24 && offsetof(SnmpVarBind, name) == 0 && offsetof(SnmpVarBind, value) == 8));
static_assert(sizeof(void*) != 4 || (sizeof(SnmpVarBindList) == 8 && offsetof(SnmpVarBindList, len) == 4));

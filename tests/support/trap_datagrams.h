// SNMP trap datagrams for the listener's tests, built from BER pieces: the
// v2c coldStart trap and inform that net-snmp's snmptrap and snmpinform
// send, with a request id and sysUpTime of the test's choosing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// BER: one element with a short or a two-octet long length.
std::string berElement(uint8_t tag, const std::string& contents);
// A non-negative INTEGER (or TimeTicks) in its shortest form.
std::string berNumber(uint8_t tag, uint32_t value);

constexpr uint8_t kTrapV2PduTag = 0xa7;
constexpr uint8_t kInformPduTag = 0xa6;
constexpr uint8_t kResponsePduTag = 0xa2;

// `snmptrap -v 2c -c public ADDRESS TICKS .1.3.6.1.6.3.1.1.5.1` (pduTag
// kTrapV2PduTag) or the same with snmpinform (kInformPduTag): varbinds sysUpTime.0
// = ticks and snmpTrapOID.0 = coldStart. With a request id of four octets
// below 0x80000000 the PDU tag is at offset 13, the request id's last octet
// at 20 and the error-status at 23.
std::string coldStartPdu(uint8_t pduTag, uint32_t requestId, uint32_t ticks);

// The two; with the defaults, byte for byte as recorded from net-snmp's
// senders.
std::string coldStartTrap(uint32_t requestId = 0x56a0b5b6, uint32_t ticks = 1);
std::string coldStartInform(uint32_t requestId = 0x78e14f4c, uint32_t ticks = 1);

constexpr size_t kPduTagOffset = 13;
constexpr size_t kRequestIdLastOffset = 20;
constexpr size_t kErrorStatusOffset = 23;

// Bytes from hex digits ("3043..."), two a byte.
std::string hexBytes(const std::string& hex);

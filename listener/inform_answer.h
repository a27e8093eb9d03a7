// The answer to an SNMPv2c inform, made on the receiving thread from the
// inform's own bytes: a Response carries the inform's version, community,
// request id, zero error fields and bindings, so it is the same message with
// the PDU tag of a Response. Answering as soon as the inform is queued
// keeps the sender from sending it again while a long queue is converted
// (which would make a second record of it); an inform the queue cannot take
// is not answered, so the sender tries again.
//
// Only the message head is read (bounded, no allocation, no net-snmp: the
// receiving thread must not use the library the converting thread uses).
// Anything unusual (another version, error fields that are not zero, a
// length that does not fit) gets no answer here; the converter answers it
// through net-snmp when it parses as an inform.
#pragma once

#include <cstddef>
#include <cstdint>

// The offset of the PDU tag when `data` is an SNMPv2c InformRequest whose
// error-status and error-index are 0; 0 otherwise (a tag never lies at 0).
size_t v2cInformTagOffset(const uint8_t* data, size_t size);

// The BER tags of the two PDUs.
constexpr uint8_t kInformRequestTag = 0xa6;
constexpr uint8_t kResponseTag = 0xa2;

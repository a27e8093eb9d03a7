// The answer to an SNMPv2c inform, made from the inform's own bytes: a
// Response carries the inform's version, community, request id, zero error
// fields and bindings, so it is the same message with the PDU tag of a
// Response. The receiving thread finds the tag when it reads the datagram;
// the converter sends the answer once the inform's record is written (or,
// for a trap not in the catalogue, once the module had it), so an inform
// that was answered is never lost with the process. An inform the queue
// cannot take, or whose record cannot be written, is not answered: the
// sender tries again.
//
// Only the message head is read (bounded, no allocation, no net-snmp: the
// receiving thread must not use the library the converting thread uses).
// Anything unusual (another version, error fields that are not zero, a
// length that does not fit) has no tag here; the converter answers it
// through net-snmp when it parses as an inform.
#pragma once

#include <cstddef>
#include <cstdint>

#include "listener/datagram_queue.h"

// The offset of the PDU tag when `data` is an SNMPv2c InformRequest whose
// error-status and error-index are 0; 0 otherwise (a tag never lies at 0).
size_t v2cInformTagOffset(const uint8_t* data, size_t size);

// The BER tags of the two PDUs.
constexpr uint8_t kInformRequestTag = 0xa6;
constexpr uint8_t kResponseTag = 0xa2;

// Sends the answer to `datagram` (whose informTag is set) on `socket`, from
// the address it was sent to; its bytes are changed into the answer's. False
// when it could not be sent.
bool sendInformAnswer(int socket, Datagram& datagram);

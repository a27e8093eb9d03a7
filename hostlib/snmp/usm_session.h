// SNMPv3 sessions of the net-snmp transport: user-based security set up from
// a UsmProfile, and requests that end with the reason when the agent refuses
// the user instead of waiting through every retry.
//
// - Open: keys are made from the pass phrases (or the localised keys taken as
//   they are); a probe of our own (usm_discovery_probe.h) fails the open at
//   once when the agent's host refuses, and after the retries when nothing
//   answers; then net-snmp discovers the agent's engine ID with its probe,
//   as its own tools do. net-snmp keeps
//   one USM user entry per engine ID and user name for the whole process and
//   would keep the keys of the first session that made it, so each open
//   makes the entry again from its own keys.
// - Request: a report from the agent (unknown user, wrong digest, decryption
//   error, unsupported level, not in time window after net-snmp's own
//   resynchronisation, unknown engine, unknown context) or an answer that
//   fails our own digest check ends the request at once with the reason. Some
//   agents drop requests of a user they do not accept without a report; when
//   the first try of a session's first request gets no answer, a fresh engine
//   ID probe tells such an agent from one that is gone.
// Pass phrases are used for the keys and then wiped from the open's own
// copies; no text made here contains one.
#pragma once

#include <string>

#include "hostlib/snmp/snmp_transport.h"

struct snmp_pdu;

struct UsmSessionState {
    TransportSettings settings;  // version 3 marks an SNMPv3 session; no pass phrase or key kept
    bool answered = false;       // an authenticated answer arrived in this session
};

// A net-snmp single-session handle, or null with the reason in problem.
void* usmSessionOpen(const TransportSettings& settings, UsmSessionState& state, std::string* problem);

// Sends pdu (freed here) and waits for its answer: STAT_SUCCESS with the
// response (the caller frees it), STAT_TIMEOUT, or STAT_ERROR; rejection says
// why when the agent refused the user.
int usmSynchResponse(void* session, UsmSessionState& state, snmp_pdu* pdu, snmp_pdu** response,
                     Rejection& rejection);

// The Rejection for a net-snmp error code of a report or of a failed check
// (None for codes that are no refusal).
Rejection rejectionOfError(int snmpError);

// Whether this net-snmp build has the protocol.
bool authProtocolAvailable(AuthProtocol protocol);
bool privProtocolAvailable(PrivProtocol protocol);

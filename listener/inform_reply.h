// The answer to an inform: a Response carrying the inform's request id and
// bindings, sent through the listener's net-snmp session to where the inform
// came from.
#pragma once

struct snmp_pdu;

// `session` is the listener's single session (snmp_sess_add); the inform's
// transport data names the peer. False when the answer could not be sent.
bool acknowledgeInform(void* session, const snmp_pdu& inform);

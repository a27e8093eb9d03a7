// Whether an SNMPv3 agent is there: the engine ID discovery message every
// SNMPv3 agent answers with a report (no user, no authentication), sent on
// a socket of its own that watches for ICMP errors. net-snmp's own probe at
// session open waits through every retry when the agent's host refuses; this
// one ends at the refusal, so a dead SNMPv3 address costs one round trip, as
// a dead SNMPv1/v2c one does.
#pragma once

#include <string>

enum class DiscoveryProbe {
    Answered,  // a datagram came back
    Silent,    // nothing came back within (retries + 1) x timeout
    Refused,   // the agent's host refused (ICMP port unreachable)
    Unusable,  // no socket could be made for the address; nothing was sent
};

// Sends the probe to `agent` (a net-snmp UDP address text) up to retries + 1
// times, each waiting timeoutSeconds.
DiscoveryProbe probeEngineDiscovery(const std::string& agent, int retries, double timeoutSeconds);

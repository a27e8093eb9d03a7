// The last SNMP failure of this process that a user must be told about in
// words rather than as "no answer": a refused credentials file, SNMPv3
// settings that cannot be used, an agent that rejects the SNMPv3 user.
// Each is logged once (level 3000, host category 1) when it happens and kept
// so that the command-line host can print it when the request fails.
// Texts never hold a pass phrase or key.
#pragma once

#include <string>

void reportSnmpProblem(const std::string& text);
std::string lastSnmpProblem();
void clearSnmpProblem();

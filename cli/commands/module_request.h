// Calls a request entry point of the module the way the storage-scanning
// host does, for the commands that send a request.
#pragma once

#include <string>
#include <vector>

#include "hostapi/module_api.h"

// Hands the parameter texts over as an array of writable texts that the
// module may cut in place; returns the request's result.
bool callRequest(RequestFn request, const std::vector<std::string>& parameters);

// The operands and options shared by collect and discover: one switch
// address and its read community.
struct SwitchTarget {
    std::vector<std::string> addresses;  // exactly one once checked
    std::string community;

    // "address=ADDRESS", "read_community=COMMUNITY".
    std::vector<std::string> parameters() const;
};

namespace CLI {
class App;
}

// Adds the ADDRESS operand and -c/--community to a command.
void addSwitchTarget(CLI::App& command, SwitchTarget& target);
// False with the usage error when the address or the community is missing.
bool checkSwitchTarget(const std::string& commandName, const SwitchTarget& target, std::string& error);

// Prints on standard error what the SNMP library can say about a failed
// request beyond "no answer" (a refused credentials file, an SNMPv3 user the
// agent rejects), if anything.
void reportSnmpProblem();

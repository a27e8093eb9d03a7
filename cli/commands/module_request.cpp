/*
 * Converts the CLI's parameter strings into the module's request calling form. It also holds what
 * collect and discover share: the address operand, the read community, their usage checks, and the
 * SNMP problem report.
 */
#include "cli/commands/module_request.h"

#include <cstdio>

#include "cli/options.h"
#include "fleet/worker_secrets.h"
#include "hostlib/snmp/snmp_problem.h"
#include "hostlib/text/terminal_text.h"

// Each parameter is copied into its own writable, NUL-terminated buffer so the module can cut it
// in place. The pointer array ends with a null, and the count passed excludes that null: two
// parameters give three pointers and a count of 2.
bool callRequest(RequestFn request, const std::vector<std::string>& parameters) {
    std::vector<std::vector<char>> texts;
    texts.reserve(parameters.size());
    std::vector<char*> pointers;
    for (const std::string& parameter : parameters) {
        texts.emplace_back(parameter.begin(), parameter.end());
        texts.back().push_back('\0');
        pointers.push_back(texts.back().data());
    }
    pointers.push_back(nullptr);
    return request(pointers.data(), static_cast<int32_t>(parameters.size()));
}

std::vector<std::string> SwitchTarget::parameters() const {
    // Without an address the first text is just "address=". After checkSwitchTarget this cannot
    // happen.
    return {"address=" + (addresses.empty() ? std::string() : addresses.front()), "read_community=" + community};
}

void addSwitchTarget(CLI::App& command, SwitchTarget& target) {
    // A worker of `pelmora fleet` gets its community through a pipe.
    target.community = inheritedSecrets().community;
    command.add_option("address", target.addresses);
    command.add_option("-c,--community", target.community)->check(nonEmptyValue("-c"));
}

bool checkSwitchTarget(const std::string& commandName, const SwitchTarget& target, std::string& error) {
    if (target.addresses.size() != 1) {
        error = commandName + " needs exactly one switch address";
        return false;
    }
    if (target.community.empty()) {
        error = commandName + " needs the read community: -c COMMUNITY";
        return false;
    }
    return true;
}

void reportSnmpProblem() {
    const std::string problem = lastSnmpProblem();
    if (!problem.empty()) std::fprintf(stderr, "pelmora: %s\n", visibleControls(problem).c_str());
}

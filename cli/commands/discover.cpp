// `pelmora discover ADDRESS -c COMMUNITY`: fabric discovery from one switch;
// the module prints the switches that answer.
#include <cstdio>
#include <memory>

#include "cli/commands/collect_outcome.h"
#include "cli/commands/command_table.h"
#include "cli/commands/module_request.h"
#include "cli/options.h"
#include "hostlib/snmp/snmp_problem.h"
#include "hostlib/snmp/snmp_stats.h"
#include "hostlib/text/terminal_text.h"

void registerDiscoverCommand(CommandLine& commandLine) {
    auto target = std::make_shared<SwitchTarget>();
    Command command;
    command.name = "discover";
    command.listEntry = "  discover ADDRESS -c COMMUNITY     list the switches of the fabric that answer\n";
    command.synopsis = "discover ADDRESS -c COMMUNITY";
    command.help =
        "Reads the management addresses the switch at ADDRESS knows, tries each over SNMP\n"
        "and prints one numbered line per switch that answers.\n"
        "  -c, --community COMMUNITY  the SNMP read community\n"
        "ADDRESS is handed to the SNMP library unchanged: HOST, HOST:PORT, udp6:[::1]:1161.\n";
    command.usesSnmp = true;
    command.exitStatuses = {{0, "switches were found"},
                            {1, "the switch at ADDRESS did not answer (the reason on standard error)"},
                            {2, "usage error"},
                            {3, "the module could not be loaded"},
                            {4, "the switch answered but no switch of its fabric did"}};
    command.prepare = [target](std::string& error) { return checkSwitchTarget("discover", *target, error); };
    command.run = [target](const Module& module) {
        const std::string& address = target->addresses.front();
        const uint64_t responsesBefore = snmpStats().responses;
        CollectionWatch watch(address);
        if (callRequest(module.Discovery, target->parameters())) return kExitComplete;
        if (!lastSnmpProblem().empty()) {
            reportSnmpProblem();
            return kExitFailed;
        }
        if (snmpStats().responses == responsesBefore) {
            std::string line = watch.failureLine();
            const std::string tail = "; no file was written";
            if (line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
                line.resize(line.size() - tail.size());
            std::fprintf(stderr, "pelmora: the first switch did not answer: %s\n", visibleControls(line).c_str());
            return kExitFailed;
        }
        reportSnmpProblem();
        std::fprintf(stderr, "pelmora: %s answered, but discovery found no switch that answers\n",
                     visibleControls(address).c_str());
        return kExitIncomplete;
    };
    addSwitchTarget(commandLine.addCommand(std::move(command)), *target);
}

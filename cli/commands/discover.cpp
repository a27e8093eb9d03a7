// `pelmora discover ADDRESS -c COMMUNITY`: fabric discovery from one switch;
// the module prints the switches that answer.
#include <cstdio>
#include <memory>

#include "cli/commands/command_table.h"
#include "cli/commands/module_request.h"
#include "cli/options.h"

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
                            {1, "no switch answered"},
                            {2, "usage error"},
                            {3, "the module could not be loaded"}};
    command.prepare = [target](std::string& error) { return checkSwitchTarget("discover", *target, error); };
    command.run = [target](const Module& module) {
        const bool found = callRequest(module.Discovery, target->parameters());
        if (!found) {
            reportSnmpProblem();
            std::fprintf(stderr, "pelmora: discovery found no switch that answers\n");
        }
        return found ? 0 : 1;
    };
    addSwitchTarget(commandLine.addCommand(std::move(command)), *target);
}

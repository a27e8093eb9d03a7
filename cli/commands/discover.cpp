// `pelmora discover ADDRESS -c COMMUNITY`: fabric discovery from one switch;
// the module prints the switches that answer.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands/collect_outcome.h"
#include "cli/commands/command_table.h"
#include "cli/commands/module_request.h"
#include "cli/options.h"
#include "hostlib/snmp/snmp_problem.h"
#include "hostlib/snmp/snmp_stats.h"
#include "hostlib/text/terminal_text.h"

// Exit statuses separate three cases: the first switch silent (1), the first switch answering with
// no other switch answering (4), and at least one fabric switch answering (0).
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
    command.exitStatuses = {{0, "at least one switch of the fabric answered"},
                            {1, "the switch at ADDRESS did not answer (the reason on standard error)"},
                            {2, "usage error"},
                            {3, "the module could not be loaded"},
                            {4, "the switch answered but no switch of its fabric did, or it names none"}};
    command.prepare = [target](std::string& error) { return checkSwitchTarget("discover", *target, error); };
    command.run = [target](const Module& module) {
        // front() always has an element here, because checkSwitchTarget in prepare requires
        // exactly one address.
        const std::string& address = target->addresses.front();
        // This baseline tells apart a first switch that never answered from one that answered
        // before the request failed.
        const uint64_t responsesBefore = snmpStats().responses;
        // The watch must exist before the call so that its log tap catches the discovery summary
        // line.
        CollectionWatch watch(address);
        std::vector<std::string> parameters = target->parameters();
        // Added so that the watch can read the outcome report, which includes the listed and
        // answered counts.
        parameters.push_back("pelmora_outcomes=1");
        if (callRequest(module.Discovery, parameters)) {
            // The module succeeds once it read the management addresses,
            // whether or not any switch there answered.
            const auto found = watch.discoveredSwitches();
            // When no summary was parsed, the success is taken as complete. With a summary, for
            // example listed 5 and answered 0, the code reports that none of the 5 answered and
            // exits with 4.
            if (!found || found->answered > 0) return kExitComplete;
            if (found->listed == 0) {
                std::fprintf(stderr, "pelmora: %s answered, but names no management address of a switch of its fabric\n",
                             visibleControls(address).c_str());
            } else {
                std::fprintf(stderr,
                             "pelmora: %s answered, but none of the %ld management addresses of its fabric did "
                             "(--log FILE --log-level 3000 names them)\n",
                             visibleControls(address).c_str(), found->listed);
            }
            return kExitIncomplete;
        }
        // An SNMP library problem, such as a rejected SNMPv3 user, is said as the library words
        // it, instead of a guessed cause.
        if (!lastSnmpProblem().empty()) {
            reportSnmpProblem();
            return kExitFailed;
        }
        // With no new response, the first switch never answered. failureLine's "; no file was
        // written" tail is cut because discover writes no file. For example, "no answer from A (4
        // tries x 10 s): …" loses only that tail.
        if (snmpStats().responses == responsesBefore) {
            std::string line = watch.failureLine();
            const std::string tail = "; no file was written";
            if (line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
                line.resize(line.size() - tail.size());
            std::fprintf(stderr, "pelmora: the first switch did not answer: %s\n", visibleControls(line).c_str());
            return kExitFailed;
        }
        // The first switch did answer but the request still failed. Any library problem is printed
        // before the general line.
        reportSnmpProblem();
        std::fprintf(stderr, "pelmora: %s answered, but discovery found no switch that answers\n",
                     visibleControls(address).c_str());
        return kExitIncomplete;
    };
    addSwitchTarget(commandLine.addCommand(std::move(command)), *target);
}

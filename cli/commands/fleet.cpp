// `pelmora fleet INVENTORY -o DIR [-j N] [--discover] [--retry K]`: every
// switch of an inventory, each collected by a worker process of its own; the
// work itself is in fleet/.
#include <memory>
#include <string>
#include <vector>

#include "cli/commands/command_table.h"
#include "cli/options.h"
#include "fleet/fleet_run.h"

namespace {

// jobs, retry and shard stay as text, so an omitted option leaves FleetOptions' own defaults
// untouched. Only given values are converted in prepare.
struct FleetArguments {
    std::vector<std::string> inventories;
    FleetOptions options;
    std::string jobs;
    std::string retry;
    std::string shard;
};

}  // namespace

// The fleet process itself needs no Init. prepare assembles FleetOptions, and run hands them whole
// to runFleet.
void registerFleetCommand(CommandLine& commandLine) {
    auto arguments = std::make_shared<FleetArguments>();
    Command command;
    command.name = "fleet";
    command.listEntry =
        "  fleet INVENTORY -o DIR [-j N] [--discover] [--retry K]\n"
        "                                    collect every switch of INVENTORY, N at a time,\n"
        "                                    each in a process of its own\n";
    command.synopsis = "fleet INVENTORY -o DIR [-j N] [--discover] [--retry K]";
    command.help =
        "Collects every switch of INVENTORY, each by a pelmora process of its own, N at a\n"
        "time, into DIR (created when missing), with one log file per switch in DIR\n"
        "(ADDRESS.log: the module's log, its console output and the SNMP figures).\n"
        "INVENTORY: one switch per line, ADDRESS COMMUNITY, as `collect` takes them; '#'\n"
        "starts a comment; a switch listed twice is collected once.\n"
        "  -o, --output DIR  folder for the collection and log files\n"
        "  -j, --jobs N      switches collected at the same time, 1 to 256 (default 16)\n"
        "  --discover        also collect the switches that the discovery of each listed\n"
        "                    switch finds, each once, with the community of the switch\n"
        "                    that found it\n"
        "  --retry K         retry the failed switches up to K more times at the end (0-10)\n"
        "  --shard K/N       collect only shard K of N: the switches whose address hashes\n"
        "                    to K, the same on every machine, whatever the order of the\n"
        "                    lines; with --discover, a switch found falls in its own shard\n"
        "  --no-row-limits   read every table whole instead of stopping at its row limit\n"
        "On a terminal a live status shows the switches done, failed and running and an\n"
        "estimate of the time left; otherwise one line per switch as it ends. A summary\n"
        "table follows (also DIR/fleet-summary.tsv). Ctrl-C stops the workers, keeps the\n"
        "files already complete and prints the summary. The global SNMP and log options\n"
        "reach every worker.\n";
    command.usesSnmp = true;
    command.exitStatuses = {{0, "every switch collected complete"},
                            {1, "some switches were not collected"},
                            {2, "usage error (options, inventory, output folder)"},
                            {4, "every switch collected, some incomplete (blocks not read or cut at the row "
                                "limit; the summary says which)"},
                            {130, "interrupted (Ctrl-C, SIGTERM)"}};
    // The fleet process only starts workers: each loads the module itself.
    command.needsInit = false;
    // commandLine is captured by reference, so it must outlive every call of prepare. It supplies
    // the global module path for the workers.
    command.prepare = [arguments, &commandLine](std::string& error) {
        // The positional accepts any count, so exactly one inventory is enforced here.
        if (arguments->inventories.size() != 1) {
            error = "fleet needs exactly one inventory file";
            return false;
        }
        if (arguments->options.outputDir.empty()) {
            error = "fleet needs the output folder: -o DIR";
            return false;
        }
        arguments->options.inventoryPath = arguments->inventories.front();
        // std::stoi relies on the wholeNumber checks below having admitted only whole numbers in
        // range. For example, "-j 8" gives 8 jobs.
        if (!arguments->jobs.empty()) arguments->options.jobs = std::stoi(arguments->jobs);
        if (!arguments->retry.empty()) arguments->options.retry = std::stoi(arguments->retry);
        // The K/N form is validated by parseShard, which sets the usage error itself. An omitted
        // --shard leaves the default shard.
        if (!arguments->shard.empty() && !parseShard(arguments->shard, arguments->options.shard, error)) return false;
        // Each worker loads the module itself, so it is told the same module path this process was
        // given.
        arguments->options.modulePath = commandLine.globals().modulePath;
        return true;
    };
    // The Module argument is unused. Worker scheduling, retries and the summary are all inside
    // runFleet.
    command.run = [arguments](const Module&) { return runFleet(arguments->options); };
    CLI::App& sub = commandLine.addCommand(std::move(command));
    sub.add_option("inventory", arguments->inventories);
    sub.add_option("-o,--output", arguments->options.outputDir)->check(nonEmptyValue("-o"));
    // The message names 1 to 256, so it has to agree with kFleetMaxJobs. Likewise, the --retry
    // message names 0 to 10 for kFleetMaxRetry.
    sub.add_option("-j,--jobs", arguments->jobs)
        ->check(wholeNumber(1, kFleetMaxJobs, "-j needs a number of workers from 1 to 256"));
    sub.add_flag("--no-row-limits", arguments->options.noRowLimits);
    sub.add_option("--retry", arguments->retry)
        ->check(wholeNumber(0, kFleetMaxRetry, "--retry needs a number of rounds from 0 to 10"));
    sub.add_flag("--discover", arguments->options.discover);
    // No parse-time check is attached here. The text is checked only in prepare.
    sub.add_option("--shard", arguments->shard);
}

// `pelmora diff OLD.xml NEW.xml [--html PAGE.html] [--all] [--colour WHEN]`:
// what changed between two collections of one switch. Exit status 0 no
// change, 1 changes, 2 trouble, as diff(1). Reads files only: no module.
#include <cstdio>
#include <memory>
#include <vector>

#include "cli/commands/command_table.h"
#include "cli/options.h"
#include "san/san_commands.h"
#include "viewer/commands.h"

namespace {

// Held by shared_ptr so that the option bindings and the prepare and run lambdas all reach the
// same fields after registerDiffCommand returns.
struct DiffCommandOptions {
    std::vector<std::string> files;
    std::string colour;
    DiffOptions diff;
    bool san = false;  // two fleet run folders
};

}  // namespace

void registerDiffCommand(CommandLine& commandLine) {
    auto options = std::make_shared<DiffCommandOptions>();
    Command command;
    command.name = "diff";
    command.listEntry =
        "  diff OLD NEW [--html PAGE] [--all]\n"
        "                                    what changed between two collection files of\n"
        "                                    one switch (exit 0 same, 1 changed, 2 trouble)\n";
    command.synopsis = "diff OLD.xml NEW.xml [--html PAGE.html] [--all] [--colour auto|always|never]";
    command.help =
        "Prints what changed between two collections of one switch, grouped: zoning (zone\n"
        "sets activated, zones and members added or removed), interfaces (status, speed,\n"
        "new and vanished ports), name-server logins and logouts, VSANs, port channels,\n"
        "fabric, units, ports and sensors, firmware and system data.\n"
        "  --html PAGE          also write the changes as a page\n"
        "  --all                also compare counters, uptime and time stamps, which change\n"
        "                       on every poll\n"
        "  --colour WHEN        auto (default: on a terminal, unless NO_COLOR is set),\n"
        "                       always or never\n"
        "diff RUN1 RUN2 [--html PAGE]: two fleet run folders give the SAN's changes,\n"
        "switches matched by WWN: lost paths (hosts with fewer ports or fabrics) first,\n"
        "switches added and gone, logins and logouts, active zoning per fabric, interfaces\n"
        "that went down, CRC error counters that grew (with the rate per hour), audit\n"
        "findings new and resolved.\n";
    // Status 4 reports blocks that could not be compared because either collection lacked them.
    command.exitStatuses = {{0, "no change"},
                            {1, "changes"},
                            {2, "trouble: a file that is not a collection file, a truncated file, a usage error"},
                            {4, "partial: blocks not read in either collection were not compared (named on "
                                "standard error)"}};
    // diff reads files only, so no module is loaded for it.
    command.needsModule = false;
    command.prepare = [options](std::string& error) {
        // The positional "files" option accepts any count, so the count of exactly two is checked
        // here, with a specific message.
        if (options->files.size() != 2) {
            error = "diff needs two collection files: OLD.xml NEW.xml";
            return false;
        }
        options->diff.before = options->files[0];
        options->diff.after = options->files[1];
        // Run folders switch to the SAN comparison. A folder paired with a file is rejected,
        // because both sides must be the same kind.
        options->san = isFolder(options->files[0]) || isFolder(options->files[1]);
        if (options->san && !(isFolder(options->files[0]) && isFolder(options->files[1]))) {
            error = "diff compares two collection files or two fleet run folders, not one of each";
            return false;
        }
        // --all applies only to the per-switch comparison of two files.
        if (options->san && options->diff.all) {
            error = "--all compares two collection files, not fleet run folders";
            return false;
        }
        // An empty colour means the option was not given, since nonEmptyValue rejects an empty
        // value on the command line. It defaults to Auto.
        if (options->colour.empty() || options->colour == "auto") {
            options->diff.colour = DiffOptions::Colour::Auto;
        } else if (options->colour == "always") {
            options->diff.colour = DiffOptions::Colour::Always;
        } else if (options->colour == "never") {
            options->diff.colour = DiffOptions::Colour::Never;
        } else {
            error = "--colour must be auto, always or never";
            return false;
        }
        return true;
    };
    // The Module argument is unused. The SAN diff receives only the two paths and the page, so
    // --colour has no effect on it.
    command.run = [options](const Module&) {
        if (options->san) return runSanDiff({options->diff.before, options->diff.after, options->diff.htmlPage}, stdout, stderr);
        return runDiff(options->diff, stdout, stderr);
    };
    CLI::App& sub = commandLine.addCommand(std::move(command));
    // Takes every positional argument. prepare then checks that there are exactly two and copies
    // them into before and after.
    sub.add_option("files", options->files);
    sub.add_option("--html", options->diff.htmlPage)->check(nonEmptyValue("--html"));
    sub.add_flag("--all", options->diff.all);
    // Both spellings fill the same text, which prepare converts into the Colour enum.
    sub.add_option("--colour,--color", options->colour)->check(nonEmptyValue("--colour"));
}

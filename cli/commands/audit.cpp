// `pelmora audit PATH... [--json] [--accept FILE]`: the SAN audit over
// collection files and fleet run folders. Exit status 0 no error finding,
// 1 an error finding, 2 trouble. Reads files only: no module.
#include <cstdio>
#include <memory>
#include <vector>

#include "cli/commands/command_table.h"
#include "cli/options.h"
#include "san/san_commands.h"

// One AuditOptions is shared by the prepare and run lambdas and by the CLI11 bindings below, so
// the values parsed later reach both lambdas after this function returns.
void registerAuditCommand(CommandLine& commandLine) {
    auto options = std::make_shared<AuditOptions>();
    Command command;
    command.name = "audit";
    command.listEntry =
        "  audit PATH... [--json] [--accept FILE]\n"
        "                                    check the zoning, logins and redundancy of a SAN\n"
        "                                    (exit 0 no error finding, 1 errors, 2 trouble)\n";
    command.synopsis = "audit PATH... [--json] [--accept FILE]";
    command.help =
        "Reads collection files and fleet run folders (every *.xml of a folder) as one SAN,\n"
        "groups the switches into fabrics per VSAN and prints findings grouped by severity\n"
        "(error, warning, info), each with its check, switch, VSAN, object and message.\n"
        "Checks: empty-zone, single-member-zone, zone-not-in-zone-set, duplicate-zone,\n"
        "member-not-logged-in, device-not-zoned, multi-initiator-zone, node-wwn-member,\n"
        "mixed-member-types, zoning-not-activated, active-zone-set-differs (error),\n"
        "default-zone-permit, duplicate-wwn (error), unused-alias, empty-alias,\n"
        "undefined-alias, single-fabric-host (error). A check whose data a switch did not\n"
        "read in full is skipped there and reported as data-incomplete (info).\n"
        "  --json         print {\"findings\": [{\"check\", \"severity\", \"switch\", \"switchWwn\",\n"
        "                 \"vsan\", \"object\", \"message\"}, ...]}\n"
        "  --accept FILE  findings the site accepts, one per line: CHECK OBJECT (# comments);\n"
        "                 they are not shown and do not count\n";
    // These lines are printed in this order under "Exit status:" in the command's own help.
    command.exitStatuses = {{0, "no error finding"},
                            {1, "an error finding"},
                            {2, "trouble: a path that is not a collection file or a folder holding some, an "
                                "unreadable accept file"}};
    // Without the module, run receives an empty Module, and the lambda below ignores it.
    command.needsModule = false;
    // The parser cannot require at least one path, so an empty list is caught here and becomes a
    // usage error with this message.
    command.prepare = [options](std::string& error) {
        if (options->paths.empty()) {
            error = "audit needs collection files or fleet run folders";
            return false;
        }
        return true;
    };
    // runAudit's return value is the process exit status, with findings going to stdout and
    // trouble going to stderr.
    command.run = [options](const Module&) { return runAudit(*options, stdout, stderr); };
    CLI::App& sub = commandLine.addCommand(std::move(command));
    // A positional option with a vector collects every operand after audit, for example files and
    // folders mixed.
    sub.add_option("paths", options->paths);
    sub.add_flag("--json", options->json);
    sub.add_option("--accept", options->acceptFile)->check(nonEmptyValue("--accept"));
}

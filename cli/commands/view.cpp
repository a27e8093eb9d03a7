// `pelmora view FILE.xml [-o PAGE.html] [--json]`: a readable page (or the
// JSON model) of a collection file. Reads the file only: no module, no SNMP.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "cli/commands/command_table.h"
#include "cli/options.h"
#include "san/san_commands.h"
#include "viewer/commands.h"

namespace {

// files gathers every positional operand. view holds the single-page options. san is set by
// prepare, and run uses it to choose between the two outputs.
struct ViewCommandOptions {
    std::vector<std::string> files;
    ViewOptions view;
    bool san = false;  // a folder or several files: the SAN's index page
};

}  // namespace

void registerViewCommand(CommandLine& commandLine) {
    auto options = std::make_shared<ViewCommandOptions>();
    Command command;
    command.name = "view";
    command.listEntry =
        "  view FILE [-o PAGE] [--json]      write a readable page (or JSON) of a collection\n"
        "                                    file and print its path\n";
    command.synopsis = "view FILE.xml [-o PAGE.html] [--json]";
    command.help =
        "Writes one self-contained page of the collection file FILE (no network needed to\n"
        "open it): switch summary, interfaces, VSANs, active zone sets and the zone\n"
        "database with members resolved to aliases and WWNs, name server, port channels,\n"
        "fabric, the blocks that failed; units, ports and sensors for FC-management files.\n"
        "Tables sort and filter in the page. Prints the page's path.\n"
        "  -o, --output PAGE  the page (default: FILE with .html); with --json the JSON file\n"
        "                     (default: standard output)\n"
        "  --json             write the model as JSON instead, for scripts and jq\n"
        "view DIR|FILE... [-o INDEX.html]: a fleet run folder (or several files and folders)\n"
        "gives the SAN's index page instead (default DIR/index.html): every switch with a\n"
        "link to its own page (written beside the index), the fabrics per VSAN with their\n"
        "inter-switch links drawn, every logged-in port with its switch, interface, zones\n"
        "and zoned peers, hosts reaching one fabric only, and the findings of\n"
        "`pelmora audit`; each switch page shows its findings.\n"
        "A file that is not a collection file, or is truncated: a message, exit status 2.\n";
    command.exitStatuses = {{0, "the page (or JSON) was written"},
                            {2, "trouble: not a collection file, a truncated file, a usage error"}};
    command.needsModule = false;
    // SAN mode applies when there is more than one operand or when the single operand is a folder.
    // Only in SAN mode does prepare check that each path exists; a single file is handed to
    // runView unchecked.
    command.prepare = [options](std::string& error) {
        const char* usage = "view needs exactly one collection file, or fleet run folders and collection files for a SAN";
        if (options->files.empty()) {
            error = usage;
            return false;
        }
        options->san = options->files.size() > 1 || isFolder(options->files.front());
        for (const std::string& path : options->files)
            if (options->san && access(path.c_str(), F_OK) != 0) {
                error = std::string(usage) + ": " + path + " does not exist";
                return false;
            }
        // The JSON model is produced for one file only, so --json is refused once SAN mode is
        // chosen.
        if (options->san && options->view.json) {
            error = "--json takes one collection file; for a SAN use `pelmora audit --json`";
            return false;
        }
        // Set from the first operand even in SAN mode, where run uses files and ignores view.
        options->view.input = options->files.front();
        return true;
    };
    command.run = [options](const Module&) {
        // SAN mode passes every operand plus the -o path; view.json can only be false here, since
        // prepare has refused the combination.
        if (options->san) return runSanView({options->files, options->view.output}, stdout, stderr);
        return runView(options->view, stdout, stderr);
    };
    CLI::App& sub = commandLine.addCommand(std::move(command));
    // A single positional option that takes every operand, so "view a.xml b.xml" fills files with
    // both.
    sub.add_option("file", options->files);
    sub.add_option("-o,--output", options->view.output)->check(nonEmptyValue("-o"));
    sub.add_flag("--json", options->view.json);
}

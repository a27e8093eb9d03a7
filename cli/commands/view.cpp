// `pelmora view FILE.xml [-o PAGE.html] [--json]`: a readable page (or the
// JSON model) of a collection file. Reads the file only: no module, no SNMP.
#include <cstdio>
#include <memory>
#include <vector>

#include "cli/commands/command_table.h"
#include "cli/options.h"
#include "viewer/commands.h"

namespace {

struct ViewCommandOptions {
    std::vector<std::string> files;
    ViewOptions view;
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
        "A file that is not a collection file, or is truncated: a message, exit status 2.\n";
    command.exitStatuses = {{0, "the page (or JSON) was written"},
                            {2, "trouble: not a collection file, a truncated file, a usage error"}};
    command.needsModule = false;
    command.prepare = [options](std::string& error) {
        if (options->files.size() != 1) {
            error = "view needs exactly one collection file";
            return false;
        }
        options->view.input = options->files.front();
        return true;
    };
    command.run = [options](const Module&) { return runView(options->view, stdout, stderr); };
    CLI::App& sub = commandLine.addCommand(std::move(command));
    sub.add_option("file", options->files);
    sub.add_option("-o,--output", options->view.output)->check(nonEmptyValue("-o"));
    sub.add_flag("--json", options->view.json);
}

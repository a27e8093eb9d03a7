// `pelmora collect ADDRESS -c COMMUNITY [-o DIR]`: the configuration
// collection of one switch into a collection file; prints the file's path.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "cli/collection_guard.h"
#include "cli/commands/collect_outcome.h"
#include "cli/commands/command_table.h"
#include "cli/commands/module_request.h"
#include "cli/options.h"
#include "hostapi/collect_file.h"
#include "hostlib/text/terminal_text.h"

namespace {

// Shared through a shared_ptr by prepare, run and the parser bindings, the same way as the audit
// options.
struct CollectOptions {
    SwitchTarget target;
    std::string outputDir;  // -o DIR -> PELMORA_COLLECT_DIR
    // Reaches the module only through pelmoraOnlyParameters in run.
    bool noRowLimits = false;
};

// The output folder, made with its missing parents as `fleet` makes its
// own; something else in its place is named as what it is.
bool makeOutputFolder(const std::string& path, std::string& error) {
    // stat follows symbolic links, so a link to a folder is accepted as it is.
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return true;
        error = "output folder '" + path + "' is a file, not a folder";
        return false;
    }
    // The search starts at index 1 so the leading slash of an absolute path never gives an empty
    // prefix. For "/tmp/a/b" the parts are "/tmp", "/tmp/a", then the whole path once find returns
    // npos.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        // EEXIST is tolerated because the parents usually exist already, but it does not say what
        // exists at that path.
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            error = "cannot create the output folder '" + path + "': " + std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos) break;
    }
    // The final stat confirms that a folder now stands at the full path, which the mkdir results
    // alone do not prove.
    if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        error = "cannot create the output folder '" + path + "': a file stands in its path";
        return false;
    }
    return true;
}

}  // namespace

void registerCollectCommand(CommandLine& commandLine) {
    auto options = std::make_shared<CollectOptions>();
    Command command;
    command.name = "collect";
    command.listEntry =
        "  collect ADDRESS -c COMMUNITY [-o DIR]\n"
        "                                    collect the configuration of one switch into\n"
        "                                    a collection file in DIR (default: the current\n"
        "                                    directory) and print the file's path\n";
    command.synopsis = "collect ADDRESS -c COMMUNITY [-o DIR]";
    command.help =
        "Collects the configuration of the switch at ADDRESS into one collection file and\n"
        "prints its path; a collection that fails leaves no file. Beside the file, X.record.json\n"
        "records when it ran and what each block read.\n"
        "  -c, --community COMMUNITY  the switch's SNMP read community\n"
        "  -o, --output DIR           folder for the collection file, created when missing\n"
        "                             (PELMORA_COLLECT_DIR; default: the current directory)\n"
        "  --no-row-limits            read every table whole instead of stopping at its row limit\n"
        "ADDRESS is handed to the SNMP library unchanged: HOST, HOST:PORT, udp6:[::1]:1161.\n"
        "Ctrl-C (or SIGTERM) stops it and removes the unfinished file; collection files\n"
        "already in DIR are kept.\n";
    command.usesSnmp = true;
    // Status 130 is not returned by run; it comes from the termination handler re-raising SIGINT.
    command.exitStatuses = {{0, "the collection is complete"},
                            {1, "the collection failed; no file was written (the reason on standard error)"},
                            {2, "usage error"},
                            {3, "the module could not be loaded"},
                            {4, "incomplete: the file is kept; standard error names what was not read or was cut"},
                            {130, "interrupted (Ctrl-C); the unfinished file was removed"}};
    // The order matters: PELMORA_COLLECT_DIR must be set before guardCollection, which reads it to
    // probe the folder and then installs the signal handler. Without -o, the existing environment
    // value or the current directory is probed.
    command.prepare = [options](std::string& error) {
        if (!checkSwitchTarget("collect", options->target, error)) return false;
        if (!options->outputDir.empty()) {
            if (!makeOutputFolder(options->outputDir, error)) return false;
            setenv("PELMORA_COLLECT_DIR", options->outputDir.c_str(), 1);
        }
        return guardCollection(error);
    };
    command.run = [options](const Module& module) {
        std::vector<std::string> parameters = options->target.parameters();
        for (std::string& parameter : pelmoraOnlyParameters(options->noRowLimits))
            parameters.push_back(std::move(parameter));
        // The watch is made before the request runs and is asked afterwards for the failure line
        // or for the block record, keyed by the first address.
        CollectionWatch watch(options->target.addresses.front());
        // This is false also when the module returned true but no new collection file was closed.
        const bool written = callRequestKeepingAFile(module.Configuration, parameters);
        if (!written) {
            std::fprintf(stderr, "pelmora: %s\n", visibleControls(watch.failureLine()).c_str());
            return kExitFailed;
        }
        std::printf("Collection file: %s\n", visibleControls(CollectFile::lastClosedPath()).c_str());
        const CollectionRecord* record = watch.record();
        // A missing record counts as complete. stdout is flushed first so the path line comes out
        // before the warning when both streams share a terminal.
        if (record != nullptr && !record->complete) {
            std::fflush(stdout);
            std::fprintf(stderr, "pelmora: incomplete collection: %s\n", visibleControls(record->reason).c_str());
            return kExitIncomplete;
        }
        return kExitComplete;
    };
    CLI::App& sub = commandLine.addCommand(std::move(command));
    addSwitchTarget(sub, options->target);
    // An empty -o is rejected by the check, so an empty outputDir always means the option was not
    // given.
    sub.add_option("-o,--output", options->outputDir)->check(nonEmptyValue("-o"));
    sub.add_flag("--no-row-limits", options->noRowLimits);
}

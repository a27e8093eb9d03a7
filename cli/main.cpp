// pelmora: the command-line host. Parses the command line, sets the host
// libraries' environment, loads the module with dlopen, calls Init, the
// command's request and Fini, and turns the result into the exit status.
#include <sys/prctl.h>
#include <unistd.h>

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli/module_loader.h"
#include "cli/options.h"
#include "fleet/worker_secrets.h"
#include "hostlib/snmp/snmp_stats.h"
#include "hostlib/text/terminal_text.h"

namespace {

enum ExitStatus { kExitTrue = 0, kExitFalse = 1, kExitUsage = 2, kExitNoModule = 3 };

// The module of the build: beside this executable in the build tree, in the
// private library folder of an installed package, or where the build put it
// when the executable was moved.
std::string defaultModulePath() {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        self[length] = '\0';
        std::string directory(self);
        directory.erase(directory.rfind('/') + 1);
        const std::string beside = directory + PELMORA_MODULE_RELATIVE;
        if (access(beside.c_str(), F_OK) == 0) return beside;
        // Installed: the module in the package's private library folder.
        const std::string installed = directory + PELMORA_MODULE_INSTALLED;
        if (access(installed.c_str(), F_OK) == 0) return installed;
    }
    return PELMORA_MODULE_BUILT;
}

void printStatistics() {
    const SnmpStats stats = snmpStats();
    std::fprintf(stderr,
                 "SNMP sessions opened: %" PRIu64 "\n"
                 "SNMP open failures: %" PRIu64 "\n"
                 "SNMP requests sent: %" PRIu64 "\n"
                 "SNMP get requests: %" PRIu64 "\n"
                 "SNMP getnext requests: %" PRIu64 "\n"
                 "SNMP getbulk requests: %" PRIu64 "\n"
                 "SNMP requests answered from memory: %" PRIu64 "\n"
                 "SNMP responses: %" PRIu64 "\n"
                 "SNMP timeouts: %" PRIu64 "\n"
                 "SNMP failed requests: %" PRIu64 "\n"
                 "SNMP refused requests: %" PRIu64 "\n"
                 "SNMP port unreachable: %" PRIu64 "\n"
                 "SNMP getnext answers not moving forward: %" PRIu64 "\n"
                 "SNMP getbulk answers rejected: %" PRIu64 "\n",
                 stats.opens, stats.openFailures, stats.requests, stats.gets, stats.getNexts, stats.getBulks,
                 stats.memoryAnswers, stats.responses,
                 stats.timeouts, stats.failures, stats.refused, stats.unreachable, stats.backwards,
                 stats.bulkRejected);
}

// The commands whose process holds a community or SNMPv3 pass phrases: no
// core file of theirs may hold them, and other users cannot read their
// memory or environment through /proc (ptrace, /proc/PID/environ).
bool holdsSecrets(const std::string& command) {
    for (const char* name : {"collect", "discover", "fleet", "traps", "request"})
        if (command == name) return true;
    return false;
}

// `pelmora --version`: this program's version, then the module's as it
// reports itself (the module that --module names, or the build's).
int printVersions(const std::string& modulePath) {
    std::printf("pelmora %s\n", PELMORA_VERSION);
    const std::string path = modulePath.empty() ? defaultModulePath() : modulePath;
    Module module;
    std::string error;
    if (!loadModule(path, module, error)) {
        std::fflush(stdout);
        std::fprintf(stderr, "pelmora: cannot load the module: %s\n", error.c_str());
        return kExitNoModule;
    }
    // The folder without "..", the file's own name as given (a link to the
    // versioned library stays the name the user knows).
    std::string shown = path;
    const size_t slash = path.rfind('/');
    char folder[PATH_MAX];
    if (slash != std::string::npos && slash > 0 && realpath(path.substr(0, slash).c_str(), folder) != nullptr) {
        shown = std::string(folder) + path.substr(slash);
    }
    std::printf("module %s %s (%s)\n", module.FeatureName(), dottedVersion(module.ProductVersion()).c_str(),
                shown.c_str());
    return kExitTrue;
}

}  // namespace

int main(int argc, char** argv) {
    // Off from the start: the command line may name pass phrase files, and
    // a worker of `pelmora fleet` reads its secrets before anything else.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const WorkerSecrets& inherited = inheritedSecrets();
    CommandLine line;
    std::string error;
    switch (line.parse(argc, argv, error)) {
        case CommandLine::Outcome::kUsageError:
            std::fprintf(stderr, "pelmora: %s\nTry 'pelmora --help' for more information.\n",
                         visibleControls(error).c_str());
            return kExitUsage;
        case CommandLine::Outcome::kHelp:
            line.printHelp(stdout);
            return kExitTrue;
        case CommandLine::Outcome::kVersion:
            return printVersions(line.globals().modulePath);
        case CommandLine::Outcome::kRun:
            break;
    }
    // The host libraries read these when the module first needs them, so
    // they are set before the module is loaded.
    applyGlobalOptions(line.globals());
    if (!inherited.authPassphrase.empty()) setenv("PELMORA_SNMP_AUTH_PASSPHRASE", inherited.authPassphrase.c_str(), 1);
    if (!inherited.privPassphrase.empty()) setenv("PELMORA_SNMP_PRIV_PASSPHRASE", inherited.privPassphrase.c_str(), 1);
    if (!holdsSecrets(line.command()->name)) prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
    if (!line.command()->needsModule) {
        const int status = line.command()->run(Module());
        std::fflush(stdout);
        return status;
    }

    const std::string& modulePath = line.globals().modulePath;
    const std::string path = modulePath.empty() ? defaultModulePath() : modulePath;
    Module module;
    if (!loadModule(path, module, error)) {
        std::fprintf(stderr, "pelmora: cannot load the module: %s\n", error.c_str());
        return kExitNoModule;
    }

    const Command& command = *line.command();
    int status = kExitFalse;
    if (!command.needsInit) {
        status = command.run(module);
    } else if (module.Init()) {
        status = command.run(module);
        std::fflush(stdout);
        module.Fini();
    } else {
        std::fprintf(stderr, "pelmora: the module's Init failed\n");
    }
    std::fflush(stdout);
    const char* stats = std::getenv("PELMORA_STATS");
    if (stats != nullptr && std::strcmp(stats, "1") == 0) printStatistics();
    // The module stays loaded until the process ends, as in the host: its
    // module object lives as long as the library does.
    return status;
}

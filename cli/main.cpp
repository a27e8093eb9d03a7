// pelmora: the command-line host. Parses the command line, sets the host
// libraries' environment, loads the module with dlopen, calls Init, the
// request and Fini, and turns the request's result into the exit status.
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cli/module_loader.h"
#include "cli/options.h"
#include "cli/trap_listener.h"
#include "hostapi/collect_file.h"
#include "hostlib/snmp_stats.h"

namespace {

enum ExitStatus { kExitTrue = 0, kExitFalse = 1, kExitUsage = 2, kExitNoModule = 3 };

// The module of the build: beside this executable in the build tree, or
// where the build put it when the executable was moved.
std::string defaultModulePath() {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        self[length] = '\0';
        std::string directory(self);
        directory.erase(directory.rfind('/') + 1);
        const std::string beside = directory + PELMORA_MODULE_RELATIVE;
        if (access(beside.c_str(), F_OK) == 0) return beside;
    }
    return PELMORA_MODULE_BUILT;
}

// The host libraries read these when the module first needs them, so they
// are set before the module is loaded.
void setEnvironment(const CommandLine& line) {
    const struct {
        const char* variable;
        const std::string& value;
    } settings[] = {
        {"PELMORA_LOG", line.logFile},
        {"PELMORA_LOG_LEVEL", line.logLevel},
        {"PELMORA_SNMP_TIMEOUT", line.timeout},
        {"PELMORA_SNMP_RETRIES", line.retries},
        {"PELMORA_SNMP_VERSION", line.snmpVersion},
        {"PELMORA_COLLECT_DIR", line.outputDir},
    };
    for (const auto& setting : settings) {
        if (!setting.value.empty()) setenv(setting.variable, setting.value.c_str(), 1);
    }
}

std::string fourCharacters(uint32_t code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((code >> shift) & 0xff);
        text += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return text;
}

std::string versionText(uint32_t version) {
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", (version >> 24) & 0xff, (version >> 16) & 0xff,
                  (version >> 8) & 0xff, version & 0xff);
    return text;
}

// The identity values need no Init: the module answers them at any time.
int runInfo(const Module& module) {
    const uint32_t productId = module.ProductId();
    const uint32_t productVersion = module.ProductVersion();
    const uint32_t featureVersion = module.FeatureVersion();
    const uint32_t featureId = module.FeatureId();
    std::printf("ProductId          0x%08" PRIx32 " (%s)\n", productId, fourCharacters(productId).c_str());
    std::printf("ProductVersion     0x%08" PRIx32 " (%s)\n", productVersion, versionText(productVersion).c_str());
    std::printf("FeatureVersion     0x%08" PRIx32 " (%s)\n", featureVersion, versionText(featureVersion).c_str());
    std::printf("FeatureId          0x%08" PRIx32 " (%s)\n", featureId, fourCharacters(featureId).c_str());
    std::printf("FeatureName        %s\n", module.FeatureName());
    std::printf("ModInfo            %s\n", module.ModInfo());
    std::printf("FeatureDescription %s\n", module.FeatureDescription());
    return kExitTrue;
}

// Hands the parameter texts to a request entry point as the host does: an
// array of writable texts that the module may cut in place.
bool callRequest(RequestFn request, const std::vector<std::string>& parameters) {
    std::vector<std::vector<char>> texts;
    texts.reserve(parameters.size());
    std::vector<char*> pointers;
    for (const std::string& parameter : parameters) {
        texts.emplace_back(parameter.begin(), parameter.end());
        texts.back().push_back('\0');
        pointers.push_back(texts.back().data());
    }
    pointers.push_back(nullptr);
    return request(pointers.data(), static_cast<int32_t>(parameters.size()));
}

void reportCollection(bool written) {
    if (written) {
        std::printf("Collection file: %s\n", CollectFile::lastClosedPath());
    } else {
        std::fprintf(stderr,
                     "pelmora: the collection was not completed; no file was written "
                     "(--log FILE --log-level 1000 shows why)\n");
    }
}

int runCommand(const CommandLine& line, const Module& module) {
    if (line.command == "traps") return runTrapListener(module, line.trapArgs);
    bool result = false;
    if (line.command == "collect") {
        result = callRequest(module.Configuration,
                             {"address=" + line.address, "read_community=" + line.community});
        reportCollection(result);
    } else if (line.command == "discover") {
        result = callRequest(module.Discovery, {"address=" + line.address, "read_community=" + line.community});
        if (!result) std::fprintf(stderr, "pelmora: discovery found no switch that answers\n");
    } else if (line.requestKind == "configuration") {
        result = callRequest(module.Configuration, line.parameters);
        if (result) std::printf("Collection file: %s\n", CollectFile::lastClosedPath());
    } else {
        result = callRequest(module.Discovery, line.parameters);
    }
    std::fflush(stdout);
    return result ? kExitTrue : kExitFalse;
}

void printStatistics() {
    const SnmpStats stats = snmpStats();
    std::fprintf(stderr,
                 "SNMP sessions opened: %" PRIu64 "\n"
                 "SNMP open failures: %" PRIu64 "\n"
                 "SNMP requests sent: %" PRIu64 "\n"
                 "SNMP get requests: %" PRIu64 "\n"
                 "SNMP getnext requests: %" PRIu64 "\n"
                 "SNMP responses: %" PRIu64 "\n"
                 "SNMP timeouts: %" PRIu64 "\n"
                 "SNMP failed requests: %" PRIu64 "\n"
                 "SNMP refused requests: %" PRIu64 "\n",
                 stats.opens, stats.openFailures, stats.requests, stats.gets, stats.getNexts, stats.responses,
                 stats.timeouts, stats.failures, stats.refused);
}

bool isDirectory(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    std::string error;
    if (!parseCommandLine(argc, argv, line, error)) {
        std::fprintf(stderr, "pelmora: %s\nTry 'pelmora --help' for more information.\n", error.c_str());
        return kExitUsage;
    }
    if (line.help) {
        printUsage(stdout);
        return kExitTrue;
    }
    if (!line.outputDir.empty() && !isDirectory(line.outputDir)) {
        std::fprintf(stderr, "pelmora: output directory '%s' does not exist\n", line.outputDir.c_str());
        return kExitUsage;
    }
    setEnvironment(line);

    const std::string path = line.modulePath.empty() ? defaultModulePath() : line.modulePath;
    Module module;
    if (!loadModule(path, module, error)) {
        std::fprintf(stderr, "pelmora: cannot load the module: %s\n", error.c_str());
        return kExitNoModule;
    }

    int status = kExitFalse;
    if (line.command == "info") {
        status = runInfo(module);
    } else if (module.Init()) {
        status = runCommand(line, module);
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

// MDSGlobal: the module object. Its constructor only logs; configuration and
// discovery read the request parameters, build one switch session for the
// agent and let it do the work (the trap request lives in a file of its own).
#include "module/mds_global.h"

#include <cstring>
#include <string>

#include "hostapi/collect_file.h"
#include "hostapi/log.h"
#include "switch/mds_int.h"

namespace {

constexpr int kLogTrace = 1000;
constexpr int kCategory = 2;

// The two numbers every SNMP open of a request receives (int, long).
constexpr int32_t kOpenLong = 10;
constexpr int32_t kOpenInt = 3;

// Module version handed to every collection file, as ProductVersion says.
constexpr const char* kModuleVersion = "3.3.0.0";

constexpr char kCommunityName[] = "read_community";
constexpr char kAddressName[] = "address";

// The log texts of one request kind; configuration and discovery differ only
// in these.
struct RequestTexts {
    const char* parameter;
    const char* community;
    const char* agent;
    const char* ignoring;
    const char* touchedfile;
};

constexpr RequestTexts kConfigurationTexts = {
    "MDSGlobal::configuration processing parameter %s\n",
    "MDSGlobal::configuration processing community %s\n",
    "MDSGlobal::configuration processing agent %s\n",
    "MDSGlobal::configuration ignoring parameter %s\n",
    "MDSGlobal::configuration() touchedfile=%d\n",
};

// "dicovery" is the spelling the host's log readers have always seen.
constexpr RequestTexts kDiscoveryTexts = {
    "MDSGlobal::discovery() processing parameter %s\n",
    "MDSGlobal::discovery() processing community %s\n",
    "MDSGlobal::discovery() processing agent %s\n",
    "MDSGlobal::discovery() ignoring parameter %s\n",
    "MDSGlobal::dicovery() touchedfile=%d\n",
};

template <size_t N>
bool startsWith(const char* text, const char (&name)[N]) {
    return std::strncmp(text, name, N - 1) == 0;
}

// Cuts "name=value" in place the way strtok with the delimiter "=" does on
// its first two calls: the "=" ending the name and the "=" ending the value
// become NUL; "=" characters in front of the value are skipped. Returns the
// value, or the empty text when there is none (a bare name, or name and "=").
// Unlike strtok it keeps no hidden state between calls.
const char* cutValue(char* text) {
    char* cursor = text + std::strcspn(text, "=");  // end of the name
    if (*cursor == '\0') return "";
    *cursor++ = '\0';
    cursor += std::strspn(cursor, "=");
    if (*cursor == '\0') return "";
    char* value = cursor;
    cursor += std::strcspn(cursor, "=");
    if (*cursor != '\0') *cursor = '\0';
    return value;
}

// Agent and community of one request: the last of each parameter wins.
struct RequestParameters {
    std::string agent;
    std::string community;
};

RequestParameters readParameters(char** params, int32_t count, const RequestTexts& texts) {
    RequestParameters result;
    if (params == nullptr) return result;
    for (int32_t i = 0; i < count; ++i) {
        char* param = params[i];
        if (param == nullptr) continue;
        logMessage(kLogTrace, kCategory, texts.parameter, param);
        // read_community is tested first; both tests compare a prefix only,
        // so address2=... counts as an address.
        if (startsWith(param, kCommunityName)) {
            result.community = cutValue(param);
            logMessage(kLogTrace, kCategory, texts.community, result.community.c_str());
        } else if (startsWith(param, kAddressName)) {
            result.agent = cutValue(param);
            logMessage(kLogTrace, kCategory, texts.agent, result.agent.c_str());
        } else {
            logMessage(kLogTrace, kCategory, texts.ignoring, param);
        }
    }
    return result;
}

bool complete(const RequestParameters& request) {
    return !request.agent.empty() && !request.community.empty();
}

}  // namespace

MDSGlobal::MDSGlobal() {
    logMessage(kLogTrace, kCategory, "> MDSGlobal::MDSGlobal - Constructor\n");
}

bool MDSGlobal::configuration(char** params, int32_t count) {
    const RequestParameters request = readParameters(params, count, kConfigurationTexts);
    bool touchedfile = false;
    if (complete(request)) {
        MDSInt session(request.agent.c_str(), request.community.c_str(), kOpenLong, kOpenInt);
        {
            CollectFile file("cisco", kModuleVersion, true, nullptr, request.agent.c_str(), nullptr, 0);
            // A file that could not be kept (closeCollect false, e.g. a full
            // disk) is no written file: the request reports false then.
            if (session.configuration(&file)) {
                touchedfile = file.closeCollect();
            } else {
                file.discardCollect();
            }
        }  // the file object goes before the switch session
    }
    logMessage(kLogTrace, kCategory, kConfigurationTexts.touchedfile, touchedfile ? 1 : 0);
    return touchedfile;
}

bool MDSGlobal::discovery(char** params, int32_t count) {
    const RequestParameters request = readParameters(params, count, kDiscoveryTexts);
    bool touchedfile = false;
    if (complete(request)) {
        MDSInt session(request.agent.c_str(), request.community.c_str(), kOpenLong, kOpenInt);
        touchedfile = session.discovery();
    }
    logMessage(kLogTrace, kCategory, kDiscoveryTexts.touchedfile, touchedfile ? 1 : 0);
    return touchedfile;
}

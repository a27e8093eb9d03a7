// MDSGlobal: the module object. Its constructor only logs; configuration and
// discovery read the request parameters, build one switch session for the
// agent and let it do the work (the trap request lives in a file of its own).
#include "module/mds_global.h"

#include <string>

#include "hostapi/collect_file.h"
#include "hostapi/log.h"
#include "module/request_parameters.h"
#include "switch/mds_int.h"

namespace {

constexpr int kLogTrace = 1000;
constexpr int kCategory = 2;

// The two numbers every SNMP open of a request receives (int, long).
constexpr int32_t kOpenLong = 10;
constexpr int32_t kOpenInt = 3;

// Module version handed to every collection file, as ProductVersion says.
constexpr const char* kModuleVersion = "3.3.0.0";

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

}  // namespace

MDSGlobal::MDSGlobal() {
    logMessage(kLogTrace, kCategory, "> MDSGlobal::MDSGlobal - Constructor\n");
}

bool MDSGlobal::configuration(char** params, int32_t count) {
    const RequestParameters request = readParameters(params, count, kConfigurationTexts);
    bool touchedfile = false;
    if (complete(request)) {
        MDSInt session(request.agent.c_str(), request.community.c_str(), kOpenLong, kOpenInt);
        session._reportOutcomes = request.reportOutcomes;
        session._noRowLimits = request.noRowLimits;
        session._standardFcProbe = request.standardFcProbe;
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
        session._reportOutcomes = request.reportOutcomes;
        touchedfile = session.discovery();
    }
    logMessage(kLogTrace, kCategory, kDiscoveryTexts.touchedfile, touchedfile ? 1 : 0);
    return touchedfile;
}

// The module's exported entry points: identity values, Init/Fini and the
// forwarding of requests to the single module object. These fifteen names
// are the library's whole dynamic interface (see pelmora.map); names that
// share one function are aliases of it, not copies.
#include <cstdint>
#include <new>

#include "hostapi/log.h"
#include "module/mds_global.h"

#define PELMORA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kLogTrace = 1000;
constexpr int kLogError = 2000;
constexpr int kCategory = 2;

// Written once by the first Init and never cleared: the object lives until
// the library is unloaded, and Fini leaves it in place.
MDSGlobal* moduleObject = nullptr;

constexpr uint32_t fourCharacterCode(const char (&code)[5]) {
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

constexpr uint32_t kProductId = fourCharacterCode("ORVN");
constexpr uint32_t kFeatureId = fourCharacterCode("Tmpl");
// 3.3.0.0, one byte per component, most significant first.
constexpr uint32_t kVersion = 0x03030000;
constexpr const char* kFeatureName = "Pelmora";
constexpr const char* kFeatureDescription = "MDS monitoring component";

static_assert(kProductId == 0x4f52564e);
static_assert(kFeatureId == 0x546d706c);

}  // namespace

PELMORA_EXPORT bool Init() {
    logMessage(kLogTrace, kCategory, "> Init() - Call: Pelmora module\n");
    if (moduleObject != nullptr) {
        logMessage(kLogError, kCategory, "> Init() - Error: Pelmora module, dll already initialized\n");
        return false;
    }
    MDSGlobal* created = new (std::nothrow) MDSGlobal;
    if (created == nullptr) {
        logMessage(kLogError, kCategory, "> Init() - Error: Pelmora module, out of memory\n");
        return false;
    }
    moduleObject = created;
    logMessage(kLogTrace, kCategory, "> Init() - Info: Pelmora module, initialized successfully\n");
    return true;
}

PELMORA_EXPORT void Fini() {
    logMessage(kLogTrace, kCategory, "> Fini() - Call: Pelmora module\n");
}

// Requests reach the module object only after Init; before it they fail
// without a trace. Nothing thrown inside the module crosses into the host.
PELMORA_EXPORT bool Configuration(char** params, int32_t count) {
    if (moduleObject == nullptr) return false;
    try {
        return moduleObject->configuration(params, count);
    } catch (...) {
        return false;
    }
}

PELMORA_EXPORT bool Discovery(char** params, int32_t count) {
    if (moduleObject == nullptr) return false;
    try {
        return moduleObject->discovery(params, count);
    } catch (...) {
        return false;
    }
}

PELMORA_EXPORT bool SnmpTrap(TrapPdu* pdu) {
    if (moduleObject == nullptr) return false;
    try {
        return moduleObject->snmp_trap(pdu);
    } catch (...) {
        return false;
    }
}

// The module offers no verification or event handling.
PELMORA_EXPORT bool Verify() noexcept { return false; }
PELMORA_EXPORT bool EventError() noexcept __attribute__((alias("Verify")));
PELMORA_EXPORT bool EventInfo() noexcept __attribute__((alias("Verify")));

// Identity values: constants, available before Init and after Fini.
PELMORA_EXPORT uint32_t ProductId() noexcept { return kProductId; }
PELMORA_EXPORT uint32_t ProductVersion() noexcept { return kVersion; }
PELMORA_EXPORT uint32_t FeatureVersion() noexcept __attribute__((alias("ProductVersion")));
PELMORA_EXPORT uint32_t FeatureId() noexcept { return kFeatureId; }
PELMORA_EXPORT const char* FeatureName() noexcept { return kFeatureName; }
PELMORA_EXPORT const char* ModInfo() noexcept __attribute__((alias("FeatureName")));
PELMORA_EXPORT const char* FeatureDescription() noexcept { return kFeatureDescription; }

// The module's exported entry points, as the host resolves them by name.
#pragma once

#include <cstdint>

struct TrapPdu;

extern "C" {
typedef bool (*InitFn)();
typedef void (*FiniFn)();
typedef bool (*RequestFn)(char** params, int32_t count);
typedef bool (*SnmpTrapFn)(TrapPdu* pdu);
typedef bool (*StubFn)();
typedef uint32_t (*IdentityFn)();
typedef const char* (*TextFn)();
}

// The fifteen entry points of one loaded module.
struct ModuleEntryPoints {
    InitFn Init = nullptr;
    FiniFn Fini = nullptr;
    RequestFn Configuration = nullptr;
    RequestFn Discovery = nullptr;
    SnmpTrapFn SnmpTrap = nullptr;
    StubFn Verify = nullptr;
    StubFn EventError = nullptr;
    StubFn EventInfo = nullptr;
    IdentityFn ProductId = nullptr;
    IdentityFn ProductVersion = nullptr;
    IdentityFn FeatureVersion = nullptr;
    IdentityFn FeatureId = nullptr;
    TextFn FeatureName = nullptr;
    TextFn ModInfo = nullptr;
    TextFn FeatureDescription = nullptr;
};

// Calls visit(name, slot) for every entry point with its exported name, in
// the order of the list above: how a loader resolves them one by one.
template <typename Visit>
void forEachEntryPoint(ModuleEntryPoints& e, Visit&& visit) {
    visit("Init", e.Init);
    visit("Fini", e.Fini);
    visit("Configuration", e.Configuration);
    visit("Discovery", e.Discovery);
    visit("SnmpTrap", e.SnmpTrap);
    visit("Verify", e.Verify);
    visit("EventError", e.EventError);
    visit("EventInfo", e.EventInfo);
    visit("ProductId", e.ProductId);
    visit("ProductVersion", e.ProductVersion);
    visit("FeatureVersion", e.FeatureVersion);
    visit("FeatureId", e.FeatureId);
    visit("FeatureName", e.FeatureName);
    visit("ModInfo", e.ModInfo);
    visit("FeatureDescription", e.FeatureDescription);
}

// The command-line host's view of the loaded module: the entry points,
// resolved by name with dlsym.
#pragma once

#include <cstdint>
#include <string>

#include "hostapi/module_api.h"

struct Module {
    void* handle = nullptr;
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

// Loads the module at path and resolves all fifteen entry points; on failure
// returns false with a message in error.
bool loadModule(const std::string& path, Module& module, std::string& error);
void unloadModule(Module& module);

// A version value of the module (ProductVersion, FeatureVersion) as the
// dotted text "3.3.0.0": one byte per part, the highest first.
std::string dottedVersion(uint32_t version);

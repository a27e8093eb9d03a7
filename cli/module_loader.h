// The command-line host's view of the loaded module: the entry points,
// resolved by name with dlsym.
#pragma once

#include <cstdint>
#include <string>

#include "hostapi/module_api.h"

struct Module : ModuleEntryPoints {
    void* handle = nullptr;
};

// Loads the module at path and resolves all fifteen entry points; on failure
// returns false with a message in error.
bool loadModule(const std::string& path, Module& module, std::string& error);
void unloadModule(Module& module);

// A version value of the module (ProductVersion, FeatureVersion) as the
// dotted text "3.3.0.0": one byte per part, the highest first.
std::string dottedVersion(uint32_t version);

// Loading the module with dlopen and resolving its fifteen entry points by
// name, as the storage-scanning host does.
#include "cli/module_loader.h"

#include <dlfcn.h>

namespace {

// Reads a dlsym result into a typed function pointer.
template <typename Function>
bool resolve(void* handle, const char* name, Function& into, std::string& error) {
    // Clears any pending dlerror text so that an old message cannot be mixed up with this lookup.
    dlerror();
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr) {
        error = std::string("entry point ") + name + " not found";
        return false;
    }
    into = reinterpret_cast<Function>(symbol);
    return true;
}

}  // namespace

bool loadModule(const std::string& path, Module& module, std::string& error) {
    // Reset first, so every failure path leaves the caller an empty Module.
    module = Module{};
    // RTLD_NOW resolves all of the library's undefined symbols here, so a missing dependency fails
    // the load rather than a later call. RTLD_LOCAL keeps its symbols out of the global namespace.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "cannot load " + path;
        return false;
    }
    Module loaded;
    loaded.handle = handle;
    bool complete = true;
    // Once one lookup fails, && skips the rest, so error names the first missing entry point.
    forEachEntryPoint(loaded, [&](const char* name, auto& slot) {
        complete = complete && resolve(handle, name, slot, error);
    });
    if (!complete) {
        error = path + ": " + error;
        dlclose(handle);
        return false;
    }
    // Assigned only when every entry point resolved; otherwise the handle was closed above.
    module = loaded;
    return true;
}

void unloadModule(Module& module) {
    if (module.handle != nullptr) dlclose(module.handle);
    module = Module{};
}

std::string dottedVersion(uint32_t version) {
    return std::to_string((version >> 24) & 0xff) + "." + std::to_string((version >> 16) & 0xff) + "." +
           std::to_string((version >> 8) & 0xff) + "." + std::to_string(version & 0xff);
}

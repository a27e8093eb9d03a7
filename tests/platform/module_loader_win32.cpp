// Pelmora.dll as the host loads it: LoadLibrary, then GetProcAddress of each
// entry point by its plain name.
#include "platform/module_loader.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

template <typename Function>
void resolve(HMODULE module, const char* name, Function& slot, std::string& missing) {
    slot = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    if (slot == nullptr) missing += std::string(missing.empty() ? "" : ", ") + name;
}

int savedStdout = -1;

}  // namespace

bool loadModule(ModuleEntryPoints& e, std::string& error) {
    const char* path = std::getenv("PELMORA_DLL");
    HMODULE module = LoadLibraryA(path != nullptr && *path != '\0' ? path : "Pelmora.dll");
    if (module == nullptr) {
        error = "LoadLibrary failed: Windows error " + std::to_string(GetLastError());
        return false;
    }
    std::string missing;
    forEachEntryPoint(e, [&](const char* name, auto& slot) { resolve(module, name, slot, missing); });
    if (!missing.empty()) error = "not exported: " + missing;
    return missing.empty();
}

void setEnvironment(const std::string& name, const std::string& value) {
    _putenv_s(name.c_str(), value.c_str());
}

// The file is opened in binary mode: the module's "\n" reaches it unchanged,
// as it does on Linux (a console would show CR LF).
bool beginStdoutCapture(const std::string& path) {
    std::fflush(stdout);
    const int file = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (file < 0) return false;
    savedStdout = _dup(1);
    _dup2(file, 1);
    _close(file);
    return true;
}

void endStdoutCapture() {
    std::fflush(stdout);
    if (savedStdout < 0) return;
    _dup2(savedStdout, 1);
    _close(savedStdout);
    savedStdout = -1;
}

// The module's entry points linked into the test binary (module/
// entry_points.cpp): the same calls as through Pelmora.dll, on Linux.
#include "platform/module_loader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "support/linked_entry_points.h"

namespace {
// Descriptor 1 as it was before a capture began; -1 while no capture is active, so
// endStdoutCapture then only flushes.
int savedStdout = -1;
}

bool loadModule(ModuleEntryPoints& e, std::string& /*error*/) {
    // The entry points are set by position, so their order must match the member order of
    // ModuleEntryPoints.
    e = ModuleEntryPoints{Init,      Fini,           Configuration,  Discovery, SnmpTrap,
                          Verify,    EventError,     EventInfo,      ProductId, ProductVersion,
                          FeatureVersion, FeatureId, FeatureName,    ModInfo,   FeatureDescription};
    return true;
}

void setEnvironment(const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 1);
}

bool beginStdoutCapture(const std::string& path) {
    // Flushing first keeps text printed before the capture out of the file.
    std::fflush(stdout);
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0) return false;
    // Descriptor 1 is kept as a duplicate before dup2 points it at the file, after which the
    // file's own descriptor is no longer needed.
    savedStdout = ::dup(1);
    ::dup2(file, 1);
    ::close(file);
    return true;
}

void endStdoutCapture() {
    std::fflush(stdout);
    if (savedStdout < 0) return;
    ::dup2(savedStdout, 1);
    ::close(savedStdout);
    savedStdout = -1;
}

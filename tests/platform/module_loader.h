// How the host test reaches the module, per platform: Pelmora.dll through
// LoadLibrary/GetProcAddress (module_loader_win32.cpp), or the module's
// entry points linked into the test binary (module_loader_linked.cpp), which
// gives the Linux results the Windows ones are compared with. Also the few
// process services the test needs that differ between the two.
#pragma once

#include <string>

#include "hostapi/module_api.h"

// Every entry point by its exported name; false with the missing names (or
// the load failure) in error.
bool loadModule(ModuleEntryPoints& entries, std::string& error);

// Sets a variable of this process's environment, as the module's getenv sees it.
void setEnvironment(const std::string& name, const std::string& value);

// Sends standard output (what the module prints) into the file at path,
// byte for byte, until endStdoutCapture.
bool beginStdoutCapture(const std::string& path);
void endStdoutCapture();

// The `traps` subcommand of the command-line host: receives SNMP traps and
// informs with net-snmp and hands each one to the module's SnmpTrap.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/module_loader.h"

// Runs the listener with the subcommand's own arguments (those after
// `traps`). Returns the process exit code: 0 ok, 2 usage error, 1 other
// failure (for example the listening address cannot be opened).
int runTrapListener(const Module& module, const std::vector<std::string>& args);

// The subcommand's usage text, for the host's --help.
void printTrapListenerUsage(FILE* out);

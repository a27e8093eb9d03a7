// The `traps` subcommand of the command-line host: receives SNMP traps and
// informs with net-snmp and hands each one to the module's SnmpTrap.
#pragma once

#include <string>

#include "cli/module_loader.h"

// The listener's settings, from the subcommand's options.
struct ListenerOptions {
    std::string listen = "udp:162";
    std::string outputDir;
    unsigned long count = 0;  // 0: no limit
    double idleTimeout = 0;   // seconds; 0: none
    bool verbose = false;
};

// Runs the listener. Returns the process exit code: 0 ok, 1 failure (for
// example the listening address cannot be opened).
int runTrapListener(const Module& module, const ListenerOptions& options);

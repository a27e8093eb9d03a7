// One subcommand of `pelmora` as the command line knows it: its texts for the
// usage, what it checks once the whole line is parsed, and what it runs on
// the loaded module. Each command lives in a file of its own under
// cli/commands/ and fills one of these when it registers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/module_loader.h"

// One line of a command's "Exit status:" help: the status and what it means.
struct ExitStatusMeaning {
    int status;
    std::string meaning;
};

// The statuses of every command that calls one module request (info,
// collect, discover, request); a command with other statuses lists its own.
inline std::vector<ExitStatusMeaning> requestExitStatuses() {
    return {{0, "the request returned true"},
            {1, "the request returned false"},
            {2, "usage error"},
            {3, "the module could not be loaded"}};
}

struct Command {
    std::string name;
    // Its lines in the "Commands:" list of `pelmora --help`.
    std::string listEntry;
    // The part after "Usage: pelmora [GLOBAL OPTIONS] " in its own help.
    std::string synopsis;
    // What `pelmora COMMAND --help` says about it and its options.
    std::string help;
    // Printed at the end of `pelmora --help` too (the listener's options).
    bool helpInOverview = false;
    // False for commands that need no Init (the identity values).
    bool needsInit = true;
    // False for commands that work without the module (the collection
    // viewer): it is not loaded and run() gets an empty Module. Their help
    // leaves out the module and log options.
    bool needsModule = true;
    // True for commands that speak SNMP: their help lists the SNMP options.
    bool usesSnmp = false;
    // Its "Exit status:" help, in this order; every command declares its own
    // here, in its own file.
    std::vector<ExitStatusMeaning> exitStatuses;
    // Runs after parsing, before the module is loaded: checks what the
    // parser cannot (operand counts, folders) and sets the host libraries'
    // environment. False with a one-line message in error is a usage error.
    std::function<bool(std::string& error)> prepare;
    // Runs the command; returns the exit status.
    std::function<int(const Module& module)> run;
};

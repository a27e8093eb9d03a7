// One worker of `pelmora fleet`: a child process running this same
// executable (`pelmora collect` or `pelmora discover` for one switch), so that
// every switch is served by a module loaded on its own. The module holds one
// request at a time in module-wide state; processes are how the fleet runs
// switches side by side.
//
// The worker's standard output and error are appended to its log file (the
// module's log goes there too, through PELMORA_LOG), so that one file tells
// what happened to one switch. It runs in a process group of its own, so a
// Ctrl-C on the terminal reaches only the fleet, which then stops its
// workers by their process ids; should the fleet die first, the kernel sends
// the worker SIGTERM.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct WorkerCommand {
    std::vector<std::string> arguments;   // argv, argv[0] the executable
    std::vector<std::string> environment; // NAME=VALUE added to (or replacing in) ours
    std::vector<std::string> withheld;    // names of our variables the worker does not get
    std::string logPath;                  // standard output and error are appended here
    // Written into a pipe the worker reads as descriptor kSecretsFd
    // (worker_secrets.h); none when empty.
    std::string secrets;
};

// Starts the worker; its pid, or -1 with a message in error.
pid_t startWorker(const WorkerCommand& command, std::string& error);

// The path of the running executable, for starting workers of the same build.
std::string currentExecutable();

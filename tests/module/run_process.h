// Runs a program of the build (the command-line host) as a child process
// and collects its exit status, standard output and standard error.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

struct ProcessResult {
    int exitStatus = -1;  // -1 when it did not exit normally (signal, limit)
    int signal = 0;       // the signal that ended it, if one did
    std::string out;
    std::string err;
    double seconds = 0;   // wall time, for bounds that are far from tight
};

// This process's environment with the entries NAME=VALUE of `extra` added,
// each replacing an entry of the same name.
std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra);

// Starts argv[0] with the arguments and the environment entries of
// mergedEnvironment, standard input from /dev/null, standard output and
// error into the two files; the child's pid (-1 when fork failed). With
// noCoreFile a child killed by a crash signal leaves no core file behind.
pid_t spawnProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                   const std::string& outPath, const std::string& errPath, bool noCoreFile = false);

// Runs argv[0] with the arguments; `environment` entries NAME=VALUE are added
// to (or replace in) this process's environment. The child is killed by its
// pid when it runs longer than limitSeconds.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
                         int limitSeconds = 120);

// The same, and once `ready` returns true (it is asked every 10 ms while the
// child runs) the child gets `signalNumber`: an operator's Ctrl-C, a
// service manager's SIGTERM, or SIGKILL at a chosen moment.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                         int limitSeconds, const std::function<bool()>& ready, int signalNumber);

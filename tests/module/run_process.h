// Runs a program of the build (the command-line host) as a child process
// and collects its exit status, standard output and standard error.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
    int exitStatus = -1;  // -1 when it did not exit normally (signal, limit)
    std::string out;
    std::string err;
    double seconds = 0;   // wall time, for bounds that are far from tight
};

// Runs argv[0] with the arguments; `environment` entries NAME=VALUE are added
// to (or replace in) this process's environment. The child is killed by its
// pid when it runs longer than limitSeconds.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
                         int limitSeconds = 120);

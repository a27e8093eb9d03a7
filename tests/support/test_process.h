// Child processes as the tests run them: one launcher (argument vector,
// added environment entries, standard output and error captured, exit status
// or signal, a time limit after which the child is killed by its pid), the
// same started in the background, and a shell command's output.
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

// Starts argv[0] (a path, or a program name looked up in PATH) with the
// arguments and the environment entries of mergedEnvironment, standard input
// from /dev/null, standard output and error into the two files; the child's
// pid (-1 when it could not be started). With noCoreFile a child killed by
// a crash signal leaves no core file behind.
pid_t spawnProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                   const std::string& outPath, const std::string& errPath, bool noCoreFile = false);

// The same with standard output into a pipe whose reading end is returned
// in `outRead` (for output read line by line while the child runs).
pid_t spawnProcessPiped(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                        const std::string& errPath, int& outRead);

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

// A process started in the background, its output going to files of a
// private folder; killed by its pid if still running at the end. A child
// killed with a crash signal leaves no core file behind.
class BackgroundProcess {
public:
    BackgroundProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    pid_t pid() const { return _pid; }
    // Waits for the end (killing it after limitSeconds from its start) and
    // collects the output.
    ProcessResult wait(int limitSeconds = 120);
    // The standard output written so far.
    std::string outputSoFar() const;

private:
    std::string _dir;
    pid_t _pid = -1;
    double _startedAt = 0;
};

// The id of a process that has ended (forked, exited and reaped), for
// files named after a writer that no longer runs; -1 when fork failed.
pid_t endedProcessId();

// What a shell command line prints on standard output (popen), for checks
// through independent tools (snmpget, nm, ps); the exit status in
// `exitStatus` when given (-1 when it did not exit normally).
std::string commandOutput(const std::string& commandLine, int* exitStatus = nullptr);

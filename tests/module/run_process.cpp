// runProcess: fork/exec with the child's output in temporary files, so a
// large output cannot block the child on a full pipe.
#include "run_process.h"
#include "test_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/snmpsim.h"

// The process's own environment, a null-terminated array of NAME=VALUE strings, walked by
// mergedEnvironment.
extern char** environ;

std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string current(*entry);
        // The name is the text before the first '='; an entry without '=' is its whole text as
        // name.
        const std::string name = current.substr(0, current.find('='));
        bool replaced = false;
        // An inherited entry is dropped when any entry of extra has the same name. Example:
        // PATH=/bin with extra PATH=/x keeps only PATH=/x, placed after every inherited entry.
        for (const std::string& added : extra) replaced |= added.substr(0, added.find('=')) == name;
        if (!replaced) merged.push_back(current);
    }
    merged.insert(merged.end(), extra.begin(), extra.end());
    return merged;
}

pid_t spawnProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                   const std::string& outPath, const std::string& errPath, bool noCoreFile) {
    // envTexts must live until execve, since envs points into its strings.
    std::vector<std::string> envTexts = mergedEnvironment(environment);
    std::vector<char*> args, envs;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    for (std::string& env : envTexts) envs.push_back(env.data());
    envs.push_back(nullptr);
    // The child branch only redirects and execs; the parent gets the pid, or -1 when fork failed.
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = open("/dev/null", O_RDONLY);
        // Failing to open any of the three files ends the child with status 127, the same status
        // as a failed execve.
        if (out < 0 || err < 0 || in < 0) _exit(127);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (noCoreFile) {
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
        }
        // execve does no PATH search, so argv[0] must be a path to the program.
        execve(args[0], args.data(), envs.data());
        _exit(127);
    }
    return pid;
}

ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                         int limitSeconds) {
    return runProcess(argv, environment, limitSeconds, nullptr, 0);
}

ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                         int limitSeconds, const std::function<bool()>& ready, int signalNumber) {
    ProcessResult result;
    const std::string dir = makeTempDir("pelmora-run");
    const std::string outPath = dir + "/out", errPath = dir + "/err";

    const auto started = std::chrono::steady_clock::now();
    // noCoreFile is left at its default of false here.
    const pid_t pid = spawnProcess(argv, environment, outPath, errPath);
    if (pid > 0) {
        int status = 0;
        const auto deadline = started + std::chrono::seconds(limitSeconds);
        bool signalled = false;
        // WNOHANG returns 0 while the child is still running, so this polls every 10 ms.
        while (waitpid(pid, &status, WNOHANG) == 0) {
            // The signal is sent at most once, on the first poll where ready() is true.
            if (!signalled && ready && ready()) {
                kill(pid, signalNumber);
                signalled = true;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                // Reaping after SIGKILL fills status with the signal, so signal becomes SIGKILL
                // and exitStatus stays -1.
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    }
    // The time also counts the spawn and the polling granularity.
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The files are read after the child has ended, so they hold all of its output.
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    removeTree(dir);
    return result;
}

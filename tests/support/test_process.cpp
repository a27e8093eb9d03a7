// The child's output goes to temporary files, so a large output cannot
// block it on a full pipe.
#include "support/test_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "support/test_files.h"

// The process's own environment, read by mergedEnvironment.
extern char** environ;

namespace {

// Uses the steady clock, so deadlines and measured seconds do not move when the wall clock is
// changed.
double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Forks and execs argv with the merged environment, standard input from
// /dev/null and standard output and error on the given descriptors (opened
// close-on-exec by the caller, who closes them after).
pid_t startChild(const std::vector<std::string>& argv, const std::vector<std::string>& environment, int out,
                 int err, bool noCoreFile) {
    // Rejects the call before forking: an empty argv, or an output file that openOutput could not
    // open (-1).
    if (argv.empty() || out < 0 || err < 0) return -1;
    // The environment and the pointer arrays are built in the parent. The child then only opens,
    // duplicates descriptors and execs. The strings must live until exec.
    std::vector<std::string> envTexts = mergedEnvironment(environment);
    std::vector<char*> args, envs;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    for (std::string& env : envTexts) envs.push_back(env.data());
    envs.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        if (in < 0) _exit(127);
        // The dup2 copies on 0, 1 and 2 do not carry close-on-exec. The callers' originals were
        // opened with O_CLOEXEC and close at exec.
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (noCoreFile) {
            const rlimit noCore{0, 0};
            // A core size limit of zero stops a crashing child from writing a core file.
            setrlimit(RLIMIT_CORE, &noCore);
        }
        // execvpe looks argv[0] up in PATH when it holds no slash.
        execvpe(args[0], args.data(), envs.data());
        // Reached only if exec failed. The parent still gets a pid, and the failure shows as exit
        // status 127.
        _exit(127);
    }
    return pid;
}

// O_TRUNC makes a reused path start empty. O_CLOEXEC keeps other children from inheriting the
// descriptor.
int openOutput(const std::string& path) { return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); }

// Waits for the child, killing it by its pid once `deadline` (seconds on the
// steady clock) has passed; `ready` and the signal as for runProcess.
int waitForChild(pid_t pid, double deadline, const std::function<bool()>& ready, int signalNumber) {
    int status = 0;
    bool signalled = false;
    // Polls every 10 ms without blocking. `ready` is asked only until it first returns true, so
    // the signal is sent at most once.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (!signalled && ready && ready()) {
            kill(pid, signalNumber);
            signalled = true;
        }
        if (nowSeconds() > deadline) {
            kill(pid, SIGKILL);
            // After SIGKILL the blocking waitpid reaps the child. Its status then reports the
            // signal, so exitStatus stays -1 and signal is 9.
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

void noteStatus(int status, ProcessResult& result) {
    // For a reaped child exactly one of the two holds. The other field keeps its default.
    if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

}  // namespace

std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string current(*entry);
        const std::string name = current.substr(0, current.find('='));
        bool replaced = false;
        // Names are compared up to '='. For example, "PATH=/x" in `extra` drops this process's
        // PATH, and the extra entries are appended afterwards in their own order.
        for (const std::string& added : extra) replaced |= added.substr(0, added.find('=')) == name;
        if (!replaced) merged.push_back(current);
    }
    merged.insert(merged.end(), extra.begin(), extra.end());
    return merged;
}

pid_t spawnProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                   const std::string& outPath, const std::string& errPath, bool noCoreFile) {
    const int out = openOutput(outPath);
    const int err = openOutput(errPath);
    const pid_t pid = startChild(argv, environment, out, err, noCoreFile);
    // The parent's copies are closed here; the child keeps its own duplicates.
    if (out >= 0) close(out);
    if (err >= 0) close(err);
    return pid;
}

pid_t spawnProcessPiped(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                        const std::string& errPath, int& outRead) {
    outRead = -1;
    int pipeFds[2];
    // The write end becomes the child's standard output. The parent closes its copy below, so the
    // reader sees end of file once the child exits.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    const int err = openOutput(errPath);
    const pid_t pid = startChild(argv, environment, pipeFds[1], err, false);
    close(pipeFds[1]);
    if (err >= 0) close(err);
    // fork failure and the argument checks both give -1. The read end is closed then, so outRead
    // stays -1.
    if (pid <= 0) {
        close(pipeFds[0]);
        return -1;
    }
    outRead = pipeFds[0];
    return pid;
}

ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                         int limitSeconds) {
    return runProcess(argv, environment, limitSeconds, nullptr, 0);
}

ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                         int limitSeconds, const std::function<bool()>& ready, int signalNumber) {
    ProcessResult result;
    // The TempDir is removed when runProcess returns, after both files have been read into the
    // result.
    TempDir dir("pelmora-run");
    const std::string outPath = dir.path() + "/out", errPath = dir.path() + "/err";
    const double started = nowSeconds();
    const pid_t pid = spawnProcess(argv, environment, outPath, errPath);
    // If the spawn failed, the result keeps exitStatus -1 and signal 0, with empty output.
    if (pid > 0) noteStatus(waitForChild(pid, started + limitSeconds, ready, signalNumber), result);
    result.seconds = nowSeconds() - started;
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv,
                                     const std::vector<std::string>& environment) {
    _dir = makeTempDir("pelmora-background");
    _startedAt = nowSeconds();
    _pid = spawnProcess(argv, environment, _dir + "/out", _dir + "/err", true);
}

BackgroundProcess::~BackgroundProcess() {
    if (_pid > 0) {
        // Only a child that was never waited for is still recorded. wait() sets _pid to -1, so its
        // pid is not killed again here.
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
    removeTree(_dir);
}

std::string BackgroundProcess::outputSoFar() const { return readFile(_dir + "/out"); }

ProcessResult BackgroundProcess::wait(int limitSeconds) {
    ProcessResult result;
    if (_pid <= 0) return result;
    // The deadline counts from construction, not from this call.
    noteStatus(waitForChild(_pid, _startedAt + limitSeconds, nullptr, 0), result);
    // The child is reaped here; clearing _pid keeps the destructor from signalling a pid that may
    // have been reused.
    _pid = -1;
    result.seconds = nowSeconds() - _startedAt;
    result.out = readFile(_dir + "/out");
    result.err = readFile(_dir + "/err");
    return result;
}

std::string commandOutput(const std::string& commandLine, int* exitStatus) {
    std::string output;
    if (exitStatus != nullptr) *exitStatus = -1;
    FILE* pipe = popen(commandLine.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int status = pclose(pipe);
    // If pclose fails or the shell ended by a signal, `exitStatus` keeps -1.
    if (exitStatus != nullptr && status != -1 && WIFEXITED(status)) *exitStatus = WEXITSTATUS(status);
    return output;
}

pid_t endedProcessId() {
    const pid_t ended = fork();
    // The child exits at once and is reaped. Its pid then names no running process unless the
    // system reuses it.
    if (ended == 0) _exit(0);
    if (ended > 0) waitpid(ended, nullptr, 0);
    return ended;
}

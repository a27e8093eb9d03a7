// Starts a worker process of `pelmora fleet` (see worker_process.h).
#include "fleet/worker_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "fleet/worker_secrets.h"

extern char** environ;

namespace {

std::vector<std::string> mergedEnvironment(const std::vector<std::string>& extra,
                                           const std::vector<std::string>& withheld) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string current(*entry);
        const std::string name = current.substr(0, current.find('=') + 1);
        bool replaced = false;
        for (const std::string& added : extra) replaced |= added.compare(0, name.size(), name) == 0;
        for (const std::string& left : withheld) replaced |= name == left + "=";
        if (!replaced) merged.push_back(current);
    }
    merged.insert(merged.end(), extra.begin(), extra.end());
    return merged;
}

}  // namespace

std::string currentExecutable() {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return "";
    self[length] = '\0';
    return self;
}

pid_t startWorker(const WorkerCommand& command, std::string& error) {
    if (command.arguments.empty()) {
        error = "no worker command";
        return -1;
    }
    const int log = ::open(command.logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) {
        error = "cannot open the log file '" + command.logPath + "': " + std::strerror(errno);
        return -1;
    }
    const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // The secrets go into a pipe before the fork: they fit in its buffer,
    // and the worker reads them to the end of the pipe.
    int secrets[2] = {-1, -1};
    if (!command.secrets.empty()) {
        const bool written = pipe2(secrets, O_CLOEXEC) == 0 && command.secrets.size() < PIPE_BUF * 8 &&
                             ::write(secrets[1], command.secrets.data(), command.secrets.size()) ==
                                 static_cast<ssize_t>(command.secrets.size());
        if (secrets[1] >= 0) ::close(secrets[1]);
        if (!written) {
            error = std::string("cannot hand the secrets to a worker: ") + std::strerror(errno);
            if (secrets[0] >= 0) ::close(secrets[0]);
            ::close(log);
            if (in >= 0) ::close(in);
            return -1;
        }
    }
    // Everything the child needs is prepared here: after fork only
    // async-signal-safe calls are made.
    std::vector<std::string> extra = command.environment;
    if (secrets[0] >= 0) extra.push_back(std::string(kSecretsFdVariable) + "=" + std::to_string(kSecretsFd));
    std::vector<std::string> environment = mergedEnvironment(extra, command.withheld);
    std::vector<char*> argv, envp;
    for (const std::string& argument : command.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const pid_t parent = getpid();

    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);  // the fleet ended before the line above
        // The fleet's handlers and blocked signals are not the worker's.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
        if (in < 0 || dup2(in, 0) < 0 || dup2(log, 1) < 0 || dup2(log, 2) < 0) _exit(127);
        if (secrets[0] >= 0) {
            // dup2 onto itself would keep close-on-exec.
            if (secrets[0] == kSecretsFd ? fcntl(kSecretsFd, F_SETFD, 0) < 0 : dup2(secrets[0], kSecretsFd) < 0)
                _exit(127);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    const int forkError = errno;
    ::close(log);
    if (in >= 0) ::close(in);
    if (secrets[0] >= 0) ::close(secrets[0]);
    if (pid < 0) {
        error = std::string("cannot start a worker process: ") + std::strerror(forkError);
        return -1;
    }
    // Also from this side, so that a signal to the group cannot miss it.
    setpgid(pid, pid);
    return pid;
}

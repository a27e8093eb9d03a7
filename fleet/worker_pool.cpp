// The worker pool of a fleet run (see worker_pool.h).
#include "fleet/worker_pool.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <thread>

namespace {

// Written only from the signal handler and read by the poll loop. volatile sig_atomic_t is the
// type such a handler may write.
volatile sig_atomic_t interruptFlag = 0;

void onInterrupt(int) { interruptFlag = 1; }

// How long stopped workers get to end on their own before SIGKILL.
constexpr auto kStopGrace = std::chrono::seconds(3);
constexpr auto kPollInterval = std::chrono::milliseconds(20);
constexpr auto kRedrawInterval = std::chrono::milliseconds(250);

}  // namespace

InterruptGuard::InterruptGuard() {
    // Reset so that an interrupt from an earlier guard does not stop a new run at once. sa_flags
    // is left at zero.
    interruptFlag = 0;
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

InterruptGuard::~InterruptGuard() {
    // Restores the default action, whatever was installed before the guard.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
}

bool InterruptGuard::interrupted() { return interruptFlag != 0; }

WorkerPool::WorkerPool(int jobs, std::string outputDir, ProgressDisplay& progress)
    : _jobs(jobs), _outputDir(std::move(outputDir)), _progress(progress) {}

void WorkerPool::start(SwitchRun& run, const CommandFor& command) {
    // The command is built before attempts is incremented, so it sees the count of earlier
    // attempts.
    const WorkerCommand worker = command(run);
    ++run.attempts;
    run.stopRequested = false;
    run.logOffset = 0;
    struct stat status {};
    // The log's current size marks where this attempt's output will begin. When stat fails, for
    // example because there is no log yet, the offset stays 0.
    if (::stat(run.logPath.c_str(), &status) == 0) run.logOffset = static_cast<uint64_t>(status.st_size);
    run.started = FleetClock::now();
    std::string error;
    run.pid = startWorker(worker, error);
    // A worker that cannot be started ends its switch as Failed at once, and it counts toward the
    // ended positions.
    if (run.pid < 0) {
        run.state = SwitchState::Failed;
        run.outcome = {false, error};
        run.seconds = 0;
        _progress.switchEnded(run.target.address + "  FAILED: " + error, ++_ended, _total);
        return;
    }
    run.state = SwitchState::Running;
}

void WorkerPool::reap(std::vector<SwitchRun>& runs, const Judge& judge) {
    for (SwitchRun& run : runs) {
        if (run.state != SwitchState::Running) continue;
        int status = 0;
        // WNOHANG never blocks. 0 means the worker still runs. -1 is treated as an end with exit
        // status -1 and no signal.
        const pid_t done = waitpid(run.pid, &status, WNOHANG);
        if (done == 0) continue;
        run.seconds = std::chrono::duration<double>(FleetClock::now() - run.started).count();
        int exitStatus = -1, signalNumber = 0;
        if (done == run.pid && WIFEXITED(status)) exitStatus = WEXITSTATUS(status);
        if (done == run.pid && WIFSIGNALED(status)) signalNumber = WTERMSIG(status);
        // The judge decides the final state from the exit status or signal and returns the
        // switch's line.
        const std::string line = judge(run, exitStatus, signalNumber);
        run.pid = -1;
        _progress.switchEnded(line, ++_ended, _total);
    }
}

void WorkerPool::stopAll(std::vector<SwitchRun>& runs, int signalNumber) {
    for (SwitchRun& run : runs) {
        if (run.state != SwitchState::Running || run.pid <= 0) continue;
        // Marks the run so the judge can tell a stop by the fleet from a worker that died on its
        // own.
        run.stopRequested = true;
        kill(run.pid, signalNumber);
    }
}

bool WorkerPool::run(std::vector<SwitchRun>& runs, const CommandFor& command, const Judge& judge,
                     FleetClock::time_point runStarted) {
    _ended = 0;
    _total = runs.size();
    // Runs already ended before this call are counted, so positions continue from there.
    for (const SwitchRun& run : runs) _ended += run.ended();
    bool stopping = false;
    FleetClock::time_point killAt{};
    FleetClock::time_point redrawn{};
    size_t next = 0;
    for (;;) {
        const auto now = FleetClock::now();
        if (InterruptGuard::interrupted() && !stopping) {
            stopping = true;
            killAt = now + kStopGrace;
            stopAll(runs, SIGTERM);
        }
        // After the grace period, SIGKILL is sent again on each pass until reap sees the worker
        // gone.
        if (stopping && now >= killAt) stopAll(runs, SIGKILL);

        reap(runs, judge);
        size_t running = 0;
        for (const SwitchRun& run : runs) running += run.state == SwitchState::Running;
        // Once stopping, no new worker starts. Runs taken in order that are no longer Waiting are
        // skipped.
        while (!stopping && running < static_cast<size_t>(_jobs) && next < runs.size()) {
            SwitchRun& candidate = runs[next++];
            if (candidate.state != SwitchState::Waiting) continue;
            start(candidate, command);
            running += candidate.state == SwitchState::Running;
        }
        bool waiting = false;
        // Runs before `next` were all started or skipped, so only runs from `next` on can still be
        // waiting.
        for (size_t i = next; i < runs.size() && !waiting; ++i) waiting = runs[i].state == SwitchState::Waiting;
        // Ends when no worker is left and either a stop was asked or no switch waits. Interrupted
        // runs then return false.
        if (running == 0 && (stopping || !waiting)) break;

        // Redraws at most every 250 ms, while the loop itself polls every 20 ms.
        if (now - redrawn >= kRedrawInterval) {
            _progress.update(runs, _jobs, now, runStarted);
            redrawn = now;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    return !stopping;
}

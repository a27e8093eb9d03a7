// Runs the waiting switches of a fleet run in worker processes, at most
// `jobs` at a time, and reaps them as they end. Single-threaded: the fleet
// process only starts, watches and stops processes.
//
// An interrupt (Ctrl-C or SIGTERM to the fleet, see installInterruptHandlers)
// starts no further worker, asks the running ones to stop (SIGTERM, then
// SIGKILL after a grace period) and returns once all have ended.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fleet/progress.h"
#include "fleet/switch_run.h"
#include "fleet/worker_process.h"

class WorkerPool {
public:
    using CommandFor = std::function<WorkerCommand(const SwitchRun&)>;
    // Called when the worker of `run` has ended: exitStatus, or -1 and the
    // signal that ended it. Sets run.state and run.outcome and returns the
    // progress line of the switch.
    using Judge = std::function<std::string(SwitchRun& run, int exitStatus, int signalNumber)>;

    WorkerPool(int jobs, std::string outputDir, ProgressDisplay& progress);

    // Runs every Waiting entry of `runs`. False when an interrupt stopped it;
    // the entries never started stay Waiting.
    bool run(std::vector<SwitchRun>& runs, const CommandFor& command, const Judge& judge,
             FleetClock::time_point runStarted);

private:
    void start(SwitchRun& run, const CommandFor& command);
    void reap(std::vector<SwitchRun>& runs, const Judge& judge);
    void stopAll(std::vector<SwitchRun>& runs, int signalNumber);

    int _jobs;
    std::string _outputDir;
    ProgressDisplay& _progress;
    size_t _ended = 0;
    size_t _total = 0;
};

// SIGINT and SIGTERM set the interrupt flag for as long as the guard lives.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    static bool interrupted();
};

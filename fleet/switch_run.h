// The state of one switch in a run of `pelmora fleet`: waiting, running in a
// worker, or ended with the outcome of its last attempt.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

#include "fleet/inventory.h"
#include "fleet/worker_report.h"

using FleetClock = std::chrono::steady_clock;

// Duplicate: collected, but the same switch (by its WWN) as another run's,
// whose file is kept; this run's file is removed.
enum class SwitchState { Waiting, Running, Collected, Failed, Stopped, Duplicate };

struct SwitchRun {
    FleetSwitch target;
    std::string logPath;
    SwitchState state = SwitchState::Waiting;
    int attempts = 0;
    pid_t pid = -1;
    FleetClock::time_point started{};
    double seconds = 0;  // wall time of the last attempt
    uint64_t logOffset = 0;  // where the last attempt's output begins in the log
    bool stopRequested = false;  // the fleet itself ended the worker (Ctrl-C)

    WorkerOutcome outcome;
    WorkerStatistics statistics;
    CollectionSummary collection;
    std::string file;  // the collection file, once collected
    // From the completeness record beside the file: whether one was read,
    // and why the collection is incomplete (empty when complete).
    bool recorded = false;
    std::string incomplete;
    std::string duplicateOf;  // the address whose run kept this switch's file


    bool ended() const { return state == SwitchState::Collected || state == SwitchState::Failed ||
                                state == SwitchState::Stopped || state == SwitchState::Duplicate; }
};

// "0.8 s", "42.0 s", "3:05", "1:02:07".
std::string formatDuration(double seconds);

// `pelmora fleet`: collects every switch of an inventory, each in a worker
// process of its own, at most `jobs` at a time, with progress for a person
// and a summary table at the end.
#pragma once

#include <string>

#include "fleet/shard.h"

// Collection waits on the switches' answers, not on this machine's cores:
// the default number of workers is fixed, not taken from the core count. A
// worker takes about 9 MB and 0.07 ms of CPU per request (bench/fleet_bench.sh),
// so 16 at once load no machine; more pay off when the switches are slow.
constexpr int kFleetDefaultJobs = 16;
constexpr int kFleetMaxJobs = 256;
constexpr int kFleetMaxRetry = 10;

struct FleetOptions {
    std::string inventoryPath;
    std::string outputDir;        // created when missing
    int jobs = kFleetDefaultJobs;
    bool discover = false;        // also collect what each listed switch's discovery finds
    int retry = 0;                // rounds of retrying the failed switches at the end
    FleetShard shard;             // the part of the inventory to collect (--shard K/N)
    std::string modulePath;       // --module for the workers; empty: their default
    std::string executable;       // the worker program; empty: this executable
    bool noRowLimits = false;     // --no-row-limits for every collect worker
};

enum FleetExit {
    kFleetAllCollected = 0,
    kFleetSomeFailed = 1,
    kFleetUsage = 2,
    kFleetSomeIncomplete = 4,  // every switch has its file, but some are incomplete
    kFleetInterrupted = 130
};

// Runs the fleet; the exit status: 0 every switch collected, 1 some not,
// 2 a usage error (bad inventory, output folder), 130 interrupted.
int runFleet(const FleetOptions& options);

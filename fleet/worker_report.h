// What one worker of `pelmora fleet` achieved, read from how it ended, the
// part of its log file it wrote (the host's "Collection file:" line and the
// SNMP statistics that PELMORA_STATS=1 prints) and the collection file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WorkerStatistics {
    bool present = false;  // the worker printed its statistics
    uint64_t requests = 0;
    uint64_t responses = 0;
    uint64_t timeouts = 0;
    uint64_t refused = 0;
};

// The lines a worker wrote into its log file during one attempt.
struct WorkerOutput {
    std::string collectionFile;     // from "Collection file: PATH"
    std::string firstError;         // first "pelmora: ..." line on standard error
    WorkerStatistics statistics;
};
WorkerOutput parseWorkerOutput(const std::string& text);

// What the collection file holds.
struct CollectionSummary {
    bool readable = false;
    std::string kind;         // "MDS" or "DUZ", from the root element
    uint64_t rows = 0;        // ENTRY elements
    unsigned failedBlocks = 0;
    std::string wwn;          // the switch WWN of the root element, when the module knew it
};
CollectionSummary summarizeCollection(const std::string& path);

// The outcome of one attempt at one switch.
struct WorkerOutcome {
    bool collected = false;
    std::string reason;  // why it failed: "no answer", "worker killed by SIGKILL", ...
};

// A worker's exit status when it kept its file but the collection is
// incomplete, or when its discovery found no switch that answers.
constexpr int kWorkerIncomplete = 4;

// exitStatus: the worker's exit status, or -1 when a signal ended it
// (signalNumber); stoppedByFleet when the fleet itself ended it (Ctrl-C).
WorkerOutcome judgeWorker(int exitStatus, int signalNumber, bool stoppedByFleet, const WorkerOutput& output,
                          bool fileExists);

// Reads the part of the file from `offset` on (at most the last few MB of it).
std::string readLogFrom(const std::string& path, uint64_t offset);

// Removes the temporary collection files that the worker with `pid` left in
// `directory` (".<name>_<pid>-<n>.xml.tmp"); a worker that was killed cannot
// remove them itself. Returns how many it removed.
int removeWorkerTempFiles(const std::string& directory, long pid);

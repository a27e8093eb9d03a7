// Reading a worker's results (see worker_report.h).
#include "fleet/worker_report.h"

#include <signal.h>
#include <string.h>  // sigabbrev_np

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// 4u << 20 is 4 MiB. readLogFrom keeps at most this many bytes from a log's end, so a long log
// costs bounded memory while the statistics printed last stay in reach.
constexpr uint64_t kLogTailBytes = 4u << 20;

// rfind starting at position 0 can only match at the very start, so the text is never scanned
// further.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// True whenever the line starts with the prefix, even if no digits follow (strtoull then stores
// 0). parseWorkerOutput relies on this to mark the statistics present from the requests line
// alone.
bool readCounter(const std::string& line, const char* prefix, uint64_t& into) {
    if (!startsWith(line, prefix)) return false;
    into = std::strtoull(line.c_str() + std::strlen(prefix), nullptr, 10);
    return true;
}

// The wwn attribute of a root element line: 23 characters of eight
// hexadecimal octets; empty for "unknown" or a WWN of zeros.
std::string switchWwn(const std::string& line) {
    const char* const attribute = " wwn=\"";  // holds a quote: never inside a value
    const size_t start = line.find(attribute);
    if (start == std::string::npos) return std::string();
    // Example: "00:1b:22:33:44:55:66:77" is 23 characters. The character right after it must be
    // the closing quote, so a longer value or "unknown" gives an empty result.
    const std::string wwn = line.substr(start + std::strlen(attribute), 23);
    if (wwn.size() != 23 || line.compare(start + std::strlen(attribute) + 23, 1, "\"") != 0) return std::string();
    bool zeros = true;
    for (size_t i = 0; i < wwn.size(); ++i) {
        const char c = wwn[i];
        // Positions 2, 5, 8, … (i % 3 == 2) must be ':'; every other position must be a
        // hexadecimal digit.
        if (i % 3 == 2 ? c != ':' : !std::isxdigit(static_cast<unsigned char>(c))) return std::string();
        zeros = zeros && (c == '0' || c == ':');
    }
    return zeros ? std::string() : wwn;
}

std::string signalName(int number) {
    // sigabbrev_np gives the name without "SIG", or null for a number it does not know. Signal 9
    // gives "SIGKILL"; an unknown 99 gives "signal 99".
    const char* abbreviation = sigabbrev_np(number);
    return abbreviation != nullptr ? std::string("SIG") + abbreviation : "signal " + std::to_string(number);
}

}  // namespace

WorkerOutput parseWorkerOutput(const std::string& text) {
    WorkerOutput output;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The module's console output has no line end before the host's
        // line, so the host's line may follow other text on the same line.
        const size_t file = line.find("Collection file: ");
        // Each later "Collection file:" line overwrites the earlier one, so the last path reported
        // wins.
        if (file != std::string::npos) output.collectionFile = line.substr(file + std::strlen("Collection file: "));
        // Only the first such line is kept; substr(9) drops the nine characters of "pelmora: ".
        if (startsWith(line, "pelmora: ") && output.firstError.empty()) output.firstError = line.substr(9);
        WorkerStatistics& stats = output.statistics;
        // Only the requests counter sets present; the other three are read whether or not it
        // appeared.
        if (readCounter(line, "SNMP requests sent: ", stats.requests)) stats.present = true;
        readCounter(line, "SNMP responses: ", stats.responses);
        readCounter(line, "SNMP timeouts: ", stats.timeouts);
        readCounter(line, "SNMP refused requests: ", stats.refused);
    }
    return output;
}

CollectionSummary summarizeCollection(const std::string& path) {
    CollectionSummary summary;
    std::ifstream in(path, std::ios::binary);
    if (!in) return summary;
    // Set once the file opens, so an empty file is readable with no kind, no rows and no WWN.
    summary.readable = true;
    std::string line;
    while (std::getline(in, line)) {
        if (summary.kind.empty()) {
            if (startsWith(line, "<MDS_SW ")) summary.kind = "MDS";
            if (startsWith(line, "<DUZ_SW ")) summary.kind = "DUZ";
            // The WWN comes only from the line that set the kind; a non-empty kind skips this
            // branch for every later line.
            if (!summary.kind.empty()) summary.wwn = switchWwn(line);
        }
        // Rows are lines that start with two tabs and "<ENTRY ", so an ENTRY at any other
        // indentation is not counted.
        if (startsWith(line, "\t\t<ENTRY ")) ++summary.rows;
        if (startsWith(line, "<MDS_FAILED_BLOCKS blocks=\"") || startsWith(line, "<DUZ_FAILED_BLOCKS blocks=\"")) {
            // Each block name is followed by ':'.
            for (char c : line) summary.failedBlocks += c == ':';
        }
    }
    return summary;
}

WorkerOutcome judgeWorker(int exitStatus, int signalNumber, bool stoppedByFleet, const WorkerOutput& output,
                          bool fileExists) {
    WorkerOutcome outcome;
    // A worker asked to stop may still have finished its file just before.
    // Status 4: the file is kept, but the collection is incomplete.
    const bool kept = exitStatus == 0 || exitStatus == kWorkerIncomplete;
    // Example: Ctrl-C arrives, but the worker exits 0 and its reported file exists. It is then
    // judged below like any other worker and counts as collected.
    const bool finished = kept && !output.collectionFile.empty() && fileExists;
    if (stoppedByFleet && !finished) {
        outcome.reason = "stopped (interrupted)";
        return outcome;
    }
    if (exitStatus < 0) {
        // These are the signals a process gets from its own faults or abort(); any other signal,
        // such as SIGKILL, is reported as killed.
        const bool crash = signalNumber == SIGSEGV || signalNumber == SIGABRT || signalNumber == SIGBUS ||
                           signalNumber == SIGFPE || signalNumber == SIGILL;
        outcome.reason = (crash ? "worker crashed (" : "worker killed (") + signalName(signalNumber) + ")";
        return outcome;
    }
    const WorkerStatistics& stats = output.statistics;
    switch (exitStatus) {
    case 0:
    case kWorkerIncomplete:
        // Statuses 0 and 4 are judged alike; the outcome keeps nothing that tells an incomplete
        // collection apart.
        if (!output.collectionFile.empty() && fileExists) {
            outcome.collected = true;
        } else {
            outcome.reason = "no collection file was reported";
        }
        return outcome;
    case 1:
        // The worker's own one-line reason ("no answer from ... (2 tries x
        // 0.2 s): a wrong community, ..."), without what the summary says
        // anyway; the counters decide when it gave none in words.
        if (!output.firstError.empty() && !startsWith(output.firstError, "the collection was not completed")) {
            outcome.reason = output.firstError;
            const std::string tail = "; no file was written";
            // Example: "no answer from X; no file was written" becomes "no answer from X". The
            // strict > keeps a reason that is only the tail.
            if (outcome.reason.size() > tail.size() &&
                outcome.reason.compare(outcome.reason.size() - tail.size(), tail.size(), tail) == 0)
                outcome.reason.resize(outcome.reason.size() - tail.size());
        } else if (stats.present && stats.responses == 0) {
            outcome.reason = "no answer";
        } else if (stats.present && stats.timeouts + stats.refused > 0) {
            outcome.reason = "stopped answering";
        } else {
            outcome.reason = "collection not completed";
        }
        return outcome;
    case 2:
        outcome.reason = "refused by pelmora: " + (output.firstError.empty() ? "usage error" : output.firstError);
        return outcome;
    case 3:
        outcome.reason = "the module could not be loaded";
        return outcome;
    // 127 is the status startWorker's child exits with when its setup or execve fails.
    case 127:
        outcome.reason = "the worker could not be started";
        return outcome;
    default:
        outcome.reason = "worker ended with status " + std::to_string(exitStatus);
        return outcome;
    }
}

std::string readLogFrom(const std::string& path, uint64_t offset) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return "";
    // The stream was opened at its end, so tellg is the file size; the max turns a failed tellg
    // (-1) into 0.
    const auto end = static_cast<uint64_t>(std::max<std::streamoff>(in.tellg(), 0));
    uint64_t from = offset;
    // Example: offset 0 and a 10 MiB log: end exceeds 0 + 4 MiB, so reading starts at 6 MiB.
    if (end > from + kLogTailBytes) from = end - kLogTailBytes;  // the statistics are at the end
    in.seekg(static_cast<std::streamoff>(from));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int removeWorkerTempFiles(const std::string& directory, long pid) {
    namespace fs = std::filesystem;
    // For pid 4242 the marker is "_4242-", as in ".<name>_4242-<n>.xml.tmp".
    const std::string marker = "_" + std::to_string(pid) + "-";
    int removed = 0;
    std::error_code error;
    // With the error_code overload, an unreadable directory ends the loop at once instead of
    // throwing. A file that fails to be removed is simply not counted.
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
        const std::string name = entry.path().filename().string();
        // More than 9 characters: the leading '.' plus ".xml.tmp" already take 9, so a name must
        // have something in between.
        const bool temp = name.size() > 9 && name[0] == '.' && name.compare(name.size() - 8, 8, ".xml.tmp") == 0;
        if (temp && name.find(marker) != std::string::npos && fs::remove(entry.path(), error)) ++removed;
    }
    return removed;
}

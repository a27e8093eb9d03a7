// `pelmora fleet` (see fleet_run.h): reads the inventory, runs discovery when
// asked, collects in a worker pool, retries, prints the summary.
#include "fleet/fleet_run.h"

#include "viewer/collection_record.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "fleet/discovery_output.h"
#include "fleet/inventory.h"
#include "fleet/progress.h"
#include "fleet/summary.h"
#include "fleet/worker_pool.h"
#include "fleet/worker_report.h"
#include "fleet/worker_secrets.h"
#include "hostlib/text/terminal_text.h"

namespace fs = std::filesystem;

namespace {

// The address as a file name: characters other than letters, digits, '.'
// and '-' become '_', as in the names of collection files.
std::string safeName(const std::string& address) {
    std::string name;
    for (char c : address) name += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-') ? c : '_';
    return name.empty() ? "switch" : name;
}

// One log file per switch in the output folder; two addresses with the same
// file name ("a:1" and "a_1") get "-2", "-3", ...
class LogNames {
public:
    explicit LogNames(std::string directory) : _directory(std::move(directory)) {}
    std::string next(const std::string& address) {
        const std::string base = safeName(address);
        const int count = ++_used[base];
        return _directory + "/" + base + (count == 1 ? "" : "-" + std::to_string(count)) + ".log";
    }

private:
    std::string _directory;
    std::map<std::string, int> _used;
};

bool prepareOutputDir(const std::string& directory, std::string& error) {
    std::error_code code;
    if (fs::is_directory(directory, code)) {
        if (access(directory.c_str(), W_OK | X_OK) == 0) return true;
        error = "cannot write into the output folder '" + directory + "'";
        return false;
    }
    if (fs::exists(directory, code)) {
        error = "'" + directory + "' exists and is not a folder";
        return false;
    }
    if (!fs::create_directories(directory, code)) {
        error = "cannot create the output folder '" + directory + "': " + code.message();
        return false;
    }
    return true;
}

int terminalWidth() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

bool liveTerminal() {
    const char* term = std::getenv("TERM");
    return isatty(STDOUT_FILENO) && (term == nullptr || std::strcmp(term, "dumb") != 0);
}

class FleetRun {
public:
    FleetRun(const FleetOptions& options, ProgressDisplay& progress)
        : _options(options),
          _progress(progress),
          _pool(options.jobs, options.outputDir, progress),
          _executable(options.executable.empty() ? currentExecutable() : options.executable) {}

    int run(std::vector<FleetSwitch> listed);
    // Keeps the switches of the shard of the options, with a note of how many.
    void keepShard(std::vector<FleetSwitch>& switches) const {
        const size_t all = switches.size();
        switches = switchesOfShard(switches, _options.shard);
        _progress.note("Shard " + std::to_string(_options.shard.index) + "/" + std::to_string(_options.shard.count) +
                       ": " + std::to_string(switches.size()) + " of " + std::to_string(all) + " switch" +
                       (all == 1 ? "" : "es"));
    }

private:
    WorkerCommand command(const SwitchRun& run, const char* subcommand) const {
        WorkerCommand worker;
        worker.arguments = {_executable};
        if (!_options.modulePath.empty()) worker.arguments.push_back("--module=" + _options.modulePath);
        // "--" ends the options, so an address cannot be read as one. The
        // community and any pass phrase go through a pipe (worker_secrets.h).
        worker.arguments.push_back(subcommand);
        if (_options.noRowLimits && std::string(subcommand) == "collect") worker.arguments.push_back("--no-row-limits");
        worker.arguments.insert(worker.arguments.end(), {"--", run.target.address});
        worker.environment = {"PELMORA_LOG=" + run.logPath, "PELMORA_COLLECT_DIR=" + _options.outputDir,
                              "PELMORA_STATS=1"};
        WorkerSecrets secrets;
        secrets.community = run.target.community;
        for (const auto& [variable, value] : {std::pair{"PELMORA_SNMP_AUTH_PASSPHRASE", &secrets.authPassphrase},
                                              std::pair{"PELMORA_SNMP_PRIV_PASSPHRASE", &secrets.privPassphrase}}) {
            if (const char* set = std::getenv(variable)) *value = set;
            worker.withheld.push_back(variable);
        }
        worker.secrets = encodeWorkerSecrets(secrets);
        wipeSecret(secrets.authPassphrase);
        wipeSecret(secrets.privPassphrase);
        worker.logPath = run.logPath;
        return worker;
    }

    void judgeCollection(SwitchRun& run, int exitStatus, int signalNumber) const {
        const WorkerOutput output = parseWorkerOutput(readLogFrom(run.logPath, run.logOffset));
        run.statistics = output.statistics;
        std::error_code code;
        const bool fileExists = !output.collectionFile.empty() && fs::is_regular_file(output.collectionFile, code);
        run.outcome = judgeWorker(exitStatus, signalNumber, run.stopRequested, output, fileExists);
        // A worker that was stopped or died cannot remove its temporary file.
        removeWorkerTempFiles(_options.outputDir, run.pid);
        run.collection = {};
        run.recorded = false;
        run.incomplete.clear();
        if (run.outcome.collected) {
            run.state = SwitchState::Collected;
            run.file = output.collectionFile;
            run.collection = summarizeCollection(run.file);
            CollectionRecord record;
            std::string error;
            switch (readCollectionRecord(run.file, record, error)) {
            case RecordLookup::Read:
                run.recorded = true;
                if (!record.complete) run.incomplete = record.reason.empty() ? "incomplete" : record.reason;
                break;
            case RecordLookup::Unusable:
                run.recorded = true;
                run.incomplete = "its record cannot be read";
                break;
            case RecordLookup::Absent:
                break;
            }
        } else {
            run.state = run.stopRequested ? SwitchState::Stopped : SwitchState::Failed;
        }
    }

    bool discover(std::vector<FleetSwitch>& switches);
    bool collect(std::vector<SwitchRun>& runs);
    void keepEachSwitchOnce(std::vector<SwitchRun>& runs);

    const FleetOptions& _options;
    ProgressDisplay& _progress;
    WorkerPool _pool;
    std::string _executable;
    LogNames _logNames{_options.outputDir};
    std::map<std::string, std::string> _logOf;  // switch key -> its log file
    FleetClock::time_point _started = FleetClock::now();
};

// Runs `pelmora discover` for every listed switch and appends the switches
// found that are not there yet, in the order of the inventory.
bool FleetRun::discover(std::vector<FleetSwitch>& switches) {
    std::vector<SwitchRun> runs;
    for (const FleetSwitch& target : switches) {
        SwitchRun run;
        run.target = target;
        run.logPath = _logOf[resolvedSwitchKey(target.address)];
        runs.push_back(run);
    }
    std::map<std::string, std::vector<DiscoveredSwitch>> found;
    _progress.note("Discovery from " + std::to_string(runs.size()) + " listed switch" +
                   (runs.size() == 1 ? "" : "es") + ", " + std::to_string(_options.jobs) + " at a time");
    const bool finished = _pool.run(
        runs, [this](const SwitchRun& run) { return command(run, "discover"); },
        [&](SwitchRun& run, int exitStatus, int signalNumber) {
            const std::string text = readLogFrom(run.logPath, run.logOffset);
            const std::vector<DiscoveredSwitch>& hosts = found[run.target.address] = parseDiscoveryOutput(text);
            run.outcome = judgeWorker(exitStatus, signalNumber, run.stopRequested, parseWorkerOutput(text), true);
            // `discover` ends with 4 when the switch answers but no switch of
            // its fabric does (or it names none): that adds no switch but is
            // no failure. Only a switch that does not answer or a worker that
            // did not end normally is a failed discovery.
            const bool failed = exitStatus < 0 || (exitStatus > 1 && exitStatus != kWorkerIncomplete) ||
                                run.outcome.reason == "no answer";
            run.state = failed ? SwitchState::Failed : SwitchState::Collected;
            std::string line = "discovery from " + run.target.address + ": ";
            if (failed) return line + "FAILED: " + run.outcome.reason + "  log: " + run.logPath;
            line += std::to_string(hosts.size()) + " switch" + (hosts.size() == 1 ? "" : "es") + " answered";
            for (size_t i = 0; i < hosts.size() && i < 8; ++i) line += (i == 0 ? ": " : ", ") + hosts[i].address;
            if (hosts.size() > 8) line += ", ...";
            return line;
        },
        _started);
    if (!finished) return false;

    std::set<std::string> known;
    for (const FleetSwitch& target : switches) known.insert(resolvedSwitchKey(target.address));
    // A switch the fabric lists under two management addresses answers
    // with one WWN under both: it is collected once, under the first.
    std::map<std::string, std::string> addressOfWwn;
    const size_t listed = switches.size();
    for (size_t i = 0; i < listed; ++i) {
        const FleetSwitch seed = switches[i];
        for (const DiscoveredSwitch& host : found[seed.address]) {
            if (!known.insert(resolvedSwitchKey(host.address)).second) continue;
            const auto [first, added] = addressOfWwn.emplace(host.wwn, host.address);
            if (!added && !host.wwn.empty()) {
                _progress.note("Duplicate: " + visibleControls(host.address) + " is the switch " +
                               visibleControls(first->second) + " (switch WWN " + visibleControls(host.wwn) +
                               "); collected once");
                continue;
            }
            switches.push_back({host.address, seed.community, seed.address, 0});
        }
    }
    _progress.note("Discovery added " + std::to_string(switches.size() - listed) + " switch" +
                   (switches.size() - listed == 1 ? "" : "es") + " to the " + std::to_string(listed) + " listed");
    return true;
}

bool FleetRun::collect(std::vector<SwitchRun>& runs) {
    auto commandFor = [this](const SwitchRun& run) { return command(run, "collect"); };
    auto judge = [this](SwitchRun& run, int exitStatus, int signalNumber) {
        judgeCollection(run, exitStatus, signalNumber);
        return collectionLine(run);
    };
    if (!_pool.run(runs, commandFor, judge, _started)) return false;
    for (int round = 1; round <= _options.retry; ++round) {
        size_t failed = 0;
        for (SwitchRun& run : runs) {
            if (run.state != SwitchState::Failed) continue;
            run.state = SwitchState::Waiting;
            ++failed;
        }
        if (failed == 0) break;
        _progress.note("Retrying " + std::to_string(failed) + " failed switch" + (failed == 1 ? "" : "es") +
                       " (round " + std::to_string(round) + " of " + std::to_string(_options.retry) + ")");
        if (!_pool.run(runs, commandFor, judge, _started)) return false;
    }
    keepEachSwitchOnce(runs);
    return true;
}

// Two lines of the inventory (or a listed switch that discovery found again
// under another address) can reach one switch: the WWN in the collection
// files tells. Its file is kept once, from the first complete run in the
// run's order (listed switches before discovered ones), else the first;
// the other runs become duplicates of it and their files are removed.
void FleetRun::keepEachSwitchOnce(std::vector<SwitchRun>& runs) {
    std::map<std::string, SwitchRun*> keeper;
    for (SwitchRun& run : runs) {
        if (run.state != SwitchState::Collected || run.collection.wwn.empty()) continue;
        SwitchRun*& kept = keeper[run.collection.wwn];
        if (kept == nullptr || (!kept->incomplete.empty() && run.incomplete.empty())) kept = &run;
    }
    for (SwitchRun& run : runs) {
        if (run.state != SwitchState::Collected || run.collection.wwn.empty()) continue;
        const SwitchRun* kept = keeper[run.collection.wwn];
        if (kept == &run) continue;
        std::error_code ignored;
        fs::remove(run.file, ignored);
        fs::remove(collectionRecordPath(run.file), ignored);
        run.state = SwitchState::Duplicate;
        run.duplicateOf = kept->target.address;
        run.file.clear();
        run.incomplete.clear();
        _progress.note("Duplicate: " + visibleControls(run.target.address) + " is the switch " +
                       visibleControls(kept->target.address) +
                       " (switch WWN " + run.collection.wwn + "): its file is not kept");
    }
}

int FleetRun::run(std::vector<FleetSwitch> switches) {
    for (const FleetSwitch& target : switches) _logOf[resolvedSwitchKey(target.address)] = _logNames.next(target.address);
    bool interrupted = _options.discover && !discover(switches);
    // With discovery every shard discovers from the whole inventory, so a
    // switch found from a seed of another shard still reaches its own.
    if (_options.discover && !_options.shard.whole()) keepShard(switches);

    std::vector<SwitchRun> runs;
    for (const FleetSwitch& target : switches) {
        SwitchRun run;
        run.target = target;
        std::string& log = _logOf[resolvedSwitchKey(target.address)];
        if (log.empty()) log = _logNames.next(target.address);
        run.logPath = log;
        runs.push_back(run);
    }
    if (!interrupted) {
        _progress.note("Collecting " + std::to_string(runs.size()) + " switch" + (runs.size() == 1 ? "" : "es") +
                       ", " + std::to_string(_options.jobs) + " at a time, into " + _options.outputDir);
        interrupted = !collect(runs);
    }
    _progress.finish();
    const double wall = std::chrono::duration<double>(FleetClock::now() - _started).count();
    std::fputs("\n", stdout);
    std::fputs(summaryTable(runs, wall, _progress.width()).c_str(), stdout);
    const std::string tsvPath = _options.outputDir + "/fleet-summary.tsv";
    std::ofstream tsv(tsvPath, std::ios::binary | std::ios::trunc);
    tsv << summaryTsv(runs);
    tsv.close();
    if (!tsv) std::fprintf(stderr, "pelmora: cannot write %s\n", tsvPath.c_str());
    if (interrupted) std::fputs("Interrupted: the files of the switches collected before are kept.\n", stdout);
    std::fflush(stdout);
    if (interrupted) return kFleetInterrupted;
    bool incomplete = false;
    for (const SwitchRun& run : runs) {
        if (run.state == SwitchState::Duplicate) continue;  // its switch was collected under another line
        if (run.state != SwitchState::Collected) return kFleetSomeFailed;
        incomplete = incomplete || !run.incomplete.empty();
    }
    return incomplete ? kFleetSomeIncomplete : kFleetAllCollected;
}

}  // namespace

int runFleet(const FleetOptions& options) {
    if (options.jobs < 1 || options.jobs > kFleetMaxJobs) {
        std::fprintf(stderr, "pelmora: -j needs a number of workers from 1 to %d\n", kFleetMaxJobs);
        return kFleetUsage;
    }
    if (options.retry < 0 || options.retry > kFleetMaxRetry) {
        std::fprintf(stderr, "pelmora: --retry needs a number of rounds from 0 to %d\n", kFleetMaxRetry);
        return kFleetUsage;
    }
    std::vector<FleetSwitch> switches;
    std::vector<std::string> notes;
    std::string error;
    // Messages quote the inventory's lines and the paths given: their
    // control characters are shown, not sent to the terminal.
    if (!readInventory(options.inventoryPath, switches, notes, error)) {
        std::fprintf(stderr, "pelmora: %s\n", visibleControls(error).c_str());
        return kFleetUsage;
    }
    for (const std::string& note : notes) std::fprintf(stderr, "pelmora: %s\n", visibleControls(note).c_str());
    if (switches.empty()) {
        std::fprintf(stderr, "pelmora: the inventory '%s' lists no switch\n",
                     visibleControls(options.inventoryPath).c_str());
        return kFleetUsage;
    }
    if (!prepareOutputDir(options.outputDir, error)) {
        std::fprintf(stderr, "pelmora: %s\n", visibleControls(error).c_str());
        return kFleetUsage;
    }
    InterruptGuard interrupts;
    ProgressDisplay progress(stdout, liveTerminal(), terminalWidth());
    FleetRun fleet(options, progress);
    // Without discovery the shard is known from the inventory alone: the
    // other shards' switches are not even probed.
    if (!options.discover && !options.shard.whole()) fleet.keepShard(switches);
    return fleet.run(std::move(switches));
}

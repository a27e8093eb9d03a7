/*
 * Follows one module request from start to end. The constructor records baseline SNMP counters and
 * the failed-file count. It then hooks the outcome log category and the ".record.json" collect
 * companion, so outcome lines feed a CollectionRecordBuilder and the companion call finishes and
 * keeps the record. When standard error is a terminal, a waiter thread polls the counters to show
 * a "no answer yet" line. failureLine compares the current counters with the baselines to choose
 * one cause. The destructor stops the thread and unhooks both callbacks before freeing the state
 * they point at.
 */
#include "cli/commands/collect_outcome.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "hostlib/files/collect_file_companion.h"
#include "hostlib/files/collect_file_outcomes.h"
#include "hostlib/log/log_tap.h"
#include "hostlib/snmp/snmp_problem.h"
#include "hostlib/snmp/snmp_stats.h"
#include "viewer/collection_record_builder.h"

namespace {

// The module's outcome report category (collect/block_outcome.h).
constexpr int kOutcomeCategory = 7;
// The module's own session settings, unless the environment overrides them.
constexpr int kModuleRetries = 3;
constexpr double kModuleTimeoutSeconds = 10;
constexpr auto kWaitPoll = std::chrono::milliseconds(250);

using Clock = std::chrono::steady_clock;

// Takes a snapshot of the library's SNMP counters as longs. Snapshots are only ever compared with
// each other, so only their differences carry meaning.
RequestCounters counters() {
    const SnmpStats stats = snmpStats();
    RequestCounters now;
    now.requests = static_cast<long>(stats.requests);
    now.responses = static_cast<long>(stats.responses);
    now.timeouts = static_cast<long>(stats.timeouts);
    now.failures = static_cast<long>(stats.failures);
    now.unreachable = static_cast<long>(stats.unreachable);
    now.refused = static_cast<long>(stats.refused);
    now.backwards = static_cast<long>(stats.backwards);
    return now;
}

// Gives the current time in UTC in the form YYYY-MM-DDTHH:MM:SSZ. That is 20 characters plus the
// terminator, which fits the 32-byte buffer.
std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Returns the fallback when the variable is unset, empty, has trailing text or is negative. For
// example, "5" gives 5, while "5s" and "-1" give the fallback. NaN also fails the >= 0 test and
// falls back.
double environmentNumber(const char* name, double fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return (*end == '\0' && value >= 0) ? value : fallback;
}

// An explicit version always wins. Otherwise a set user means "3", and the default is "2c".
std::string snmpVersion() {
    const char* user = std::getenv("PELMORA_SNMP_USER");
    const char* version = std::getenv("PELMORA_SNMP_VERSION");
    if (version != nullptr && *version != '\0') return version;
    if (user != nullptr && *user != '\0') return "3";
    return "2c";
}

// Counts the first try plus the retries. The default of 3 retries gives 4 tries, and "2.7" is
// truncated to 2, giving 3 tries.
int tries() { return static_cast<int>(environmentNumber("PELMORA_SNMP_RETRIES", kModuleRetries)) + 1; }
double timeoutSeconds() {
    const double value = environmentNumber("PELMORA_SNMP_TIMEOUT", kModuleTimeoutSeconds);
    // environmentNumber admits 0, so zero is replaced here. This keeps the division at the attempt
    // estimate from dividing by zero.
    return value > 0 ? value : kModuleTimeoutSeconds;
}

std::string secondsText(double seconds) {
    std::ostringstream text;
    text << seconds;
    return text.str();
}

// Names of the standard connectivity-unit types (FC-MGMT-MIB connUnitType).
const char* connUnitTypeName(int type) {
    // Slot 0 is null so that each type number indexes its own name. Types 1 to 17 are named, and
    // anything outside that range reads as "unknown".
    static const char* const kNames[] = {nullptr,          "unknown",        "other",   "hub",
                                         "switch",         "gateway",        "converter", "HBA",
                                         "proxy agent",    "storage device", "host",    "storage subsystem",
                                         "module",         "software driver", "storage access device",
                                         "WDM",            "UPS",            "NAS"};
    if (type > 0 && type < static_cast<int>(sizeof kNames / sizeof kNames[0])) return kNames[type];
    return "unknown";
}

}  // namespace

// Shared by the main thread, where the log tap and companion callbacks run, and the waiter thread.
// address is set before the waiter starts. The counters and the builder are captured at
// construction, which gives the baselines failureLine compares with.
struct CollectionWatch::State {
    std::string address;
    Clock::time_point origin = Clock::now();
    RequestCounters first = counters();
    // Baseline of failed collection-file writes. A rise later means this request failed to write
    // its file.
    uint64_t failedFiles = collectFileOutcomes().failed;
    CollectionRecordBuilder builder{PELMORA_VERSION, snmpVersion(), utcNow(), counters()};
    std::optional<CollectionRecord> kept;
    std::optional<DiscoveredSwitches> discovered;

    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread waiter;

    // Seconds since construction, passed with each outcome line.
    double seconds() const { return std::chrono::duration<double>(Clock::now() - origin).count(); }

    // On a terminal: while no request is answered for longer than one
    // timeout, one line says which try of the request is running.
    void watchForSilence() {
        const double timeout = timeoutSeconds();
        const int total = tries();
        // Silence is measured from the last change in requests or responses, not from the start.
        RequestCounters last = counters();
        Clock::time_point lastChange = Clock::now();
        bool shown = false;
        std::unique_lock<std::mutex> lock(mutex);
        // Wakes every 250 ms, or at once when the destructor sets stopping under the mutex and
        // notifies.
        while (!wake.wait_for(lock, kWaitPoll, [this] { return stopping; })) {
            const RequestCounters now = counters();
            // Any new request or response ends the silence and erases a shown line. "\r\033[K"
            // returns to the line start and clears it.
            if (now.responses != last.responses || now.requests != last.requests) {
                last = now;
                lastChange = Clock::now();
                if (shown) std::fputs("\r\033[K", stderr);
                shown = false;
                continue;
            }
            const double waited = std::chrono::duration<double>(Clock::now() - lastChange).count();
            if (waited < timeout) continue;
            // Estimates which try is running from how long the silence has lasted. With a 10 s
            // timeout and 4 tries, 25 s waited gives 1+2=3, and 45 s gives 5, capped to 4.
            const int attempt = std::min(total, 1 + static_cast<int>(waited / timeout));
            std::fprintf(stderr, "\r\033[Kno answer yet from %s, try %d of %d", address.c_str(), attempt, total);
            std::fflush(stderr);
            shown = true;
        }
        // Clears the line on stop so the next output starts on an empty line.
        if (shown) std::fputs("\r\033[K", stderr);
    }
};

namespace {

// A "discovery listed N answered M" line is kept as the discovered counts and does not reach the
// record. For example, "discovery listed 5 answered 2" gives listed 5 and answered 2. Every other
// line goes to the builder with the counters and the elapsed time.
void takeOutcomeLine(const char* text, void* context) {
    auto* state = static_cast<CollectionWatch::State*>(context);
    CollectionWatch::DiscoveredSwitches discovered;
    if (std::sscanf(text, "discovery listed %ld answered %ld", &discovered.listed, &discovered.answered) == 2) {
        state->discovered = discovered;
        return;
    }
    state->builder.reportLine(text, counters(), state->seconds());
}

// Finishes the builder and keeps the result so record() can return it afterwards. Until this runs,
// record() is null.
std::string recordText(void* context) {
    auto* state = static_cast<CollectionWatch::State*>(context);
    state->kept = state->builder.finish(utcNow(), counters());
    return collectionRecordJson(*state->kept);
}

}  // namespace

std::vector<std::string> pelmoraOnlyParameters(bool noRowLimits) {
    std::vector<std::string> parameters = {"pelmora_outcomes=1", "pelmora_fc_probe=standard"};
    if (noRowLimits) parameters.push_back("pelmora_row_limits=none");
    return parameters;
}

// Both registrations receive the raw State pointer as context. The waiter thread is started only
// when standard error is a terminal.
CollectionWatch::CollectionWatch(std::string address) : _state(new State) {
    _state->address = std::move(address);
    setLogTap(kOutcomeCategory, takeOutcomeLine, _state);
    setCollectCompanion(".record.json", recordText, _state);
    if (isatty(STDERR_FILENO)) _state->waiter = std::thread([this] { _state->watchForSilence(); });
}

// Order matters here. The thread is stopped first, then both callbacks are unregistered, and only
// then is the state deleted. A callback firing after the delete would use freed memory.
CollectionWatch::~CollectionWatch() {
    if (_state->waiter.joinable()) {
        {
            std::lock_guard<std::mutex> lock(_state->mutex);
            _state->stopping = true;
        }
        _state->wake.notify_all();
        _state->waiter.join();
    }
    setCollectCompanion(nullptr, nullptr, nullptr);
    setLogTap(kOutcomeCategory, nullptr, nullptr);
    delete _state;
}

std::optional<CollectionWatch::DiscoveredSwitches> CollectionWatch::discoveredSwitches() const {
    return _state->discovered;
}

const CollectionRecord* CollectionWatch::record() const { return _state->kept ? &*_state->kept : nullptr; }

// Causes are tried in a fixed order: an SNMP library problem, a failed file write, new responses
// (not a switch), port unreachable, timeouts, and finally an open failure with no request sent. If
// none applies, a generic line is used. Each test compares against the constructor's baseline.
std::string CollectionWatch::failureLine() const {
    const RequestCounters now = counters();
    const RequestCounters& first = _state->first;
    const std::string& address = _state->address;
    const SnmpStats stats = snmpStats();
    std::string cause;
    const std::string problem = lastSnmpProblem();
    // SNMPv3 rejections and refused credentials are said as the SNMP
    // library words them, once.
    if (!problem.empty()) return problem;
    if (collectFileOutcomes().failed > _state->failedFiles) {
        return "the collection file could not be written (the log says why); no file was written";
    }
    if (now.responses > first.responses) {
        const int type = _state->builder.connUnitType();
        const std::string& description = _state->builder.deviceDescription();
        // connUnitType 0 means the builder saw no unit type. For example, type 10 reads "ADDRESS
        // is not a switch: its FC-management unit is a host (type 10)".
        if (type != 0)
            cause = address + " is not a switch: its FC-management unit is a " + connUnitTypeName(type) +
                    " (type " + std::to_string(type) + ")" +
                    (description.empty() ? "" : ", sysDescr '" + description + "'");
        else
            cause = address + " answered but is not a supported switch" +
                    (description.empty() ? std::string() : ": sysDescr '" + description + "'");
    } else if (now.unreachable > first.unreachable) {
        cause = "nothing listening at " + address + " (the host refused the request: port unreachable); "
                "is SNMP enabled on the switch, and the port right?";
    } else if (now.timeouts > first.timeouts) {
        // With the defaults this reads "(4 tries x 10 s)".
        cause = "no answer from " + address + " (" + std::to_string(tries()) + " tries x " +
                secondsText(timeoutSeconds()) +
                " s): a wrong community, SNMP not enabled on the switch, or an access list or firewall in between";
    } else if (stats.openFailures > 0 && now.requests == first.requests) {
        cause = "cannot reach '" + address + "': the name does not resolve or is not an address";
    }
    if (cause.empty()) return "the collection was not completed; no file was written (--log FILE --log-level 1000 shows why)";
    return cause + "; no file was written";
}

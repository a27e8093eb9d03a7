// Progress lines and the live status block (see progress.h).
#include "fleet/progress.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>

#include "hostlib/text/terminal_text.h"
#include "hostlib/text/text_width.h"

namespace {

// Converts a steady-clock difference to fractional seconds; the result is negative when `to` lies
// before `from`.
double secondsBetween(FleetClock::time_point from, FleetClock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

// Below a minute the value is shown with one decimal, and negatives are clamped to "0.0 s". From a
// minute on it is rounded to whole seconds: 185 gives "3:05", and 3727 gives 1 hour, 62 % 60 = 2
// minutes and 7 seconds, so "1:02:07".
std::string formatDuration(double seconds) {
    char text[32];
    if (seconds < 60) {
        std::snprintf(text, sizeof text, "%.1f s", std::max(seconds, 0.0));
        return text;
    }
    // Rounds to the nearest second before splitting, so 119.6 becomes 120 and shows as "2:00", not
    // "1:59".
    const auto whole = static_cast<long>(std::lround(seconds));
    if (whole < 3600) {
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    }
    return text;
}

// Waiting, Running and Duplicate return at once, so they never get the attempt suffix. Collected,
// Failed and Stopped build `text` and fall through to it.
std::string resultText(const SwitchRun& run) {
    std::string text;
    switch (run.state) {
    case SwitchState::Waiting:
        return "not started";
    case SwitchState::Running:
        return "running";
    case SwitchState::Collected:
        // The record beside the file tells complete from incomplete; an
        // empty table is a complete read, not a failed block.
        if (run.recorded) {
            // The record's own reason is shown after "INCOMPLETE: ". Counts of failed blocks and
            // timeouts are not added in this case.
            text = run.incomplete.empty() ? "collected" : "INCOMPLETE: " + run.incomplete;
            break;
        }
        text = "collected";
        // Without a record, the worker's count of failed blocks is shown, with its plural: 1 gives
        // ", 1 block failed" and 12 gives ", 12 blocks failed".
        if (run.collection.failedBlocks > 0) {
            text += ", " + std::to_string(run.collection.failedBlocks) + " block" +
                    (run.collection.failedBlocks == 1 ? "" : "s") + " failed";
        }
        // Why blocks failed, when the switch's answers tell: it went silent
        // (the session refused the rest), or some requests timed out.
        if (run.statistics.refused > 0) {
            // Refused requests take precedence, so at most one of the two explanations is
            // appended.
            text += ", stopped answering";
        } else if (run.statistics.timeouts > 0) {
            text += ", " + std::to_string(run.statistics.timeouts) + " timeout" +
                    (run.statistics.timeouts == 1 ? "" : "s");
        }
        break;
    case SwitchState::Failed:
        text = "FAILED: " + run.outcome.reason;
        break;
    case SwitchState::Duplicate:
        return "duplicate of " + run.duplicateOf + " (switch WWN " + run.collection.wwn + "), file not kept";
    case SwitchState::Stopped:
        // A reason set on the outcome replaces the default text entirely.
        text = run.outcome.reason.empty() ? "stopped (interrupted)" : run.outcome.reason;
        break;
    }
    // Added only after a retry: a third attempt that failed reads "FAILED: no answer (attempt 3)".
    if (run.attempts > 1) text += " (attempt " + std::to_string(run.attempts) + ")";
    return text;
}

ProgressDisplay::ProgressDisplay(FILE* out, bool live, int width) : _out(out), _live(live), _width(width) {}

// When not live, or with a width of 1 or less, a width of 0 is passed. The count of rows returned
// is what update adds into _blockLines.
size_t ProgressDisplay::writeLine(const std::string& text) {
    // On a terminal a line is wrapped here, below the last column, so the
    // status block knows how many rows it holds and a path is never cut.
    const size_t width = _live && _width > 1 ? static_cast<size_t>(_width - 1) : 0;
    const std::vector<std::string> lines = wrapToWidth(text, width, "    ");
    for (const std::string& line : lines) {
        std::fputs(line.c_str(), _out);
        std::fputc('\n', _out);
    }
    // This count must match what reached the screen, or clearBlock would later move up too few or
    // too many rows.
    return lines.size();
}

void ProgressDisplay::clearBlock() {
    // Nothing is drawn when not live, and zero lines means no block is on screen, so no escape
    // codes are sent.
    if (!_live || _blockLines == 0) return;
    // Up to the first line of the block, then erase to the end of the screen.
    std::fprintf(_out, "\x1b[%zuF\x1b[J", _blockLines);
    _blockLines = 0;
}

// The block is cleared first, so the note takes its place. The next update draws the block again
// below the note.
void ProgressDisplay::note(const std::string& text) {
    clearBlock();
    writeLine(visibleControls(text));
    std::fflush(_out);
}

void ProgressDisplay::switchEnded(const std::string& text, size_t position, size_t total) {
    clearBlock();
    // The position is right-aligned to the digit count of `total`: with 12 switches, digits is 2
    // and position 3 gives "[ 3/12] ", so the lines stay aligned.
    const int digits = static_cast<int>(std::to_string(total).size());
    char head[48];
    std::snprintf(head, sizeof head, "[%*zu/%zu] ", digits, position, total);
    writeLine(head + text);
    std::fflush(_out);
}

std::string collectionLine(const SwitchRun& run) {
    // Addresses, reasons and paths come from the inventory, the switch and
    // the worker: their control characters are shown, not sent.
    std::string line = visibleControls(run.target.address) + "  " + visibleControls(resultText(run));
    // Kind, request count and row count are only meaningful for a collected switch.
    if (run.state == SwitchState::Collected) {
        line += "  " + run.collection.kind + "  " + std::to_string(run.statistics.requests) + " requests  " +
                std::to_string(run.collection.rows) + " rows";
    }
    line += "  " + formatDuration(run.seconds);
    // The log path is given only when the switch was not collected, where it is the place to look.
    if (run.state != SwitchState::Collected) line += "  log: " + visibleControls(run.logPath);
    return line;
}

// Takes the mean time of ended runs that had an attempt and charges it to each waiting run. Each
// running run is charged the mean minus its elapsed time, floored at 0. The sum is divided by
// min(runs left, jobs). Example: ended at 30 s and 50 s give a mean of 40. Three waiting give 120,
// a run at 10 s adds 30 and a run at 60 s adds 0, for 150 in all. Five runs are left and there are
// 4 jobs, so the estimate is 150 / 4 = 37.5 s.
double ProgressDisplay::estimateSecondsLeft(const std::vector<SwitchRun>& runs, int jobs,
                                            FleetClock::time_point now) {
    double endedSeconds = 0;
    size_t ended = 0, waiting = 0;
    std::vector<double> running;
    for (const SwitchRun& run : runs) {
        if (run.ended() && run.attempts > 0) {
            endedSeconds += run.seconds;
            ++ended;
        } else if (run.state == SwitchState::Waiting) {
            ++waiting;
        } else if (run.state == SwitchState::Running) {
            running.push_back(secondsBetween(run.started, now));
        }
    }
    // -1 means no mean exists yet; statusLines shows this as "time left not known yet".
    if (ended == 0) return -1;
    const double mean = endedSeconds / static_cast<double>(ended);
    // The work still to do, spread over the workers that will do it.
    double work = mean * static_cast<double>(waiting);
    for (double elapsed : running) work += std::max(mean - elapsed, 0.0);
    const size_t left = waiting + running.size();
    if (left == 0) return 0;
    // A jobs value below 1 counts as 1, so the division never has a zero divisor.
    const double lanes = static_cast<double>(std::min<size_t>(left, static_cast<size_t>(std::max(jobs, 1))));
    return work / lanes;
}

// "Failed" counts Failed and Stopped runs. Duplicates count as neither done nor failed, so they
// are left out of the "done" figure.
std::vector<std::string> ProgressDisplay::statusLines(const std::vector<SwitchRun>& runs, int jobs,
                                                      FleetClock::time_point now,
                                                      FleetClock::time_point runStarted, size_t maxRunning) {
    size_t done = 0, failed = 0, waiting = 0;
    std::vector<const SwitchRun*> running;
    for (const SwitchRun& run : runs) {
        if (run.state == SwitchState::Collected) ++done;
        if (run.state == SwitchState::Failed || run.state == SwitchState::Stopped) ++failed;
        if (run.state == SwitchState::Waiting) ++waiting;
        if (run.state == SwitchState::Running) running.push_back(&run);
    }
    std::string head = std::to_string(done + failed) + "/" + std::to_string(runs.size()) + " done, " +
                       std::to_string(failed) + " failed, " + std::to_string(running.size()) + " running, " +
                       std::to_string(waiting) + " waiting; " + formatDuration(secondsBetween(runStarted, now)) +
                       " elapsed";
    const double left = estimateSecondsLeft(runs, jobs, now);
    head += left < 0 ? ", time left not known yet" : ", about " + formatDuration(left) + " left";
    std::vector<std::string> lines{head};
    // The longest-running first: those are the ones a person asks about.
    std::sort(running.begin(), running.end(),
              [](const SwitchRun* a, const SwitchRun* b) { return a->started < b->started; });
    // At most maxRunning runs get a line of their own; the rest are summed into the "... and N
    // more running" line.
    for (size_t i = 0; i < running.size() && i < maxRunning; ++i) {
        lines.push_back("  running  " + formatDuration(secondsBetween(running[i]->started, now)) + "  " +
                        visibleControls(running[i]->target.address));
    }
    if (running.size() > maxRunning) {
        lines.push_back("  ... and " + std::to_string(running.size() - maxRunning) + " more running");
    }
    return lines;
}

// Does nothing unless live. Clears the old block and then redraws it with at most 10 running
// lines, counting the wrapped rows so the next clear erases exactly this block.
void ProgressDisplay::update(const std::vector<SwitchRun>& runs, int jobs, FleetClock::time_point now,
                             FleetClock::time_point runStarted) {
    if (!_live) return;
    clearBlock();
    const std::vector<std::string> lines = statusLines(runs, jobs, now, runStarted, 10);
    size_t rows = 0;
    for (const std::string& line : lines) rows += writeLine(line);
    _blockLines = rows;
    std::fflush(_out);
}

// Only the status block is removed; the switch lines and notes above it stay on screen.
void ProgressDisplay::finish() {
    clearBlock();
    std::fflush(_out);
}

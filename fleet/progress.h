// Progress of a `pelmora fleet` run for the person watching it.
//
// Every switch that ends gets one line ("[ 3/12] ADDRESS  collected ..."). On
// a terminal a status block stays below those lines and is redrawn in place:
// switches done and failed, the running ones with their elapsed time, and an
// estimate of the time left. Without a terminal (a pipe, a log file, a CI
// job) only the lines are written, so the output reads well in a file.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "fleet/switch_run.h"

class ProgressDisplay {
public:
    // live: redraw a status block (for a terminal of `width` columns).
    ProgressDisplay(FILE* out, bool live, int width);

    // A line of its own above the status block (phase changes, notes).
    void note(const std::string& text);
    // The line of a switch that just ended, after "[position/total] ".
    void switchEnded(const std::string& text, size_t position, size_t total);
    // Redraws the status block (live mode only).
    void update(const std::vector<SwitchRun>& runs, int jobs, FleetClock::time_point now,
                FleetClock::time_point runStarted);
    // Removes the status block, before the summary is printed.
    void finish();
    // The terminal's width when live, else 0 (no wrapping).
    int width() const { return _live ? _width : 0; }

    // The status block's lines, without terminal control (for tests).
    static std::vector<std::string> statusLines(const std::vector<SwitchRun>& runs, int jobs,
                                                FleetClock::time_point now, FleetClock::time_point runStarted,
                                                size_t maxRunning);
    // Seconds until the waiting and running switches are done, from the mean
    // time of the ended ones; negative when nothing has ended yet.
    static double estimateSecondsLeft(const std::vector<SwitchRun>& runs, int jobs, FleetClock::time_point now);

private:
    void clearBlock();
    // Writes text as one line, wrapped to the terminal's width when live;
    // returns the rows it took.
    size_t writeLine(const std::string& text);

    FILE* _out;
    bool _live;
    int _width;
    size_t _blockLines = 0;  // lines of the status block now on screen
};

// The result column of a switch: "collected", "collected, 12 blocks failed",
// "FAILED: no answer", ...
std::string resultText(const SwitchRun& run);
// The progress line of a switch whose collection ended.
std::string collectionLine(const SwitchRun& run);

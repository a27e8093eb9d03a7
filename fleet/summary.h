// The table printed at the end of a `pelmora fleet` run: one row per switch
// (switch, kind, result, requests, rows, time, file) and a closing count.
// A switch that was not collected shows its log file in the file column.
#pragma once

#include <string>
#include <vector>

#include "fleet/switch_run.h"

// With terminalWidth above 0, rows wider than the terminal are wrapped.
std::string summaryTable(const std::vector<SwitchRun>& runs, double wallSeconds, int terminalWidth = 0);

// The same rows for scripts, tab-separated with a title line: switch,
// found_by, kind, result, requests, rows, seconds, file, log. Written as
// fleet-summary.tsv into the output folder at the end of a run.
std::string summaryTsv(const std::vector<SwitchRun>& runs);

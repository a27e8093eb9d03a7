// What changed in a SAN between two runs: lost paths first (hosts with
// fewer logged-in ports or fabrics), then switches added and gone (matched
// by WWN, not address), devices that logged in or out, active zoning per
// fabric, interfaces that went down, error counters that grew (with the
// rate per hour from the collection times) and audit findings new and
// resolved. Data a run did not read in full yields no change, only a note.
#pragma once

#include <string>
#include <vector>

#include "san/audit.h"
#include "san/san_model.h"

struct SanChange {
    std::string section;  // "lost paths", "switches", "devices", "zoning", "interfaces", "error counters", "findings"
    std::string where;    // switch, fabric or host the change is about
    std::string object;
    std::string text;
};

struct SanDiff {
    std::vector<SanChange> changes;  // in section order
    std::vector<std::string> notes;  // comparisons skipped for incomplete data
};

SanDiff diffSans(const SanModel& before, const std::vector<Finding>& beforeFindings, const SanModel& after,
                 const std::vector<Finding>& afterFindings);

std::string sanDiffText(const SanDiff& diff);
std::string sanDiffPage(const SanDiff& diff, const std::string& beforeName, const std::string& afterName);

// What changed between two collections of one switch, grouped as an
// administrator reads it: zoning, interfaces, name server, VSANs, port
// channels, fabric, units/ports/sensors (FC-management files) and system
// data. Values that change on every poll (counters, uptime, time stamps)
// are compared only when asked for (`all`), as a last group "values" that
// holds every attribute of every row that differs.
#pragma once

#include <string>
#include <vector>

#include "viewer/collection_file.h"

struct Change {
    std::string group;    // "zoning", "interfaces", ...
    std::string subject;  // "zone z1 (VSAN 10)", "fc1/1", "firmware"
    std::string what;     // "added", "removed", "member added", "oper status", ...
    std::string before, after;  // for value changes; empty for added/removed
};

std::vector<Change> diffCollections(const CollectionFile& before, const CollectionFile& after, bool all);

// The changes as terminal text, one group heading and one line per change,
// then a count; `colour` adds ANSI colours (added green, removed red).
std::string changesText(const std::vector<Change>& changes, bool colour);

// The changes as a self-contained HTML page.
std::string changesPage(const std::vector<Change>& changes, const std::string& beforeName, const std::string& afterName);

// A recording stand-in for the two host calls the catalogue's code makes:
// SNMPInt::format_hint and logMessage. Test binaries that link it (instead of
// a host library) can see exactly which hints a set-up registers and which
// log lines a formatter writes.
#pragma once

#include <string>
#include <vector>

#include "hostapi/snmp_access.h"

struct RecordedHint {
    const SNMPInt* session;
    int index;
    fmthint_t hint;
    valueFormatter_t formatter;
};

struct RecordedLogLine {
    int level;
    int category;
    std::string text;
};

// Everything recorded since the last clearRecordings().
std::vector<RecordedHint>& recordedHints();
std::vector<RecordedLogLine>& recordedLog();
void clearRecordings();

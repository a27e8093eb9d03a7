// The SAN audit: checks of zoning, logins and redundancy over every switch
// of a SAN, each a record of the check table (audit_checks.cpp) with its
// name, severity, the blocks its data comes from and its scope. A check
// whose blocks a switch did not read in full is skipped for that switch,
// which gets one `data-incomplete` finding naming the blocks and the checks
// skipped, never a finding made from missing data.
#pragma once

#include <string>
#include <vector>

#include "san/san_model.h"

enum class Severity { Info, Warning, Error };

const char* severityName(Severity severity);

struct Finding {
    std::string check;
    Severity severity = Severity::Info;
    std::string switchName, switchWwn, vsan, object, message;
    bool accepted = false;  // listed in the site's accepted findings
};

// Every finding of the SAN, errors first, then by check, switch, VSAN and
// object.
std::vector<Finding> auditSan(const SanModel& san);

// The findings of one switch (the page of that switch shows them).
std::vector<Finding> findingsOfSwitch(const std::vector<Finding>& findings, const SanSwitch& sw);

// Accepted findings: one per line, the check name, blanks, the object as
// the audit prints it; blank lines and lines starting with # are skipped.
// Marks the findings it lists. False with a message when the file cannot
// be read or a line names no object.
bool applyAccepted(const std::string& path, std::vector<Finding>& findings, std::string& error);

// The text report (grouped by severity) and the JSON one.
std::string findingsText(const std::vector<Finding>& findings);
std::string findingsJson(const std::vector<Finding>& findings);

// The names and severities of every check, in the table's order.
struct CheckInfo {
    const char* name;
    Severity severity;
};
std::vector<CheckInfo> auditCheckList();

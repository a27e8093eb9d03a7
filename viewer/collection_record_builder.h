// Builds the completeness record of one collection from the module's
// outcome report (block-start / block-end / device lines) and the SNMP
// counters the host reads at each line: requests, seconds and the reason of
// each block come from the counters' change while the block was read.
#pragma once

#include <string>

#include "viewer/collection_record.h"

// The SNMP counters of the host at one moment.
struct RequestCounters {
    long requests = 0;
    long responses = 0;
    long timeouts = 0;
    long failures = 0;     // unusable answers, sends that failed
    long unreachable = 0;  // the agent's host refused (port unreachable)
    long refused = 0;      // requests not sent: the session had stopped answering
    long backwards = 0;    // GETNEXT answers refused because they did not move forward
};

class CollectionRecordBuilder {
public:
    CollectionRecordBuilder(std::string pelmoraVersion, std::string snmpVersion, std::string started,
                            const RequestCounters& now);

    // One line of the outcome report; `seconds` is a monotonic clock.
    void reportLine(const std::string& line, const RequestCounters& now, double seconds);

    // The record of a collection that was kept, with its end time.
    CollectionRecord finish(const std::string& ended, const RequestCounters& now) const;

    // What the device said it is when no supported switch answered: its
    // sysDescr, and the standard FC-management unit type when it is not a
    // switch (0 otherwise). Empty when the device did not answer.
    const std::string& deviceDescription() const { return _deviceDescription; }
    int connUnitType() const { return _connUnitType; }

    // Why requests failed between two counter readings ("no answer", ...);
    // empty when none failed.
    static std::string failureReason(const RequestCounters& before, const RequestCounters& after);

private:
    CollectionRecord _record;
    RequestCounters _first;
    std::string _openBlock;
    RequestCounters _blockCounters;
    double _blockStart = 0;
    std::string _deviceDescription;
    int _connUnitType = 0;
};

// One line for a record that is not complete: "switch stopped answering
// after 81 rows: 45 blocks not read", "2 tables cut at the row limit: A, B".
std::string incompleteReason(const CollectionRecord& record);

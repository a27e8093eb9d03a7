// Process-wide counters of the SNMP access library, for the command-line
// host's figures and for tests that must see traffic rather than time it.
#pragma once

#include <cstdint>

struct SnmpStats {
    uint64_t opens;          // successful SNMPInt::open calls
    uint64_t openFailures;   // open calls that made no session
    uint64_t requests;       // requests handed to the wire (gets + getNexts + getBulks)
    uint64_t gets;
    uint64_t getNexts;
    uint64_t getBulks;       // GETBULK requests of the read-ahead layer
    uint64_t memoryAnswers;  // module requests answered from what GETBULK read ahead, without traffic
    uint64_t responses;      // requests that got an answer
    uint64_t timeouts;       // requests that got no answer in time
    uint64_t failures;       // requests that could not be sent or whose answer was unusable
    uint64_t refused;        // requests failed at once because the session stopped answering
    uint64_t unreachable;    // requests the agent's host refused (ICMP port unreachable), among the failures
    uint64_t backwards;      // GETNEXT answers refused because they did not move forward
    uint64_t bulkRejected;   // GETBULK answers dropped whole: not what was asked
};

SnmpStats snmpStats();
void snmpStatsReset();

namespace snmp_stats_detail {
enum Counter {
    Opens, OpenFailures, Gets, GetNexts, GetBulks, MemoryAnswers, Responses, Timeouts, Failures, Refused,
    Unreachable, Backwards, BulkRejected, Count
};
void count(Counter counter);
}  // namespace snmp_stats_detail

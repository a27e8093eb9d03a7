// Process-wide SNMP counters (see snmp_stats.h), kept as atomics so that a
// host that runs sessions on several threads still gets whole numbers.
#include "hostlib/snmp/snmp_stats.h"

#include <atomic>

namespace {
// One counter per Counter value, sized by Count, so new counters belong before Count; static
// storage starts them at zero.
std::atomic<uint64_t> counters[snmp_stats_detail::Count];
}

// Relaxed order suffices: only the total matters, not its order against other memory.
void snmp_stats_detail::count(Counter counter) { counters[counter].fetch_add(1, std::memory_order_relaxed); }

SnmpStats snmpStats() {
    using namespace snmp_stats_detail;
    // Each counter is loaded on its own, so a snapshot taken while sessions run may mix moments.
    SnmpStats stats{};
    stats.opens = counters[Opens].load();
    stats.openFailures = counters[OpenFailures].load();
    stats.gets = counters[Gets].load();
    stats.getNexts = counters[GetNexts].load();
    stats.getBulks = counters[GetBulks].load();
    stats.memoryAnswers = counters[MemoryAnswers].load();
    // Derived rather than counted: 3 gets, 2 getNexts and 1 getBulk give 6 requests.
    stats.requests = stats.gets + stats.getNexts + stats.getBulks;
    stats.responses = counters[Responses].load();
    stats.timeouts = counters[Timeouts].load();
    stats.failures = counters[Failures].load();
    stats.refused = counters[Refused].load();
    stats.unreachable = counters[Unreachable].load();
    stats.backwards = counters[Backwards].load();
    stats.bulkRejected = counters[BulkRejected].load();
    return stats;
}

void snmpStatsReset() {
    // Counters are cleared one at a time, so a count made during the loop may survive it.
    for (auto& counter : counters) counter.store(0);
}

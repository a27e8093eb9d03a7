/*
 * Turns the shared atomic counters into the printed lines. Each counter is loaded once, so every
 * line and the derived count come from the same values.
 */
#include "listener/listener_counts.h"

#include <cinttypes>
#include <cstdio>

std::string countsText(const ListenerCounts& counts) {
    // The converter's counts first: every one of them is already among the
    // datagrams read when those are loaded afterwards, so "not yet converted"
    // never goes below 0 while both threads run.
    const uint64_t traps = counts.traps.load();
    const uint64_t records = counts.records.load();
    const uint64_t unknown = counts.unknown.load();
    const uint64_t notWritten = counts.notWritten.load();
    const uint64_t unparsable = counts.unparsable.load();
    const uint64_t droppedByListener = counts.droppedByListener.load();
    const uint64_t datagrams = counts.datagrams.load();
    const uint64_t droppedByKernel = counts.droppedByKernel.load();
    const uint64_t discoveries = counts.engineDiscoveries.load();
    const uint64_t replayed = counts.replayed.load();
    const uint64_t informsAgain = counts.informsAgain.load();
    // Only the fates of a read datagram are summed; records, unknown and notWritten divide traps
    // and are not added again. With 10 datagrams, 6 traps, 1 unparsable and 1 dropped by the
    // listener, 2 are not yet converted.
    const uint64_t accounted = traps + unparsable + discoveries + replayed + informsAgain + droppedByListener;
    const uint64_t waiting = datagrams > accounted ? datagrams - accounted : 0;
    // Nine lines, each with at most 20 digits, fit in 1024 bytes.
    char text[1024];
    std::snprintf(text, sizeof text,
                  "traps received: %" PRIu64 "\n"
                  "records written: %" PRIu64 "\n"
                  "unknown traps: %" PRIu64 "\n"
                  "records not written: %" PRIu64 "\n"
                  "unparsable datagrams: %" PRIu64 "\n"
                  "datagrams received: %" PRIu64 "\n"
                  "datagrams dropped by the listener: %" PRIu64 "\n"
                  "datagrams dropped by the kernel: %" PRIu64 "\n"
                  "datagrams not yet converted: %" PRIu64 "\n",
                  traps, records, unknown, notWritten, unparsable, datagrams, droppedByListener, droppedByKernel,
                  waiting);
    std::string lines = text;
    // This line appears only when there are any, and the SNMPv3 lines only when the listener takes
    // SNMPv3.
    if (informsAgain != 0) lines += "informs received again: " + std::to_string(informsAgain) + "\n";
    if (counts.snmpV3) {
        lines += "SNMPv3 engine ID discoveries: " + std::to_string(discoveries) + "\n";
        lines += "SNMPv3 notifications replayed: " + std::to_string(replayed) + "\n";
    }
    return lines;
}

// The listener's counts: what the receiving thread read and dropped, what
// the kernel dropped, and what the converting thread made of the rest. Each
// thread writes its own counters; any thread may print them (on stop, and
// on SIGUSR1 while running).
//
// Every datagram that reached the socket is exactly one of: dropped by the
// kernel (receive buffer full), dropped by the listener (queue full), not
// yet converted, unparsable, an SNMPv3 engine ID discovery, a replayed
// SNMPv3 notification, an inform received again, or a trap; and
// every trap is exactly one of: a record written, a record that could not be
// written, or unknown (not in the catalogue). So "datagrams received" + "dropped by the kernel" is every
// datagram sent to the listener's address.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

struct ListenerCounts {
    // Written by the receiving thread.
    std::atomic<uint64_t> datagrams{0};         // read from the socket
    std::atomic<uint64_t> droppedByListener{0};  // read, but the queue was full
    std::atomic<uint64_t> droppedByKernel{0};    // the socket's own drop count
    // Written by the converting thread.
    std::atomic<uint64_t> traps{0};        // notifications handed to the module
    std::atomic<uint64_t> records{0};      // record files the module kept
    std::atomic<uint64_t> unknown{0};      // traps that made no record
    std::atomic<uint64_t> notWritten{0};   // records that could not be written
    std::atomic<uint64_t> unparsable{0};   // datagrams that are no usable notification
    // SNMPv3 senders asking our engine ID before an inform: answered by
    // net-snmp with a report, neither a trap nor a fault. Printed only when
    // the listener takes SNMPv3 notifications.
    std::atomic<uint64_t> engineDiscoveries{0};
    // Exact copies of an authenticated SNMPv3 notification already taken
    // (no second record). Printed with the other SNMPv3 line.
    std::atomic<uint64_t> replayed{0};
    // Informs whose record was written and answered, sent again by a sender
    // that had not had the answer yet: answered again, no second record.
    // Printed when there are any.
    std::atomic<uint64_t> informsAgain{0};
    bool snmpV3 = false;
};

// The lines printed on stop and on SIGUSR1, each "name: number\n".
std::string countsText(const ListenerCounts& counts);

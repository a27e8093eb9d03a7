// Settings of one run of the trap listener, as the command line gives them.
#pragma once

#include <cstddef>
#include <string>

struct ListenerOptions {
    std::string listen = "udp:162";  // net-snmp transport address
    std::string outputDir;           // empty: PELMORA_COLLECT_DIR as set, else the current folder
    unsigned long count = 0;         // stop after this many traps; 0: no limit
    double idleTimeout = 0;          // stop after this many seconds without a datagram; 0: none
    bool verbose = false;            // one line per trap, net-snmp's messages on standard error
    // Datagrams received but not yet converted may hold this many bytes;
    // beyond it, new datagrams are dropped and counted.
    size_t queueBytes = 256u * 1024 * 1024;
    // The socket receive buffer asked of the kernel: it holds what arrives
    // while the receiving thread is not running.
    size_t receiveBufferBytes = 64u * 1024 * 1024;
};

// Reads a size such as 4096, 64K, 256M or 1G (powers of 1024); false when
// the text is no such size or the size is 0.
bool parseByteSize(const std::string& text, size_t& bytes);

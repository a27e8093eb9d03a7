// Process-wide counts of collection files by outcome. The module's SnmpTrap
// answers true whether or not its record could be written; a host that
// must tell a written record from a failed one (the trap listener) compares
// these counts around the call.
#pragma once

#include <cstdint>

struct CollectFileOutcomes {
    uint64_t kept;    // closeCollect kept the file under its final name
    uint64_t failed;  // closeCollect found the file not made or not written, and kept nothing
};

CollectFileOutcomes collectFileOutcomes();

// The trap catalogue: the 63 notifications the module turns into records.
#pragma once

#include <cstdint>

struct TrapDef {
    const char* mib;
    const char* trapName;
    const char* trapOid;  // dotted, leading "."
    const char* const* paramNames;  // null when the count is 0
    uint32_t trapExpectedParameters;
    const char* description;  // one line, no & < > "
};

constexpr int kTrapCount = 63;
extern const TrapDef trapList[kTrapCount];

// The module's exported entry points, as the host resolves them by name.
#pragma once

#include <cstdint>

struct TrapPdu;

extern "C" {
typedef bool (*InitFn)();
typedef void (*FiniFn)();
typedef bool (*RequestFn)(char** params, int32_t count);
typedef bool (*SnmpTrapFn)(TrapPdu* pdu);
typedef bool (*StubFn)();
typedef uint32_t (*IdentityFn)();
typedef const char* (*TextFn)();
}

// The module's fifteen entry points (module/entry_points.cpp) for tests that
// link them into the test binary instead of loading the library.
#pragma once

#include <cstdint>

#include "hostapi/trap_pdu.h"

extern "C" {
bool Init();
void Fini();
bool Configuration(char** params, int32_t count);
bool Discovery(char** params, int32_t count);
bool SnmpTrap(TrapPdu* pdu);
bool Verify();
bool EventError();
bool EventInfo();
uint32_t ProductId();
uint32_t ProductVersion();
uint32_t FeatureVersion();
uint32_t FeatureId();
const char* FeatureName();
const char* ModInfo();
const char* FeatureDescription();
}

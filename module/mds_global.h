// The module object: created once by Init, serves every request.
#pragma once

#include <cstdint>

struct TrapPdu;

class MDSGlobal {
public:
    MDSGlobal();
    bool configuration(char** params, int32_t count);
    bool discovery(char** params, int32_t count);
    bool snmp_trap(const TrapPdu* pdu);
};

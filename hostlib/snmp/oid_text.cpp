// Parsing and printing of dotted OID texts (see oid_text.h).
#include "hostlib/snmp/oid_text.h"

#include <cstdlib>
#include <cstring>

#include "hostapi/snmp_access.h"

namespace hostlib {

bool parseOid(const char* text, std::vector<uint32_t>& oid) {
    oid.clear();
    if (text == nullptr) return false;
    const char* at = text;
    if (*at == '.') ++at;
    while (true) {
        // An empty text, a lone dot, two dots in a row and a trailing dot are caught here, since
        // each leaves a non-digit where a part must start.
        if (*at < '0' || *at > '9') return false;  // empty part or a stray character
        uint64_t value = 0;
        while (*at >= '0' && *at <= '9') {
            value = value * 10 + static_cast<uint64_t>(*at - '0');
            // Checked after each digit, so a long run of digits cannot overflow the 64-bit
            // accumulator; 4294967296 is the first value refused.
            if (value > UINT32_MAX) return false;
            ++at;
        }
        // Checked before the push, so 128 parts pass and a 129th fails.
        if (oid.size() == kMaxOidLength) return false;
        oid.push_back(static_cast<uint32_t>(value));
        if (*at == '\0') break;
        if (*at != '.') return false;
        ++at;
    }
    // A single part such as "1" or ".1" is refused.
    return oid.size() >= 2;
}

std::string oidText(const uint32_t* ids, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) text += '.';
        text += std::to_string(ids[i]);
    }
    return text;
}

}  // namespace hostlib

char* formatObjectId(const uint32_t* ids, uint32_t count) {
    // A null ids gives an empty text. The result is allocated with malloc, so the caller frees it,
    // and null means the allocation failed.
    std::string text = (ids == nullptr) ? std::string() : hostlib::oidText(ids, count);
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The working texts of one received trap (OID, address, community).
#include "traps/trap_texts.h"

#include <cstdio>

namespace {

bool ipv4Text(const AsnOctetString& address, std::string& text) {
    if (address.length != 4 || address.stream == nullptr) return false;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%u.%u.%u.%u", address.stream[0], address.stream[1],
                  address.stream[2], address.stream[3]);
    text = buffer;
    return true;
}

}  // namespace

bool oidToStr(const AsnObjectIdentifier& oid, std::string& text) {
    if (oid.idLength == 0 || oid.idLength > kMaxTrapOidLength || oid.ids == nullptr) return false;
    std::string result;
    result.reserve(oid.idLength * 11);  // "." and up to 10 digits each
    char number[16];
    for (uint32_t i = 0; i < oid.idLength; ++i) {
        // Unsigned: a sub-identifier is an unsigned 32-bit number, and one
        // above 2^31 must not turn into a negative text. The catalogue OIDs
        // are all small, so matching is the same either way.
        std::snprintf(number, sizeof number, ".%u", static_cast<unsigned>(oid.ids[i]));
        result += number;
    }
    text.swap(result);
    return true;
}

std::string trapAddressText(const TrapPdu& pdu) {
    std::string text;
    if (ipv4Text(pdu.AgentIP, text) || ipv4Text(pdu.FallbackIP, text)) return text;
    return "unknown";
}

std::string trapCommunityText(const TrapPdu& pdu) {
    if (pdu.community.length == 0 || pdu.community.stream == nullptr) return "unknown";
    std::string text;
    for (uint32_t i = 0; i < pdu.community.length && text.size() < kMaxCommunityText; ++i) {
        const unsigned char octet = pdu.community.stream[i];
        if (octet == 0) break;
        text += static_cast<char>(octet);
    }
    return text;
}

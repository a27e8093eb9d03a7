// Small edits of snmprec recording texts shared by the tests.
#pragma once

#include <string>

// Octets as an snmprec hex value ("\x20\x01" -> "2001").
inline std::string hexOctets(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }
    return text;
}

// The FC-management probe object and the column whose first value gives it.
inline constexpr const char* kFcManagementProbe = "1.3.6.1.4.1.1663.1.3.10.1.1.3.1.1";
inline constexpr const char* kConnUnitIdColumn = "1.3.6.1.3.94.1.6.1.1.";

// The recording with the FC-management probe object added, as the
// FC-management tests do: the first eight octets of the first connUnitId.
// A recording without a connUnitId row comes back unchanged.
inline std::string withFcManagementProbe(std::string text) {
    const size_t at = text.find("\n" + std::string(kConnUnitIdColumn));
    if (at == std::string::npos) return text;
    const size_t end = text.find('\n', at + 1);
    const std::string line = text.substr(at + 1, end - at - 1);
    const size_t bar = line.find('|');
    const size_t secondBar = line.find('|', bar + 1);
    const std::string tag = line.substr(bar + 1, secondBar - bar - 1);
    const std::string value = line.substr(secondBar + 1);
    const std::string hex = tag == "4x" ? value.substr(0, 16) : hexOctets(value.substr(0, 8));
    return text + kFcManagementProbe + "|4x|" + hex + "\n";
}

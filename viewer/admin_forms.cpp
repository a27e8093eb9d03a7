// Formatting helpers of the page; they never hide a value: what they do not
// recognise comes back as it was.
#include "viewer/admin_forms.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "viewer/switch_model.h"

// Reads normalizeHexId's result, not the input: it must be 8 characters with ':' at index 2, and
// the groups at 0, 3 and 6 are joined, so "61:00:00" gives "0x610000". Any other shape returns the
// caller's text.
std::string fcidText(const std::string& fcid) {
    const std::string normal = normalizeHexId(fcid, 3);
    if (normal.size() != 8 || normal[2] != ':') return fcid;
    return "0x" + normal.substr(0, 2) + normal.substr(3, 2) + normal.substr(6, 2);
}

// The 3-octet form is read as six hex digits ("00:00:01" -> 1); otherwise only 1 to 9 decimal
// digits are taken, which fits even a 32-bit unsigned long. Above 0xffffff the text comes back as
// given; 97 gives "97 (0x61)" and 4096 gives "4096 (0x1000)".
std::string domainText(const std::string& domain) {
    unsigned long number = 0;
    const std::string octets = normalizeHexId(domain, 3);
    if (octets.size() == 8 && octets[2] == ':') {
        number = std::strtoul((octets.substr(0, 2) + octets.substr(3, 2) + octets.substr(6, 2)).c_str(), nullptr, 16);
    } else {
        if (domain.empty() || domain.size() > 9) return domain;
        for (char c : domain)
            if (!std::isdigit(static_cast<unsigned char>(c))) return domain;
        number = std::strtoul(domain.c_str(), nullptr, 10);
    }
    if (number > 0xffffff) return domain;
    char text[32];
    std::snprintf(text, sizeof text, "%lu (0x%02lx)", number, number);
    return text;
}

// The suffix is "-port" whenever that text appears anywhere, and the label must then end with it.
// Every letter before the suffix must be lowercase, and there may be at most three: "tePort" gives
// "TE (tePort)", while "abcdPort" and "Port" come back unchanged.
std::string portModeText(const std::string& label) {
    // "fPort", "tePort", "npPort", "fxPort", ... (CISCO-FC-FE-MIB) and
    // "f-port", "nl-port" (FC-management MIB): the letters before "Port".
    const std::string suffix = label.find("-port") != std::string::npos ? "-port" : "Port";
    if (label.size() <= suffix.size() || label.compare(label.size() - suffix.size(), suffix.size(), suffix) != 0)
        return label;
    std::string shortForm;
    for (size_t i = 0; i + suffix.size() < label.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(label[i]);
        if (!std::islower(c)) return label;
        shortForm += static_cast<char>(std::toupper(c));
    }
    if (shortForm.size() > 3) return label;
    return shortForm + " (" + label + ")";
}

std::string fcPortTypeText(const std::string& code) {
    struct PortType {
        unsigned long code;
        const char* name;
    };
    // FC-GS name-server port types.
    static const PortType kTypes[] = {{0x00, "unidentified"}, {0x01, "N_Port"}, {0x02, "NL_Port"},
                                      {0x03, "F/NL_Port"},    {0x7f, "Nx_Port"}, {0x81, "F_Port"},
                                      {0x82, "FL_Port"},      {0x84, "E_Port"},  {0x85, "B_Port"}};
    // Only one or two hex digits, with or without "0x" in front, are looked up: "81" and "0x81"
    // both give F_Port. A value that kTypes lacks, such as 0x83, comes back as given.
    if (code.empty() || code.size() > 4) return code;
    std::string digits = code;
    if (digits.rfind("0x", 0) == 0) digits = digits.substr(2);
    if (digits.empty() || digits.size() > 2) return code;
    for (char c : digits)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return code;
    const unsigned long value = std::strtoul(digits.c_str(), nullptr, 16);
    for (const PortType& type : kTypes)
        if (type.code == value) return type.name;
    return code;
}

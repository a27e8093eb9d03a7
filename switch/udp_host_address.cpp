#include "switch/udp_host_address.h"

#include <cctype>

namespace {

// The transport specifiers net-snmp knows (any letter case). A host name
// equal to one is refused even without a port: it is no switch's name.
const char* const kTransportSpecifiers[] = {
    "udp",    "tcp",     "udp6",    "tcp6",    "udpv6", "tcpv6", "udpipv6", "tcpipv6", "udpv4",
    "tcpv4",  "udpipv4", "tcpipv4", "unix",    "local", "alias", "callback", "ipx",    "aal5pvc",
    "pvc",    "dtlsudp", "dtls",    "tlstcp",  "tls",   "ssh",   "std",     "udpshared",
};

bool isTransportSpecifier(const std::string& name) {
    for (const char* specifier : kTransportSpecifiers) {
        size_t i = 0;
        while (specifier[i] != '\0' && i < name.size() &&
               std::tolower(static_cast<unsigned char>(name[i])) == specifier[i])
            ++i;
        if (specifier[i] == '\0' && i == name.size()) return true;
    }
    return false;
}

// Decimal digits up to 65535; leading zeros are read as net-snmp reads them,
// and port 0 makes net-snmp use the SNMP port.
bool isPort(const std::string& text) {
    if (text.empty()) return false;
    unsigned long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
        if (value > 65535) return false;
    }
    return true;
}

// Digits alone are no host: net-snmp reads a bare number as a port of its
// default host.
bool isHostName(const std::string& text) {
    if (text.empty() || !std::isalnum(static_cast<unsigned char>(text[0]))) return false;
    bool digitsOnly = true;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (!std::isalnum(byte) && c != '-' && c != '_' && c != '.') return false;
        if (!std::isdigit(byte)) digitsOnly = false;
    }
    return !digitsOnly && !isTransportSpecifier(text);
}

// Hex digits, ":" and "." (an IPv4 tail), with at least two ":".
bool isIpv6Address(const std::string& text) {
    size_t colons = 0;
    for (char c : text) {
        if (c == ':') {
            ++colons;
        } else if (!std::isxdigit(static_cast<unsigned char>(c)) && c != '.') {
            return false;
        }
    }
    return colons >= 2;
}

}  // namespace

bool isUdpHostAddress(const std::string& text) {
    if (text.empty()) return false;
    if (text[0] == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos || !isIpv6Address(text.substr(1, close - 1))) return false;
        if (close + 1 == text.size()) return true;
        return text[close + 1] == ':' && isPort(text.substr(close + 2));
    }
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return isHostName(text);
    if (text.find(':', colon + 1) != std::string::npos) return isIpv6Address(text);
    return isHostName(text.substr(0, colon)) && isPort(text.substr(colon + 1));
}

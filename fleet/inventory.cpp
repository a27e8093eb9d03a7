// Inventory reader of `pelmora fleet` (see inventory.h).
#include "fleet/inventory.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// 16 << 20 is 16777216 bytes, the "16 MB" named in readInventory's message.
constexpr size_t kInventoryMaxBytes = 16u << 20;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Splits a line into blank-separated fields, up to a field starting with '#'.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isBlank(line[at])) ++at;
        if (at >= line.size() || line[at] == '#') break;
        size_t end = at;
        while (end < line.size() && !isBlank(line[end])) ++end;
        out.push_back(line.substr(at, end - at));
        at = end;
    }
    return out;
}

std::string lineError(size_t number, const std::string& text) {
    return "inventory line " + std::to_string(number) + ": " + text;
}

}  // namespace

std::string switchKey(const std::string& address) {
    std::string key;
    for (char c : address) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // rfind at position 0 is a starts-with test: "UDP:Host" becomes "host:161".
    if (key.rfind("udp:", 0) == 0) key.erase(0, 4);
    // "[::1]:161", "udp6:[::1]" and "host:161" carry a port after the last
    // ':' outside brackets; a bare IPv6 address has no port.
    const size_t bracket = key.rfind(']');
    const size_t colon = key.rfind(':');
    // Without brackets, more than one ':' marks a bare IPv6 address: "::1" stays "::1" and gets no
    // port. With brackets, "[::1]" becomes "[::1]:161".
    const bool bareIpv6 = bracket == std::string::npos && key.find(':') != colon;
    const bool hasPort = colon != std::string::npos && !bareIpv6 && (bracket == std::string::npos || colon > bracket);
    if (!hasPort && !bareIpv6) key += ":161";
    return key;
}

std::string resolvedSwitchKey(const std::string& address) {
    const std::string key = switchKey(address);
    int family = AF_INET;
    std::string rest = key;
    if (rest.rfind("udp6:", 0) == 0) {
        family = AF_INET6;
        rest.erase(0, 5);
    }
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0) return key;
    std::string host = rest.substr(0, colon);
    const std::string port = rest.substr(colon + 1);
    // A bracketed host is an IPv6 literal, so the lookup asks for IPv6 even without the "udp6:"
    // prefix.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        family = AF_INET6;
    }
    // A transport prefix other than udp (tcp:, unix:, ...) or a bare IPv6
    // address stays as written.
    if (host.empty() || host.find(':') != std::string::npos ||
        port.find_first_not_of("0123456789") != std::string::npos)
        return key;
    addrinfo hints{};
    hints.ai_family = family;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    // Only the first address getaddrinfo returns is used.
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return key;
    char text[INET6_ADDRSTRLEN] = "";
    const void* raw = found->ai_family == AF_INET6
                          ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(found->ai_addr)->sin6_addr)
                          : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr);
    const bool shown = inet_ntop(found->ai_family, raw, text, sizeof text) != nullptr;
    const int resolvedFamily = found->ai_family;
    freeaddrinfo(found);
    if (!shown) return key;
    // An IPv6 result is written in the bracketed "udp6:" form, and an IPv4 result as plain
    // address:port.
    return resolvedFamily == AF_INET6 ? "udp6:[" + std::string(text) + "]:" + port : std::string(text) + ":" + port;
}

bool parseInventory(const std::string& text, std::vector<FleetSwitch>& switches, std::vector<std::string>& notes,
                    std::string& error) {
    std::set<std::string> seen;
    // Seeded with the switches already in the vector, so a line repeating one of them is noted as
    // a duplicate too.
    for (const FleetSwitch& listed : switches) seen.insert(resolvedSwitchKey(listed.address));
    std::istringstream in(text);
    std::string line;
    size_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Drops the '\r' of a CRLF line before the length and control-character checks.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kInventoryMaxLineLength) {
            error = lineError(number, "longer than " + std::to_string(kInventoryMaxLineLength) + " characters");
            return false;
        }
        for (char c : line) {
            const auto byte = static_cast<unsigned char>(c);
            // The tab passes because it separates fields; bytes from 0x80 up pass, so UTF-8 text
            // is accepted.
            if ((byte < 0x20 && c != '\t') || byte == 0x7f) {
                error = lineError(number, "holds a control character (is this an inventory file?)");
                return false;
            }
        }
        const std::vector<std::string> parts = fields(line);
        if (parts.empty()) continue;
        if (parts.size() != 2) {
            error = lineError(number, parts.size() == 1 ? "needs ADDRESS COMMUNITY, the community is missing"
                                                        : "needs ADDRESS COMMUNITY, found more fields (a community "
                                                          "holds no blanks; '#' starts a comment)");
            return false;
        }
        // A duplicate is only a note, not an error, and is never counted toward the switch limit
        // checked below.
        if (!seen.insert(resolvedSwitchKey(parts[0])).second) {
            notes.push_back(lineError(number, parts[0] + " is listed before; collected once"));
            continue;
        }
        if (switches.size() >= kInventoryMaxSwitches) {
            error = lineError(number, "more than " + std::to_string(kInventoryMaxSwitches) + " switches");
            return false;
        }
        switches.push_back({parts[0], parts[1], "", number});
    }
    return true;
}

bool readInventory(const std::string& path, std::vector<FleetSwitch>& switches, std::vector<std::string>& notes,
                   std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the inventory '" + path + "'";
        return false;
    }
    std::string text;
    char buffer[65536];
    // The last, short read sets the fail state but still has a nonzero gcount, so its bytes are
    // appended before the loop ends.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<size_t>(in.gcount()));
        // Checked after each chunk, so at most one 64 KiB chunk past the limit is ever held.
        if (text.size() > kInventoryMaxBytes) {
            error = "the inventory '" + path + "' is larger than 16 MB";
            return false;
        }
    }
    // bad() separates a read error from the normal end of file that also ends the loop.
    if (in.bad()) {
        error = "cannot read the inventory '" + path + "'";
        return false;
    }
    return parseInventory(text, switches, notes, error);
}

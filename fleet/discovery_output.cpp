// Reading the lines of `pelmora discover` (see discovery_output.h).
#include "fleet/discovery_output.h"

#include <cctype>
#include <sstream>

namespace {

// Eight octets as two lower-case hex digits each, joined by ':'.
bool isWwn(const std::string& text) {
    if (text.size() != 23) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool ok = i % 3 == 2 ? text[i] == ':' : std::isxdigit(static_cast<unsigned char>(text[i])) != 0;
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::vector<DiscoveredSwitch> parseDiscoveryOutput(const std::string& text) {
    std::vector<DiscoveredSwitch> found;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // "%3d: %-18s %s": blanks, the counter, ": ", the host, blanks, the WWN.
        size_t at = line.find_first_not_of(' ');
        if (at == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[at]))) continue;
        while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) ++at;
        if (line.compare(at, 2, ": ") != 0) continue;
        const std::string rest = line.substr(at + 2);
        const size_t lastBlank = rest.find_last_of(' ');
        if (lastBlank == std::string::npos) continue;
        const std::string wwn = rest.substr(lastBlank + 1);
        const size_t hostEnd = rest.find_last_not_of(' ', lastBlank);
        if (!isWwn(wwn) || hostEnd == std::string::npos) continue;
        const std::string host = rest.substr(0, hostEnd + 1);
        // A host text with blanks or control characters is no address a
        // worker could be given.
        bool usable = !host.empty();
        for (char c : host) usable &= std::isgraph(static_cast<unsigned char>(c)) != 0;
        if (usable) found.push_back({host, wwn});
    }
    return found;
}

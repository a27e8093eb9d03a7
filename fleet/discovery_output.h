// The switches that `pelmora discover` printed: one numbered line per switch
// that answered, "  1: HOST               WWN".
#pragma once

#include <string>
#include <vector>

struct DiscoveredSwitch {
    std::string address;
    std::string wwn;
};

// Reads the numbered lines out of a discovery worker's output (other lines,
// such as the running line and log lines, are passed over).
std::vector<DiscoveredSwitch> parseDiscoveryOutput(const std::string& text);

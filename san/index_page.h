// The index page of a SAN: its switches (each linked to its own page),
// fabrics per VSAN with their inter-switch links drawn as inline SVG,
// every logged-in device with its zones and zoned peers, the hosts'
// redundancy and the audit's findings. Self-contained like the switch page.
#pragma once

#include <string>
#include <vector>

#include "san/audit.h"
#include "san/san_model.h"

// `pageOf[i]` is the link to switch i's page (relative to the index).
std::string sanIndexPage(const SanModel& san, const std::vector<Finding>& findings, const std::vector<std::string>& pageOf);

// The findings section a switch page gets (inserted before its script).
std::string findingsSection(const std::vector<Finding>& findings);

// The SVG drawing of one fabric: switches on a circle, one line per pair of
// switches with links between them.
std::string fabricGraphSvg(const SanFabric& fabric);

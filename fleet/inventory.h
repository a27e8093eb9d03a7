// The inventory of `pelmora fleet`: the switches to collect, one per line.
//
//   # core fabric A
//   10.20.0.11        public
//   10.20.0.12:1161   san-read     # a trailing comment
//
// A line holds the switch's address (as `pelmora collect` takes it) and the
// community text, separated by blanks or tabs. A '#' at the start of a field
// begins a comment; blank lines are skipped. A switch listed twice is
// collected once: the same address text, also "host" and "host:161", or two
// texts that resolve to one address and port ("127.0.0.1", "127.000.000.001",
// "2130706433", "localhost").
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct FleetSwitch {
    std::string address;
    std::string community;
    // Empty for a listed switch; the switch whose discovery found it otherwise.
    std::string foundBy;
    size_t line = 0;  // line of the inventory, 0 for a discovered switch
};

// Bounds on what an inventory may hold, so a wrong file (a binary, a log)
// gets a clear message instead of hours of work.
constexpr size_t kInventoryMaxLineLength = 1024;
constexpr size_t kInventoryMaxSwitches = 100000;

// Parses the inventory text. False with a message naming the line on the
// first bad line; duplicates are dropped and reported in `notes`.
bool parseInventory(const std::string& text, std::vector<FleetSwitch>& switches, std::vector<std::string>& notes,
                    std::string& error);

// Reads and parses the file at `path` (at most a few MB).
bool readInventory(const std::string& path, std::vector<FleetSwitch>& switches, std::vector<std::string>& notes,
                   std::string& error);

// The text two addresses of one switch share: lower case, without a "udp:"
// transport prefix, with the default SNMP port 161 when none is given.
std::string switchKey(const std::string& address);
// The key of one switch under every spelling: switchKey's text with the host
// resolved to its numeric address as the SNMP library resolves it (IPv4 for
// a plain or "udp:" address, IPv6 for "udp6:"); switchKey's text for what
// does not resolve or names another transport.
std::string resolvedSwitchKey(const std::string& address);

// A SAN as the collection files of its switches show it: the switches
// (each with its SwitchModel), the fabrics per VSAN with the inter-switch
// links between their switches, every logged-in port once with the switch
// and interface it is logged in on, and per host the fabrics it reaches.
// Built from collection files and folders of them (a fleet run).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "san/collection_completeness.h"
#include "viewer/switch_model.h"

struct SanSwitch {
    std::string path;          // the collection file
    std::string collected;     // collection time, "2026-12-13T04:41:40Z" (empty: unknown)
    long long collectedEpoch = 0;
    CollectionCompleteness completeness;
    SwitchModel model;
    std::map<std::string, std::string> roles;      // (VSAN "/" port WWN) -> "initiator", "target", "both"
    std::map<std::string, std::string> crcErrors;  // interface name -> CRC error count
    std::map<std::string, std::string> defaultZone;  // VSAN -> "permit" or "deny"
    // Every alias a zone of the zone database names, defined or not.
    struct AliasReference {
        std::string vsan, zone, alias;
        bool defined = true;
    };
    std::vector<AliasReference> aliasReferences;

    // True when every one of `blocks` was read in full.
    bool hasBlocks(const std::vector<const char*>& blocks) const;
    std::string label() const;  // name, else address, else file name
};

// A fabric of one VSAN: the switches that share its fabric name.
struct SanFabric {
    std::string key;        // "VSAN/fabric name WWN"
    std::string vsan, fabricWwn;
    std::string name;       // "A", "B", ... in the order the fabrics are found, then "fabric N"
    std::vector<size_t> switches;  // collected switches (indexes into SanModel::switches)
    struct Node {
        std::string wwn, name, domain;
        int collected = -1;  // index of its collection, -1 when the run holds none
    };
    std::vector<Node> nodes;  // every switch the fabric tables name, collected ones first
    struct Link {
        size_t from, to;      // indexes into nodes
        std::vector<std::string> interfaces;  // "a1 fc1/15"
    };
    std::vector<Link> links;
};

struct SanDevice {
    std::string portWwn, nodeWwn, aliases, role, fabric, vsan, fcid, symbolicPortName, symbolicNodeName;
    std::string switchName, switchWwn, interface;  // where it is logged in ("" when no collected switch holds the port)
    std::vector<std::string> zones;  // active zones it is in
    std::vector<std::string> peers;  // logged-in ports it is zoned with (port WWN, aliases)
};

// A host: initiator ports with the same node WWN (or, where those differ,
// the same symbolic node name), and the fabrics they are logged in to.
struct SanHost {
    std::string name;  // symbolic node name, else node WWN
    std::vector<std::string> nodeWwns;
    std::vector<std::string> portWwns;
    std::set<std::string> fabrics;  // fabric names
};

struct SanModel {
    std::vector<SanSwitch> switches;
    std::vector<SanFabric> fabrics;
    std::vector<SanDevice> devices;
    std::vector<SanHost> hosts;

    // The fabric a switch's VSAN belongs to, or null.
    const SanFabric* fabricOf(size_t switchIndex, const std::string& vsan) const;
};

// The collection files a path names: the file itself, or every *.xml file of
// a folder (not its subfolders), sorted. False with a message when a path
// is neither, or a folder holds no collection file.
bool collectionPaths(const std::vector<std::string>& paths, std::vector<std::string>& files, std::string& error);

// Reads the files and builds the SAN. A file that cannot be read stops
// with its message in `error`.
bool loadSan(const std::vector<std::string>& files, SanModel& san, std::string& error);

// Switches, fabrics, devices and hosts from switches already read (the
// tests build SanSwitch values from text).
void buildSan(SanModel& san);

// "20:00:..." time stamp of a collection file name's "_yyyymmddThhmmssZ_"
// part, or "".
std::string collectionTimeOfName(const std::string& path);

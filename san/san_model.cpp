// Builds the SAN from its switches' collection files. Fabrics are keyed by
// VSAN and fabric name (the FCS interconnect table's fabric name, else the
// principal switch of the domain manager); a device is placed on the switch
// whose interface holds its fabric port, else on the fabric switch whose
// domain its FC-ID carries.
#include "san/san_model.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

namespace {

// Octets of "aa:bb:..." or plain hex text; empty when neither.
std::vector<unsigned> hexOctets(const std::string& text) {
    // Splits on ':' when the text has one, else into two-character chunks, and parses each part as
    // hex. For example "0a:01:00" and "0a0100" both give {10, 1, 0}. Empty text gives an empty
    // vector.
    std::vector<unsigned> octets;
    const bool colons = text.find(':') != std::string::npos;
    size_t i = 0;
    while (i < text.size()) {
        // Without colons, a text of odd length ends in a one-character part: "abc" gives {0xab,
        // 0xc}.
        size_t end = colons ? text.find(':', i) : i + 2;
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(i, end - i);
        // One bad part discards every octet already read. An empty part (":aa" or "aa::bb") or a
        // part of three or more characters makes the whole result empty, so callers can treat
        // empty as "not an id".
        if (part.empty() || part.size() > 2 || part.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return {};
        octets.push_back(static_cast<unsigned>(std::strtoul(part.c_str(), nullptr, 16)));
        // A trailing colon ends the loop without an empty part, so "aa:" still yields {0xaa}.
        i = colons ? end + 1 : end;
    }
    return octets;
}

// The FCP nibble of an FC-4 features value (4 bits per FC-4 type, word
// order as the FC-4 types bitmap: type 8 is the low nibble of octet 7):
// bit 0 target, bit 1 initiator.
std::string fcpRole(const std::string& features) {
    const std::vector<unsigned> octets = hexOctets(features);
    // Values with fewer than eight octets, or that are not hex, give no role at all.
    if (octets.size() < 8) return "";
    // Only the low nibble of octet 7 counts: 0x02 gives "initiator", 0x01 "target", and 0x03 both
    // bits, so "both".
    const unsigned nibble = octets[7] & 0x0fu;
    if ((nibble & 3u) == 3u) return "both";
    if (nibble & 2u) return "initiator";
    if (nibble & 1u) return "target";
    return "";
}

long long epochOf(const std::string& stamp) {
    // "2026-12-13T04:41:40Z"
    std::tm tm{};
    // Needs at least 19 characters and all six numeric fields of "yyyy-mm-ddThh:mm:ss". The
    // trailing 'Z' is not checked. An unparsable stamp gives 0, the same value as an unknown time.
    if (stamp.size() < 19 || std::sscanf(stamp.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                                         &tm.tm_hour, &tm.tm_min, &tm.tm_sec) != 6)
        return 0;
    // struct tm counts years from 1900 and months from 0, so the parsed calendar values are
    // shifted before conversion.
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    // timegm reads the fields as UTC, matching the 'Z' of the stamps, so the result does not
    // depend on the local time zone.
    return static_cast<long long>(timegm(&tm));
}

void readSwitchExtras(const CollectionFile& file, SanSwitch& sw) {
    // Name-server rows whose FC-4 features show no FCP role add nothing. Their ports get no role,
    // and buildHosts skips them.
    for (const CollectionRow& row : file.rows("MDS_FC_NAME_SERVER")) {
        const std::string role = fcpRole(row.get("fcNameServerFC4Features"));
        if (!role.empty())
            sw.roles[row.get("vsanIndex") + "/" + normalizeHexId(row.get("fcNameServerPortName"), 8)] = role;
    }
    std::map<std::string, std::string> nameOf;
    // Needs sw.model already built, because error rows carry only an ifIndex and are named through
    // the model's interfaces.
    for (const InterfaceView& view : sw.model.interfaces) nameOf[view.ifIndex] = view.name;
    for (const CollectionRow& row : file.rows("MDS_PORT_ERRORS")) {
        const std::string* crc = row.find("fcIfInvalidCrcs");
        // Rows without a CRC column are skipped rather than stored as zero, so a missing counter
        // stays distinct from a zero count.
        if (!crc) continue;
        const auto name = nameOf.find(row.get("ifIndex"));
        // An ifIndex the model does not know is kept as "ifIndex N". Two rows mapping to the same
        // name leave the later value.
        sw.crcErrors[name != nameOf.end() ? name->second : "ifIndex " + row.get("ifIndex")] = *crc;
    }
    std::map<std::pair<std::string, std::string>, std::string> aliasName;
    for (const CollectionRow& row : file.rows("MDS_ZONE_ALIAS"))
        aliasName[{row.get("vsanIndex"), row.get("zoneAliasIndex")}] = row.get("zoneAliasName");
    for (const CollectionRow& row : file.rows("MDS_ZONE"))
        for (int index : bitmapMembers(row.get("zoneAliasList"))) {
            const auto name = aliasName.find({row.get("vsanIndex"), std::to_string(index)});
            // An index with no alias row still gets a reference, named "alias N" with defined
            // false, so undefined aliases can be reported.
            sw.aliasReferences.push_back({row.get("vsanIndex"), row.get("zoneName"),
                                          name != aliasName.end() ? name->second : "alias " + std::to_string(index),
                                          name != aliasName.end()});
        }
    for (const CollectionRow& row : file.rows("MDS_ZONE_DEFAULT"))
        sw.defaultZone[row.get("vsanIndex")] = row.get("zoneDefaultZoneBehaviour") == "1" ? "permit" : "deny";
}

}  // namespace

// An empty list gives true. Any listed block found in blocksMissing gives false.
bool SanSwitch::hasBlocks(const std::vector<const char*>& blocks) const {
    for (const char* block : blocks)
        if (completeness.blocksMissing.count(block)) return false;
    return true;
}

std::string SanSwitch::label() const {
    if (!model.summary.name.empty()) return model.summary.name;
    if (!model.summary.address.empty()) return model.summary.address;
    // Fallback to the file name after the last '/', or the whole path when there is none.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const SanFabric* SanModel::fabricOf(size_t switchIndex, const std::string& vsan) const {
    // Returns the first matching fabric in SanModel::fabrics order, which buildFabrics leaves
    // sorted by VSAN number and name.
    for (const SanFabric& fabric : fabrics)
        if (fabric.vsan == vsan && std::find(fabric.switches.begin(), fabric.switches.end(), switchIndex) != fabric.switches.end())
            return &fabric;
    return nullptr;
}

std::string collectionTimeOfName(const std::string& path) {
    // ..._20261213T044140Z_...
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Looks for '_' at i, 'T' at i+9 and 'Z' at i+16, with digits in between. The first place that
    // fits wins, and a trailing '_' after the 'Z' is not checked.
    for (size_t i = 0; i + 16 <= name.size(); ++i) {
        if (name[i] != '_' || name[i + 9] != 'T' || name[i + 16] != 'Z') continue;
        const std::string stamp = name.substr(i + 1, 16);
        bool digits = true;
        for (size_t k = 0; k < stamp.size(); ++k)
            if (k != 8 && k != 15 && !std::isdigit(static_cast<unsigned char>(stamp[k]))) digits = false;
        if (!digits) continue;
        // Rewrites "yyyymmddThhmmssZ" into "yyyy-mm-ddThh:mm:ssZ", the form epochOf parses.
        return stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + "T" + stamp.substr(9, 2) + ":" +
               stamp.substr(11, 2) + ":" + stamp.substr(13, 2) + "Z";
    }
    return "";
}

bool collectionPaths(const std::vector<std::string>& paths, std::vector<std::string>& files, std::string& error) {
    for (const std::string& path : paths) {
        struct stat info {};
        // Stops at the first path that does not exist. Files found for earlier paths stay in
        // `files`.
        if (::stat(path.c_str(), &info) != 0) {
            error = path + ": no such file or folder";
            return false;
        }
        // Any non-folder is taken as given, whatever its extension. Only folder entries are
        // filtered by name.
        if (!S_ISDIR(info.st_mode)) {
            files.push_back(path);
            continue;
        }
        DIR* dir = ::opendir(path.c_str());
        if (!dir) {
            error = path + ": cannot read the folder";
            return false;
        }
        std::vector<std::string> found;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            // Keeps names longer than ".xml" that do not start with '.' and end in lowercase
            // ".xml". Subfolders are not entered.
            if (name.size() > 4 && name[0] != '.' && name.compare(name.size() - 4, 4, ".xml") == 0)
                found.push_back(path + (path.back() == '/' ? "" : "/") + name);
        }
        ::closedir(dir);
        if (found.empty()) {
            error = "no collection file in " + path;
            return false;
        }
        // Sorted within each folder, and the folders are appended in argument order, so a run's
        // switch indexes are repeatable.
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    // Catches an empty `paths` list. Folders without files have already failed above.
    if (files.empty()) {
        error = "no collection file given";
        return false;
    }
    return true;
}

bool loadSan(const std::vector<std::string>& files, SanModel& san, std::string& error) {
    for (const std::string& path : files) {
        CollectionFile file;
        // The first unreadable file stops loading. Switches read before it stay in `san`, but
        // buildSan is not run for them.
        if (!loadCollectionFile(path, file, error)) return false;
        SanSwitch sw;
        sw.path = path;
        sw.completeness = collectionCompleteness(file);
        sw.model = buildSwitchModel(file);
        // Must follow buildSwitchModel, because it maps error rows through the built interfaces.
        readSwitchExtras(file, sw);
        // Prefers the end time the collection recorded, else the stamp in the file name, else
        // empty.
        sw.collected = !sw.completeness.ended.empty() ? sw.completeness.ended : collectionTimeOfName(path);
        // Is 0 when the time is unknown or unparsable.
        sw.collectedEpoch = epochOf(sw.collected);
        san.switches.push_back(std::move(sw));
    }
    // Runs once after every file is read, since fabrics, devices and hosts span switches.
    buildSan(san);
    return true;
}

namespace {

std::string fabricWwnOf(const SwitchModel& model, const std::string& vsan) {
    // Prefers the fabric name the switch's fabric table gives for the VSAN, then the domain
    // manager's principal switch. A switch with neither falls back to its own WWN and so forms a
    // fabric of its own.
    for (const FabricSwitchView& row : model.fabricSwitches)
        if (row.vsan == vsan && !row.fabricName.empty()) return row.fabricName;
    for (const DomainView& row : model.domains)
        if (row.vsan == vsan && !row.principalSwitchWwn.empty()) return row.principalSwitchWwn;
    return model.summary.wwn;
}

void buildFabrics(SanModel& san) {
    std::map<std::string, size_t> byKey;
    for (size_t i = 0; i < san.switches.size(); ++i) {
        const SwitchModel& model = san.switches[i].model;
        // A VSAN counts if any of the four tables names it. Rows with an empty VSAN are dropped
        // below.
        std::set<std::string> vsans;
        for (const FabricSwitchView& row : model.fabricSwitches) vsans.insert(row.vsan);
        for (const NameServerView& row : model.nameServer) vsans.insert(row.vsan);
        for (const ActiveZoneSetView& row : model.activeZoneSets) vsans.insert(row.vsan);
        for (const ZoneView& row : model.zones) vsans.insert(row.vsan);
        vsans.erase("");
        for (const std::string& vsan : vsans) {
            const std::string wwn = fabricWwnOf(model, vsan);
            // Switches of one VSAN join the same fabric only when they report the same fabric WWN.
            // For example "10/20:00:..." from two switches gives one fabric with both indexes.
            const std::string key = vsan + "/" + wwn;
            auto it = byKey.find(key);
            if (it == byKey.end()) {
                // byKey holds positions in san.fabrics, valid only until the sort below.
                it = byKey.emplace(key, san.fabrics.size()).first;
                SanFabric fabric;
                fabric.key = key;
                fabric.vsan = vsan;
                fabric.fabricWwn = wwn;
                std::string vsanName;
                // The VSAN name comes from the switch that first creates the fabric. If it lists
                // the VSAN more than once, the last name wins.
                for (const VsanView& view : model.vsans)
                    if (view.id == vsan) vsanName = view.name;
                fabric.name = "VSAN " + vsan + (vsanName.empty() ? "" : " " + vsanName);
                san.fabrics.push_back(fabric);
            }
            san.fabrics[it->second].switches.push_back(i);
        }
    }
    // Fabrics of one VSAN number and VSAN name are told apart by their WWN.
    std::map<std::string, int> uses;
    // Counts names after all fabrics exist, so every fabric sharing a name gets its WWN appended,
    // not just the later ones.
    for (const SanFabric& fabric : san.fabrics) ++uses[fabric.name];
    for (SanFabric& fabric : san.fabrics)
        if (uses[fabric.name] > 1) fabric.name += " (" + fabric.fabricWwn + ")";
    std::sort(san.fabrics.begin(), san.fabrics.end(),
              [](const SanFabric& a, const SanFabric& b) {
                  // atoi orders VSANs numerically, "2" before "10", and the name breaks ties.
                  return std::make_pair(std::atoi(a.vsan.c_str()), a.name) < std::make_pair(std::atoi(b.vsan.c_str()), b.name);
              });

    // Switches in natural name order ("a2" before "a10"), so a drawn chain
    // of switches goes round the circle in order.
    auto naturalLess = [](const std::string& a, const std::string& b) {
        // Compares runs of digits as numbers and other characters one by one. For "a2" and "a10",
        // 'a' matches, then "2" has fewer digits than "10", so "a2" sorts first.
        size_t i = 0, j = 0;
        while (i < a.size() && j < b.size()) {
            if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
                size_t ei = i, ej = j;
                while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
                while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
                const std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
                // Fewer digits sorts first, so "a2" comes before "a02". Runs of equal length
                // compare as text.
                if (na.size() != nb.size()) return na.size() < nb.size();
                if (na != nb) return na < nb;
                i = ei, j = ej;
            } else {
                if (a[i] != b[j]) return a[i] < b[j];
                ++i, ++j;
            }
        }
        // When one side runs out, the one with less left sorts first, so a prefix precedes the
        // longer name. Equal names give false.
        return a.size() - i < b.size() - j;
    };
    for (SanFabric& fabric : san.fabrics) {
        // The stable sort keeps collection order for switches whose labels compare equal.
        std::stable_sort(fabric.switches.begin(), fabric.switches.end(), [&](size_t x, size_t y) {
            return naturalLess(san.switches[x].label(), san.switches[y].label());
        });
        std::map<std::string, size_t> nodeOf;
        for (size_t i : fabric.switches) {
            const SwitchSummary& s = san.switches[i].model.summary;
            // Collected switches are added first, in label order, with an empty domain. Their
            // domain is filled from fabric-table rows below.
            nodeOf[s.wwn] = fabric.nodes.size();
            fabric.nodes.push_back({s.wwn, san.switches[i].label(), "", static_cast<int>(i)});
        }
        for (size_t i : fabric.switches)
            for (const FabricSwitchView& row : san.switches[i].model.fabricSwitches) {
                if (row.vsan != fabric.vsan) continue;
                auto it = nodeOf.find(row.wwn);
                // A WWN named by a fabric table but held by no collected switch becomes an
                // uncollected node (index -1), labelled by its name or else its WWN.
                if (it == nodeOf.end()) {
                    nodeOf[row.wwn] = fabric.nodes.size();
                    fabric.nodes.push_back({row.wwn, row.name.empty() ? row.wwn : row.name, row.domain, -1});
                } else if (fabric.nodes[it->second].domain.empty()) {
                    fabric.nodes[it->second].domain = row.domain;
                }
            }
        std::map<std::pair<size_t, size_t>, size_t> linkOf;
        for (size_t i : fabric.switches) {
            const SanSwitch& sw = san.switches[i];
            const size_t from = nodeOf[sw.model.summary.wwn];
            for (const IslView& isl : sw.model.isls) {
                auto to = nodeOf.find(isl.neighbourSwitchWwn);
                // ISLs to switches outside the fabric's nodes, or back to the same node, draw no
                // link.
                if (to == nodeOf.end() || to->second == from) continue;
                // Ordering the pair merges both ends' reports of one ISL into a single undirected
                // link.
                const auto pair = std::minmax(from, to->second);
                auto link = linkOf.find(pair);
                if (link == linkOf.end()) {
                    link = linkOf.emplace(pair, fabric.links.size()).first;
                    fabric.links.push_back({pair.first, pair.second, {}});
                }
                // Each end's interface is listed, so an ISL seen from both switches contributes
                // two entries, such as "a1 fc1/1" and "a2 fc1/3".
                fabric.links[link->second].interfaces.push_back(sw.label() + " " + isl.interface);
            }
        }
    }
}

// The domain of an FC-ID "0a:01:00", as fcsIeDomainId writes it ("10").
std::string domainOfFcid(const std::string& fcid) {
    const std::vector<unsigned> octets = hexOctets(fcid);
    // Exactly three octets are required. The first one, in decimal, is the domain, so "0a:01:00"
    // gives "10".
    return octets.size() == 3 ? std::to_string(octets[0]) : "";
}

void buildDevices(SanModel& san) {
    for (const SanFabric& fabric : san.fabrics) {
        std::map<std::string, size_t> deviceOf;  // port WWN "/" FC-ID -> index
        // Devices from `first` to the end of san.devices are this fabric's, which the later loops
        // rely on.
        const size_t first = san.devices.size();
        for (size_t i : fabric.switches) {
            const SanSwitch& sw = san.switches[i];
            for (const NameServerView& entry : sw.model.nameServer) {
                if (entry.vsan != fabric.vsan) continue;
                // Within a fabric, one device is kept per port WWN and FC-ID pair. The same WWN at
                // two FC-IDs gives two devices.
                const std::string key = entry.portWwn + "/" + entry.fcid;
                auto it = deviceOf.find(key);
                if (it == deviceOf.end()) {
                    it = deviceOf.emplace(key, san.devices.size()).first;
                    SanDevice device;
                    device.portWwn = entry.portWwn;
                    device.nodeWwn = entry.nodeWwn;
                    device.aliases = entry.aliases;
                    device.fabric = fabric.name;
                    device.vsan = entry.vsan;
                    device.fcid = entry.fcid;
                    device.symbolicPortName = entry.symbolicPortName;
                    device.symbolicNodeName = entry.symbolicNodeName;
                    // The role comes from the switch that first reports the device.
                    const auto role = sw.roles.find(entry.vsan + "/" + entry.portWwn);
                    if (role != sw.roles.end()) device.role = role->second;
                    san.devices.push_back(device);
                }
                SanDevice& device = san.devices[it->second];
                // The first switch whose entry names an interface becomes the login location.
                // Switches come in sorted label order.
                if (!entry.interface.empty() && device.interface.empty()) {
                    device.switchName = sw.label();
                    device.switchWwn = sw.model.summary.wwn;
                    device.interface = entry.interface;
                }
                // Aliases missing on the first report are taken from a later one.
                if (device.aliases.empty()) device.aliases = entry.aliases;
            }
        }
        // Ports on switches the run does not hold: the switch of their domain.
        for (size_t d = first; d < san.devices.size(); ++d) {
            // For devices no collected switch holds, the switch is picked by the FC-ID domain. No
            // break is used, so the last node with that domain wins. Without a match, switchName
            // stays empty.
            SanDevice& device = san.devices[d];
            if (!device.switchName.empty()) continue;
            const std::string domain = domainOfFcid(device.fcid);
            for (const SanFabric::Node& node : fabric.nodes)
                if (!domain.empty() && node.domain == domain) {
                    device.switchName = node.name;
                    device.switchWwn = node.wwn;
                }
        }
        // Zones and peers from the active zone set of the fabric's first
        // switch that holds one.
        const ActiveZoneSetView* active = nullptr;
        for (size_t i : fabric.switches) {
            // Within one switch the last zone set for the VSAN is kept. The outer loop stops at
            // the first switch that has any.
            for (const ActiveZoneSetView& set : san.switches[i].model.activeZoneSets)
                if (set.vsan == fabric.vsan) active = &set;
            if (active) break;
        }
        if (!active) continue;
        // A zone member may be a port WWN, node WWN or FC-ID. A node WWN member brings in every
        // port of that node.
        std::map<std::string, std::vector<size_t>> byId;  // port WWN, node WWN, FC-ID -> devices
        for (size_t d = first; d < san.devices.size(); ++d) {
            byId[san.devices[d].portWwn].push_back(d);
            byId[san.devices[d].nodeWwn].push_back(d);
            byId[san.devices[d].fcid].push_back(d);
        }
        for (const ZoneView& zone : active->zones) {
            // The set removes duplicates, so a device named twice in one zone is listed in that
            // zone once.
            std::set<size_t> members;
            for (const ZoneMemberView& member : zone.members) {
                const auto found = byId.find(member.id);
                if (found != byId.end()) members.insert(found->second.begin(), found->second.end());
            }
            for (size_t d : members) {
                SanDevice& device = san.devices[d];
                device.zones.push_back(zone.name);
                // Every other member becomes a peer. A one-member zone is recorded but adds no
                // peers.
                for (size_t peer : members)
                    if (peer != d) {
                        const SanDevice& other = san.devices[peer];
                        const std::string text = other.portWwn + (other.aliases.empty() ? "" : " (" + other.aliases + ")");
                        // Peers are unique across all zones the device is in.
                        if (std::find(device.peers.begin(), device.peers.end(), text) == device.peers.end())
                            device.peers.push_back(text);
                    }
            }
        }
    }
}

void buildHosts(SanModel& san) {
    // Groups of initiator ports by node WWN.
    std::map<std::string, size_t> groupOf;
    std::vector<SanHost> groups;
    std::vector<std::string> symbolic;
    for (const SanDevice& device : san.devices) {
        // Only ports with an initiator role group into hosts. Targets and ports without a role are
        // left out.
        if (device.role != "initiator" && device.role != "both") continue;
        // Ports without a node WWN form a group of their own, keyed by their port WWN.
        const std::string key = device.nodeWwn.empty() ? device.portWwn : device.nodeWwn;
        auto it = groupOf.find(key);
        if (it == groupOf.end()) {
            it = groupOf.emplace(key, groups.size()).first;
            groups.push_back({});
            groups.back().nodeWwns.push_back(key);
            // The group's symbolic name is the first non-empty one among its ports.
            symbolic.push_back(device.symbolicNodeName);
        }
        SanHost& host = groups[it->second];
        if (std::find(host.portWwns.begin(), host.portWwns.end(), device.portWwn) == host.portWwns.end())
            host.portWwns.push_back(device.portWwn);
        host.fabrics.insert(device.fabric);
        if (symbolic[it->second].empty()) symbolic[it->second] = device.symbolicNodeName;
    }
    // Two single-fabric groups in different fabrics with the same symbolic
    // node name, and no other group with it, are one host with two HBAs.
    std::map<std::string, std::vector<size_t>> bySymbolic;
    for (size_t g = 0; g < groups.size(); ++g)
        if (!symbolic[g].empty()) bySymbolic[symbolic[g]].push_back(g);
    std::vector<bool> merged(groups.size(), false);
    for (const auto& [name, members] : bySymbolic) {
        // A symbolic name shared by three or more groups is ambiguous and merges nothing.
        if (members.size() != 2) continue;
        SanHost& a = groups[members[0]];
        SanHost& b = groups[members[1]];
        // Merges only two groups each on one fabric, where the fabrics differ. For example, groups
        // on "VSAN 10" and "VSAN 20" with the same symbolic name become one host reaching both.
        if (a.fabrics.size() != 1 || b.fabrics.size() != 1 || a.fabrics == b.fabrics) continue;
        a.nodeWwns.insert(a.nodeWwns.end(), b.nodeWwns.begin(), b.nodeWwns.end());
        a.portWwns.insert(a.portWwns.end(), b.portWwns.begin(), b.portWwns.end());
        a.fabrics.insert(b.fabrics.begin(), b.fabrics.end());
        // The lower-indexed group absorbs the other, which is then left out of san.hosts.
        merged[members[1]] = true;
    }
    for (size_t g = 0; g < groups.size(); ++g) {
        if (merged[g]) continue;
        // A host without a symbolic name takes its first node WWN (or port WWN) as its name.
        groups[g].name = symbolic[g].empty() ? groups[g].nodeWwns.front() : symbolic[g];
        san.hosts.push_back(groups[g]);
    }
    std::sort(san.hosts.begin(), san.hosts.end(), [](const SanHost& a, const SanHost& b) { return a.name < b.name; });
}

}  // namespace

void buildSan(SanModel& san) {
    // Clears the derived lists so a repeated call rebuilds them instead of appending. Fabrics must
    // exist before devices, and devices before hosts.
    san.fabrics.clear();
    san.devices.clear();
    san.hosts.clear();
    buildFabrics(san);
    buildDevices(san);
    buildHosts(san);
}

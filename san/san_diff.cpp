// Compares two SAN models section by section. Devices and zoning are keyed
// by fabric (VSAN and fabric WWN) and port WWN, switches and interfaces by
// switch WWN and interface name, so a switch that changed address is the
// same switch.
#include "san/san_diff.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "viewer/html_table.h"

namespace {

// The order in which sanDiffText prints sections. A change whose section is not listed here does
// not appear in the text report.
const char* const kSections[] = {"lost paths", "switches", "devices", "zoning", "interfaces", "error counters", "findings"};

// Linear search by switch WWN, giving the first match or null.
const SanSwitch* switchByWwn(const SanModel& san, const std::string& wwn) {
    for (const SanSwitch& sw : san.switches)
        if (sw.model.summary.wwn == wwn) return &sw;
    return nullptr;
}

// Fabrics of `before` whose logins can be compared with `after`: every
// switch of the fabric that `after` still holds read its name server in
// full there (a switch that stopped answering may even drop out of its
// fabric in `after`, its fabric tables unread).
std::set<std::string> fabricsWithWholeLogins(const SanModel& before, const SanModel& after) {
    std::set<std::string> whole;
    for (const SanFabric& fabric : before.fabrics) {
        bool ok = true;
        // A switch absent from `after` leaves the fabric judged. A switch present there must have
        // read MDS_FC_NAME_SERVER in full. The set holds fabric keys of `before`.
        for (size_t i : fabric.switches) {
            const SanSwitch* now = switchByWwn(after, before.switches[i].model.summary.wwn);
            ok = ok && (!now || now->hasBlocks({"MDS_FC_NAME_SERVER"}));
        }
        if (ok) whole.insert(fabric.key);
    }
    return whole;
}

// A device names its fabric by name, so the key is found through that name. The result is empty
// when no fabric has that name.
std::string fabricKeyOfDevice(const SanModel& san, const SanDevice& device) {
    for (const SanFabric& fabric : san.fabrics)
        if (fabric.name == device.fabric) return fabric.key;
    return "";
}

// (fabric key, port WWN) -> device
std::map<std::pair<std::string, std::string>, const SanDevice*> devicesOf(const SanModel& san) {
    std::map<std::pair<std::string, std::string>, const SanDevice*> devices;
    // When two devices share one key, the last one stays in the map.
    for (const SanDevice& device : san.devices) devices[{fabricKeyOfDevice(san, device), device.portWwn}] = &device;
    return devices;
}

// A missing switch name shows as "?", and empty aliases or interface are left out.
std::string deviceText(const SanDevice& d) {
    return d.portWwn + (d.aliases.empty() ? "" : " (" + d.aliases + ")") + " on " + (d.switchName.empty() ? "?" : d.switchName) +
           (d.interface.empty() ? "" : " " + d.interface) + ", " + d.fabric;
}

// The active zoning of a fabric: zone name -> member IDs, from the first
// switch with the active zoning read in full; false when none has it.
bool activeZoning(const SanModel& san, const SanFabric& fabric, std::string& setName,
                  std::map<std::string, std::set<std::string>>& zones) {
    // Switches lacking any of the three zoning blocks are skipped; only the first switch that has
    // all three is used.
    for (size_t i : fabric.switches) {
        const SanSwitch& sw = san.switches[i];
        if (!sw.hasBlocks({"MDS_ENFORCED_ZONE_SET", "MDS_ZONE_ENFORCED", "MDS_ZONE_ENFORCED_MEMBER"}))
            continue;
        // Sets of other VSANs are ignored. If that switch has no set for this VSAN, the result is
        // still true, with no zones and setName unchanged.
        for (const ActiveZoneSetView& set : sw.model.activeZoneSets)
            if (set.vsan == fabric.vsan) {
                setName = set.name;
                for (const ZoneView& zone : set.zones)
                    for (const ZoneMemberView& member : zone.members) zones[zone.name].insert(member.id);
                // Touching each zone name keeps zones without members in the map, so their
                // activation or removal is still seen.
                for (const ZoneView& zone : set.zones) zones[zone.name];
            }
        return true;
    }
    return false;
}

void diffLostPaths(const SanModel& before, const SanModel& after, const std::set<std::string>& wholeAfter, SanDiff& diff) {
    // Hosts matched by any node WWN they share.
    for (const SanHost& old : before.hosts) {
        // When several hosts in `after` share a node WWN, the last one wins. None leaves `now`
        // null, which counts as 0 ports in 0 fabrics.
        const SanHost* now = nullptr;
        for (const SanHost& host : after.hosts)
            for (const std::string& wwn : host.nodeWwns)
                for (const std::string& oldWwn : old.nodeWwns)
                    if (wwn == oldWwn) now = &host;
        // Only fabrics whose logins were read in full may show a loss.
        bool judged = true;
        // If any of the host's fabrics, matched by name, was not read in full in `after`, the host
        // is skipped entirely.
        for (const SanFabric& fabric : before.fabrics)
            if (old.fabrics.count(fabric.name) && !wholeAfter.count(fabric.key)) judged = false;
        if (!judged) continue;
        const size_t portsBefore = old.portWwns.size(), fabricsBefore = old.fabrics.size();
        const size_t portsAfter = now ? now->portWwns.size() : 0, fabricsAfter = now ? now->fabrics.size() : 0;
        // Only a drop in ports or fabrics counts as a loss. 4 ports in 2 fabrics before and 2 in 1
        // now is reported; 4 in 2 before and 5 in 2 now is not.
        if (portsAfter >= portsBefore && fabricsAfter >= fabricsBefore) continue;
        std::vector<std::string> lost;
        // Ports missing now are listed. When only the fabric count fell, the list can be empty and
        // the "gone" part is left out.
        for (const std::string& port : old.portWwns)
            if (!now || std::find(now->portWwns.begin(), now->portWwns.end(), port) == now->portWwns.end()) lost.push_back(port);
        std::string lostText;
        for (const std::string& port : lost) lostText += (lostText.empty() ? "" : ", ") + port;
        diff.changes.push_back({"lost paths", old.name, old.name,
                                "host " + old.name + ": " + std::to_string(portsBefore) + " ports in " +
                                    std::to_string(fabricsBefore) + " fabrics before, " + std::to_string(portsAfter) +
                                    " in " + std::to_string(fabricsAfter) + " now" +
                                    (lostText.empty() ? "" : "; gone: " + lostText)});
    }
}

void diffSwitches(const SanModel& before, const SanModel& after, SanDiff& diff) {
    // Switches are matched by WWN alone, so a changed name or address yields no change here.
    for (const SanSwitch& sw : after.switches)
        if (!switchByWwn(before, sw.model.summary.wwn))
            diff.changes.push_back({"switches", sw.label(), sw.model.summary.wwn,
                                    "switch added: " + sw.label() + " (" + sw.model.summary.wwn + ", " + sw.model.summary.address + ")"});
    for (const SanSwitch& sw : before.switches)
        if (!switchByWwn(after, sw.model.summary.wwn))
            diff.changes.push_back({"switches", sw.label(), sw.model.summary.wwn,
                                    "switch gone: " + sw.label() + " (" + sw.model.summary.wwn + ", " + sw.model.summary.address + ")"});
}

void diffDevices(const SanModel& before, const SanModel& after, const std::set<std::string>& wholeAfter, SanDiff& diff) {
    const auto old = devicesOf(before);
    const auto now = devicesOf(after);
    // Every new login is reported, whether or not its fabric was read in full.
    for (const auto& [key, device] : now)
        if (!old.count(key)) diff.changes.push_back({"devices", device->fabric, device->portWwn, "logged in: " + deviceText(*device)});
    for (const auto& [key, device] : old) {
        // key.first is the fabric key from `before`. A logout is reported only where that fabric's
        // logins were read in full.
        if (now.count(key) || !wholeAfter.count(key.first)) continue;  // not judged: noted once below
        diff.changes.push_back({"devices", device->fabric, device->portWwn, "logged out: " + deviceText(*device)});
    }
    // One note per fabric not read in full, rather than one per device.
    for (const SanFabric& fabric : before.fabrics)
        if (!wholeAfter.count(fabric.key))
            diff.notes.push_back(fabric.name + ": a name server was not read in full; logouts and lost paths not judged");
}

void diffZoning(const SanModel& before, const SanModel& after, SanDiff& diff) {
    for (const SanFabric& old : before.fabrics) {
        bool inAfter = false;
        for (const SanFabric& fabric : after.fabrics) inAfter = inAfter || fabric.key == old.key;
        if (!inAfter)
            diff.notes.push_back(old.name + ": no switch of the fabric in the second run holds its tables; zoning not compared");
    }
    for (const SanFabric& fabric : after.fabrics) {
        const SanFabric* old = nullptr;
        for (const SanFabric& candidate : before.fabrics)
            if (candidate.key == fabric.key) old = &candidate;
        if (!old) continue;
        std::string oldName, newName;
        std::map<std::string, std::set<std::string>> oldZones, newZones;
        // Zoning is compared only when both runs read it in full for this fabric; otherwise a
        // single note is added.
        if (!activeZoning(before, *old, oldName, oldZones) || !activeZoning(after, fabric, newName, newZones)) {
            diff.notes.push_back(fabric.name + ": the active zoning was not read in full; zoning not compared");
            continue;
        }
        auto add = [&](const std::string& object, const std::string& text) {
            diff.changes.push_back({"zoning", fabric.name, object, text});
        };
        // A renamed active set is one change, with the new name as its object, on top of any
        // zone-level changes.
        if (oldName != newName) add(newName, "active zone set " + oldName + " replaced by " + newName);
        for (const auto& [zone, members] : newZones) {
            const auto was = oldZones.find(zone);
            if (was == oldZones.end()) {
                add(zone, "zone " + zone + " activated");
                continue;
            }
            // Member changes use "zone member" as their object, so one member added to two zones
            // gives two changes.
            for (const std::string& member : members)
                if (!was->second.count(member)) add(zone + " " + member, "zone " + zone + ": member " + member + " added");
            for (const std::string& member : was->second)
                if (!members.count(member)) add(zone + " " + member, "zone " + zone + ": member " + member + " removed");
        }
        // Zones found only in the old set are reported as no longer active.
        for (const auto& [zone, members] : oldZones)
            if (!newZones.count(zone)) add(zone, "zone " + zone + " no longer active");
    }
}

// Parses base 10; text that is not a number gives 0.
unsigned long long counterValue(const std::string& text) { return std::strtoull(text.c_str(), nullptr, 10); }

void diffInterfacesAndCounters(const SanModel& before, const SanModel& after, SanDiff& diff) {
    for (const SanSwitch& now : after.switches) {
        const SanSwitch* old = switchByWwn(before, now.model.summary.wwn);
        if (!old) continue;
        // Interface states are compared only when both runs read the interface table in full. The
        // counter comparison below does not need that.
        if (now.hasBlocks({"MDS_IF_ENTRY"}) && old->hasBlocks({"MDS_IF_ENTRY"})) {
            std::map<std::string, const InterfaceView*> oldByName;
            for (const InterfaceView& view : old->model.interfaces) oldByName[view.name] = &view;
            for (const InterfaceView& view : now.model.interfaces) {
                const auto was = oldByName.find(view.name);
                // Reports only an interface that was up before and now has a known state other
                // than up. One that came up, stayed down, is new or has an empty state is skipped.
                if (was == oldByName.end() || was->second->operStatus != "up" || view.operStatus == "up" || view.operStatus.empty())
                    continue;
                diff.changes.push_back({"interfaces", now.label(), view.name,
                                        now.label() + " " + view.name + " went " + view.operStatus +
                                            (view.statusCause.empty() ? "" : " (" + view.statusCause + ")")});
            }
        }
        // The seconds between the two collections, or 0 when either time is zero, which leaves out
        // the rate.
        const long long seconds = now.collectedEpoch && old->collectedEpoch ? now.collectedEpoch - old->collectedEpoch : 0;
        for (const auto& [interface, value] : now.crcErrors) {
            const auto was = old->crcErrors.find(interface);
            if (was == old->crcErrors.end()) continue;
            const unsigned long long a = counterValue(was->second), b = counterValue(value);
            if (b <= a) continue;  // unchanged, or reset by a restart
            std::string rate;
            if (seconds > 0) {
                char text[64];
                // 600 errors before and 720 now over 7200 seconds give "+120, 60.0 per hour".
                std::snprintf(text, sizeof text, ", %.1f per hour", static_cast<double>(b - a) * 3600.0 / static_cast<double>(seconds));
                rate = text;
            }
            diff.changes.push_back({"error counters", now.label(), interface,
                                    now.label() + " " + interface + ": CRC errors " + was->second + " -> " + value + " (+" +
                                        std::to_string(b - a) + rate + ")"});
        }
    }
}

void diffFindings(const std::vector<Finding>& before, const std::vector<Finding>& after, SanDiff& diff) {
    // The key leaves out severity and message, so a finding that only changed severity or text is
    // neither new nor resolved.
    auto key = [](const Finding& f) { return f.check + "|" + f.switchWwn + "|" + f.vsan + "|" + f.object; };
    std::set<std::string> old, now;
    for (const Finding& f : before) old.insert(key(f));
    for (const Finding& f : after) now.insert(key(f));
    // data-incomplete findings are left out in both directions.
    for (const Finding& f : after)
        if (!old.count(key(f)) && f.check != "data-incomplete")
            diff.changes.push_back({"findings", f.switchName, f.object,
                                    std::string("new ") + severityName(f.severity) + " " + f.check + ": " + f.message});
    for (const Finding& f : before)
        if (!now.count(key(f)) && f.check != "data-incomplete")
            diff.changes.push_back({"findings", f.switchName, f.object, "resolved " + f.check + ": " + f.message});
}

}  // namespace

SanDiff diffSans(const SanModel& before, const std::vector<Finding>& beforeFindings, const SanModel& after,
                 const std::vector<Finding>& afterFindings) {
    SanDiff diff;
    // Computed once and shared, so lost paths and logouts judge the same set of fabrics.
    const std::set<std::string> wholeAfter = fabricsWithWholeLogins(before, after);
    // The order of these steps is the order of diff.changes, which the HTML page keeps. The text
    // report regroups the changes by kSections.
    diffLostPaths(before, after, wholeAfter, diff);
    diffSwitches(before, after, diff);
    diffDevices(before, after, wholeAfter, diff);
    diffZoning(before, after, diff);
    diffInterfacesAndCounters(before, after, diff);
    diffFindings(beforeFindings, afterFindings, diff);
    return diff;
}

std::string sanDiffText(const SanDiff& diff) {
    std::string out;
    for (const char* section : kSections) {
        std::vector<const SanChange*> changes;
        for (const SanChange& change : diff.changes)
            if (change.section == section) changes.push_back(&change);
        if (changes.empty()) continue;
        std::string title = section;
        // Only the first letter is raised: "lost paths" becomes the heading "Lost paths (2)".
        title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
        out += title + " (" + std::to_string(changes.size()) + ")\n";
        for (const SanChange* change : changes) out += "  " + change->text + "\n";
    }
    for (const std::string& note : diff.notes) out += "note: " + note + "\n";
    // With no change the report starts with "no change" but still lists the notes.
    if (diff.changes.empty()) out = "no change\n" + out;
    return out;
}

std::string sanDiffPage(const SanDiff& diff, const std::string& beforeName, const std::string& afterName) {
    HtmlTable table{"changes-table", {"Section", "Where", "Object", "Change"}, {"section", "where", "object", "text"}, {}, {}};
    // Rows are keyed by section, place and object, and lost-path rows are marked bad.
    for (const SanChange& change : diff.changes)
        table.rows.push_back({change.section + "/" + change.where + "/" + change.object,
                              {change.section, change.where, change.object, change.text},
                              change.section == "lost paths" ? "bad" : ""});
    std::string body = "<h1>SAN changes</h1>\n<p>From <code>" + htmlEscape(beforeName) + "</code> to <code>" +
                       htmlEscape(afterName) + "</code>.</p>\n";
    body += htmlSection("changes", "Changes", table, "no change");
    // The "Not compared" section appears only when there are notes.
    if (!diff.notes.empty()) {
        body += "<section id=\"notes\"><h2>Not compared</h2><ul>";
        for (const std::string& note : diff.notes) body += "<li>" + htmlEscape(note) + "</li>";
        body += "</ul></section>\n";
    }
    return htmlPage("SAN changes - pelmora diff", body);
}

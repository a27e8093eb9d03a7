// The check table and the audit runner. Checks of one switch's data run on
// every switch of every fabric; since the switches of a fabric hold the
// same zoning, the same finding from several of them is kept once, on the
// first switch. Fabric checks compare the switches of a fabric; SAN checks
// look at every device.
#include "san/audit.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "viewer/model_json.h"

namespace {

// The blocks each check reads. Alias names are needed only where a check
// is about aliases: members through aliases come from the member tables.
const std::vector<const char*> kZones = {"MDS_ZONE", "MDS_ZONE_MEMBER"};
const std::vector<const char*> kZoneSets = {"MDS_ZONE_SET", "MDS_ZONE"};
const std::vector<const char*> kAliases = {"MDS_ZONE_ALIAS", "MDS_ZONE"};
const std::vector<const char*> kAliasMembers = {"MDS_ZONE_ALIAS", "MDS_ZONE_MEMBER"};
// Checks of the active zone set list all three enforced blocks, so a switch missing any one of
// them is skipped by those checks.
const std::vector<const char*> kActiveZoning = {"MDS_ENFORCED_ZONE_SET", "MDS_ZONE_ENFORCED", "MDS_ZONE_ENFORCED_MEMBER"};
const std::vector<const char*> kNameServer = {"MDS_FC_NAME_SERVER"};
const std::vector<const char*> kDefaultZone = {"MDS_ZONE_DEFAULT"};

// Takes a by value, so each check's block list is a fresh vector; it joins the fixed lists in the
// check table.
std::vector<const char*> plus(std::vector<const char*> a, const std::vector<const char*>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What a check sees: the SAN, the fabric and (for switch checks) the switch.
struct CheckInput {
    const SanModel& san;
    const SanFabric& fabric;
    // For Fabric scope this is the fabric's first switch and for San scope it is 0; those checks
    // walk fabric.switches or san.devices themselves rather than calling sw().
    size_t switchIndex;
    const SanSwitch& sw() const { return san.switches[switchIndex]; }
};

// Adds a finding on a switch (index into san.switches), with object and message.
using Emit = std::function<void(size_t switchIndex, const std::string& object, const std::string& message)>;

// auditSan runs a Switch check once per switch that has its blocks. A SwitchInFabric check runs
// once per switch, but only when every switch of the fabric has the blocks. A Fabric check runs
// once per fabric, and a San check runs once for the whole SAN.
enum class Scope {
    Switch,  // one switch's data for one fabric's VSAN; needs its blocks on that switch
    SwitchInFabric,  // one switch's zoning against the logins of its whole fabric; needs the blocks on every switch
    Fabric,  // every switch of a fabric; needs its blocks on every one
    San      // every device; needs its blocks on every switch
};

// One row of checkTable. name is the finding's check key and the first word of a line in an
// accepted file. blocks are matched against each switch's completeness.blocksMissing before run is
// called.
struct Check {
    const char* name;
    Severity severity;
    Scope scope;
    std::vector<const char*> blocks;
    std::function<void(const CheckInput&, const Emit&)> run;
};

// Sorted and deduplicated so that zones listing the same members in another order or with a repeat
// compare equal, e.g. {b, a, b} gives {a, b}; checkDuplicateZone and contentOf compare these
// vectors.
std::vector<std::string> memberIds(const ZoneView& zone) {
    std::vector<std::string> ids;
    for (const ZoneMemberView& m : zone.members) ids.push_back(m.id);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// The first active zone set for the VSAN, or null when the switch holds none for it.
const ActiveZoneSetView* activeOf(const SwitchModel& model, const std::string& vsan) {
    for (const ActiveZoneSetView& set : model.activeZoneSets)
        if (set.vsan == vsan) return &set;
    return nullptr;
}

// Port WWNs, node WWNs and FC-IDs every name server of the fabric lists.
struct FabricLogins {
    std::set<std::string> ports, nodes, fcids;
    // Roles come from each switch's roles map keyed "vsan/portWwn"; a later switch's role replaces
    // an earlier one's for the same port.
    std::map<std::string, std::string> roleOfPort;
    // Node WWN to the port WWNs logged in under it, so a zone member given as a node WWN can be
    // expanded to its ports.
    std::map<std::string, std::set<std::string>> portsOfNode;
};

// Takes the union over every switch of the fabric, not only the switch under check, so a device
// logged in anywhere in the fabric counts; only entries of the fabric's VSAN are taken.
FabricLogins loginsOf(const CheckInput& in) {
    FabricLogins logins;
    for (size_t i : in.fabric.switches) {
        const SanSwitch& sw = in.san.switches[i];
        for (const NameServerView& entry : sw.model.nameServer) {
            if (entry.vsan != in.fabric.vsan) continue;
            logins.ports.insert(entry.portWwn);
            logins.nodes.insert(entry.nodeWwn);
            logins.fcids.insert(entry.fcid);
            logins.portsOfNode[entry.nodeWwn].insert(entry.portWwn);
            const auto role = sw.roles.find(entry.vsan + "/" + entry.portWwn);
            if (role != sw.roles.end()) logins.roleOfPort[entry.portWwn] = role->second;
        }
    }
    return logins;
}

// An id X with aliases "a1" gives "X (a1)"; without aliases it gives just X.
std::string withAliases(const ZoneMemberView& member) {
    return member.id + (member.aliases.empty() ? "" : " (" + member.aliases + ")");
}

void checkEmptyZone(const CheckInput& in, const Emit& emit) {
    for (const ZoneView& zone : in.sw().model.zones)
        if (zone.vsan == in.fabric.vsan && zone.members.empty())
            emit(in.switchIndex, zone.name, "zone " + zone.name + " has no member");
}

// Counts distinct IDs, so a zone naming one member twice is still reported as single-member; the
// message shows the first listed member.
void checkSingleMemberZone(const CheckInput& in, const Emit& emit) {
    for (const ZoneView& zone : in.sw().model.zones)
        if (zone.vsan == in.fabric.vsan && memberIds(zone).size() == 1)
            emit(in.switchIndex, zone.name, "zone " + zone.name + " has a single member, " + withAliases(zone.members.front()));
}

// A zone counts as used when any defined zone set of the same VSAN names it, whether or not that
// set is active.
void checkZoneNotInZoneSet(const CheckInput& in, const Emit& emit) {
    std::set<std::string> used;
    for (const ZoneSetView& set : in.sw().model.zoneSets)
        if (set.vsan == in.fabric.vsan) used.insert(set.zones.begin(), set.zones.end());
    for (const ZoneView& zone : in.sw().model.zones)
        if (zone.vsan == in.fabric.vsan && !used.count(zone.name))
            emit(in.switchIndex, zone.name, "zone " + zone.name + " is in no zone set");
}

// The first zone met with a given member list is the one later zones are reported against: zones
// A{x,y} then B{y,x} give "zone B has the same members as zone A". Empty zones are skipped because
// empty-zone reports them.
void checkDuplicateZone(const CheckInput& in, const Emit& emit) {
    std::map<std::vector<std::string>, std::string> firstWith;
    for (const ZoneView& zone : in.sw().model.zones) {
        if (zone.vsan != in.fabric.vsan) continue;
        const std::vector<std::string> ids = memberIds(zone);
        if (ids.empty()) continue;
        const auto [it, fresh] = firstWith.emplace(ids, zone.name);
        if (!fresh) emit(in.switchIndex, zone.name, "zone " + zone.name + " has the same members as zone " + it->second);
    }
}

void checkMemberNotLoggedIn(const CheckInput& in, const Emit& emit) {
    const ActiveZoneSetView* active = activeOf(in.sw().model, in.fabric.vsan);
    if (!active) return;
    const FabricLogins logins = loginsOf(in);
    for (const ZoneView& zone : active->zones)
        for (const ZoneMemberView& member : zone.members) {
            // A wwn member passes when it matches either a port or a node WWN, and an fcAddr
            // member when it matches an FC-ID. A member of any other format is taken as logged in
            // and is never reported.
            bool loggedIn = true;
            if (member.format == "wwn") loggedIn = logins.ports.count(member.id) || logins.nodes.count(member.id);
            else if (member.format == "fcAddr") loggedIn = logins.fcids.count(member.id);
            if (!loggedIn)
                emit(in.switchIndex, member.id,
                     "member " + withAliases(member) + " of active zone " + zone.name + " (zone set " + active->name +
                         ") is logged in to no switch of the fabric");
        }
}

// Reads only this switch's name server. When the switch has no active zone set for the VSAN, zoned
// stays empty and every login is reported. A login counts as zoned when its port WWN, node WWN or
// FC-ID is a member ID of any active zone.
void checkDeviceNotZoned(const CheckInput& in, const Emit& emit) {
    const ActiveZoneSetView* active = activeOf(in.sw().model, in.fabric.vsan);
    std::set<std::string> zoned;
    if (active)
        for (const ZoneView& zone : active->zones)
            for (const ZoneMemberView& member : zone.members) zoned.insert(member.id);
    for (const NameServerView& entry : in.sw().model.nameServer) {
        if (entry.vsan != in.fabric.vsan) continue;
        if (zoned.count(entry.portWwn) || zoned.count(entry.nodeWwn) || zoned.count(entry.fcid)) continue;
        emit(in.switchIndex, entry.portWwn,
             "port " + entry.portWwn + (entry.aliases.empty() ? "" : " (" + entry.aliases + ")") + ", FC-ID " + entry.fcid +
                 ", is logged in but in no active zone");
    }
}

void checkMultiInitiatorZone(const CheckInput& in, const Emit& emit) {
    const ActiveZoneSetView* active = activeOf(in.sw().model, in.fabric.vsan);
    if (!active) return;
    const FabricLogins logins = loginsOf(in);
    // Only the roles "initiator" and "both" count; a port with no known role is never an
    // initiator.
    auto isInitiator = [&](const std::string& port) {
        const auto role = logins.roleOfPort.find(port);
        return role != logins.roleOfPort.end() && (role->second == "initiator" || role->second == "both");
    };
    for (const ZoneView& zone : active->zones) {
        std::set<std::string> initiators;
        // A member counts for itself when its ID is an initiator port, and for each initiator port
        // behind it when it is a node WWN. Ports are kept in a set, so a port named both directly
        // and through its node counts once.
        for (const ZoneMemberView& member : zone.members) {
            if (isInitiator(member.id)) initiators.insert(member.id);
            const auto ports = logins.portsOfNode.find(member.id);
            if (ports != logins.portsOfNode.end())
                for (const std::string& port : ports->second)
                    if (isInitiator(port)) initiators.insert(port);
        }
        if (initiators.size() > 1)
            emit(in.switchIndex, zone.name,
                 "active zone " + zone.name + " holds " + std::to_string(initiators.size()) + " initiators");
    }
}

// Looks at every defined zone of the VSAN, not only active ones. A member is taken as a node WWN
// only when it is among the fabric's node WWNs and not among its port WWNs, so a WWN logged in
// nowhere is not reported here.
void checkNodeWwnMember(const CheckInput& in, const Emit& emit) {
    const FabricLogins logins = loginsOf(in);
    for (const ZoneView& zone : in.sw().model.zones) {
        if (zone.vsan != in.fabric.vsan) continue;
        for (const ZoneMemberView& member : zone.members)
            if (member.format == "wwn" && logins.nodes.count(member.id) && !logins.ports.count(member.id))
                emit(in.switchIndex, member.id,
                     "zone " + zone.name + " names node WWN " + member.id + ", which zones every port of that node");
    }
}

void checkMixedMemberTypes(const CheckInput& in, const Emit& emit) {
    for (const ZoneView& zone : in.sw().model.zones) {
        if (zone.vsan != in.fabric.vsan) continue;
        std::set<std::string> formats;
        for (const ZoneMemberView& member : zone.members) formats.insert(member.format);
        // The set holds the formats sorted, so the list comes out in order, e.g. "fcAddr, wwn".
        if (formats.size() > 1) {
            std::string list;
            for (const std::string& format : formats) list += (list.empty() ? "" : ", ") + format;
            emit(in.switchIndex, zone.name, "zone " + zone.name + " mixes member types: " + list);
        }
    }
}

// Zone name -> member IDs.
std::map<std::string, std::vector<std::string>> contentOf(const std::vector<ZoneView>& zones, const std::string& vsan,
                                                          const std::vector<std::string>* only) {
    // When only is given, just the zones it names are taken; a named zone absent from the VSAN
    // then shows up in contentDifference as lacking. A zone name seen twice keeps its last member
    // list.
    std::map<std::string, std::vector<std::string>> content;
    for (const ZoneView& zone : zones)
        if (zone.vsan == vsan && (!only || std::find(only->begin(), only->end(), zone.name) != only->end()))
            content[zone.name] = memberIds(zone);
    return content;
}

std::string contentDifference(const std::map<std::string, std::vector<std::string>>& want,
                              const std::map<std::string, std::vector<std::string>>& have) {
    // Notes come in map order: first zones of want that have is missing or holds with other
    // members, then zones only have holds.
    std::vector<std::string> notes;
    for (const auto& [zone, ids] : want) {
        const auto other = have.find(zone);
        if (other == have.end()) notes.push_back("lacks zone " + zone);
        else if (other->second != ids) notes.push_back("zone " + zone + " has other members");
    }
    for (const auto& [zone, ids] : have)
        if (!want.count(zone)) notes.push_back("has zone " + zone + " in addition");
    std::string text;
    // Only the first three notes are spelled out; five notes give three of them plus "; 2 more".
    for (size_t i = 0; i < notes.size() && i < 3; ++i) text += (text.empty() ? "" : "; ") + notes[i];
    if (notes.size() > 3) text += "; " + std::to_string(notes.size() - 3) + " more";
    return text;
}

void checkZoningNotActivated(const CheckInput& in, const Emit& emit) {
    const SwitchModel& model = in.sw().model;
    const ActiveZoneSetView* active = activeOf(model, in.fabric.vsan);
    if (!active) return;
    // Looks up the defined zone set of the active set's name; when several match, the last one
    // wins.
    const ZoneSetView* defined = nullptr;
    for (const ZoneSetView& set : model.zoneSets)
        if (set.vsan == in.fabric.vsan && set.name == active->name) defined = &set;
    if (!defined) {
        emit(in.switchIndex, active->name, "the active zone set " + active->name + " is not in the zone database");
        return;
    }
    // want is the switch's zone database limited to the zone names of the defined set, and have is
    // the active copy. Each maps zone names to sorted member IDs, so member order does not matter.
    const auto want = contentOf(model.zones, in.fabric.vsan, &defined->zones);
    const auto have = contentOf(active->zones, in.fabric.vsan, nullptr);
    if (want != have)
        emit(in.switchIndex, active->name,
             "zone set " + active->name + " was changed and not activated: the active copy " + contentDifference(want, have));
}

void checkActiveZoneSetDiffers(const CheckInput& in, const Emit& emit) {
    // The reference is the active zone set most switches of the fabric hold
    // (on a tie, the first switch's).
    using Content = std::pair<std::string, std::map<std::string, std::vector<std::string>>>;
    // One entry per fabric switch, in fabric order. A switch without an active zone set for the
    // VSAN gets an empty name and empty content, so such switches agree with each other.
    std::vector<Content> contents;
    for (size_t i : in.fabric.switches) {
        const ActiveZoneSetView* active = activeOf(in.san.switches[i].model, in.fabric.vsan);
        contents.push_back(active ? Content{active->name, contentOf(active->zones, in.fabric.vsan, nullptr)} : Content{});
    }
    size_t reference = 0, best = 0;
    for (size_t a = 0; a < contents.size(); ++a) {
        // The strict > keeps the earliest of equally common contents: with contents A, B, B, A, A
        // reaches a count of 2 first and B's 2 does not beat it, so switch 0 is the reference.
        const size_t same = static_cast<size_t>(std::count(contents.begin(), contents.end(), contents[a]));
        if (same > best) best = same, reference = a;
    }
    const std::string referenceSwitch = in.san.switches[in.fabric.switches[reference]].label();
    for (size_t a = 0; a < contents.size(); ++a) {
        if (contents[a] == contents[reference]) continue;
        const std::string name = contents[a].first.empty() ? "(no active zone set)" : contents[a].first;
        // When the names differ, the message gives both names. When the names match, it lists the
        // content difference with the reference as want, so "lacks zone Z" means the differing
        // switch lacks Z.
        std::string how = contents[a].first != contents[reference].first
                              ? "is named " + name + ", on " + referenceSwitch + " " + contents[reference].first
                              : contentDifference(contents[reference].second, contents[a].second) + " against " +
                                    referenceSwitch;
        // The finding lands on the differing switch, and its object is that switch's set name.
        // Because seen keys on check, fabric and object, two differing switches with the same set
        // name give one finding.
        emit(in.fabric.switches[a], name, "the active zone set differs from the rest of the fabric: it " + how);
    }
}

void checkDefaultZonePermit(const CheckInput& in, const Emit& emit) {
    // defaultZone maps a VSAN to its policy text. Only the exact value "permit" is reported; a
    // VSAN missing from the map is not.
    const auto it = in.sw().defaultZone.find(in.fabric.vsan);
    if (it != in.sw().defaultZone.end() && it->second == "permit")
        emit(in.switchIndex, "default zone",
             "the default zone of VSAN " + in.fabric.vsan + " permits traffic between ports in no zone");
}

// An alias counts as used when any alias reference of this switch for the VSAN names it.
void checkUnusedAlias(const CheckInput& in, const Emit& emit) {
    std::set<std::string> used;
    for (const SanSwitch::AliasReference& ref : in.sw().aliasReferences)
        if (ref.vsan == in.fabric.vsan) used.insert(ref.alias);
    for (const ZoneAliasView& alias : in.sw().model.aliases)
        if (alias.vsan == in.fabric.vsan && !used.count(alias.name))
            emit(in.switchIndex, alias.name, "alias " + alias.name + " is in no zone");
}

void checkEmptyAlias(const CheckInput& in, const Emit& emit) {
    for (const ZoneAliasView& alias : in.sw().model.aliases)
        if (alias.vsan == in.fabric.vsan && alias.members.empty())
            emit(in.switchIndex, alias.name, "alias " + alias.name + " has no member");
}

void checkUndefinedAlias(const CheckInput& in, const Emit& emit) {
    // The finding's object is the undefined alias name, so several zones naming it on one fabric
    // give one finding, from the first reference met.
    for (const SanSwitch::AliasReference& ref : in.sw().aliasReferences)
        if (ref.vsan == in.fabric.vsan && !ref.defined)
            emit(in.switchIndex, ref.alias, "zone " + ref.zone + " names " + ref.alias + ", which is not defined");
}

// Returns san.switches.size() when no switch's WWN matches or the device has no switch WWN.
// Findings emitted with that index keep empty switch fields.
size_t switchOfDevice(const SanModel& san, const SanDevice& device) {
    for (size_t i = 0; i < san.switches.size(); ++i)
        if (!device.switchWwn.empty() && san.switches[i].model.summary.wwn == device.switchWwn) return i;
    return san.switches.size();
}

void checkDuplicateWwn(const CheckInput& in, const Emit& emit) {
    std::map<std::string, std::vector<const SanDevice*>> byPort;
    // Groups every device of the SAN by port WWN; a WWN held by two or more devices gives one
    // finding, placed on the switch of the first device in its group.
    for (const SanDevice& device : in.san.devices) byPort[device.portWwn].push_back(&device);
    for (const auto& [wwn, devices] : byPort) {
        if (devices.size() < 2) continue;
        std::string places;
        for (const SanDevice* device : devices)
            places += (places.empty() ? "" : "; ") + (device->switchName.empty() ? "?" : device->switchName) + " " +
                      device->interface + " (" + device->fabric + ", FC-ID " + device->fcid + ")";
        emit(switchOfDevice(in.san, *devices.front()), wwn, "port WWN " + wwn + " is logged in at " +
                                                                  std::to_string(devices.size()) + " places: " + places);
    }
}

void checkSingleFabricHost(const CheckInput& in, const Emit& emit) {
    std::set<std::string> fabricsWithDevices;
    for (const SanDevice& device : in.san.devices) fabricsWithDevices.insert(device.fabric);
    if (fabricsWithDevices.size() < 2) return;  // a SAN of one fabric has no second path to miss
    for (const SanHost& host : in.san.hosts) {
        if (host.fabrics.size() != 1) continue;
        // where ends as the switch of the last device carrying the host's first port WWN, or as no
        // switch when none does.
        size_t where = in.san.switches.size();
        for (const SanDevice& device : in.san.devices)
            if (device.portWwn == host.portWwns.front()) where = switchOfDevice(in.san, device);
        emit(where, host.name, "host " + host.name + " reaches the SAN through one fabric only (" + *host.fabrics.begin() + ")");
    }
}

// Built once. Its order is the order in which auditSan runs the checks and auditCheckList lists
// them.
const std::vector<Check>& checkTable() {
    static const std::vector<Check> checks = {
        {"empty-zone", Severity::Warning, Scope::Switch, kZones, checkEmptyZone},
        {"single-member-zone", Severity::Warning, Scope::Switch, kZones, checkSingleMemberZone},
        {"zone-not-in-zone-set", Severity::Info, Scope::Switch, kZoneSets, checkZoneNotInZoneSet},
        {"duplicate-zone", Severity::Warning, Scope::Switch, kZones, checkDuplicateZone},
        {"member-not-logged-in", Severity::Warning, Scope::SwitchInFabric, plus(kActiveZoning, kNameServer), checkMemberNotLoggedIn},
        {"device-not-zoned", Severity::Warning, Scope::Switch, plus(kActiveZoning, kNameServer), checkDeviceNotZoned},
        {"multi-initiator-zone", Severity::Warning, Scope::SwitchInFabric, plus(kActiveZoning, kNameServer), checkMultiInitiatorZone},
        {"node-wwn-member", Severity::Warning, Scope::SwitchInFabric, plus(kZones, kNameServer), checkNodeWwnMember},
        {"mixed-member-types", Severity::Info, Scope::Switch, kZones, checkMixedMemberTypes},
        {"zoning-not-activated", Severity::Warning, Scope::Switch, plus(plus(kZones, kZoneSets), kActiveZoning), checkZoningNotActivated},
        {"active-zone-set-differs", Severity::Error, Scope::Fabric, kActiveZoning, checkActiveZoneSetDiffers},
        {"default-zone-permit", Severity::Warning, Scope::Switch, kDefaultZone, checkDefaultZonePermit},
        {"duplicate-wwn", Severity::Error, Scope::San, kNameServer, checkDuplicateWwn},
        {"unused-alias", Severity::Info, Scope::Switch, kAliases, checkUnusedAlias},
        {"empty-alias", Severity::Warning, Scope::Switch, kAliasMembers, checkEmptyAlias},
        {"undefined-alias", Severity::Warning, Scope::Switch, kAliases, checkUndefinedAlias},
        {"single-fabric-host", Severity::Error, Scope::San, kNameServer, checkSingleFabricHost},
    };
    return checks;
}

// Sort key: errors first, then warnings, then everything else.
int rank(Severity severity) { return severity == Severity::Error ? 0 : severity == Severity::Warning ? 1 : 2; }

}  // namespace

const char* severityName(Severity severity) {
    return severity == Severity::Error ? "error" : severity == Severity::Warning ? "warning" : "info";
}

// The table's checks plus data-incomplete, which auditSan emits itself rather than running from
// the table.
std::vector<CheckInfo> auditCheckList() {
    std::vector<CheckInfo> list;
    for (const Check& check : checkTable()) list.push_back({check.name, check.severity});
    list.push_back({"data-incomplete", Severity::Info});
    return list;
}

std::vector<Finding> auditSan(const SanModel& san) {
    std::vector<Finding> findings;
    // Shared by all checks and fabrics. The key leaves out the switch, so a finding repeated on
    // several switches of one fabric is kept from the first switch in fabric order.
    std::set<std::tuple<std::string, std::string, std::string>> seen;  // check, fabric, object
    // switch -> (missing blocks, skipped checks)
    std::map<size_t, std::pair<std::set<std::string>, std::set<std::string>>> skipped;
    // Records each missing block of the check on switch i, and the check as skipped there. It
    // returns whether any block was missing.
    auto missingOn = [&](size_t i, const Check& check) {
        bool missing = false;
        for (const char* block : check.blocks)
            if (san.switches[i].completeness.blocksMissing.count(block)) {
                skipped[i].first.insert(block);
                missing = true;
            }
        if (missing) skipped[i].second.insert(check.name);
        return missing;
    };
    for (const Check& check : checkTable()) {
        auto emitFor = [&](const std::string& fabricKey, const std::string& vsan) -> Emit {
            // The fabric key and VSAN are captured by value, and check, seen, findings and san by
            // reference. The returned Emit is only used inside this loop over the table.
            return [&, fabricKey, vsan](size_t i, const std::string& object, const std::string& message) {
                if (!seen.insert({check.name, fabricKey, object}).second) return;
                Finding finding{check.name, check.severity, "", "", vsan, object, message, false};
                // Any index of san.switches.size() or more, such as the one switchOfDevice returns
                // when nothing matches, leaves switchName and switchWwn empty.
                if (i < san.switches.size()) {
                    finding.switchName = san.switches[i].label();
                    finding.switchWwn = san.switches[i].model.summary.wwn;
                }
                findings.push_back(finding);
            };
        };
        if (check.scope == Scope::San) {
            bool whole = true;
            // missingOn is evaluated before whole, so every switch's missing blocks are recorded,
            // not only up to the first gap.
            for (size_t i = 0; i < san.switches.size(); ++i) whole = !missingOn(i, check) && whole;
            if (whole && !san.fabrics.empty())
                check.run(CheckInput{san, san.fabrics.front(), 0}, emitFor("", ""));
            continue;
        }
        for (const SanFabric& fabric : san.fabrics) {
            const Emit emit = emitFor(fabric.key, fabric.vsan);
            if (check.scope != Scope::Switch) {
                bool whole = true;
                // For SwitchInFabric and Fabric checks, one switch lacking a block skips the whole
                // fabric, while every switch's gaps are still recorded.
                for (size_t i : fabric.switches) whole = !missingOn(i, check) && whole;
                if (!whole) continue;
                if (check.scope == Scope::Fabric) check.run(CheckInput{san, fabric, fabric.switches.front()}, emit);
                else
                    for (size_t i : fabric.switches) check.run(CheckInput{san, fabric, i}, emit);
                continue;
            }
            // Switch checks are decided per switch: a switch lacking a block is skipped while the
            // others of the fabric still run.
            for (size_t i : fabric.switches)
                if (!missingOn(i, check)) check.run(CheckInput{san, fabric, i}, emit);
        }
    }
    // A switch in no fabric (its fabric tables, name server and zoning all
    // unread) is audited by no check of a fabric: say which it skipped.
    for (size_t i = 0; i < san.switches.size(); ++i) {
        bool inFabric = false;
        for (const SanFabric& fabric : san.fabrics)
            inFabric = inFabric || std::find(fabric.switches.begin(), fabric.switches.end(), i) != fabric.switches.end();
        if (inFabric) continue;
        for (const Check& check : checkTable())
            if (check.scope != Scope::San) missingOn(i, check);
    }
    for (const auto& [i, what] : skipped) {
        std::string blocks, checks;
        for (const std::string& block : what.first) blocks += (blocks.empty() ? "" : ", ") + block;
        for (const std::string& check : what.second) checks += (checks.empty() ? "" : ", ") + check;
        // One data-incomplete finding per switch, with the block list as its object, so an
        // accepted-file line must give that exact list to accept it.
        findings.push_back({"data-incomplete", Severity::Info, san.switches[i].label(), san.switches[i].model.summary.wwn, "",
                            blocks, "not read in full: " + blocks + "; skipped for this switch: " + checks, false});
    }
    // Within a severity, findings sort by check name, then switch, VSAN and object. stable_sort
    // keeps the emission order of findings equal on all five keys.
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
        return std::make_tuple(rank(a.severity), a.check, a.switchName, a.vsan, a.object) <
               std::make_tuple(rank(b.severity), b.check, b.switchName, b.vsan, b.object);
    });
    return findings;
}

std::vector<Finding> findingsOfSwitch(const std::vector<Finding>& findings, const SanSwitch& sw) {
    std::vector<Finding> mine;
    for (const Finding& finding : findings)
        if (finding.switchWwn == sw.model.summary.wwn && finding.switchName == sw.label()) mine.push_back(finding);
    return mine;
}

// On failure, findings are left unchanged and error names the file, or the file and line number.
bool applyAccepted(const std::string& path, std::vector<Finding>& findings, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::set<std::pair<std::string, std::string>> accepted;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Drops a trailing CR so files with CRLF line ends parse the same way.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        const size_t gap = line.find_first_of(" \t", start);
        const size_t object = gap == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", gap);
        if (object == std::string::npos) {
            error = path + ":" + std::to_string(number) + ": want CHECK OBJECT";
            return false;
        }
        const size_t end = line.find_last_not_of(" \t");
        // The check runs up to the first blank, and the object from the next non-blank to the last
        // non-blank, so it may hold inner spaces: "  empty-zone   zone A  " gives "empty-zone" and
        // "zone A".
        accepted.insert({line.substr(start, gap - start), line.substr(object, end + 1 - object)});
    }
    // Every finding's flag is set anew, so an acceptance not listed in this file is cleared.
    for (Finding& finding : findings) finding.accepted = accepted.count({finding.check, finding.object}) > 0;
    return true;
}

std::string findingsText(const std::vector<Finding>& findings) {
    std::string out;
    size_t accepted = 0;
    // Groups by severity in error, warning, info order, keeping the sorted order within each
    // group; accepted findings are only counted.
    for (Severity severity : {Severity::Error, Severity::Warning, Severity::Info}) {
        std::vector<const Finding*> group;
        for (const Finding& finding : findings) {
            if (finding.severity != severity) continue;
            if (finding.accepted) ++accepted;
            else group.push_back(&finding);
        }
        if (group.empty()) continue;
        out += std::string(severityName(severity)) + " (" + std::to_string(group.size()) + ")\n";
        for (const Finding* f : group)
            out += "  " + f->check + "  " + (f->switchName.empty() ? "-" : f->switchName) +
                   (f->vsan.empty() ? "" : " VSAN " + f->vsan) + "  " + f->object + ": " + f->message + "\n";
    }
    // When every finding is accepted, the text is "no findings" followed by the accepted count.
    if (out.empty()) out = "no findings\n";
    if (accepted) out += std::to_string(accepted) + " accepted finding(s) not shown\n";
    return out;
}

std::string findingsJson(const std::vector<Finding>& findings) {
    std::string out = "{\"findings\": [";
    bool first = true;
    size_t accepted = 0;
    for (const Finding& f : findings) {
        if (f.accepted) {
            ++accepted;
            continue;
        }
        // Every value goes through jsonString. The first flag puts a comma before every entry but
        // the first; with no unaccepted finding the array is "[]".
        out += std::string(first ? "\n" : ",\n") + "  {\"check\": " + jsonString(f.check) +
               ", \"severity\": " + jsonString(severityName(f.severity)) + ", \"switch\": " + jsonString(f.switchName) +
               ", \"switchWwn\": " + jsonString(f.switchWwn) + ", \"vsan\": " + jsonString(f.vsan) +
               ", \"object\": " + jsonString(f.object) + ", \"message\": " + jsonString(f.message) + "}";
        first = false;
    }
    return out + (first ? "" : "\n") + "], \"accepted\": " + std::to_string(accepted) + "}\n";
}

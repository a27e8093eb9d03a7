// Compares the switch models of two collection files section by section;
// rows are matched on their identity (interface ifIndex, VSAN and zone name,
// VSAN and port WWN, ...), never on their position, so a reordered table is
// no change.
#include "viewer/collection_diff.h"

#include <map>
#include <set>

#include "collect/block_catalogue.h"
#include "hostlib/text/terminal_text.h"
#include "viewer/html_table.h"
#include "viewer/switch_model.h"

namespace {

// The order in which diffCollections lists groups. A change whose group is not in this list is
// dropped there, so a new group must also be added here.
const char* const kGroupOrder[] = {"zoning", "interfaces", "name server", "VSANs", "port channels", "fabric",
                                   "units", "ports", "sensors", "system", "values"};

// Appends changes to a vector that the caller owns and must keep alive. The section functions
// below share one Differ, so all their changes land in one list.
class Differ {
public:
    explicit Differ(std::vector<Change>& changes) : changes_(changes) {}

    // Records nothing when the two texts are equal, so callers can compare every field
    // unconditionally.
    void value(const std::string& group, const std::string& subject, const std::string& what, const std::string& before,
               const std::string& after) {
        if (before != after) changes_.push_back({group, subject, what, before, after});
    }
    // An event has an empty before and after. changeLine and diffNameServer recognise that shape.
    void event(const std::string& group, const std::string& subject, const std::string& what) {
        changes_.push_back({group, subject, what, "", ""});
    }

    // Items keyed by `key`: added, removed, and for the common ones `compare`.
    template <typename Item, typename KeyOf, typename SubjectOf, typename Compare>
    void keyed(const std::string& group, const std::vector<Item>& before, const std::vector<Item>& after, KeyOf keyOf,
               SubjectOf subjectOf, Compare compare) {
        // emplace keeps the first item of a key, so a key that repeats in before is compared
        // through its first occurrence only.
        std::map<std::string, const Item*> old;
        for (const Item& item : before) old.emplace(keyOf(item), &item);
        std::set<std::string> seen;
        for (const Item& item : after) {
            const std::string key = keyOf(item);
            // A key repeated in after is handled once, at its first occurrence.
            if (!seen.insert(key).second) continue;
            const auto it = old.find(key);
            if (it == old.end())
                event(group, subjectOf(item), "added");
            else
                compare(*it->second, item);
        }
        // Removals come after all additions and comparisons, in before's order, once per key.
        std::set<std::string> reported;
        for (const Item& item : before)
            if (!seen.count(keyOf(item)) && reported.insert(keyOf(item)).second) event(group, subjectOf(item), "removed");
    }

    // Set members (zone members, zones of a zone set, port-channel members).
    void members(const std::string& group, const std::string& subject, const std::string& noun,
                 const std::vector<std::string>& before, const std::vector<std::string>& after) {
        // The sets drop duplicates and sort, so additions come out in sorted order before
        // removals: before {a, b} and after {b, c} give "member c added" and then "member a
        // removed".
        const std::set<std::string> old(before.begin(), before.end()), now(after.begin(), after.end());
        for (const std::string& item : now)
            if (!old.count(item)) event(group, subject, noun + " " + item + " added");
        for (const std::string& item : old)
            if (!now.count(item)) event(group, subject, noun + " " + item + " removed");
    }

private:
    std::vector<Change>& changes_;
};

// ("zone", "z1", "10") gives "zone z1 (VSAN 10)"; an empty VSAN drops the bracket.
std::string vsanSubject(const std::string& what, const std::string& name, const std::string& vsan) {
    return what + " " + name + (vsan.empty() ? "" : " (VSAN " + vsan + ")");
}

std::vector<std::string> memberTexts(const ZoneView& zone) {
    std::vector<std::string> texts;
    // The alias is part of the text, so a member reached through another alias shows as one member
    // removed and one added.
    for (const ZoneMemberView& m : zone.members) texts.push_back(m.id + (m.viaAlias.empty() ? "" : " (alias " + m.viaAlias + ")"));
    return texts;
}

void diffZoning(Differ& d, const SwitchModel& a, const SwitchModel& b) {
    // Active zone sets are keyed by VSAN alone. When the name differs, the change is reported as
    // an activation and the zones are not compared.
    d.keyed("zoning", a.activeZoneSets, b.activeZoneSets, [](const ActiveZoneSetView& s) { return s.vsan; },
            [](const ActiveZoneSetView& s) { return vsanSubject("active zone set", s.name, s.vsan); },
            [&](const ActiveZoneSetView& x, const ActiveZoneSetView& y) {
                const std::string subject = "active zone set (VSAN " + y.vsan + ")";
                if (x.name != y.name) {
                    d.value("zoning", subject, "zone set activated", x.name, y.name);
                    return;
                }
                const std::string setSubject = vsanSubject("active zone set", y.name, y.vsan);
                // With the same name, the zones of the active set are matched by name and their
                // members are compared.
                d.keyed("zoning", x.zones, y.zones, [](const ZoneView& z) { return z.name; },
                        [&](const ZoneView& z) { return setSubject + ": zone " + z.name; },
                        [&](const ZoneView& p, const ZoneView& q) {
                            d.members("zoning", setSubject + ": zone " + q.name, "member", memberTexts(p), memberTexts(q));
                        });
            });
    // Zone sets, zones and aliases are keyed by VSAN and name, so a rename shows as one removed
    // and one added.
    d.keyed("zoning", a.zoneSets, b.zoneSets, [](const ZoneSetView& s) { return s.vsan + "/" + s.name; },
            [](const ZoneSetView& s) { return vsanSubject("zone set", s.name, s.vsan); },
            [&](const ZoneSetView& x, const ZoneSetView& y) {
                d.members("zoning", vsanSubject("zone set", y.name, y.vsan), "zone", x.zones, y.zones);
            });
    d.keyed("zoning", a.zones, b.zones, [](const ZoneView& z) { return z.vsan + "/" + z.name; },
            [](const ZoneView& z) { return vsanSubject("zone", z.name, z.vsan); },
            [&](const ZoneView& x, const ZoneView& y) {
                d.members("zoning", vsanSubject("zone", y.name, y.vsan), "member", memberTexts(x), memberTexts(y));
            });
    d.keyed("zoning", a.aliases, b.aliases, [](const ZoneAliasView& z) { return z.vsan + "/" + z.name; },
            [](const ZoneAliasView& z) { return vsanSubject("alias", z.name, z.vsan); },
            [&](const ZoneAliasView& x, const ZoneAliasView& y) {
                d.members("zoning", vsanSubject("alias", y.name, y.vsan), "member", x.members, y.members);
            });
}

// The cause is shown only when the port is not up and the cause says something: "down" with
// "linkFailure" gives "down (linkFailure)".
std::string operText(const InterfaceView& i) {
    if (i.operStatus == "up" || i.statusCause.empty() || i.statusCause == "None" || i.statusCause == "none") return i.operStatus;
    return i.operStatus + " (" + i.statusCause + ")";
}

void diffInterfaces(Differ& d, const SwitchModel& a, const SwitchModel& b, bool all) {
    // Keyed by ifIndex, so a renamed interface is a name change, not a removal and an addition.
    d.keyed("interfaces", a.interfaces, b.interfaces, [](const InterfaceView& i) { return i.ifIndex; },
            [](const InterfaceView& i) { return i.name; },
            [&](const InterfaceView& x, const InterfaceView& y) {
                const std::string& s = y.name;
                d.value("interfaces", s, "name", x.name, y.name);
                d.value("interfaces", s, "type", x.type, y.type);
                d.value("interfaces", s, "admin status", x.adminStatus, y.adminStatus);
                // Compared on the bare status but shown with the cause. A change of cause alone
                // reaches the list only through the status-cause line below.
                if (x.operStatus != y.operStatus) d.value("interfaces", s, "oper status", operText(x), operText(y));
                d.value("interfaces", s, "speed", x.speed, y.speed);
                d.value("interfaces", s, "mode", x.mode, y.mode);
                d.value("interfaces", s, "port WWN", x.portWwn, y.portWwn);
                d.value("interfaces", s, "VSAN", x.vsan, y.vsan);
                d.value("interfaces", s, "port channel", x.portChannel, y.portChannel);
                d.value("interfaces", s, "alias", x.alias, y.alias);
                // Only with all, and only when the oper status is the same, so a cause that
                // changes together with the status is not listed twice.
                if (all && x.operStatus == y.operStatus) d.value("interfaces", s, "status cause", x.statusCause, y.statusCause);
            });
}

void diffNameServer(Differ& d, const SwitchModel& a, const SwitchModel& b) {
    auto subject = [](const NameServerView& n) {
        return n.portWwn + (n.aliases.empty() ? "" : " (" + n.aliases + ")") + (n.vsan.empty() ? "" : " in VSAN " + n.vsan);
    };
    // Changes go to a separate list first, so that added and removed can be reworded before they
    // reach d.
    std::vector<Change> raw;
    Differ inner(raw);
    inner.keyed("name server", a.nameServer, b.nameServer, [](const NameServerView& n) { return n.vsan + "/" + n.portWwn; },
                subject, [&](const NameServerView& x, const NameServerView& y) {
                    inner.value("name server", subject(y), "FC-ID", x.fcid, y.fcid);
                    // An entry without an interface is placed by its fabric port WWN.
                    inner.value("name server", subject(y), "interface", x.interface.empty() ? x.fabricPortWwn : x.interface,
                                y.interface.empty() ? y.fabricPortWwn : y.interface);
                    inner.value("name server", subject(y), "node WWN", x.nodeWwn, y.nodeWwn);
                    inner.value("name server", subject(y), "FC-4 types", x.fc4Types, y.fc4Types);
                });
    for (Change& change : raw) {
        if (change.what == "added") change.what = "logged in";
        if (change.what == "removed") change.what = "logged out";
        // d.value records only texts that differ, so a value change passes through it. An event
        // has both texts empty and is recorded by the event call instead, so each change lands
        // once.
        d.value(change.group, change.subject, change.what, change.before, change.after);
        if (change.before.empty() && change.after.empty()) d.event(change.group, change.subject, change.what);
    }
}

void diffOthers(Differ& d, const SwitchModel& a, const SwitchModel& b, bool all) {
    // VSANs are keyed by their id. The comparison subject leaves the name out, so a rename reads
    // as "VSAN 10: name old -> new".
    d.keyed("VSANs", a.vsans, b.vsans, [](const VsanView& v) { return v.id; },
            [](const VsanView& v) { return "VSAN " + v.id + (v.name.empty() ? "" : " " + v.name); },
            [&](const VsanView& x, const VsanView& y) {
                const std::string s = "VSAN " + y.id;
                d.value("VSANs", s, "name", x.name, y.name);
                d.value("VSANs", s, "admin state", x.adminState, y.adminState);
                d.value("VSANs", s, "oper state", x.operState, y.operState);
                d.value("VSANs", s, "MTU", x.mtu, y.mtu);
            });
    // Port channels are keyed by ifIndex. Besides the oper mode, only the member set is compared.
    d.keyed("port channels", a.portChannels, b.portChannels, [](const PortChannelView& p) { return p.ifIndex; },
            [](const PortChannelView& p) { return p.name; },
            [&](const PortChannelView& x, const PortChannelView& y) {
                d.value("port channels", y.name, "oper mode", x.operMode, y.operMode);
                d.members("port channels", y.name, "member", x.members, y.members);
            });
    // Fabric switches are keyed by VSAN and WWN, so a switch seen in two VSANs is two entries.
    d.keyed("fabric", a.fabricSwitches, b.fabricSwitches, [](const FabricSwitchView& f) { return f.vsan + "/" + f.wwn; },
            [](const FabricSwitchView& f) { return vsanSubject("switch", f.wwn + (f.name.empty() ? "" : " " + f.name), f.vsan); },
            [&](const FabricSwitchView& x, const FabricSwitchView& y) {
                const std::string s = vsanSubject("switch", y.wwn, y.vsan);
                d.value("fabric", s, "name", x.name, y.name);
                d.value("fabric", s, "domain", x.domain, y.domain);
            });
    // Links are keyed by interface and neighbour port WWN and have no compared fields: they are
    // only ever added or removed.
    d.keyed("fabric", a.isls, b.isls, [](const IslView& i) { return i.interface + "/" + i.neighbourPortWwn; },
            [](const IslView& i) { return "link " + i.interface + " to " + i.neighbourPortWwn; },
            [](const IslView&, const IslView&) {});
    d.keyed("units", a.units, b.units, [](const UnitView& u) { return u.id; },
            [](const UnitView& u) { return "unit " + u.id + (u.name.empty() ? "" : " " + u.name); },
            [&](const UnitView& x, const UnitView& y) {
                const std::string s = "unit " + y.id;
                d.value("units", s, "state", x.state, y.state);
                d.value("units", s, "status", x.status, y.status);
                d.value("units", s, "product", x.product, y.product);
                // Uptime, like the sensor message and the switch address and uptime, is compared
                // only when all is set.
                if (all) d.value("units", s, "uptime", x.uptime, y.uptime);
            });
    // Ports and sensors are keyed by unit and index. The subject carries the index and name but
    // not the unit.
    d.keyed("ports", a.ports, b.ports, [](const PortView& p) { return p.unit + "/" + p.index; },
            [](const PortView& p) { return "port " + p.index + (p.name.empty() ? "" : " " + p.name); },
            [&](const PortView& x, const PortView& y) {
                const std::string s = "port " + y.index + (y.name.empty() ? "" : " " + y.name);
                d.value("ports", s, "state", x.state, y.state);
                d.value("ports", s, "status", x.status, y.status);
                d.value("ports", s, "type", x.type, y.type);
                d.value("ports", s, "speed", x.speed, y.speed);
                d.value("ports", s, "port WWN", x.wwn, y.wwn);
            });
    d.keyed("sensors", a.sensors, b.sensors, [](const SensorView& s) { return s.unit + "/" + s.index; },
            [](const SensorView& s) { return "sensor " + s.name; },
            [&](const SensorView& x, const SensorView& y) {
                d.value("sensors", "sensor " + y.name, "status", x.status, y.status);
                if (all) d.value("sensors", "sensor " + y.name, "message", x.message, y.message);
            });
}

// The summary is one object, so its fields are compared directly under the fixed subject "switch",
// and no added or removed can arise.
void diffSystem(Differ& d, const SwitchModel& a, const SwitchModel& b, bool all) {
    const SwitchSummary& x = a.summary;
    const SwitchSummary& y = b.summary;
    d.value("system", "switch", "name", x.name, y.name);
    d.value("system", "switch", "WWN", x.wwn, y.wwn);
    d.value("system", "switch", "firmware", x.firmware, y.firmware);
    d.value("system", "switch", "description", x.description, y.description);
    d.value("system", "switch", "model", x.model, y.model);
    d.value("system", "switch", "serial number", x.serial, y.serial);
    d.value("system", "switch", "contact", x.contact, y.contact);
    d.value("system", "switch", "location", x.location, y.location);
    if (all) {
        d.value("system", "switch", "address", x.address, y.address);
        d.value("system", "switch", "uptime", x.uptime, y.uptime);
    }
}

// Index attribute names of each block, from the block catalogue; rows of
// the FC-management tables are named by the raw index decoder's two
// attributes.
std::set<std::string> indexNames(const std::string& block) {
    // rawIndex and wwnIndex count as index names for every block. A catalogue block of the same
    // name adds its index parts, each cut at its first ':' (the whole text when there is none).
    std::set<std::string> names = {"rawIndex", "wwnIndex"};
    auto add = [&](const TableBlockDef* list, int count) {
        for (int i = 0; i < count; ++i) {
            if (block != list[i].name) continue;
            for (int p = 0; p < list[i].nidx; ++p) {
                const std::string part = list[i].indexParts[p];
                names.insert(part.substr(0, part.find(':')));
            }
        }
    };
    add(mdsBlocks, kMdsBlockCount);
    add(duzBlocks, kDuzBlockCount);
    return names;
}

// The key joins the row's index attributes as "name=value" separated by spaces, in the order
// row.attributes holds them. A row with none gets the empty key, and since keyed handles each key
// once, only the first such row on each side is compared.
std::string rowKey(const CollectionRow& row, const std::set<std::string>& index) {
    std::string key;
    for (const auto& [name, value] : row.attributes)
        if (index.count(name)) key += (key.empty() ? "" : " ") + name + "=" + value;
    return key;
}

// Every attribute of every row and single element: the counters and time
// stamps that the sections above leave out.
void diffValues(Differ& d, const CollectionFile& a, const CollectionFile& b) {
    std::set<std::string> blocks;
    for (const auto& [name, rows] : a.blocks) blocks.insert(name);
    for (const auto& [name, rows] : b.blocks) blocks.insert(name);
    // Attributes that are new or changed are listed in y's order, then those gone from y;
    // "(missing)" marks the absent side.
    auto compareRows = [&](const std::string& subject, const CollectionRow& x, const CollectionRow& y) {
        for (const auto& [name, value] : y.attributes) {
            const std::string* old = x.find(name);
            if (!old || *old != value) d.value("values", subject, name, old ? *old : "(missing)", value);
        }
        for (const auto& [name, value] : x.attributes)
            if (!y.find(name)) d.value("values", subject, name, value, "(missing)");
    };
    // Every block name of either file is visited once, in sorted order.
    for (const std::string& block : blocks) {
        const std::set<std::string> index = indexNames(block);
        std::vector<std::pair<std::string, const CollectionRow*>> x, y;
        for (const CollectionRow& row : a.rows(block)) x.push_back({rowKey(row, index), &row});
        for (const CollectionRow& row : b.rows(block)) y.push_back({rowKey(row, index), &row});
        // The subject is the block name, a space and the row key.
        d.keyed("values", x, y, [](const auto& item) { return item.first; },
                [&](const auto& item) { return block + " " + item.first; },
                [&](const auto& p, const auto& q) { compareRows(block + " " + q.first, *p.second, *q.second); });
    }
    // A single element found in one file only is an added or removed event; when it is in both,
    // its attributes are compared.
    std::set<std::string> singles;
    for (const auto& [name, row] : a.singles) singles.insert(name);
    for (const auto& [name, row] : b.singles) singles.insert(name);
    for (const std::string& name : singles) {
        const auto x = a.singles.find(name), y = b.singles.find(name);
        if (x == a.singles.end()) d.event("values", name, "added");
        else if (y == b.singles.end()) d.event("values", name, "removed");
        else compareRows(name, x->second, y->second);
    }
    // The switch element's own attributes are compared as one more row.
    compareRows("switch element", a.header, b.header);
}

}  // namespace

std::vector<Change> diffCollections(const CollectionFile& before, const CollectionFile& after, bool all) {
    // Both files are turned into models first. The section functions compare models, while
    // diffValues works on the files themselves.
    const SwitchModel a = buildSwitchModel(before);
    const SwitchModel b = buildSwitchModel(after);
    std::vector<Change> changes;
    Differ d(changes);
    diffZoning(d, a, b);
    diffInterfaces(d, a, b, all);
    diffNameServer(d, a, b);
    diffOthers(d, a, b, all);
    diffSystem(d, a, b, all);
    // Without all, only the model sections run and the raw attribute comparison is skipped.
    if (all) diffValues(d, before, after);
    // Stable order by group, as kGroupOrder lists them.
    std::vector<Change> ordered;
    // One pass over the changes for each group. Order inside a group stays as the sections
    // produced it, and a group outside kGroupOrder is left out.
    for (const char* group : kGroupOrder)
        for (const Change& change : changes)
            if (change.group == group) ordered.push_back(change);
    return ordered;
}

namespace {

std::string changeLine(const Change& change) {
    // Events print as "subject: what". Value changes add "before -> after" with "(empty)" for an
    // empty side, e.g. "VSAN 10: name old -> new".
    if (change.before.empty() && change.after.empty()) return change.subject + ": " + change.what;
    return change.subject + ": " + change.what + " " + (change.before.empty() ? "(empty)" : change.before) + " -> " +
           (change.after.empty() ? "(empty)" : change.after);
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Decided by the wording: "member x added" counts as added through its ending, "logged in" and
// "logged out" are matched whole, and everything else is changed.
const char* changeKind(const Change& change) {
    if (endsWith(change.what, "added") || change.what == "logged in") return "added";
    if (endsWith(change.what, "removed") || change.what == "logged out") return "removed";
    return "changed";
}

}  // namespace

// Expects changes grouped as diffCollections orders them: a group header is written each time the
// group differs from the one before, so an unordered list repeats headers.
std::string changesText(const std::vector<Change>& changes, bool colour) {
    const char* bold = colour ? "\033[1m" : "";
    const char* reset = colour ? "\033[0m" : "";
    std::string out;
    std::string group;
    for (const Change& change : changes) {
        if (change.group != group) {
            group = change.group;
            out += std::string(bold) + visibleControls(group) + reset + "\n";
        }
        const std::string kind = changeKind(change);
        // Green, red and yellow escape codes for added, removed and changed; empty without colour.
        const char* tint = !colour ? "" : kind == "added" ? "\033[32m" : kind == "removed" ? "\033[31m" : "\033[33m";
        // The texts are the switch's (zone and port names, descriptions): their
        // control characters are shown, never sent to the terminal.
        const Change shown{change.group, visibleControls(change.subject), visibleControls(change.what),
                           visibleControls(change.before), visibleControls(change.after)};
        out += "  " + std::string(tint) + changeLine(shown) + (colour ? reset : "") + "\n";
    }
    // The footer counts the changes: "no changes", "1 change" or, e.g., "3 changes".
    out += changes.empty() ? "no changes\n" : std::to_string(changes.size()) + (changes.size() == 1 ? " change\n" : " changes\n");
    return out;
}

std::string changesPage(const std::vector<Change>& changes, const std::string& beforeName, const std::string& afterName) {
    // Only the two names are escaped here; the change texts are passed to the table as they are.
    std::string body = "<h1>Changes</h1>\n<dl class=\"summary\" id=\"summary\"><dt>Before</dt><dd>" + htmlEscape(beforeName) +
                       "</dd><dt>After</dt><dd>" + htmlEscape(afterName) + "</dd><dt>Changes</dt><dd id=\"change-count\">" +
                       std::to_string(changes.size()) + "</dd></dl>\n";
    HtmlTable table{"changes-table", {"Group", "Subject", "Change", "Before", "After"},
                    {"group", "subject", "what", "before", "after"}, {}, {}};
    for (const Change& change : changes)
        table.rows.push_back({change.group + "/" + change.subject + "/" + change.what,
                              {change.group, change.subject, change.what, change.before, change.after}, changeKind(change)});
    body += htmlSection("changes", "Changes", table, "no changes");
    return htmlPage("pelmora diff", body);
}

// Lays the switch model out as sections of sortable, filterable tables,
// what needs attention first. Every table row carries data-key (the row's
// identity: ifIndex, VSAN and FC-ID, ...) and every cell data-field, so the
// page can be read by scripts as well as by eye. Values are in the forms
// administrators write (admin_forms.h).
#include "viewer/view_page.h"

#include <cctype>
#include <map>

#include "viewer/admin_forms.h"
#include "viewer/attention.h"
#include "viewer/html_table.h"

namespace {

// Builds the switch summary as a definition list of label/value pairs, and gives each value cell a
// data-field derived from its label.
std::string summaryList(const SwitchModel& model, const std::string& sourceName) {
    const SwitchSummary& s = model.summary;
    const std::pair<const char*, std::string> items[] = {
        {"Switch", s.name},          {"Address", s.address},   {"WWN", s.wwn},
        {"Description", s.description}, {"Model", s.model},    {"Serial number", s.serial},
        {"Firmware", s.firmware},    {"Firmware image", s.firmwareImage}, {"Uptime", s.uptime},
        {"Contact", s.contact},      {"Location", s.location}, {"Collection file", sourceName}};
    std::string out = "<dl class=\"summary\" id=\"summary\">\n";
    for (const auto& [name, value] : items) {
        // Rows the file has nothing for are left out rather than shown empty.
        const std::string key = name;
        // Switch, Address, WWN and Firmware are always shown, even when empty; every other row
        // appears only when it has a value.
        if (value.empty() && key != "Switch" && key != "Address" && key != "WWN" && key != "Firmware") continue;
        std::string field = name;
        // The data-field is the label in lower case with spaces turned into hyphens: "Serial
        // number" becomes "serial-number" and "Collection file" becomes "collection-file".
        for (char& c : field) c = (c == ' ') ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The label is escaped for display; the field is not escaped here, since it comes only
        // from the fixed labels above.
        out += "<dt>" + htmlEscape(name) + "</dt><dd data-field=\"" + field + "\">" + htmlEscape(value) + "</dd>\n";
    }
    return out + "</dl>\n";
}

// Joins names with ", " between them, so {"a", "b"} gives "a, b"; an empty list gives an empty
// string.
std::string joinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// The attention list: a short list of what is wrong (first items of each
// kind), then the whole list as a table.
std::string attentionSection(const std::vector<AttentionItem>& items) {
    std::string content;
    // With no items, the section still renders, with a count of 0 and a sentence saying all is
    // well instead of the summary and the table.
    if (items.empty()) {
        content = "<p class=\"all-well\">Nothing needs attention: every enabled port is up, no port counts errors, "
                  "no hardware reports a failure and every block answered.</p>\n";
        return htmlFoldingSection("attention", "Needs attention", 0, content);
    }
    // perKind counts the items of each kind. kinds records each kind once, at its first
    // appearance, because the post-increment returns 0 only on the first sight; the summary list
    // therefore follows the attention list's own order rather than the map's alphabetical order.
    std::map<std::string, size_t> perKind;
    std::vector<std::string> kinds;
    for (const AttentionItem& item : items)
        if (perKind[item.kind]++ == 0) kinds.push_back(item.kind);
    content += "<ul id=\"attention-summary\">\n";
    for (const std::string& kind : kinds) {
        std::vector<std::string> subjects;
        for (const AttentionItem& item : items)
            if (item.kind == kind && subjects.size() < 8) subjects.push_back(item.subject);
        // A non-negative difference, because subjects is never larger than that kind's count; it
        // is 0 when every subject fits, and then no "more" text is added.
        const size_t more = perKind[kind] - subjects.size();
        content += "<li class=\"bad\" data-kind=\"" + htmlEscape(kind) + "\" data-count=\"" + std::to_string(perKind[kind]) +
                   "\"><strong>" + htmlEscape(kind) + " (" + std::to_string(perKind[kind]) + "):</strong> " +
                   htmlEscape(joinedNames(subjects)) + (more ? htmlEscape(" and " + std::to_string(more) + " more") : "") +
                   "</li>\n";
    }
    content += "</ul>\n";
    // A table of every item follows the summary. Each row's key is kind/subject, and every row
    // carries the "bad" class.
    HtmlTable table{"attention-table", {"Kind", "Subject", "What", "Details in"}, {"kind", "subject", "text", "section"}, {}, {}};
    for (const AttentionItem& item : items)
        table.rows.push_back({item.kind + "/" + item.subject,
                              {item.kind, item.subject, item.text, item.link.empty() || item.link[0] != '#' ? item.link : item.link.substr(1)},
                              "bad"});
    // The folding section's count is the total number of items, not the number of kinds.
    return htmlFoldingSection("attention", "Needs attention", items.size(), content + htmlTable(table));
}

// Takes a pointer to a member so that one helper can serve the port WWN, alias and role columns.
// It returns an empty string when that field is empty for every device, so two devices without
// aliases show nothing rather than ", ".
std::string deviceText(const std::vector<AttachedDeviceView>& devices, std::string AttachedDeviceView::*field) {
    std::vector<std::string> values;
    for (const AttachedDeviceView& device : devices) values.push_back(device.*field);
    bool any = false;
    for (const std::string& value : values) any = any || !value.empty();
    return any ? joinedNames(values) : "";
}

// Unlike deviceText, this always joins the values, passing each FC-ID through fcidText first.
std::string devicesFcids(const std::vector<AttachedDeviceView>& devices) {
    std::vector<std::string> values;
    for (const AttachedDeviceView& device : devices) values.push_back(fcidText(device.fcid));
    return joinedNames(values);
}

// Builds one row per zone member, keyed vsan/zone/member id. The same layout is used for the
// active zone set of each VSAN and for the full zone database.
HtmlTable zoneMemberTable(const std::string& id, const std::vector<ZoneView>& zones) {
    HtmlTable table{id, {"VSAN", "Zone", "Member", "Format", "Through alias", "Aliases", "Logged in as", "Interface"},
                    {"vsan", "zone", "id", "format", "viaAlias", "aliases", "fcid", "interface"}, {}, {}};
    for (const ZoneView& zone : zones) {
        // A zone without members still gets one row, with empty member cells and the "zone" class,
        // so an empty zone stays visible; member rows carry "member".
        if (zone.members.empty())
            table.rows.push_back({zone.vsan + "/" + zone.name, {zone.vsan, zone.name, "", "", "", "", "", ""}, "zone"});
        for (const ZoneMemberView& m : zone.members)
            table.rows.push_back({zone.vsan + "/" + zone.name + "/" + m.id,
                                  {zone.vsan, zone.name, m.id, m.format, m.viaAlias, m.aliases, fcidText(m.fcid), m.interface},
                                  "member"});
    }
    return table;
}

// Each row's key is the hardware index. A failed part gets the "bad" row class, the same word the
// table's "failed only" filter names.
std::string hardwareSection(const SwitchModel& model) {
    HtmlTable table{"hardware-table", {"Kind", "Name", "Description", "Model", "Serial", "State", "Reading"},
                    {"kind", "name", "description", "model", "serial", "state", "reading"}, {}, {{"bad", "failed only"}}};
    for (const HardwareView& h : model.hardware)
        table.rows.push_back({h.index, {h.kind, h.name, h.description, h.model, h.serial, h.state, h.reading}, h.failed ? "bad" : ""});
    return htmlSection("hardware", "Hardware: fans, power supplies, modules, sensors", table);
}

// Renders the MDS sections in a fixed order: interfaces, hardware, VSANs, active zone sets, zone
// sets, zones, and aliases. The page appends the name server and fabric sections after these.
std::string mdsSections(const SwitchModel& model) {
    std::string out;
    HtmlTable interfaces{"interfaces-table",
                         {"Interface", "ifIndex", "Type", "Admin", "Oper", "Speed", "Mode", "Port WWN", "VSAN",
                          "Port channel", "Alias", "Status cause", "Errors", "Error counters", "Device port WWN",
                          "Device FC-ID", "Device alias", "Device role"},
                         {"name", "ifIndex", "type", "adminStatus", "operStatus", "speed", "mode", "portWwn", "vsan",
                          "portChannel", "alias", "statusCause", "errors", "errorCounters", "devicePortWwn", "deviceFcid",
                          "deviceAlias", "deviceRole"},
                         {},
                         {{"errors", "with errors only"}, {"down", "not up only"}}};
    for (const InterfaceView& i : model.interfaces) {
        // A row is "down" unless its operational status is "up" or unknown (empty). "errors" is
        // added when any error counter is non-zero, so a row can be "down errors". Both words
        // match the filters declared for this table.
        std::string rowClass = i.operStatus == "up" || i.operStatus.empty() ? "" : "down";
        if (i.errorTotal > 0) rowClass += rowClass.empty() ? "errors" : " errors";
        // The Errors cell is empty when the file has no counters for the interface. A "0"
        // therefore means the counters were read and all are zero.
        interfaces.rows.push_back({i.ifIndex,
                                   {i.name, i.ifIndex, i.type, i.adminStatus, i.operStatus, i.speed, portModeText(i.mode),
                                    i.portWwn, i.vsan, i.portChannel, i.alias, i.statusCause,
                                    i.errorCountersRead ? std::to_string(i.errorTotal) : "", errorCountsText(i),
                                    deviceText(i.devices, &AttachedDeviceView::portWwn), devicesFcids(i.devices),
                                    deviceText(i.devices, &AttachedDeviceView::aliases),
                                    deviceText(i.devices, &AttachedDeviceView::role)},
                                   rowClass});
    }
    out += htmlSection("interfaces", "Interfaces", interfaces);
    out += hardwareSection(model);

    HtmlTable vsans{"vsans-table", {"VSAN", "Name", "Admin", "Oper", "MTU", "Load balancing"},
                    {"id", "name", "adminState", "operState", "mtu", "loadBalancing"}, {}, {}};
    for (const VsanView& v : model.vsans)
        vsans.rows.push_back({v.id, {v.id, v.name, v.adminState, v.operState, v.mtu, v.loadBalancing}, ""});
    out += htmlSection("vsans", "VSANs", vsans);

    std::string active;
    // When no VSAN has an enforced zone set, a single note replaces the per-VSAN blocks.
    if (model.activeZoneSets.empty()) active += "<p class=\"empty\">no active zone set in this file</p>\n";
    // One block per VSAN. Its data-zones attribute and its heading both give the number of
    // enforced zones.
    for (const ActiveZoneSetView& set : model.activeZoneSets) {
        active += "<div class=\"zoneset\" data-vsan=\"" + htmlEscape(set.vsan) + "\" data-name=\"" + htmlEscape(set.name) +
                  "\" data-zones=\"" + std::to_string(set.zones.size()) + "\">\n<h3>VSAN " + htmlEscape(set.vsan) +
                  ": <span class=\"zoneset-name\">" + htmlEscape(set.name) + "</span> <span class=\"count\">" +
                  std::to_string(set.zones.size()) + " zones</span></h3>\n";
        // The table id includes the VSAN, for example "active-zones-10", so that each VSAN's table
        // has its own id on the page.
        const HtmlTable members = zoneMemberTable("active-zones-" + set.vsan, set.zones);
        // No rows can only mean no zones, because a zone without members still yields a row; that
        // case shows "no zones" instead of an empty table.
        active += (members.rows.empty() ? std::string("<p class=\"empty\">no zones</p>\n") : htmlTable(members)) + "</div>\n";
    }
    out += htmlFoldingSection("active-zoning", "Active zone sets", model.activeZoneSets.size(), active);

    HtmlTable sets{"zonesets-table", {"VSAN", "Zone set", "Active", "Zones"}, {"vsan", "name", "active", "zones"}, {}, {}};
    for (const ZoneSetView& z : model.zoneSets)
        sets.rows.push_back({z.vsan + "/" + z.name, {z.vsan, z.name, z.active ? "active" : "defined", joinedNames(z.zones)}, ""});
    out += htmlSection("zonesets", "Zone database: zone sets", sets);
    out += htmlSection("zones", "Zone database: zones and members", zoneMemberTable("zones-table", model.zones));
    HtmlTable aliases{"aliases-table", {"VSAN", "Alias", "Members"}, {"vsan", "name", "members"}, {}, {}};
    for (const ZoneAliasView& a : model.aliases)
        aliases.rows.push_back({a.vsan + "/" + a.name, {a.vsan, a.name, joinedNames(a.members)}, ""});
    out += htmlSection("aliases", "Zone database: aliases", aliases);
    return out;
}

// Each row is keyed by VSAN and the raw FC-ID, while the cell shows the FC-ID in administrator
// form and the port type in words.
std::string nameServerSection(const SwitchModel& model) {
    HtmlTable table{"nameserver-table",
                    {"VSAN", "FC-ID", "Port WWN", "Node WWN", "Aliases", "Port type", "FC-4 types", "Interface",
                     "Fabric port WWN", "Symbolic port name", "Symbolic node name"},
                    {"vsan", "fcid", "portWwn", "nodeWwn", "aliases", "portType", "fc4Types", "interface", "fabricPortWwn",
                     "symbolicPortName", "symbolicNodeName"},
                    {}, {}};
    for (const NameServerView& n : model.nameServer)
        table.rows.push_back({n.vsan + "/" + n.fcid,
                              {n.vsan, fcidText(n.fcid), n.portWwn, n.nodeWwn, n.aliases, fcPortTypeText(n.portType), n.fc4Types,
                               n.interface, n.fabricPortWwn, n.symbolicPortName, n.symbolicNodeName},
                              ""});
    return htmlSection("nameserver", "Name server", table);
}

// Renders port channels, fabric switches, inter-switch links and domains, in that order.
std::string fabricSections(const SwitchModel& model) {
    std::string out;
    HtmlTable channels{"portchannels-table", {"Port channel", "ifIndex", "Admin mode", "Oper mode", "Oper", "Members"},
                       {"name", "ifIndex", "adminMode", "operMode", "operStatus", "members"}, {}, {}};
    bool outsideTable = false;
    for (const PortChannelView& p : model.portChannels) {
        std::string members = joinedNames(p.members);
        // The placeholder text is used only for channels taken from the interface list that have
        // no members. A channel from the port-channel table with no members shows an empty cell.
        if (members.empty() && !p.fromChannelTable) members = "members not in this file";
        // If any channel came from outside the port-channel table, a note explaining why such
        // channels lack modes is put ahead of the table.
        outsideTable = outsideTable || !p.fromChannelTable;
        channels.rows.push_back({p.ifIndex, {p.name, p.ifIndex, p.adminMode, p.operMode, p.operStatus, members}, ""});
    }
    std::string content = channels.rows.empty() ? "<p class=\"empty\">none in this file</p>\n" : htmlTable(channels);
    if (outsideTable)
        content = "<p class=\"note\">Port channels without modes come from the interface list (the port-channel table "
                  "does not hold them, e.g. Ethernet port channels); their members are the FC interfaces that name "
                  "them.</p>\n" + content;
    // The folding count is the number of port-channel rows, which is 0 when the "none in this
    // file" text is shown.
    out += htmlFoldingSection("portchannels", "Port channels", channels.rows.size(), content);
    HtmlTable switches{"fabric-table", {"VSAN", "Switch WWN", "Name", "Domain", "Type", "Fabric name", "Management ID"},
                       {"vsan", "wwn", "name", "domain", "type", "fabricName", "managementId"}, {}, {}};
    for (const FabricSwitchView& f : model.fabricSwitches)
        switches.rows.push_back({f.vsan + "/" + f.wwn,
                                 {f.vsan, f.wwn, f.name, domainText(f.domain), f.type, f.fabricName, fcidText(f.managementId)}, ""});
    out += htmlSection("fabric", "Fabric (FCS): switches", switches);
    HtmlTable isls{"isls-table", {"Interface", "Neighbour switch", "Neighbour switch WWN", "Neighbour port WWN"},
                   {"interface", "neighbourName", "neighbourSwitchWwn", "neighbourPortWwn"}, {}, {}};
    for (const IslView& i : model.isls)
        isls.rows.push_back({i.interface, {i.interface, i.neighbourName, i.neighbourSwitchWwn, i.neighbourPortWwn}, ""});
    out += htmlSection("isls", "Fabric: inter-switch links", isls);
    HtmlTable domains{"domains-table", {"VSAN", "Domain", "Switch WWN", "Principal switch WWN", "State"},
                      {"vsan", "domain", "switchWwn", "principalSwitchWwn", "state"}, {}, {}};
    for (const DomainView& d : model.domains)
        domains.rows.push_back({d.vsan, {d.vsan, domainText(d.domain), d.switchWwn, d.principalSwitchWwn, d.state}, ""});
    out += htmlSection("domains", "Fabric: domains", domains);
    return out;
}

// Renders the FC-management (DUZ) sections: units, ports, sensors, unit zones and unit aliases.
std::string duzSections(const SwitchModel& model) {
    std::string out;
    std::map<std::string, size_t> portsOfUnit;
    // Counts ports per unit id, so the units table can show how many of a unit's ports the file
    // actually holds.
    for (const PortView& p : model.ports) ++portsOfUnit[p.unit];
    std::map<std::string, std::string> unitName;
    HtmlTable units{"units-table",
                    {"Unit", "Name", "Type", "State", "Status", "Product", "Serial", "Ports", "Ports in this file", "Domain",
                     "Proxy master", "Principal", "Uptime"},
                    {"id", "name", "type", "state", "status", "product", "serial", "numPorts", "portsInFile", "domain",
                     "proxyMaster", "principal", "uptime"},
                    {}, {}};
    for (const UnitView& u : model.units) {
        unitName[u.id] = u.name;
        // count() is checked before operator[] so that no map entry is inserted. A unit with no
        // ports in the file reads "not collected" rather than 0.
        const size_t inFile = portsOfUnit.count(u.id) ? portsOfUnit[u.id] : 0;
        units.rows.push_back({u.id, {u.id, u.name, u.type, u.state, u.status, u.product, u.serial, u.numPorts,
                                     inFile ? std::to_string(inFile) : "not collected", domainText(u.domain), u.proxyMaster,
                                     u.principal, u.uptime}, ""});
    }
    std::string unitContent = units.rows.empty() ? "<p class=\"empty\">none in this file</p>\n" : htmlTable(units);
    // The note about which unit the collection reads appears only when there are at least two
    // units.
    if (model.units.size() > 1)
        unitContent += "<p class=\"note\" id=\"units-note\">The collection reads the ports, sensors and name server of one "
                       "unit (the one the switch names as proxy master, or the first); the other units are listed with "
                       "their state only.</p>\n";
    out += htmlFoldingSection("units", "Connectivity units", units.rows.size(), unitContent);

    // Ports grouped by unit: the unit's rows together, its name beside its id.
    HtmlTable ports{"ports-table",
                    {"Unit", "Unit name", "Port", "Name", "Type", "State", "Status", "Port WWN", "FC-ID", "Speed", "Vendor"},
                    {"unit", "unitName", "index", "name", "type", "state", "status", "wwn", "fcid", "speed", "vendor"}, {}, {}};
    // Goes through the units in order and, for each, through every port, so each unit's ports stay
    // together with the unit's name beside them. An "offline" port gets the "down" class.
    for (const UnitView& u : model.units)
        for (const PortView& p : model.ports)
            if (p.unit == u.id)
                ports.rows.push_back({p.unit + "/" + p.index,
                                      {p.unit, u.name, p.index, p.name, portModeText(p.type), p.state, p.status, p.wwn,
                                       fcidText(p.fcid), p.speed, p.vendor},
                                      p.state == "offline" ? "down" : ""});
    // Ports whose unit id matches none of the listed units are added at the end with an empty unit
    // name, so they are not left out of the table.
    for (const PortView& p : model.ports)
        if (!unitName.count(p.unit))
            ports.rows.push_back({p.unit + "/" + p.index,
                                  {p.unit, "", p.index, p.name, portModeText(p.type), p.state, p.status, p.wwn, fcidText(p.fcid),
                                   p.speed, p.vendor},
                                  p.state == "offline" ? "down" : ""});
    out += htmlSection("ports", "Ports by unit", ports);
    HtmlTable sensors{"sensors-table", {"Unit", "Sensor", "Name", "Type", "Measures", "Status", "Message"},
                      {"unit", "index", "name", "type", "characteristic", "status", "message"}, {}, {}};
    for (const SensorView& s : model.sensors)
        sensors.rows.push_back({s.unit + "/" + s.index, {s.unit, s.index, s.name, s.type, s.characteristic, s.status, s.message},
                                s.status == "ok" || s.status.empty() ? "" : "bad"});
    out += htmlSection("sensors", "Sensors", sensors);

    HtmlTable zones{"unit-zones-table", {"Unit", "Zone set", "Zone", "Member type", "Member", "Aliases"},
                    {"unit", "zoneSet", "zone", "memberType", "member", "aliases"}, {}, {}};
    for (const UnitZoneMemberView& z : model.unitZones)
        zones.rows.push_back({z.unit + "/" + z.zone + "/" + z.member, {z.unit, z.zoneSet, z.zone, z.memberType, z.member, z.aliases}, ""});
    out += htmlSection("unit-zones", "Zoning: zones and members", zones);
    HtmlTable aliases{"unit-aliases-table", {"Unit", "Alias", "Member type", "Member"}, {"unit", "alias", "memberType", "member"}, {}, {}};
    for (const UnitAliasMemberView& a : model.unitAliases)
        aliases.rows.push_back({a.unit + "/" + a.alias + "/" + a.member, {a.unit, a.alias, a.memberType, a.member}, ""});
    out += htmlSection("unit-aliases", "Zoning: aliases", aliases);
    return out;
}

}  // namespace

// Computes the attention list from the model itself.
std::string switchViewPage(const SwitchModel& model, const std::string& sourceName) {
    return switchViewPage(model, sourceName, attentionItems(model));
}

std::string switchViewPage(const SwitchModel& model, const std::string& sourceName, const std::vector<AttentionItem>& attention) {
    // Only the kind "MDS" selects the MDS layout. Any other kind, including "DUZ" or an empty
    // kind, gets the DUZ sections and navigation.
    const bool mds = model.summary.kind == "MDS";
    // The heading falls back to "(no name)" when the summary has no name.
    std::string body = "<h1 id=\"switch-name\">" + htmlEscape(model.summary.name.empty() ? "(no name)" : model.summary.name) +
                       "</h1>\n<nav>";
    // Each navigation id is a section id that the builders below emit for the same kind, such as
    // "active-zoning" or "unit-zones".
    const std::vector<std::pair<std::string, std::string>> links =
        mds ? std::vector<std::pair<std::string, std::string>>{{"attention", "Needs attention"}, {"interfaces", "Interfaces"},
                                                               {"hardware", "Hardware"}, {"vsans", "VSANs"},
                                                               {"active-zoning", "Active zoning"}, {"zones", "Zone database"},
                                                               {"nameserver", "Name server"}, {"portchannels", "Port channels"},
                                                               {"fabric", "Fabric"}, {"failed", "Failed blocks"}}
            : std::vector<std::pair<std::string, std::string>>{{"attention", "Needs attention"}, {"units", "Units"},
                                                               {"ports", "Ports"}, {"sensors", "Sensors"},
                                                               {"unit-zones", "Zoning"}, {"nameserver", "Name server"},
                                                               {"failed", "Failed blocks"}};
    for (const auto& [id, text] : links) body += "<a href=\"#" + id + "\">" + htmlEscape(text) + "</a>";
    body += "</nav>\n" + summaryList(model, sourceName) + attentionSection(attention);
    // The name server section follows the kind-specific sections in both layouts; only MDS adds
    // the fabric sections after it.
    body += mds ? mdsSections(model) + nameServerSection(model) + fabricSections(model)
                : duzSections(model) + nameServerSection(model);
    HtmlTable failed{"failed-table", {"Block"}, {"block"}, {}, {}};
    for (const std::string& block : model.failedBlocks) failed.rows.push_back({block, {block}, "bad"});
    // Every failed block is a "bad" row keyed by its own name. With none, the section shows "every
    // block answered".
    body += htmlSection("failed", "Blocks that yielded nothing", failed, "every block answered");
    // The page title takes the summary name as it is, without the heading's "(no name)" fallback.
    return htmlPage(model.summary.name + " - pelmora view", body);
}

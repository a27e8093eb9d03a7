// Lays the switch model out as sections of sortable, filterable tables.
// Every table row carries data-key (the row's identity: ifIndex, VSAN and
// FC-ID, ...) and every cell data-field, so the page can be read by scripts
// as well as by eye.
#include "viewer/view_page.h"

#include "viewer/html_table.h"

namespace {

std::string summaryList(const SwitchModel& model, const std::string& sourceName) {
    const SwitchSummary& s = model.summary;
    const std::pair<const char*, std::string> items[] = {
        {"Switch", s.name},          {"Address", s.address},   {"WWN", s.wwn},
        {"Description", s.description}, {"Model", s.model},    {"Serial number", s.serial},
        {"Firmware", s.firmware},    {"Uptime", s.uptime.empty() ? "not in this file" : s.uptime},
        {"Contact", s.contact},      {"Location", s.location}, {"Collection file", sourceName}};
    std::string out = "<dl class=\"summary\" id=\"summary\">\n";
    for (const auto& [name, value] : items) {
        if (value.empty() && (std::string(name) == "Contact" || std::string(name) == "Location")) continue;
        std::string field = name;
        for (char& c : field) c = (c == ' ') ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out += "<dt>" + htmlEscape(name) + "</dt><dd data-field=\"" + field + "\">" + htmlEscape(value) + "</dd>\n";
    }
    return out + "</dl>\n";
}

HtmlTable zoneMemberTable(const std::string& id, const std::vector<ZoneView>& zones) {
    HtmlTable table{id, {"VSAN", "Zone", "Member", "Format", "Through alias", "Aliases", "Logged in as"},
                    {"vsan", "zone", "id", "format", "viaAlias", "aliases", "fcid"}, {}};
    for (const ZoneView& zone : zones) {
        if (zone.members.empty())
            table.rows.push_back({zone.vsan + "/" + zone.name, {zone.vsan, zone.name, "", "", "", "", ""}, "zone"});
        for (const ZoneMemberView& m : zone.members)
            table.rows.push_back({zone.vsan + "/" + zone.name + "/" + m.id,
                                  {zone.vsan, zone.name, m.id, m.format, m.viaAlias, m.aliases, m.fcid}, "member"});
    }
    return table;
}

std::string joinedNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string mdsSections(const SwitchModel& model) {
    std::string out;
    HtmlTable interfaces{"interfaces-table",
                         {"Interface", "ifIndex", "Type", "Admin", "Oper", "Speed", "Mode", "Port WWN", "VSAN",
                          "Port channel", "Alias", "Status cause"},
                         {"name", "ifIndex", "type", "adminStatus", "operStatus", "speed", "mode", "portWwn", "vsan",
                          "portChannel", "alias", "statusCause"},
                         {}};
    for (const InterfaceView& i : model.interfaces)
        interfaces.rows.push_back({i.ifIndex,
                                   {i.name, i.ifIndex, i.type, i.adminStatus, i.operStatus, i.speed, i.mode, i.portWwn,
                                    i.vsan, i.portChannel, i.alias, i.statusCause},
                                   i.operStatus == "up" || i.operStatus.empty() ? "" : "down"});
    out += htmlSection("interfaces", "Interfaces", interfaces);

    HtmlTable vsans{"vsans-table", {"VSAN", "Name", "Admin", "Oper", "MTU", "Load balancing"},
                    {"id", "name", "adminState", "operState", "mtu", "loadBalancing"}, {}};
    for (const VsanView& v : model.vsans)
        vsans.rows.push_back({v.id, {v.id, v.name, v.adminState, v.operState, v.mtu, v.loadBalancing}, ""});
    out += htmlSection("vsans", "VSANs", vsans);

    out += "<section id=\"active-zoning\">\n<h2>Active zone sets <span class=\"count\">" +
           std::to_string(model.activeZoneSets.size()) + "</span></h2>\n";
    if (model.activeZoneSets.empty()) out += "<p class=\"empty\">no active zone set in this file</p>\n";
    for (const ActiveZoneSetView& active : model.activeZoneSets) {
        out += "<div class=\"zoneset\" data-vsan=\"" + htmlEscape(active.vsan) + "\" data-name=\"" + htmlEscape(active.name) +
               "\" data-zones=\"" + std::to_string(active.zones.size()) + "\">\n<h3>VSAN " + htmlEscape(active.vsan) +
               ": <span class=\"zoneset-name\">" + htmlEscape(active.name) + "</span> <span class=\"count\">" +
               std::to_string(active.zones.size()) + " zones</span></h3>\n";
        const HtmlTable members = zoneMemberTable("active-zones-" + active.vsan, active.zones);
        out += (members.rows.empty() ? std::string("<p class=\"empty\">no zones</p>\n") : htmlTable(members)) + "</div>\n";
    }
    out += "</section>\n";

    HtmlTable sets{"zonesets-table", {"VSAN", "Zone set", "Active", "Zones"}, {"vsan", "name", "active", "zones"}, {}};
    for (const ZoneSetView& z : model.zoneSets)
        sets.rows.push_back({z.vsan + "/" + z.name, {z.vsan, z.name, z.active ? "active" : "defined", joinedNames(z.zones)}, ""});
    out += htmlSection("zonesets", "Zone database: zone sets", sets);
    out += htmlSection("zones", "Zone database: zones and members", zoneMemberTable("zones-table", model.zones));
    HtmlTable aliases{"aliases-table", {"VSAN", "Alias", "Members"}, {"vsan", "name", "members"}, {}};
    for (const ZoneAliasView& a : model.aliases)
        aliases.rows.push_back({a.vsan + "/" + a.name, {a.vsan, a.name, joinedNames(a.members)}, ""});
    out += htmlSection("aliases", "Zone database: aliases", aliases);
    return out;
}

std::string nameServerSection(const SwitchModel& model) {
    HtmlTable table{"nameserver-table",
                    {"VSAN", "FC-ID", "Port WWN", "Node WWN", "Aliases", "Port type", "FC-4 types", "Interface",
                     "Fabric port WWN", "Symbolic port name", "Symbolic node name"},
                    {"vsan", "fcid", "portWwn", "nodeWwn", "aliases", "portType", "fc4Types", "interface", "fabricPortWwn",
                     "symbolicPortName", "symbolicNodeName"},
                    {}};
    for (const NameServerView& n : model.nameServer)
        table.rows.push_back({n.vsan + "/" + n.fcid,
                              {n.vsan, n.fcid, n.portWwn, n.nodeWwn, n.aliases, n.portType, n.fc4Types, n.interface,
                               n.fabricPortWwn, n.symbolicPortName, n.symbolicNodeName},
                              ""});
    return htmlSection("nameserver", "Name server", table);
}

std::string fabricSections(const SwitchModel& model) {
    std::string out;
    HtmlTable channels{"portchannels-table", {"Port channel", "ifIndex", "Admin mode", "Oper mode", "Oper", "Members"},
                       {"name", "ifIndex", "adminMode", "operMode", "operStatus", "members"}, {}};
    for (const PortChannelView& p : model.portChannels)
        channels.rows.push_back({p.ifIndex, {p.name, p.ifIndex, p.adminMode, p.operMode, p.operStatus, joinedNames(p.members)}, ""});
    out += htmlSection("portchannels", "Port channels", channels);
    HtmlTable switches{"fabric-table", {"VSAN", "Switch WWN", "Name", "Domain", "Type", "Fabric name", "Management ID"},
                       {"vsan", "wwn", "name", "domain", "type", "fabricName", "managementId"}, {}};
    for (const FabricSwitchView& f : model.fabricSwitches)
        switches.rows.push_back({f.vsan + "/" + f.wwn, {f.vsan, f.wwn, f.name, f.domain, f.type, f.fabricName, f.managementId}, ""});
    out += htmlSection("fabric", "Fabric (FCS): switches", switches);
    HtmlTable isls{"isls-table", {"Interface", "Neighbour switch WWN", "Neighbour port WWN"},
                   {"interface", "neighbourSwitchWwn", "neighbourPortWwn"}, {}};
    for (const IslView& i : model.isls)
        isls.rows.push_back({i.interface, {i.interface, i.neighbourSwitchWwn, i.neighbourPortWwn}, ""});
    out += htmlSection("isls", "Fabric: inter-switch links", isls);
    HtmlTable domains{"domains-table", {"VSAN", "Domain", "Switch WWN", "Principal switch WWN", "State"},
                      {"vsan", "domain", "switchWwn", "principalSwitchWwn", "state"}, {}};
    for (const DomainView& d : model.domains)
        domains.rows.push_back({d.vsan, {d.vsan, d.domain, d.switchWwn, d.principalSwitchWwn, d.state}, ""});
    out += htmlSection("domains", "Fabric: domains", domains);
    return out;
}

std::string duzSections(const SwitchModel& model) {
    std::string out;
    HtmlTable units{"units-table",
                    {"Unit", "Name", "Type", "State", "Status", "Product", "Serial", "Ports", "Domain", "Proxy master",
                     "Principal", "Uptime"},
                    {"id", "name", "type", "state", "status", "product", "serial", "numPorts", "domain", "proxyMaster",
                     "principal", "uptime"},
                    {}};
    for (const UnitView& u : model.units)
        units.rows.push_back({u.id, {u.id, u.name, u.type, u.state, u.status, u.product, u.serial, u.numPorts, u.domain,
                                     u.proxyMaster, u.principal, u.uptime}, ""});
    out += htmlSection("units", "Connectivity units", units);
    HtmlTable ports{"ports-table", {"Unit", "Port", "Name", "Type", "State", "Status", "Port WWN", "FC-ID", "Speed", "Vendor"},
                    {"unit", "index", "name", "type", "state", "status", "wwn", "fcid", "speed", "vendor"}, {}};
    for (const PortView& p : model.ports)
        ports.rows.push_back({p.unit + "/" + p.index, {p.unit, p.index, p.name, p.type, p.state, p.status, p.wwn, p.fcid, p.speed, p.vendor},
                              p.state == "offline" ? "down" : ""});
    out += htmlSection("ports", "Ports", ports);
    HtmlTable sensors{"sensors-table", {"Unit", "Sensor", "Name", "Type", "Measures", "Status", "Message"},
                      {"unit", "index", "name", "type", "characteristic", "status", "message"}, {}};
    for (const SensorView& s : model.sensors)
        sensors.rows.push_back({s.unit + "/" + s.index, {s.unit, s.index, s.name, s.type, s.characteristic, s.status, s.message},
                                s.status == "ok" || s.status.empty() ? "" : "bad"});
    out += htmlSection("sensors", "Sensors", sensors);
    return out;
}

}  // namespace

std::string switchViewPage(const SwitchModel& model, const std::string& sourceName) {
    const bool mds = model.summary.kind == "MDS";
    std::string body = "<h1 id=\"switch-name\">" + htmlEscape(model.summary.name.empty() ? "(no name)" : model.summary.name) +
                       "</h1>\n<nav>";
    const std::vector<std::pair<std::string, std::string>> links =
        mds ? std::vector<std::pair<std::string, std::string>>{{"interfaces", "Interfaces"}, {"vsans", "VSANs"},
                                                               {"active-zoning", "Active zoning"}, {"zones", "Zone database"},
                                                               {"nameserver", "Name server"}, {"portchannels", "Port channels"},
                                                               {"fabric", "Fabric"}, {"failed", "Failed blocks"}}
            : std::vector<std::pair<std::string, std::string>>{{"units", "Units"}, {"ports", "Ports"}, {"sensors", "Sensors"},
                                                               {"nameserver", "Name server"}, {"failed", "Failed blocks"}};
    for (const auto& [id, text] : links) body += "<a href=\"#" + id + "\">" + htmlEscape(text) + "</a>";
    body += "</nav>\n" + summaryList(model, sourceName);
    body += mds ? mdsSections(model) + nameServerSection(model) + fabricSections(model)
                : duzSections(model) + nameServerSection(model);
    HtmlTable failed{"failed-table", {"Block"}, {"block"}, {}};
    for (const std::string& block : model.failedBlocks) failed.rows.push_back({block, {block}, "bad"});
    body += htmlSection("failed", "Blocks that yielded nothing", failed, "every block answered");
    return htmlPage(model.summary.name + " - pelmora view", body);
}

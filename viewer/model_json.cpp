// Writes the switch model as JSON. The field lists are the model's; each
// section is an array of flat objects, zones carry their members as arrays.
#include "viewer/model_json.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "hostlib/text/terminal_text.h"

// Values from the file are bytes as the switch sent them: bytes that are not
// valid UTF-8 become U+FFFD, so the output is JSON every parser accepts.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : validUtf8(text)) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", c);
                    out += escape;
                } else {
                    out += static_cast<char>(c);  // valid UTF-8 passes through
                }
        }
    }
    return out + "\"";
}

namespace {

using Fields = std::vector<std::pair<const char*, std::string>>;

std::string object(const Fields& fields, const std::string& extra = "") {
    std::string out = "{";
    for (const auto& [name, value] : fields) out += (out.size() > 1 ? "," : "") + jsonString(name) + ":" + jsonString(value);
    if (!extra.empty()) out += (out.size() > 1 ? "," : "") + extra;
    return out + "}";
}

std::string stringArray(const std::vector<std::string>& values) {
    std::string out = "[";
    for (const std::string& value : values) out += (out.size() > 1 ? "," : "") + jsonString(value);
    return out + "]";
}

template <typename Item, typename Render>
std::string array(const std::vector<Item>& items, Render render) {
    std::string out = "[";
    for (const Item& item : items) out += (out.size() > 1 ? ",\n  " : "\n  ") + render(item);
    return out + (items.empty() ? "]" : "\n ]");
}

std::string zoneJson(const ZoneView& zone) {
    const std::string members = array(zone.members, [](const ZoneMemberView& m) {
        return object({{"format", m.format}, {"id", m.id}, {"viaAlias", m.viaAlias}, {"aliases", m.aliases}, {"fcid", m.fcid}});
    });
    return object({{"vsan", zone.vsan}, {"index", zone.index}, {"name", zone.name}}, "\"members\":" + members);
}

}  // namespace

std::string switchModelJson(const SwitchModel& model) {
    const SwitchSummary& s = model.summary;
    std::string out = "{\n \"summary\":" +
                      object({{"kind", s.kind}, {"name", s.name}, {"address", s.address}, {"wwn", s.wwn},
                              {"description", s.description}, {"model", s.model}, {"serial", s.serial},
                              {"firmware", s.firmware}, {"uptime", s.uptime}, {"contact", s.contact},
                              {"location", s.location}});
    out += ",\n \"interfaces\":" + array(model.interfaces, [](const InterfaceView& i) {
        return object({{"ifIndex", i.ifIndex}, {"name", i.name}, {"description", i.description}, {"type", i.type},
                       {"adminStatus", i.adminStatus}, {"operStatus", i.operStatus}, {"speed", i.speed},
                       {"portWwn", i.portWwn}, {"vsan", i.vsan}, {"mode", i.mode}, {"alias", i.alias},
                       {"portChannel", i.portChannel}, {"statusCause", i.statusCause}, {"inOctets", i.inOctets},
                       {"outOctets", i.outOctets}, {"inErrors", i.inErrors}, {"outErrors", i.outErrors}});
    });
    out += ",\n \"vsans\":" + array(model.vsans, [](const VsanView& v) {
        return object({{"id", v.id}, {"name", v.name}, {"adminState", v.adminState}, {"operState", v.operState},
                       {"mtu", v.mtu}, {"loadBalancing", v.loadBalancing}});
    });
    out += ",\n \"activeZoneSets\":" + array(model.activeZoneSets, [](const ActiveZoneSetView& a) {
        return object({{"vsan", a.vsan}, {"name", a.name}, {"activated", a.activated}},
                      "\"zones\":" + array(a.zones, zoneJson));
    });
    out += ",\n \"zoneSets\":" + array(model.zoneSets, [](const ZoneSetView& z) {
        return object({{"vsan", z.vsan}, {"index", z.index}, {"name", z.name}},
                      "\"active\":" + std::string(z.active ? "true" : "false") + ",\"zones\":" + stringArray(z.zones));
    });
    out += ",\n \"zones\":" + array(model.zones, zoneJson);
    out += ",\n \"aliases\":" + array(model.aliases, [](const ZoneAliasView& a) {
        return object({{"vsan", a.vsan}, {"index", a.index}, {"name", a.name}}, "\"members\":" + stringArray(a.members));
    });
    out += ",\n \"nameServer\":" + array(model.nameServer, [](const NameServerView& n) {
        return object({{"vsan", n.vsan}, {"fcid", n.fcid}, {"portWwn", n.portWwn}, {"nodeWwn", n.nodeWwn},
                       {"portType", n.portType}, {"fc4Types", n.fc4Types}, {"classOfService", n.classOfService},
                       {"fabricPortWwn", n.fabricPortWwn}, {"interface", n.interface}, {"aliases", n.aliases},
                       {"symbolicPortName", n.symbolicPortName}, {"symbolicNodeName", n.symbolicNodeName}});
    });
    out += ",\n \"portChannels\":" + array(model.portChannels, [](const PortChannelView& p) {
        return object({{"index", p.index}, {"ifIndex", p.ifIndex}, {"name", p.name}, {"adminMode", p.adminMode},
                       {"operMode", p.operMode}, {"operStatus", p.operStatus}},
                      "\"members\":" + stringArray(p.members));
    });
    out += ",\n \"fabricSwitches\":" + array(model.fabricSwitches, [](const FabricSwitchView& f) {
        return object({{"vsan", f.vsan}, {"wwn", f.wwn}, {"type", f.type}, {"domain", f.domain}, {"name", f.name},
                       {"fabricName", f.fabricName}, {"managementId", f.managementId}});
    });
    out += ",\n \"isls\":" + array(model.isls, [](const IslView& i) {
        return object({{"interface", i.interface}, {"neighbourSwitchWwn", i.neighbourSwitchWwn},
                       {"neighbourPortWwn", i.neighbourPortWwn}});
    });
    out += ",\n \"domains\":" + array(model.domains, [](const DomainView& d) {
        return object({{"vsan", d.vsan}, {"domain", d.domain}, {"switchWwn", d.switchWwn},
                       {"principalSwitchWwn", d.principalSwitchWwn}, {"state", d.state}});
    });
    out += ",\n \"units\":" + array(model.units, [](const UnitView& u) {
        return object({{"id", u.id}, {"name", u.name}, {"type", u.type}, {"state", u.state}, {"status", u.status},
                       {"product", u.product}, {"serial", u.serial}, {"numPorts", u.numPorts}, {"domain", u.domain},
                       {"proxyMaster", u.proxyMaster}, {"principal", u.principal}, {"uptime", u.uptime}});
    });
    out += ",\n \"ports\":" + array(model.ports, [](const PortView& p) {
        return object({{"unit", p.unit}, {"index", p.index}, {"name", p.name}, {"type", p.type}, {"state", p.state},
                       {"status", p.status}, {"wwn", p.wwn}, {"fcid", p.fcid}, {"speed", p.speed}, {"vendor", p.vendor}});
    });
    out += ",\n \"sensors\":" + array(model.sensors, [](const SensorView& s) {
        return object({{"unit", s.unit}, {"index", s.index}, {"name", s.name}, {"type", s.type},
                       {"characteristic", s.characteristic}, {"status", s.status}, {"message", s.message}});
    });
    out += ",\n \"failedBlocks\":" + stringArray(model.failedBlocks);
    return out + "\n}\n";
}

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
    // Reading the text as unsigned char keeps bytes of 0x80 and above from comparing below 0x20,
    // so multi-byte UTF-8 sequences reach the pass-through branch byte by byte.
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

// A field's JSON text: a string, a number (counts, indexes, VSANs, domain
// IDs: digits in the file), a list or an object.
struct JsonValue {
    // Already serialized JSON, inserted verbatim after the field name by object(), so every
    // producer must hand over complete JSON text.
    std::string text;
};

// Always a quoted string, even for text that looks numeric.
JsonValue str(const std::string& value) { return {jsonString(value)}; }

// Digits become a JSON number, nothing becomes null, anything else stays a
// string (so a value the switch gave oddly is never lost).
JsonValue num(const std::string& value) {
    if (value.empty()) return {"null"};
    // An optional leading minus sign is skipped before the digit checks.
    const size_t start = value[0] == '-' ? 1 : 0;
    // Falls back to a string for a bare "-", for more than 18 digits, and for the leading zeros
    // JSON forbids. Any 18-digit number fits a signed 64-bit integer, so parsers read it exactly.
    // "0042" gives "\"0042\"", while "0" and "-7" stay numbers.
    if (value.size() == start || value.size() - start > 18 || (value.size() - start > 1 && value[start] == '0'))
        return str(value);
    for (size_t i = start; i < value.size(); ++i)
        if (value[i] < '0' || value[i] > '9') return str(value);
    // The digits themselves are the JSON number text, unchanged.
    return {value};
}

JsonValue boolean(bool value) { return {value ? "true" : "false"}; }

JsonValue list(const std::vector<std::string>& values) {
    std::string out = "[";
    // More than one character in out means an element was already written, so a comma goes before
    // the next one; an empty vector gives [].
    for (const std::string& value : values) out += (out.size() > 1 ? "," : "") + jsonString(value);
    return {out + "]"};
}

// "a, b" (the model's joined names) -> ["a","b"]; "" -> [].
JsonValue splitList(const std::string& joined) {
    std::vector<std::string> values;
    size_t start = 0;
    // Only the exact separator ", " splits: "a,b" stays one element, and "a, , b" gives "a", ""
    // and "b". A trailing ", " adds no empty element, because start then reaches the end.
    while (start < joined.size()) {
        size_t comma = joined.find(", ", start);
        if (comma == std::string::npos) comma = joined.size();
        values.push_back(joined.substr(start, comma - start));
        // When no separator was found, comma equals the size and start passes the end, which ends
        // the loop.
        start = comma + 2;
    }
    return list(values);
}

using Fields = std::vector<std::pair<const char*, JsonValue>>;

// Fields appear in the order given; names go through jsonString, and values are inserted as their
// ready-made text.
std::string object(const Fields& fields) {
    std::string out = "{";
    for (const auto& [name, value] : fields) out += (out.size() > 1 ? "," : "") + jsonString(name) + ":" + value.text;
    return out + "}";
}

template <typename Item, typename Render>
std::string array(const std::vector<Item>& items, Render render) {
    std::string out = "[";
    for (const Item& item : items) out += (out.size() > 1 ? ",\n  " : "\n  ") + render(item);
    return out + (items.empty() ? "]" : "\n ]");
}

template <typename Item, typename Render>
JsonValue inlineArray(const std::vector<Item>& items, Render render) {
    std::string out = "[";
    for (const Item& item : items) out += (out.size() > 1 ? "," : "") + render(item);
    return {out + "]"};
}

// Shared by the active zone sets and the top-level zone list, so a zone has the same shape in
// both.
std::string zoneJson(const ZoneView& zone) {
    const JsonValue members = inlineArray(zone.members, [](const ZoneMemberView& m) {
        return object({{"format", str(m.format)}, {"id", str(m.id)}, {"viaAlias", str(m.viaAlias)},
                       {"aliases", splitList(m.aliases)}, {"fcid", str(m.fcid)}, {"interface", str(m.interface)}});
    });
    return object({{"vsan", num(zone.vsan)}, {"index", num(zone.index)}, {"name", str(zone.name)}, {"members", members}});
}

}  // namespace

// The sections are written in a fixed order, each starting on its own line inside the top-level
// object, so the output is line-oriented as well as valid JSON.
std::string switchModelJson(const SwitchModel& model) {
    const SwitchSummary& s = model.summary;
    std::string out = "{\n \"summary\":" +
                      object({{"kind", str(s.kind)}, {"name", str(s.name)}, {"address", str(s.address)}, {"wwn", str(s.wwn)},
                              {"description", str(s.description)}, {"model", str(s.model)}, {"serial", str(s.serial)},
                              {"firmware", str(s.firmware)}, {"firmwareImage", str(s.firmwareImage)},
                              {"uptime", str(s.uptime)}, {"contact", str(s.contact)}, {"location", str(s.location)}});
    // Interfaces appear in the order buildInterfaces first met their ifIndex, each with its errors
    // largest first.
    out += ",\n \"interfaces\":" + array(model.interfaces, [](const InterfaceView& i) {
        const JsonValue errors = inlineArray(i.errors, [](const ErrorCountView& e) {
            // The count is an unsigned 64-bit value passed through num: up to 18 digits it is a
            // JSON number, and a larger one becomes a string.
            return object({{"counter", str(e.counter)}, {"count", num(std::to_string(e.count))}});
        });
        const JsonValue devices = inlineArray(i.devices, [](const AttachedDeviceView& d) {
            return object({{"vsan", num(d.vsan)}, {"portWwn", str(d.portWwn)}, {"fcid", str(d.fcid)},
                           {"aliases", splitList(d.aliases)}, {"role", str(d.role)}});
        });
        return object({{"ifIndex", num(i.ifIndex)}, {"name", str(i.name)}, {"description", str(i.description)},
                       {"type", str(i.type)}, {"adminStatus", str(i.adminStatus)}, {"operStatus", str(i.operStatus)},
                       {"speed", str(i.speed)}, {"portWwn", str(i.portWwn)}, {"vsan", num(i.vsan)}, {"mode", str(i.mode)},
                       {"alias", str(i.alias)}, {"portChannel", str(i.portChannel)}, {"statusCause", str(i.statusCause)},
                       {"inOctets", num(i.inOctets)}, {"outOctets", num(i.outOctets)}, {"inErrors", num(i.inErrors)},
                       {"outErrors", num(i.outErrors)},
                       {"errorTotal", i.errorCountersRead ? num(std::to_string(i.errorTotal)) : JsonValue{"null"}},
                       {"errors", errors}, {"devices", devices}});
    });
    out += ",\n \"hardware\":" + array(model.hardware, [](const HardwareView& h) {
        return object({{"index", num(h.index)}, {"kind", str(h.kind)}, {"name", str(h.name)}, {"description", str(h.description)},
                       {"model", str(h.model)}, {"serial", str(h.serial)}, {"state", str(h.state)}, {"reading", str(h.reading)},
                       {"failed", boolean(h.failed)}});
    });
    out += ",\n \"vsans\":" + array(model.vsans, [](const VsanView& v) {
        return object({{"id", num(v.id)}, {"name", str(v.name)}, {"adminState", str(v.adminState)},
                       {"operState", str(v.operState)}, {"mtu", num(v.mtu)}, {"loadBalancing", str(v.loadBalancing)}});
    });
    // Each active set carries its zones in full, members included, while zoneSets below lists zone
    // names only.
    out += ",\n \"activeZoneSets\":" + array(model.activeZoneSets, [](const ActiveZoneSetView& a) {
        return object({{"vsan", num(a.vsan)}, {"name", str(a.name)}, {"activated", str(a.activated)},
                       {"zones", inlineArray(a.zones, zoneJson)}});
    });
    out += ",\n \"zoneSets\":" + array(model.zoneSets, [](const ZoneSetView& z) {
        return object({{"vsan", num(z.vsan)}, {"index", num(z.index)}, {"name", str(z.name)}, {"active", boolean(z.active)},
                       {"zones", list(z.zones)}});
    });
    out += ",\n \"zones\":" + array(model.zones, zoneJson);
    out += ",\n \"aliases\":" + array(model.aliases, [](const ZoneAliasView& a) {
        return object({{"vsan", num(a.vsan)}, {"index", num(a.index)}, {"name", str(a.name)}, {"members", list(a.members)}});
    });
    // fc4Types and aliases are comma-joined text in the model and are split back into arrays here.
    out += ",\n \"nameServer\":" + array(model.nameServer, [](const NameServerView& n) {
        return object({{"vsan", num(n.vsan)}, {"fcid", str(n.fcid)}, {"portWwn", str(n.portWwn)}, {"nodeWwn", str(n.nodeWwn)},
                       {"portType", str(n.portType)}, {"fc4Types", splitList(n.fc4Types)},
                       {"classOfService", str(n.classOfService)}, {"fabricPortWwn", str(n.fabricPortWwn)},
                       {"interface", str(n.interface)}, {"aliases", splitList(n.aliases)},
                       {"symbolicPortName", str(n.symbolicPortName)}, {"symbolicNodeName", str(n.symbolicNodeName)}});
    });
    out += ",\n \"portChannels\":" + array(model.portChannels, [](const PortChannelView& p) {
        return object({{"index", num(p.index)}, {"ifIndex", num(p.ifIndex)}, {"name", str(p.name)},
                       {"adminMode", str(p.adminMode)}, {"operMode", str(p.operMode)}, {"operStatus", str(p.operStatus)},
                       {"members", list(p.members)}});
    });
    out += ",\n \"fabricSwitches\":" + array(model.fabricSwitches, [](const FabricSwitchView& f) {
        return object({{"vsan", num(f.vsan)}, {"wwn", str(f.wwn)}, {"type", str(f.type)}, {"domain", num(f.domain)},
                       {"name", str(f.name)}, {"fabricName", str(f.fabricName)}, {"managementId", str(f.managementId)}});
    });
    out += ",\n \"isls\":" + array(model.isls, [](const IslView& i) {
        return object({{"interface", str(i.interface)}, {"neighbourName", str(i.neighbourName)},
                       {"neighbourSwitchWwn", str(i.neighbourSwitchWwn)}, {"neighbourPortWwn", str(i.neighbourPortWwn)}});
    });
    out += ",\n \"domains\":" + array(model.domains, [](const DomainView& d) {
        return object({{"vsan", num(d.vsan)}, {"domain", num(d.domain)}, {"switchWwn", str(d.switchWwn)},
                       {"principalSwitchWwn", str(d.principalSwitchWwn)}, {"state", str(d.state)}});
    });
    out += ",\n \"units\":" + array(model.units, [](const UnitView& u) {
        return object({{"id", str(u.id)}, {"name", str(u.name)}, {"type", str(u.type)}, {"state", str(u.state)},
                       {"status", str(u.status)}, {"product", str(u.product)}, {"serial", str(u.serial)},
                       {"numPorts", num(u.numPorts)}, {"domain", str(u.domain)}, {"proxyMaster", boolean(u.proxyMaster == "yes")},
                       {"principal", boolean(u.principal == "yes")}, {"uptime", str(u.uptime)}});
    });
    out += ",\n \"ports\":" + array(model.ports, [](const PortView& p) {
        return object({{"unit", str(p.unit)}, {"index", num(p.index)}, {"name", str(p.name)}, {"type", str(p.type)},
                       {"state", str(p.state)}, {"status", str(p.status)}, {"wwn", str(p.wwn)}, {"fcid", str(p.fcid)},
                       {"speed", str(p.speed)}, {"vendor", str(p.vendor)}});
    });
    out += ",\n \"sensors\":" + array(model.sensors, [](const SensorView& s) {
        return object({{"unit", str(s.unit)}, {"index", num(s.index)}, {"name", str(s.name)}, {"type", str(s.type)},
                       {"characteristic", str(s.characteristic)}, {"status", str(s.status)}, {"message", str(s.message)}});
    });
    out += ",\n \"unitZones\":" + array(model.unitZones, [](const UnitZoneMemberView& z) {
        return object({{"unit", str(z.unit)}, {"zoneSet", str(z.zoneSet)}, {"zone", str(z.zone)}, {"memberType", str(z.memberType)},
                       {"member", str(z.member)}, {"aliases", splitList(z.aliases)}});
    });
    out += ",\n \"unitAliases\":" + array(model.unitAliases, [](const UnitAliasMemberView& a) {
        return object({{"unit", str(a.unit)}, {"alias", str(a.alias)}, {"memberType", str(a.memberType)}, {"member", str(a.member)}});
    });
    // The file's failed block names, as a plain array of strings.
    out += ",\n \"failedBlocks\":" + list(model.failedBlocks).text;
    // A final newline, so the output ends like a text file for shell tools.
    return out + "\n}\n";
}

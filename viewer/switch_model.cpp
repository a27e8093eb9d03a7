// Builds the administrator's view of a collection file. Rows of different
// blocks are joined on their index attributes (ifIndex, vsanIndex,
// zoneIndex, ...); zone, alias and zone-set membership follows the FcList
// bitmaps and the member tables of CISCO-ZS-MIB.
#include "viewer/switch_model.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

#include "viewer/mib_enums.h"
#include "viewer/switch_hardware.h"

namespace {

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Octets of "20:0:0:d:..." (1-2 digits each) or of plain hex "2000000d...".
bool parseHexOctets(const std::string& text, std::vector<unsigned>& octets) {
    // Starts from an empty vector. After a false return the vector may hold the octets read so
    // far, so callers check the return value before using it.
    octets.clear();
    if (text.empty()) return false;
    if (text.find(':') != std::string::npos) {
        size_t start = 0;
        while (true) {
            const size_t colon = text.find(':', start);
            const std::string part = text.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            // Each colon-separated part must be one or two hex digits: "20::0", a trailing colon
            // or "200:1" fail.
            if (part.empty() || part.size() > 2) return false;
            for (char c : part)
                if (!isHexDigit(c)) return false;
            octets.push_back(static_cast<unsigned>(std::strtoul(part.c_str(), nullptr, 16)));
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
        return true;
    }
    // Without colons, the text must be an even number of hex digits, two per octet. "2000000d"
    // gives 0x20, 0, 0, 0x0d, while "abc" fails.
    if (text.size() % 2) return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        if (!isHexDigit(text[i]) || !isHexDigit(text[i + 1])) return false;
        octets.push_back(static_cast<unsigned>(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
    }
    return true;
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    // The separator goes only after non-empty text, so empty leading parts add nothing: {"", "a"}
    // gives "a".
    for (const std::string& part : parts) text += (text.empty() ? "" : separator) + part;
    return text;
}

// The MIB label of the attribute's value, or the raw value when it has none.
std::string label(const CollectionRow& row, const std::string& attribute) {
    return enumLabel(attribute, row.get(attribute));
}

// "4000" Mb/s -> "4 Gb/s"; "100" -> "100 Mb/s"; "0" or nothing -> "".
std::string megabitsText(const std::string& value) {
    if (value.empty() || value == "0") return "";
    char* end = nullptr;
    const unsigned long long megabits = std::strtoull(value.c_str(), &end, 10);
    // A value with non-digits is shown as it was. "1500" reads "1500 Mb/s", because only whole
    // thousands become Gb/s.
    if (*end != '\0') return value;
    if (megabits >= 1000 && megabits % 1000 == 0) return std::to_string(megabits / 1000) + " Gb/s";
    return std::to_string(megabits) + " Mb/s";
}

// connUnitPortSpeed is in kilobytes per second; 100 MB/s is one gigabit of
// FC payload ("1GFC"), so 400000 reads "4 Gb/s (400 MB/s)".
std::string kilobytesText(const std::string& value) {
    if (value.empty() || value == "0") return "";
    char* end = nullptr;
    const unsigned long long kilobytes = std::strtoull(value.c_str(), &end, 10);
    if (*end != '\0') return value;
    // Whole multiples of 100000 read as gigabits and anything else as raw kilobytes; for example,
    // 250000 reads "250000 KB/s".
    if (kilobytes % 100000 == 0) return std::to_string(kilobytes / 100000) + " Gb/s (" + std::to_string(kilobytes / 1000) + " MB/s)";
    return std::to_string(kilobytes) + " KB/s";
}

using Key = std::pair<std::string, std::string>;  // (VSAN, value)

// The same code reads the defined database or the enforced copy through one of the two instances
// below. The index attributes (vsanIndex, zoneIndex, zoneAliasIndex, zoneMemberIndex) are named
// alike in both.
struct ZoneTables {
    // The attribute names of the full database or of the enforced copy.
    const char* zoneBlock;
    const char* zoneName;
    const char* memberList;
    const char* aliasList;
    const char* aliasBlock;
    const char* aliasName;
    const char* memberBlock;
    const char* memberFormat;
    const char* memberId;
};

const ZoneTables kDefinedZoning = {"MDS_ZONE", "zoneName", "zoneMemberList", "zoneAliasList", "MDS_ZONE_ALIAS",
                                   "zoneAliasName", "MDS_ZONE_MEMBER", "zoneMemberFormat", "zoneMemberID"};
const ZoneTables kEnforcedZoning = {"MDS_ZONE_ENFORCED", "zoneEnforcedZoneName", "zoneEnforcedZoneMemberList",
                                    "zoneEnforcedZoneAliasList", "MDS_ZONE_ENFORCED_ALIAS",
                                    "zoneEnforcedZoneAliasName", "MDS_ZONE_ENFORCED_MEMBER",
                                    "zoneEnforcedZoneMemberFormat", "zoneEnforcedZoneMemberID"};

// Member rows keep the raw zoneMemberIndex, which the member bitmaps select by number.
struct MemberRow {
    std::string index, format, id;  // id normalized
};

std::string memberIdText(const std::string& format, const std::string& id) {
    // Formats 1 and 4 are normalized as eight-octet identifiers and format 3 as a three-octet one,
    // so they compare with the normalized WWNs and FC-IDs in the lookups. Other formats stay as
    // written.
    if (format == "1" || format == "4") return normalizeHexId(id, 8);
    if (format == "3") return normalizeHexId(id, 3);
    return id;
}

// Members of one zone (type 1) or alias (type 2) keyed by (VSAN, parent).
std::map<std::tuple<std::string, std::string, std::string>, std::vector<MemberRow>> membersByParent(
    const CollectionFile& file, const ZoneTables& tables) {
    // The key is (VSAN, member type, parent index); each vector keeps the file's row order.
    std::map<std::tuple<std::string, std::string, std::string>, std::vector<MemberRow>> members;
    for (const CollectionRow& row : file.rows(tables.memberBlock)) {
        const std::string format = row.get(tables.memberFormat);
        members[{row.get("vsanIndex"), row.get("zoneMemberTypeIndex"), row.get("zoneMemberParentIndex")}].push_back(
            {row.get("zoneMemberIndex"), format, memberIdText(format, row.get(tables.memberId))});
    }
    return members;
}

// The rows of `all` the bitmap selects; a row without the bitmap attribute
// (the agent did not answer that column) keeps all of them.
std::vector<MemberRow> selected(const std::vector<MemberRow>& all, const std::string* bitmap) {
    if (!bitmap) return all;
    // Bit n of the bitmap selects the member whose zoneMemberIndex is n. An index that is not a
    // number reads as 0 and is never selected, since bitmap positions start at 1.
    const std::vector<int> bits = bitmapMembers(*bitmap);
    const std::set<int> chosen(bits.begin(), bits.end());
    std::vector<MemberRow> kept;
    for (const MemberRow& member : all)
        if (chosen.count(std::atoi(member.index.c_str()))) kept.push_back(member);
    return kept;
}

// Shared maps filled by the build steps in order: interfaces, then the name server, then aliases,
// then logins. Each later step reads what the earlier ones wrote.
struct Lookups {
    std::map<Key, std::vector<std::string>> aliasesOfWwn;  // (VSAN, WWN) -> alias names
    std::map<Key, std::string> fcidOfWwn;                  // (VSAN, port WWN) -> FC-ID
    std::map<std::string, std::string> interfaceOfWwn;     // port WWN -> interface name
    std::map<std::string, std::string> nameOfIfIndex;
    std::map<Key, std::string> roleOfWwn;                  // (VSAN, port WWN) -> FC-4 role
    std::map<Key, std::string> interfaceOfLogin;           // (VSAN, port WWN) -> interface it logged in on
};

std::vector<ZoneView> zonesOf(const CollectionFile& file, const ZoneTables& tables, const Lookups& lookups) {
    // Direct members of a zone come first, filtered by the zone's member bitmap. Then come the
    // members of every alias that the alias bitmap names, in bitmap order; alias members are not
    // filtered by any bitmap.
    const auto members = membersByParent(file, tables);
    std::map<Key, std::string> aliasNames;
    for (const CollectionRow& row : file.rows(tables.aliasBlock))
        aliasNames[{row.get("vsanIndex"), row.get("zoneAliasIndex")}] = row.get(tables.aliasName);
    std::vector<ZoneView> zones;
    for (const CollectionRow& row : file.rows(tables.zoneBlock)) {
        ZoneView zone{row.get("vsanIndex"), row.get("zoneIndex"), row.get(tables.zoneName), {}};
        // Fills aliases, FC-ID and interface from the lookups by (zone VSAN, member ID). A member
        // ID that is not in normalized form finds nothing, and those fields stay empty.
        auto addMember = [&](const MemberRow& member, const std::string& viaAlias) {
            ZoneMemberView view{enumLabel("zoneMemberFormat", member.format), member.id, viaAlias, "", "", ""};
            const auto aliases = lookups.aliasesOfWwn.find({zone.vsan, member.id});
            if (aliases != lookups.aliasesOfWwn.end()) view.aliases = joined(aliases->second, ", ");
            const auto fcid = lookups.fcidOfWwn.find({zone.vsan, member.id});
            if (fcid != lookups.fcidOfWwn.end()) view.fcid = fcid->second;
            const auto interface = lookups.interfaceOfLogin.find({zone.vsan, member.id});
            if (interface != lookups.interfaceOfLogin.end()) view.interface = interface->second;
            zone.members.push_back(view);
        };
        const auto direct = members.find({zone.vsan, "1", zone.index});
        if (direct != members.end())
            for (const MemberRow& member : selected(direct->second, row.find(tables.memberList))) addMember(member, "");
        if (const std::string* aliasList = row.find(tables.aliasList)) {
            for (int aliasIndex : bitmapMembers(*aliasList)) {
                const std::string index = std::to_string(aliasIndex);
                const auto name = aliasNames.find({zone.vsan, index});
                // An alias with no row in the alias block is named by its index, such as "alias
                // 5".
                const std::string aliasName = name != aliasNames.end() ? name->second : "alias " + index;
                const auto inAlias = members.find({zone.vsan, "2", index});
                if (inAlias != members.end())
                    for (const MemberRow& member : inAlias->second) addMember(member, aliasName);
            }
        }
        zones.push_back(zone);
    }
    return zones;
}

void addAliasLookups(const CollectionFile& file, const ZoneTables& tables, Lookups& lookups) {
    // Lists, per (VSAN, member ID), the names of every alias that holds the member. It is called
    // for both databases, so a name found in both appears once.
    const auto members = membersByParent(file, tables);
    for (const CollectionRow& row : file.rows(tables.aliasBlock)) {
        const auto inAlias = members.find({row.get("vsanIndex"), "2", row.get("zoneAliasIndex")});
        if (inAlias == members.end()) continue;
        for (const MemberRow& member : inAlias->second) {
            std::vector<std::string>& names = lookups.aliasesOfWwn[{row.get("vsanIndex"), member.id}];
            const std::string name = row.get(tables.aliasName);
            bool known = false;
            for (const std::string& have : names) known = known || have == name;
            if (!known) names.push_back(name);
        }
    }
}

void buildSummary(const CollectionFile& file, SwitchModel& model) {
    SwitchSummary& summary = model.summary;
    // The file kind decides where the summary comes from. "MDS" reads the firmware, image strings
    // and chassis entity; any other kind reads the system group and connectivity-unit tables.
    summary.kind = file.kind;
    summary.name = file.header.get("switchName");
    summary.address = file.header.get("ipaddress");
    // The switch WWN is normalized when it has eight octets, otherwise kept as written.
    summary.wwn = normalizeHexId(file.header.get("wwn"), 8);
    if (file.kind == "MDS") {
        const auto firmware = file.singles.find("MDS_FIRMWARE");
        if (firmware != file.singles.end()) summary.firmware = firmware->second.get("firmwareImage");
        // The image strings hold "CW_VERSION$5.0(2)N2(1)$"; where the
        // firmware element names an image file rather than a version
        // ("n5000-uk9.5.0.2.N2.1.bin"), the version goes first and the
        // image name beside it.
        const bool imageName = summary.firmware.find('(') == std::string::npos;
        // An empty list used in place of the image strings when the firmware already holds a
        // version, so the loop below runs zero times.
        static const std::vector<CollectionRow> kNone;
        for (const CollectionRow& row : imageName ? file.rows("MDS_IMAGE_STRING") : kNone) {
            const std::string text = row.get("ciscoImageString");
            static const std::string prefix = "CW_VERSION$";
            // Needs the prefix, a trailing "$" and at least one character between them;
            // "CW_VERSION$5.0(2)N2(1)$" gives "5.0(2)N2(1)".
            if (text.rfind(prefix, 0) != 0 || text.size() <= prefix.size() + 1 || text.back() != '$') continue;
            const std::string version = text.substr(prefix.size(), text.size() - prefix.size() - 1);
            // When the version equals the firmware text nothing moves; either way, only the first
            // well-formed image string is used.
            if (version != summary.firmware) {
                summary.firmwareImage = summary.firmware;
                summary.firmware = version;
            }
            break;
        }
        // Only the first chassis entity supplies the description, model and serial.
        for (const CollectionRow& row : file.rows("MDS_PHYSICAL_ENTITY")) {
            if (row.get("entPhysicalClass") != "3") continue;  // chassis
            summary.description = row.get("entPhysicalDescr");
            summary.model = row.get("entPhysicalModelName");
            summary.serial = row.get("entPhysicalSerialNum");
            break;
        }
    } else {
        const auto system = file.singles.find("DUZ_SYSTEM_OWNER");
        if (system != file.singles.end()) {
            summary.description = system->second.get("sysDescr");
            summary.uptime = uptimeText(system->second.get("sysUpTime"));
            summary.contact = system->second.get("sysContact");
            summary.location = system->second.get("sysLocation");
        }
        std::vector<std::string> revisions;
        for (const CollectionRow& row : file.rows("DUZ_FC_CONN_UNIT_REVS")) {
            const std::string revision = row.get("connUnitRevsRevId");
            const std::string what = row.get("connUnitRevsDescription");
            // Each revision reads "DESCRIPTION REVISION", or just the revision when it has no
            // description. Rows without a revision are skipped, and the rest are joined with "; ".
            if (!revision.empty()) revisions.push_back(what.empty() ? revision : what + " " + revision);
        }
        summary.firmware = joined(revisions, "; ");
        // Model and serial come from the first connectivity unit only.
        if (!file.rows("DUZ_FC_CONN_UNIT").empty()) {
            const CollectionRow& unit = file.rows("DUZ_FC_CONN_UNIT").front();
            summary.model = unit.get("connUnitProduct");
            summary.serial = unit.get("connUnitSn");
        }
    }
}

// The error counters an administrator reads first: FC link-level errors and
// the IF-MIB error and discard counters, with their short names.
struct ErrorCounter {
    const char* block;
    const char* attribute;
    const char* name;
};
const ErrorCounter kErrorCounters[] = {
    {"MDS_PORT_ERRORS", "fcIfLinkFailures", "link failures"},
    {"MDS_PORT_ERRORS", "fcIfSyncLosses", "sync losses"},
    {"MDS_PORT_ERRORS", "fcIfSigLosses", "signal losses"},
    {"MDS_PORT_ERRORS", "fcIfInvalidCrcs", "invalid CRCs"},
    {"MDS_PORT_ERRORS", "fcIfInvalidTxWords", "invalid tx words"},
    {"MDS_PORT_ERRORS", "fcIfFramesDiscard", "frames discarded"},
    {"MDS_IF_ENTRY", "ifInErrors", "in errors"},
    {"MDS_IF_ENTRY", "ifOutErrors", "out errors"},
    {"MDS_IF_ENTRY", "ifInDiscards", "in discards"},
    {"MDS_IF_ENTRY", "ifOutDiscards", "out discards"},
};

void addErrorCounters(const CollectionRow& row, const char* block, InterfaceView& view) {
    // Only counters of the given block are read, so one row's attributes are never taken for the
    // other block's counters.
    for (const ErrorCounter& counter : kErrorCounters) {
        if (std::string(counter.block) != block) continue;
        const std::string* value = row.find(counter.attribute);
        if (!value || value->empty()) continue;
        char* end = nullptr;
        const unsigned long long count = std::strtoull(value->c_str(), &end, 10);
        if (*end != '\0') continue;
        // Any parsable value, zero included, marks the counters as read; zeros are then left out
        // of the list and the total. For example, fcIfInvalidCrcs "12" and fcIfLinkFailures "0"
        // give one entry, invalid CRCs 12, and a total of 12.
        view.errorCountersRead = true;
        if (count == 0) continue;
        view.errors.push_back({counter.name, count});
        view.errorTotal += count;
    }
}

void buildInterfaces(const CollectionFile& file, SwitchModel& model, Lookups& lookups) {
    std::map<std::string, size_t> position;
    // Returns the interface for an ifIndex, appending a new one the first time, so interfaces keep
    // the order in which their ifIndex first appears. The returned reference points into
    // model.interfaces and must not be kept across another call, which may reallocate it.
    auto interfaceFor = [&](const std::string& ifIndex) -> InterfaceView& {
        const auto it = position.find(ifIndex);
        if (it != position.end()) return model.interfaces[it->second];
        position[ifIndex] = model.interfaces.size();
        model.interfaces.push_back(InterfaceView());
        model.interfaces.back().ifIndex = ifIndex;
        return model.interfaces.back();
    };
    for (const CollectionRow& row : file.rows("MDS_IF_ENTRY")) {
        InterfaceView& view = interfaceFor(row.get("ifIndex"));
        view.description = row.get("ifDescr");
        view.type = label(row, "ifType");
        view.adminStatus = label(row, "ifAdminStatus");
        view.operStatus = label(row, "ifOperStatus");
        const std::string physical = normalizeHexId(row.get("ifPhysAddress"), 8);
        // ifPhysAddress counts as the port WWN only when it normalizes to eight octets (23
        // characters).
        if (physical.size() == 23) view.portWwn = physical;
        view.inOctets = row.get("ifInOctets");
        view.outOctets = row.get("ifOutOctets");
        view.inErrors = row.get("ifInErrors");
        view.outErrors = row.get("ifOutErrors");
        addErrorCounters(row, "MDS_IF_ENTRY", view);
    }
    for (const CollectionRow& row : file.rows("MDS_PORT_ERRORS")) addErrorCounters(row, "MDS_PORT_ERRORS", interfaceFor(row.get("ifIndex")));
    for (const CollectionRow& row : file.rows("MDS_IF_EXTENSION2")) {
        InterfaceView& view = interfaceFor(row.get("ifIndex"));
        view.name = row.get("ifName");
        view.alias = row.get("ifAlias");
        view.speed = megabitsText(row.get("ifHighSpeed"));
    }
    std::map<std::string, std::string> channelOf;
    for (const CollectionRow& row : file.rows("MDS_FC_IF_ENTRY")) {
        InterfaceView& view = interfaceFor(row.get("ifIndex"));
        // When fcIfWwn is present, it replaces the port WWN; it is stored as written when it is
        // not eight octets.
        if (row.find("fcIfWwn")) view.portWwn = normalizeHexId(row.get("fcIfWwn"), 8);
        view.mode = label(row, "fcIfOperMode");
        // The admin speed label is a fallback for interfaces whose ifHighSpeed was missing or
        // zero.
        if (view.speed.empty() && row.find("fcIfAdminSpeed")) view.speed = label(row, "fcIfAdminSpeed");
        const std::string cause = row.get("fcIfOperStatusCauseDescr");
        // The free-text cause wins. The coded cause is labelled only when its attribute exists, so
        // an interface with neither gets no cause.
        view.statusCause = cause.empty() ? (row.find("fcIfOperStatusCause") ? label(row, "fcIfOperStatusCause") : "") : cause;
        const std::string channel = row.get("fcIfPortChannelIfIndex");
        // "0" or nothing means no port channel.
        if (!channel.empty() && channel != "0") channelOf[view.ifIndex] = channel;
    }
    for (const CollectionRow& row : file.rows("MDS_VSAN_INTERFACE")) interfaceFor(row.get("ifIndex")).vsan = row.get("vsanIfVsan");
    for (InterfaceView& view : model.interfaces) {
        // The name falls back to ifDescr, then to "ifIndex N".
        if (view.name.empty()) view.name = view.description.empty() ? "ifIndex " + view.ifIndex : view.description;
        lookups.nameOfIfIndex[view.ifIndex] = view.name;
        // When two interfaces share a port WWN, the later one stays in the map.
        if (!view.portWwn.empty()) lookups.interfaceOfWwn[view.portWwn] = view.name;
    }
    // Largest count first. stable_sort keeps equal counts in the order they were added:
    // MDS_IF_ENTRY counters before MDS_PORT_ERRORS ones, each in kErrorCounters order.
    for (InterfaceView& view : model.interfaces)
        std::stable_sort(view.errors.begin(), view.errors.end(),
                         [](const ErrorCountView& a, const ErrorCountView& b) { return a.count > b.count; });
    // Channel names are resolved only after every interface has its name; a channel ifIndex with
    // no interface reads "ifIndex N".
    for (InterfaceView& view : model.interfaces) {
        const auto channel = channelOf.find(view.ifIndex);
        if (channel == channelOf.end()) continue;
        const auto name = lookups.nameOfIfIndex.find(channel->second);
        view.portChannel = name != lookups.nameOfIfIndex.end() ? name->second : "ifIndex " + channel->second;
    }
}

// The SCSI-FCP role of a device from its FC-4 features: four bits per FC-4
// type, eight types to a big-endian 32-bit word, the lowest type in the
// word's lowest bits; for FCP (type 0x08) bit 0 is target, bit 1 initiator.
std::string fcpRole(const std::string& features) {
    std::vector<unsigned> octets;
    // Needs at least eight octets, the first two 32-bit words; anything shorter or unparsable
    // gives no role.
    if (!parseHexOctets(features, octets) || octets.size() < 8) return "";
    const unsigned nibble = octets[7] & 0x0fu;  // word 1 (types 8..15), type 8 in its lowest nibble
    // For example, octets[7] of 0x03 gives "initiator, target", 0x02 gives "initiator" and 0x01
    // gives "target". The upper nibble belongs to type 9 and is ignored.
    if ((nibble & 3u) == 3u) return "initiator, target";
    if (nibble & 2u) return "initiator";
    if (nibble & 1u) return "target";
    return "";
}

// fcIfNxPortAddress is an octet string; when its three octets happen to be
// printable the collection file holds them as text ("d*." is 64:2a:2e), and
// a trailing zero octet is not written ("a\t" is 61:09:00). Both read back
// as the FC-ID here.
std::string loginAddress(const std::string& value) {
    const std::string hex = normalizeHexId(value, 3);
    // Checking the colon tells a normalized FC-ID apart from eight characters of raw text, which
    // normalizeHexId returns unchanged.
    if (hex.size() == 8 && hex[2] == ':') return hex;
    // Text longer than three bytes, or empty, cannot be the octets themselves and stays as
    // written.
    if (value.empty() || value.size() > 3) return value;
    std::string text;
    char octet[4];
    for (size_t i = 0; i < 3; ++i) {
        // Bytes are printed as unsigned values so octets above 0x7f do not turn negative; a
        // missing byte pads with 00.
        std::snprintf(octet, sizeof octet, "%02x", i < value.size() ? static_cast<unsigned char>(value[i]) : 0u);
        text += (i ? ":" : "") + std::string(octet);
    }
    return text;
}

// Fabric logins per interface (CISCO-FC-FE-MIB fcIfNxLogin), with the
// aliases and the role the zoning and the name server give the device.
void buildLogins(const CollectionFile& file, SwitchModel& model, Lookups& lookups) {
    std::map<std::string, size_t> position;
    // Logins attach to interfaces by ifIndex; a login for an ifIndex that buildInterfaces did not
    // create is skipped.
    for (size_t i = 0; i < model.interfaces.size(); ++i) position[model.interfaces[i].ifIndex] = i;
    for (const CollectionRow& row : file.rows("MDS_FC_IF_LOGIN")) {
        const auto at = position.find(row.get("ifIndex"));
        if (at == position.end()) continue;
        InterfaceView& view = model.interfaces[at->second];
        AttachedDeviceView device;
        device.vsan = row.get("vsanIndex");
        device.portWwn = normalizeHexId(row.get("fcIfNxPortName"), 8);
        device.fcid = loginAddress(row.get("fcIfNxPortAddress"));
        // Role and aliases need buildNameServer and addAliasLookups to have run; a device the name
        // server lacks gets no role.
        const auto role = lookups.roleOfWwn.find({device.vsan, device.portWwn});
        if (role != lookups.roleOfWwn.end()) device.role = role->second;
        const auto aliases = lookups.aliasesOfWwn.find({device.vsan, device.portWwn});
        if (aliases != lookups.aliasesOfWwn.end()) device.aliases = joined(aliases->second, ", ");
        // Recorded so that zonesOf can show which interface a zone member logged in on.
        lookups.interfaceOfLogin[{device.vsan, device.portWwn}] = view.name;
        view.devices.push_back(device);
    }
    // A login the interface table does not show but the name server does
    // (its fabric port WWN is the interface's port WWN).
    for (const NameServerView& entry : model.nameServer) {
        const auto interface = lookups.interfaceOfWwn.find(entry.fabricPortWwn);
        if (interface == lookups.interfaceOfWwn.end()) continue;
        // A device already placed by a login row is not added a second time. A name-server entry
        // whose fabric port WWN matches no interface is skipped.
        if (lookups.interfaceOfLogin.count({entry.vsan, entry.portWwn})) continue;
        lookups.interfaceOfLogin[{entry.vsan, entry.portWwn}] = interface->second;
        // The device goes only to the first interface carrying that name.
        for (InterfaceView& view : model.interfaces) {
            if (view.name != interface->second) continue;
            AttachedDeviceView device{entry.vsan, entry.portWwn, entry.fcid, "", ""};
            const auto role = lookups.roleOfWwn.find({entry.vsan, entry.portWwn});
            if (role != lookups.roleOfWwn.end()) device.role = role->second;
            const auto aliases = lookups.aliasesOfWwn.find({entry.vsan, entry.portWwn});
            if (aliases != lookups.aliasesOfWwn.end()) device.aliases = joined(aliases->second, ", ");
            view.devices.push_back(device);
            break;
        }
    }
}

void buildNameServer(const CollectionFile& file, SwitchModel& model, Lookups& lookups) {
    for (const CollectionRow& row : file.rows("MDS_FC_NAME_SERVER")) {
        NameServerView view;
        view.vsan = row.get("vsanIndex");
        // FC-IDs normalize to three octets and WWNs to eight.
        view.fcid = normalizeHexId(row.get("fcNameServerPortIdentifier"), 3);
        view.portWwn = normalizeHexId(row.get("fcNameServerPortName"), 8);
        view.nodeWwn = normalizeHexId(row.get("fcNameServerNodeName"), 8);
        view.portType = label(row, "fcNameServerPortType");
        view.fc4Types = fc4TypeNames(row.get("fcNameServerFC4Type"));
        view.classOfService = row.get("fcNameServerClassOfSvc");
        view.fabricPortWwn = normalizeHexId(row.get("fcNameServerFabricPortName"), 8);
        view.symbolicPortName = row.get("fcNameServerSymbolicPortName");
        view.symbolicNodeName = row.get("fcNameServerSymbolicNodeName");
        lookups.fcidOfWwn[{view.vsan, view.portWwn}] = view.fcid;
        // Only the MDS name-server rows feed the FC-ID and role lookups; the unit name-server rows
        // below add none and leave their VSAN empty.
        lookups.roleOfWwn[{view.vsan, view.portWwn}] = fcpRole(row.get("fcNameServerFC4Features"));
        model.nameServer.push_back(view);
    }
    for (const CollectionRow& row : file.rows("DUZ_FC_CONN_UNIT_SNS")) {
        NameServerView view;
        view.fcid = normalizeHexId(row.get("connUnitSnsPortIdentifier"), 3);
        view.portWwn = normalizeHexId(row.get("connUnitSnsPortName"), 8);
        view.nodeWwn = normalizeHexId(row.get("connUnitSnsNodeName"), 8);
        // The unit tables' port type is kept raw, not labelled.
        view.portType = row.get("connUnitSnsPortType");
        view.classOfService = row.get("connUnitSnsClassOfSvc");
        view.fabricPortWwn = normalizeHexId(row.get("connUnitSnsFabricPortName"), 8);
        view.symbolicPortName = row.get("connUnitSnsSymbolicPortName");
        view.symbolicNodeName = row.get("connUnitSnsSymbolicNodeName");
        model.nameServer.push_back(view);
    }
}

void buildZoning(const CollectionFile& file, SwitchModel& model, const Lookups& lookups) {
    // Defined zones come first. zonesOf reads interfaceOfLogin, so this step needs buildLogins to
    // have run.
    model.zones = zonesOf(file, kDefinedZoning, lookups);
    for (const CollectionRow& row : file.rows("MDS_ZONE_ALIAS")) {
        ZoneAliasView alias{row.get("vsanIndex"), row.get("zoneAliasIndex"), row.get("zoneAliasName"), {}};
        model.aliases.push_back(alias);
    }
    const auto aliasMembers = membersByParent(file, kDefinedZoning);
    for (ZoneAliasView& alias : model.aliases) {
        // Alias members here are the member IDs only, in file order.
        const auto members = aliasMembers.find({alias.vsan, "2", alias.index});
        if (members != aliasMembers.end())
            for (const MemberRow& member : members->second) alias.members.push_back(member.id);
    }

    std::map<std::string, std::string> activeName;  // VSAN -> enforced zone set name
    const std::vector<ZoneView> enforced = zonesOf(file, kEnforcedZoning, lookups);
    for (const CollectionRow& row : file.rows("MDS_ENFORCED_ZONE_SET")) {
        ActiveZoneSetView active{row.get("vsanIndex"), row.get("zoneEnforcedZoneSetName"),
                                 row.get("zoneEnforcedZoneSetActivateTime"), {}};
        // One enforced set name per VSAN; a later row for the same VSAN replaces it.
        activeName[active.vsan] = active.name;
        const std::string* list = row.find("zoneEnforcedZoneSetZoneList");
        const std::vector<int> bits = list ? bitmapMembers(*list) : std::vector<int>();
        const std::set<int> chosen(bits.begin(), bits.end());
        // Enforced zones join the set of their VSAN; when the zone-list bitmap is missing, every
        // enforced zone of that VSAN joins.
        for (const ZoneView& zone : enforced)
            if (zone.vsan == active.vsan && (!list || chosen.count(std::atoi(zone.index.c_str()))))
                active.zones.push_back(zone);
        model.activeZoneSets.push_back(active);
    }

    std::map<Key, std::string> zoneNames;
    for (const ZoneView& zone : model.zones) zoneNames[{zone.vsan, zone.index}] = zone.name;
    for (const CollectionRow& row : file.rows("MDS_ZONE_SET")) {
        ZoneSetView set{row.get("vsanIndex"), row.get("zoneSetIndex"), row.get("zoneSetName"), {}, false};
        // Zone-set members come from the bitmap. Bit n names zone index n of the same VSAN, or
        // reads "zone n" when no defined zone has that index.
        for (int zoneIndex : bitmapMembers(row.get("zoneSetZoneList"))) {
            const auto name = zoneNames.find({set.vsan, std::to_string(zoneIndex)});
            set.zones.push_back(name != zoneNames.end() ? name->second : "zone " + std::to_string(zoneIndex));
        }
        const auto active = activeName.find(set.vsan);
        // Active only when a set with the same VSAN and name is enforced.
        set.active = active != activeName.end() && active->second == set.name;
        model.zoneSets.push_back(set);
    }
}

void buildFabric(const CollectionFile& file, SwitchModel& model, const Lookups& lookups) {
    for (const CollectionRow& row : file.rows("MDS_PORT_CHANNEL")) {
        PortChannelView channel;
        channel.index = row.get("portChannelIndex");
        channel.ifIndex = row.get("ifIndex");
        const auto name = lookups.nameOfIfIndex.find(channel.ifIndex);
        // Named after its interface, or "port-channel N" from the channel index when the interface
        // is unknown.
        channel.name = name != lookups.nameOfIfIndex.end() ? name->second : "port-channel " + channel.index;
        channel.adminMode = label(row, "portChannelAdminChannelMode");
        channel.operMode = label(row, "portChannelOperChannelMode");
        for (const InterfaceView& view : model.interfaces)
            if (view.ifIndex == channel.ifIndex) channel.operStatus = view.operStatus;
        // The member list is ifIndexes separated by colons: "5:6" gives the names of ifIndex 5 and
        // 6, with unknown ones reading "ifIndex N". Empty parts are skipped.
        const std::string list = row.get("portChannelMemberList");
        size_t start = 0;
        while (start < list.size()) {
            size_t colon = list.find(':', start);
            if (colon == std::string::npos) colon = list.size();
            const std::string member = list.substr(start, colon - start);
            const auto memberName = lookups.nameOfIfIndex.find(member);
            if (!member.empty())
                channel.members.push_back(memberName != lookups.nameOfIfIndex.end() ? memberName->second : "ifIndex " + member);
            start = colon + 1;
        }
        model.portChannels.push_back(channel);
    }
    // Port channels the port-channel table does not hold (Ethernet port
    // channels of converged switches, or a table the switch did not answer):
    // interfaces named "port-channel..." with the members that name them.
    std::set<std::string> listed;
    for (const PortChannelView& channel : model.portChannels) listed.insert(channel.ifIndex);
    for (const InterfaceView& view : model.interfaces) {
        // Only interfaces whose name starts with "port-channel" and whose ifIndex the table did
        // not list.
        if (listed.count(view.ifIndex) || view.name.rfind("port-channel", 0) != 0) continue;
        PortChannelView channel;
        channel.ifIndex = view.ifIndex;
        channel.name = view.name;
        // The index is what follows the prefix: "port-channel7" gives "7".
        channel.index = view.name.substr(std::string("port-channel").size());
        channel.operStatus = view.operStatus;
        channel.fromChannelTable = false;
        // Members are the interfaces whose portChannel, resolved in buildInterfaces, equals this
        // name.
        for (const InterfaceView& member : model.interfaces)
            if (member.portChannel == view.name) channel.members.push_back(member.name);
        model.portChannels.push_back(channel);
    }
    for (const CollectionRow& row : file.rows("MDS_INTERCONNECT_ELEMENTS"))
        model.fabricSwitches.push_back({row.get("vsanIndex"), normalizeHexId(row.get("fcsIeName"), 8), label(row, "fcsIeType"),
                                        row.get("fcsIeDomainId"), row.get("fcsIeLogicalName"),
                                        normalizeHexId(row.get("fcsIeFabricName"), 8), normalizeHexId(row.get("fcsIeMgmtId"), 3)});
    for (const CollectionRow& row : file.rows("MDS_EXCHANGE_LINK_PARAMETERS")) {
        const auto name = lookups.nameOfIfIndex.find(row.get("ifIndex"));
        // The neighbour name stays empty here and is filled below from the fabric switches.
        model.isls.push_back({name != lookups.nameOfIfIndex.end() ? name->second : "ifIndex " + row.get("ifIndex"),
                              normalizeHexId(row.get("fcIfElpNbrNodeName"), 8), normalizeHexId(row.get("fcIfElpNbrPortName"), 8), ""});
    }
    std::map<std::string, std::string> switchNames;  // switch WWN -> name
    for (const FabricSwitchView& fabricSwitch : model.fabricSwitches)
        if (!fabricSwitch.name.empty()) switchNames[fabricSwitch.wwn] = fabricSwitch.name;
    for (IslView& isl : model.isls) {
        const auto name = switchNames.find(isl.neighbourSwitchWwn);
        if (name != switchNames.end()) isl.neighbourName = name->second;
    }
    for (const CollectionRow& row : file.rows("MDS_DOMAIN_MANAGER_ENTRY"))
        model.domains.push_back({row.get("vsanIndex"), row.get("dmDomainId"), normalizeHexId(row.get("dmLocalSwitchWwn"), 8),
                                 normalizeHexId(row.get("dmPrincipalSwitchWwn"), 8), label(row, "dmState")});
}

void buildVsans(const CollectionFile& file, SwitchModel& model) {
    for (const CollectionRow& row : file.rows("MDS_VSAN"))
        model.vsans.push_back({row.get("vsanIndex"), row.get("vsanName"), label(row, "vsanAdminState"),
                               label(row, "vsanOperState"), row.get("vsanMtu"), label(row, "vsanLoadBalancingType")});
}

void buildUnits(const CollectionFile& file, SwitchModel& model) {
    for (const CollectionRow& row : file.rows("DUZ_FC_CONN_UNIT"))
        model.units.push_back({row.get("wwnIndex"), row.get("connUnitName"), label(row, "connUnitType"),
                               label(row, "connUnitState"), label(row, "connUnitStatus"), row.get("connUnitProduct"),
                               row.get("connUnitSn"), row.get("connUnitNumPorts"), row.get("connUnitDomainId"),
                               row.get("connUnitProxyMaster") == "1" ? "yes" : "no",
                               row.get("connUnitPrincipal") == "1" ? "yes" : "no", uptimeText(row.get("connUnitUpTime"))});
    for (const CollectionRow& row : file.rows("DUZ_FC_CONN_UNIT_PORT"))
        model.ports.push_back({row.get("wwnIndex"), row.get("connUnitPortIndex"), row.get("connUnitPortName"),
                               label(row, "connUnitPortType"), label(row, "connUnitPortState"),
                               label(row, "connUnitPortStatus"), normalizeHexId(row.get("connUnitPortWwn"), 8),
                               normalizeHexId(row.get("connUnitPortFCId"), 3), kilobytesText(row.get("connUnitPortSpeed")),
                               row.get("connUnitPortVendor")});
    // Zone and alias tables of the units: one row per member. The member
    // type numbers differ between versions of the FC-management MIB, so a
    // member reads as what its value is (a WWN, an FC-ID) where that is clear.
    auto memberOf = [](const std::string& type, const std::string& id, std::string& kind) {
        // Tries eight octets (WWN) first, then three (FC-ID). Anything else is returned unchanged
        // with kind "type N", or an empty kind when the type is empty.
        std::string text = normalizeHexId(id, 8);
        if (text.size() == 23) {
            kind = "WWN";
            return text;
        }
        text = normalizeHexId(id, 3);
        if (text.size() == 8) {
            kind = "FC-ID";
            return text;
        }
        kind = type.empty() ? "" : "type " + type;
        return id;
    };
    std::map<Key, std::vector<std::string>> aliasesOf;  // (unit, member) -> alias names
    for (const CollectionRow& row : file.rows("DUZ_FC_CONN_UNIT_ZONE_ALIAS")) {
        UnitAliasMemberView alias{row.get("wwnIndex"), row.get("connUnitZoningAliasName"), "", ""};
        alias.member = memberOf(row.get("connUnitZoningAliasMemberIdType"), row.get("connUnitZoningAliasMemberID"),
                                alias.memberType);
        model.unitAliases.push_back(alias);
        std::vector<std::string>& names = aliasesOf[{alias.unit, alias.member}];
        // Each alias name is listed once per (unit, member).
        if (std::find(names.begin(), names.end(), alias.alias) == names.end()) names.push_back(alias.alias);
    }
    // Zones come after aliases so every alias of a member is known; the match uses the member as
    // memberOf normalized it.
    for (const CollectionRow& row : file.rows("DUZ_FC_CONN_UNIT_ZONE")) {
        UnitZoneMemberView zone{row.get("wwnIndex"), row.get("connUnitZoneSetName"), row.get("connUnitZoneName"), "", "", ""};
        zone.member = memberOf(row.get("connUnitZoneMemberIdType"), row.get("connUnitZoneMemberID"), zone.memberType);
        const auto names = aliasesOf.find({zone.unit, zone.member});
        if (names != aliasesOf.end()) zone.aliases = joined(names->second, ", ");
        model.unitZones.push_back(zone);
    }
    for (const CollectionRow& row : file.rows("DUZ_FC_CONN_UNIT_SENSOR"))
        model.sensors.push_back({row.get("wwnIndex"), row.get("connUnitSensorIndex"), row.get("connUnitSensorName"),
                                 label(row, "connUnitSensorType"), label(row, "connUnitSensorCharacteristic"),
                                 label(row, "connUnitSensorStatus"), row.get("connUnitSensorMessage")});
}

// A zone member logged in on another switch of the fabric has no interface
// here; it reads "remote: NAME, domain 0x6b" (the domain is the FC-ID's
// first octet, the name the fabric configuration server's for that domain).
void nameRemoteMembers(SwitchModel& model) {
    std::map<std::string, std::string> localDomain;  // VSAN -> domain (decimal)
    // Local domains per VSAN, in decimal; with several rows for one VSAN, the last wins.
    for (const DomainView& domain : model.domains) localDomain[domain.vsan] = domain.domain;
    std::map<Key, std::string> switchOfDomain;  // (VSAN, domain) -> name
    for (const FabricSwitchView& fabricSwitch : model.fabricSwitches)
        switchOfDomain[{fabricSwitch.vsan, fabricSwitch.domain}] = fabricSwitch.name;
    auto name = [&](const std::string& vsan, std::vector<ZoneView>& zones) {
        for (ZoneView& zone : zones)
            for (ZoneMemberView& member : zone.members) {
                // Skips members already tied to an interface and those whose FC-ID is not in the
                // normalized "xx:yy:zz" form.
                if (!member.interface.empty() || member.fcid.size() != 8) continue;
                // The domain is the first FC-ID octet in decimal, to match the domain tables:
                // FC-ID "6b:01:00" gives "107".
                const std::string domain = std::to_string(std::strtoul(member.fcid.substr(0, 2).c_str(), nullptr, 16));
                // The defined zones use each zone's own VSAN; active sets use the set's VSAN.
                const auto local = localDomain.find(vsan.empty() ? zone.vsan : vsan);
                // A member whose domain is this switch's domain in that VSAN is left as it is.
                if (local != localDomain.end() && local->second == domain) continue;
                const auto remote = switchOfDomain.find({zone.vsan, domain});
                // When the domain's switch is unknown or unnamed, only "remote: domain 0x6b" is
                // written.
                member.interface = "remote: " + (remote != switchOfDomain.end() && !remote->second.empty() ? remote->second + ", " : "") +
                                   "domain 0x" + member.fcid.substr(0, 2);
            }
    };
    name("", model.zones);
    for (ActiveZoneSetView& active : model.activeZoneSets) name(active.vsan, active.zones);
}

}  // namespace

std::string normalizeHexId(const std::string& text, size_t octets) {
    std::vector<unsigned> values;
    // Text that is not hex, or has a different number of octets, comes back unchanged. Callers
    // test the length (23 for eight octets, 8 for three) to see whether it was normalized.
    if (!parseHexOctets(text, values) || values.size() != octets) return text;
    std::string result;
    char piece[4];
    for (unsigned value : values) {
        // Each octet becomes two lowercase digits: "20:0:0:D" with 4 octets gives "20:00:00:0d".
        std::snprintf(piece, sizeof piece, "%02x", value & 0xffu);
        result += (result.empty() ? "" : ":") + std::string(piece);
    }
    return result;
}

std::vector<int> bitmapMembers(const std::string& text) {
    std::vector<unsigned> octets;
    std::vector<int> members;
    if (!parseHexOctets(text, octets)) return members;
    for (size_t i = 0; i < octets.size(); ++i)
        for (int bit = 0; bit < 8; ++bit)
            if (octets[i] & (0x80u >> bit)) members.push_back(static_cast<int>(i * 8 + bit + 1));
    return members;
}

std::string fc4TypeNames(const std::string& text) {
    // FC-4 type codes of the frame header's TYPE field (FC-FS, FC-GS); the
    // MIB modules describe the bitmap but name no codes.
    static const std::map<int, const char*> names = {
        {0x04, "LLC/SNAP"}, {0x05, "IP"},      {0x08, "FCP"},    {0x09, "GPP"},  {0x1b, "SB-channel"},
        {0x1c, "SB-control-unit"}, {0x20, "GS"}, {0x22, "SW-ILS"}, {0x28, "NVMe"}};
    std::vector<unsigned> octets;
    if (!parseHexOctets(text, octets)) return text;
    std::set<int> codes;
    // Only the first 32 octets, eight words, are read.
    for (size_t i = 0; i < octets.size() && i < 32; ++i)
        for (int bit = 0; bit < 8; ++bit)
            // Word i/4 is big-endian; bit 0 of a word is its lowest type.
            if (octets[i] & (1u << bit)) codes.insert(static_cast<int>((i / 4) * 32 + (3 - i % 4) * 8 + bit));
    std::vector<std::string> types;
    for (int type : codes) {
        const auto name = names.find(type);
        char code[16];
        // Codes without a name read like "type 0x1a"; the set lists each code once, in ascending
        // order.
        std::snprintf(code, sizeof code, "type 0x%02x", type);
        types.push_back(name != names.end() ? name->second : code);
    }
    return joined(types, ", ");
}

std::string uptimeText(const std::string& ticks) {
    if (ticks.empty()) return "";
    char* end = nullptr;
    // Ticks are hundredths of a second; an empty or non-numeric value stays as written.
    const unsigned long long hundredths = std::strtoull(ticks.c_str(), &end, 10);
    if (*end != '\0') return ticks;
    const unsigned long long seconds = hundredths / 100;
    char text[64];
    // For example, 8640123 ticks are 86401 s, which reads "1d 00:00:01".
    std::snprintf(text, sizeof text, "%llud %02llu:%02llu:%02llu", seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60,
                  seconds % 60);
    return text;
}

SwitchModel buildSwitchModel(const CollectionFile& file) {
    SwitchModel model;
    Lookups lookups;
    // The order of these steps matters. Interfaces fill names and WWNs, the name server fills
    // FC-IDs and roles, and alias lookups fill the alias names. Logins need all three, zoning
    // needs the logins, and nameRemoteMembers needs the zones plus the domains and fabric switches
    // from buildFabric.
    buildSummary(file, model);
    buildInterfaces(file, model, lookups);
    buildVsans(file, model);
    buildNameServer(file, model, lookups);
    addAliasLookups(file, kDefinedZoning, lookups);
    addAliasLookups(file, kEnforcedZoning, lookups);
    for (NameServerView& entry : model.nameServer) {
        const auto interface = lookups.interfaceOfWwn.find(entry.fabricPortWwn);
        if (interface != lookups.interfaceOfWwn.end()) entry.interface = interface->second;
    }
    buildLogins(file, model, lookups);
    buildZoning(file, model, lookups);
    buildFabric(file, model, lookups);
    buildHardware(file, model.hardware);
    nameRemoteMembers(model);
    // The name-server aliases are set only here, after both alias databases are in the lookups.
    for (NameServerView& entry : model.nameServer) {
        const auto interface = lookups.interfaceOfWwn.find(entry.fabricPortWwn);
        if (interface != lookups.interfaceOfWwn.end()) entry.interface = interface->second;
        const auto aliases = lookups.aliasesOfWwn.find({entry.vsan, entry.portWwn});
        if (aliases != lookups.aliasesOfWwn.end()) entry.aliases = joined(aliases->second, ", ");
    }
    buildUnits(file, model);
    // Names of blocks the file lists as failed, copied into the model for the JSON output.
    model.failedBlocks = file.failedBlocks;
    return model;
}

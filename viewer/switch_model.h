// What a SAN administrator reads from a collection file: the switch summary,
// interfaces, VSANs, zoning (the full zone database and the active zone
// set, members resolved to aliases and WWNs), name-server entries, port
// channels, fabric topology, the failed blocks; for FC-management (DUZ)
// files the units, ports and sensors. Built from a CollectionFile; numbered
// values carry their MIB labels (mib_enums.h), WWNs read 20:00:....
#pragma once

#include <string>
#include <vector>

#include "viewer/collection_file.h"

struct SwitchSummary {
    std::string kind;  // "MDS" or "DUZ"
    std::string name, address, wwn, description, model, serial, firmware, uptime, contact, location;
    std::string firmwareImage;  // the image file name when `firmware` is the version the switch reports
};

// A device logged in on a switch port (fabric login), with what the name
// server tells about it.
struct AttachedDeviceView {
    std::string vsan, portWwn, fcid, aliases, role;  // role: "initiator", "target", "initiator, target" or ""
};

// One non-zero error counter of an interface.
struct ErrorCountView {
    std::string counter;  // short name, e.g. "CRC"
    unsigned long long count = 0;
};

struct InterfaceView {
    std::string ifIndex, name, description, type, adminStatus, operStatus, speed, portWwn, vsan, mode,
        alias, portChannel, statusCause;
    // Values that change on every poll: only `pelmora diff --all` compares them.
    std::string inOctets, outOctets, inErrors, outErrors;
    // The error counters the file holds for the interface (FC-level and
    // IF-MIB), non-zero ones only, largest first; the sum of all of them.
    std::vector<ErrorCountView> errors;
    unsigned long long errorTotal = 0;
    bool errorCountersRead = false;  // the file holds error counters for this interface
    std::vector<AttachedDeviceView> devices;  // fabric logins on this port
};

struct VsanView {
    std::string id, name, adminState, operState, mtu, loadBalancing;
};

// A member of a zone or an alias, as the switch holds it, with what the
// file tells about it: the alias names of its WWN and its name-server login.
struct ZoneMemberView {
    std::string format;   // "wwn", "fcAddr", ... (zoneMemberFormat)
    std::string id;       // the member as configured (a WWN reads 20:00:...)
    std::string viaAlias; // the alias it comes through, empty for a direct member
    std::string aliases;  // alias names whose members hold this WWN, joined by ", "
    std::string fcid;     // the FC-ID it is logged in with, empty when not logged in
    std::string interface;  // the switch interface it is logged in on, empty when not known
};

struct ZoneView {
    std::string vsan, index, name;
    std::vector<ZoneMemberView> members;  // direct members first, then through aliases
};

struct ZoneAliasView {
    std::string vsan, index, name;
    std::vector<std::string> members;
};

struct ZoneSetView {
    std::string vsan, index, name;
    std::vector<std::string> zones;  // zone names
    bool active = false;             // the enforced zone set of its VSAN has this name
};

struct ActiveZoneSetView {
    std::string vsan, name, activated;
    std::vector<ZoneView> zones;  // the enforced zones with their enforced members
};

struct NameServerView {
    std::string vsan, fcid, portWwn, nodeWwn, portType, fc4Types, classOfService, fabricPortWwn, interface,
        symbolicPortName, symbolicNodeName, aliases;
};

struct PortChannelView {
    std::string index, ifIndex, name, adminMode, operMode, operStatus;
    std::vector<std::string> members;  // interface names
    // False for a port channel the port-channel table does not hold (an
    // interface of that kind, e.g. an Ethernet port channel of a converged
    // switch): its members are those interfaces that name it, if any.
    bool fromChannelTable = true;
};

// A switch of the fabric as the fabric configuration server knows it.
struct FabricSwitchView {
    std::string vsan, wwn, type, domain, name, fabricName, managementId;
};

// An inter-switch link: the local interface and the neighbour it exchanged
// link parameters with.
struct IslView {
    std::string interface, neighbourSwitchWwn, neighbourPortWwn;
    std::string neighbourName;  // the neighbour's name as the fabric configuration server knows it
};

struct DomainView {
    std::string vsan, domain, switchWwn, principalSwitchWwn, state;
};

// A fan, power supply, module or sensor of the chassis with its state in
// words; `failed` when the state says it does not work.
struct HardwareView {
    std::string index, kind, name, description, model, serial, state, reading;
    bool failed = false;
};

struct UnitView {
    std::string id, name, type, state, status, product, serial, numPorts, domain, proxyMaster, principal, uptime;
};

struct PortView {
    std::string unit, index, name, type, state, status, wwn, fcid, speed, vendor;
};

// A zone of an FC-management unit's zone table, one row per member.
struct UnitZoneMemberView {
    std::string unit, zoneSet, zone, memberType, member, aliases;
};

struct UnitAliasMemberView {
    std::string unit, alias, memberType, member;
};

struct SensorView {
    std::string unit, index, name, type, characteristic, status, message;
};

struct SwitchModel {
    SwitchSummary summary;
    std::vector<InterfaceView> interfaces;
    std::vector<VsanView> vsans;
    std::vector<ActiveZoneSetView> activeZoneSets;  // one per VSAN with an enforced zone set
    std::vector<ZoneSetView> zoneSets;              // the full zone database
    std::vector<ZoneView> zones;
    std::vector<ZoneAliasView> aliases;
    std::vector<NameServerView> nameServer;
    std::vector<PortChannelView> portChannels;
    std::vector<FabricSwitchView> fabricSwitches;
    std::vector<IslView> isls;
    std::vector<DomainView> domains;
    std::vector<UnitView> units;
    std::vector<PortView> ports;
    std::vector<SensorView> sensors;
    std::vector<UnitZoneMemberView> unitZones;
    std::vector<UnitAliasMemberView> unitAliases;
    std::vector<HardwareView> hardware;
    std::vector<std::string> failedBlocks;
};

SwitchModel buildSwitchModel(const CollectionFile& file);

// Helpers the model uses, exposed for the tests and the diff.
// "20:0:0:d:ec:2b:1a:40" or "2000000dec2b1a40" -> "20:00:00:0d:ec:2b:1a:40";
// `octets` is 8 for a WWN, 3 for an FC-ID. Text that is not such a value
// comes back unchanged.
std::string normalizeHexId(const std::string& text, size_t octets);
// The entity numbers an FcList bitmap ("c0:00") holds: bit 7 of the first
// octet is 1, its bit 0 is 8, and so on.
std::vector<int> bitmapMembers(const std::string& text);
// The FC-4 type names of a 32-octet FC-4 types bitmap ("00:00:01:00..." ->
// "FCP").
std::string fc4TypeNames(const std::string& text);
// "123456" hundredths of a second -> "0d 00:20:34".
std::string uptimeText(const std::string& ticks);

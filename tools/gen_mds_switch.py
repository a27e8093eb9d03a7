#!/usr/bin/python3
"""Writes an snmpsim recording (.snmprec) of a simulated Cisco MDS switch.

    gen_mds_switch.py [--interfaces N] [--zones N] [--name-servers N]
                      [--mgmt-host-base 127.0.0.] [--sys-name TEXT] -o FILE
    gen_mds_switch.py [same sizing options] --summary
    gen_mds_switch.py --list-blocks

The defaults give the demo switch (48 FC ports, 24 zones, 32 name-server
entries); `--interfaces 1024 --zones 4096 --name-servers 2048` gives the large
switch of the collection benchmark. Output is deterministic: the same options
always give the same file (all "random" counters come from a fixed-seed mixer).
Only the Python standard library is used; records are sorted numerically by OID
as snmpsimd expects.

What the switch holds
  * the WWN scalar .1.3.6.1.4.1.9.9.289.1.1.1.0 (8 octets), the system group,
    ifNumber, the notification-enable scalars and the redundancy-framework
    (CISCO-RF-MIB) scalars;
  * the firmware image string .1.3.6.1.4.1.9.9.25.1.1.1.2.2 =
    "CW_VERSION$3.3(1a)$", so the collected firmware is "3.3(1a)";
  * one table for every MDS block the module collects, each with exactly the
    columns the module reads (so a walk of a block's entry OID covers the same
    columns as the collection), rows for the interfaces (fcS/P ifIndex
    0x1000000 + ((S-1)*128 + P-1)*4096, port-channel N 0x4000000 + N-1, mgmt0
    0x5000000), 3 VSANs (1, 10, 20), a full zone database and its active copy
    (bitmap member lists as in CISCO-ZS-MIB's FcList), name-server entries
    indexed by vsan.domain.area.port, FLOGI logins, port channels with packed
    big-endian member lists, FC routes with the 9-component index, interconnect
    elements indexed by vsan + 8-octet WWN, FRUs, sensors, flash devices,
    partitions and files, processes;
  * fabric management addresses "snmp://<base>N/eth-ip" and "http://<base>N/"
    with N = 10 (this switch), 11, 12, 13 (the remote switches): loopback only.

Deliberate irregularities, each in its own table, to exercise the table walker
(they hold for every size):
  * MDS_ENTITY_SENSOR_VALUE: the FIRST row lacks entSensorValueUpdateRate
    (column 7), so the all-column GET of the first row fails and the whole
    table goes through the hole-tolerant pass (console "..").
  * MDS_ENTITY_FRU_POWER_STATUS: the FOURTH row lacks cefcFRUCurrent
    (column 3), so the row pass writes three rows and stops; the remaining
    rows are not written.
  * MDS_ENTITY_FRU_POWER_SUPPLY_VALUE: EMPTY (no row at all), so it is the
    one block listed in MDS_FAILED_BLOCKS.
  * MDS_FLASH_DEVICE: 20 devices (ten per supervisor) against a row limit of
    16, so exactly 16 rows are written.
Hardware with trouble, for the viewer's attention list: Fan Module-2 is down
(cefcFanTrayOperStatus 3) and the last temperature sensor is nonoperational
(entSensorStatus 3); FC ports fc1/33 and up are enabled but down, and the
FC error counters are non-zero on most ports.
Values with the characters & < > " : sysLocation, the ifAlias of fc1/3, the
zone name of zone 2 (VSAN 10) and alias 1 of VSAN 1. Control bytes (0x01,
served as a hex octet string): the ifAlias of fc1/5 and the symbolic port name
of name-server entry 3.

--summary prints, per block, the rows the agent holds (first listed column),
the row limit, the number of ENTRY elements the collection must write and the
dots the walker prints after the block name ("-" for none: the row pass
wrote the block), and the expected failed-blocks text. --list-blocks prints one line per block:
name, entry OID, row limit and the column numbers (the benchmark uses it).
"""

import argparse
import re
import sys

# ---------------------------------------------------------------------------
# The blocks: name, entry OID, row limit, column numbers in the module's
# order (the first one is the column a walk follows). Only these columns are
# generated.
# ---------------------------------------------------------------------------

BLOCKS = [
    ("IP_ADDR_TABLE", "1.3.6.1.2.1.4.20.1", 128, [2, 3, 4]),
    ("MDS_PHYSICAL_ENTITY", "1.3.6.1.2.1.47.1.1.1.1", 1024, list(range(2, 17))),
    ("MDS_ENTITY_FRU_POWER_SUPPLY_VALUE", "1.3.6.1.4.1.9.9.117.1.1.4.1", 128, [1, 2, 3, 4]),
    ("MDS_ENTITY_FRU_MODULE_ENTRY", "1.3.6.1.4.1.9.9.117.1.2.1.1", 128, [1, 2, 3, 4]),
    ("MDS_ENTITY_PHYSICAL_ENTRY", "1.3.6.1.4.1.9.9.117.1.5.1.1", 128, [1]),
    ("MDS_TRUNK_INTERFACE", "1.3.6.1.4.1.9.9.289.1.1.3.1", 256, [1]),
    ("MDS_ENTITY_FRU_FAN_STATUS", "1.3.6.1.4.1.9.9.117.1.4.1.1", 128, [1]),
    ("MDS_ENTITY_FRU_POWER_STATUS", "1.3.6.1.4.1.9.9.117.1.1.2.1", 64, [1, 2, 3]),
    ("MDS_ENTITY_FRU_POWER_SUPPLY_GROUP", "1.3.6.1.4.1.9.9.117.1.1.1.1", 16, [1, 2, 3, 4]),
    ("MDS_ENTITY_PHYSICAL_PROCESSOR", "1.3.6.1.4.1.9.9.195.1.1.1", 16, [1, 2, 3]),
    ("MDS_ENTITY_CONFIG_REG", "1.3.6.1.4.1.9.9.195.1.2.1", 16, [1, 2, 3, 4]),
    ("MDS_ENTITY_SENSOR_VALUE", "1.3.6.1.4.1.9.9.91.1.1.1.1", 128, [1, 2, 3, 4, 5, 6, 7]),
    ("MDS_IF_ENTRY", "1.3.6.1.2.1.2.2.1", 1024, [2, 3, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 19, 20]),
    ("MDS_IF_EXTENSION2", "1.3.6.1.2.1.31.1.1.1", 1024, [1, 2, 3, 4, 5, 14, 15, 16, 17, 18, 19]),
    ("MDS_FC_IF_ENTRY", "1.3.6.1.4.1.9.9.289.1.1.2.1", 1024,
     list(range(1, 11)) + list(range(15, 22)) + list(range(23, 29)) + [31, 32, 33, 34]),
    ("MDS_FC_IF_LOGIN", "1.3.6.1.4.1.9.9.289.1.1.5.1", 1024, list(range(2, 13))),
    ("MDS_EXCHANGE_LINK_PARAMETERS", "1.3.6.1.4.1.9.9.289.1.1.6.1", 1024, list(range(1, 15))),
    ("MDS_PORT_CAPACITY", "1.3.6.1.4.1.9.9.289.1.1.7.1", 1024, list(range(1, 16)) + [17, 18, 19]),
    ("MDS_PORT_CAP_OSM", "1.3.6.1.4.1.9.9.289.1.1.11.1", 1024, list(range(1, 15))),
    ("MDS_PORT_CAP_FRM", "1.3.6.1.4.1.9.9.289.1.1.12.1", 1024, list(range(1, 15))),
    ("MDS_PORT_ERRORS", "1.3.6.1.4.1.9.9.289.1.2.1.1", 1024, list(range(1, 31))),
    ("MDS_C2_ACCOUNTING", "1.3.6.1.4.1.9.9.289.1.2.2.1", 1024, [5, 6, 7, 8, 9]),
    ("MDS_C3_ACCOUNTING", "1.3.6.1.4.1.9.9.289.1.2.3.1", 1024, [5]),
    ("MDS_CF_ACCOUNTING", "1.3.6.1.4.1.9.9.289.1.2.4.1", 1024, [5]),
    ("MDS_DOMAIN_MANAGER_ENTRY", "1.3.6.1.4.1.9.9.302.1.1.1.1", 128, list(range(1, 27))),
    ("MDS_DOMAIN_MANAGER_INTERFACE", "1.3.6.1.4.1.9.9.302.1.1.2.1", 128, [1, 2, 3]),
    ("MDS_DOMAIN_MANAGER_AREA", "1.3.6.1.4.1.9.9.302.1.2.1.1", 128, [2]),
    ("MDS_DOMAIN_MANAGER_DATABASE", "1.3.6.1.4.1.9.9.302.1.2.2.1", 128, [2]),
    ("MDS_FC_ROUTE", "1.3.6.1.4.1.9.9.284.1.1.10.1", 128, [5, 6, 7, 8, 9]),
    ("MDS_FC_DISCOVERY_STATUS", "1.3.6.1.4.1.9.9.297.1.1.6.1", 4096, [1, 2]),
    ("MDS_INTERCONNECT_ELEMENTS", "1.3.6.1.4.1.9.9.297.1.1.11.1", 4096, list(range(2, 10))),
    ("MDS_FCS_MGMT_ADDR_LIST", "1.3.6.1.4.1.9.9.297.1.1.12.1", 128, [3, 4, 5]),
    ("MDS_FCS_STATS", "1.3.6.1.4.1.9.9.297.1.2.2.1", 4096, list(range(1, 10))),
    ("MDS_FLASH_DEVICE", "1.3.6.1.4.1.9.9.10.1.1.2.1", 16, list(range(2, 9))),
    ("MDS_FLASH_DEVICE_PARTITION", "1.3.6.1.4.1.9.9.10.1.1.4.1.1", 16, list(range(2, 13))),
    ("MDS_FLASH_FILE_LIST", "1.3.6.1.4.1.9.9.10.1.1.4.2.1.1", 64, [2, 3, 4, 5]),
    ("MDS_IF_EXTENSION", "1.3.6.1.4.1.9.9.276.1.1.2.1", 1024, [6, 7, 8]),
    ("MDS_IMAGE_STRING", "1.3.6.1.4.1.9.9.25.1.1.1", 1024, [2]),
    ("MDS_FC_NAME_SERVER", "1.3.6.1.4.1.9.9.293.1.1.4.1", 4096, list(range(2, 15))),
    ("MDS_FC_NAME_SERVER_STATS", "1.3.6.1.4.1.9.9.293.1.2.2.1", 4096, list(range(1, 8))),
    ("MDS_PROCESS_TABLE", "1.3.6.1.4.1.9.9.109.1.2.1.1", 512, [2, 5, 6]),
    ("MDS_VSAN", "1.3.6.1.4.1.9.9.282.1.1.3.1", 4096, [2, 3, 4, 5, 6, 8, 9, 10]),
    ("MDS_VSAN_INTERFACE", "1.3.6.1.4.1.9.9.282.1.2.5.1", 1024, [1, 2]),
    ("MDS_ZONE_DEFAULT", "1.3.6.1.4.1.9.9.294.1.1.1.1", 4096, [1, 2]),
    ("MDS_ZONE_PROPAGATION", "1.3.6.1.4.1.9.9.294.1.1.2.1", 4096, [1]),
    ("MDS_ZONE_SET", "1.3.6.1.4.1.9.9.294.1.1.4.1", 4096, [2, 3, 4, 5]),
    ("MDS_ZONE", "1.3.6.1.4.1.9.9.294.1.1.7.1", 4096, [2, 3, 4, 5, 6]),
    ("MDS_ZONE_ALIAS", "1.3.6.1.4.1.9.9.294.1.1.9.1", 1024, [2, 3, 4]),
    ("MDS_ZONE_MEMBER", "1.3.6.1.4.1.9.9.294.1.1.11.1", 1024, [4, 5, 6, 7]),
    ("MDS_ENFORCED_ZONE_SET", "1.3.6.1.4.1.9.9.294.1.1.13.1", 128, [1, 2, 3]),
    ("MDS_ZONE_ENFORCED", "1.3.6.1.4.1.9.9.294.1.1.15.1", 1024, [1, 2, 3, 4]),
    ("MDS_ZONE_ENFORCED_ALIAS", "1.3.6.1.4.1.9.9.294.1.1.17.1", 1024, [1, 2]),
    ("MDS_ZONE_ENFORCED_MEMBER", "1.3.6.1.4.1.9.9.294.1.1.19.1", 1024, [1, 2, 3]),
    ("MDS_ZONE_STATS", "1.3.6.1.4.1.9.9.294.1.2.2.1", 4096, list(range(1, 11))),
    ("MDS_PORT_CHANNEL", "1.3.6.1.4.1.9.9.285.1.1.1.1", 128, list(range(2, 12))),
]

# Blocks the module always walks with the hole-tolerant pass.
ALWAYS_HOLE_PASS = {"MDS_FC_IF_ENTRY", "MDS_PROCESS_TABLE", "MDS_PORT_CAP_FRM", "MDS_ZONE_ENFORCED_MEMBER"}

# The deliberate irregularities: block -> (row position counted from 1, missing column).
HOLES = {
    "MDS_ENTITY_SENSOR_VALUE": (1, 7),
    "MDS_ENTITY_FRU_POWER_STATUS": (4, 3),
}
EMPTY_BLOCK = "MDS_ENTITY_FRU_POWER_SUPPLY_VALUE"

SCALAR_GROUPS = [
    ("MDS_NOTIFICATION_ENABLE_STATUS", [
        "1.3.6.1.4.1.9.9.117.1.3.1.0", "1.3.6.1.4.1.9.9.292.1.1.3.0", "1.3.6.1.4.1.9.9.292.1.1.4.0",
        "1.3.6.1.4.1.9.9.293.1.1.5.0", "1.3.6.1.4.1.9.9.294.1.1.26.0", "1.3.6.1.4.1.9.9.294.1.1.27.0", "1.3.6.1.4.1.9.9.294.1.1.28.0",
        "1.3.6.1.4.1.9.9.294.1.1.29.0", "1.3.6.1.4.1.9.9.297.1.1.20.0", "1.3.6.1.4.1.9.9.297.1.1.21.0",
        "1.3.6.1.4.1.9.9.302.1.1.3.0"]),
    ("MDS_REDUNDANCY_FRAMEWORK_STATUS", [
        "1.3.6.1.4.1.9.9.176.1.1.1.0", "1.3.6.1.4.1.9.9.176.1.1.2.0", "1.3.6.1.4.1.9.9.176.1.1.3.0",
        "1.3.6.1.4.1.9.9.176.1.1.4.0", "1.3.6.1.4.1.9.9.176.1.1.6.0", "1.3.6.1.4.1.9.9.176.1.1.7.0",
        "1.3.6.1.4.1.9.9.176.1.1.8.0", "1.3.6.1.4.1.9.9.176.1.2.11.0", "1.3.6.1.4.1.9.9.198.1.1.6.0",
        "1.3.6.1.4.1.9.9.198.1.1.9.0"]),
]

WWN_SCALAR = "1.3.6.1.4.1.9.9.289.1.1.1.0"
FIRMWARE_OID = "1.3.6.1.4.1.9.9.25.1.1.1.2.2"

# ---------------------------------------------------------------------------
# Values
# ---------------------------------------------------------------------------


def integer(v):
    return ("2", str(v))


def counter32(v):
    return ("65", str(v % (1 << 32)))


def gauge32(v):
    return ("66", str(v))


def ticks(v):
    return ("67", str(v))


def counter64(v):
    return ("70", str(v))


def oid_value(text):
    return ("6", text)


def ip_address(text):
    return ("64", text)


def octets(data):
    """An OCTET STRING. Binary data (bytes) is always written in hex. Text
    (str) is written as it stands when snmpsimd serves it byte for byte
    (printable ASCII without '|' and without blanks at either end, which its
    record parser strips), else in hex too."""
    if not data:
        return ("4", "")
    if isinstance(data, bytes):
        return ("4x", data.hex())
    raw = data.encode("latin-1")
    plain = all(0x20 <= b <= 0x7e and b != 0x7c for b in raw) and raw[0] != 0x20 and raw[-1] != 0x20
    if plain:
        return ("4", data)
    return ("4x", raw.hex())


def fc_list(members):
    """FcList bitmap: entity 1 is the top bit of the first octet."""
    if not members:
        return b""
    size = (max(members) + 7) // 8
    out = bytearray(size)
    for m in members:
        out[(m - 1) // 8] |= 0x80 >> ((m - 1) % 8)
    return bytes(out)


def wwn_bytes(text):
    return bytes(int(p, 16) for p in text.split(":"))


class Mixer:
    """Deterministic pseudo-random numbers (splitmix64) keyed by the caller."""

    @staticmethod
    def value(*key):
        h = 0x9E3779B97F4A7C15
        for k in key:
            if isinstance(k, str):
                for ch in k.encode():
                    h = ((h ^ ch) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
            else:
                h = ((h ^ (k & 0xFFFFFFFFFFFFFFFF)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
        h ^= h >> 31
        h = (h * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
        h ^= h >> 29
        return h

    @classmethod
    def below(cls, limit, *key):
        return cls.value(*key) % limit if limit > 0 else 0


rnd = Mixer.below

# ---------------------------------------------------------------------------
# The switch model
# ---------------------------------------------------------------------------

UPTIME = 1781259063          # sysUpTime of the switch (about 206 days)
BOOT_TICKS = 1616            # time stamps of things set up at boot
SWITCH_WWN = "20:00:00:0d:ec:2b:1a:40"
OUI = "00:0d:ec"
PORTS_PER_MODULE = 48
VSANS = [(1, "VSAN0001", 0x61), (10, "prod_fabric_A", 0x62), (20, "backup_fabric", 0x63)]
REMOTE_SWITCHES = 3          # other switches of the fabric, each in every VSAN


def fc_ifindex(slot, port):
    return 0x1000000 + ((slot - 1) * 128 + (port - 1)) * 4096


class Port:
    def __init__(self, number):
        self.number = number                      # 0-based over the switch
        self.slot = number // PORTS_PER_MODULE + 1
        self.port = number % PORTS_PER_MODULE + 1
        self.ifindex = fc_ifindex(self.slot, self.port)
        self.name = "fc%d/%d" % (self.slot, self.port)
        n = number + 1
        self.wwn = "%02x:%02x:%s:2b:1a:40" % (0x20 | (n >> 8), n & 0xff, OUI)
        self.channel = None                       # PortChannel it belongs to
        self.login = None                         # Device logged in on it
        self.vsan = None


class PortChannel:
    def __init__(self, number, members):
        self.number = number
        self.ifindex = 0x4000000 + number - 1
        self.name = "port-channel %d" % number
        self.members = members
        self.wwn = "24:%02x:%s:2b:1a:40" % (number, OUI)


class Device:
    """An N_Port known to the name server: local (logged in on a port of this
    switch) or remote (behind another switch of the fabric)."""

    def __init__(self, number, vsan, domain, area, port_id, local_port):
        self.number = number
        self.vsan = vsan
        self.fcid = (domain, area, port_id)
        self.local_port = local_port
        self.initiator = number % 2 == 0
        n = number + 1
        if self.initiator:   # host bus adapters
            self.pwwn = "21:00:00:e0:8b:%02x:%02x:%02x" % ((n >> 16) & 0xff, (n >> 8) & 0xff, n & 0xff)
            self.nwwn = "20:00:00:e0:8b:%02x:%02x:%02x" % ((n >> 16) & 0xff, (n >> 8) & 0xff, n & 0xff)
        else:                # storage array ports
            self.pwwn = "50:06:01:6%x:%02x:%02x:%02x:%02x" % (n % 8, (n >> 16) & 0xff, (n >> 8) & 0xff, n & 0xff, 0x3e)
            self.nwwn = "50:06:01:60:%02x:%02x:%02x:%02x" % ((n >> 16) & 0xff, (n >> 8) & 0xff, n & 0xff, 0x3e)

    @property
    def fcid_int(self):
        d, a, p = self.fcid
        return (d << 16) | (a << 8) | p


class Switch:
    def __init__(self, interfaces, zones, name_servers, host_base, sys_name):
        self.host_base = host_base
        self.sys_name = sys_name
        self.ports = [Port(i) for i in range(interfaces)]
        self.modules = (interfaces + PORTS_PER_MODULE - 1) // PORTS_PER_MODULE
        # Port channels: two member ports each, taken from the end of the
        # port list; one channel per 24 ports, at least two.
        channels = max(2, interfaces // 24) if interfaces >= 8 else 0
        self.channels = []
        for c in range(channels):
            members = [self.ports[interfaces - 2 * channels + 2 * c], self.ports[interfaces - 2 * channels + 2 * c + 1]]
            pc = PortChannel(c + 1, members)
            for p in members:
                p.channel = pc
            self.channels.append(pc)
        self.f_ports = [p for p in self.ports if p.channel is None]
        for i, p in enumerate(self.ports):
            p.vsan = VSANS[i % 3][0] if p.channel is None else 1
        # Devices: the first ones log in on the F ports; the rest are remote.
        self.devices = []
        local_seq = {v: 0 for v, _, _ in VSANS}
        remote_seq = {v: 0 for v, _, _ in VSANS}
        for d in range(name_servers):
            vsan, _, domain = VSANS[d % 3]
            if d < len(self.f_ports):
                port = self.f_ports[d]
                port.vsan = vsan
                k = local_seq[vsan]
                local_seq[vsan] += 1
                dev = Device(d, vsan, domain, k & 0xff, k >> 8, port)
                port.login = dev
            else:
                k = remote_seq[vsan]
                remote_seq[vsan] += 1
                rdomain = self.remote_domain(vsan, k % REMOTE_SWITCHES)
                dev = Device(d, vsan, rdomain, (k // REMOTE_SWITCHES) & 0xff, k // (REMOTE_SWITCHES * 256), None)
            self.devices.append(dev)
        self.devices_by_vsan = {v: [d for d in self.devices if d.vsan == v] for v, _, _ in VSANS}
        self.zone_count = zones

    @staticmethod
    def remote_domain(vsan, r):
        base = {1: 0x70, 10: 0x80, 20: 0x90}[vsan]
        return base + r

    def switch_wwn(self, s):
        """WWN of switch s of the fabric: 0 is this switch."""
        return SWITCH_WWN if s == 0 else "20:00:00:0d:ec:%02x:%02x:80" % (0x40 + s, 0x10 * s)

    def mgmt_host(self, s):
        return "%s%d" % (self.host_base, 10 + s)

    def domain(self, vsan, s):
        for v, _, d in VSANS:
            if v == vsan:
                return d if s == 0 else self.remote_domain(vsan, s - 1)
        raise KeyError(vsan)

    # Zoning: zone k lives in VSAN k % 3; its members are one initiator and
    # one target of that VSAN (the k//3-th pair, wrapping round).
    def zoning(self):
        zones = {v: [] for v, _, _ in VSANS}
        for k in range(self.zone_count):
            vsan = VSANS[k % 3][0]
            zones[vsan].append(k)
        result = {}
        for vsan, _, _ in VSANS:
            devs = self.devices_by_vsan[vsan]
            inits = [d for d in devs if d.initiator] or devs
            targs = [d for d in devs if not d.initiator] or devs
            aliases = []   # (alias index, name, device)
            for a, dev in enumerate(inits[:min(len(inits), 16)]):
                name = "host%02d_hba%d" % (a + 1, dev.number % 2)
                if vsan == 1 and a == 0:
                    name = 'host<01> & "db"'
                aliases.append((a + 1, name, dev))
            alias_of = {al[2].number: al[0] for al in aliases}
            zlist = []
            member_index = 0
            for j, k in enumerate(zones[vsan]):
                zi = j + 1
                members = []
                if inits and targs:
                    for dev in (inits[j % len(inits)], targs[j % len(targs)]):
                        member_index = member_index % 2048 + 1
                        members.append((member_index, dev))
                name = "z_%s_%04d" % ("v%d" % vsan, zi)
                if vsan == 10 and zi == 2:
                    name = 'z_<web>&"db"'
                alias_list = sorted({alias_of[d.number] for _, d in members if d.number in alias_of})
                zlist.append((zi, name, members, alias_list))
            result[vsan] = (zlist, aliases)
        return result


# ---------------------------------------------------------------------------
# Table rows: each builder yields (index tuple, {column: (tag, value)}).
# ---------------------------------------------------------------------------


def rows_ip_addr(sw):
    ip = sw.mgmt_host(0)
    yield tuple(int(x) for x in ip.split(".")), {
        2: integer(0x5000000), 3: ip_address("255.255.255.0"), 4: integer(1)}


def entity_list(sw):
    """(index, class, descr, name, model, serial, is_fru, contained_in, rel_pos)"""
    ents = [(10, 3, "MDS 9509 chassis", "Chassis", "DS-C9509", "FOX1016G2AB", 2, 0, -1)]
    for m in range(sw.modules + 2):
        idx = 22 + m
        if m < sw.modules:
            ents.append((idx, 9, "1/2/4 Gbps FC Module", "Module %d" % (m + 1), "DS-X9148",
                         "JAE1118%04d" % (m + 100), 1, 10, m + 1))
        else:
            ents.append((idx, 9, "Supervisor/Fabric-2", "Supervisor %d" % (m - sw.modules + 1), "DS-X9530-SF2-K9",
                         "JAB1034%04d" % (m + 100), 1, 10, m + 1))
    ents.append((470, 6, "PowerSupply", "PowerSupply 1", "DS-CAC-3000W", "QCS1120A0PQ", 1, 10, 1))
    ents.append((471, 6, "PowerSupply", "PowerSupply 2", "DS-CAC-3000W", "QCS1120A0PR", 1, 10, 2))
    ents.append((534, 7, "Fan Module", "Fan Module-1", "DS-9SLT-FAN", "NWG11080AA1", 1, 10, 1))
    ents.append((535, 7, "Fan Module", "Fan Module-2", "DS-9SLT-FAN", "NWG11080AA2", 1, 10, 2))
    for s, (module, kind) in enumerate(sensor_list(sw)):
        ents.append((21590 + s, 8, "module-%d %s" % (module - 21, kind), "Temperature Sensor", "", "", 2, module, s % 2))
    return ents


def sensor_list(sw):
    return [(22 + m, kind) for m in range(sw.modules + 2) for kind in ("Outlet", "Intake")]


def rows_physical_entity(sw):
    for idx, cls, descr, name, model, serial, fru, contained, rel in entity_list(sw):
        alias = ""
        if idx == 10:
            alias = "bay\x01A"     # control byte in an otherwise plain value
        yield (idx,), {
            2: octets(descr), 3: oid_value("1.3.6.1.4.1.9.12.3.1.%d.%d" % (cls, 200 + idx % 300)),
            4: integer(contained), 5: integer(cls), 6: integer(rel), 7: octets(name),
            8: octets("1.%d" % (idx % 4) if model else ""), 9: octets("3.3(1a)" if cls == 9 else ""),
            10: octets("3.3(1a)" if cls in (3, 9) else ""), 11: octets(serial),
            12: octets("Cisco Systems, Inc." if model else ""), 13: octets(model), 14: octets(alias),
            15: octets(""), 16: integer(fru)}


def module_indexes(sw):
    return [22 + m for m in range(sw.modules + 2)]


def rows_fru_module(sw):
    for idx in module_indexes(sw):
        yield (idx,), {1: integer(1), 2: integer(2), 3: integer(2 if idx % 5 else 3),
                       4: ticks(BOOT_TICKS + 37 * (idx - 22))}


def rows_physical_status(sw):
    for idx in module_indexes(sw) + [470, 471, 534, 535]:
        yield (idx,), {1: integer(2)}


def rows_trunk(sw):
    for pc in sw.channels:
        for vsan, _, _ in VSANS:
            yield (pc.ifindex, vsan), {1: integer(1)}


def rows_fan(sw):
    for idx in (534, 535):
        yield (idx,), {1: integer(2 if idx == 534 else 3)}   # Fan Module-2 is down


def rows_power_status(sw):
    for idx in module_indexes(sw) + [470, 471]:
        current = -350 if idx < 470 else 2520   # FRUCurrentType: modules draw, supplies give
        yield (idx,), {1: integer(1), 2: integer(2), 3: integer(current - 10 * (idx % 7))}


def rows_power_group(sw):
    yield (10,), {1: integer(2), 2: octets("CentiAmps @ 42V"), 3: integer(6250), 4: integer(350 * (sw.modules + 2))}


def rows_processor(sw):
    for idx in module_indexes(sw):
        sup = idx >= 22 + sw.modules
        yield (idx,), {1: gauge32(2123177984 if sup else 536870912), 2: gauge32(524288 if sup else 131072),
                       3: gauge32(88123 + idx)}


def rows_config_reg(sw):
    for idx in module_indexes(sw)[-2:]:
        yield (idx,), {1: octets("0x2102"), 2: octets("0x2102"),
                       3: octets("bootflash:/m9500-sf2ek9-mz.3.3.1a.bin"),
                       4: octets("bootflash:/m9500-sf2ek9-kickstart-mz.3.3.1a.bin")}


def rows_sensor_value(sw):
    for s, (module, kind) in enumerate(sensor_list(sw)):
        temp = 30 + rnd(14, "temp", s) + (8 if kind == "Outlet" else 0)
        last = s == len(sensor_list(sw)) - 1
        yield (21590 + s,), {1: integer(8), 2: integer(9), 3: integer(0), 4: integer(temp),
                             5: integer(3 if last else 1),   # the last sensor is nonoperational
                             6: ticks(UPTIME - 60 + s), 7: integer(60)}


def iface_list(sw):
    """(ifIndex, kind, object) for FC ports, port channels and mgmt0, in ifIndex order."""
    out = [(p.ifindex, "fc", p) for p in sw.ports]
    out += [(pc.ifindex, "pc", pc) for pc in sw.channels]
    out.append((0x5000000, "mgmt", None))
    return out


def port_up(p):
    return p.channel is not None or p.login is not None


def rows_if_entry(sw):
    for idx, kind, obj in iface_list(sw):
        if kind == "fc":
            descr, iftype, phys, up = obj.name, 56, wwn_bytes(obj.wwn), port_up(obj)
        elif kind == "pc":
            descr, iftype, phys, up = obj.name, 56, wwn_bytes(obj.wwn), True
        else:
            descr, iftype, phys, up = "mgmt0", 6, bytes.fromhex("000dec2b1a41"), True
        busy = up and kind != "mgmt"
        yield (idx,), {
            2: octets(descr), 3: integer(iftype), 6: octets(phys), 7: integer(1 if up or kind == "fc" else 2),
            8: integer(1 if up else 2), 9: ticks(BOOT_TICKS + rnd(90000, "chg", idx)),
            10: counter32(rnd(1 << 32, "inoct", idx) if busy else rnd(5000000, "inoct", idx) if up else 0),
            11: counter32(rnd(1 << 31, "inpkt", idx) if busy else rnd(60000, "inpkt", idx) if up else 0),
            13: counter32(rnd(20, "indisc", idx) if up else 0), 14: counter32(rnd(3, "inerr", idx) if up else 0),
            15: counter32(0),
            16: counter32(rnd(1 << 32, "outoct", idx) if busy else rnd(5000000, "outoct", idx) if up else 0),
            17: counter32(rnd(1 << 31, "outpkt", idx) if busy else rnd(60000, "outpkt", idx) if up else 0),
            19: counter32(0), 20: counter32(rnd(4, "outerr", idx) if up else 0)}


def if_alias(kind, obj):
    if kind == "mgmt":
        return "management"
    if kind == "pc":
        return "ISL to core-%d" % obj.number
    if obj.number == 2:
        return 'host <db01> & "tape"'
    if obj.number == 4:
        return "tape\x01drive"
    if obj.channel is not None:
        return "ISL member of %s" % obj.channel.name
    if obj.login is not None:
        return ("srv%04d hba" if obj.login.initiator else "array%04d port") % (obj.login.number + 1)
    return ""


def rows_if_x(sw):
    for idx, kind, obj in iface_list(sw):
        name = "mgmt0" if kind == "mgmt" else obj.name
        up = kind != "fc" or port_up(obj)
        speed = 100 if kind == "mgmt" else 8000 if kind == "pc" else 4000 if up else 0
        yield (idx,), {
            1: octets(name), 2: counter32(rnd(9000, "inmc", idx) if up else 0),
            3: counter32(rnd(400, "inbc", idx) if up else 0), 4: counter32(rnd(9000, "outmc", idx) if up else 0),
            5: counter32(rnd(400, "outbc", idx) if up else 0), 14: integer(1), 15: gauge32(speed),
            16: integer(2), 17: integer(1 if kind != "pc" else 2), 18: octets(if_alias(kind, obj)), 19: ticks(0)}


SFP_VENDORS = [("CISCO-FINISAR   ", "FTLF8524P2BNL-C2", "A"), ("CISCO-AVAGO     ", "SFBR-5780APZ-CS2", "G2.3")]


def rows_fc_if(sw):
    for p in sw.ports:
        up = port_up(p)
        isl = p.channel is not None
        sfp = p.number % 7 != 6 or up          # some unused ports have no SFP
        vendor, part, rev = SFP_VENDORS[p.number % 2]
        yield (p.ifindex,), {
            1: octets(wwn_bytes(p.wwn)), 2: integer(4 if isl else 1), 3: integer(12 if isl else 2 if up else 14),
            4: integer(1), 5: integer(2), 6: integer(p.channel.ifindex if isl else 0),
            7: integer(2 if up else 15 if sfp else 29),
            8: octets("None" if up else "Link failure or not-connected" if sfp else "SFP not present"),
            9: integer(3), 10: integer(2 if isl else 1), 15: integer(1), 16: gauge32(100000),
            17: integer(3 if sfp else 1), 18: integer(8 if sfp else 1),
            19: octets("FNS1117%05d" % p.number if sfp else ""), 20: octets(rev if sfp else ""),
            21: octets(vendor if sfp else ""), 23: octets(part if sfp else ""), 24: integer(0), 25: integer(0),
            26: integer(0), 27: integer(250 if isl else 16 if up else 0), 28: integer(2112),
            31: integer(1 if isl else 2), 32: integer(0), 33: integer(0), 34: gauge32(0)}


def rows_fc_if_login(sw):
    for p in sw.ports:
        dev = p.login
        if dev is None:
            continue
        cos = 0x0c if dev.number % 5 == 0 else 0x08
        yield (p.ifindex, dev.vsan, dev.fcid_int), {
            2: octets(wwn_bytes(dev.nwwn)), 3: octets(wwn_bytes(dev.pwwn)), 4: octets(bytes(dev.fcid)),
            5: integer(32), 6: integer(16), 7: integer(3 + dev.number % 3), 8: integer(2112 if cos & 4 else 0),
            9: integer(2112), 10: octets(bytes([cos])), 11: integer(2), 12: integer(1)}


def rows_elp(sw):
    for pc in sw.channels:
        for i, p in enumerate(pc.members):
            peer = (pc.number - 1) % REMOTE_SWITCHES + 1
            yield (p.ifindex,), {
                1: octets(wwn_bytes(sw.switch_wwn(peer))),
                2: octets(wwn_bytes("20:%02x:%s" % (0x40 + 2 * pc.number + i, sw.switch_wwn(peer)[6:]))),
                3: integer(250), 4: integer(250), 5: octets(b"\x09"), 6: integer(2), 7: integer(0), 8: integer(1),
                9: integer(2112), 10: integer(2), 11: integer(2112), 12: gauge32(1), 13: gauge32(1),
                14: gauge32(1)}


def rows_port_capacity(sw):
    for p in sw.ports:
        yield (p.ifindex,), {
            1: integer(32), 2: integer(6), 3: integer(255), 4: integer(1), 5: integer(2112), 6: integer(256),
            7: octets(b"\x0d"), 8: integer(2), 9: integer(1), 10: gauge32(100000), 11: gauge32(1),
            12: integer(255), 13: integer(2), 14: integer(1), 15: integer(16), 17: integer(1),
            18: gauge32(14), 19: integer(1)}


def rows_cap_osm(sw):
    for p in sw.ports:
        yield (p.ifindex,), {1: integer(1), 2: integer(250), 3: integer(2), 4: integer(16), 5: integer(250),
                             6: integer(2), 7: integer(250), 8: integer(2), 9: integer(0), 10: integer(0),
                             11: integer(0), 12: integer(0), 13: integer(0), 14: integer(0)}


def rows_cap_frm(sw):
    for p in sw.ports:
        yield (p.ifindex,), {1: integer(1), 2: integer(64), 3: integer(1), 4: integer(16), 5: integer(64),
                             6: integer(1), 7: integer(16), 8: integer(2), 9: integer(0), 10: integer(1),
                             11: integer(0), 12: integer(0), 13: integer(1), 14: integer(0)}


def rows_port_errors(sw):
    for p in sw.ports:
        up = port_up(p)
        vals = {}
        for c in range(1, 31):
            vals[c] = counter32(rnd(12 if c in (1, 2, 3, 9, 10, 11, 12) else 3, "err", p.number, c) if up else 0)
        yield (p.ifindex,), vals


def rows_c2(sw):
    for p in sw.ports:
        yield (p.ifindex,), {c: counter32(0) for c in range(5, 10)}


def rows_c3(sw):
    for p in sw.ports:
        yield (p.ifindex,), {5: counter32(rnd(40, "c3d", p.number) if port_up(p) else 0)}


def rows_cf(sw):
    for p in sw.ports:
        yield (p.ifindex,), {5: counter32(0)}


def rows_dm_config(sw):
    for vsan, _, domain in VSANS:
        fabric = "20:%02x:%s:2b:1a:40" % (vsan & 0xff, OUI)
        yield (vsan,), {
            1: integer(0), 2: integer(2), 3: integer(1), 4: integer(2), 5: integer(2), 6: gauge32(128),
            7: integer(3), 8: octets(wwn_bytes(fabric)), 9: octets(wwn_bytes(sw.switch_wwn(0))),
            10: octets(wwn_bytes(sw.switch_wwn(0))), 11: octets(bytes([0xff])), 12: counter32(len(sw.devices) // 3),
            13: counter32(0), 14: gauge32(65535 - len(sw.devices_by_vsan[vsan])), 15: gauge32(len(sw.devices_by_vsan[vsan])),
            16: gauge32(1), 17: gauge32(128), 18: gauge32(2), 19: integer(8), 20: counter32(3), 21: counter32(1),
            22: counter32(0), 23: integer(domain), 24: counter32(0), 25: integer(1), 26: integer(1)}


def rows_dm_interface(sw):
    for vsan, _, _ in VSANS:
        for pc in sw.channels:
            yield (vsan, pc.ifindex), {1: integer(2), 2: integer(2 if pc.number == 1 else 1), 3: integer(1)}


def rows_dm_area(sw):
    for vsan, _, domain in VSANS:
        areas = sorted({d.fcid[1] for d in sw.devices_by_vsan[vsan] if d.local_port is not None})
        for a in areas:
            yield (vsan, a), {2: octets(bytes([0x80]))}


def rows_dm_database(sw):
    for vsan, _, _ in VSANS:
        for s in range(REMOTE_SWITCHES + 1):
            yield (vsan, sw.domain(vsan, s)), {2: octets(wwn_bytes(sw.switch_wwn(s)))}


def rows_fc_route(sw):
    for vsan, _, domain in VSANS:
        for dev in sw.devices_by_vsan[vsan]:
            if dev.local_port is None:
                continue
            yield (vsan,) + dev.fcid + (255, 255, 255, 2, dev.local_port.ifindex), {
                5: gauge32(domain), 6: gauge32(0), 7: integer(1), 8: integer(1), 9: integer(1)}
        for r in range(REMOTE_SWITCHES):
            rdom = sw.remote_domain(vsan, r)
            pc = sw.channels[r % len(sw.channels)] if sw.channels else None
            yield (vsan, rdom, 0, 0, 255, 0, 0, 4, pc.ifindex if pc else 0), {
                5: gauge32(rdom), 6: gauge32(250 + 250 * r), 7: integer(2), 8: integer(2), 9: integer(1)}


def rows_discovery_status(sw):
    for vsan, _, _ in VSANS:
        yield (vsan,), {1: integer(2), 2: ticks(UPTIME - 3000 + vsan)}


def ie_info(model):
    return b"\x00\x00\x00\xd6" + b"Cisco Systems, Inc.\x00" + model.encode() + b"\x00" + b"3.3(1a)"


def rows_interconnect(sw):
    for vsan, _, _ in VSANS:
        fabric = "20:%02x:%s:2b:1a:40" % (vsan & 0xff, OUI)
        for s in range(REMOTE_SWITCHES + 1):
            wwn = sw.switch_wwn(s)
            dom = sw.domain(vsan, s)
            yield (vsan,) + tuple(wwn_bytes(wwn)), {
                2: integer(3), 3: integer(dom), 4: octets(bytes([0xff, 0xfc, dom])),
                5: octets(wwn_bytes(fabric)), 6: octets(sw.sys_name if s == 0 else "core-%d" % s),
                7: integer(s + 1), 8: octets(ie_info("DS-C9509" if s == 0 else "DS-C9513")), 9: integer(0)}


def rows_mgmt_addr(sw):
    for s in range(REMOTE_SWITCHES + 1):
        host = sw.mgmt_host(s)
        yield (s + 1, 1), {3: octets("snmp://%s/eth-ip" % host), 4: integer(2), 5: integer(1)}
        yield (s + 1, 2), {3: octets("http://%s/" % host), 4: integer(2), 5: integer(1)}


def rows_fcs_stats(sw):
    for vsan, _, _ in VSANS:
        yield (vsan,), {c: counter32(rnd(300, "fcs", vsan, c)) for c in range(1, 10)}


FLASH_DEVICES = [("bootflash", "the internal disk", 1031798784), ("slot0", "external flash", 1024966656),
                 ("volatile", "volatile memory", 20971520), ("log", "logging area", 8388608),
                 ("modflash", "module flash", 8388608), ("nvram", "non-volatile memory", 524288),
                 ("usb1", "usb slot 1", 2055208960), ("usb2", "usb slot 2", 0),
                 ("debug", "debug log area", 2097152), ("isan", "image storage", 314572800)]
# Devices that carry a partition (and files): per supervisor the first five.
PARTITIONED = 5
FLASH_FILES = [("m9500-sf2ek9-mz.3.3.1a.bin", 62914560), ("m9500-sf2ek9-kickstart-mz.3.3.1a.bin", 19922944),
               ("m9500-sf2ek9-mz.3.2.3.bin", 61734912), ("m9500-sf2ek9-kickstart-mz.3.2.3.bin", 19398656),
               ("startup-config.bak", 48213), ("lost+found/", 4096), ("license_JAB1034.lic", 713),
               ("cores/", 4096), ("messages.log", 1048576)]


def rows_flash_device(sw):
    for sup in range(2):
        for i, (name, descr, size) in enumerate(FLASH_DEVICES):
            idx = sup * len(FLASH_DEVICES) + i + 1
            prefix = "" if sup == 0 else "sup-standby-"
            yield (idx,), {2: gauge32(size), 3: gauge32(512000), 4: gauge32(16),
                           5: gauge32(1 if i < PARTITIONED else 0), 6: integer(1), 7: octets(prefix + name),
                           8: octets(descr)}


def rows_flash_partition(sw):
    for sup in range(2):
        for i in range(PARTITIONED):
            name, _, size = FLASH_DEVICES[i]
            idx = sup * len(FLASH_DEVICES) + i + 1
            files = len(FLASH_FILES) if i == 0 else 2
            yield (idx, 1), {2: integer(1), 3: integer(1), 4: gauge32(size), 5: gauge32(size // 3 + 4096 * i),
                             6: gauge32(files), 7: integer(2), 8: integer(3), 9: integer(3),
                             10: octets("sup-local" if sup == 0 else "sup-remote"), 11: integer(2),
                             12: integer(256)}


def rows_flash_file(sw):
    for sup in range(2):
        for i in range(PARTITIONED):
            idx = sup * len(FLASH_DEVICES) + i + 1
            files = FLASH_FILES if i == 0 else [("%s.%d" % (FLASH_DEVICES[i][0], n), 1024 * (n + 1)) for n in range(2)]
            for f, (name, size) in enumerate(files):
                yield (idx, 1, f + 1), {2: gauge32(size), 3: octets(""), 4: integer(3), 5: octets("/" + name)}


def rows_if_extension(sw):
    for idx, kind, _ in iface_list(sw):
        yield (idx,), {6: integer(2), 7: integer(1500 if kind == "mgmt" else 2112),
                       8: octets("default" if kind == "mgmt" else "")}


IMAGE_STRINGS = ["CW_BEGIN$-$", "CW_VERSION$3.3(1a)$", "CW_IMAGE$m9500-sf2ek9-mz.3.3.1a.bin$",
                 "CW_FAMILY$MDS9500$", "CW_FEATURE$ENTERPRISE$", "CW_MEDIA$RAM$",
                 "CW_SYSDESCR$Cisco MDS 9509 SAN-OS 3.3(1a)$", "CW_END$m9500$"]


def rows_image(sw):
    for i, text in enumerate(IMAGE_STRINGS):
        yield (i + 1,), {2: octets(text)}


def rows_name_server(sw):
    for dev in sw.devices:
        n = dev.number + 1
        if dev.initiator:
            sym_port = "QLE2462 FW:v4.04.09 DVR:v8.02.14.01 host%04d" % n
            sym_node = "QLE2462 FW:v4.04.09 DVR:v8.02.14.01"
            fc4 = bytes.fromhex("00000100") + bytes(28)
            feat = bytes.fromhex("0000000000000002")
        else:
            sym_port = "CLARiiON::::SPA%d::FC::::::" % (n % 4)
            sym_node = "CLARiiON::::SPA::FC::::::"
            fc4 = bytes.fromhex("00000100") + bytes(28)
            feat = bytes.fromhex("0000000000000001")
        if dev.number == 2:
            sym_port = "QLE2462 \x01port"
        if dev.local_port is not None:
            fabric_port = dev.local_port.wwn
        else:
            fabric_port = "20:%02x:%s" % (dev.fcid[1] + 1, sw.switch_wwn((dev.fcid[0] & 0x0f) + 1)[6:])
        yield (dev.vsan,) + dev.fcid, {
            2: octets(wwn_bytes(dev.pwwn)), 3: octets(wwn_bytes(dev.nwwn)),
            4: octets(bytes([0x0c if dev.number % 5 == 0 else 0x08])), 5: octets(bytes(16)),
            6: octets(bytes([0xff] * 8)), 7: octets(fc4), 8: integer(2), 9: octets(bytes(16)),
            10: octets(wwn_bytes(fabric_port)), 11: octets(bytes(3)), 12: octets(sym_port), 13: octets(sym_node),
            14: octets(feat)}


def rows_ns_stats(sw):
    for vsan, _, _ in VSANS:
        yield (vsan,), {c: counter32(rnd(5000, "ns", vsan, c)) for c in range(1, 8)}


PROCESSES = ["init", "kthreadd", "migration/0", "ksoftirqd/0", "events/0", "khelper", "kblockd/0", "pdflush",
             "kswapd0", "sysmgr", "syslogd", "klogd", "xinetd", "httpd", "sshd", "ntpd", "snmpd", "vsh",
             "aaa", "tacacs", "radius", "license", "platform", "fcdomain", "fcns", "fcs", "fspf", "zone",
             "rscn", "port-channel", "port", "vsan", "wwnm", "fcc", "ficon", "ipfc", "ips", "vrrp_eng",
             "cdp", "callhome", "rib", "ipconf", "bootvar", "core-dmon", "ascii-cfg", "securityd", "xbar",
             "diagmgr", "module", "epld_upgrade"]


def rows_process(sw):
    pid = 1
    for i, name in enumerate(PROCESSES):
        yield (1, pid), {2: octets(name), 5: ticks(0 if i < 9 else 1200 + 7 * i),
                         6: gauge32(rnd(900, "cpu", i))}
        pid += 1 if i < 9 else 17 + i % 5


def rows_vsan(sw):
    for vsan, name, _ in VSANS:
        yield (vsan,), {2: octets(name), 3: integer(1), 4: integer(1), 5: gauge32(2112), 6: integer(2),
                        8: integer(1), 9: integer(1), 10: integer(0)}


def rows_vsan_if(sw):
    for p in sw.ports:
        yield (p.ifindex,), {1: integer(p.vsan), 2: integer(0)}
    for pc in sw.channels:
        yield (pc.ifindex,), {1: integer(1), 2: integer(0)}


def rows_zone_default(sw):
    for vsan, _, _ in VSANS:
        yield (vsan,), {1: integer(2), 2: integer(2)}


def rows_zone_propagation(sw):
    for vsan, _, _ in VSANS:
        yield (vsan,), {1: integer(2 if vsan != 20 else 1)}


def zone_sets(zlist, vsan):
    """(zone set index, name, zone indexes); set 1 is the active one."""
    sets = [(1, "zs_%s" % dict((v, n) for v, n, _ in VSANS)[vsan], [z[0] for z in zlist])]
    if vsan == 1:
        sets.append((2, "zs_previous", [z[0] for z in zlist[: max(1, len(zlist) // 2)]]))
    return sets


def rows_zone_set(sw, zoning):
    for vsan, _, _ in VSANS:
        zlist, _ = zoning[vsan]
        for idx, name, members in zone_sets(zlist, vsan):
            yield (vsan, idx), {2: octets(name), 3: octets(fc_list(members)), 4: ticks(UPTIME - 86400 * 100 + idx),
                                5: integer(1)}


def rows_zone(sw, zoning):
    for vsan, _, _ in VSANS:
        zlist, _ = zoning[vsan]
        for zi, name, members, aliases in zlist:
            yield (vsan, zi), {2: octets(name), 3: octets(fc_list([m for m, _ in members])),
                               4: octets(fc_list(aliases)), 5: ticks(UPTIME - 86400 * 100 + zi), 6: integer(1)}


def rows_zone_alias(sw, zoning):
    for vsan, _, _ in VSANS:
        _, aliases = zoning[vsan]
        for ai, name, dev in aliases:
            yield (vsan, ai), {2: octets(name), 3: octets(fc_list([ai])), 4: integer(1)}


def zone_members(zoning, vsan):
    """(type, parent, member index, device) for zone (1) and alias (2) members."""
    zlist, aliases = zoning[vsan]
    out = []
    for zi, _, members, _ in zlist:
        for m, dev in members:
            out.append((1, zi, m, dev))
    for ai, _, dev in aliases:
        out.append((2, ai, ai, dev))
    return out


def rows_zone_member(sw, zoning):
    for vsan, _, _ in VSANS:
        for typ, parent, m, dev in zone_members(zoning, vsan):
            lun = bytes([0, m % 8, 0, 0, 0, 0, 0, 0]) if dev.number % 11 == 1 else b""
            yield (vsan, typ, parent, m), {4: integer(1), 5: octets(wwn_bytes(dev.pwwn)), 6: octets(lun),
                                           7: integer(1)}


def rows_enforced_zone_set(sw, zoning):
    for vsan, _, _ in VSANS:
        zlist, _ = zoning[vsan]
        _, name, members = zone_sets(zlist, vsan)[0]
        yield (vsan,), {1: octets(name), 2: octets(fc_list(members)), 3: ticks(UPTIME - 86400 * 30 + vsan)}


def rows_zone_enforced(sw, zoning):
    for vsan, _, _ in VSANS:
        zlist, _ = zoning[vsan]
        for zi, name, members, aliases in zlist:
            yield (vsan, zi), {1: octets(name), 2: octets(fc_list([m for m, _ in members])),
                               3: octets(fc_list(aliases)), 4: ticks(UPTIME - 86400 * 30 + vsan)}


def rows_zone_enforced_alias(sw, zoning):
    for vsan, _, _ in VSANS:
        _, aliases = zoning[vsan]
        for ai, name, dev in aliases:
            yield (vsan, ai), {1: octets(name), 2: octets(fc_list([ai]))}


def rows_zone_enforced_member(sw, zoning):
    for vsan, _, _ in VSANS:
        for typ, parent, m, dev in zone_members(zoning, vsan):
            yield (vsan, typ, parent, m), {1: integer(1), 2: octets(wwn_bytes(dev.pwwn)), 3: octets(b"")}


def rows_zone_stats(sw):
    for vsan, _, _ in VSANS:
        yield (vsan,), {c: counter32(rnd(50, "zs", vsan, c)) for c in range(1, 11)}


def rows_port_channel(sw):
    for pc in sw.channels:
        members = b"".join(p.ifindex.to_bytes(4, "big") for p in pc.members)
        yield (pc.number,), {2: integer(pc.ifindex), 3: integer(2), 4: integer(2), 5: integer(1), 6: integer(1),
                             7: octets("None"), 8: ticks(BOOT_TICKS + 500 + pc.number),
                             9: octets(members), 10: ticks(BOOT_TICKS + pc.number), 11: integer(1)}


def empty_rows(sw):
    return iter(())


ROW_BUILDERS = {
    "IP_ADDR_TABLE": rows_ip_addr,
    "MDS_PHYSICAL_ENTITY": rows_physical_entity,
    "MDS_ENTITY_FRU_POWER_SUPPLY_VALUE": empty_rows,
    "MDS_ENTITY_FRU_MODULE_ENTRY": rows_fru_module,
    "MDS_ENTITY_PHYSICAL_ENTRY": rows_physical_status,
    "MDS_TRUNK_INTERFACE": rows_trunk,
    "MDS_ENTITY_FRU_FAN_STATUS": rows_fan,
    "MDS_ENTITY_FRU_POWER_STATUS": rows_power_status,
    "MDS_ENTITY_FRU_POWER_SUPPLY_GROUP": rows_power_group,
    "MDS_ENTITY_PHYSICAL_PROCESSOR": rows_processor,
    "MDS_ENTITY_CONFIG_REG": rows_config_reg,
    "MDS_ENTITY_SENSOR_VALUE": rows_sensor_value,
    "MDS_IF_ENTRY": rows_if_entry,
    "MDS_IF_EXTENSION2": rows_if_x,
    "MDS_FC_IF_ENTRY": rows_fc_if,
    "MDS_FC_IF_LOGIN": rows_fc_if_login,
    "MDS_EXCHANGE_LINK_PARAMETERS": rows_elp,
    "MDS_PORT_CAPACITY": rows_port_capacity,
    "MDS_PORT_CAP_OSM": rows_cap_osm,
    "MDS_PORT_CAP_FRM": rows_cap_frm,
    "MDS_PORT_ERRORS": rows_port_errors,
    "MDS_C2_ACCOUNTING": rows_c2,
    "MDS_C3_ACCOUNTING": rows_c3,
    "MDS_CF_ACCOUNTING": rows_cf,
    "MDS_DOMAIN_MANAGER_ENTRY": rows_dm_config,
    "MDS_DOMAIN_MANAGER_INTERFACE": rows_dm_interface,
    "MDS_DOMAIN_MANAGER_AREA": rows_dm_area,
    "MDS_DOMAIN_MANAGER_DATABASE": rows_dm_database,
    "MDS_FC_ROUTE": rows_fc_route,
    "MDS_FC_DISCOVERY_STATUS": rows_discovery_status,
    "MDS_INTERCONNECT_ELEMENTS": rows_interconnect,
    "MDS_FCS_MGMT_ADDR_LIST": rows_mgmt_addr,
    "MDS_FCS_STATS": rows_fcs_stats,
    "MDS_FLASH_DEVICE": rows_flash_device,
    "MDS_FLASH_DEVICE_PARTITION": rows_flash_partition,
    "MDS_FLASH_FILE_LIST": rows_flash_file,
    "MDS_IF_EXTENSION": rows_if_extension,
    "MDS_IMAGE_STRING": rows_image,
    "MDS_FC_NAME_SERVER": rows_name_server,
    "MDS_FC_NAME_SERVER_STATS": rows_ns_stats,
    "MDS_PROCESS_TABLE": rows_process,
    "MDS_VSAN": rows_vsan,
    "MDS_VSAN_INTERFACE": rows_vsan_if,
    "MDS_ZONE_DEFAULT": rows_zone_default,
    "MDS_ZONE_PROPAGATION": rows_zone_propagation,
    "MDS_ZONE_SET": rows_zone_set,
    "MDS_ZONE": rows_zone,
    "MDS_ZONE_ALIAS": rows_zone_alias,
    "MDS_ZONE_MEMBER": rows_zone_member,
    "MDS_ENFORCED_ZONE_SET": rows_enforced_zone_set,
    "MDS_ZONE_ENFORCED": rows_zone_enforced,
    "MDS_ZONE_ENFORCED_ALIAS": rows_zone_enforced_alias,
    "MDS_ZONE_ENFORCED_MEMBER": rows_zone_enforced_member,
    "MDS_ZONE_STATS": rows_zone_stats,
    "MDS_PORT_CHANNEL": rows_port_channel,
}
ZONING_BLOCKS = {"MDS_ZONE_SET", "MDS_ZONE", "MDS_ZONE_ALIAS", "MDS_ZONE_MEMBER", "MDS_ENFORCED_ZONE_SET",
                 "MDS_ZONE_ENFORCED", "MDS_ZONE_ENFORCED_ALIAS", "MDS_ZONE_ENFORCED_MEMBER"}


def scalars(sw):
    location = 'Lab "B" <rack 7> & row 3'
    out = {
        "1.3.6.1.2.1.1.1.0": octets("Cisco MDS 9509 SAN-OS Software, Version 3.3(1a), RELEASE SOFTWARE (fc1)"),
        "1.3.6.1.2.1.1.2.0": oid_value("1.3.6.1.4.1.9.12.3.1.3.466"),
        "1.3.6.1.2.1.1.3.0": ticks(UPTIME),
        "1.3.6.1.2.1.1.4.0": octets("san-team@example.net"),
        "1.3.6.1.2.1.1.5.0": octets(sw.sys_name),
        "1.3.6.1.2.1.1.6.0": octets(location),
        "1.3.6.1.2.1.1.7.0": integer(70),
        "1.3.6.1.2.1.2.1.0": integer(len(iface_list(sw))),
        WWN_SCALAR: octets(wwn_bytes(SWITCH_WWN)),
        # SNMP engine objects: like a real agent, the recording goes on past
        # the last Cisco table, so a walk of that table ends by leaving it
        # rather than at the end of the MIB view.
        "1.3.6.1.6.3.10.2.1.1.0": octets(bytes.fromhex("800000090300000dec2b1a40")),
        "1.3.6.1.6.3.10.2.1.2.0": integer(17),
        "1.3.6.1.6.3.10.2.1.3.0": integer(UPTIME // 100),
        "1.3.6.1.6.3.10.2.1.4.0": integer(8192),
    }
    # The RSCN and name-server reject switches (third and fourth) differ, so a
    # collection that reads one object for both shows it.
    notif = [1, 2, 2, 1, 2, 2, 1, 2, 2, 1, 2]
    for oid, v in zip(SCALAR_GROUPS[0][1], notif):
        out[oid] = integer(v)
    rf = [integer(22), integer(14), integer(23), integer(9), integer(1), integer(2), integer(1), integer(0),
          integer(1), integer(1)]
    for oid, v in zip(SCALAR_GROUPS[1][1], rf):
        out[oid] = v
    return out

# ---------------------------------------------------------------------------
# Output
# ---------------------------------------------------------------------------


def oid_key(text):
    return tuple(int(x) for x in text.split("."))


def build(sw):
    """Returns (records, rows per block): records map an OID tuple to (tag, value)."""
    records = {}

    def put(key, value):
        if key in records:
            raise SystemExit("internal error: duplicate OID %s" % ".".join(map(str, key)))
        records[key] = value

    for oid, value in scalars(sw).items():
        put(oid_key(oid), value)
    zoning = sw.zoning()
    counts = {}
    for name, entry, _, columns in BLOCKS:
        builder = ROW_BUILDERS[name]
        rows = builder(sw, zoning) if name in ZONING_BLOCKS else builder(sw)
        base = oid_key(entry)
        hole = HOLES.get(name)
        n = 0
        # Row positions (for the deliberate holes) count in OID order.
        for index, values in sorted(rows, key=lambda row: row[0]):
            n += 1
            missing = set(columns) - set(values)
            if missing or set(values) - set(columns):
                raise SystemExit("internal error: %s row %r has columns %s, wants %s"
                                 % (name, index, sorted(values), columns))
            for col in columns:
                if hole and hole[0] == n and hole[1] == col:
                    continue
                put(base + (col,) + tuple(index), values[col])
        counts[name] = n
    return records, counts


def write(records, path):
    with open(path, "w", encoding="latin-1", newline="\n") as f:
        for key in sorted(records):
            tag, value = records[key]
            f.write("%s|%s|%s\n" % (".".join(map(str, key)), tag, value))


def expected(counts):
    """Per block (name, rows held, limit, ENTRY elements the collection writes,
    the walker's console dots after the block name)."""
    out = []
    for name, _, limit, _ in BLOCKS:
        rows = counts[name]
        hole = HOLES.get(name)
        if hole and hole[0] > 1 and name not in ALWAYS_HOLE_PASS and hole[0] <= rows:
            written = min(hole[0] - 1, limit)
        else:
            written = min(rows, limit)
        hole_pass = name in ALWAYS_HOLE_PASS or (hole is not None and hole[0] == 1) or rows == 0
        dots = "" if not hole_pass else ".." if written else "."
        out.append((name, rows, limit, written, dots))
    return out


def main():
    global SWITCH_WWN
    ap = argparse.ArgumentParser(description="Write an snmpsim recording of a simulated Cisco MDS switch.")
    ap.add_argument("--interfaces", type=int, default=48, help="FC interfaces (default 48)")
    ap.add_argument("--zones", type=int, default=24, help="zones over the 3 VSANs (default 24)")
    ap.add_argument("--name-servers", type=int, default=32, help="name-server entries (default 32)")
    ap.add_argument("--mgmt-host-base", default="127.0.0.",
                    help="prefix of the fabric management addresses; must lie in 127.0.0.0/8 (default 127.0.0.)")
    ap.add_argument("--sys-name", default="mds9509-lab-a", help="sysName of the switch")
    ap.add_argument("--switch-wwn", default=SWITCH_WWN,
                    help="the switch's own WWN, eight octets as xx:xx:...; copies of one switch in a fleet need "
                         "each its own, or they are one switch collected once (default %s)" % SWITCH_WWN)
    ap.add_argument("-o", "--output", help="the .snmprec file to write")
    ap.add_argument("--summary", action="store_true", help="print the expected collection outcome")
    ap.add_argument("--list-blocks", action="store_true", help="print name, entry OID, row limit, columns per block")
    args = ap.parse_args()

    if args.list_blocks:
        for name, entry, limit, columns in BLOCKS:
            print("%s .%s %d %s" % (name, entry, limit, ",".join(map(str, columns))))
        return 0
    base = args.mgmt_host_base
    parts = base.rstrip(".").split(".")
    if not base.endswith(".") or parts[0] != "127" or len(parts) != 3 or not all(p.isdigit() and int(p) < 256 for p in parts):
        ap.error("--mgmt-host-base must be three octets of 127.0.0.0/8 followed by '.', e.g. 127.0.0.")
    if args.interfaces < 8 or args.zones < 0 or args.name_servers < 2:
        ap.error("need at least 8 interfaces and 2 name-server entries")
    if not args.output and not args.summary:
        ap.error("-o FILE or --summary is required")
    if not re.fullmatch(r"[0-9a-f]{2}(:[0-9a-f]{2}){7}", args.switch_wwn):
        ap.error("--switch-wwn needs eight lower-case hexadecimal octets joined by ':'")
    SWITCH_WWN = args.switch_wwn

    sw = Switch(args.interfaces, args.zones, args.name_servers, base, args.sys_name)
    records, counts = build(sw)
    if args.output:
        write(records, args.output)
    if args.summary:
        failed = []
        for name, rows, limit, written, dots in expected(counts):
            print("%-36s rows %5d  limit %5d  written %5d  dots %s" % (name, rows, limit, written, dots or "-"))
            if written == 0:
                failed.append(name)
        print("MDS_FAILED_BLOCKS %s" % "".join(n + ":" for n in failed))
        print("records %d" % len(records))
    return 0


if __name__ == "__main__":
    sys.exit(main())

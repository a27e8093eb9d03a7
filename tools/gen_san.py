#!/usr/bin/python3
"""Writes snmpsim recordings (.snmprec) of a consistent two-fabric SAN built
from simulated MDS switches (tools/gen_mds_switch.py does the tables).

    gen_san.py -o DIR [--switches N] [--hosts H] [--arrays A]
               [--zones-per-host Z] [--fault NAME]... [--crc SWITCH:PORT:COUNT]
               [--drop-host H] [--list-faults]

Fabric A is VSAN 10 on switches a1..aN, fabric B VSAN 20 on b1..bN (VSAN 1
exists on every switch, empty). The switches of a fabric form a chain of
inter-switch links (a port channel of two ports to each neighbour). Host h
has one HBA port in each fabric (node WWN 20:00:00:e0:8b:00:HH:HH, port
WWNs 21:0F:00:e0:8b:00:HH:HH, F = 1 for fabric A, 2 for B) logged in on
switch h mod N; array a has one port in each fabric (node
50:06:01:60:00:00:AA:AA, ports 50:06:01:6F:00:00:AA:AA). Every name server of
a fabric lists every device of the fabric. Zoning, identical on every switch
of a fabric: an alias per device, and per host zones with one array port
each (single initiator, single target), all in zone set zs_fabric_A (or _B),
which is active.

Each --fault plants one thing an audit must find (list them with
--list-faults); the file DIR/expected-findings.tsv then names the check,
severity, switch, VSAN and object each one gives. --crc grows the CRC error
counter of one port (e.g. a1:fc1/1:500), --drop-host H takes host H's
fabric-A port out of the fabric (its zoning stays) and --remove-member
takes the array out of fabric B's first zone (for diff tests). Output is deterministic.

Management addresses are loopback only (127.0.0.x), as gen_mds_switch.py's.
"""

import argparse
import contextlib
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_mds_switch as mds  # noqa: E402

FABRICS = {"A": (10, "fabric_A", 0x10), "B": (20, "fabric_B", 0x20)}
INTERFACES = 16
GHOST_WWN = "21:00:00:e0:8b:99:99:99"

# name -> (check, severity, where, description)
FAULTS = {
    "empty-zone": ("empty-zone", "warning", "a zone with no member in zs_fabric_A"),
    "single-member-zone": ("single-member-zone", "warning", "a zone with one member in zs_fabric_A"),
    "zone-not-in-zone-set": ("zone-not-in-zone-set", "info", "a zone in no zone set of fabric A"),
    "duplicate-zone": ("duplicate-zone", "warning", "a second zone with the members of another"),
    "member-not-logged-in": ("member-not-logged-in", "warning", "an active zone member that never logged in"),
    "device-not-zoned": ("device-not-zoned", "warning", "an array port of fabric A in no zone"),
    "multi-initiator-zone": ("multi-initiator-zone", "warning", "a zone with two hosts and an array port"),
    "node-wwn-member": ("node-wwn-member", "warning", "a zone member given by a host's node WWN"),
    "mixed-member-types": ("mixed-member-types", "info", "a zone with a WWN member and an FC-ID member"),
    "zoning-not-activated": ("zoning-not-activated", "warning", "zs_fabric_A holds a zone not activated"),
    "active-zone-set-differs": ("active-zone-set-differs", "error", "switch a2's active zone set lacks a zone"),
    "default-zone-permit": ("default-zone-permit", "warning", "switch a1 permits traffic in VSAN 10's default zone"),
    "duplicate-wwn": ("duplicate-wwn", "error", "host 2's fabric-B port uses its fabric-A port WWN"),
    "unused-alias": ("unused-alias", "info", "an alias in no zone"),
    "empty-alias": ("empty-alias", "warning", "an alias with no member, used in a zone"),
    "undefined-alias": ("undefined-alias", "warning", "a zone naming an alias that does not exist"),
    "single-fabric-host": ("single-fabric-host", "error", "a host cabled into fabric A only"),
}


def host_wwns(h, fabric):
    f = 1 if fabric == "A" else 2
    return ("21:%x0:00:e0:8b:00:%02x:%02x" % (f, h >> 8, h & 0xff), "20:00:00:e0:8b:00:%02x:%02x" % (h >> 8, h & 0xff))


def array_wwns(a, fabric):
    f = 0xa if fabric == "A" else 0xb
    return ("50:06:01:6%x:00:00:%02x:%02x" % (f, a >> 8, a & 0xff), "50:06:01:60:00:00:%02x:%02x" % (a >> 8, a & 0xff))


def switch_wwn(fabric, s):
    return "20:00:00:0d:ec:%02x:%02x:00" % (FABRICS[fabric][2], s)


class SanDevice:
    """A logged-in N_Port with the attributes gen_mds_switch's row builders read."""

    def __init__(self, number, name, initiator, pwwn, nwwn, vsan, home, port_index):
        self.number = number
        self.name = name
        self.initiator = initiator
        self.pwwn, self.nwwn = pwwn, nwwn
        self.vsan = vsan
        self.home = home              # switch number in its fabric (1-based)
        self.port_index = port_index  # F port number on that switch (0-based)
        self.fcid = None
        self.local_port = None
        self.fabric_port = None

    @property
    def fcid_int(self):
        d, a, p = self.fcid
        return (d << 16) | (a << 8) | p


class Zoning:
    """One fabric's zoning as one switch holds it."""

    def __init__(self):
        self.aliases = []      # [index, name, [(format, value)]]
        self.zones = []        # [index, name, [(format, value)], [alias indexes]]
        self.zone_sets = []    # [index, name, [zone indexes]]
        self.active = None     # (name, [zone indexes])

    def alias(self, name, members):
        index = len(self.aliases) + 1
        self.aliases.append([index, name, list(members)])
        return index

    def zone(self, name, members=(), aliases=()):
        index = len(self.zones) + 1
        self.zones.append([index, name, list(members), list(aliases)])
        return index

    def alias_index(self, name):
        return next(a[0] for a in self.aliases if a[1] == name)


class SanSwitch(mds.Switch):
    """A switch of one fabric of the SAN: ports, ISL port channels to its
    chain neighbours, the fabric's devices and zoning."""

    def __init__(self, san, fabric, number):
        self.san, self.fabric, self.number = san, fabric, number
        self.vsan, fabric_name, self.domain_base = FABRICS[fabric]
        self.vsans = [(1, "VSAN0001", 0x60 + number), (self.vsan, fabric_name, self.domain_base + number)]
        self.host_base = "127.0.0."
        self.sys_name = "%s%d" % (fabric.lower(), number)
        self.wwn = switch_wwn(fabric, number)
        self.ports = [mds.Port(i) for i in range(INTERFACES)]
        for p in self.ports:
            p.wwn = "20:%02x:00:0d:ec:%02x:%02x:00" % (p.number + 1, self.domain_base, number)
        self.modules = 1
        self.neighbours = [n for n in (number - 1, number + 1) if 1 <= n <= san.switches]
        self.channels = []
        for c, peer in enumerate(self.neighbours):
            members = [self.ports[INTERFACES - 2 * (c + 1)], self.ports[INTERFACES - 2 * (c + 1) + 1]]
            pc = mds.PortChannel(c + 1, members)
            pc.wwn = "24:%02x:00:0d:ec:%02x:%02x:00" % (c + 1, self.domain_base, number)
            pc.peer = peer
            for p in members:
                p.channel = pc
            self.channels.append(pc)
        self.f_ports = [p for p in self.ports if p.channel is None]
        for p in self.ports:
            p.vsan = self.vsan if p.channel is None else 1
        self.devices = san.devices[fabric]
        for dev in self.devices:
            if dev.home == number:
                dev.local_port = self.f_ports[dev.port_index]
                dev.local_port.login = dev
        self.devices_by_vsan = {1: [], self.vsan: self.devices}
        self.zone_count = 0
        self.crc = {}  # port name -> CRC error count

    def member(self, s):
        """gen_mds_switch counts this switch 0 and the others 1, 2, ..."""
        others = [n for n in range(1, self.san.switches + 1) if n != self.number]
        return self.number if s == 0 else others[s - 1]

    def switch_wwn(self, s):
        return switch_wwn(self.fabric, self.member(s))

    def remote_domain(self, vsan, r):
        return self.domain(vsan, r + 1)

    def domain(self, vsan, s):
        return (self.domain_base if vsan != 1 else 0x60) + self.member(s)

    def zoning(self):
        return self.san.zoning_of(self)


def port_wwn_of(san, fabric, s, port):
    return "20:%02x:00:0d:ec:%02x:%02x:00" % (port + 1, FABRICS[fabric][2], s)


# -- row builders replacing gen_mds_switch's where the SAN differs ----------


def rows_elp(sw):
    for pc in sw.channels:
        # The neighbour's channel towards this switch is its first (peer
        # below) or its last (peer above).
        peer_channel = 1 if sw.number < pc.peer else (2 if pc.peer > 1 else 1)
        for i, p in enumerate(pc.members):
            peer_port = INTERFACES - 2 * peer_channel + i
            yield (p.ifindex,), {
                1: mds.octets(mds.wwn_bytes(switch_wwn(sw.fabric, pc.peer))),
                2: mds.octets(mds.wwn_bytes(port_wwn_of(sw.san, sw.fabric, pc.peer, peer_port))),
                3: mds.integer(250), 4: mds.integer(250), 5: mds.octets(b"\x09"), 6: mds.integer(2), 7: mds.integer(0),
                8: mds.integer(1), 9: mds.integer(2112), 10: mds.integer(2), 11: mds.integer(2112), 12: mds.gauge32(1),
                13: mds.gauge32(1), 14: mds.gauge32(1)}


def rows_interconnect(sw):
    fabric_name = switch_wwn(sw.fabric, 1)  # the principal switch is the first
    for s in range(1, sw.san.switches + 1):
        wwn = switch_wwn(sw.fabric, s)
        dom = sw.domain_base + s
        yield (sw.vsan,) + tuple(mds.wwn_bytes(wwn)), {
            2: mds.integer(3), 3: mds.integer(dom), 4: mds.octets(bytes([0xff, 0xfc, dom])),
            5: mds.octets(mds.wwn_bytes(fabric_name)), 6: mds.octets("%s%d" % (sw.fabric.lower(), s)),
            7: mds.integer(s), 8: mds.octets(mds.ie_info("DS-C9148")), 9: mds.integer(0)}


def rows_name_server(sw):
    for dev in sw.devices:
        fc4 = bytes.fromhex("00000100") + bytes(28)
        if dev.initiator:
            sym_port, sym_node = "QLE2562 %s port %s" % (dev.name, sw.fabric), dev.name
        else:
            sym_port, sym_node = "ARRAY %s SP%s" % (dev.name, sw.fabric), "ARRAY %s" % dev.name
        yield (sw.vsan,) + dev.fcid, {
            2: mds.octets(mds.wwn_bytes(dev.pwwn)), 3: mds.octets(mds.wwn_bytes(dev.nwwn)), 4: mds.octets(b"\x08"),
            5: mds.octets(bytes(16)), 6: mds.octets(bytes([0xff] * 8)), 7: mds.octets(fc4), 8: mds.integer(2),
            9: mds.octets(bytes(16)), 10: mds.octets(mds.wwn_bytes(dev.fabric_port)), 11: mds.octets(bytes(3)),
            12: mds.octets(sym_port), 13: mds.octets(sym_node),
            14: mds.octets(bytes.fromhex("0000000000000002" if dev.initiator else "0000000000000001"))}


def rows_port_errors(sw):
    for p in sw.ports:
        up = mds.port_up(p)
        vals = {c: mds.counter32(mds.rnd(3, "err", p.number, c) if up else 0) for c in range(1, 31)}
        vals[6] = mds.counter32(sw.crc.get(p.name, 0))  # fcIfInvalidCrcs
        yield (p.ifindex,), vals


def rows_zone_default(sw, zoning):
    for vsan, _, _ in sw.vsans:
        permit = vsan == sw.vsan and "default-zone-permit" in sw.san.faults and sw.fabric == "A" and sw.number == 1
        yield (vsan,), {1: mds.integer(1 if permit else 2), 2: mds.integer(2)}


def member_value(fmt, value):
    if fmt == 3:
        return mds.octets(bytes(int(x, 16) for x in value.split(":")))
    return mds.octets(mds.wwn_bytes(value))


def rows_zone_set(sw, zoning):
    for idx, name, zones in zoning.zone_sets:
        yield (sw.vsan, idx), {2: mds.octets(name), 3: mds.octets(mds.fc_list(zones)), 4: mds.ticks(mds.UPTIME - 8640000),
                               5: mds.integer(1)}


def rows_zone(sw, zoning):
    for zi, name, members, aliases in zoning.zones:
        yield (sw.vsan, zi), {2: mds.octets(name), 3: mds.octets(mds.fc_list(range(1, len(members) + 1))),
                              4: mds.octets(mds.fc_list(aliases)), 5: mds.ticks(mds.UPTIME - 8640000), 6: mds.integer(1)}


def rows_zone_alias(sw, zoning):
    for ai, name, members in zoning.aliases:
        yield (sw.vsan, ai), {2: mds.octets(name), 3: mds.octets(mds.fc_list(range(1, len(members) + 1))),
                              4: mds.integer(1)}


def member_rows(zoning, active_only):
    active = set(zoning.active[1]) if active_only else None
    for zi, _, members, _ in zoning.zones:
        if active is not None and zi not in active:
            continue
        for m, (fmt, value) in enumerate(members, 1):
            yield 1, zi, m, fmt, value
    for ai, _, members in zoning.aliases:
        for m, (fmt, value) in enumerate(members, 1):
            yield 2, ai, m, fmt, value


def rows_zone_member(sw, zoning):
    for typ, parent, m, fmt, value in member_rows(zoning, False):
        yield (sw.vsan, typ, parent, m), {4: mds.integer(fmt), 5: member_value(fmt, value), 6: mds.octets(b""),
                                          7: mds.integer(1)}


def rows_enforced_zone_set(sw, zoning):
    name, zones = zoning.active
    yield (sw.vsan,), {1: mds.octets(name), 2: mds.octets(mds.fc_list(zones)), 3: mds.ticks(mds.UPTIME - 2592000)}


def rows_zone_enforced(sw, zoning):
    active = set(zoning.active[1])
    for zi, name, members, aliases in zoning.zones:
        if zi in active:
            yield (sw.vsan, zi), {1: mds.octets(name), 2: mds.octets(mds.fc_list(range(1, len(members) + 1))),
                                  3: mds.octets(mds.fc_list(aliases)), 4: mds.ticks(mds.UPTIME - 2592000)}


def rows_zone_enforced_alias(sw, zoning):
    for ai, name, members in zoning.aliases:
        yield (sw.vsan, ai), {1: mds.octets(name), 2: mds.octets(mds.fc_list(range(1, len(members) + 1)))}


def rows_zone_enforced_member(sw, zoning):
    for typ, parent, m, fmt, value in member_rows(zoning, True):
        yield (sw.vsan, typ, parent, m), {1: mds.integer(fmt), 2: member_value(fmt, value), 3: mds.octets(b"")}


OVERRIDES = {
    "MDS_EXCHANGE_LINK_PARAMETERS": rows_elp,
    "MDS_INTERCONNECT_ELEMENTS": rows_interconnect,
    "MDS_FC_NAME_SERVER": rows_name_server,
    "MDS_PORT_ERRORS": rows_port_errors,
    "MDS_ZONE_DEFAULT": rows_zone_default,
    "MDS_ZONE_SET": rows_zone_set,
    "MDS_ZONE": rows_zone,
    "MDS_ZONE_ALIAS": rows_zone_alias,
    "MDS_ZONE_MEMBER": rows_zone_member,
    "MDS_ENFORCED_ZONE_SET": rows_enforced_zone_set,
    "MDS_ZONE_ENFORCED": rows_zone_enforced,
    "MDS_ZONE_ENFORCED_ALIAS": rows_zone_enforced_alias,
    "MDS_ZONE_ENFORCED_MEMBER": rows_zone_enforced_member,
}


@contextlib.contextmanager
def switch_tables(sw):
    """gen_mds_switch keeps the switch WWN, the VSAN list, the fabric size
    and the builder table as module globals; they are set for one switch
    while its records are built."""
    saved = (mds.SWITCH_WWN, mds.VSANS, mds.REMOTE_SWITCHES, dict(mds.ROW_BUILDERS), set(mds.ZONING_BLOCKS))
    mds.SWITCH_WWN, mds.VSANS, mds.REMOTE_SWITCHES = sw.wwn, sw.vsans, sw.san.switches - 1
    mds.ROW_BUILDERS.update(OVERRIDES)
    mds.ZONING_BLOCKS.add("MDS_ZONE_DEFAULT")
    try:
        yield
    finally:
        mds.SWITCH_WWN, mds.VSANS, mds.REMOTE_SWITCHES = saved[0], saved[1], saved[2]
        mds.ROW_BUILDERS.clear()
        mds.ROW_BUILDERS.update(saved[3])
        mds.ZONING_BLOCKS.clear()
        mds.ZONING_BLOCKS.update(saved[4])


class San:
    def __init__(self, switches, hosts, arrays, zones_per_host, faults, drop_hosts, remove_member=False):
        self.switches, self.hosts, self.arrays = switches, hosts, arrays
        self.zones_per_host = max(1, min(zones_per_host, arrays))
        self.faults = set(faults)
        self.remove_member = remove_member
        self.devices = {"A": [], "B": []}
        self.zoned_devices = {"A": [], "B": []}  # also ports that are gone: their zoning stays
        self.expected = []  # (check, severity, switch, vsan, object)
        seq = {"A": 0, "B": 0}

        def add(fabric, name, initiator, pwwn, nwwn, present=True):
            if not present:
                dev = SanDevice(-1, name, initiator, pwwn, nwwn, FABRICS[fabric][0], 0, 0)
                self.zoned_devices[fabric].append(dev)
                return dev
            k = seq[fabric]
            seq[fabric] += 1
            home = k % switches + 1
            dev = SanDevice(k, name, initiator, pwwn, nwwn, FABRICS[fabric][0], home, k // switches)
            self.devices[fabric].append(dev)
            self.zoned_devices[fabric].append(dev)
            return dev

        for h in range(1, hosts + 1):
            for fabric in "AB":
                pwwn, nwwn = host_wwns(h, fabric)
                if fabric == "B" and h == 2 and "duplicate-wwn" in self.faults:
                    pwwn = host_wwns(h, "A")[0]
                add(fabric, "host%02d" % h, True, pwwn, nwwn, not (fabric == "A" and h in drop_hosts))
        for a in range(1, arrays + 1):
            for fabric in "AB":
                pwwn, nwwn = array_wwns(a, fabric)
                add(fabric, "array%02d" % a, False, pwwn, nwwn)
        if "device-not-zoned" in self.faults:
            add("A", "array99", False, "50:06:01:6a:00:00:99:99", "50:06:01:60:00:00:99:99")
        if "single-fabric-host" in self.faults:
            self.lonely = add("A", "host99", True, "21:10:00:e0:8b:00:99:01", "20:00:00:e0:8b:00:99:01")
        for fabric in "AB":
            for dev in self.devices[fabric]:
                domain = FABRICS[fabric][2] + dev.home
                dev.fcid = (domain, dev.port_index, 0)
                dev.fabric_port = port_wwn_of(self, fabric, dev.home, dev.port_index)
                if dev.port_index >= INTERFACES - 4:
                    raise SystemExit("gen_san.py: too many devices for %d switches" % switches)

    def base_zoning(self, fabric):
        z = Zoning()
        alias_of = {}
        for dev in self.zoned_devices[fabric]:
            if dev.name == "array99":  # the unzoned port has no alias either
                continue
            name = "%s_%s" % (dev.name, fabric)
            if name in alias_of:
                name += "_2"
            alias_of[dev.pwwn + dev.name] = z.alias(name, [(1, dev.pwwn)])
        hosts = [d for d in self.zoned_devices[fabric] if d.initiator]
        arrays = [d for d in self.zoned_devices[fabric] if not d.initiator and d.name != "array99"]
        for h, host in enumerate(hosts):
            for k in range(self.zones_per_host):
                array = arrays[(h + k) % len(arrays)]
                z.zone("z_%s_%s_%s" % (host.name, array.name, fabric),
                       aliases=sorted([alias_of[host.pwwn + host.name], alias_of[array.pwwn + array.name]]))
        return z, hosts, arrays

    def zoning_of(self, sw):
        fabric = sw.fabric
        z, hosts, arrays = self.base_zoning(fabric)
        if "active-zone-set-differs" in self.faults and fabric == "A" and sw.number == 2:
            z.zones.pop()  # this switch's zoning lacks the fabric's last zone, active copy and all
        if self.remove_member and fabric == "B":
            z.zones[0][3] = z.zones[0][3][:1]  # the first zone keeps its host, loses its array
        faults = self.faults if fabric == "A" else set()
        pending = []
        host1, host2 = hosts[0], hosts[1]
        array1 = arrays[0]
        if "empty-zone" in faults:
            z.zone("z_empty")
        if "single-member-zone" in faults:
            z.zone("z_single", aliases=[z.alias_index("host01_A")])
        if "duplicate-zone" in faults:
            z.zone("z_copy", aliases=list(z.zones[0][3]))
        if "member-not-logged-in" in faults:
            z.zone("z_ghost", members=[(1, GHOST_WWN), (1, array1.pwwn)])
        if "multi-initiator-zone" in faults:
            z.zone("z_two_hosts", members=[(1, host1.pwwn), (1, host2.pwwn), (1, array1.pwwn)])
        if "node-wwn-member" in faults:
            z.zone("z_node", members=[(1, host1.nwwn), (1, array1.pwwn)])
        if "mixed-member-types" in faults:
            z.zone("z_mixed", members=[(1, host2.pwwn), (3, "%02x:%02x:%02x" % array1.fcid)])
        if "empty-alias" in faults:
            z.zones[0][3].append(z.alias("a_empty", []))
        if "undefined-alias" in faults:
            z.zones[0][3].append(99)
        if "unused-alias" in faults:
            z.alias("a_unused", [(1, host1.pwwn)])
        if "zoning-not-activated" in faults:
            pending.append(z.zone("z_pending", members=[(1, host1.pwwn)] + [(1, a.pwwn) for a in arrays]))
        in_set = [zone[0] for zone in z.zones if zone[0] not in pending]
        active = list(in_set)
        z.zone_sets.append([1, "zs_" + FABRICS[fabric][1], in_set + pending])
        if "zone-not-in-zone-set" in faults:
            orphan = z.zone("z_orphan", members=[(1, host2.pwwn)] + [(1, a.pwwn) for a in arrays])
            z.zone_sets[0][2] = [i for i in z.zone_sets[0][2] if i != orphan]
        z.active = ("zs_" + FABRICS[fabric][1], active)
        return z

    def switch_list(self):
        return [SanSwitch(self, fabric, s) for fabric in "AB" for s in range(1, self.switches + 1)]


def expected_findings(san):
    """(check, severity, switch, VSAN, object) the planted faults give."""
    rows = []
    for fault in sorted(san.faults):
        check, severity, _ = FAULTS[fault]
        objects = {
            "empty-zone": "z_empty", "single-member-zone": "z_single", "zone-not-in-zone-set": "z_orphan",
            "duplicate-zone": "z_copy", "member-not-logged-in": GHOST_WWN,
            "device-not-zoned": "50:06:01:6a:00:00:99:99", "multi-initiator-zone": "z_two_hosts",
            "node-wwn-member": host_wwns(1, "A")[1], "mixed-member-types": "z_mixed",
            "zoning-not-activated": "zs_fabric_A", "active-zone-set-differs": "zs_fabric_A",
            "default-zone-permit": "default zone", "duplicate-wwn": host_wwns(2, "A")[0],
            "unused-alias": "a_unused", "empty-alias": "a_empty", "undefined-alias": "alias 99",
            "single-fabric-host": "host99",
        }
        where = {"active-zone-set-differs": ["a2"], "default-zone-permit": ["a1"], "duplicate-wwn": ["*"],
                 "single-fabric-host": ["*"]}.get(fault, ["a1"])
        vsan = "" if fault in ("duplicate-wwn", "single-fabric-host") else "10"
        for switch in where:
            rows.append((check, severity, switch, vsan, objects[fault]))
    return rows


def main():
    ap = argparse.ArgumentParser(description="Write snmpsim recordings of a simulated two-fabric SAN.")
    ap.add_argument("-o", "--output", help="folder for the recordings (created)")
    ap.add_argument("--switches", type=int, default=2, help="switches per fabric (default 2, at most 32)")
    ap.add_argument("--hosts", type=int, default=4, help="hosts, one port in each fabric (default 4)")
    ap.add_argument("--arrays", type=int, default=2, help="storage arrays, one port in each fabric (default 2)")
    ap.add_argument("--zones-per-host", type=int, default=2, help="zones per host and fabric (default 2)")
    ap.add_argument("--fault", action="append", default=[], choices=sorted(FAULTS), help="plant a fault")
    ap.add_argument("--crc", action="append", default=[], help="SWITCH:PORT:COUNT CRC errors of one port")
    ap.add_argument("--drop-host", action="append", type=int, default=[], help="host whose fabric-A port is gone")
    ap.add_argument("--remove-member", action="store_true",
                    help="the first zone of fabric B loses its array member (for diff tests)")
    ap.add_argument("--list-faults", action="store_true", help="print the faults and what each plants")
    args = ap.parse_args()
    if args.list_faults:
        for name, (check, severity, text) in sorted(FAULTS.items()):
            print("%-24s %-8s %s" % (name, severity, text))
        return 0
    if not args.output:
        ap.error("-o DIR is required")
    if not 1 <= args.switches <= 32 or args.hosts < 2 or args.arrays < 1:
        ap.error("need 1-32 switches per fabric, at least 2 hosts and 1 array")
    san = San(args.switches, args.hosts, args.arrays, args.zones_per_host, args.fault, set(args.drop_host), args.remove_member)
    switches = san.switch_list()
    for entry in args.crc:
        parts = entry.split(":")
        target = [sw for sw in switches if sw.sys_name == parts[0]]
        if len(parts) != 3 or not target or not parts[2].isdigit():
            ap.error("--crc wants SWITCH:PORT:COUNT with a generated switch (a1, b2, ...), got %r" % entry)
        target[0].crc[parts[1]] = int(parts[2])
    os.makedirs(args.output, exist_ok=True)
    for sw in switches:
        with switch_tables(sw):
            records, _ = mds.build(sw)
        mds.write(records, os.path.join(args.output, sw.sys_name + ".snmprec"))
    with open(os.path.join(args.output, "expected-findings.tsv"), "w") as f:
        for row in expected_findings(san):
            f.write("\t".join(row) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())

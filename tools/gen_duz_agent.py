#!/usr/bin/python3
"""Writes an snmpsim recording (.snmprec) of a small synthetic agent that
answers only the Fibre Channel management MIBs and describes TWO connectivity
units (switches) at once, the second of which is proxy master.

    gen_duz_agent.py -o FILE [--proxy-master 1|2|none] [--modules 1,2,10]
    gen_duz_agent.py [same options] --summary

The agent holds the system group, the switch WWN object
.1.3.6.1.4.1.1663.1.3.10.1.1.3.1.1 (8 octets, so the switch is taken for a DUZ
switch) and NOT the Cisco WWN scalar .1.3.6.1.4.1.9.9.289.1.1.1.0; the
FIBRE-CHANNEL-FE-MIB scalars fcFeFabricName, fcFeElementName,
fcFeModuleCapacity; the connectivity-unit table (.1.3.6.1.3.94.1.6.1, index:
the 16-octet connUnitId) and its sub-tables (revisions, ports, links,
sensors, port statistics, name server, zones, zoning aliases), each with the
unit id as first column; the FC-FE module table (.1.3.6.1.2.1.75.1.1.4.1) and
the Fx-port tables (.1.3.6.1.2.1.75.1.1.5.1, .3.1.1, .2.1.1, .2.2.1, .2.3.1,
.4.2.1, .4.3.1, .5.1.1), indexed by module and port; and the IP address
table. Every column the collection reads is present in every row, index
columns included. Management addresses are loopback only (127.0.0.N).

Units (connUnitId, 16 octets: the unit's WWN followed by eight zero octets):
    unit 1  10:00:00:05:1e:35:0a:01:00:00:00:00:00:00:00:00  proxy master 2 (no)
    unit 2  10:00:00:05:1e:7a:0b:02:00:00:00:00:00:00:00:00  proxy master 3 (yes)
Modules (fcFeModuleIndex) 1, 2 and 10; module 1 is unit 1's, module 2 unit
2's, module 10 belongs to neither (a blade of another make).

Port names. The collection keeps an Fx port when characters 5..15 of its
fcFxPortName TEXT occur in the selected unit's connUnitId TEXT, both texts as
the SNMP access library renders the values. These values contain 0x00 and
other non-printable octets, so the library renders them as lowercase hex
octets joined by ":" (unit 2's id reads "10:00:00:05:1e:7a:0b:02:00:...").
Characters 5..15 of a WWN text cover octets 2, 3, 4 and the first hex digit
of octet 5, with the separators: ":00:05:1e:7" for unit 2. So a port of unit u
is named 2p:pp followed by octets 2..7 of unit u's id (port 3 of module 2:
20:03:00:05:1e:7a:0b:02, piece ":00:05:1e:7"), and the two units differ in
the first digit of octet 5 (3 and 7), so a port of one unit never matches the
other unit. Module 10's ports carry another maker's OUI (20:0p:00:60:69:..,
piece ":00:60:69:a"), which matches neither unit. Any rendering with three
characters per octet gives the same pieces.

Expected collection of the default agent (proxy master = unit 2, so the
selected position is 2 and the selected id is unit 2's connUnitId):
    DUZ_SW wwn="10:00:00:05:1e:7a:0b:02" switchName="duz-fabric-a"
    DUZ_SYSTEM_OWNER, DUZ_FC_CONFIG_GENERAL   one element each
    DUZ_FC_CONN_UNIT             2 ENTRY  (both units, unfiltered)
    DUZ_FC_CONFIG_MODULES        1 ENTRY  (the 2nd module row: module 2)
    DUZ_FC_CONFIG_FXPORT         6 ENTRY  (module 2's ports 1..6; module 1's
                                           4 and module 10's 2 ports rejected)
    DUZ_FC_ERROR_FXPORT          6 ENTRY  (module index 2 only)
    DUZ_FC_PORT_STATUS           6 ENTRY  (module index 2 only)
    DUZ_FC_PORT_PHYS             6 ENTRY  (module index 2 only)
    DUZ_FC_PORT_LOGIN            3 ENTRY  (module 2's logins; 2 on module 1
                                           and 1 on module 10 rejected)
    DUZ_FC_ACCT_CLASS2           6 ENTRY  (module index 2 only)
    DUZ_FC_ACCT_CLASS3           6 ENTRY  (module index 2 only)
    DUZ_FC_CAP_FXPORT            6 ENTRY  (module index 2 only)
    DUZ_IP_ADDR                  2 ENTRY  (127.0.0.20, 127.0.0.21, unfiltered)
    DUZ_FC_CONN_UNIT_PORT_STAT   6 ENTRY  (unit 2's ports; unit 1's 4 rejected)
    DUZ_FC_CONN_UNIT_REVS        4 ENTRY  (unit 2's; unit 1's 2 rejected)
    DUZ_FC_CONN_UNIT_PORT        6 ENTRY  (unit 2's; unit 1's 4 rejected)
    DUZ_FC_CONN_UNIT_LINK        0 ENTRY  EMPTY ELEMENT: both rows are unit 1's;
                                          header and closing tag only, and the
                                          block is not listed as failed
    DUZ_FC_CONN_UNIT_SENSOR      4 ENTRY  (unit 2's; unit 1's 2 rejected)
    DUZ_FC_CONN_UNIT_ZONE        6 ENTRY  (2 of unit 1 + 4 of unit 2, unfiltered)
    DUZ_FC_CONN_UNIT_ZONE_ALIAS  3 ENTRY  (1 of unit 1 + 2 of unit 2, unfiltered)
    DUZ_FC_CONN_UNIT_SNS         3 ENTRY  (unit 2's; unit 1's 2 rejected)
    no DUZ_FAILED_BLOCKS element (every block reached a row)
Module 1 never matches module 10: the fcFx tables hold rows of module 10, and
with --proxy-master 1 only module-1 rows (4 ports, 2 logins) are written.

Variants: --proxy-master 1 selects unit 1 (position 1: module row 1, module-1
rows, unit 1's sub-table rows, and DUZ_FC_CONN_UNIT_LINK has 2 ENTRY).
--proxy-master none lets no unit answer 3, so the position search runs 18
GETNEXTs (it walks on past connUnitProxyMaster into the next columns, whose
values here are never 3) and the position is 18; with --modules 1-20 the
module table has an 18th row (module 18), which is then the one written, and
the fcFx blocks write module 18's rows. The selected id is then the text of
the 18th GETNEXT along the connUnitId column, which lands on unit 2's
connUnitUpTime (a TimeTicks value, no ":" in its text), so the unit-filtered
sub-tables and DUZ_FC_CONFIG_FXPORT come out as empty elements.
--summary prints the expected ENTRY counts for the options given.
"""

import argparse
import sys

UNIT_WWNS = ["10:00:00:05:1e:35:0a:01", "10:00:00:05:1e:7a:0b:02"]
FOREIGN_OUI = "00:60:69:a1:b2:c3"   # octets 2..7 of a port of module 10 (another maker)
SYS_NAME = "duz-fabric-a"
UPTIME = 1706568608

PORTS_PER_MODULE = {0: 4, 1: 6}      # module list position -> ports; others 2
LOGINS_PER_MODULE = {0: 2, 1: 3}     # module list position -> logins; others 1
UNIT_ROWS = {                        # sub-table -> rows of unit 1, rows of unit 2
    "revs": (2, 4), "link": (2, 0), "sensor": (2, 4), "sns": (2, 3), "zone": (2, 4), "alias": (1, 2),
}


def integer(v):
    return ("2", str(v))


def counter32(v):
    return ("65", str(v))


def gauge32(v):
    return ("66", str(v))


def ticks(v):
    return ("67", str(v))


def oid_value(text):
    return ("6", text)


def ip_address(text):
    return ("64", text)


def octets(data):
    """Binary data (bytes) in hex; text (str) as it stands when it is plain
    printable ASCII without '|' or blanks at the ends, else in hex."""
    if not data:
        return ("4", "")
    if isinstance(data, bytes):
        return ("4x", data.hex())
    raw = data.encode("latin-1")
    if all(0x20 <= b <= 0x7e and b != 0x7c for b in raw) and raw[0] != 0x20 and raw[-1] != 0x20:
        return ("4", data)
    return ("4x", raw.hex())


def wwn(text):
    return bytes(int(p, 16) for p in text.split(":"))


def counter64_octets(v):
    """The FC-management MIB's 8-octet big-endian counters."""
    return octets(v.to_bytes(8, "big"))


class Unit:
    def __init__(self, number, proxy_master):
        self.number = number                         # 1-based
        self.wwn = UNIT_WWNS[number - 1]
        self.id = wwn(self.wwn) + bytes(8)           # connUnitId, 16 octets
        self.index = tuple(self.id)
        self.proxy_master = proxy_master

    def port_wwn(self, port):
        return "2%x:%02x:%s" % (port >> 8, port & 0xff, self.wwn[6:])


class Module:
    def __init__(self, position, index, unit):
        self.position = position                     # 1-based row position in the module table
        self.index = index                           # fcFeModuleIndex
        self.unit = unit                             # Unit or None (another maker's blade)
        self.ports = PORTS_PER_MODULE.get(position - 1, 2)
        self.logins = LOGINS_PER_MODULE.get(position - 1, 1)

    def port_name(self, port):
        if self.unit is not None:
            return self.unit.port_wwn(port)
        return "20:%02x:%s" % (port, FOREIGN_OUI)


def parse_modules(text):
    out = []
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            out.extend(range(int(a), int(b) + 1))
        else:
            out.append(int(part))
    if not out or len(set(out)) != len(out) or min(out) < 1:
        raise ValueError("module indexes must be distinct positive numbers")
    return sorted(out)


class Agent:
    def __init__(self, proxy, module_indexes):
        self.units = [Unit(n, 3 if proxy == n else 2) for n in (1, 2)]
        self.modules = []
        for pos, idx in enumerate(module_indexes, start=1):
            unit = self.units[pos - 1] if pos <= len(self.units) else None
            self.modules.append(Module(pos, idx, unit))
        self.records = {}

    def put(self, oid, value):
        key = tuple(int(x) for x in oid.split(".")) if isinstance(oid, str) else oid
        if key in self.records:
            raise SystemExit("internal error: duplicate OID %s" % ".".join(map(str, key)))
        self.records[key] = value

    def row(self, entry, index, columns):
        base = tuple(int(x) for x in entry.split("."))
        for col, value in columns.items():
            self.put(base + (col,) + tuple(index), value)

    def build(self):
        u2 = self.units[1]
        sysdescr = "Fibre Channel Switch, 2 logical switches"
        self.put("1.3.6.1.2.1.1.1.0", octets(sysdescr))
        self.put("1.3.6.1.2.1.1.2.0", oid_value("1.3.6.1.4.1.1663.1.3.10.1"))
        self.put("1.3.6.1.2.1.1.3.0", ticks(UPTIME))
        self.put("1.3.6.1.2.1.1.4.0", octets("Field Support."))
        self.put("1.3.6.1.2.1.1.5.0", octets(SYS_NAME))
        self.put("1.3.6.1.2.1.1.6.0", octets("End User Premise."))
        self.put("1.3.6.1.2.1.1.7.0", integer(79))
        # The switch WWN object that marks a DUZ switch.
        self.put("1.3.6.1.4.1.1663.1.3.10.1.1.3.1.1", octets(wwn(u2.wwn)))
        self.put("1.3.6.1.2.1.75.1.1.1.0", octets(wwn("10:00:00:27:f8:3b:16:3f")))
        self.put("1.3.6.1.2.1.75.1.1.2.0", octets(wwn(u2.wwn)))
        self.put("1.3.6.1.2.1.75.1.1.3.0", gauge32(len(self.modules)))
        # SNMP engine objects, so that no walk ends at the end of the MIB view.
        self.put("1.3.6.1.6.3.10.2.1.1.0", octets(bytes.fromhex("80000634030000051e7a0b02")))
        self.put("1.3.6.1.6.3.10.2.1.2.0", integer(5))
        self.put("1.3.6.1.6.3.10.2.1.3.0", integer(UPTIME // 100))
        self.put("1.3.6.1.6.3.10.2.1.4.0", integer(8192))
        for n, addr in enumerate(("127.0.0.20", "127.0.0.21")):
            self.row("1.3.6.1.2.1.4.20.1", tuple(int(x) for x in addr.split(".")), {
                1: ip_address(addr), 2: integer(n + 1), 3: ip_address("255.255.255.0"), 4: integer(1),
                5: integer(65535)})
        for unit in self.units:
            self.conn_unit(unit)
        for module in self.modules:
            self.fc_fe(module)

    def conn_unit(self, u):
        n = u.number
        uid = octets(u.id)
        ports = self.unit_ports(u)
        # Values of columns 13..20 are kept away from 3: the proxy-master search
        # reads them as numbers when no unit answers 3 (--proxy-master none).
        self.row("1.3.6.1.3.94.1.6.1", u.index, {
            1: uid, 2: uid, 3: integer(4), 4: integer(len(ports)), 5: integer(2), 6: integer(3),
            7: octets("DS-5100B"), 8: octets("BRCALM2534F0%02d" % n), 9: ticks(UPTIME + 1000 * n),
            10: octets("http://127.0.0.%d/" % (19 + n)), 11: octets(bytes([0, 0, n])), 12: integer(u.proxy_master),
            13: integer(2 if u.proxy_master != 3 else 1), 14: integer(UNIT_ROWS["sensor"][n - 1]),
            15: ticks(12345 + n), 16: ticks(23456 + n), 17: integer(UNIT_ROWS["revs"][n - 1]),
            18: integer(UNIT_ROWS["zone"][n - 1]),
            19: uid, 20: octets("DS_5100B_%d" % n), 21: octets("DS-5100B logical switch %d" % n), 22: integer(1),
            23: octets("Field Support."), 24: octets("End User Premise."), 25: integer(9), 26: integer(1024),
            27: integer(1024), 28: integer(2315 + n), 29: octets(wwn("10:00:00:27:f8:3b:16:3f") + bytes(8)),
            30: integer(UNIT_ROWS["link"][n - 1]), 31: octets("BROCADE")})
        r1, r2 = UNIT_ROWS["revs"]
        for i in range(1, (r1 if n == 1 else r2) + 1):
            rev, descr = [("66.1", "Hardware version"), ("v6.4.3d", "Software version"),
                          ("v2.1", "Boot PROM version"), ("4.2", "Port ASIC version")][i - 1]
            self.row("1.3.6.1.3.94.1.7.1", u.index + (i,), {1: uid, 2: integer(i), 3: octets(rev), 4: octets(descr)})
        for i in range(1, UNIT_ROWS["sensor"][n - 1] + 1):
            self.row("1.3.6.1.3.94.1.8.1", u.index + (i,), {
                1: uid, 2: integer(i), 3: octets("SLOT #0: TEMP #%d" % i), 4: integer(3), 5: octets(""),
                6: octets("sensor  %d: type 3 is OK, value is %d" % (i, 30 + i)), 7: integer(8), 8: integer(3)})
        for p, (module, mport) in enumerate(ports, start=1):
            pwwn = module.port_name(mport)
            self.row("1.3.6.1.3.94.1.10.1", u.index + (p,), {
                1: uid, 2: integer(p), 3: integer(8), 4: octets(b"\x00\x0c"), 5: octets(b"\x00\x0c"),
                6: integer(2), 7: integer(3), 8: integer(9), 9: integer(9), 10: octets(wwn(pwwn)),
                11: octets(bytes([1, p, 0])), 12: octets("UAA21029308%02d" % p), 13: octets("A"),
                14: octets("BROCADE"), 15: integer(400000), 16: integer(1), 17: octets("port%d" % p),
                18: integer(p - 1), 19: oid_value("1.3.6.1.3.94.4.2.1.1"), 20: octets(b"\x00\x7f"),
                21: octets(b"\x00\x7f"), 22: octets(wwn(u.wwn)), 23: integer(4)})
            cols = {1: uid, 2: integer(p)}
            for c in range(3, 51):
                cols[c] = counter64_octets((n * 7919 + p * 104729 + c * 1299709) % 1000000007 if c < 9 else 0)
            self.row("1.3.6.1.3.94.4.5.1", u.index + (p,), cols)
        for i in range(1, UNIT_ROWS["link"][n - 1] + 1):
            peer = wwn("10:00:00:27:f8:3b:16:%02x" % (0x40 + i)) + bytes(8)
            self.row("1.3.6.1.3.94.1.12.1", u.index + (i,), {
                1: uid, 2: integer(i), 3: uid, 4: integer(13 + i), 5: octets(wwn(u.port_wwn(13 + i))),
                6: octets(peer), 7: integer(16 + i), 8: octets(wwn("20:%02x:00:27:f8:3b:16:%02x" % (16 + i, 0x40 + i))),
                9: octets(bytes([127, 0, 0, 30 + i]) + bytes(12)), 10: integer(1), 11: integer(161), 12: integer(4),
                13: octets(bytes([3, 0, 0])), 14: integer(i)})
        for i in range(1, UNIT_ROWS["sns"][n - 1] + 1):
            fcid = (n, i, 0)
            host = "10:00:00:00:c9:%02x:%02x:%02x" % (n, i, 0x5e)
            self.row("1.3.6.1.3.94.5.2.1.1", u.index + (i,) + fcid, {
                1: uid, 2: integer(i), 3: octets(bytes(fcid)), 4: octets(wwn(host)),
                5: octets(wwn("2" + host[1:])), 6: octets(b"\x08"), 7: octets(bytes(16)), 8: octets(b"\xff"),
                9: octets(b"\x08"), 10: octets(b"\x01"), 11: octets(bytes(16)), 12: octets(wwn(u.port_wwn(i))),
                13: octets(bytes(3)), 14: octets("Emulex LPe12002 FV2.01A12 DV8.3.5.86 host%d%d" % (n, i)),
                15: octets("")})
        for i in range(1, UNIT_ROWS["zone"][n - 1] + 1):
            self.row("1.3.6.1.3.94.1.13.1", u.index + (i, 1), {
                1: integer(i), 2: integer(1), 3: octets("cfg_unit%d" % n), 4: integer(UNIT_ROWS["zone"][n - 1]),
                5: octets("zone_u%d_%d" % (n, i)), 6: octets(b"\x01"), 7: integer(2), 8: octets(b""),
                9: integer(1), 10: integer(1), 11: octets(wwn("10:00:00:00:c9:%02x:%02x:5e" % (n, i)))})
        for i in range(1, UNIT_ROWS["alias"][n - 1] + 1):
            self.row("1.3.6.1.3.94.1.14.1", u.index + (i, 1), {
                1: integer(i), 2: integer(1), 3: integer(UNIT_ROWS["alias"][n - 1]),
                4: octets("alias_u%d_host%d" % (n, i)), 5: integer(1), 6: integer(1),
                7: octets(wwn("10:00:00:00:c9:%02x:%02x:5e" % (n, i)))})

    def unit_ports(self, unit):
        """(module, port) pairs of a unit, numbered 1.. as connUnitPortIndex."""
        return [(m, p) for m in self.modules if m.unit is unit for p in range(1, m.ports + 1)]

    def fc_fe(self, m):
        i = m.index
        self.row("1.3.6.1.2.1.75.1.1.4.1", (i,), {
            1: integer(i), 2: octets("FC blade %d" % i), 3: oid_value("1.3.6.1.4.1.1588.2.1.1.%d" % i),
            4: integer(1), 5: ticks(4294965266 - i), 6: gauge32(m.ports), 7: octets(wwn("10:00:00:05:1e:00:00:%02x" % i))})
        for p in range(1, m.ports + 1):
            idx = (i, p)
            self.row("1.3.6.1.2.1.75.1.1.5.1", idx, {
                1: integer(p), 2: octets(wwn(m.port_name(p))), 3: integer(32), 4: integer(6), 5: integer(16),
                6: integer(2112), 7: gauge32(10000), 8: gauge32(2000), 9: octets(b"\x0c"), 10: integer(2),
                11: integer(1), 12: integer(1), 13: integer(1), 14: gauge32(500)})
            self.row("1.3.6.1.2.1.75.1.3.1.1", idx, {c: counter32((i * 31 + p * 7 + c) % 11) for c in range(1, 13)})
            self.row("1.3.6.1.2.1.75.1.2.1.1", idx, {
                1: octets(bytes([i & 0xff, p, 0])), 2: gauge32(8), 3: integer(2), 4: integer(2)})
            self.row("1.3.6.1.2.1.75.1.2.2.1", idx, {
                1: integer(1), 2: integer(1 if p <= m.logins else 2), 3: ticks(4205162188 - p), 4: gauge32(100)})
            self.row("1.3.6.1.2.1.75.1.4.2.1", idx, {c: counter32(0) for c in range(1, 8)})
            self.row("1.3.6.1.2.1.75.1.4.3.1", idx, {
                1: counter32(1472328519 - 1000 * p), 2: counter32(1000 * i + p), 3: counter32(0), 4: counter32(0),
                5: counter32(29 + p)})
            self.row("1.3.6.1.2.1.75.1.5.1.1", idx, {
                1: integer(32), 2: integer(6), 3: integer(27), 4: integer(1), 5: integer(2112), 6: integer(256),
                7: octets(b"\x0c"), 8: integer(2), 9: integer(1), 10: integer(1), 11: integer(1), 12: gauge32(7437),
                13: gauge32(1)})
        for p in range(1, m.logins + 1):
            host = "10:00:00:00:c9:%02x:%02x:%02x" % (i & 0xff, p, 0x11)
            self.row("1.3.6.1.2.1.75.1.2.3.1", (i, p, 1), {
                1: integer(1), 2: integer(9), 3: integer(8), 4: integer(2048), 5: octets(b"\x10"), 6: integer(2),
                7: integer(1), 8: integer(2), 9: integer(1), 10: octets(wwn(host)),
                11: octets(bytes([0, i & 0xff, p, 0])), 12: integer(1)})

    def write(self, path):
        with open(path, "w", encoding="latin-1", newline="\n") as f:
            for key in sorted(self.records):
                tag, value = self.records[key]
                f.write("%s|%s|%s\n" % (".".join(map(str, key)), tag, value))

    def expected(self):
        """(block, ENTRY elements, note) for the collection of this agent."""
        masters = [u.number for u in self.units if u.proxy_master == 3]
        pos = masters[0] if masters else 18
        sel = self.units[pos - 1] if pos <= len(self.units) else None
        mods = self.modules
        out = [("DUZ_FC_CONN_UNIT", len(self.units), "all units")]
        out.append(("DUZ_FC_CONFIG_MODULES", 1 if pos <= len(mods) else 0, "module row %d" % pos))
        out.append(("DUZ_FC_CONFIG_FXPORT", sum(m.ports for m in mods if sel is not None and m.unit is sel),
                     "ports named after the selected unit"))
        per_port = sum(m.ports for m in mods if m.index == pos)
        for name in ("DUZ_FC_ERROR_FXPORT", "DUZ_FC_PORT_STATUS", "DUZ_FC_PORT_PHYS"):
            out.append((name, per_port, "module index %d" % pos))
        out.append(("DUZ_FC_PORT_LOGIN", sum(m.logins for m in mods if m.index == pos), "module index %d" % pos))
        for name in ("DUZ_FC_ACCT_CLASS2", "DUZ_FC_ACCT_CLASS3", "DUZ_FC_CAP_FXPORT"):
            out.append((name, per_port, "module index %d" % pos))
        out.append(("DUZ_IP_ADDR", 2, "all"))

        def unit_rows(key, unit):
            return UNIT_ROWS[key][unit.number - 1]
        n_ports = {u.number: len(self.unit_ports(u)) for u in self.units}
        sel_ports = n_ports[sel.number] if sel else 0
        out.append(("DUZ_FC_CONN_UNIT_PORT_STAT", sel_ports, "selected unit"))
        out.append(("DUZ_FC_CONN_UNIT_REVS", unit_rows("revs", sel) if sel else 0, "selected unit"))
        out.append(("DUZ_FC_CONN_UNIT_PORT", sel_ports, "selected unit"))
        out.append(("DUZ_FC_CONN_UNIT_LINK", unit_rows("link", sel) if sel else 0, "selected unit"))
        out.append(("DUZ_FC_CONN_UNIT_SENSOR", unit_rows("sensor", sel) if sel else 0, "selected unit"))
        out.append(("DUZ_FC_CONN_UNIT_ZONE", sum(UNIT_ROWS["zone"]), "all"))
        out.append(("DUZ_FC_CONN_UNIT_ZONE_ALIAS", sum(UNIT_ROWS["alias"]), "all"))
        out.append(("DUZ_FC_CONN_UNIT_SNS", unit_rows("sns", sel) if sel else 0, "selected unit"))
        return pos, out

    def reached(self, name):
        """Whether the block's table holds any row (else it is a failed block)."""
        if name == "DUZ_FC_CONFIG_MODULES":
            masters = [u.number for u in self.units if u.proxy_master == 3]
            pos = masters[0] if masters else 18
            return pos <= len(self.modules)
        if name == "DUZ_FC_CONN_UNIT_LINK":
            return sum(UNIT_ROWS["link"]) > 0
        if name == "DUZ_FC_PORT_LOGIN":
            return any(m.logins for m in self.modules)
        return True


def main():
    ap = argparse.ArgumentParser(description="Write an snmpsim recording of a two-unit FC-management agent.")
    ap.add_argument("-o", "--output", help="the .snmprec file to write")
    ap.add_argument("--proxy-master", default="2", choices=["1", "2", "none"],
                    help="which unit answers connUnitProxyMaster 3 (default 2)")
    ap.add_argument("--modules", default="1,2,10", help="fcFeModuleIndex values, e.g. 1,2,10 or 1-20")
    ap.add_argument("--summary", action="store_true", help="print the expected collection outcome")
    args = ap.parse_args()
    try:
        modules = parse_modules(args.modules)
    except ValueError as e:
        ap.error("--modules: %s" % e)
    if not args.output and not args.summary:
        ap.error("-o FILE or --summary is required")
    proxy = None if args.proxy_master == "none" else int(args.proxy_master)
    agent = Agent(proxy, modules)
    agent.build()
    if args.output:
        agent.write(args.output)
    if args.summary:
        pos, rows = agent.expected()
        print("selectedUnitPosition %d" % pos)
        failed = []
        for name, count, note in rows:
            reached = agent.reached(name)
            shape = "ENTRY %d" % count if reached else "failed"
            if reached and count == 0:
                shape = "empty element"
            if not reached:
                failed.append(name)
            print("%-28s %-14s %s" % (name, shape, note))
        print("DUZ_FAILED_BLOCKS %s" % ("".join(n + ":" for n in failed) or "(none)"))
    return 0


if __name__ == "__main__":
    sys.exit(main())

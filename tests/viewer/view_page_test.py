#!/usr/bin/env python3
"""`pelmora view` end to end for one source (a generated switch or a
recording of the shared folder): collects it without a network, writes the
page, loads it once in headless Chromium (DOM after the script ran, console
messages, screenshot) and compares what the page shows with what the
collection file holds, read here independently of the viewer: the switch
name, every interface, the active zone sets with their zones and members,
the name-server entries; for FC-management files the units, ports and
sensors. The JSON of `--json` must hold the same counts.

  view_page_test.py --pelmora BIN --collect BIN --source DIR --shared DIR SOURCE
"""

import json
import os
import re
import shutil
import subprocess
import tempfile

import viewer_support as support

IF_STATUS = {"1": "up", "2": "down", "3": "testing", "4": "unknown", "5": "dormant", "6": "notPresent",
             "7": "lowerLayerDown"}


def expected_interfaces(blocks):
    names = {}
    for block in ("MDS_IF_ENTRY", "MDS_IF_EXTENSION2", "MDS_FC_IF_ENTRY", "MDS_VSAN_INTERFACE"):
        for row in blocks.get(block, []):
            names.setdefault(row["ifIndex"], "")
    for row in blocks.get("MDS_IF_ENTRY", []):
        names[row["ifIndex"]] = row.get("ifDescr", "")
    for row in blocks.get("MDS_IF_EXTENSION2", []):
        if row.get("ifName"):
            names[row["ifIndex"]] = row["ifName"]
    return names


def member_id(row, prefix):
    value = row.get(prefix + "MemberID", "")
    return support.hex_id(value, 8) if row.get(prefix + "MemberFormat") in ("1", "4") else value


def expected_active_zoning(blocks):
    """{vsan: (zone set name, {zone name: {(member, via alias)}})}"""
    members, aliases = {}, {}
    for row in blocks.get("MDS_ZONE_ENFORCED_MEMBER", []):
        key = (row["vsanIndex"], row["zoneMemberTypeIndex"], row["zoneMemberParentIndex"])
        members.setdefault(key, []).append((int(row["zoneMemberIndex"]), member_id(row, "zoneEnforcedZone")))
    for row in blocks.get("MDS_ZONE_ENFORCED_ALIAS", []):
        aliases[(row["vsanIndex"], row["zoneAliasIndex"])] = row.get("zoneEnforcedZoneAliasName", "")
    result = {}
    for active in blocks.get("MDS_ENFORCED_ZONE_SET", []):
        vsan = active["vsanIndex"]
        wanted = support.bitmap(active["zoneEnforcedZoneSetZoneList"]) if "zoneEnforcedZoneSetZoneList" in active else None
        zones = {}
        for zone in blocks.get("MDS_ZONE_ENFORCED", []):
            if zone["vsanIndex"] != vsan or (wanted is not None and int(zone["zoneIndex"]) not in wanted):
                continue
            chosen = set()
            bits = support.bitmap(zone["zoneEnforcedZoneMemberList"]) if "zoneEnforcedZoneMemberList" in zone else None
            for index, member in members.get((vsan, "1", zone["zoneIndex"]), []):
                if bits is None or index in bits:
                    chosen.add((member, ""))
            for alias in support.bitmap(zone.get("zoneEnforcedZoneAliasList", "")):
                name = aliases.get((vsan, str(alias)), "alias %d" % alias)
                for _, member in members.get((vsan, "2", str(alias)), []):
                    chosen.add((member, name))
            zones[zone["zoneEnforcedZoneName"]] = chosen
        result[vsan] = (active.get("zoneEnforcedZoneSetName", ""), zones)
    return result


def check_mds(failures, blocks, page):
    interfaces = expected_interfaces(blocks)
    rows = page.rows("interfaces-table")
    failures.equal(len(rows), len(interfaces), "interface rows")
    failures.equal({row["key"] for row in rows}, set(interfaces), "interfaces shown (ifIndex)")
    status = {row["ifIndex"]: IF_STATUS.get(row.get("ifOperStatus", ""), row.get("ifOperStatus", ""))
              for row in blocks.get("MDS_IF_ENTRY", [])}
    for row in rows:
        key = row["key"]
        if key in interfaces and interfaces[key]:
            failures.equal(row["cells"].get("name"), interfaces[key], f"name of interface {key}")
        if key in status:
            failures.equal(row["cells"].get("operStatus"), status[key], f"oper status of interface {key}")

    active = expected_active_zoning(blocks)
    shown = {block["vsan"]: block for block in page.zonesets}
    failures.equal(set(shown), set(active), "VSANs with an active zone set")
    for vsan, (name, zones) in active.items():
        block = shown.get(vsan)
        if not failures.check(block is not None, f"active zone set of VSAN {vsan} missing"):
            continue
        failures.equal(block["name"], name, f"active zone set name of VSAN {vsan}")
        table_rows = [row for table in block["tables"] for row in page.rows(table)]
        got_zones = {row["cells"]["zone"] for row in table_rows}
        failures.equal(got_zones, set(zones), f"zones of the active zone set of VSAN {vsan}")
        for zone, members in zones.items():
            got = {(row["cells"]["id"], row["cells"]["viaAlias"]) for row in table_rows
                   if row["cells"]["zone"] == zone and row["cells"]["id"]}
            failures.equal(got, members, f"members of active zone {zone} (VSAN {vsan})")

    entries = blocks.get("MDS_FC_NAME_SERVER", [])
    rows = page.rows("nameserver-table")
    failures.equal(len(rows), len(entries), "name-server rows")
    # FC-IDs read as administrators write them: 0x610000.
    expected = {(e["vsanIndex"], "0x" + support.hex_id(e["fcNameServerPortIdentifier"], 3).replace(":", ""),
                 support.hex_id(e.get("fcNameServerPortName", ""), 8)) for e in entries}
    got = {(r["cells"]["vsan"], r["cells"]["fcid"], r["cells"]["portWwn"]) for r in rows}
    failures.equal(got, expected, "name-server entries (VSAN, FC-ID, port WWN)")
    return {"interfaces": len(interfaces), "nameServer": len(entries), "activeZoneSets": len(active)}


ERROR_COUNTERS = {"MDS_PORT_ERRORS": ("fcIfLinkFailures", "fcIfSyncLosses", "fcIfSigLosses", "fcIfInvalidCrcs",
                                      "fcIfInvalidTxWords", "fcIfFramesDiscard"),
                  "MDS_IF_ENTRY": ("ifInErrors", "ifOutErrors", "ifInDiscards", "ifOutDiscards")}
FAILED_STATES = {"MDS_ENTITY_FRU_FAN_STATUS": ("cefcFanTrayOperStatus", "2"),
                 "MDS_ENTITY_FRU_POWER_STATUS": ("cefcFRUPowerOperStatus", "2"),
                 "MDS_ENTITY_FRU_MODULE_ENTRY": ("cefcModuleOperStatus", "2"),
                 "MDS_ENTITY_SENSOR_VALUE": ("entSensorStatus", "1")}
HARDWARE_CLASSES = {"6": "power supply", "7": "fan", "8": "sensor", "9": "module"}


def check_health(failures, blocks, page):
    """The attention list and the hardware section against the file: every
    enabled port that is not up, every port with a non-zero error counter
    (worst first), every fan, power supply, module or sensor whose state says
    it does not work; the hardware table holds every such entity."""
    interfaces = expected_interfaces(blocks)
    down = {interfaces[row["ifIndex"]] for row in blocks.get("MDS_IF_ENTRY", [])
            if row.get("ifAdminStatus") == "1" and row.get("ifOperStatus") not in ("1", None)}
    totals = {}
    for block, counters in ERROR_COUNTERS.items():
        for row in blocks.get(block, []):
            totals[row["ifIndex"]] = totals.get(row["ifIndex"], 0) + sum(
                int(row[c]) for c in counters if row.get(c, "").isdigit())
    erroring = {interfaces[i]: n for i, n in totals.items() if n > 0}
    items = page.rows("attention-table")
    shown_down = [row["cells"]["subject"] for row in items if row["cells"]["kind"] == "port down"]
    failures.equal(set(shown_down), down, "ports down although enabled in the attention list")
    shown_errors = [row["cells"]["subject"] for row in items if row["cells"]["kind"] == "port errors"]
    failures.equal(set(shown_errors), set(erroring), "ports with errors in the attention list")
    failures.equal([erroring.get(name) for name in shown_errors], sorted(erroring.values(), reverse=True),
                   "ports with errors sorted by their error count, worst first")
    entities = {row["entPhysicalIndex"]: row for row in blocks.get("MDS_PHYSICAL_ENTITY", [])
                if row.get("entPhysicalClass") in HARDWARE_CLASSES}
    failed = set()
    for block, (attribute, good) in FAILED_STATES.items():
        for row in blocks.get(block, []):
            if row["entPhysicalIndex"] in entities and attribute in row and row[attribute] != good:
                failed.add(entities[row["entPhysicalIndex"]]["entPhysicalName"])
    shown_hardware = {row["cells"]["subject"] for row in items if row["cells"]["kind"] == "hardware"}
    failures.equal(shown_hardware, failed, "failed hardware in the attention list")
    hardware = page.rows("hardware-table")
    failures.equal({row["key"] for row in hardware}, set(entities), "hardware rows (fans, power supplies, modules, sensors)")
    for row in hardware:
        entity = entities.get(row["key"], {})
        failures.equal(row["cells"]["kind"], HARDWARE_CLASSES.get(entity.get("entPhysicalClass")), f"kind of entity {row['key']}")
    # Interface rows carry the same error totals.
    for row in page.rows("interfaces-table"):
        if row["key"] in totals:
            failures.equal(row["cells"]["errors"], str(totals[row["key"]]), f"errors of interface {row['key']}")
    return {"down": len(down), "erroring": len(erroring), "failedHardware": len(failed)}


def check_paths(failures, blocks, page):
    """Each interface with a fabric login shows the device's port WWN and its
    FC-ID as 0x......; every FC-ID cell on the page has that form."""
    def address(value):
        # Three printable octets are written as text, a trailing zero octet left out.
        text = support.hex_id(value, 3)
        if not re.fullmatch(r"[0-9a-f]{2}:[0-9a-f]{2}:[0-9a-f]{2}", text):
            text = ":".join("%02x" % b for b in value.encode("latin-1").ljust(3, b"\0"))
        return "0x" + text.replace(":", "")

    logins = {}
    for row in blocks.get("MDS_FC_IF_LOGIN", []):
        logins.setdefault(row["ifIndex"], []).append(
            (support.hex_id(row.get("fcIfNxPortName", ""), 8), address(row.get("fcIfNxPortAddress", ""))))
    for row in page.rows("interfaces-table"):
        expected = logins.get(row["key"], [])
        failures.equal(row["cells"]["devicePortWwn"], ", ".join(w for w, _ in expected), f"device on interface {row['key']}")
        failures.equal(row["cells"]["deviceFcid"], ", ".join(f for _, f in expected), f"device FC-ID on interface {row['key']}")
    for table in ["nameserver-table"] + [t for z in page.zonesets for t in z["tables"]]:
        for row in page.rows(table):
            fcid = row["cells"].get("fcid", "")
            failures.check(fcid == "" or re.fullmatch(r"0x[0-9a-f]{6}", fcid), f"FC-ID {fcid!r} in {table} in 0x form")
    return len(logins)


def check_table_view(failures, args, page_path, work):
    """Loads the generated switch's page with a whole-port-name filter and a
    sort on the port WWN column: exactly one row stays shown with "1 of N
    rows", and the rows are in byte order of their WWNs."""
    fragment = "#filter.interfaces-table=fc1/1&sort.interfaces-table=7"
    status, dom, console = support.render(page_path, os.path.join(work, "view.png"), work, fragment)
    failures.equal((status, console), (0, []), "Chromium's exit status and console with a filter and a sort")
    page = support.Page(dom)
    rows = page.rows("interfaces-table")
    shown = [row["cells"]["name"] for row in rows if not row["hidden"]]
    failures.equal(shown, ["fc1/1"], "rows shown by the filter fc1/1")
    match = re.search(r'<span class="shown" data-table="interfaces-table">([^<]*)</span>', dom)
    failures.equal(match.group(1) if match else None, "1 of %d rows" % len(rows), "row count beside the filter")
    wwns = [row["cells"]["portWwn"] for row in rows if row["cells"]["portWwn"]]
    as_bytes = [bytes.fromhex(w.replace(":", "")) for w in wwns]
    failures.equal(as_bytes, sorted(as_bytes), "port WWNs sorted ascending in byte order")
    failures.check(any(int(w.split(":")[1], 16) >= 10 for w in wwns), "the WWNs to sort include ones like 20:0a:...")
    sticky = int(page.body.get("data-sticky-headers", "0"))
    failures.equal(sticky, len(re.findall(r"<th[ >]", dom)), "every table header cell is sticky")


def summary_value(dom, field):
    match = re.search(r'<dd data-field="%s">([^<]*)</dd>' % field, dom)
    return match.group(1) if match else None


def check_nexus_5020_a(failures, blocks, page, dom):
    """The richest recording: its firmware version, its port channels, the
    interfaces of the active zone set's locally logged-in members."""
    failures.equal(summary_value(dom, "firmware"), "5.0(2)N2(1)", "firmware version")
    failures.equal(summary_value(dom, "firmware-image"), "n5000-uk9.5.0.2.N2.1.bin", "firmware image beside the version")
    failures.equal(summary_value(dom, "uptime"), None, "no uptime row (the file holds none)")
    channels = sorted(row["ifDescr"] for row in blocks.get("MDS_IF_ENTRY", []) if row.get("ifDescr", "").startswith("port-channel"))
    failures.equal(sorted(row["cells"]["name"] for row in page.rows("portchannels-table")), channels, "port channels listed")
    interfaces = expected_interfaces(blocks)
    login = {(row["vsanIndex"], support.hex_id(row["fcIfNxPortName"], 8)): interfaces[row["ifIndex"]]
             for row in blocks.get("MDS_FC_IF_LOGIN", [])}
    checked = 0
    for zoneset in page.zonesets:
        for table in zoneset["tables"]:
            for row in page.rows(table):
                where = login.get((row["cells"]["vsan"], row["cells"]["id"]))
                if where:
                    failures.equal(row["cells"]["interface"], where, f"interface of zone member {row['cells']['id']}")
                    checked += 1
                elif row["cells"]["fcid"]:
                    failures.check(row["cells"]["interface"].startswith("remote: "), f"member {row['cells']['id']} named remote")
    failures.check(checked > 0, "some active zone-set members are logged in on this switch")


def check_duz(failures, blocks, page):
    counts = {}
    for block, table, key in (("DUZ_FC_CONN_UNIT", "units-table", "units"),
                              ("DUZ_FC_CONN_UNIT_PORT", "ports-table", "ports"),
                              ("DUZ_FC_CONN_UNIT_SENSOR", "sensors-table", "sensors")):
        rows = blocks.get(block, [])
        failures.equal(len(page.rows(table)), len(rows), f"rows of {table}")
        counts[key] = len(rows)
    units = {row["wwnIndex"] for row in blocks.get("DUZ_FC_CONN_UNIT", [])}
    failures.equal({row["key"] for row in page.rows("units-table")}, units, "units shown")
    ports = {(row["wwnIndex"], row.get("connUnitPortIndex", "")) for row in blocks.get("DUZ_FC_CONN_UNIT_PORT", [])}
    failures.equal({(row["cells"]["unit"], row["cells"]["index"]) for row in page.rows("ports-table")}, ports,
                   "ports shown (unit, index)")
    # Ports grouped by unit, the unit's name beside its id; units whose ports
    # the file does not hold say so.
    order = [row["cells"]["unit"] for row in page.rows("ports-table")]
    failures.equal(order, sorted(order, key=lambda unit: [u["key"] for u in page.rows("units-table")].index(unit)),
                   "ports grouped by unit in the units' order")
    names = {row["wwnIndex"]: row.get("connUnitName", "") for row in blocks.get("DUZ_FC_CONN_UNIT", [])}
    for row in page.rows("ports-table"):
        failures.equal(row["cells"]["unitName"], names.get(row["cells"]["unit"]), "unit name of port " + row["key"])
    with_ports = {unit for unit, _ in ports}
    for row in page.rows("units-table"):
        expected = str(sum(1 for unit, _ in ports if unit == row["key"])) if row["key"] in with_ports else "not collected"
        failures.equal(row["cells"]["portsInFile"], expected, "ports in this file of unit " + row["key"])
    types = {row["cells"]["type"] for row in page.rows("ports-table")}
    failures.check(all(re.fullmatch(r"[A-Z]+ \([a-z-]+\)|[a-z-]+", t) for t in types), f"port types in words: {types}")
    zones = blocks.get("DUZ_FC_CONN_UNIT_ZONE", [])
    failures.equal(sorted((r["cells"]["unit"], r["cells"]["zone"], r["cells"]["member"]) for r in page.rows("unit-zones-table")),
                   sorted((z["wwnIndex"], z.get("connUnitZoneName", ""), support.hex_id(z.get("connUnitZoneMemberID", ""), 8))
                          for z in zones), "zones and members of the units")
    aliases = blocks.get("DUZ_FC_CONN_UNIT_ZONE_ALIAS", [])
    failures.equal(sorted((r["cells"]["unit"], r["cells"]["alias"]) for r in page.rows("unit-aliases-table")),
                   sorted((a["wwnIndex"], a.get("connUnitZoningAliasName", "")) for a in aliases), "aliases of the units")
    counts["unitZones"] = len(zones)
    counts["unitAliases"] = len(aliases)
    return counts


def main():
    args = support.arguments(lambda parser: parser.add_argument("name"))
    failures = support.Failures("view page of " + args.name)
    work = tempfile.mkdtemp(prefix="pelmora-view-test-")
    try:
        collection = support.collect(args.name, args, work)
        root, blocks, _ = support.read_collection(collection)
        page_path = os.path.join(work, "page.html")
        run = subprocess.run([args.pelmora, "view", collection, "-o", page_path], capture_output=True, text=True, check=False)
        failures.equal(run.returncode, 0, "exit status of pelmora view")
        failures.equal(run.stdout, "View page: " + page_path + "\n", "what pelmora view prints")

        screenshot = os.path.join(work, "page.png")
        # The page is loaded with a view in its link: a filter on one table
        # and a sort on another, which the page script applies as a click
        # and typing would.
        mds = root.tag == "MDS_SW"
        filtered, word = ("interfaces-table", "down") if mds else ("ports-table", "offline")
        fragment = "#filter.%s=%s&sort.%s=0:desc" % (filtered, word, "nameserver-table" if mds else "units-table")
        status, dom, console = support.render(page_path, screenshot, work, fragment)
        failures.equal(status, 0, "Chromium's exit status")
        failures.equal(console, [], "console messages (script errors)")
        page = support.Page(dom)
        failures.equal(page.body.get("data-ready"), "1", "the page script ran to its end")
        failures.equal(page.body.get("data-script-errors"), "0", "script errors counted by the page")
        with open(screenshot, "rb") as image:
            data = image.read()
        failures.check(data.startswith(b"\x89PNG") and len(data) > 10000, "the screenshot is a PNG of a drawn page")
        failures.equal(page.texts.get("switch-name"), root.attrib.get("switchName") or "(no name)", "switch name")

        for row in page.rows(filtered):
            text = " ".join(row["cells"].values()).lower()
            failures.equal(row["hidden"], word not in text, f"{filtered} row {row['key']} hidden by the filter {word!r}")
        if mds:
            vsans = [int(row["cells"]["vsan"]) for row in page.rows("nameserver-table")]
            failures.equal(vsans, sorted(vsans, reverse=True), "name server sorted by VSAN, descending")
        counts = check_mds(failures, blocks, page) if mds else check_duz(failures, blocks, page)
        if mds:
            health = check_health(failures, blocks, page)
            print(args.name, "attention:", ", ".join(f"{n} {k}" for k, n in health.items()),
                  "; interfaces with a login", check_paths(failures, blocks, page))
        if args.name == "generated-mds":
            failures.check(health["down"] > 0 and health["erroring"] > 0 and health["failedHardware"] > 0,
                           "the generated switch has ports down, ports with errors and failed hardware")
            kinds = {row["cells"]["kind"] for row in page.rows("hardware-table")}
            failures.equal(kinds, {"fan", "power supply", "module", "sensor"}, "kinds of hardware shown")
            check_table_view(failures, args, page_path, work)
        if args.name == "nexus-5020-a":
            check_nexus_5020_a(failures, blocks, page, dom)
        print(args.name, "holds", ", ".join(f"{n} {k}" for k, n in counts.items()),
              ", active zone-set members", sum(len(page.rows(t)) for z in page.zonesets for t in z["tables"]))

        run = subprocess.run([args.pelmora, "view", collection, "--json"], capture_output=True, text=True, check=False)
        failures.equal(run.returncode, 0, "exit status of pelmora view --json")
        model = json.loads(run.stdout)
        failures.equal(model["summary"]["name"], root.attrib.get("switchName", ""), "JSON summary name")
        for key, count in counts.items():
            failures.equal(len(model[key]), count, f"JSON {key}")
        # Numbers as numbers, lists as lists.
        for interface in model["interfaces"]:
            failures.check(isinstance(interface["ifIndex"], int), "JSON ifIndex is a number")
            failures.check(isinstance(interface["devices"], list), "JSON devices is a list")
        for entry in model["nameServer"]:
            failures.check((entry["vsan"] is None or isinstance(entry["vsan"], int)) and isinstance(entry["aliases"], list)
                           and isinstance(entry["fc4Types"], list), "JSON name-server VSAN number (null without one), aliases and FC-4 lists")
    finally:
        if os.environ.get("PELMORA_KEEP_VIEW_TEST"):
            print("kept", work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    failures.finish()


if __name__ == "__main__":
    main()

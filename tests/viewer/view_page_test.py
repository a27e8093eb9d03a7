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
        print(args.name, "holds", ", ".join(f"{n} {k}" for k, n in counts.items()),
              ", active zone-set members", sum(len(page.rows(t)) for z in page.zonesets for t in z["tables"]))

        run = subprocess.run([args.pelmora, "view", collection, "--json"], capture_output=True, text=True, check=False)
        failures.equal(run.returncode, 0, "exit status of pelmora view --json")
        model = json.loads(run.stdout)
        failures.equal(model["summary"]["name"], root.attrib.get("switchName", ""), "JSON summary name")
        for key, count in counts.items():
            failures.equal(len(model[key]), count, f"JSON {key}")
    finally:
        if os.environ.get("PELMORA_KEEP_VIEW_TEST"):
            print("kept", work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    failures.finish()


if __name__ == "__main__":
    main()

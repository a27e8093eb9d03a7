#!/usr/bin/env python3
"""`pelmora diff` and the failures of `pelmora view`, through the built
command, on a collection of the generated MDS switch and edited copies of
it:
- a copy with one zone member removed, one zone added, one interface set
  down and the firmware text changed reports exactly those four changes and
  exits with 1; the file against itself reports nothing and exits with 0;
- single edits (a name-server logout, a VSAN state, a port-channel member, a
  counter) land in their group; counters only with --all;
- truncated, foreign and missing files: a clear message and exit status 2,
  and no page is left behind.

  diff_test.py --pelmora BIN --collect BIN --source DIR --shared DIR
"""

import os
import re
import shutil
import subprocess
import tempfile

import viewer_support as support


def write(path, text):
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)
    return path


def block_lines(lines, block):
    """Indexes of the ENTRY lines of one block."""
    inside, found = False, []
    for i, line in enumerate(lines):
        if line.startswith("\t<" + block + "  mib="):
            inside = True
        elif line.startswith("\t</" + block + ">"):
            inside = False
        elif inside and line.startswith("\t\t<ENTRY "):
            found.append(i)
    return found


def attribute(line, name):
    match = re.search(r'\s' + name + r'="([^"]*)"', line)
    return match.group(1) if match else None


def set_attribute(line, name, value):
    return re.sub(r'(\s' + name + r'=")[^"]*(")', lambda m: m.group(1) + value + m.group(2), line, count=1)


def interface_names(lines):
    names = {}
    for i in block_lines(lines, "MDS_IF_ENTRY"):
        names[attribute(lines[i], "ifIndex")] = attribute(lines[i], "ifDescr")
    for i in block_lines(lines, "MDS_IF_EXTENSION2"):
        if attribute(lines[i], "ifName"):
            names[attribute(lines[i], "ifIndex")] = attribute(lines[i], "ifName")
    return names


# --- edits: each changes the lines in place and returns (group, line) -------

def remove_zone_member(lines):
    zones = {}
    for i in block_lines(lines, "MDS_ZONE"):
        zones[(attribute(lines[i], "vsanIndex"), attribute(lines[i], "zoneIndex"))] = lines[i]
    for i in block_lines(lines, "MDS_ZONE_MEMBER"):
        line = lines[i]
        zone = zones.get((attribute(line, "vsanIndex"), attribute(line, "zoneMemberParentIndex")))
        if attribute(line, "zoneMemberTypeIndex") != "1" or zone is None or attribute(line, "zoneMemberFormat") != "1":
            continue
        if int(attribute(line, "zoneMemberIndex")) not in support.bitmap(attribute(zone, "zoneMemberList")):
            continue
        del lines[i]
        wwn = support.hex_id(attribute(line, "zoneMemberID"), 8)
        return "zoning", "zone %s (VSAN %s): member %s removed" % (
            attribute(zone, "zoneName"), attribute(line, "vsanIndex"), wwn)
    raise SystemExit("the collection holds no zone member to remove")


def add_zone(lines):
    rows = block_lines(lines, "MDS_ZONE")
    highest = max(int(attribute(lines[i], "zoneIndex")) for i in rows)
    vsan = attribute(lines[rows[0]], "vsanIndex")
    lines.insert(rows[-1] + 1, '\t\t<ENTRY  vsanIndex="%s"  zoneIndex="%d" zoneName="z_added_by_test" zoneMemberList="" '
                 'zoneAliasList="" zoneLastChange="1" zoneRowStatus="1"  />\n' % (vsan, highest + 100))
    return "zoning", "zone z_added_by_test (VSAN %s): added" % vsan


def interface_down(lines):
    names = interface_names(lines)
    for i in block_lines(lines, "MDS_IF_ENTRY"):
        if attribute(lines[i], "ifOperStatus") == "1":
            causes = {attribute(lines[j], "ifIndex"): attribute(lines[j], "fcIfOperStatusCauseDescr")
                      for j in block_lines(lines, "MDS_FC_IF_ENTRY")}
            if causes.get(attribute(lines[i], "ifIndex")) not in (None, "", "None"):
                continue
            lines[i] = set_attribute(lines[i], "ifOperStatus", "2")
            return "interfaces", "%s: oper status up -> down" % names[attribute(lines[i], "ifIndex")]
    raise SystemExit("the collection holds no interface that is up")


def change_firmware(lines):
    for i, line in enumerate(lines):
        if line.startswith("\t<MDS_FIRMWARE "):
            old = attribute(line, "firmwareImage")
            lines[i] = set_attribute(line, "firmwareImage", "9.9(9)")
            return "system", "switch: firmware %s -> 9.9(9)" % old
    raise SystemExit("the collection holds no firmware element")


def name_server_logout(lines):
    i = block_lines(lines, "MDS_FC_NAME_SERVER")[0]
    line = lines.pop(i)
    return "name server", "%s" % support.hex_id(attribute(line, "fcNameServerPortName"), 8)


def vsan_down(lines):
    for i in block_lines(lines, "MDS_VSAN"):
        if attribute(lines[i], "vsanOperState") == "1":
            lines[i] = set_attribute(lines[i], "vsanOperState", "2")
            return "VSANs", "VSAN %s: oper state up -> down" % attribute(lines[i], "vsanIndex")
    raise SystemExit("no active VSAN")


def port_channel_member_removed(lines):
    names = interface_names(lines)
    i = block_lines(lines, "MDS_PORT_CHANNEL")[0]
    members = attribute(lines[i], "portChannelMemberList").split(":")
    lines[i] = set_attribute(lines[i], "portChannelMemberList", ":".join(members[:-1]))
    return "port channels", "%s: member %s removed" % (names[attribute(lines[i], "ifIndex")], names[members[-1]])


def run(args, *command):
    return subprocess.run([args.pelmora, *command], capture_output=True, text=True, check=False)


def main():
    args = support.arguments()
    failures = support.Failures("pelmora diff")
    work = tempfile.mkdtemp(prefix="pelmora-diff-test-")
    try:
        original = support.collect("generated-mds", args, work)
        with open(original, encoding="utf-8") as source:
            text = source.read()

        # The file against itself: nothing, exit 0.
        result = run(args, "diff", original, original)
        failures.equal((result.returncode, result.stdout), (0, "no changes\n"), "a file against itself")

        # The four changes of the acceptance, in one copy.
        lines = text.splitlines(True)
        expected = [edit(lines) for edit in (remove_zone_member, add_zone, interface_down, change_firmware)]
        changed = write(os.path.join(work, "changed.xml"), "".join(lines))
        result = run(args, "diff", original, changed)
        want = ""
        group = None
        for change_group, line in expected:
            if change_group != group:
                want += change_group + "\n"
                group = change_group
            want += "  " + line + "\n"
        want += "4 changes\n"
        failures.equal(result.returncode, 1, "exit status with changes")
        failures.equal(result.stdout, want, "the four changes")
        failures.check("\x1b[" not in result.stdout, "no colour when the output is not a terminal")
        coloured = run(args, "diff", "--colour", "always", original, changed)
        failures.check("\x1b[31m" in coloured.stdout and "\x1b[32m" in coloured.stdout, "colour on request")

        # The page of the changes.
        page = os.path.join(work, "changes.html")
        result = run(args, "diff", original, changed, "--html", page)
        failures.equal(result.returncode, 1, "exit status with --html")
        failures.check(os.path.exists(page) and '<dd id="change-count">4</dd>' in open(page, encoding="utf-8").read(),
                       "the diff page holds the four changes")

        # Single edits land in their group.
        for edit, prefix in ((name_server_logout, ""), (vsan_down, ""), (port_channel_member_removed, "")):
            lines = text.splitlines(True)
            group, line = edit(lines)
            copy = write(os.path.join(work, edit.__name__ + ".xml"), "".join(lines))
            result = run(args, "diff", original, copy)
            if edit is name_server_logout:
                failures.check(result.returncode == 1 and re.search(r"^name server\n  " + re.escape(line) + r".*: logged out\n1 change\n$",
                                                                     result.stdout, re.M) is not None,
                               f"name-server logout: {result.stdout!r}")
            else:
                failures.equal((result.returncode, result.stdout), (1, group + "\n  " + line + "\n1 change\n"), edit.__name__)

        # A counter changes on every poll: no change by default, shown by --all.
        lines = text.splitlines(True)
        i = block_lines(lines, "MDS_IF_ENTRY")[0]
        lines[i] = set_attribute(lines[i], "ifInOctets", "123")
        counters = write(os.path.join(work, "counters.xml"), "".join(lines))
        result = run(args, "diff", original, counters)
        failures.equal((result.returncode, result.stdout), (0, "no changes\n"), "a counter without --all")
        result = run(args, "diff", "--all", original, counters)
        failures.check(result.returncode == 1 and "ifInOctets" in result.stdout, f"a counter with --all: {result.stdout!r}")

        # Trouble: exit 2 with a clear message, no page left behind.
        truncated = write(os.path.join(work, "truncated.xml"), text[:len(text) // 2])
        cut_at_row = write(os.path.join(work, "cut.xml"), text[:text.index("\t</MDS_IF_ENTRY>")])
        foreign = write(os.path.join(work, "foreign.xml"), '<?xml version="1.0"?>\n<html><body/></html>\n')
        not_xml = write(os.path.join(work, "notes.xml"), "address,community\n127.0.0.1,public\n")
        empty = write(os.path.join(work, "empty.xml"), "")
        missing = os.path.join(work, "missing.xml")
        for path, message in ((truncated, "truncated"), (cut_at_row, "truncated"), (foreign, "not a collection file"),
                              (not_xml, "not a collection file"), (empty, "not a collection file"),
                              (missing, "cannot read")):
            name = os.path.basename(path)
            page = os.path.join(work, name + ".html")
            result = run(args, "view", path, "-o", page)
            failures.equal(result.returncode, 2, f"view of {name}: exit status")
            failures.check(message in result.stderr and path in result.stderr, f"view of {name}: message {result.stderr!r}")
            failures.check(not os.path.exists(page), f"view of {name}: no page written")
            result = run(args, "diff", original, path)
            failures.equal(result.returncode, 2, f"diff with {name}: exit status")
            failures.check(message in result.stderr, f"diff with {name}: message {result.stderr!r}")
        failures.equal([n for n in os.listdir(work) if n.startswith(".pelmora-page-")], [], "no temporary files left")

        # Usage errors are trouble too.
        failures.equal(run(args, "diff", original).returncode, 2, "diff with one file")
        failures.equal(run(args, "view").returncode, 2, "view without a file")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    failures.finish()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""`pelmora diff RUN1 RUN2` on runs of the generated SAN:
- host03 lost its fabric-A port, fabric B's first zone lost a member and
  a1 fc1/1's CRC errors grew by 500 in one hour: the three are reported,
  the lost path first, the rate 500.0 per hour; --html writes the page;
  exit status 1;
- a run against itself: no change, exit status 0;
- a run whose only fabric-A switch delivered no name server, or stopped
  answering during the collection: no logouts, no lost paths, no zoning
  removals, a note instead.

  diff_test.py --pelmora BIN --collect BIN --source DIR --shared DIR
"""

import json
import os
import tempfile

import san_support as support


def stamp_records(run, ended):
    """Completeness records beside the collection files, giving the time."""
    for name in os.listdir(run):
        if name.endswith(".xml"):
            with open(os.path.join(run, name[:-4] + ".record.json"), "w") as f:
                json.dump({"format": 1, "ended": ended, "complete": True, "blocks": []}, f)


def main():
    args = support.arguments()
    failures = support.Failures("san_diff_test")
    work = tempfile.mkdtemp(prefix="san-diff-")
    before, _ = support.make_run(args, work, "before")
    after, _ = support.make_run(args, work, "after", ["--drop-host", "3", "--remove-member", "--crc", "a1:fc1/1:500"])
    stamp_records(before, "2026-12-12T02:00:00Z")
    stamp_records(after, "2026-12-12T03:00:00Z")
    page = os.path.join(work, "changes.html")
    status, out, err = support.pelmora(args, "diff", before, after, "--html", page)
    failures.equal(status, 1, f"diff exit status ({err})")
    lines = out.splitlines()
    failures.check(lines and lines[0].startswith("Lost paths (1)"), f"lost paths first: {out}")
    failures.check(len(lines) > 1 and "host03" in lines[1] and "21:10:00:e0:8b:00:00:03" in lines[1],
                   f"host03's lost port: {out}")
    failures.check("member 50:06:01:6b:00:00:00:01 removed" in out, f"zone member removed: {out}")
    failures.check("a1 fc1/1: CRC errors 0 -> 500 (+500, 500.0 per hour)" in out, f"CRC errors grew: {out}")
    failures.check("logged out: 21:10:00:e0:8b:00:00:03" in out, f"logout: {out}")
    failures.check("new warning member-not-logged-in" in out, f"new findings: {out}")
    failures.check("Switches (" not in out, f"no switch added or gone: {out}")
    failures.check(os.path.exists(page) and "changes-table" in open(page).read(), "the --html page")

    status, out, err = support.pelmora(args, "diff", before, before)
    failures.equal((status, out), (0, "no change\n"), "a run against itself")

    whole, _ = support.make_run(args, work, "whole1", ["--switches", "1"])
    cut, _ = support.make_run(args, work, "cut1", ["--switches", "1"], drop={"a1": support.NAME_SERVER_OID})
    stopped, _ = support.make_run(args, work, "stopped1", ["--switches", "1"], stop={"a1": 50})
    for run in (cut, stopped):
        status, out, err = support.pelmora(args, "diff", whole, run)
        failures.check("logged out" not in out and "Lost paths" not in out and "removed" not in out,
                       f"incomplete run: no false removals: {out}")
        failures.check("note: " in out and "not read in full" in out, f"incomplete run: a note: {out}")

    status, out, err = support.pelmora(args, "diff", before, os.path.join(before, os.listdir(before)[0]))
    failures.equal(status, 2, f"a folder against a file: {err}")
    failures.finish()


if __name__ == "__main__":
    main()

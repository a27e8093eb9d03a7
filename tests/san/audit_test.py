#!/usr/bin/env python3
"""`pelmora audit` end to end on runs of the generated two-fabric SAN:
- the clean SAN gives nothing above info, exit status 0;
- each fault tools/gen_san.py can plant (a table of cases, one run each)
  gives exactly the findings the generator lists for it (check, severity,
  switch, VSAN, object) beyond the clean SAN's, exit status 1 for the error
  checks and 0 for the others;
- a switch whose name server was not delivered, or that stops answering
  during the collection, alone in its fabric, gives data-incomplete and none
  of the findings its missing logins would fake;
- --accept takes a listed finding out of the count and the exit status;
- the text report is grouped by severity; bad paths exit 2;
- the real recording nexus-5020-a: its active zone member that is not
  logged in is found.

  audit_test.py --pelmora BIN --collect BIN --source DIR --shared DIR
"""

import os
import subprocess
import sys
import tempfile

import san_support as support

ERROR_CHECKS = {"active-zone-set-differs", "duplicate-wwn", "single-fabric-host"}


def row(finding):
    return (finding["check"], finding["severity"], finding["switch"], finding["vsan"], finding["object"])


def matches(expected, got):
    return all(e == "*" or e == g for e, g in zip(expected, got))


def main():
    args = support.arguments()
    failures = support.Failures("san_audit_test")
    work = tempfile.mkdtemp(prefix="san-audit-")

    clean, _ = support.make_run(args, work, "clean")
    status, baseline = support.audit_json(args, clean)
    failures.equal(status, 0, "clean SAN: exit status")
    above_info = [row(f) for f in baseline if f["severity"] != "info"]
    failures.equal(above_info, [], "clean SAN: findings above info")
    baseline_rows = {row(f) for f in baseline}

    faults = subprocess.run([sys.executable, os.path.join(args.source, "tools", "gen_san.py"), "--list-faults"],
                            stdout=subprocess.PIPE, text=True, check=True).stdout.splitlines()
    faults = [line.split()[0] for line in faults if line.strip()]
    failures.check(len(faults) >= 17, f"the generator lists every fault: {faults}")
    for fault in faults:
        run, expected = support.make_run(args, work, fault, ["--fault", fault])
        status, findings = support.audit_json(args, run)
        extra = [row(f) for f in findings if row(f) not in baseline_rows]
        unmatched = [e for e in expected if not any(matches(e, g) for g in extra)]
        unexpected = [g for g in extra if not any(matches(e, g) for e in expected)]
        failures.equal(unmatched, [], f"{fault}: expected findings not found")
        failures.equal(unexpected, [], f"{fault}: findings beyond the planted one")
        failures.equal(len(extra), len(expected), f"{fault}: number of new findings")
        for f in findings:
            if f["check"] == fault:
                failures.check(f["switchWwn"].count(":") == 7 and f["message"], f"{fault}: switch WWN and message: {f}")
        failures.equal(status, 1 if fault in ERROR_CHECKS else 0, f"{fault}: exit status")

    # One switch per fabric; a1 delivers no name server, or stops answering
    # at its 50th request (the module keeps the file with the blocks it could
    # not read as failed blocks).
    for case, options in (("cut", {"drop": {"a1": support.NAME_SERVER_OID}}), ("stopped", {"stop": {"a1": 50}})):
        cut, _ = support.make_run(args, work, case, ["--switches", "1"], **options)
        status, findings = support.audit_json(args, cut)
        checks = {f["check"] for f in findings if f["switch"] == "a1"}
        failures.check("data-incomplete" in checks, f"{case}: data-incomplete on a1, got {sorted(checks)}")
        for false_check in ("member-not-logged-in", "device-not-zoned", "single-fabric-host", "multi-initiator-zone"):
            failures.check(not any(f["check"] == false_check for f in findings), f"{case}: no {false_check}")
        incomplete = [f for f in findings if f["check"] == "data-incomplete"]
        failures.check(incomplete and "MDS_FC_NAME_SERVER" in incomplete[0]["object"] and
                       "member-not-logged-in" in incomplete[0]["message"], f"{case}: data-incomplete names block and checks: {incomplete}")
        failures.equal(status, 0, f"{case}: exit status")

    # --accept: the error finding of a run with two faults stops counting.
    both, _ = support.make_run(args, work, "accept", ["--fault", "duplicate-wwn", "--fault", "empty-zone"])
    accept = os.path.join(work, "accepted.txt")
    with open(accept, "w") as f:
        f.write("# accepted at this site\n\nduplicate-wwn   21:10:00:e0:8b:00:00:02\n")
    status, out, err = support.pelmora(args, "audit", "--json", "--accept", accept, both)
    failures.equal(status, 0, "--accept: exit status with the error accepted")
    failures.check('"duplicate-wwn"' not in out and '"empty-zone"' in out, f"--accept hides only the accepted: {out}")
    status, text, err = support.pelmora(args, "audit", both)
    failures.equal(status, 1, "text report: exit status")
    failures.check(text.startswith("error (1)\n") and "\nwarning (" in text and text.index("duplicate-wwn") < text.index("empty-zone"),
                   f"text report grouped by severity: {text}")
    with open(accept, "w") as f:
        f.write("duplicate-wwn\n")
    status, out, err = support.pelmora(args, "audit", "--accept", accept, both)
    failures.check(status == 2 and "accepted.txt:1" in err, f"--accept line without object: {status} {err}")
    for bad in (os.path.join(work, "missing"), os.path.join(work, "clean.rec")):
        status, out, err = support.pelmora(args, "audit", bad)
        failures.check(status == 2 and err.startswith("pelmora audit: "), f"audit {bad}: {status} {err}")

    # A real switch: its active zone set has a member not logged in.
    collection = support.viewer_support.collect("nexus-5020-a", args, os.path.join(work, "nexus"))
    status, findings = support.audit_json(args, collection)
    failures.check(any(f["check"] == "member-not-logged-in" for f in findings),
                   f"nexus-5020-a: member-not-logged-in, got {sorted({f['check'] for f in findings})}")
    failures.finish()


if __name__ == "__main__":
    main()

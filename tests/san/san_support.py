"""Shared pieces of the SAN tests: a fleet-run folder of the generated
two-fabric SAN (tools/gen_san.py), each switch collected without a network
by collect_snmprec, and running the built `pelmora`."""

import csv
import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "viewer"))
import viewer_support  # noqa: E402,F401  (arguments, Failures, Page, render)
from viewer_support import Failures, Page, arguments, render  # noqa: E402,F401

NAME_SERVER_OID = "1.3.6.1.4.1.9.9.293.1.1.4.1."


def make_run(args, work, name, gen_options=(), drop=None, stop=None):
    """Generates the SAN with gen_options into work/name.rec and collects
    every switch into the run folder work/name; `drop` maps a switch name to
    an OID prefix whose records its recording loses (a table the switch does
    not deliver); `stop` maps a switch name to the request at which it
    stops answering. Returns (run folder, expected findings rows)."""
    recordings = os.path.join(work, name + ".rec")
    run_dir = os.path.join(work, name)
    os.makedirs(run_dir, exist_ok=True)
    subprocess.run([sys.executable, os.path.join(args.source, "tools", "gen_san.py"), "-o", recordings] + list(gen_options),
                   check=True)
    for file in sorted(os.listdir(recordings)):
        if not file.endswith(".snmprec"):
            continue
        path = os.path.join(recordings, file)
        switch = file[:-len(".snmprec")]
        if drop and switch in drop:
            with open(path, encoding="latin-1") as f:
                lines = [line for line in f if not line.startswith(drop[switch])]
            with open(path, "w", encoding="latin-1") as f:
                f.writelines(lines)
        stop_at = [str(stop[switch])] if stop and switch in stop else []
        run = subprocess.run([args.collect, path, run_dir] + stop_at, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                             check=False)
        if run.returncode != 0 or not re.search(r"^Collection file: ", run.stderr, re.M):
            raise SystemExit(f"collecting {path} failed: {run.stderr}")
    with open(os.path.join(recordings, "expected-findings.tsv")) as f:
        expected = [tuple(row) for row in csv.reader(f, delimiter="\t")]
    return run_dir, expected


def pelmora(args, *arguments):
    """(exit status, standard output, standard error) of the built pelmora."""
    run = subprocess.run([args.pelmora] + list(arguments), stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                         timeout=300, check=False)
    return run.returncode, run.stdout, run.stderr


def audit_json(args, *paths):
    status, out, err = pelmora(args, "audit", "--json", *paths)
    if status == 2:
        raise SystemExit(f"pelmora audit failed: {err}")
    return status, json.loads(out)["findings"]

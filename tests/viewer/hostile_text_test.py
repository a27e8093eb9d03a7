#!/usr/bin/env python3
"""Texts from a collection file reach the terminal and JSON safely, through
the built command, on a collection of the generated MDS switch:
- a zone renamed to hold a terminal-title sequence (ESC ] 0 ; ... BEL) and a
  colour sequence (ESC [ 1;31m) and a one-character CSI (U+009B), as
  character references in the file:
  `pelmora diff` writes no byte below 0x20 other than newline and tab
  (with --colour never; with --colour always only its own colour codes),
  and shows the sequences as \\x1b, \\x07 and \\u009b;
- a file name with an escape sequence in a `view` message is shown the same;
- a zone name with invalid UTF-8 (0xff, 0xc3 0x28): `pelmora view --json`
  writes JSON that Python's json module parses, the bytes replaced by U+FFFD.

  hostile_text_test.py --pelmora BIN --collect BIN --source DIR --shared DIR
"""

import json
import os
import re
import shutil
import subprocess
import tempfile

import viewer_support as support

# ESC and BEL (which XML does not allow: the reader makes them visible), and
# the one-character CSI U+009B (which XML allows: diff makes it visible).
HOSTILE_NAME = b"evil&#27;]0;owned&#7;&#27;[1;31mred&#155;2J"
SHOWN_NAME = b"evil\\x1b]0;owned\\x07\\x1b[1;31mred\\u009b2J"
INVALID_NAME = b"bad\xff\xc3\x28"


def run(args, *command):
    return subprocess.run([args.pelmora, *command], capture_output=True, check=False)


def renamed_zone(data, name):
    """The collection with its first zone's name replaced by `name` (bytes)."""
    return re.sub(rb'(\tzoneIndex="\d+" zoneName=")[^"]*(")|( zoneName=")[^"]*(")',
                  lambda m: (m.group(1) or m.group(3)) + name + (m.group(2) or m.group(4)), data, count=1)


def control_bytes(data):
    return sorted({b for b in data if b < 0x20 and b not in (0x0a, 0x09)})


def main():
    args = support.arguments()
    failures = support.Failures("hostile texts")
    work = tempfile.mkdtemp(prefix="pelmora-hostile-text-test-")
    try:
        original = support.collect("generated-mds", args, work)
        with open(original, "rb") as source:
            data = source.read()
        hostile = os.path.join(work, "hostile.xml")
        with open(hostile, "wb") as out:
            out.write(renamed_zone(data, HOSTILE_NAME))

        for colour in ("never", "always"):
            result = run(args, "diff", "--colour", colour, original, hostile)
            failures.equal(result.returncode, 1, f"diff --colour {colour}: exit status")
            shown = result.stdout
            if colour == "always":
                shown = re.sub(rb"\x1b\[[0-9;]*m", b"", shown)  # its own colour codes only
            failures.equal(control_bytes(shown), [], f"diff --colour {colour}: control bytes in the output")
            failures.check(SHOWN_NAME in result.stdout, f"diff --colour {colour}: the name shown: {result.stdout!r}")
            failures.equal(control_bytes(result.stderr), [], f"diff --colour {colour}: control bytes on stderr")

        # A message naming a file: the name's control characters shown too.
        odd_name = os.path.join(work, "missing\x1b[2J.xml")
        result = run(args, "view", odd_name)
        failures.equal(result.returncode, 2, "view of a missing file with an odd name: exit status")
        failures.equal(control_bytes(result.stderr), [], "view message: control bytes")
        failures.check(b"missing\\x1b[2J.xml" in result.stderr, f"view message: the name shown: {result.stderr!r}")

        invalid = os.path.join(work, "invalid-utf8.xml")
        with open(invalid, "wb") as out:
            out.write(renamed_zone(data, INVALID_NAME))
        result = run(args, "view", invalid, "--json")
        failures.equal(result.returncode, 0, f"view --json of invalid UTF-8: exit status {result.stderr!r}")
        try:
            model = json.loads(result.stdout)
            names = json.dumps(model, ensure_ascii=False)
            failures.check("bad\ufffd\ufffd(" in names, "view --json: the invalid bytes replaced by U+FFFD")
        except ValueError as error:
            failures.check(False, f"view --json of invalid UTF-8 is not JSON: {error}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    failures.finish()


if __name__ == "__main__":
    main()

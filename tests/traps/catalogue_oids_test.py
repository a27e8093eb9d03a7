#!/usr/bin/env python3
"""The hand-written OIDs of the trap catalogue against the published MIB
modules, resolved by net-snmp's snmptranslate (an independent parser).

An SMIv2 notification must resolve to the row's OID. The one SMIv1 trap
(TRAP-TYPE) resolves to ENTERPRISE.0.NUMBER, while its row carries the
enterprise OID alone (that is what an SNMPv1 trap carries), so that row must
equal the resolved OID without its last two sub-identifiers."""

import os
import shutil
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(REPO, "tools"))

import gen_trap_descriptions as gen  # noqa: E402

MIBS = os.environ.get("PELMORA_MIB_DIR", os.path.join(REPO, "..", "shared", "mibs"))
CATALOGUE = os.path.join(REPO, "traps", "trap_catalogue_data.cpp")
SMIV1_ROWS = {"connUnitStatusChange"}


class CatalogueOidTest(unittest.TestCase):
    def test_every_row_resolves_to_its_oid(self):
        # A missing snmptranslate fails: a skipped check would count as passed.
        self.assertIsNotNone(shutil.which("snmptranslate"),
                             "snmptranslate is not installed (Debian package snmp)")
        rows = gen.read_catalogue_rows(CATALOGUE)
        self.assertEqual(len(rows), 63)
        names = [f"{mib}::{name}" for mib, name, _ in rows]
        env = dict(os.environ, MIBS="", MIBDIRS="")
        result = subprocess.run(["snmptranslate", "-M", MIBS, "-m", "ALL", "-On"] + names,
                                capture_output=True, text=True, env=env)
        resolved = [line for line in result.stdout.splitlines() if line.strip()]
        self.assertEqual(len(resolved), len(rows), result.stderr[-2000:])
        for (mib, name, oid), translated in zip(rows, resolved):
            with self.subTest(name):
                if name in SMIV1_ROWS:
                    self.assertEqual(translated.rsplit(".", 2)[0], oid)
                    self.assertEqual(translated.rsplit(".", 2)[1], "0")
                else:
                    self.assertEqual(translated, oid)


if __name__ == "__main__":
    unittest.main()

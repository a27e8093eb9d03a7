#!/usr/bin/env python3
"""The block catalogue against the published MIB modules, resolved by
net-snmp's snmptranslate (an independent parser), not against a copy of the
catalogue.

For every table block, ENTRY-OID.NUMBER of each column must resolve to the
column's name, and the entry OID to a conceptual row (a name ending in
"Entry"); every scalar's instance OID without ".0" must resolve to its
attribute. The collection files carry some names that differ from the
modules (kept as the files have always carried them), and two FC-management
tables come from a revision of FCMGMT-MIB newer than the published one: those
are listed below one by one, and a listed exception that no longer applies
fails too, so the list stays exact.

Usage: catalogue_mib_test.py PATH-OF-catalogue_dump"""

import os
import shutil
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.join(HERE, "..", "..")
MIBS = os.environ.get("PELMORA_MIB_DIR", os.path.join(REPO, "..", "shared", "mibs"))
DUMP = None  # set from the command line

# Column or attribute name as the files carry it -> the module's name at
# that OID.
NAMES_AS_FILES_CARRY_THEM = {
    "connUnitNumPorts": "connUnitNumports",
    "fcFxPortDelimeterErrors": "fcFxPortDelimiterErrors",
    "connUnitPortStatCountInputBufferFull": "connUnitPortStatCountInputBuffersFull",
    "connUnitPortStatCountClassRxMulticastObjects": "connUnitPortStatCountRxMulticastObjects",
    "connUnitPortStatCountLinkFailure": "connUnitPortStatCountLinkFailures",
    "connUnitPortStateObject": "connUnitPortStatObject",
    # The port-channel block writes the channel's ifIndex as "ifIndex".
    "ifIndex": "portChannelIfIndex",
}

# The same for scalar attributes.
ATTRIBUTES_AS_FILES_CARRY_THEM = {"RfSupSysStartupConfigOper": "cRfSupSysStartupConfigOper"}

# Columns that the published FCMGMT-MIB does not define (they came with a
# later revision): ENTRY-OID.NUMBER resolves no further than the entry.
NEWER_CONN_UNIT_COLUMNS = {"connUnitFabricID", "connUnitNumLinks", "connUnitVendorID"}
# Whole tables of that later revision (connUnitZoneTable, connUnitZoningAliasTable):
# their entries resolve to connSet.13.1 and connSet.14.1.
NEWER_TABLES = {"DUZ_FC_CONN_UNIT_ZONE": "connSet.13.1", "DUZ_FC_CONN_UNIT_ZONE_ALIAS": "connSet.14.1"}


def translate(oids):
    """Module::name for each numeric OID, in order."""
    env = dict(os.environ, MIBS="", MIBDIRS="")
    result = subprocess.run(["snmptranslate", "-M", MIBS, "-m", "ALL"] + oids,
                            capture_output=True, text=True, env=env)
    names = [line.strip() for line in result.stdout.splitlines() if line.strip()]
    if len(names) != len(oids):
        raise AssertionError(f"snmptranslate gave {len(names)} names for {len(oids)} OIDs:\n"
                             + result.stderr[-2000:])
    return [name.split("::", 1)[-1] for name in names]


def catalogue():
    out = subprocess.run([DUMP], capture_output=True, text=True, check=True).stdout
    tables, scalars = [], []
    for line in out.splitlines():
        fields = line.split("\t")
        if fields[0] == "table":
            _, _, block, entry, column, number = fields
            tables.append((block, entry, column, number))
        elif fields[0] == "scalar":
            _, group, oid, attribute = fields
            scalars.append((group, oid, attribute))
    return tables, scalars


class CatalogueMibTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if shutil.which("snmptranslate") is None:
            raise AssertionError("snmptranslate is not installed (Debian package snmp): "
                                 "the catalogue cannot be checked")
        cls.tables, cls.scalars = catalogue()

    def test_catalogue_has_every_block(self):
        blocks = {block for block, _, _, _ in self.tables}
        self.assertEqual(len(blocks), 1 + 19 + 55)
        self.assertEqual(len({group for group, _, _ in self.scalars}), 2)

    def test_every_entry_oid_is_a_conceptual_row(self):
        entries = sorted({(block, entry) for block, entry, _, _ in self.tables})
        for (block, entry), name in zip(entries, translate([e for _, e in entries])):
            with self.subTest(block=block, entry=entry):
                if block in NEWER_TABLES:
                    self.assertEqual(name, NEWER_TABLES[block])
                else:
                    self.assertTrue(name.endswith("Entry"), name)

    def test_every_column_resolves_to_its_name(self):
        used = set()
        oids = [f"{entry}.{number}" for _, entry, _, number in self.tables]
        entry_names = dict(zip(sorted({e for _, e, _, _ in self.tables}),
                               translate(sorted({e for _, e, _, _ in self.tables}))))
        for (block, entry, column, number), name in zip(self.tables, translate(oids)):
            with self.subTest(block=block, column=column, oid=f"{entry}.{number}"):
                if name == column:
                    continue
                if block in NEWER_TABLES:
                    self.assertEqual(name, f"{NEWER_TABLES[block]}.{number}")
                    used.add(block)
                elif column in NEWER_CONN_UNIT_COLUMNS:
                    self.assertEqual(name, f"{entry_names[entry]}.{number}")
                    used.add(column)
                else:
                    self.assertEqual(name, NAMES_AS_FILES_CARRY_THEM.get(column, column))
                    used.add(column)
        stale = (set(NAMES_AS_FILES_CARRY_THEM) | NEWER_CONN_UNIT_COLUMNS | set(NEWER_TABLES)) - used
        self.assertEqual(stale, set(), "exceptions listed above that no column needs any more")

    def test_every_scalar_resolves_to_its_attribute(self):
        oids = [oid[:-2] for _, oid, _ in self.scalars]
        for (group, oid, attribute), name in zip(self.scalars, translate(oids)):
            with self.subTest(group=group, attribute=attribute, oid=oid):
                self.assertTrue(oid.endswith(".0"), oid)
                self.assertEqual(name, ATTRIBUTES_AS_FILES_CARRY_THEM.get(attribute, attribute))

    def test_no_two_scalars_read_one_object(self):
        seen = {}
        for group, oid, attribute in self.scalars:
            with self.subTest(attribute=attribute):
                self.assertNotIn(oid, seen, f"{attribute} reads the object of {seen.get(oid)}")
                seen[oid] = attribute


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    DUMP = sys.argv.pop(1)
    unittest.main()

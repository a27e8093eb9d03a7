#!/usr/bin/env python3
"""Tests of tools/gen_mib_enums.py on small MIB texts made here: an inline
enumeration, a textual convention in another module, decoys in comments and
quoted texts, and the refusals."""

import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))

import gen_mib_enums as gen  # noqa: E402

PORT_MIB = '''PORT-MIB DEFINITIONS ::= BEGIN
-- portState OBJECT-TYPE SYNTAX INTEGER { decoy(9) }
portState OBJECT-TYPE
    SYNTAX      INTEGER { online(1), offline(2), -- comment -- testing(3) }
    MAX-ACCESS  read-only
    STATUS      current
    DESCRIPTION "portMode OBJECT-TYPE SYNTAX INTEGER { quoted(7) }"
    ::= { portEntry 1 }
portMode OBJECT-TYPE
    SYNTAX      PortModeTC
    MAX-ACCESS  read-only
    ::= { portEntry 2 }
portName OBJECT-TYPE
    SYNTAX      OCTET STRING
    ::= { portEntry 3 }
portSpeed OBJECT-TYPE
    SYNTAX      Unknown-Type
    ::= { portEntry 4 }
END
'''

TC_MIB = '''TC-MIB DEFINITIONS ::= BEGIN
PortModeTC ::= TEXTUAL-CONVENTION
    STATUS current
    DESCRIPTION "Modes: fake(99) is not one of them."
    SYNTAX INTEGER {
        auto(1),
        ePort(4),
        fPort(2)
    }
END
'''


class GeneratorTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="mib-enums-")
        for name, text in (("PORT-MIB", PORT_MIB), ("TC-MIB", TC_MIB)):
            with open(os.path.join(self.folder, name), "w", encoding="utf-8") as out:
                out.write(text)

    def rows(self, enums):
        return [line for line in gen.generate(self.folder, enums).splitlines() if line.startswith("{")]

    def test_inline_enumeration_without_decoys(self):
        self.assertEqual(self.rows([("portState", "PORT-MIB", "portState")]),
                         ['{"portState", 1, "online"},', '{"portState", 2, "offline"},', '{"portState", 3, "testing"},'])

    def test_textual_convention_of_another_module(self):
        self.assertEqual(self.rows([("mode", "PORT-MIB", "portMode")]),
                         ['{"mode", 1, "auto"},', '{"mode", 4, "ePort"},', '{"mode", 2, "fPort"},'])

    def test_refusals(self):
        for enums, message in (([("x", "PORT-MIB", "portName")], "no INTEGER enumeration"),
                               ([("x", "PORT-MIB", "portSpeed")], "no INTEGER enumeration"),
                               ([("x", "PORT-MIB", "noSuchObject")], "no OBJECT-TYPE noSuchObject"),
                               ([("x", "NO-SUCH-MIB", "portState")], "no such MIB module")):
            with self.assertRaises(gen.GeneratorError) as raised:
                gen.generate(self.folder, enums)
            self.assertIn(message, str(raised.exception))


if __name__ == "__main__":
    unittest.main()

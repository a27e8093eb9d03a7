#!/usr/bin/env python3
"""Tests of tools/gen_trap_descriptions.py on small MIB texts made here:
comments, quoted texts, the one-line rule, and the refusals."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOLS = os.path.join(HERE, "..", "..", "tools")
sys.path.insert(0, TOOLS)

import gen_trap_descriptions as gen  # noqa: E402

V2_MODULE = '''TEST-MIB DEFINITIONS ::= BEGIN
-- a comment naming testNotif NOTIFICATION-TYPE DESCRIPTION "decoy"
IMPORTS NOTIFICATION-TYPE FROM SNMPv2-SMI;
testNotif NOTIFICATION-TYPE  -- trailing comment -- OBJECTS { a, b }
    OBJECTS { ifIndex }   -- comment "with a quote
    STATUS  current
    DESCRIPTION
        "First line -- not a comment,
            second   line with blanks kept.

        Third line after an empty one.   "
    ::= { testTraps 7 }
otherNotif NOTIFICATION-TYPE
    STATUS current
    DESCRIPTION "Short."
    ::= { testTraps 8 }
END
'''

V1_MODULE = '''TEST-V1-MIB
DEFINITIONS ::= BEGIN
    unitChange TRAP-TYPE
        ENTERPRISE fcmgmt
        VARIABLES { connUnitStatus }
        DESCRIPTION
            "The unit
            changed."
        ::= 1
END
'''


def catalogue(rows):
    lines = ["const TrapDef trapList[kTrapCount] = {"]
    for mib, name, oid in rows:
        lines.append(f'    {{"{mib}", "{name}", "{oid}", NO_PARAMS, kDescription_{name}}},')
    lines.append("};")
    return "\n".join(lines) + "\n"


class GeneratorTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.mibs = os.path.join(self.dir.name, "mibs")
        os.mkdir(self.mibs)
        self.write("mibs/TEST-MIB", V2_MODULE)
        self.write("mibs/TEST-V1-MIB", V1_MODULE)

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, text):
        path = os.path.join(self.dir.name, name)
        with open(path, "w") as out:
            out.write(text)
        return path

    def descriptions(self, rows):
        path = self.write("catalogue.cpp", catalogue(rows))
        return gen.collect_descriptions(self.mibs, gen.read_catalogue_rows(path))

    def test_one_line_from_the_clause(self):
        result = self.descriptions([("TEST-MIB", "testNotif", ".1.3.6.1.4.1.1.0.7"),
                                    ("TEST-V1-MIB", "unitChange", ".1.3.6.1.3.94")])
        self.assertEqual(result, [
            ("testNotif", "First line -- not a comment, second   line with blanks kept. "
                          "Third line after an empty one."),
            ("unitChange", "The unit changed."),
        ])

    def test_comment_ends_at_the_next_double_hyphen(self):
        tokens = gen.tokenize('a -- gone -- b -- gone to the end "x" \nc "d--e"', "t")
        self.assertEqual([t.text for t in tokens], ["a", "b", "c", "d--e"])

    def test_refusals(self):
        cases = [
            ("unknown module", [("NO-SUCH-MIB", "testNotif", ".1.7")], "cannot read"),
            ("unknown notification", [("TEST-MIB", "missingNotif", ".1.7")], "0 definitions"),
            ("OID slip", [("TEST-MIB", "testNotif", ".1.3.6.1.4.1.1.0.8")], "catalogue OID"),
            ("trap number of a TRAP-TYPE", [("TEST-V1-MIB", "unitChange", ".1.3.6.1.3.94")], None),
        ]
        self.write("mibs/TEST-V1-MIB", V1_MODULE.replace("::= 1", "::= 2"))
        for label, rows, message in cases:
            with self.subTest(label):
                with self.assertRaises(gen.GeneratorError) as raised:
                    self.descriptions(rows)
                if message:
                    self.assertIn(message, str(raised.exception))

    def test_markup_characters_are_refused(self):
        for character in '&<>':
            with self.subTest(character):
                self.write("mibs/TEST-MIB", V2_MODULE.replace("Short.", f"a {character} b"))
                with self.assertRaises(gen.GeneratorError) as raised:
                    self.descriptions([("TEST-MIB", "otherNotif", ".1.8")])
                self.assertIn(character, str(raised.exception))
        # A doubled quotation mark stands for one inside a quoted text.
        self.write("mibs/TEST-MIB", V2_MODULE.replace("Short.", 'say ""hi""'))
        with self.assertRaises(gen.GeneratorError):
            self.descriptions([("TEST-MIB", "otherNotif", ".1.8")])

    def test_module_name_must_match_the_file(self):
        self.write("mibs/OTHER-MIB", V2_MODULE)
        with self.assertRaises(gen.GeneratorError) as raised:
            self.descriptions([("OTHER-MIB", "testNotif", ".1.7")])
        self.assertIn("defines TEST-MIB", str(raised.exception))

    def test_check_mode_reports_a_stale_file(self):
        catalogue_path = self.write("catalogue.cpp", catalogue([("TEST-MIB", "otherNotif", ".1.8")]))
        fresh = os.path.join(self.dir.name, "fresh.inc")
        script = os.path.join(TOOLS, "gen_trap_descriptions.py")
        subprocess.run([sys.executable, script, self.mibs, "-c", catalogue_path, "-o", fresh], check=True)
        with open(fresh) as generated:
            self.assertIn('constexpr char kDescription_otherNotif[] =\n    "Short.";\n', generated.read())
        ok = subprocess.run([sys.executable, script, self.mibs, "-c", catalogue_path, "--check", fresh],
                            capture_output=True, text=True)
        self.assertEqual(ok.returncode, 0, ok.stderr)
        with open(fresh, "a") as out:
            out.write("// edited by hand\n")
        stale = subprocess.run([sys.executable, script, self.mibs, "-c", catalogue_path, "--check", fresh],
                               capture_output=True, text=True)
        self.assertEqual(stale.returncode, 1)
        self.assertIn("-// edited by hand", stale.stdout)

    def test_long_text_is_split_into_literals_that_join_back(self):
        text = " ".join(["word%d" % i for i in range(60)]) + " back\\slash"
        lines = gen.c_literal_lines(text, 4)
        self.assertGreater(len(lines), 1)
        joined = "".join(line.strip()[1:-1] for line in lines)
        self.assertEqual(joined.replace("\\\\", "\\"), text)
        for line in lines:
            self.assertLessEqual(len(line), gen.LINE_WIDTH)


if __name__ == "__main__":
    unittest.main()

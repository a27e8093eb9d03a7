#!/usr/bin/env python3
"""Generates viewer/mib_enums.inc, the enumeration labels that `pelmora view`
and `pelmora diff` show for numbered values (interface types, status values,
port modes, zone member formats, unit and sensor states), from the published
MIB modules.

Each row of ENUMS below names a key (the attribute name the viewer looks
up), the MIB module that defines the object and the object's name. The
object's SYNTAX is read from the module; when it is an INTEGER enumeration
its named numbers are taken, when it names a textual convention or a type
assignment, that type is looked up in the same module first and then in
every module of the MIB folder, and its INTEGER enumeration is taken. A key
whose syntax resolves to no enumeration is an error, so a MIB module that
changes shape fails the generator instead of silently dropping labels.

ASN.1 comments ("--" up to the end of the line or up to the next "--") and
quoted texts are removed before the clauses are read, so an enumeration in
a DESCRIPTION text is never taken for the real one.

Usage:
  gen_mib_enums.py MIB_DIR -o OUTPUT
  gen_mib_enums.py MIB_DIR --check COMMITTED
The second form generates into memory and fails (exit 1, with a diff) when
the committed file differs.
"""

import argparse
import difflib
import os
import re
import sys

# (key, module, object): the key is the collection-file attribute whose values
# the viewer labels; the object is the MIB object whose SYNTAX defines them.
ENUMS = [
    ("ifType", "IF-MIB", "ifType"),
    ("ifAdminStatus", "IF-MIB", "ifAdminStatus"),
    ("ifOperStatus", "IF-MIB", "ifOperStatus"),
    ("fcIfAdminMode", "CISCO-FC-FE-MIB", "fcIfAdminMode"),
    ("fcIfOperMode", "CISCO-FC-FE-MIB", "fcIfOperMode"),
    ("fcIfAdminSpeed", "CISCO-FC-FE-MIB", "fcIfAdminSpeed"),
    ("fcIfOperStatusCause", "CISCO-FC-FE-MIB", "fcIfOperStatusCause"),
    ("fcTrunkIfOperStatus", "CISCO-FC-FE-MIB", "fcTrunkIfOperStatus"),
    ("vsanAdminState", "CISCO-VSAN-MIB", "vsanAdminState"),
    ("vsanOperState", "CISCO-VSAN-MIB", "vsanOperState"),
    ("vsanMediaType", "CISCO-VSAN-MIB", "vsanMediaType"),
    ("vsanLoadBalancingType", "CISCO-VSAN-MIB", "vsanLoadBalancingType"),
    ("fcNameServerPortType", "CISCO-NS-MIB", "fcNameServerPortType"),
    ("zoneMemberFormat", "CISCO-ZS-MIB", "zoneMemberFormat"),
    ("zoneDefaultZoneBehaviour", "CISCO-ZS-MIB", "zoneDefaultZoneBehaviour"),
    ("portChannelAdminChannelMode", "CISCO-PORT-CHANNEL-MIB", "portChannelAdminChannelMode"),
    ("portChannelOperChannelMode", "CISCO-PORT-CHANNEL-MIB", "portChannelOperChannelMode"),
    ("fcsIeType", "CISCO-FCS-MIB", "fcsIeType"),
    ("fcRouteProto", "CISCO-FC-ROUTE-MIB", "fcRouteProto"),
    ("fcRouteType", "CISCO-FC-ROUTE-MIB", "fcRouteType"),
    ("entSensorType", "CISCO-ENTITY-SENSOR-MIB", "entSensorType"),
    ("entSensorStatus", "CISCO-ENTITY-SENSOR-MIB", "entSensorStatus"),
    ("cefcModuleOperStatus", "CISCO-ENTITY-FRU-CONTROL-MIB", "cefcModuleOperStatus"),
    ("cefcFanTrayOperStatus", "CISCO-ENTITY-FRU-CONTROL-MIB", "cefcFanTrayOperStatus"),
    ("cefcFRUPowerOperStatus", "CISCO-ENTITY-FRU-CONTROL-MIB", "cefcFRUPowerOperStatus"),
    ("dmState", "CISCO-DM-MIB", "dmState"),
    ("entPhysicalClass", "ENTITY-MIB", "entPhysicalClass"),
    ("connUnitType", "FCMGMT-MIB", "connUnitType"),
    ("connUnitState", "FCMGMT-MIB", "connUnitState"),
    ("connUnitStatus", "FCMGMT-MIB", "connUnitStatus"),
    ("connUnitPortType", "FCMGMT-MIB", "connUnitPortType"),
    ("connUnitPortState", "FCMGMT-MIB", "connUnitPortState"),
    ("connUnitPortStatus", "FCMGMT-MIB", "connUnitPortStatus"),
    ("connUnitSensorType", "FCMGMT-MIB", "connUnitSensorType"),
    ("connUnitSensorStatus", "FCMGMT-MIB", "connUnitSensorStatus"),
    ("connUnitSensorCharacteristic", "FCMGMT-MIB", "connUnitSensorCharacteristic"),
    ("fcFxPortPhysAdminStatus", "FIBRE-CHANNEL-FE-MIB", "fcFxPortPhysAdminStatus"),
    ("fcFxPortPhysOperStatus", "FIBRE-CHANNEL-FE-MIB", "fcFxPortPhysOperStatus"),
    ("fcFxPortOperMode", "FIBRE-CHANNEL-FE-MIB", "fcFxPortOperMode"),
]


class GeneratorError(Exception):
    pass


def strip_module(text):
    """The module text without quoted texts and ASN.1 comments."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == '"':
            end = text.find('"', i + 1)
            i = n if end < 0 else end + 1
            out.append('""')
        elif text.startswith("--", i):
            j = i + 2
            while j < n and text[j] != "\n" and not text.startswith("--", j):
                j += 1
            i = j + 2 if text.startswith("--", j) else j
            out.append(" ")
        else:
            out.append(c)
            i += 1
    return "".join(out)


class MibFolder:
    def __init__(self, folder):
        self.folder = folder
        self.texts = {}

    def module(self, name):
        if name not in self.texts:
            path = os.path.join(self.folder, name)
            if not os.path.isfile(path):
                raise GeneratorError(f"{path}: no such MIB module")
            with open(path, encoding="utf-8", errors="replace") as source:
                self.texts[name] = strip_module(source.read())
        return self.texts[name]

    def all_modules(self):
        for name in sorted(os.listdir(self.folder)):
            if os.path.isfile(os.path.join(self.folder, name)) and not name.endswith(".md"):
                yield name


NAMED_NUMBER_RE = re.compile(r"([a-zA-Z][\w-]*)\s*\(\s*(-?\d+)\s*\)")


def enumeration(body):
    pairs = [(int(number), label) for label, number in NAMED_NUMBER_RE.findall(body)]
    if not pairs:
        raise GeneratorError(f"empty enumeration: {body!r}")
    return pairs


def syntax_of_object(text, name):
    match = re.search(r"(?<![\w-])" + re.escape(name) + r"\s+OBJECT-TYPE\s+SYNTAX\s+"
                      r"(INTEGER\s*\{[^}]*\}|[A-Z][\w-]*)", text)
    return match.group(1) if match else None


def syntax_of_type(text, name):
    match = re.search(r"(?<![\w-])" + re.escape(name) + r"\s*::=\s*(?:TEXTUAL-CONVENTION\b.*?SYNTAX\s+)?"
                      r"(INTEGER\s*\{[^}]*\}|[A-Z][\w-]*)", text, re.S)
    return match.group(1) if match else None


def resolve(mibs, module, syntax, seen):
    if syntax.startswith("INTEGER"):
        return enumeration(syntax[syntax.index("{") + 1:syntax.rindex("}")])
    if syntax in seen:
        raise GeneratorError(f"{module}: type loop through {syntax}")
    seen.add(syntax)
    for candidate in [module] + [m for m in mibs.all_modules() if m != module]:
        found = syntax_of_type(mibs.module(candidate), syntax)
        if found:
            return resolve(mibs, candidate, found, seen)
    raise GeneratorError(f"{module}: type {syntax} has no INTEGER enumeration in the MIB folder")


def generate(mib_dir, enums=None):
    mibs = MibFolder(mib_dir)
    lines = [
        "// Generated by tools/gen_mib_enums.py from the MIB modules; do not edit.",
        "// Regenerate: python3 tools/gen_mib_enums.py ../shared/mibs -o viewer/mib_enums.inc",
        "// {attribute, value, label} for every named number of the attribute's syntax.",
    ]
    for key, module, name in (ENUMS if enums is None else enums):
        syntax = syntax_of_object(mibs.module(module), name)
        if not syntax:
            raise GeneratorError(f"{module}: no OBJECT-TYPE {name}")
        pairs = resolve(mibs, module, syntax, set())
        lines.append(f"// {key}: {module} {name} ({syntax.split()[0] if syntax.startswith('INTEGER') else syntax})")
        for number, label in pairs:
            lines.append(f'{{"{key}", {number}, "{label}"}},')
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description="Generate viewer/mib_enums.inc from the MIB modules.")
    parser.add_argument("mib_dir")
    target = parser.add_mutually_exclusive_group(required=True)
    target.add_argument("-o", "--output")
    target.add_argument("--check", metavar="COMMITTED")
    args = parser.parse_args()
    try:
        text = generate(args.mib_dir)
    except GeneratorError as failure:
        print(f"gen_mib_enums: {failure}", file=sys.stderr)
        return 2
    if args.output:
        temporary = args.output + ".tmp"
        with open(temporary, "w", encoding="ascii") as out:
            out.write(text)
        os.replace(temporary, args.output)
        return 0
    try:
        with open(args.check, encoding="ascii") as committed:
            current = committed.read()
    except OSError as failure:
        print(f"gen_mib_enums: {failure}", file=sys.stderr)
        return 1
    if current != text:
        sys.stdout.writelines(difflib.unified_diff(current.splitlines(True), text.splitlines(True),
                                                   args.check, "generated"))
        print(f"gen_mib_enums: {args.check} is not what the generator writes", file=sys.stderr)
        return 1
    print(f"{args.check}: up to date")
    return 0


if __name__ == "__main__":
    sys.exit(main())

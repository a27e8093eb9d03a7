#!/usr/bin/env python3
"""Generates traps/trap_descriptions.inc, the description texts of the trap
catalogue, from the published MIB modules.

The list of notifications is not kept here: the (mib, trapName) pair of every
row is read from the hand-written catalogue, traps/trap_catalogue_data.cpp,
so the catalogue and its descriptions cannot drift apart. For each row the
MIB module named in the row is read from the MIB folder (file name = module
name), and the DESCRIPTION clause of the notification (NOTIFICATION-TYPE in
SMIv2 modules, TRAP-TYPE in SMIv1 modules) is turned into one line: every
line of the quoted text stripped of leading and trailing white space, empty
lines dropped, the rest joined with one blank. ASN.1 comments ("--" up to the
end of the line or up to the next "--") are skipped; a "--" inside a quoted
text is part of the text.

The records write descriptions without escaping, so the generator fails when
a text holds "&", "<", ">" or a quotation mark.

Usage:
  gen_trap_descriptions.py MIB_DIR [-c CATALOGUE] -o OUTPUT
  gen_trap_descriptions.py MIB_DIR [-c CATALOGUE] --check COMMITTED
The second form generates into a temporary file and fails (exit 1, with a
diff) when it differs from the committed file.
"""

import argparse
import difflib
import os
import re
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_CATALOGUE = os.path.join(HERE, "..", "traps", "trap_catalogue_data.cpp")
FORBIDDEN = '&<>"'
LINE_WIDTH = 88


class GeneratorError(Exception):
    pass


# --- catalogue rows ---------------------------------------------------------

ROW_RE = re.compile(r'^\s*\{\s*"([^"]+)"\s*,\s*"([^"]+)"\s*,\s*"(\.[0-9.]+)"\s*,')


def read_catalogue_rows(path):
    """(mib, trapName, trapOid) of every row of trapList, in order."""
    rows = []
    with open(path, encoding="utf-8") as source:
        inside = False
        for line in source:
            if line.startswith("const TrapDef trapList["):
                inside = True
                continue
            if inside and line.startswith("};"):
                break
            if inside:
                match = ROW_RE.match(line)
                if match:
                    rows.append(match.groups())
    if not rows:
        raise GeneratorError(f"{path}: no rows of trapList found")
    return rows


# --- ASN.1 tokens -----------------------------------------------------------

class Token:
    __slots__ = ("kind", "text", "line")

    def __init__(self, kind, text, line):
        self.kind = kind  # "word", "string" or "symbol"
        self.text = text
        self.line = line


def tokenize(text, name):
    tokens = []
    i = 0
    line = 1
    length = len(text)
    while i < length:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif c.isspace():
            i += 1
        elif text.startswith("--", i):
            # A comment ends at the end of the line or at the next "--".
            i += 2
            while i < length and text[i] != "\n" and not text.startswith("--", i):
                i += 1
            if text.startswith("--", i):
                i += 2
        elif c == '"':
            start_line = line
            i += 1
            parts = []
            while True:
                end = text.find('"', i)
                if end < 0:
                    raise GeneratorError(f"{name}:{start_line}: quoted text without its end")
                parts.append(text[i:end])
                line += text.count("\n", i, end)
                i = end + 1
                if text.startswith('"', i):  # "" stands for one quotation mark
                    parts.append('"')
                    i += 1
                    continue
                break
            tokens.append(Token("string", "".join(parts), start_line))
        elif c.isalnum():
            start = i
            i += 1
            while i < length and (text[i].isalnum() or
                                  (text[i] == "-" and not text.startswith("--", i))):
                i += 1
            tokens.append(Token("word", text[start:i], line))
        elif text.startswith("::=", i):
            tokens.append(Token("symbol", "::=", line))
            i += 3
        else:
            tokens.append(Token("symbol", c, line))
            i += 1
    return tokens


def module_name(tokens):
    for first, second in zip(tokens, tokens[1:]):
        if first.kind == "word" and second.kind == "word" and second.text == "DEFINITIONS":
            return first.text
    return None


# --- descriptions -----------------------------------------------------------

def one_line(text):
    lines = (line.strip() for line in text.splitlines())
    return " ".join(line for line in lines if line)


def find_description(tokens, mib, trap_name):
    """The DESCRIPTION text and the value of ::= of one notification."""
    found = []
    for i in range(len(tokens) - 1):
        head, macro = tokens[i], tokens[i + 1]
        if (head.kind == "word" and head.text == trap_name and macro.kind == "word"
                and macro.text in ("NOTIFICATION-TYPE", "TRAP-TYPE")):
            found.append(i)
    if len(found) != 1:
        raise GeneratorError(f"{mib}: {len(found)} definitions of {trap_name}")
    i = found[0] + 2
    macro = tokens[found[0] + 1].text
    description = None
    while i < len(tokens) and tokens[i].text != "::=":
        token = tokens[i]
        if token.kind == "word" and token.text == "DESCRIPTION":
            if i + 1 >= len(tokens) or tokens[i + 1].kind != "string":
                raise GeneratorError(f"{mib}:{token.line}: DESCRIPTION of {trap_name} without text")
            if description is not None:
                raise GeneratorError(f"{mib}:{token.line}: two DESCRIPTION clauses in {trap_name}")
            description = tokens[i + 1].text
            i += 2
            continue
        i += 1
    if description is None or i >= len(tokens):
        raise GeneratorError(f"{mib}: {trap_name} has no DESCRIPTION clause")
    assignment = []
    i += 1
    if tokens[i].text == "{":
        while i < len(tokens) and tokens[i].text != "}":
            assignment.append(tokens[i].text)
            i += 1
        assignment = assignment[1:]
    else:
        assignment = [tokens[i].text]
    return macro, description, assignment


def check_assignment(mib, trap_name, trap_oid, macro, assignment):
    """Guards the hand-written OID against a slip: the notification's own
    number must be the OID's last sub-identifier. A TRAP-TYPE row carries
    the enterprise OID alone, so only its trap number is checked to be 1."""
    number = assignment[-1] if assignment else ""
    if macro == "TRAP-TYPE":
        if number != "1":
            raise GeneratorError(f"{mib}: {trap_name} is TRAP-TYPE number {number}")
        return
    if not number.isdigit() or trap_oid.rsplit(".", 1)[-1] != number:
        raise GeneratorError(
            f"{mib}: {trap_name} is {{ {' '.join(assignment)} }}, catalogue OID {trap_oid}")


def collect_descriptions(mib_dir, rows):
    modules = {}
    result = []
    for mib, trap_name, trap_oid in rows:
        if mib not in modules:
            path = os.path.join(mib_dir, mib)
            try:
                with open(path, encoding="latin-1") as source:
                    tokens = tokenize(source.read(), path)
            except OSError as error:
                raise GeneratorError(f"cannot read MIB module {mib}: {error}")
            if module_name(tokens) != mib:
                raise GeneratorError(f"{path} defines {module_name(tokens)}, not {mib}")
            modules[mib] = tokens
        macro, text, assignment = find_description(modules[mib], mib, trap_name)
        check_assignment(mib, trap_name, trap_oid, macro, assignment)
        line = one_line(text)
        bad = sorted(set(c for c in line if c in FORBIDDEN))
        if bad:
            raise GeneratorError(f"{mib}: description of {trap_name} holds {' '.join(bad)}")
        if not line:
            raise GeneratorError(f"{mib}: description of {trap_name} is empty")
        if any(ord(c) < 0x20 or ord(c) > 0x7e for c in line):
            raise GeneratorError(f"{mib}: description of {trap_name} holds a non-printable character")
        result.append((trap_name, line))
    return result


# --- output -----------------------------------------------------------------

def c_literal_lines(text, indent):
    """The text as adjacent C string literals, broken at blanks."""
    escaped = text.replace("\\", "\\\\")
    room = LINE_WIDTH - indent - 2
    pieces = []
    while len(escaped) > room:
        cut = escaped.rfind(" ", 0, room)
        if cut <= 0:
            cut = room
        else:
            cut += 1  # the blank stays at the end of the piece
        # Never split an escape sequence.
        while escaped[cut - 1] == "\\" and (len(escaped[:cut]) - len(escaped[:cut].rstrip("\\"))) % 2:
            cut -= 1
        pieces.append(escaped[:cut])
        escaped = escaped[cut:]
    pieces.append(escaped)
    return [" " * indent + '"' + piece + '"' for piece in pieces]


def render(descriptions):
    out = [
        "// Description texts of the trap catalogue, one line each, taken from the",
        "// DESCRIPTION clauses of the notifications in the published MIB modules.",
        "// GENERATED by tools/gen_trap_descriptions.py from the (mib, trapName) pairs",
        "// of traps/trap_catalogue_data.cpp: do not edit; regenerate with",
        "//   python3 tools/gen_trap_descriptions.py ../shared/mibs -o traps/trap_descriptions.inc",
        "",
    ]
    for trap_name, text in descriptions:
        out.append(f"constexpr char kDescription_{trap_name}[] =")
        lines = c_literal_lines(text, 4)
        lines[-1] += ";"
        out.extend(lines)
    return "\n".join(out) + "\n"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("mib_dir", help="folder of MIB modules, one file per module name")
    parser.add_argument("-c", "--catalogue", default=DEFAULT_CATALOGUE,
                        help="the hand-written catalogue source (default: %(default)s)")
    target = parser.add_mutually_exclusive_group(required=True)
    target.add_argument("-o", "--output", help="file to write")
    target.add_argument("--check", metavar="COMMITTED",
                        help="generate into a temporary file and compare with COMMITTED")
    args = parser.parse_args(argv)

    try:
        rows = read_catalogue_rows(args.catalogue)
        text = render(collect_descriptions(args.mib_dir, rows))
    except GeneratorError as error:
        print(f"gen_trap_descriptions: {error}", file=sys.stderr)
        return 1

    if args.output:
        with open(args.output, "w", encoding="ascii", newline="\n") as out:
            out.write(text)
        return 0

    with tempfile.NamedTemporaryFile("w", encoding="ascii", newline="\n", suffix=".inc",
                                     delete=False) as out:
        out.write(text)
        generated = out.name
    try:
        with open(generated, encoding="ascii") as fresh:
            fresh_text = fresh.read()
        try:
            with open(args.check, encoding="ascii") as committed:
                committed_text = committed.read()
        except OSError as error:
            print(f"gen_trap_descriptions: {error}", file=sys.stderr)
            return 1
    finally:
        os.unlink(generated)
    if fresh_text != committed_text:
        sys.stdout.writelines(difflib.unified_diff(
            committed_text.splitlines(True), fresh_text.splitlines(True),
            args.check, "generated"))
        print(f"gen_trap_descriptions: {args.check} is not what the generator writes",
              file=sys.stderr)
        return 1
    print(f"{args.check}: up to date ({len(rows)} descriptions)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

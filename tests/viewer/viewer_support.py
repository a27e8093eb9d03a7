"""Shared pieces of the viewer tests: command-line arguments, collecting a
source (generated switch or recording) into a collection file, reading a
collection file independently of the viewer, and reading a rendered page."""

import argparse
import bz2
import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree


def arguments(extra=None):
    parser = argparse.ArgumentParser()
    parser.add_argument("--pelmora", required=True)
    parser.add_argument("--collect", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--shared", required=True)
    if extra:
        extra(parser)
    return parser.parse_args()


class Failures:
    """Collects failed checks; the test fails at the end with all of them."""

    def __init__(self, name):
        self.name = name
        self.messages = []

    def check(self, condition, message):
        if not condition:
            self.messages.append(message)
        return condition

    def equal(self, got, expected, message):
        return self.check(got == expected, f"{message}: got {got!r}, expected {expected!r}")

    def finish(self):
        if self.messages:
            print(f"{self.name}: {len(self.messages)} check(s) failed", file=sys.stderr)
            for message in self.messages[:40]:
                print("  " + message, file=sys.stderr)
            sys.exit(1)
        print(f"{self.name}: passed")


FC_MANAGEMENT_PROBE = "1.3.6.1.4.1.1663.1.3.10.1.1.3.1.1"
CONN_UNIT_ID_COLUMN = "1.3.6.1.3.94.1.6.1.1."


def with_fc_management_probe(text):
    """The recording with the FC-management probe object added: the first
    eight octets of the first connUnitId (as tests/support/recording_text.h)."""
    at = text.find("\n" + CONN_UNIT_ID_COLUMN)
    if at < 0:
        return text
    end = text.find("\n", at + 1)
    _, tag, value = text[at + 1:end].split("|", 2)
    octets = value[:16] if tag == "4x" else value[:8].encode("latin-1").hex()
    return text + FC_MANAGEMENT_PROBE + "|4x|" + octets + "\n"


def snmprec_of(source, args, work):
    """The .snmprec file of a source name: a generated switch or a recording."""
    if source == "generated-mds":
        path = os.path.join(work, "generated-mds.snmprec")
        subprocess.run([sys.executable, os.path.join(args.source, "tools", "gen_mds_switch.py"), "-o", path], check=True)
        return path
    if source == "generated-duz":
        path = os.path.join(work, "generated-duz.snmprec")
        subprocess.run([sys.executable, os.path.join(args.source, "tools", "gen_duz_agent.py"), "-o", path], check=True)
        return path
    recording = os.path.join(args.shared, "recordings", source + ".snmprec")
    if os.path.exists(recording) and source.startswith("fc-switch-"):
        # Collected as the module's own FC-management probe finds such a
        # switch: with the vendor probe object added.
        path = os.path.join(work, source + ".snmprec")
        with open(recording, encoding="latin-1") as text, open(path, "w", encoding="latin-1") as out:
            out.write(with_fc_management_probe(text.read()))
        return path
    if os.path.exists(recording):
        return recording
    packed = recording + ".bz2"
    path = os.path.join(work, source + ".snmprec")
    with bz2.open(packed, "rb") as unpacked, open(path, "wb") as out:
        shutil.copyfileobj(unpacked, out)
    return path


def collect(source, args, work):
    """Collects the source into a collection file in work/; its path."""
    out = os.path.join(work, "collection")
    os.makedirs(out, exist_ok=True)
    run = subprocess.run([args.collect, snmprec_of(source, args, work), out], stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True, check=False)
    match = re.search(r"^Collection file: (.*)$", run.stderr, re.M)
    if run.returncode != 0 or not match:
        raise SystemExit(f"collecting {source} failed: {run.stderr}")
    return match.group(1)


# --- the collection file as the test reads it --------------------------------

def read_collection(path):
    """(root element, {block: [attribute dicts]}, {single element: attributes})."""
    root = ElementTree.parse(path).getroot()
    blocks, singles = {}, {}
    for child in root:
        if "mib" in child.attrib:
            blocks[child.tag] = [dict(entry.attrib) for entry in child.findall("ENTRY")]
        else:
            singles[child.tag] = dict(child.attrib)
    return root, blocks, singles


def hex_id(text, octets):
    """'20:0:0:d:...' -> '20:00:00:0d:...'; other text unchanged."""
    parts = text.split(":") if ":" in text else [text[i:i + 2] for i in range(0, len(text), 2)]
    if len(parts) != octets or not all(re.fullmatch(r"[0-9a-fA-F]{1,2}", p) for p in parts):
        return text
    return ":".join("%02x" % int(p, 16) for p in parts)


def bitmap(text):
    """The entity numbers of an FcList bitmap ('c0:00' -> [1, 2])."""
    octets = [int(p, 16) for p in text.split(":")] if ":" in text else [
        int(text[i:i + 2], 16) for i in range(0, len(text), 2)]
    return [i * 8 + bit + 1 for i, octet in enumerate(octets) for bit in range(8) if octet & (0x80 >> bit)]


# --- the rendered page ---------------------------------------------------------

class Page(html.parser.HTMLParser):
    """The parts of a rendered page the tests read: body attributes, element
    texts by id, tables (rows with data-key, cells by data-field) and the
    zone-set blocks of the active zoning."""

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.body = {}
        self.texts = {}
        self.tables = {}
        self.zonesets = []
        self._text_id = None
        self._table = None
        self._row = None
        self._cell = None
        self._zoneset = None
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        if tag == "body":
            self.body = attributes
        if tag in ("h1", "dd", "span") and "id" in attributes:
            self._text_id = attributes["id"]
            self.texts[self._text_id] = ""
        if tag == "div" and "zoneset" in attributes.get("class", ""):
            self._zoneset = {"vsan": attributes.get("data-vsan"), "name": attributes.get("data-name"), "tables": []}
            self.zonesets.append(self._zoneset)
        if tag == "table" and "id" in attributes:
            self._table = []
            self.tables[attributes["id"]] = self._table
            if self._zoneset is not None:
                self._zoneset["tables"].append(attributes["id"])
        if tag == "tr" and self._table is not None and "data-key" in attributes:
            self._row = {"key": attributes["data-key"], "cells": {}, "hidden": "hidden" in attributes}
            self._table.append(self._row)
        if tag == "td" and self._row is not None:
            self._cell = attributes.get("data-field", "")
            self._row["cells"][self._cell] = ""

    def handle_endtag(self, tag):
        if tag in ("h1", "dd", "span"):
            self._text_id = None
        if tag == "td":
            self._cell = None
        if tag == "tr":
            self._row = None
        if tag == "table":
            self._table = None
        if tag == "div":
            self._zoneset = None

    def handle_data(self, data):
        if self._text_id is not None:
            self.texts[self._text_id] += data
        if self._cell is not None and self._row is not None:
            self._row["cells"][self._cell] += data

    def rows(self, table_id):
        return self.tables.get(table_id, [])


CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--enable-logging=stderr", "--v=0", "--window-size=1400,1800"]


def render(page_path, screenshot_path, work, fragment=""):
    """Loads the page (with #fragment) in headless Chromium once: the DOM
    after the script ran, the console messages and a screenshot."""
    profile = tempfile.mkdtemp(prefix="chromium-profile-", dir=work)
    command = [shutil.which("chromium") or "/usr/bin/chromium"] + CHROMIUM_FLAGS + [
        "--user-data-dir=" + profile, "--screenshot=" + screenshot_path, "--dump-dom", "file://" + os.path.abspath(page_path) + fragment]
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=120, check=False)
    console = [line for line in run.stderr.splitlines() if ":CONSOLE" in line]
    return run.returncode, run.stdout, console

#!/usr/bin/env python3
"""`pelmora view RUN` on a run of the generated SAN with a host cabled into
fabric A only, rendered once in headless Chromium: the index lists every
switch with a link to its page (written beside it), both fabrics with their
switches and inter-switch links in the drawing, every logged-in port with
its switch and interface, the host of one fabric marked as such, and the
audit findings; a switch page shows its own findings.

  view_index_test.py --pelmora BIN --collect BIN --source DIR --shared DIR
"""

import html.parser
import os
import tempfile

import san_support as support


class Drawing(html.parser.HTMLParser):
    """Per fabric block: the switch nodes and links of its drawing."""

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.fabrics = {}
        self._fabric = None
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "div" and a.get("class") == "fabric":
            self._fabric = {"vsan": a.get("data-vsan"), "nodes": [], "links": []}
            self.fabrics[a.get("data-fabric")] = self._fabric
        if self._fabric is None:
            return
        if tag == "g" and "switch-node" in a.get("class", ""):
            self._fabric["nodes"].append(a.get("data-name"))
        if tag == "line" and a.get("class") == "isl":
            self._fabric["links"].append((a.get("data-from"), a.get("data-to"), a.get("data-count")))


def main():
    args = support.arguments()
    failures = support.Failures("san_view_index_test")
    work = tempfile.mkdtemp(prefix="san-view-")
    run, _ = support.make_run(args, work, "run", ["--switches", "3", "--fault", "single-fabric-host"])
    status, out, err = support.pelmora(args, "view", run)
    failures.equal(status, 0, f"view exit status ({err})")
    index = os.path.join(run, "index.html")
    failures.check(out.startswith("View page: " + index), f"view prints the index: {out}")
    code, dom, console = support.render(index, os.path.join(work, "index.png"), work)
    failures.equal(code, 0, "chromium exit status")
    page = support.Page(dom)
    failures.equal(page.body.get("data-ready"), "1", "the script ran")
    failures.equal(page.body.get("data-script-errors"), "0", f"script errors {console}")

    switches = page.rows("switches-table")
    names = sorted(r["cells"]["name"] for r in switches)
    failures.equal(names, ["a1", "a2", "a3", "b1", "b2", "b3"], "switches")
    for r in switches:
        failures.check(r["cells"]["kind"] == "MDS" and r["cells"]["collected"] and r["cells"]["firmware"],
                       f"switch row filled: {r}")
        failures.check(os.path.exists(os.path.join(run, r["cells"]["page"])), f"switch page written: {r['cells']['page']}")
    failures.check('href="' in dom and '.html">' in dom, "switch pages are linked")

    drawing = Drawing(dom)
    failures.equal(sorted(f["vsan"] for f in drawing.fabrics.values()), ["10", "20"], "fabrics")
    for name, fabric in drawing.fabrics.items():
        letter = "a" if fabric["vsan"] == "10" else "b"
        failures.equal(sorted(fabric["nodes"]), [letter + "1", letter + "2", letter + "3"], f"{name}: switches drawn")
        links = sorted(tuple(sorted(link[:2])) + (link[2],) for link in fabric["links"])
        # A chain of port channels of two links each, seen from both ends.
        failures.equal(links, [(letter + "1", letter + "2", "4"), (letter + "2", letter + "3", "4")], f"{name}: ISLs drawn")

    devices = page.rows("devices-table")
    failures.equal(len(devices), 4 * 2 + 2 * 2 + 1, "devices: every logged-in port once")
    for r in devices:
        c = r["cells"]
        failures.check(c["switch"] and c["interface"].startswith("fc1/") and c["fcid"] and c["vsan"] in ("10", "20"),
                       f"device with switch and interface: {c}")
        failures.check(c["role"] in ("initiator", "target"), f"device role: {c}")
        if c["role"] == "initiator":
            failures.check(c["zones"] and c["peers"], f"a host's zones and zoned peers: {c}")
    hosts = {r["cells"]["host"]: r["cells"] for r in page.rows("hosts-table")}
    failures.equal(sorted(hosts), ["host01", "host02", "host03", "host04", "host99"], "hosts")
    failures.equal(hosts.get("host99", {}).get("redundancy"), "one fabric only", "the host cabled into one fabric")
    failures.equal(hosts.get("host01", {}).get("redundancy"), "2 fabrics", "a host in both fabrics")
    findings = [r["cells"] for r in page.rows("findings-table")]
    failures.check(any(f["check"] == "single-fabric-host" and f["object"] == "host99" for f in findings),
                   f"index findings: {findings}")

    # The page of the switch host99 logs in on shows that finding.
    where = next((f["switch"] for f in findings if f["check"] == "single-fabric-host"), "")
    row = next((r["cells"] for r in switches if r["cells"]["name"] == where), None)
    if failures.check(row is not None, f"switch of the finding: {where}"):
        code, dom, console = support.render(os.path.join(run, row["page"]), os.path.join(work, "switch.png"), work)
        switch_page = support.Page(dom)
        failures.check(any(r["cells"]["check"] == "single-fabric-host" for r in switch_page.rows("findings-table")),
                       "the switch page shows its findings")
        failures.equal(switch_page.body.get("data-ready"), "1", "switch page script ran")
    failures.finish()


if __name__ == "__main__":
    main()

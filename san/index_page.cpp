// Lays the SAN out as sections of the sortable, filterable tables of the
// switch page (html_table.h), plus one drawing per fabric. The drawing is
// laid out here, not by the page: switches on a circle whose size grows
// with their number, so 64 switches stay readable; each element carries
// data attributes (node WWN and name, link ends and count) for scripts.
#include "san/index_page.h"

#include <cmath>
#include <cstdio>

#include "viewer/html_table.h"

namespace {

// Formats with one decimal, so every size and coordinate in the drawing has the same short form:
// 448.19 becomes "448.2".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Puts the separator only once some text has been gathered. {"a", "b"} with ", " gives "a, b", and
// an empty list gives "". A leading empty part adds nothing, so {"", "b"} gives "b".
std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : separator) + part;
    return text;
}

// Keeps what follows the last slash, or the whole path when it has none: "pages/sw1.html" gives
// "sw1.html".
std::string fileName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string attribute(const std::string& text) { return htmlEscape(text); }

}  // namespace

// Computes every node position first, then draws all link lines and only then the nodes. SVG
// paints later elements over earlier ones, so the circles cover the line ends.
std::string fabricGraphSvg(const SanFabric& fabric) {
    const size_t n = fabric.nodes.size();
    // A radius of 22n/π gives 44 units of circumference per switch, with 90 as the minimum. For 64
    // switches the radius is about 448.2 and the square side about 1116.4. For 8 switches the
    // minimum of 90 holds and the side is 400. With one switch the radius is 0 and it sits at the
    // centre, 110 from each edge.
    const double radius = n <= 1 ? 0.0 : std::max(90.0, 22.0 * static_cast<double>(n) / 3.14159);
    // Leaves room outside the circle for the node circles and the names drawn 24 units under them.
    const double margin = 110.0;
    const double size = 2 * radius + 2 * margin;
    std::vector<std::pair<double, double>> at;
    for (size_t i = 0; i < n; ++i) {
        // The first switch sits at the top (angle −π/2). Because SVG's y grows downward, the
        // others follow clockwise at equal steps. The max(n, 1) only guards the division.
        const double angle = 2 * 3.14159265358979 * static_cast<double>(i) / static_cast<double>(std::max<size_t>(n, 1)) - 3.14159265358979 / 2;
        at.push_back({size / 2 + radius * std::cos(angle), size / 2 + radius * std::sin(angle)});
    }
    std::string svg = "<svg class=\"fabric-graph\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(size) +
                      "\" height=\"" + number(size) + "\" viewBox=\"0 0 " + number(size) + " " + number(size) +
                      "\" role=\"img\" aria-label=\"" + attribute(fabric.name) + "\">\n";
    for (const SanFabric::Link& link : fabric.links) {
        // link.from and link.to index fabric.nodes, and `at` was filled in that same order, so
        // both must be below n.
        const auto& [x1, y1] = at[link.from];
        const auto& [x2, y2] = at[link.to];
        const size_t count = link.interfaces.size();
        svg += "<line class=\"isl\" data-from=\"" + attribute(fabric.nodes[link.from].name) + "\" data-to=\"" +
               attribute(fabric.nodes[link.to].name) + "\" data-count=\"" + std::to_string(count) + "\" x1=\"" + number(x1) +
               "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) + "\" y2=\"" + number(y2) +
               "\" stroke=\"#2a6f97\" stroke-width=\"" + std::to_string(count > 1 ? 3 : 1) + "\"><title>" +
               htmlEscape(joined(link.interfaces, ", ")) + "</title></line>\n";
        // A pair joined by several interfaces also gets the count written 4 units above the line's
        // midpoint.
        if (count > 1)
            svg += "<text class=\"isl-count\" x=\"" + number((x1 + x2) / 2) + "\" y=\"" + number((y1 + y2) / 2 - 4) +
                   "\" font-size=\"11\" text-anchor=\"middle\">" + std::to_string(count) + "</text>\n";
    }
    for (size_t i = 0; i < n; ++i) {
        const SanFabric::Node& node = fabric.nodes[i];
        const auto& [x, y] = at[i];
        // A node with a negative collected index was seen in the fabric but not read in this run.
        // It is drawn as a white circle, gets the not-collected class, and its title says so.
        const bool collected = node.collected >= 0;
        svg += "<g class=\"switch-node" + std::string(collected ? "" : " not-collected") + "\" data-wwn=\"" +
               attribute(node.wwn) + "\" data-name=\"" + attribute(node.name) + "\"><title>" +
               htmlEscape(node.name + " " + node.wwn + (node.domain.empty() ? "" : " domain " + node.domain) +
                          (collected ? "" : " (not in this run)")) +
               "</title><circle cx=\"" + number(x) + "\" cy=\"" + number(y) + "\" r=\"9\" fill=\"" +
               (collected ? "#2a6f97" : "#ffffff") + "\" stroke=\"#2a6f97\" stroke-width=\"2\"/><text x=\"" + number(x) +
               "\" y=\"" + number(y + 24) + "\" font-size=\"12\" text-anchor=\"middle\">" + htmlEscape(node.name) +
               "</text></g>\n";
    }
    return svg + "</svg>\n";
}

// Skips accepted findings, so the table shows only open ones. Each row is keyed by check, switch,
// VSAN and object, and error rows carry the bad class.
std::string findingsSection(const std::vector<Finding>& findings) {
    HtmlTable table{"findings-table", {"Severity", "Check", "Switch", "Switch WWN", "VSAN", "Object", "Message"},
                    {"severity", "check", "switch", "switchWwn", "vsan", "object", "message"}, {}, {}};
    for (const Finding& f : findings) {
        if (f.accepted) continue;
        table.rows.push_back({f.check + "/" + f.switchName + "/" + f.vsan + "/" + f.object,
                              {severityName(f.severity), f.check, f.switchName, f.switchWwn, f.vsan, f.object, f.message},
                              f.severity == Severity::Error ? "bad" : ""});
    }
    return htmlSection("findings", "Audit findings", table, "no findings");
}

std::string sanIndexPage(const SanModel& san, const std::vector<Finding>& findings, const std::vector<std::string>& pageOf) {
    std::string body = "<h1>SAN: " + std::to_string(san.switches.size()) + " switches, " +
                       std::to_string(san.fabrics.size()) + " fabrics, " + std::to_string(san.devices.size()) +
                       " logged-in ports</h1>\n";
    // Indexed by the severity's enum value (Info 0, Warning 1, Error 2), so counts[2] holds
    // errors. Accepted findings are not counted.
    size_t counts[3] = {0, 0, 0};
    for (const Finding& f : findings)
        if (!f.accepted) ++counts[static_cast<int>(f.severity)];
    // The error and warning counts are also written as data attributes for scripts.
    body += "<p id=\"finding-counts\" data-errors=\"" + std::to_string(counts[2]) + "\" data-warnings=\"" +
            std::to_string(counts[1]) + "\">Findings: " + std::to_string(counts[2]) + " errors, " + std::to_string(counts[1]) +
            " warnings, " + std::to_string(counts[0]) + " notes.</p>\n";
    body += "<nav><a href=\"#switches\">Switches</a> | <a href=\"#fabrics\">Fabrics</a> | <a href=\"#devices\">Devices</a> | "
            "<a href=\"#redundancy\">Redundancy</a> | <a href=\"#findings\">Findings</a></nav>\n";

    HtmlTable switches{"switches-table",
                       {"Switch", "Address", "WWN", "Kind", "Model", "Firmware", "Collected", "Completeness", "Findings", "Page"},
                       {"name", "address", "wwn", "kind", "model", "firmware", "collected", "completeness", "findings", "page"},
                       {}, {}};
    for (size_t i = 0; i < san.switches.size(); ++i) {
        const SanSwitch& sw = san.switches[i];
        const SwitchSummary& s = sw.model.summary;
        // A record tells a table not read from an empty one; a failed-blocks
        // list alone does not, so those blocks are named as yielding nothing.
        const CollectionCompleteness& c = sw.completeness;
        std::string completeness = "complete";
        bool bad = false;
        // With a record, only its own verdict marks the switch incomplete. The cell shows the
        // record's reason or, when it has none, the count of missing blocks, e.g. "incomplete: 3
        // blocks not read".
        if (c.recordFound && !c.complete) {
            completeness = "incomplete: " + (c.reason.empty() ? std::to_string(c.blocksMissing.size()) + " blocks not read" : c.reason);
            bad = true;
        } else if (!c.recordFound && !c.cutTables.empty()) {
            completeness = "tables at their row limit: " + joined(std::vector<std::string>(c.cutTables.begin(), c.cutTables.end()), ", ");
            bad = true;
        } else if (!c.recordFound && !c.blocksMissing.empty()) {
            completeness = "blocks that yielded nothing: " +
                           joined(std::vector<std::string>(c.blocksMissing.begin(), c.blocksMissing.end()), ", ");
        }
        // Rows are keyed by switch WWN. The findings count goes through findingsOfSwitch over all
        // findings, accepted ones included. pageOf must hold an entry for every switch.
        switches.rows.push_back({s.wwn,
                                 {sw.label(), s.address, s.wwn, s.kind, s.model, s.firmware, sw.collected, completeness,
                                  std::to_string(findingsOfSwitch(findings, sw).size()), pageOf[i]},
                                 bad ? "bad" : ""});
    }
    std::string switchSection = htmlSection("switches", "Switches", switches);
    // The page column becomes a link to the switch's own page.
    for (size_t i = 0; i < san.switches.size(); ++i) {
        // The section is rendered first. Then the first cell whose whole text is ">page</td>" is
        // found in the HTML and replaced by a link showing only the file name. A page name not
        // found stays plain text.
        const std::string cell = ">" + htmlEscape(pageOf[i]) + "</td>";
        const size_t at = switchSection.find(cell);
        if (at != std::string::npos)
            switchSection.replace(at, cell.size(),
                                  "><a href=\"" + attribute(pageOf[i]) + "\">" + htmlEscape(fileName(pageOf[i])) + "</a></td>");
    }
    body += switchSection;

    body += "<section id=\"fabrics\"><h2>Fabrics <span class=\"count\">" + std::to_string(san.fabrics.size()) + "</span></h2>\n";
    // Each fabric gets a block holding its drawing and a table of its links. Table ids count
    // fabrics from 1 (isls-1, isls-2, …), so every id on the page differs.
    for (size_t f = 0; f < san.fabrics.size(); ++f) {
        const SanFabric& fabric = san.fabrics[f];
        body += "<div class=\"fabric\" data-fabric=\"" + attribute(fabric.name) + "\" data-vsan=\"" + attribute(fabric.vsan) +
                "\" data-fabric-wwn=\"" + attribute(fabric.fabricWwn) + "\"><h3>" + htmlEscape(fabric.name) + " (fabric " +
                htmlEscape(fabric.fabricWwn) + ")</h3>\n";
        body += fabricGraphSvg(fabric);
        HtmlTable links{"isls-" + std::to_string(f + 1), {"Switch", "Switch", "Links", "Interfaces"},
                        {"from", "to", "count", "interfaces"}, {}, {}};
        // Each row is keyed by the WWNs of its two ends and shows how many interfaces join them,
        // and which.
        for (const SanFabric::Link& link : fabric.links)
            links.rows.push_back({fabric.nodes[link.from].wwn + "-" + fabric.nodes[link.to].wwn,
                                  {fabric.nodes[link.from].name, fabric.nodes[link.to].name,
                                   std::to_string(link.interfaces.size()), joined(link.interfaces, ", ")},
                                  ""});
        body += htmlTable(links) + "</div>\n";
    }
    body += "</section>\n";

    HtmlTable devices{"devices-table",
                      {"Port WWN", "Node WWN", "Alias", "Role", "Fabric", "Switch", "Interface", "VSAN", "FC-ID",
                       "Symbolic port name", "Symbolic node name", "Zones", "Zoned with (logged in)"},
                      {"portWwn", "nodeWwn", "aliases", "role", "fabric", "switch", "interface", "vsan", "fcid",
                       "symbolicPortName", "symbolicNodeName", "zones", "peers"},
                      {}, {}};
    // Rows are keyed by fabric, port WWN and FC-ID. A port that is in no zone is marked bad.
    for (const SanDevice& d : san.devices)
        devices.rows.push_back({d.fabric + "/" + d.portWwn + "/" + d.fcid,
                                {d.portWwn, d.nodeWwn, d.aliases, d.role, d.fabric, d.switchName, d.interface, d.vsan, d.fcid,
                                 d.symbolicPortName, d.symbolicNodeName, joined(d.zones, ", "), joined(d.peers, ", ")},
                                d.zones.empty() ? "bad" : ""});
    body += htmlSection("devices", "Devices", devices, "no port is logged in");

    HtmlTable hosts{"hosts-table", {"Host", "Node WWNs", "Ports", "Fabrics", "Redundancy"},
                    {"host", "nodeWwns", "ports", "fabrics", "redundancy"}, {}, {}};
    // A host seen in fewer than two fabrics, zero included, shows "one fabric only" and is marked
    // bad; otherwise the count, e.g. "2 fabrics".
    for (const SanHost& h : san.hosts) {
        const std::vector<std::string> fabrics(h.fabrics.begin(), h.fabrics.end());
        const bool single = h.fabrics.size() < 2;
        hosts.rows.push_back({h.name,
                              {h.name, joined(h.nodeWwns, ", "), joined(h.portWwns, ", "), joined(fabrics, ", "),
                               single ? "one fabric only" : std::to_string(h.fabrics.size()) + " fabrics"},
                              single ? "bad" : ""});
    }
    body += htmlSection("redundancy", "Hosts and their fabrics", hosts, "no initiator is logged in");
    // The findings section comes last, built by the same function that builds a switch page's
    // section.
    body += findingsSection(findings);
    return htmlPage("SAN - pelmora view", body);
}

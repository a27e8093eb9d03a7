/*
 * Adds a record's completeness to a rendered HTML page. A line saying when and how the collection
 * ran goes in after the navigation. For an incomplete collection, a banner names the blocks not
 * read or cut, and a note goes under the heading of each page section built from such blocks.
 * Sections are found by their id, and blocks map to sections through one fixed table.
 */
#include "viewer/collection_record_banner.h"

#include <vector>

#include "viewer/html_table.h"

namespace {

// The sections of the page and the blocks they are made of.
struct SectionBlocks {
    const char* section;
    std::vector<const char*> blocks;
};

// The section ids must match the id attributes of the page's section elements; a section missing
// from the page is skipped. The table is built once, on the first call.
const std::vector<SectionBlocks>& sectionBlocks() {
    static const std::vector<SectionBlocks> table = {
        {"interfaces", {"MDS_IF_ENTRY", "MDS_IF_EXTENSION2", "MDS_FC_IF_ENTRY", "MDS_IF_EXTENSION"}},
        {"vsans", {"MDS_VSAN", "MDS_VSAN_INTERFACE"}},
        {"active-zoning", {"MDS_ENFORCED_ZONE_SET", "MDS_ZONE_ENFORCED", "MDS_ZONE_ENFORCED_MEMBER",
                           "MDS_ZONE_ENFORCED_ALIAS"}},
        {"zonesets", {"MDS_ZONE_SET"}},
        {"zones", {"MDS_ZONE", "MDS_ZONE_MEMBER"}},
        {"aliases", {"MDS_ZONE_ALIAS"}},
        {"nameserver", {"MDS_FC_NAME_SERVER", "DUZ_FC_CONN_UNIT_SNS"}},
        {"portchannels", {"MDS_PORT_CHANNEL"}},
        {"fabric", {"MDS_INTERCONNECT_ELEMENTS", "MDS_FCS_MGMT_ADDR_LIST"}},
        {"domains", {"MDS_DOMAIN_MANAGER_ENTRY"}},
        {"units", {"DUZ_FC_CONN_UNIT"}},
        {"ports", {"DUZ_FC_CONN_UNIT_PORT"}},
        {"sensors", {"DUZ_FC_CONN_UNIT_SENSOR"}},
        {"hardware", {"MDS_PHYSICAL_ENTITY", "MDS_ENTITY_FRU_FAN_STATUS", "MDS_ENTITY_FRU_POWER_STATUS",
                      "MDS_ENTITY_FRU_MODULE_ENTRY", "MDS_ENTITY_SENSOR_VALUE"}},
        {"unit-zones", {"DUZ_FC_CONN_UNIT_ZONE"}},
        {"unit-aliases", {"DUZ_FC_CONN_UNIT_ZONE_ALIAS"}},
    };
    return table;
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// "not read: BLOCK (reason)" / "cut at the row limit: BLOCK (rows)" for
// the section's blocks, or "" when all were read.
std::string sectionNote(const CollectionRecord& record, const SectionBlocks& section) {
    std::string note;
    for (const char* name : section.blocks) {
        const BlockRecord* block = record.find(name);
        // A block the record does not list is taken as read.
        if (block == nullptr) continue;
        std::string line;
        if (block->outcome == BlockOutcome::NotRead)
            line = "not read: " + block->block + (block->reason.empty() ? "" : " (" + block->reason + ")");
        else if (block->outcome == BlockOutcome::Cut)
            line = "cut at the row limit: " + block->block + " (" + std::to_string(block->rows) + " rows)";
        // Read and Empty leave `line` empty and add nothing; each line is escaped before it goes
        // into the markup.
        if (!line.empty()) note += "<p class=\"not-read\">" + htmlEscape(line) + "</p>\n";
    }
    return note;
}

}  // namespace

std::string withCompleteness(const std::string& page, const CollectionRecord& record) {
    std::string banner = "<p id=\"collected-at\">Collected " + htmlEscape(record.started) + " to " +
                         htmlEscape(record.ended) + " (SNMP " + htmlEscape(record.snmpVersion) + ", " +
                         std::to_string(record.requests) + " requests)</p>\n";
    if (!record.complete) {
        const std::vector<std::string> notRead = record.blocksWith(BlockOutcome::NotRead);
        const std::vector<std::string> cut = record.blocksWith(BlockOutcome::Cut);
        banner += "<div id=\"incomplete\" class=\"banner bad\"><strong>Incomplete collection:</strong> " +
                  htmlEscape(record.reason) + ".";
        if (!notRead.empty()) banner += " Not read: " + htmlEscape(joined(notRead)) + ".";
        if (!cut.empty()) banner += " Cut at the row limit: " + htmlEscape(joined(cut)) + ".";
        banner += " Sections below that depend on these blocks are not complete.</div>\n";
    }
    std::string out = page;
    const size_t nav = out.find("</nav>\n");
    // 7 is the length of "</nav>\n", so the banner starts just after it; a page with no nav gets
    // the banner at the very top.
    out.insert(nav == std::string::npos ? 0 : nav + 7, banner);
    // A complete record gets only the collected-at line, even if some block in it is marked cut or
    // not read.
    if (record.complete) return out;
    for (const SectionBlocks& section : sectionBlocks()) {
        const std::string note = sectionNote(record, section);
        if (note.empty()) continue;
        // Only the first section with that id gets the note.
        const size_t start = out.find("<section id=\"" + std::string(section.section) + "\">");
        if (start == std::string::npos) continue;
        // After the heading, outside a folding section's summary line.
        const size_t heading = out.find("</h2>", start);
        if (heading == std::string::npos) continue;
        // 5 and 10 are the lengths of "</h2>" and "</summary>"; when the summary closes right
        // after the heading, the note goes after it, so it is not part of the summary line.
        const size_t summary = out.compare(heading + 5, 10, "</summary>") == 0 ? heading + 15 : heading + 5;
        out.insert(summary, "\n" + note);
    }
    return out;
}

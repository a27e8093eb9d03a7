// The oracle of the DUZ tests (see duz_model.h). It shares nothing with the
// module but the catalogue data and the index decoders (tested on their own):
// walks, filters and texts are worked out here from the agent's data.
#include "tests/collect/duz_model.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace duz {

namespace {

// Only the first eight octets of this object's value are used; they become the wwn attribute of
// the document header.
constexpr const char* kProbeTwoOid = ".1.3.6.1.4.1.1663.1.3.10.1.1.3.1.1";
constexpr const char* kSysNameOid = ".1.3.6.1.2.1.1.5.0";
constexpr const char* kSysDescrOid = ".1.3.6.1.2.1.1.1.0";
// expectDuzRun steps through this column with GETNEXT until a value of 3 comes back. The number of
// steps taken becomes the unit position.
constexpr const char* kProxyMasterColumn = ".1.3.6.1.3.94.1.6.1.12";
// This column is walked the same number of GETNEXT steps as the position, and the value reached
// becomes the unit id.
constexpr const char* kConnUnitIdColumn = ".1.3.6.1.3.94.1.6.1.1";
// Upper bound on the position loop. With no answer of 3, the position ends at 18.
constexpr int kLastUnitPosition = 18;
// systemText cuts the value to this many octets before stopping at the first NUL.
constexpr size_t kSystemBufferSize = 255;

// The name becomes the XML attribute name, and the value is fetched from the OID.
struct Attribute {
    const char* name;
    const char* oid;
};

// Array order sets the attribute order in DUZ_SYSTEM_OWNER. If any one of these objects is
// missing, the whole element is dropped.
const Attribute kSystemGroup[] = {
    {"sysDescr", ".1.3.6.1.2.1.1.1.0"},   {"sysObjectID", ".1.3.6.1.2.1.1.2.0"}, {"sysUpTime", ".1.3.6.1.2.1.1.3.0"},
    {"sysContact", ".1.3.6.1.2.1.1.4.0"}, {"sysName", ".1.3.6.1.2.1.1.5.0"},     {"sysLocation", ".1.3.6.1.2.1.1.6.0"},
    {"sysServices", ".1.3.6.1.2.1.1.7.0"},
};
const Attribute kFcGeneral[] = {
    {"fcFeFabricName", ".1.3.6.1.2.1.75.1.1.1.0"},
    {"fcFeElementName", ".1.3.6.1.2.1.75.1.1.2.0"},
    {"fcFeModuleCapacity", ".1.3.6.1.2.1.75.1.1.3.0"},
};

// Blocks whose rows must carry the selected unit's id in their first column.
const char* const kUnitBlocks[] = {"DUZ_FC_CONN_UNIT_PORT_STAT", "DUZ_FC_CONN_UNIT_REVS",   "DUZ_FC_CONN_UNIT_PORT",
                                   "DUZ_FC_CONN_UNIT_EVENTS",    "DUZ_FC_CONN_UNIT_LINK",   "DUZ_FC_CONN_UNIT_SENSOR",
                                   "DUZ_FC_CONN_UNIT_SNS"};
// Unit blocks are filtered only when their first column's name is in this list; otherwise every
// row of such a block is kept.
const char* const kUnitIdColumns[] = {"connUnitSnsId",      "connUnitRevsUnitId",  "connUnitSensorUnitId",
                                      "connUnitPortUnitId", "connUnitLinkUnitId",  "connUnitEventUnitId",
                                      "connUnitPortStatUnitId"};
// Blocks whose rows must carry the selected position as module index (the
// first index component).
const char* const kModuleBlocks[] = {"DUZ_FC_ERROR_FXPORT", "DUZ_FC_PORT_STATUS", "DUZ_FC_PORT_PHYS",
                                     "DUZ_FC_PORT_LOGIN",   "DUZ_FC_ACCT_CLASS2", "DUZ_FC_ACCT_CLASS3",
                                     "DUZ_FC_CAP_FXPORT"};

// Linear search that compares string contents, not pointers.
template <size_t N>
bool listed(const char* const (&list)[N], const std::string& name) {
    for (const char* entry : list)
        if (name == entry) return true;
    return false;
}

// Decides whether a tag-4 value is rendered as text or as hex. Tab, newline and CR count as
// printable.
bool printable(unsigned char c) { return (c >= 0x20 && c <= 0x7e) || c == '\t' || c == '\n' || c == '\r'; }

// Each octet becomes two lowercase hex digits, with colons between octets. For example, bytes 0x01
// 0xab give "01:ab", and an empty input gives "".
std::string hexOctets(const std::string& octets) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < octets.size(); ++i) {
        if (i > 0) text += ':';
        text += digits[static_cast<unsigned char>(octets[i]) >> 4];
        text += digits[static_cast<unsigned char>(octets[i]) & 0x0f];
    }
    return text;
}

// Two hex digits make one octet, so "0aff" gives 0x0a and 0xff. Odd lengths and pairs that strtol
// does not fully consume, such as "0g", return false.
bool decodeHex(const std::string& hex, std::string& octets) {
    if (hex.size() % 2 != 0) return false;
    octets.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = hex.substr(i, 2);
        const long value = std::strtol(pair.c_str(), &end, 16);
        if (end != pair.c_str() + 2) return false;
        octets.push_back(static_cast<char>(value));
    }
    return true;
}

// Objects with these tags are stored, but get() reports them as absent.
bool isException(const std::string& tag) { return tag == "128" || tag == "129" || tag == "130"; }

// With no NUL, find returns npos and the whole string is kept.
std::string upToNul(const std::string& text) { return text.substr(0, text.find('\0')); }

// Unlike escapeAttribute, this keeps tab, newline and CR as they are. It is used for the header
// attributes.
std::string escapeMarkup(const std::string& text) {  // the module's own escaping: & < > "
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&#38;"; break;
        case '<': out += "&#60;"; break;
        case '>': out += "&#62;"; break;
        case '"': out += "&#34;"; break;
        default: out += c;
        }
    }
    return out;
}

// "fcFxPortName:3" gives "fcFxPortName". A spec with no colon is returned whole.
std::string columnName(const char* spec) { return std::string(spec, std::strcspn(spec, ":")); }

// "fcFxPortName:3" gives 3. No colon, or no digits after it, gives 0.
uint32_t columnNumber(const char* spec) {
    const char* colon = std::strchr(spec, ':');
    return colon == nullptr ? 0 : static_cast<uint32_t>(std::strtoul(colon + 1, nullptr, 10));
}

// oid is taken by value, so the caller's entry stays unchanged. Entry .1.2, column 3 and instance
// .5.6 give .1.2.3.5.6.
Oid concat(Oid oid, uint32_t column, const Oid& instance = {}) {
    oid.push_back(column);
    oid.insert(oid.end(), instance.begin(), instance.end());
    return oid;
}

// sysName and sysDescr as _mds_switchname/_mds_switchdescr read them: the
// value's octets (at most 255) up to the first NUL, "unknown" without an object.
std::string systemText(const AgentModel& agent, const char* oid) {
    const AgentObject* object = agent.get(parseOid(oid));
    if (object == nullptr) return "unknown";
    // A present object with any other tag gives an empty name, not "unknown".
    if (object->tag != "4" && object->tag != "64") return "";
    return upToNul(object->value.substr(0, kSystemBufferSize));
}

// One GET of a scalar group written by write_oids_fmtd; empty when one of the
// objects is missing (the whole GET fails).
template <size_t N>
bool groupAttributes(const AgentModel& agent, const Attribute (&group)[N], std::string& attributes) {
    // Each pair is followed by a space, so the caller appends "/>" straight after. On false the
    // partial text is discarded by the caller.
    attributes.clear();
    for (const Attribute& attribute : group) {
        const AgentObject* object = agent.get(parseOid(attribute.oid));
        if (object == nullptr) return false;
        attributes += std::string(attribute.name) + "=\"" + escapeAttribute(AgentModel::render(*object)) + "\" ";
    }
    return true;
}

// The text of a column of one row as _stringValue reads it after a GET.
std::string columnText(const AgentModel& agent, const Oid& entry, const char* spec, const Oid& instance) {
    const AgentObject* object = agent.get(concat(entry, columnNumber(spec), instance));
    // A missing cell reads as an empty string, so it matches only an empty unit id.
    return object == nullptr ? std::string() : upToNul(AgentModel::render(*object));
}

// Decides whether one walked row shows up as an ENTRY. The test depends on which of three block
// families the block's name falls into, and every other block keeps all its rows.
bool rowSelected(const AgentModel& agent, const TableBlockDef& block, const Oid& entry, const Oid& instance,
                 int32_t position, const std::string& unitId) {
    const std::string name = block.name;
    if (listed(kUnitBlocks, name)) {
        if (!listed(kUnitIdColumns, columnName(block.columns[0]))) return true;
        return columnText(agent, entry, block.columns[0], instance) == unitId;
    }
    if (name == "DUZ_FC_CONFIG_FXPORT") {
        for (int k = 0; k < block.ncols; ++k) {
            if (columnName(block.columns[k]) != "fcFxPortName") continue;
            const std::string portName = columnText(agent, entry, block.columns[k], instance);
            // The text from offset 5, at most 11 characters, must occur in the unit id. A name of
            // exactly 5 characters gives an empty piece, which find matches at 0, so the row is
            // kept. Shorter names drop the row.
            return portName.size() >= 5 && unitId.find(portName.substr(5, 11)) != std::string::npos;
        }
        return true;
    }
    if (listed(kModuleBlocks, name))
        return position == 0 || (!instance.empty() && instance[0] == static_cast<uint32_t>(position));
    return true;
}

}  // namespace

// Empty parts are skipped, so a leading dot or doubled dots are ignored. std::stoul throws on a
// non-numeric part.
Oid parseOid(const std::string& dotted) {
    Oid oid;
    std::istringstream in(dotted);
    for (std::string part; std::getline(in, part, '.');)
        if (!part.empty()) oid.push_back(static_cast<uint32_t>(std::stoul(part)));
    return oid;
}

std::string oidText(const Oid& oid) {
    std::string text;
    // Every component gets a leading dot, and an empty OID gives "".
    for (uint32_t id : oid) text += "." + std::to_string(id);
    return text;
}

bool oidUnder(const Oid& oid, const Oid& prefix) {
    // The size test is strict, so an OID does not count as under itself.
    return oid.size() > prefix.size() && std::equal(prefix.begin(), prefix.end(), oid.begin());
}

// Each line is "oid|tag|value". Blank lines and '#' lines are skipped. Lines without two bars, or
// with bad hex, are skipped and make the result false. A later line for the same OID overwrites
// the earlier one.
bool AgentModel::loadText(const std::string& text) {
    bool all = true;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const size_t first = line.find('|');
        const size_t second = first == std::string::npos ? first : line.find('|', first + 1);
        if (second == std::string::npos) {
            all = false;
            continue;
        }
        AgentObject object;
        object.tag = line.substr(first + 1, second - first - 1);
        object.value = line.substr(second + 1);
        // A tag ending in 'x' holds its value as hex. The 'x' is dropped, so "4x|4142" stores tag
        // "4" with bytes "AB".
        if (!object.tag.empty() && object.tag.back() == 'x') {
            object.tag.pop_back();
            std::string octets;
            if (!decodeHex(object.value, octets)) {
                all = false;
                continue;
            }
            object.value = octets;
        } else if (object.tag == "64") {
            std::string octets;
            // A tag-64 value is written dotted and stored as one byte per component; each
            // component is truncated to a byte by the char cast.
            for (uint32_t part : parseOid(object.value)) octets.push_back(static_cast<char>(part));
            object.value = octets;
        }
        _objects[parseOid(line.substr(0, first))] = object;
    }
    return all;
}

bool AgentModel::loadFile(const std::string& path) {
    // Opened in binary, so CRs reach loadText, which strips them.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    return loadText(text.str());
}

const AgentObject* AgentModel::get(const Oid& oid) const {
    auto found = _objects.find(oid);
    // Missing objects and exception tags both yield nullptr, which is how a failed GET is
    // modelled.
    return found == _objects.end() || isException(found->second.tag) ? nullptr : &found->second;
}

const std::pair<const Oid, AgentObject>* AgentModel::next(const Oid& oid) const {
    // upper_bound returns the first OID strictly greater, like a GETNEXT. It is not confined to
    // any subtree, and it can return exception-tagged objects.
    auto found = _objects.upper_bound(oid);
    return found == _objects.end() ? nullptr : &*found;
}

std::vector<Oid> AgentModel::instancesUnder(const Oid& prefix) const {
    std::vector<Oid> instances;
    // Vector keys sort lexicographically, so a subtree is contiguous after the prefix. Each
    // instance is the suffix left after removing the prefix.
    for (auto it = _objects.upper_bound(prefix); it != _objects.end() && oidUnder(it->first, prefix); ++it)
        instances.emplace_back(it->first.begin() + static_cast<long>(prefix.size()), it->first.end());
    return instances;
}

std::string AgentModel::render(const AgentObject& object) {
    const std::string& tag = object.tag;
    // The value is parsed wide and cast to 32 bits, so "4294967295" renders as "-1".
    if (tag == "2") return std::to_string(static_cast<int32_t>(std::stoll(object.value)));
    if (tag == "65" || tag == "66" || tag == "67") return std::to_string(static_cast<uint32_t>(std::stoull(object.value)));
    if (tag == "70") return std::to_string(std::stoull(object.value));
    // An OID value gets a leading dot unless it is empty or already has one.
    if (tag == "6") return object.value.empty() || object.value[0] == '.' ? object.value : "." + object.value;
    if (tag == "64") {
        std::string text;
        for (size_t i = 0; i < object.value.size(); ++i)
            text += (i ? "." : "") + std::to_string(static_cast<unsigned char>(object.value[i]));
        return text;
    }
    if (tag == "68") return hexOctets(object.value);
    if (tag == "4") {
        std::string text = object.value;
        // One trailing NUL is ignored for the text test: "ab\0" renders "ab". "\x01" renders "01",
        // and "\0" alone renders "00", because hex uses the original value.
        if (!text.empty() && text.back() == '\0') text.pop_back();
        bool asText = !text.empty();
        for (char c : text) asText = asText && printable(static_cast<unsigned char>(c));
        return asText ? text : hexOctets(object.value);
    }
    // Any tag not handled above, including the null tag, renders as "".
    return "";  // NULL
}

bool AgentModel::integerValue(const AgentObject& object, int& value) {
    if (object.tag == "2") {
        value = static_cast<int32_t>(std::stoll(object.value));
        return true;
    }
    if (object.tag == "65" || object.tag == "66" || object.tag == "67") {
        // Unsigned tags are cast to int, so 4294967295 yields -1. Other tags return false and
        // leave value untouched.
        value = static_cast<int>(static_cast<uint32_t>(std::stoull(object.value)));
        return true;
    }
    return false;
}

// Also escapes tab, newline and CR, which escapeMarkup leaves alone. It is used for every
// attribute value taken from the agent.
std::string escapeAttribute(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&#38;"; break;
        case '<': out += "&#60;"; break;
        case '>': out += "&#62;"; break;
        case '"': out += "&#34;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
    return out;
}

// Predicts one table block. It walks the first column's instances, trims them by position or row
// limit, filters them with rowSelected, and builds one ENTRY line per kept row. The trimmed walk
// alone decides reached and dots, so a block whose rows are all filtered out still counts as
// reached.
ExpectedBlock expectDuzBlock(const AgentModel& agent, const TableBlockDef& block, int32_t position,
                             const std::string& unitId) {
    ExpectedBlock expected;
    expected.name = block.name;
    const Oid entry = parseOid(block.entryOid);
    // Only the first column fixes the row set. Other cells are fetched per row, and a missing cell
    // just drops its attribute.
    std::vector<Oid> rows = agent.instancesUnder(concat(entry, columnNumber(block.columns[0])));
    if (expected.name == "DUZ_FC_CONFIG_MODULES" && position >= 1) {
        // The walk reaches the position-th row only; past the end of the column
        // it reaches nothing.
        if (rows.size() >= static_cast<size_t>(position))
            rows = {rows[static_cast<size_t>(position) - 1]};
        else
            rows.clear();
        expected.dots = "..";
    } else {
        // The row limit is applied before filtering, so fewer ENTRY lines than rowLimit may appear
        // even when more rows match.
        if (rows.size() > static_cast<size_t>(block.rowLimit)) rows.resize(static_cast<size_t>(block.rowLimit));
        expected.dots = rows.empty() ? ".." : "...";
    }
    expected.reached = !rows.empty();
    if (!expected.reached) return expected;

    expected.element = "\t<" + expected.name + "  mib=\"" + block.mib + "\">\n";
    for (const Oid& instance : rows) {
        if (!rowSelected(agent, block, entry, instance, position, unitId)) continue;
        std::string index;
        // The decoder receives the instance with a leading dot and writes the index attributes
        // into index.
        block.indexDecoder(block.indexParts, block.nidx, oidText(instance), index);
        std::string line = "\t\t<ENTRY " + index;
        for (int k = 0; k < block.ncols; ++k) {
            const AgentObject* object = agent.get(concat(entry, columnNumber(block.columns[k]), instance));
            if (object != nullptr)
                line += columnName(block.columns[k]) + "=\"" + escapeAttribute(AgentModel::render(*object)) + "\" ";
        }
        // Each attribute already ends in a space, so the line closes with two spaces before "/>".
        line += " />\n";
        expected.entries.push_back(line);
        expected.element += line;
    }
    expected.element += "\t</" + expected.name + ">\n";
    return expected;
}

ExpectedRun expectDuzRun(const AgentModel& agent, const std::string& endpoint, const std::string& community) {
    ExpectedRun run;

    // The switch WWN: the probe's first eight octets, zero-padded.
    std::string octets(8, '\0');
    if (const AgentObject* probe = agent.get(parseOid(kProbeTwoOid)))
        octets.replace(0, std::min<size_t>(8, probe->value.size()), probe->value.substr(0, 8));
    const std::string wwn = hexOctets(octets);
    const std::string switchName = systemText(agent, kSysNameOid);

    run.console = "\nSystem Name : " + switchName + " [" + endpoint + "]" + "\nDescription : " +
                  systemText(agent, kSysDescrOid) + "\nCollecting...\n";
    run.console += "\nDUZ_SYSTEM_OWNER..";
    // The header attributes use escapeMarkup, while block attributes use escapeAttribute.
    run.document = "<DUZ_SW ipaddress=\"" + escapeMarkup(endpoint) + "\" community=\"" + escapeMarkup(community) +
                   "\" wwn=\"" + wwn + "\" switchName=\"" + escapeMarkup(switchName) + "\" >\n";
    std::string attributes;
    // On success the console shows three dots after the group name; on failure it shows two.
    if (groupAttributes(agent, kSystemGroup, attributes)) {
        run.document += "\t\t<DUZ_SYSTEM_OWNER " + attributes + "/>\n";
        run.console += ".";
    }
    run.console += "\nDUZ_FC_CONFIG_GENERAL..";
    if (groupAttributes(agent, kFcGeneral, attributes)) {
        // Unlike DUZ_SYSTEM_OWNER, this element has no leading tabs.
        run.document += "<DUZ_FC_CONFIG_GENERAL " + attributes + "/>\n";
        run.console += ".";
    }

    // Unit selection: the position is the number of GETNEXTs along the
    // proxy-master column until one answers 3 (at most 18); the id is the
    // value reached by as many GETNEXTs along the connUnitId column.
    Oid cursor = parseOid(kProxyMasterColumn);
    // Each pass does one GETNEXT from the cursor. If next returns nullptr, the cursor stays put
    // and counting goes on until 18. Values 1, 1, 3 give position 3.
    run.position = 1;
    for (;;) {
        int value = 0;
        const auto* found = agent.next(cursor);
        if (found != nullptr) cursor = found->first;
        if (found != nullptr && AgentModel::integerValue(found->second, value) && value == 3) break;
        if (run.position == kLastUnitPosition) break;
        ++run.position;
    }
    cursor = parseOid(kConnUnitIdColumn);
    const AgentObject* reached = nullptr;
    // This walk is not bounded to the connUnitId column, so a value past it can be reached. If the
    // walk runs off the end, reached is nullptr and the unit id is empty.
    for (int32_t step = 0; step < run.position; ++step) {
        const auto* found = agent.next(cursor);
        reached = found == nullptr ? nullptr : &found->second;
        if (found != nullptr) cursor = found->first;
    }
    run.unitId = reached == nullptr ? std::string() : upToNul(AgentModel::render(*reached));

    // The blocks are handled in duzBlocks order. Each one adds its console line and element even
    // when it was not reached.
    for (const TableBlockDef& block : duzBlocks) {
        ExpectedBlock expected = expectDuzBlock(agent, block, run.position, run.unitId);
        run.console += "\n" + expected.name + expected.dots;
        run.document += expected.element;
        // Failed names are joined with a trailing colon each, as in "A:B:".
        if (!expected.reached) run.failed += expected.name + ":";
        run.blocks.push_back(std::move(expected));
    }
    // The failed-blocks element appears only when at least one block was not reached.
    if (!run.failed.empty()) run.document += "<DUZ_FAILED_BLOCKS blocks=\"" + run.failed + "\" />\n";
    run.document += "</DUZ_SW>\n";
    // The closing message is appended whatever the block results were.
    run.console += "\nCollection has been done successfully!!!\n";
    return run;
}

}  // namespace duz

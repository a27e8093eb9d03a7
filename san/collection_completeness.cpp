// Reads the few fields of the completeness record the SAN checks need. The
// record is small and flat; this scanner takes string and boolean values by
// key and the block objects in order, and ignores everything else.
#include "san/collection_completeness.h"

#include <fstream>

#include "collect/block_catalogue.h"
#include <sstream>

namespace {

// The string value after `"key":` starting at `from`, or npos.
size_t stringValue(const std::string& json, const std::string& key, size_t from, size_t until, std::string& value) {
    const std::string quoted = "\"" + key + "\"";
    size_t at = json.find(quoted, from);
    if (at == std::string::npos || at >= until) return std::string::npos;
    at = json.find_first_not_of(" \t\r\n", at + quoted.size());
    if (at == std::string::npos || json[at] != ':') return std::string::npos;
    at = json.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string::npos || at >= until) return std::string::npos;
    value.clear();
    if (json[at] != '"') {  // true, false, a number
        const size_t end = json.find_first_of(",}] \t\r\n", at);
        value = json.substr(at, end == std::string::npos ? std::string::npos : end - at);
        return at;
    }
    for (size_t i = at + 1; i < json.size(); ++i) {
        if (json[i] == '\\' && i + 1 < json.size()) {
            value += json[++i];
        } else if (json[i] == '"') {
            return at;
        } else {
            value += json[i];
        }
    }
    return std::string::npos;
}

}  // namespace

bool parseCompletenessRecord(const std::string& json, CollectionCompleteness& result) {
    std::string value;
    if (stringValue(json, "format", 0, json.size(), value) == std::string::npos) return false;
    result.recordFound = true;
    const size_t blocks = json.find("\"blocks\"");
    const size_t head = blocks == std::string::npos ? json.size() : blocks;
    if (stringValue(json, "complete", 0, head, value) != std::string::npos) result.complete = value == "true";
    if (stringValue(json, "reason", 0, head, value) != std::string::npos) result.reason = value;
    if (stringValue(json, "ended", 0, head, value) != std::string::npos) result.ended = value;
    if (blocks == std::string::npos) return true;
    size_t at = blocks;
    while (true) {
        const size_t open = json.find('{', at);
        if (open == std::string::npos) break;
        const size_t close = json.find('}', open);
        if (close == std::string::npos) break;
        std::string block, outcome;
        if (stringValue(json, "block", open, close, block) != std::string::npos &&
            stringValue(json, "outcome", open, close, outcome) != std::string::npos &&
            (outcome == "not-read" || outcome == "cut"))
            result.blocksMissing.insert(block);
        at = close + 1;
    }
    return true;
}

CollectionCompleteness collectionCompleteness(const CollectionFile& file) {
    CollectionCompleteness result;
    std::string recordPath = file.path;
    if (recordPath.size() > 4 && recordPath.compare(recordPath.size() - 4, 4, ".xml") == 0)
        recordPath.resize(recordPath.size() - 4);
    recordPath += ".record.json";
    std::ifstream in(recordPath, std::ios::binary);
    if (in) {
        std::ostringstream text;
        text << in.rdbuf();
        parseCompletenessRecord(text.str().substr(0, 16 << 20), result);
    }
    // The record tells an empty table from one not read; the failed-blocks
    // list does not, so without a record every block it names counts.
    if (!result.recordFound) {
        for (const std::string& block : file.failedBlocks) result.blocksMissing.insert(block);
        // A table with exactly as many rows as the module's row limit for it
        // was most likely cut there.
        for (const TableBlockDef& block : mdsBlocks) {
            const auto rows = file.blocks.find(block.name);
            if (rows != file.blocks.end() && block.rowLimit > 0 && rows->second.size() == static_cast<size_t>(block.rowLimit)) {
                result.blocksMissing.insert(block.name);
                result.cutTables.insert(block.name);
            }
        }
        result.complete = file.failedBlocks.empty() && result.cutTables.empty();
    }
    return result;
}

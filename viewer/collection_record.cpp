/*
 * Turns a completeness record into JSON text and back, and reads the record that sits beside a
 * collection file. Outcomes are written and parsed as names through one table. Parsing goes
 * through member(), so an absent or null member keeps the default of CollectionRecord or
 * BlockRecord. A member of the wrong type, an unknown format or outcome, or a block without a name
 * refuses the whole record.
 */
#include "viewer/collection_record.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

struct OutcomeName {
    BlockOutcome outcome;
    const char* name;
};

// The one mapping between outcomes and their JSON names, used by both blockOutcomeName and
// blockOutcomeFromName; an outcome added to the enum needs a row here, or it is written as "read".
constexpr OutcomeName kOutcomeNames[] = {
    {BlockOutcome::Read, "read"},
    {BlockOutcome::Empty, "empty"},
    {BlockOutcome::NotRead, "not-read"},
    {BlockOutcome::Cut, "cut"},
};

// The only format parseCollectionRecord accepts; a record with any other "format" value is
// refused.
constexpr int kFormat = 1;

// A member of the expected JSON type, or the default when it is absent.
template <typename T>
bool member(const Json& object, const char* name, T& value, std::string& error) {
    const auto found = object.find(name);
    // Absent and null both leave `value` as it was, so a record that omits "format" keeps the
    // default 1 and is accepted.
    if (found == object.end() || found->is_null()) return true;
    try {
        // get<T> throws on a type mismatch, for example "rows": "12" where a long is expected; the
        // exception becomes the one-line error.
        value = found->get<T>();
        return true;
    } catch (const Json::exception&) {
        error = std::string("member '") + name + "' has the wrong type";
        return false;
    }
}

}  // namespace

const char* blockOutcomeName(BlockOutcome outcome) {
    for (const OutcomeName& entry : kOutcomeNames)
        if (entry.outcome == outcome) return entry.name;
    // Reached only for a value outside the four in the table.
    return "read";
}

std::optional<BlockOutcome> blockOutcomeFromName(const std::string& name) {
    for (const OutcomeName& entry : kOutcomeNames)
        if (name == entry.name) return entry.outcome;
    return std::nullopt;
}

const BlockRecord* CollectionRecord::find(const std::string& block) const {
    for (const BlockRecord& entry : blocks)
        if (entry.block == block) return &entry;
    return nullptr;
}

std::vector<std::string> CollectionRecord::blocksWith(BlockOutcome outcome) const {
    std::vector<std::string> names;
    for (const BlockRecord& entry : blocks)
        if (entry.outcome == outcome) names.push_back(entry.block);
    return names;
}

std::string collectionRecordPath(const std::string& collectionPath) {
    const std::string suffix = ".xml";
    std::string stem = collectionPath;
    // Only a trailing lower-case ".xml" is stripped: "a.xml" gives "a.record.json", while "a.XML"
    // gives "a.XML.record.json".
    if (stem.size() >= suffix.size() && stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0)
        stem.resize(stem.size() - suffix.size());
    return stem + ".record.json";
}

std::string collectionRecordJson(const CollectionRecord& record) {
    Json blocks = Json::array();
    for (const BlockRecord& entry : record.blocks) {
        Json block = {{"block", entry.block},
                      {"outcome", blockOutcomeName(entry.outcome)},
                      {"rows", entry.rows},
                      {"requests", entry.requests},
                      {"seconds", entry.seconds}};
        // A per-block or whole-record "reason" is written only when non-empty; parsing an absent
        // reason leaves it empty, so the round trip keeps it.
        if (!entry.reason.empty()) block["reason"] = entry.reason;
        blocks.push_back(std::move(block));
    }
    Json object = {{"format", record.format},       {"pelmora", record.pelmora},
                   {"started", record.started},     {"ended", record.ended},
                   {"snmpVersion", record.snmpVersion}, {"requests", record.requests},
                   {"timeouts", record.timeouts},   {"complete", record.complete}};
    if (!record.reason.empty()) object["reason"] = record.reason;
    object["blocks"] = std::move(blocks);
    // Invalid UTF-8 in a switch's texts is replaced rather than refused.
    return object.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool parseCollectionRecord(const std::string& text, CollectionRecord& record, std::string& error) {
    const Json object = Json::parse(text, nullptr, false);
    if (object.is_discarded() || !object.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Filled in separately from `record`, which is replaced only at the end, so a refused text
    // leaves the caller's record as it was.
    CollectionRecord parsed;
    if (!member(object, "format", parsed.format, error)) return false;
    if (parsed.format != kFormat) {
        error = "record format " + std::to_string(parsed.format) + " is not known";
        return false;
    }
    if (!member(object, "pelmora", parsed.pelmora, error) || !member(object, "started", parsed.started, error) ||
        !member(object, "ended", parsed.ended, error) || !member(object, "snmpVersion", parsed.snmpVersion, error) ||
        !member(object, "requests", parsed.requests, error) || !member(object, "timeouts", parsed.timeouts, error) ||
        !member(object, "complete", parsed.complete, error) || !member(object, "reason", parsed.reason, error))
        return false;
    const auto blocks = object.find("blocks");
    // A missing "blocks" member means a record with no block entries; one that is present but not
    // an array is refused.
    if (blocks != object.end() && !blocks->is_array()) {
        error = "member 'blocks' is not an array";
        return false;
    }
    if (blocks != object.end()) {
        for (const Json& entry : *blocks) {
            if (!entry.is_object()) {
                error = "a block entry is not an object";
                return false;
            }
            BlockRecord block;
            std::string outcome;
            if (!member(entry, "block", block.block, error) || !member(entry, "outcome", outcome, error) ||
                !member(entry, "rows", block.rows, error) || !member(entry, "requests", block.requests, error) ||
                !member(entry, "seconds", block.seconds, error) || !member(entry, "reason", block.reason, error))
                return false;
            const std::optional<BlockOutcome> known = blockOutcomeFromName(outcome);
            // An entry without "outcome" leaves the name empty, which matches no outcome, so it
            // fails here with '' in the message.
            if (block.block.empty() || !known) {
                error = "a block entry lacks its name or has an unknown outcome '" + outcome + "'";
                return false;
            }
            block.outcome = *known;
            parsed.blocks.push_back(std::move(block));
        }
    }
    record = std::move(parsed);
    return true;
}

RecordLookup readCollectionRecord(const std::string& collectionPath, CollectionRecord& record, std::string& error) {
    const std::string path = collectionRecordPath(collectionPath);
    std::ifstream in(path, std::ios::binary);
    // Any file that cannot be opened, whether missing or denied, counts as absent, and `record` is
    // left untouched.
    if (!in) return RecordLookup::Absent;
    std::ostringstream text;
    text << in.rdbuf();
    if (!parseCollectionRecord(text.str(), record, error)) {
        // The parse reason is prefixed with the record's path, giving one line such as
        // "DIR/X.record.json: member 'rows' has the wrong type".
        error = path + ": " + error;
        return RecordLookup::Unusable;
    }
    return RecordLookup::Read;
}

// The completeness record that pelmora keeps beside a collection file X.xml
// as X.record.json: when the collection ran, with which SNMP version and how
// many requests, whether it is complete, and each block's outcome. The
// collection file itself never changes; a file without a record (made by
// another host) counts as complete apart from its own failed-blocks list.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class BlockOutcome {
    Read,     // every row of the table
    Empty,    // the table answered and holds no row: a complete read
    NotRead,  // no answer, an error answer, or the switch stopped answering
    Cut,      // stopped at the row limit while the switch held more rows
};

// "read", "empty", "not-read", "cut".
const char* blockOutcomeName(BlockOutcome outcome);
// The outcome of its name; nothing for another text.
std::optional<BlockOutcome> blockOutcomeFromName(const std::string& name);

struct BlockRecord {
    std::string block;  // the block's element name in the collection file
    BlockOutcome outcome = BlockOutcome::Read;
    long rows = 0;
    long requests = 0;
    double seconds = 0;
    std::string reason;  // why a block was not read or cut; may be empty
};

struct CollectionRecord {
    int format = 1;
    std::string pelmora;  // version of the pelmora that collected
    std::string started;  // UTC, "2026-12-13T04:41:32Z"
    std::string ended;
    std::string snmpVersion;  // "1", "2c", "3"
    long requests = 0;
    long timeouts = 0;
    bool complete = true;
    std::string reason;  // one line for an incomplete collection
    std::vector<BlockRecord> blocks;

    // The record of a block by element name, or null.
    const BlockRecord* find(const std::string& block) const;
    // Names of the blocks with one outcome, in record order.
    std::vector<std::string> blocksWith(BlockOutcome outcome) const;
};

// "DIR/X.xml" -> "DIR/X.record.json" (a path without ".xml" gets the suffix
// appended).
std::string collectionRecordPath(const std::string& collectionPath);

// The record as JSON text, one object, ending in a line end.
std::string collectionRecordJson(const CollectionRecord& record);

// Parses record JSON; false with a one-line reason when the text is not a
// record of a format this reader knows.
bool parseCollectionRecord(const std::string& text, CollectionRecord& record, std::string& error);

enum class RecordLookup {
    Absent,    // no record beside the file: another host made it
    Read,      // record filled in
    Unusable,  // a record is there but cannot be read; error says why
};

// Reads the record beside a collection file.
RecordLookup readCollectionRecord(const std::string& collectionPath, CollectionRecord& record, std::string& error);

// The SAN checks' view of the completeness record (viewer/collection_record.h)
// and, for a file without one, of what the file itself tells.
#include "san/collection_completeness.h"

#include "collect/block_catalogue.h"
#include "viewer/collection_record.h"

namespace {

void takeRecord(const CollectionRecord& record, CollectionCompleteness& result) {
    result.recordFound = true;
    result.complete = record.complete;
    result.reason = record.reason;
    result.ended = record.ended;
    for (const BlockRecord& block : record.blocks) {
        if (block.outcome == BlockOutcome::NotRead || block.outcome == BlockOutcome::Cut)
            result.blocksMissing.insert(block.block);
    }
}

}  // namespace

bool parseCompletenessRecord(const std::string& json, CollectionCompleteness& result) {
    CollectionRecord record;
    std::string error;
    if (!parseCollectionRecord(json, record, error)) return false;
    takeRecord(record, result);
    return true;
}

CollectionCompleteness collectionCompleteness(const CollectionFile& file) {
    CollectionCompleteness result;
    CollectionRecord record;
    std::string error;
    // An unreadable record counts as none: the file's own lists decide.
    if (readCollectionRecord(file.path, record, error) == RecordLookup::Read) takeRecord(record, result);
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

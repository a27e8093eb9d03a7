/*
 * Works out which blocks a partial collection left unread or cut, from either side's completeness
 * record, and removes those blocks from a loaded file so a diff compares only the blocks both
 * sides hold whole.
 */
#include "viewer/collection_diff_partial.h"

#include <algorithm>

std::vector<std::string> blocksNotCompared(const CollectionRecord* before, const CollectionRecord* after) {
    std::vector<std::string> names;
    for (const CollectionRecord* record : {before, after}) {
        if (record == nullptr) continue;
        for (const BlockRecord& block : record->blocks) {
            // Read and Empty blocks are complete reads and stay in the comparison.
            if (block.outcome != BlockOutcome::NotRead && block.outcome != BlockOutcome::Cut) continue;
            if (std::find(names.begin(), names.end(), block.block) == names.end()) names.push_back(block.block);
        }
    }
    return names;
}

void dropBlocks(CollectionFile& file, const std::vector<std::string>& blocks) {
    for (const std::string& block : blocks) {
        file.blocks.erase(block);
        file.blockMibs.erase(block);
        file.singles.erase(block);
    }
}

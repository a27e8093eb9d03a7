// A diff of collections whose records say blocks were not read (or were cut
// at the row limit) compares only the rest: such a block is dropped from
// both files, so its missing rows are never reported as removed or added.
#pragma once

#include <string>
#include <vector>

#include "viewer/collection_file.h"
#include "viewer/collection_record.h"

// The blocks not read or cut in either record (null: no record, the file
// counts as complete), each once, in record order.
std::vector<std::string> blocksNotCompared(const CollectionRecord* before, const CollectionRecord* after);

// Removes the blocks (tables and single elements) from the file.
void dropBlocks(CollectionFile& file, const std::vector<std::string>& blocks);

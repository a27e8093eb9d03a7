// Which blocks of a collection file were not read in full: those the
// completeness record beside the file (X.record.json beside X.xml) gives as
// "not-read" or "cut"; for a file with no record beside it, those its own
// failed-blocks list names and the tables that hold exactly as many rows as
// the module's row limit for them (cut there, as far as the file tells). The SAN checks skip what these blocks would feed.
#pragma once

#include <set>
#include <string>

#include "viewer/collection_file.h"

struct CollectionCompleteness {
    bool recordFound = false;
    bool complete = true;       // the record's "complete", or no failed block
    std::string reason;         // the record's "reason"
    std::string ended;          // the record's "ended" time stamp, when given
    std::set<std::string> blocksMissing;  // block element names not read or cut
    std::set<std::string> cutTables;      // without a record: tables as long as their row limit
};

CollectionCompleteness collectionCompleteness(const CollectionFile& file);

// The blocks from a record's JSON text ("blocks": [{"block", "outcome"}...]);
// exposed for the tests. False when the text holds no record.
bool parseCompletenessRecord(const std::string& json, CollectionCompleteness& result);

// What the completeness record adds to a switch page: when the collection
// ran, a banner naming what is missing from an incomplete one, and a "not
// read" note at the top of each section whose blocks were not read.
#pragma once

#include <string>

#include "viewer/collection_record.h"

// The page with the collection time and, for an incomplete collection, the
// banner inserted after its navigation, and the notes in its sections.
std::string withCompleteness(const std::string& page, const CollectionRecord& record);

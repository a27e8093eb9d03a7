// For the host process, not the module: a text kept beside every collection
// file this process keeps, named as the file with ".xml" replaced by a
// suffix. The companion is written (temporary file, then rename) before the
// collection file takes its final name; when it cannot be written, the
// collection file is not kept either, so a kept file always has it.
#pragma once

#include <string>

// Called once per collection file at closeCollect; the text to keep.
using CompanionText = std::string (*)(void* context);

// Sets the companion (one for the process); a null function removes it.
void setCollectCompanion(const char* suffix, CompanionText text, void* context);

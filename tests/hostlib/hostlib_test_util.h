// Small helpers of the host-library tests (ScopedEnv, TempDir and readFile
// come from the shared test support): text shapes, and capturing what an
// SNMPInt writes into a collection file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/scoped_env.h"
#include "support/test_files.h"

class CollectFile;

// True when `text` has the given shape: '#' stands for one digit, '+' for one
// or more digits, every other character for itself.
bool shapeMatches(const std::string& shape, const std::string& text);

// Runs `write` on a fresh CollectFile in a private directory, closes it and
// returns the file's content ("<close failed>" when closeCollect failed).
std::string captureCollect(const std::function<void(CollectFile*)>& write);

// Small helpers of the host-library tests (ScopedEnv comes from the shared
// test support): a private output directory, and capturing what an SNMPInt
// writes into a collection file.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/scoped_env.h"

class CollectFile;

// A temporary directory, removed with its content at scope end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return _path; }
    std::vector<std::string> entries() const;  // names, sorted, hidden ones included

private:
    std::string _path;
};

std::string readFile(const std::string& path);

// True when `text` has the given shape: '#' stands for one digit, '+' for one
// or more digits, every other character for itself.
bool shapeMatches(const std::string& shape, const std::string& text);

// Runs `write` on a fresh CollectFile in a private directory, closes it and
// returns the file's content ("<close failed>" when closeCollect failed).
std::string captureCollect(const std::function<void(CollectFile*)>& write);

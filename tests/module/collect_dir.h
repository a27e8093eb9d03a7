// CollectDir: a private directory for the collection files of a test,
// named by PELMORA_COLLECT_DIR while the object lives.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "support/test_files.h"

class CollectDir {
public:
    CollectDir() { setenv("PELMORA_COLLECT_DIR", _dir.path().c_str(), 1); }
    ~CollectDir() { unsetenv("PELMORA_COLLECT_DIR"); }
    CollectDir(const CollectDir&) = delete;
    CollectDir& operator=(const CollectDir&) = delete;

    const std::string& path() const { return _dir.path(); }

    // Names of everything in the directory, temporary files included.
    std::vector<std::string> entries() const { return directoryEntries(_dir.path()); }

private:
    TempDir _dir{"pelmora-collect"};
};

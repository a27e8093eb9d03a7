// CollectDir: a private directory for the collection files of a test,
// named by PELMORA_COLLECT_DIR while the object lives.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "module/test_files.h"
#include "support/snmpsim.h"

class CollectDir {
public:
    CollectDir() : _path(makeTempDir("pelmora-collect")) { setenv("PELMORA_COLLECT_DIR", _path.c_str(), 1); }
    ~CollectDir() {
        unsetenv("PELMORA_COLLECT_DIR");
        removeTree(_path);
    }
    CollectDir(const CollectDir&) = delete;
    CollectDir& operator=(const CollectDir&) = delete;

    const std::string& path() const { return _path; }

    // Names of everything in the directory, temporary files included.
    std::vector<std::string> entries() const { return directoryEntries(_path); }

private:
    std::string _path;
};

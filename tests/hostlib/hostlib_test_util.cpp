// Helpers of the host-library tests (see hostlib_test_util.h).
#include "hostlib_test_util.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "hostapi/collect_file.h"
#include "support/snmpsim.h"

ScopedEnv::ScopedEnv(const char* name, const char* value) : _name(name) {
    const char* old = std::getenv(name);
    _had = old != nullptr;
    if (_had) _old = old;
    if (value != nullptr) setenv(name, value, 1);
    else unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (_had) setenv(_name.c_str(), _old.c_str(), 1);
    else unsetenv(_name.c_str());
}

TempDir::TempDir() : _path(makeTempDir("pelmora-hostlib-test")) {}

TempDir::~TempDir() { removeTree(_path); }

std::vector<std::string> TempDir::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(_path)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string captureCollect(const std::function<void(CollectFile*)>& write) {
    TempDir dir;
    ScopedEnv env("PELMORA_COLLECT_DIR", dir.path().c_str());
    CollectFile file("cisco", "3.3.0.0", true, nullptr, "capture", nullptr, 0);
    write(&file);
    if (!file.closeCollect()) return "<close failed>";
    return readFile(CollectFile::lastClosedPath());
}

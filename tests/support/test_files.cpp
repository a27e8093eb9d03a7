/*
 * Small filesystem helpers for tests. Whole files are read and written through binary streams, and
 * the three listing functions share one directory_iterator that reports errors instead of
 * throwing. Temporary folders come from mkdtemp and are removed with remove_all, ignoring errors.
 * TempDir ties one such folder to an object's life.
 */
#include "support/test_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return path;
}

std::vector<std::string> directoryEntries(const std::string& path) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code overload, a missing or unreadable folder gives an empty list instead of
    // an exception.
    for (const auto& entry : fs::directory_iterator(path, error)) names.push_back(entry.path().filename().string());
    return names;
}

std::vector<std::string> sortedDirectoryEntries(const std::string& path) {
    std::vector<std::string> names = directoryEntries(path);
    std::sort(names.begin(), names.end());
    return names;
}

// Names shorter than the suffix are skipped. Longer names are compared from the end: "a.xml"
// against ".xml" compares from offset 1.
std::vector<std::string> filesEndingWith(const std::string& path, const std::string& suffix) {
    std::vector<std::string> names;
    for (const std::string& name : directoryEntries(path))
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name);
    return names;
}

std::string makeTempDir(const std::string& prefix) {
    // mkdtemp replaces the six X's in place, so the pattern is copied into a writable buffer with
    // its terminating NUL.
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) return "";
    // mkdtemp creates the folder with mode 0700; this widens it to 0755.
    chmod(buffer.data(), 0755);
    return buffer.data();
}

void removeTree(const std::string& path) {
    // makeTempDir returns "" on failure, so a TempDir whose creation failed removes nothing here.
    if (path.empty()) return;
    std::error_code error;
    fs::remove_all(path, error);
}

TempDir::TempDir(const std::string& prefix) : _path(makeTempDir(prefix)) {}

TempDir::~TempDir() { removeTree(_path); }

std::vector<std::string> collectionFiles(const std::string& path) {
    std::vector<std::string> names;
    for (const std::string& name : filesEndingWith(path, ".xml"))
        if (name.size() > 4) names.push_back(name);
    return names;
}

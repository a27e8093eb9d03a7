// Files and folders as the tests make and read them: whole-file reads and
// writes, folder listings, and private temporary folders removed at the end.
#pragma once

#include <string>
#include <vector>

// The whole file as it stands, bytes unchanged; "" when it cannot be read.
std::string readFile(const std::string& path);

// Writes `text` as the whole file (created or truncated) and returns `path`.
std::string writeFile(const std::string& path, const std::string& text);

// The names in a folder, hidden ones too, without "." and ".."; in the
// order the folder gives them, or sorted.
std::vector<std::string> directoryEntries(const std::string& path);
std::vector<std::string> sortedDirectoryEntries(const std::string& path);

// The names in a folder (hidden ones too) that end with `suffix`.
std::vector<std::string> filesEndingWith(const std::string& path, const std::string& suffix);

// A fresh private temporary folder (mode 0755, so an unprivileged helper
// such as snmpsimd can read it) and the recursive removal of a tree.
std::string makeTempDir(const std::string& prefix);
void removeTree(const std::string& path);

// A private temporary folder for the life of the object, removed with its
// content at the end.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "pelmora-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return _path; }
    // The names in the folder, hidden ones included, sorted.
    std::vector<std::string> entries() const { return sortedDirectoryEntries(_path); }

private:
    std::string _path;
};

// The collection files in a folder: the names ending in ".xml" (not their
// ".record.json" records, not temporary files).
std::vector<std::string> collectionFiles(const std::string& path);

// Files and folders as the command-line tests look at them.
#pragma once

#include <string>
#include <vector>

// The whole file as it stands; "" when it cannot be read.
std::string readFile(const std::string& path);

// The names in a folder, hidden ones too, without "." and "..".
std::vector<std::string> directoryEntries(const std::string& path);

// The collection files in a folder: the names ending in ".xml" (not their
// ".record.json" records, not temporary files).
std::vector<std::string> collectionFiles(const std::string& path);

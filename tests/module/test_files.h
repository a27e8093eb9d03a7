// Files and folders as the command-line tests look at them.
#pragma once

#include <string>
#include <vector>

// The whole file as it stands; "" when it cannot be read.
std::string readFile(const std::string& path);

// The names in a folder, hidden ones too, without "." and "..".
std::vector<std::string> directoryEntries(const std::string& path);

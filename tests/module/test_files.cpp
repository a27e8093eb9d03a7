/*
 * Reads a whole file into a string and lists a folder's entries through opendir and readdir;
 * collectionFiles keeps only the entries whose names end in ".xml".
 */
#include "test_files.h"

#include <dirent.h>

#include <fstream>
#include <sstream>

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> collectionFiles(const std::string& path) {
    std::vector<std::string> names;
    for (const std::string& name : directoryEntries(path))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0) names.push_back(name);
    return names;
}

std::vector<std::string> directoryEntries(const std::string& path) {
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list.
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}

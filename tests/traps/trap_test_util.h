// Helpers shared by the trap tests: a private temporary folder, file
// reading, and the text of an expected trap record assembled from its parts.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace traptest {

class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/pelmora-traps-XXXXXX";
        const char* made = mkdtemp(pattern);
        _path = made != nullptr ? made : "";
    }
    ~TempDir() {
        for (const std::string& name : entries()) ::unlink((_path + "/" + name).c_str());
        ::rmdir(_path.c_str());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return _path; }

    // Names in the folder, hidden ones included, sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(_path.c_str())) {
            while (const dirent* entry = ::readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            ::closedir(dir);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string _path;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ExpectedParameter {
    std::string type;
    std::string name;
    std::string value;  // as written, escaped
};

// The record as its readers expect it, piece by piece.
struct ExpectedRecord {
    std::string address = "127.0.0.1";
    std::string community = "public";
    std::string trapOid;
    std::string genericTrap = "6";
    std::string specificTrap = "0";
    std::string timeStamp = "0";
    std::string trapLen = "0";
    std::string trapName;
    std::string expected = "0";
    std::string mib;
    std::string description;
    std::vector<ExpectedParameter> parameters;
    std::string special;  // ifIndex of the "special" element; empty: none

    std::string text() const {
        std::string out = "<MDS_SW ipaddress=\"" + address + "\" community=\"" + community +
                          "\" wwn=\"unknown\" >\n";
        out += "\t<MDS_SW_TRAP  trapOid=\"" + trapOid + "\" genericTrap=\"" + genericTrap +
               "\" specificTrap=\"" + specificTrap + "\" timeStamp=\"" + timeStamp + "\" trapLen=\"" +
               trapLen + "\" trapName=\"" + trapName + "\" trapExpectedParameters=\"" + expected +
               "\" mib=\"" + mib + "\" >\n";
        out += "\t\t<MDS_TRAP_DESCRIPTION>\n" + description + "\n\t\t</MDS_TRAP_DESCRIPTION>\n";
        for (const ExpectedParameter& parameter : parameters) {
            out += "\t\t<TRAP_PARAMETER type=\"" + parameter.type + "\" " + parameter.name + "=\"" +
                   parameter.value + "\" />\n";
        }
        if (!special.empty()) out += "\t\t<TRAP_PARAMETER type=\"special\" ifIndex=\"" + special + "\" />\n";
        out += "\t</MDS_SW_TRAP>\n</MDS_SW>\n";
        return out;
    }
};

}  // namespace traptest

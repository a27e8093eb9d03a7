// The text of an expected trap record assembled from its parts and the
// catalogue row it starts from, for the trap tests (temporary folders and
// file reading come from the shared test support, included here for them).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/test_files.h"
#include "traps/trap_catalogue.h"

namespace traptest {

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

// The catalogue row of a trap name (a failure, and the first row, when
// there is none).
inline const TrapDef& row(const char* trapName) {
    for (const TrapDef& entry : trapList) {
        if (std::strcmp(entry.trapName, trapName) == 0) return entry;
    }
    ADD_FAILURE() << "no catalogue row " << trapName;
    return trapList[0];
}

// The record's fixed parts for a catalogue row.
inline ExpectedRecord recordOf(const char* trapName, const char* community = "public") {
    const TrapDef& entry = row(trapName);
    ExpectedRecord record;
    record.community = community;
    record.trapOid = entry.trapOid;
    record.trapName = entry.trapName;
    record.mib = entry.mib;
    record.expected = std::to_string(entry.trapExpectedParameters);
    record.description = entry.description;
    return record;
}

}  // namespace traptest

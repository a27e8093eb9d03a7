// The summary table of a fleet run keeps its columns on screen whatever the
// inventory says: a long address is shortened in the middle (never inside a
// UTF-8 character) while the summary file keeps it whole.
#include <gtest/gtest.h>

#include <sstream>

#include "fleet/summary.h"

namespace {

SwitchRun waitingSwitch(const std::string& address, const std::string& foundBy = "") {
    SwitchRun run;
    run.target.address = address;
    run.target.foundBy = foundBy;
    return run;
}

size_t widestLine(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    size_t widest = 0;
    while (std::getline(lines, line)) widest = std::max(widest, line.size());
    return widest;
}

bool validUtf8(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || at + length > text.size()) return false;
        for (size_t i = 1; i < length; ++i)
            if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
        at += length;
    }
    return true;
}

TEST(FleetSummary, LongAddressesAreShortenedInTheTableOnly) {
    struct {
        const char* name;
        std::string address;
        std::string foundBy;
    } cases[] = {
        {"a thousand ASCII characters", std::string(996, 'a') + ".net", ""},
        {"two-byte characters", "", ""},
        {"found by a long address", "10.0.0.7", std::string(500, 'b') + ":161"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.address.empty()) {
            // Two-byte characters only, so that any cut can fall inside one.
            for (int i = 0; i < 400; ++i) c.address += "\xc3\xa9";
        }
        const std::vector<SwitchRun> runs = {waitingSwitch(c.address, c.foundBy), waitingSwitch("10.0.0.1")};
        const std::string table = summaryTable(runs, 1.0);
        EXPECT_LT(widestLine(table), 160u) << table;
        EXPECT_TRUE(validUtf8(table));
        EXPECT_NE(table.find("..."), std::string::npos);
        EXPECT_NE(table.find(c.address.substr(0, 8)), std::string::npos) << "the start of the address is kept";
        const std::string tsv = summaryTsv(runs);
        EXPECT_NE(tsv.find(c.address + "\t" + c.foundBy + "\t"), std::string::npos) << "the file keeps it whole";
    }
    // A short address is left as it is.
    const std::string table = summaryTable({waitingSwitch("10.0.0.1:1161")}, 1.0);
    EXPECT_NE(table.find("\n10.0.0.1:1161  "), std::string::npos) << table;
    EXPECT_EQ(table.find("..."), std::string::npos) << table;
}

}  // namespace

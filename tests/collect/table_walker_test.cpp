// The MDS table walker against small tables served by snmpsim: row pass,
// hole-tolerant pass, end-of-table test, row limits, failed blocks.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <set>
#include <vector>

#include "collect/index_decoders.h"
#include "tests/collect/walk_harness.h"

namespace {

// Columns are "name:number" and the table has one index column; each walk in this file uses these.
constexpr const char* kEntry = ".1.3.6.1.4.1.99999.1.1";
const char* const kColumns[] = {"colA:1", "colB:2", "colC:3"};
const char* const kIndex[] = {"rowIndex:1"};

// snmprec lines of a three-column table: value = 10 * row + column; the
// cells listed in `holes` (row, column) are left out.
std::string table(const std::vector<int>& rows, std::set<std::pair<int, int>> holes = {}, int firstColumn = 1,
                  int lastColumn = 3) {
    // One object before the table (99999.0.1) and one after it (99999.2.1), so a GETNEXT past the
    // table's end meets a real object rather than the end of the MIB.
    std::string text = "1.3.6.1.4.1.99999.0.1|2|0\n1.3.6.1.4.1.99999.2.1|2|0\n";
    // Written column by column, as snmprec orders OIDs. For example, row 2, column 3 becomes
    // ...99999.1.1.3.2 with value 23.
    for (int column = firstColumn; column <= lastColumn; ++column)
        for (int row : rows)
            if (!holes.count({row, column}))
                text += "1.3.6.1.4.1.99999.1.1." + std::to_string(column) + "." + std::to_string(row) + "|2|" +
                        std::to_string(10 * row + column) + "\n";
    return text;
}

std::string entry(int row, bool withB = true) {
    // The exact ENTRY line the walker writes, double spaces included. entry(2) gives rowIndex="2"
    // colA="21" colB="22" colC="23". With withB false, colB is left out, as for a row whose column
    // 2 is a hole.
    std::string text = "\t\t<ENTRY  rowIndex=\"" + std::to_string(row) + "\" colA=\"" + std::to_string(10 * row + 1) + "\" ";
    if (withB) text += "colB=\"" + std::to_string(10 * row + 2) + "\" ";
    return text + "colC=\"" + std::to_string(10 * row + 3) + "\"  />\n";
}

std::vector<int> range(int first, int last) {
    std::vector<int> rows;
    for (int row = first; row <= last; ++row) rows.push_back(row);
    return rows;
}

class TableWalkerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        sim = std::make_unique<SnmpSimulator>();
        sim->addRecordingText("full", table({1, 2, 3}));
        sim->addRecordingText("firsthole", table({1, 2, 3}, {{1, 2}}));
        sim->addRecordingText("laterhole", table({1, 2, 3}, {{2, 2}}));
        sim->addRecordingText("empty", table({}));
        sim->addRecordingText("long", table(range(1, 20)));
        // Rows 9 and 10 sort as "10" before "9" when compared as text, so this table shows whether
        // instances are followed numerically.
        sim->addRecordingText("nineten", table({9, 10}));
        // Column 1 is empty; the next object after it is column 10.
        sim->addRecordingText("col10", table({1, 2}, {}, 10, 10));
        ASSERT_TRUE(sim->start()) << sim->logPath();
    }
    static void TearDownTestSuite() { sim.reset(); }

    // Each walk opens a fresh session on the shared simulator. The row limit defaults to 64 and
    // the index has one column.
    WalkOutcome walk(const std::string& community, const std::string& name, int rowLimit = 64,
                     const char* const* columns = kColumns, int ncols = 3) {
        SNMPInt session;
        EXPECT_TRUE(session.open(sim->endpoint().c_str(), community.c_str(), 1, 2));
        return runWalk(session, sim->endpoint(), community, [&](MDSInt& sw, CollectFile* file, SNMPInt* s) {
            return sw._mds_table_walker(file, s, columns, ncols, kEntry, name, "TEST-MIB", rowLimit, 1, kIndex,
                                        nullptr, defaultIndexDecoder);
        });
    }

    static std::unique_ptr<SnmpSimulator> sim;
};
std::unique_ptr<SnmpSimulator> TableWalkerTest::sim;

// One walk of TEST_BLOCK (an ordinary table: row pass first) over a served
// table, and what it must give (std::nullopt: not checked).
struct WalkCase {
    const char* name;
    const char* community;
    std::optional<bool> result;
    std::optional<std::string> xml;
    std::optional<std::string> console;
    std::optional<std::string> failed;
};

// Lets gtest print a case by its name instead of dumping its fields.
void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.name; }

// The block element exactly as the walker writes it, around the given ENTRY lines.
std::string block(const std::string& entries) {
    return "\t<TEST_BLOCK  mib=\"TEST-MIB\">\n" + entries + "\t</TEST_BLOCK>\n";
}

// The "firsthole" case expects the whole table through the hole-tolerant pass, so row 1 lacks colB
// and the console shows "..". The "laterhole" case expects the row pass to stop after row 1 and
// print nothing. The "empty" case expects result false, one dot, and the block named as failed.
std::vector<WalkCase> walkCases() {
    return {
        {"CompleteTableGoesThroughTheRowPassWithoutDots", "full", true, block(entry(1) + entry(2) + entry(3)), "", ""},
        {"HoleInFirstRowSendsWholeTableThroughHoleTolerantPass", "firsthole", true,
         block(entry(1, false) + entry(2) + entry(3)), "..", std::nullopt},
        {"HoleInLaterRowEndsRowPassEarlyWithoutHolePass", "laterhole", true, block(entry(1)), "", std::nullopt},
        {"EmptyTableWritesNothingAndIsListedAsFailed", "empty", false, "", ".", "TEST_BLOCK:"},
        {"InstancesAreFollowedNumericallyNotAsText", "nineten", std::nullopt, block(entry(9) + entry(10)),
         std::nullopt, std::nullopt},
        {"ObjectUnderColumnTenDoesNotContinueColumnOne", "col10", false, std::nullopt, std::nullopt, "TEST_BLOCK:"},
    };
}

class TableWalkerCaseTest : public TableWalkerTest, public testing::WithParamInterface<WalkCase> {};

TEST_P(TableWalkerCaseTest, WritesWhatTheTableHolds) {
    const WalkCase& c = GetParam();
    WalkOutcome out = walk(c.community, "TEST_BLOCK");
    // An unset optional leaves that part of the outcome unchecked.
    if (c.result) {
        EXPECT_EQ(out.result, *c.result);
    }
    if (c.xml) {
        EXPECT_EQ(out.xml, *c.xml);
    }
    if (c.console) {
        EXPECT_EQ(out.console, *c.console);
    }
    if (c.failed) {
        EXPECT_EQ(out.failed, *c.failed);
    }
}

INSTANTIATE_TEST_SUITE_P(Walks, TableWalkerCaseTest, testing::ValuesIn(walkCases()),
                         [](const testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

// Rows 1 to 20 are served with a limit of 16. In the row pass, the element must still be closed
// after the cut. The MDS_FC_IF_ENTRY name sends the same table through the hole-tolerant pass,
// where rows 1 to 16 are kept and row 17 is not.
TEST_F(TableWalkerTest, RowLimitCapsBothPasses) {
    WalkOutcome rowPass = walk("long", "TEST_BLOCK", 16);
    EXPECT_EQ(countOf(rowPass.xml, "<ENTRY "), 16u);
    EXPECT_EQ(rowPass.xml.substr(rowPass.xml.size() - 15), "\t</TEST_BLOCK>\n");
    WalkOutcome holePass = walk("long", "MDS_FC_IF_ENTRY", 16);
    EXPECT_EQ(countOf(holePass.xml, "<ENTRY "), 16u);
    EXPECT_NE(holePass.xml.find(entry(16)), std::string::npos);
    EXPECT_EQ(holePass.xml.find(entry(17)), std::string::npos);
}

// These four block names go straight to the hole-tolerant pass even when the table is complete,
// which the ".." on the console shows.
TEST_F(TableWalkerTest, FourKnownHoleTablesNeverUseTheRowPass) {
    for (const char* name : {"MDS_FC_IF_ENTRY", "MDS_PROCESS_TABLE", "MDS_PORT_CAP_FRM", "MDS_ZONE_ENFORCED_MEMBER"}) {
        SCOPED_TRACE(name);
        WalkOutcome out = walk("full", name);
        EXPECT_TRUE(out.result);
        EXPECT_EQ(out.console, "..");  // only the hole-tolerant pass prints dots
        EXPECT_EQ(countOf(out.xml, "<ENTRY "), 3u);
    }
}

TEST_F(TableWalkerTest, FailedBlocksAccumulateInOrder) {
    SNMPInt session;
    ASSERT_TRUE(session.open(sim->endpoint().c_str(), "empty", 1, 2));
    WalkOutcome out = runWalk(session, sim->endpoint(), "empty", [&](MDSInt& sw, CollectFile* file, SNMPInt* s) {
        // The walks' return values are ignored. Only the failed list matters here, and each name
        // is appended with a ':' in walk order.
        for (const char* name : {"MDS_FC_ROUTE", "MDS_ZONE"})
            sw._mds_table_walker(file, s, kColumns, 3, kEntry, name, "M", 16, 1, kIndex, nullptr,
                                 defaultIndexDecoder);
        return true;
    });
    EXPECT_EQ(out.failed, "MDS_FC_ROUTE:MDS_ZONE:");
}

}  // namespace

// The MDS table walker against scripted agents: the requests each pass sends,
// the log lines of failed GETNEXTs, and an agent that misbehaves in ways a
// real simulator cannot.
#include <gtest/gtest.h>

#include <cstdlib>

#include "collect/index_decoders.h"
#include "support/scripted_agent.h"
#include "tests/collect/walk_harness.h"

namespace {

constexpr const char* kAgent = "10.7.7.7";
constexpr const char* kEntry = ".1.3.6.1.4.1.99999.1.1";
const char* const kColumns[] = {"colA:1", "colB:2", "colC:3"};
const char* const kIndex[] = {"rowIndex:1"};

class TableWalkerScriptedTest : public testing::Test {
protected:
    void SetUp() override {
        scripted::reset();
        std::string text = "1.3.6.1.4.1.99999.2.1|2|0\n";
        for (int column = 1; column <= 3; ++column)
            for (int row = 1; row <= 3; ++row)
                text += "1.3.6.1.4.1.99999.1.1." + std::to_string(column) + "." + std::to_string(row) + "|2|" +
                        std::to_string(10 * row + column) + "\n";
        ASSERT_TRUE(scripted::agent(kAgent).loadText(text));
        logDir = makeTempDir("pelmora-walklog");
        setenv("PELMORA_LOG", (logDir + "/log").c_str(), 1);
        setenv("PELMORA_LOG_LEVEL", "2000", 1);
    }
    void TearDown() override {
        unsetenv("PELMORA_LOG");
        unsetenv("PELMORA_LOG_LEVEL");
        removeTree(logDir);
    }

    WalkOutcome walk(const std::string& name, int rowLimit = 64) {
        SNMPInt session;
        EXPECT_TRUE(session.open(kAgent, "public", 0, 1));
        return runWalk(session, kAgent, "public", [&](MDSInt& sw, CollectFile* file, SNMPInt* s) {
            return sw._mds_table_walker(file, s, kColumns, 3, kEntry, name, "TEST-MIB", rowLimit, 1, kIndex, nullptr,
                                        defaultIndexDecoder);
        });
    }
    // Sizes of the requests sent: 1 for a GETNEXT or single GET, 3 for a row GET.
    std::string shapes() const {
        std::string text;
        for (const scripted::Request& request : scripted::requests())
            text += (request.next ? "N" : "G") + std::to_string(request.oids.size()) + " ";
        return text;
    }
    std::string log() const { return readFile(logDir + "/log"); }

    std::string logDir;
};

TEST_F(TableWalkerScriptedTest, RowPassAsksOneGetNextAndOneRowGetPerRow) {
    WalkOutcome out = walk("TEST_BLOCK");
    EXPECT_EQ(countOf(out.xml, "<ENTRY "), 3u);
    EXPECT_EQ(shapes(), "N1 G3 N1 G3 N1 G3 N1 ");
    EXPECT_EQ(scripted::requests()[0].oids[0], ".1.3.6.1.4.1.99999.1.1.1.0");
    EXPECT_EQ(scripted::requests()[1].oids,
              (std::vector<std::string>{".1.3.6.1.4.1.99999.1.1.1.1", ".1.3.6.1.4.1.99999.1.1.2.1",
                                        ".1.3.6.1.4.1.99999.1.1.3.1"}));
}

TEST_F(TableWalkerScriptedTest, HoleTolerantPassAsksEveryColumnByItself) {
    WalkOutcome out = walk("MDS_PROCESS_TABLE");
    EXPECT_EQ(countOf(out.xml, "<ENTRY "), 3u);
    EXPECT_EQ(shapes(), "N1 G1 G1 G1 N1 G1 G1 G1 N1 G1 G1 G1 N1 ");
}

// A GETNEXT answer that does not move forward (the same instance again, or
// an earlier one) fails in the SNMP library, so the row pass ends the table
// at the row before: no duplicate rows, no run to the row limit.
TEST_F(TableWalkerScriptedTest, AgentNotMovingForwardEndsTheTableAtOnce) {
    const struct {
        const char* name;
        std::vector<uint32_t> answered;  // what a GETNEXT of row 2 of column 1 returns
    } cases[] = {
        {"same instance", {1, 3, 6, 1, 4, 1, 99999, 1, 1, 1, 2}},
        {"earlier instance", {1, 3, 6, 1, 4, 1, 99999, 1, 1, 1, 1}},
        {"column itself", {1, 3, 6, 1, 4, 1, 99999, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        scripted::agent(kAgent).nextStuckAt[{1, 3, 6, 1, 4, 1, 99999, 1, 1, 1, 2}] = c.answered;
        WalkOutcome out = walk("TEST_BLOCK", 16);
        EXPECT_TRUE(out.result);
        EXPECT_EQ(countOf(out.xml, "<ENTRY  rowIndex=\"1\" "), 1u);
        EXPECT_EQ(countOf(out.xml, "<ENTRY  rowIndex=\"2\" "), 1u);
        EXPECT_EQ(countOf(out.xml, "<ENTRY "), 2u);
        EXPECT_EQ(shapes(), "N1 G3 N1 G3 N1 ");
        EXPECT_NE(log().find("get_next_oids failed .1.3.6.1.4.1.99999.1.1.1.2\n"), std::string::npos) << log();
    }
}

TEST_F(TableWalkerScriptedTest, FailedGetNextIsLoggedPerPass) {
    scripted::agent(kAgent).failRequests = {1};  // the row pass's first GETNEXT
    WalkOutcome rowPassFailed = walk("TEST_BLOCK");
    EXPECT_EQ(countOf(rowPassFailed.xml, "<ENTRY "), 3u);  // the hole-tolerant pass read the table
    EXPECT_EQ(rowPassFailed.console, "..");
    EXPECT_NE(log().find(" 3000 2 > MDSInt::getTableWithHolesMultiIndex TEST_BLOCK  get_next_oids failed "
                         ".1.3.6.1.4.1.99999.1.1.1.0\n"),
              std::string::npos)
        << log();

    TearDown();
    SetUp();
    scripted::agent(kAgent).failRequests = {1, 2};
    WalkOutcome bothFailed = walk("TEST_BLOCK");
    EXPECT_FALSE(bothFailed.result);
    EXPECT_EQ(bothFailed.failed, "TEST_BLOCK:");
    EXPECT_NE(log().find(" 2000 2 > MCDInt::getTableWithHolesMultiIndex 10.7.7.7:TEST_BLOCK  get_next_oids failed "
                         ".1.3.6.1.4.1.99999.1.1.1.0\n"),
              std::string::npos)
        << log();
}

}  // namespace

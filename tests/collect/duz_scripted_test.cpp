// The FC-management walker against scripted agents: the exact requests of
// the unit selection and of the module skip, the bound on failed GETNEXTs
// while skipping, an agent that stops answering in the middle of the skip,
// and the unit, port-name and module filters case by case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "collect/block_catalogue.h"
#include "hostapi/collect_file.h"
#include "hostapi/snmp_access.h"
#include "support/test_log.h"
#include "support/scripted_agent.h"
#include "switch/mds_int.h"
#include "tests/collect/walk_harness.h"

namespace {

// Every test registers its scripted agent under this address, and both the walks and the whole
// runs send their requests to it, so scripted::requests() logs only traffic the test caused.
constexpr const char* kAgent = "127.0.0.61";
// Column 2 of the module table, which holds the description. Every module walk and skip sends its
// first GETNEXT to this OID, and each repeat appends the row index the agent answered with.
constexpr const char* kModulesPrefix = ".1.3.6.1.2.1.75.1.1.4.1.2";
// The unit id selected in the port-name test. Unit-2 port names such as 20:03:00:05:1e:7a:0b:02
// share with it the 11 characters from index 5 on (":00:05:1e:7"), so those ports pass the filter.
const std::string kUnit2Id = "10:00:00:05:1e:7a:0b:02:00:00:00:00:00:00:00:00";

// Looks a block up by name in the catalogue. On a miss it records a non-fatal failure and returns
// the first record, so callers still hold a valid reference and the test goes on to report its own
// mismatches.
const TableBlockDef& duzBlock(const std::string& name) {
    for (const TableBlockDef& block : duzBlocks)
        if (name == block.name) return block;
    ADD_FAILURE() << "no DUZ block " << name;
    return duzBlocks[0];
}

// Columns are written "name:sub-id", and the sub-id after the colon is appended to the entry OID.
// For example, entry ".1.2.3" with column "x:4" gives ".1.2.3.4". This relies on the first column
// containing a colon.
std::string firstColumnPrefix(const TableBlockDef& block) {
    const char* colon = std::strchr(block.columns[0], ':');
    return std::string(block.entryOid) + "." + (colon + 1);
}

// How many requests of `sent`, from position `from` on, were GETNEXTs (next)
// or GETs (!next).
size_t countRequests(const std::vector<scripted::Request>& sent, bool next, size_t from = 0) {
    // Scans the request log from `from` and counts the entries whose `next` flag equals the
    // asked-for kind.
    size_t count = 0;
    for (size_t i = from; i < sent.size(); ++i) count += sent[i].next == next ? 1 : 0;
    return count;
}

// Shadows the global helper so every whole run in this file targets kAgent with community
// "public".
RunOutcome runConfiguration() { return ::runConfiguration(kAgent, "public"); }

// Runs the generator script to write an snmprec file into a fresh temp directory, reads it back
// and removes the directory. A non-zero exit only adds a non-fatal failure, so the text may come
// back empty, which the run fixture checks.
std::string generatedAgent(const std::string& options) {
    const std::string dir = makeTempDir("pelmora-duz-agent");
    const std::string path = dir + "/agent.snmprec";
    const std::string command =
        "/usr/bin/python3 '" PELMORA_SOURCE_DIR "/tools/gen_duz_agent.py' -o '" + path + "' " + options;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const std::string text = readFile(path);
    removeTree(dir);
    return text;
}

// The walker keeps the unit selection in the globals selectedUnitPosition and selectedUnitId. They
// are cleared before and after each test so that a selection left by one walk cannot filter the
// rows of the next.
class DuzScriptedTest : public testing::Test {
protected:
    void SetUp() override {
        scripted::reset();
        selectedUnitPosition = 0;
        selectedUnitId.clear();
    }
    void TearDown() override {
        selectedUnitPosition = 0;
        selectedUnitId.clear();
    }

    static scripted::Agent& agent() { return scripted::agent(kAgent); }

    LogCapture log;  // keeps the walks' failure lines off standard error

    // One walk of `block` (optionally under another name, with other columns
    // or another row limit) on a fresh session.
    static WalkOutcome walk(const TableBlockDef& block, int rowLimit = 0, const char* name = nullptr,
                            const char* const* columns = nullptr, int ncols = 0) {
        // Each walk gets its own session, so the timeout state of one walk does not carry over
        // into another.
        SNMPInt session;
        EXPECT_TRUE(session.open(kAgent, "public", 0, 1));
        // runWalk hands the lambda the switch object, the collect file and the session. Each
        // override replaces the catalogue value only when it is given: a null name or null
        // columns, or a rowLimit of 0, keeps the record's own value.
        return runWalk(session, kAgent, "public", [&](MDSInt& sw, CollectFile* file, SNMPInt* s) {
            return sw._fc_mgmt_table_walker(file, s, columns != nullptr ? columns : block.columns,
                                            columns != nullptr ? ncols : block.ncols, block.entryOid,
                                            name != nullptr ? name : block.name, block.mib,
                                            rowLimit > 0 ? rowLimit : block.rowLimit, block.nidx, block.indexParts,
                                            block.hintSetup, block.indexDecoder);
        });
    }
};

// ------------------------------------------------------------------------
// Unit selection.

TEST_F(DuzScriptedTest, ConnUnitWalkSelectsTheProxyMasterThenWritesEveryUnit) {
    // Three units; the third is proxy master.
    std::string text;
    const char* const ids[] = {"unit-a", "unit-b", "unit-c"};
    for (int unit = 1; unit <= 3; ++unit) {
        const std::string index = "." + std::to_string(unit);
        // Column 1 (connUnitId) holds the id and column 12 (connUnitProxyMaster) holds 3 for unit
        // 3 and 2 for the others. The value 3 is what makes unit 3 the selection.
        text += "1.3.6.1.3.94.1.6.1.1" + index + "|4|" + ids[unit - 1] + "\n";
        text += "1.3.6.1.3.94.1.6.1.12" + index + "|2|" + (unit == 3 ? "3" : "2") + "\n";
    }
    ASSERT_TRUE(agent().loadText(text));
    WalkOutcome out = walk(duzBlock("DUZ_FC_CONN_UNIT"));

    // The position is the 1-based row at which the proxy master was found, and the id is that
    // row's connUnitId.
    EXPECT_EQ(selectedUnitPosition, 3);
    EXPECT_EQ(selectedUnitId, "unit-c");
    EXPECT_TRUE(out.result);
    EXPECT_EQ(countOf(out.xml, "\t\t<ENTRY "), 3u);
    EXPECT_EQ(out.console, "...");

    // Three GETNEXTs along connUnitProxyMaster, three along connUnitId, then
    // the row walk, which starts from the first column itself.
    const std::vector<scripted::Request>& sent = scripted::requests();
    ASSERT_GE(sent.size(), 7u);
    // Each GETNEXT carries the OID the previous answer returned: first the proxy-master column
    // from its prefix through rows 1 and 2, then the id column the same way. The row walk then
    // restarts at the bare column-1 prefix.
    const std::vector<std::vector<std::string>> expected = {
        {".1.3.6.1.3.94.1.6.1.12"}, {".1.3.6.1.3.94.1.6.1.12.1"}, {".1.3.6.1.3.94.1.6.1.12.2"},
        {".1.3.6.1.3.94.1.6.1.1"},  {".1.3.6.1.3.94.1.6.1.1.1"},  {".1.3.6.1.3.94.1.6.1.1.2"},
        {".1.3.6.1.3.94.1.6.1.1"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(sent[i].next) << i;
        EXPECT_EQ(sent[i].oids, expected[i]) << i;
    }
}

TEST_F(DuzScriptedTest, OnlyTheConnUnitWalkChangesTheSelection) {
    // The agent holds a proxy-master row and one revision row whose unit id matches the preset
    // selection, so a walk that re-selected could change the globals.
    ASSERT_TRUE(agent().loadText("1.3.6.1.3.94.1.6.1.12.1|2|3\n1.3.6.1.3.94.1.7.1.1.1.1|4|unit-x\n"));
    selectedUnitPosition = 7;
    selectedUnitId = "unit-x";
    WalkOutcome out = walk(duzBlock("DUZ_FC_CONN_UNIT_REVS"));
    EXPECT_EQ(selectedUnitPosition, 7);
    EXPECT_EQ(selectedUnitId, "unit-x");
    // No request may fall under .1.3.6.1.3.94.1.6, the conn-unit table, so the revisions walk
    // never reads the selection columns.
    for (const scripted::Request& request : scripted::requests())
        EXPECT_EQ(request.oids[0].rfind(".1.3.6.1.3.94.1.6.", 0), std::string::npos) << request.oids[0];
    // The single revision row carries the preset id "unit-x", so the unit filter keeps it.
    EXPECT_EQ(countOf(out.xml, "\t\t<ENTRY "), 1u);
}

// ------------------------------------------------------------------------
// The module table: one row, the one at the selected position.

TEST_F(DuzScriptedTest, ModulesBlockReachesOnlyTheRowAtTheSelectedPosition) {
    std::string text;
    // Modules 1, 2 and 10 each have seven columns. Column 2 holds "blade m" and every other column
    // holds 10*m+column; for example, module 10's column 4 holds 104.
    for (int module : {1, 2, 10}) {
        const std::string m = std::to_string(module);
        for (int column = 1; column <= 7; ++column) {
            const std::string oid = "1.3.6.1.2.1.75.1.1.4.1." + std::to_string(column) + "." + m;
            text += oid + (column == 2 ? "|4|blade " + m : "|2|" + std::to_string(10 * module + column)) + "\n";
        }
    }
    // A port row placed after the module table, so a GETNEXT past module 10 still gets an answer,
    // but one outside the column.
    text += "1.3.6.1.2.1.75.1.1.5.1.2.1.1|4|port\n";
    struct Case {
        int32_t position;
        std::vector<int> written;  // module indexes, in order
        size_t getNexts;
        const char* dots;
    };
    // Position p costs p GETNEXTs and then seven GETs for the row it lands on. For position 3:
    // prefix→row 1, skip→row 2, skip→row 10, then 7 GETs. Position 4 needs a fourth GETNEXT, which
    // lands on the port row, so no row is reached.
    const Case cases[] = {
        {0, {1, 2, 10}, 4, "..."},  // no selection: every row
        {1, {1}, 1, ".."},
        {2, {2}, 2, ".."},
        {3, {10}, 3, ".."},
        {4, {}, 4, ".."},  // the skip runs off the column: nothing reached
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        scripted::reset();
        ASSERT_TRUE(agent().loadText(text));
        selectedUnitPosition = c.position;
        WalkOutcome out = walk(duzBlock("DUZ_FC_CONFIG_MODULES"));
        std::string entries;
        for (int module : c.written) {
            const std::string m = std::to_string(module);
            // The wwnIndex is hexByte(module) followed by seven zero bytes. The description is
            // written before the column-1 value, and every attribute is followed by a space.
            entries += "\t\t<ENTRY rawIndex=\"." + m + "\" wwnIndex=\"" + MDSInt::hexByte(module) +
                       ":00:00:00:00:00:00:00\" fcFeModuleDescr=\"blade " + m + "\" fcFeModuleIndex=\"" +
                       std::to_string(10 * module + 1) + "\" ";
            for (int column = 3; column <= 7; ++column) {
                static const char* const names[] = {"fcFeModuleObjectID", "fcFeModuleOperStatus",
                                                    "fcFeModuleLastChange", "fcFeModuleFxPortCapacity",
                                                    "fcFeModuleName"};
                entries += std::string(names[column - 3]) + "=\"" + std::to_string(10 * module + column) + "\" ";
            }
            entries += " />\n";
        }
        // When no row is reached there is no element at all, the result is false and the block
        // name is added to the failed list with a trailing colon.
        if (c.written.empty()) {
            EXPECT_FALSE(out.result);
            EXPECT_EQ(out.xml, "");
            EXPECT_EQ(out.failed, "DUZ_FC_CONFIG_MODULES:");
        } else {
            EXPECT_TRUE(out.result);
            EXPECT_EQ(out.xml, "\t<DUZ_FC_CONFIG_MODULES  mib=\"FCMIB-EX\">\n" + entries + "\t</DUZ_FC_CONFIG_MODULES>\n");
            EXPECT_EQ(out.failed, "");
        }
        EXPECT_EQ(out.console, c.dots);
        const std::vector<scripted::Request>& sent = scripted::requests();
        EXPECT_EQ(countRequests(sent, true), c.getNexts);
        // Only a row that is reached costs GETs, one per column, so seven per written row and none
        // when nothing is reached.
        EXPECT_EQ(countRequests(sent, false), 7 * c.written.size());
        // The skip repeats the GETNEXT on the binding as the agent renamed it.
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0].oids[0], kModulesPrefix);
        // The second and third GETNEXTs, when they happen, carry the OIDs of rows 1 and 2, which
        // are the names the previous answers returned.
        for (size_t i = 1; i < sent.size() && i < 3 && sent[i].next; ++i)
            EXPECT_EQ(sent[i].oids[0], std::string(kModulesPrefix) + "." + (i == 1 ? "1" : "2"));
    }
}

TEST_F(DuzScriptedTest, ModuleSkipGivesUpAfterPositionPlusThreeFailedGetNexts) {
    // Two module rows and nothing after them: every GETNEXT beyond the second
    // row answers endOfMibView, which is a failed request.
    const std::string text = "1.3.6.1.2.1.75.1.1.4.1.2.1|4|blade 1\n1.3.6.1.2.1.75.1.1.4.1.2.2|4|blade 2\n";
    struct Case {
        int32_t position;
        bool written;
        size_t getNexts;  // the first one, the successful skips and the failed ones
    };
    // Beyond row 2, failed GETNEXTs are allowed up to position+3. Position 3 gives the first
    // GETNEXT, one skip to row 2 and 6 failures, 8 in all; position 18 gives 1+1+21.
    const Case cases[] = {
        {2, true, 2},
        {3, false, 1 + 1 + 6},
        {5, false, 1 + 1 + 8},
        {18, false, 1 + 1 + 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        scripted::reset();
        ASSERT_TRUE(agent().loadText(text));
        selectedUnitPosition = c.position;
        WalkOutcome out = walk(duzBlock("DUZ_FC_CONFIG_MODULES"));
        EXPECT_EQ(out.result, c.written);
        EXPECT_EQ(countOf(out.xml, "fcFeModuleDescr=\"blade 2\""), c.written ? 1u : 0u);
        EXPECT_EQ(out.failed, c.written ? "" : "DUZ_FC_CONFIG_MODULES:");
        // The module block prints two dots in every case here, including the written one at
        // position 2.
        EXPECT_EQ(out.console, "..");
        EXPECT_EQ(countRequests(scripted::requests(), true), c.getNexts);
    }
}

// A whole run on the two-unit agent (unit 2 selected, so the module skip
// needs one more GETNEXT after the first module row).
class DuzScriptedRunTest : public DuzScriptedTest {
protected:
    void SetUp() override {
        DuzScriptedTest::SetUp();
        // The agent comes from the generator with default options; the clean run made here is the
        // baseline the failure tests compare against.
        agentText = generatedAgent("");
        ASSERT_FALSE(agentText.empty());
        ASSERT_TRUE(agent().loadText(agentText));
        clean = runConfiguration();
        ASSERT_TRUE(clean.result);
        // Request number (1-based, as the agent counts) of the skip's GETNEXT:
        // the one after the first GETNEXT of the module table.
        const std::vector<scripted::Request>& sent = scripted::requests();
        // Index i is the 0-based position of the first GETNEXT on the module column, so that
        // request is number i+1 and the skip's GETNEXT is number i+2. Its 0-based index,
        // skipRequest-1, must be a GETNEXT on row 1.
        for (size_t i = 0; i < sent.size() && skipRequest == 0; ++i)
            if (sent[i].next && sent[i].oids[0] == kModulesPrefix) skipRequest = static_cast<int>(i) + 2;
        ASSERT_GT(skipRequest, 0);
        ASSERT_TRUE(sent[static_cast<size_t>(skipRequest) - 1].next);
        ASSERT_EQ(sent[static_cast<size_t>(skipRequest) - 1].oids[0], std::string(kModulesPrefix) + ".1");
        // Kept so tests can tell how many extra requests a failure caused.
        cleanRequests = sent.size();
        // The request log and any failure settings are cleared, and the agent is reloaded, so each
        // test starts from request 1 like the clean run did.
        scripted::reset();
        ASSERT_TRUE(agent().loadText(agentText));
    }

    std::string agentText;
    RunOutcome clean;
    int skipRequest = 0;
    size_t cleanRequests = 0;
};

TEST_F(DuzScriptedRunTest, AgentThatStopsAnsweringDuringTheModuleSkipStillGetsAClosedDocument) {
    // From the skip's GETNEXT on, the agent answers nothing.
    agent().failFromRequest = skipRequest;
    log.skip();
    const RunOutcome run = runConfiguration();
    const std::vector<LogLine> lines = log.takeNew();
    EXPECT_TRUE(run.result);
    EXPECT_TRUE(run.wellFormed) << run.xml;

    // Everything up to DUZ_FC_CONN_UNIT is as in the clean run; every later
    // block yields nothing and is listed.
    const size_t modulesAt = clean.xml.find("\t<DUZ_FC_CONFIG_MODULES  mib=");
    ASSERT_NE(modulesAt, std::string::npos);
    std::string failed;
    for (int i = 1; i < kDuzBlockCount; ++i) failed += std::string(duzBlocks[i].name) + ":";
    EXPECT_EQ(run.xml, clean.xml.substr(0, modulesAt) + "<DUZ_FAILED_BLOCKS blocks=\"" + failed + "\" />\n</DUZ_SW>\n");
    // Each failed block is still announced on the console with its two dots, and the run still
    // ends with the success line.
    EXPECT_NE(run.console.find("\nDUZ_FC_CONFIG_MODULES..\nDUZ_FC_CONFIG_FXPORT..\n"), std::string::npos);
    const std::string end = "\nDUZ_FC_CONN_UNIT_SNS..\nCollection has been done successfully!!!\n";
    ASSERT_GE(run.console.size(), end.size());
    EXPECT_EQ(run.console.substr(run.console.size() - end.size()), end);

    // Three timeouts in a row silence the session: nothing is sent after them.
    const std::vector<scripted::Request>& sent = scripted::requests();
    // The skip's GETNEXT and two repeats of it all go unanswered, which makes three: nothing
    // further is sent, so the log ends at skipRequest+2.
    ASSERT_EQ(sent.size(), static_cast<size_t>(skipRequest) + 2);
    for (size_t i = static_cast<size_t>(skipRequest) - 1; i < sent.size(); ++i) {
        EXPECT_TRUE(sent[i].next);
        EXPECT_FALSE(sent[i].answered);
        EXPECT_EQ(sent[i].oids[0], std::string(kModulesPrefix) + ".1");
    }

    // Each later block reports its failed GETNEXT; the module table, whose
    // first GETNEXT was answered, does not.
    size_t reported = 0;
    for (const LogLine& line : lines) {
        if (line.text.find("get_next_oids failed") == std::string::npos) continue;
        EXPECT_EQ(line.level, 2000);
        EXPECT_EQ(line.category, 2);
        EXPECT_EQ(line.text.find("DUZ_FC_CONFIG_MODULES"), std::string::npos) << line.text;
        ++reported;
    }
    // The total leaves out the first block, which completed, and the module block, whose failures
    // come from the skip and are not logged.
    EXPECT_EQ(reported, static_cast<size_t>(kDuzBlockCount - 2));
    const TableBlockDef& ports = duzBlock("DUZ_FC_CONFIG_FXPORT");
    // The port block's line names the OID of its first column, the one its first GETNEXT tried.
    const LogLine expectedLine{2000, 2,
                               std::string("> MCDInt::getTableWithHolesMultiIndex ") + kAgent +
                                   ":DUZ_FC_CONFIG_FXPORT  get_next_oids failed " + firstColumnPrefix(ports)};
    bool found = false;
    for (const LogLine& line : lines) found = found || line == expectedLine;
    EXPECT_TRUE(found) << describe(lines);
}

TEST_F(DuzScriptedRunTest, FailedGetNextsDuringTheModuleSkipDoNotCount) {
    // Two timeouts (not three in a row: the session keeps talking), then the
    // skip goes on and still reaches the second module row.
    agent().failRequests = {skipRequest, skipRequest + 1};
    const RunOutcome run = runConfiguration();
    EXPECT_TRUE(run.result);
    EXPECT_EQ(run.xml, clean.xml);
    EXPECT_EQ(run.console, clean.console);
    EXPECT_NE(run.xml.find("fcFeModuleDescr=\"FC blade 2\""), std::string::npos);
    const std::vector<scripted::Request>& sent = scripted::requests();
    ASSERT_EQ(sent.size(), cleanRequests + 2);
    for (int i = 0; i < 3; ++i) {
        const scripted::Request& request = sent[static_cast<size_t>(skipRequest) - 1 + static_cast<size_t>(i)];
        EXPECT_TRUE(request.next);
        // Each repeat resends the same row-1 OID, and only the third is answered.
        EXPECT_EQ(request.answered, i == 2);
        EXPECT_EQ(request.oids[0], std::string(kModulesPrefix) + ".1");
    }
}

// ------------------------------------------------------------------------
// Row filters.

TEST_F(DuzScriptedTest, PortNameMatchesWhenCharactersFiveToFifteenOccurInTheUnitId) {
    struct Case {
        const char* tag;
        const char* value;
        bool written;
    };
    // The values rendered with colon separators are compared as text: characters from index 5 on,
    // at most 11 of them, must occur inside the selected id.
    const Case cases[] = {
        {"4x", "200300051e7a0b02", true},    // 20:03:00:05:1e:7a:0b:02 -> ":00:05:1e:7"
        {"4x", "200300051e350a01", false},   // a port of the other unit -> ":00:05:1e:3"
        {"4", "", false},                    // shorter than five characters: no unit
        {"4", "abcd", false},
        {"4", "abcde", true},                // nothing from character 5 on: occurs everywhere
        {"4", "abcde:0b:02:00", true},       // fewer than 11 characters from 5 on
        {"4", "abcde:0b:02:01", false},
        {"4", "abcde:00:05:1e:7ZZZZ", true}, // only 11 characters are compared
        {"4", "abcde:00:05:1E:7", false},    // texts are compared as they are
    };
    std::string text;
    // Each case is one row indexed as module 2, port i. Position 2 passes the module filter, so
    // only the port name decides whether the row is written.
    for (size_t i = 0; i < std::size(cases); ++i)
        text += "1.3.6.1.2.1.75.1.1.5.1.2.2." + std::to_string(i + 1) + "|" + cases[i].tag + "|" + cases[i].value + "\n";
    ASSERT_TRUE(agent().loadText(text));
    selectedUnitPosition = 2;
    selectedUnitId = kUnit2Id;
    WalkOutcome out = walk(duzBlock("DUZ_FC_CONFIG_FXPORT"));
    EXPECT_TRUE(out.result);
    EXPECT_EQ(out.failed, "");
    EXPECT_EQ(out.console, "...");
    // rawIndex ".2.i" identifies case i's row in the output.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(countOf(out.xml, "rawIndex=\".2." + std::to_string(i + 1) + "\""), cases[i].written ? 1u : 0u)
            << cases[i].value;
}

TEST_F(DuzScriptedTest, ModuleIndexMustEqualTheSelectedPositionExactly) {
    // Modules 10 and 12 start with the digit 1, so position 1 shows whether the comparison is
    // exact rather than by prefix; position 11 matches no module.
    const int modules[] = {1, 2, 10, 12};
    for (const char* name : {"DUZ_FC_ERROR_FXPORT", "DUZ_FC_PORT_STATUS", "DUZ_FC_PORT_PHYS", "DUZ_FC_PORT_LOGIN",
                             "DUZ_FC_ACCT_CLASS2", "DUZ_FC_ACCT_CLASS3", "DUZ_FC_CAP_FXPORT"}) {
        const TableBlockDef& block = duzBlock(name);
        // The first index part names the module index.
        const std::string part = std::string(block.indexParts[0], std::strcspn(block.indexParts[0], ":"));
        // Two rows per module; the login table has a third index component.
        std::string text;
        for (int module : modules)
            for (int port = 1; port <= 2; ++port)
                text += firstColumnPrefix(block).substr(1) + "." + std::to_string(module) + "." + std::to_string(port) +
                        (block.nidx == 3 ? ".1" : "") + "|2|7\n";
        // At position 0 every module's two rows are written. At 1 only module 1's two rows are
        // written, at 10 only module 10's, and at 11 none are, yet the element is still written.
        for (int32_t position : {0, 1, 2, 10, 11}) {
            SCOPED_TRACE(std::string(name) + " at position " + std::to_string(position));
            scripted::reset();
            ASSERT_TRUE(agent().loadText(text));
            selectedUnitPosition = position;
            WalkOutcome out = walk(block);
            EXPECT_TRUE(out.result);
            EXPECT_EQ(out.failed, "");
            EXPECT_EQ(out.console, "...");
            for (int module : modules) {
                const size_t expected = (position == 0 || position == module) ? 2u : 0u;
                // The match is bounded by spaces and quotes, so module 1 does not also count the
                // attributes of module 10 or 12.
                EXPECT_EQ(countOf(out.xml, " " + part + "=\"" + std::to_string(module) + "\" "), expected) << module;
            }
        }
    }
}

TEST_F(DuzScriptedTest, UnitFilteredBlocksCompareTheWholeUnitIdText) {
    // Rows 1..5 of each table carry these ids in their first column.
    const char* const ids[] = {"unit-2", "unit-22", "unit-", "UNIT-2", "unit-2"};
    // First columns that are not unit-id columns turn the filter off. The event columns do start
    // with a unit id and are walked under the events name.
    const char* const otherFirst[] = {"connUnitRevsIndex:1", "connUnitRevsRevId:3"};
    const char* const eventColumns[] = {"connUnitEventUnitId:1", "connUnitEventIndex:2"};
    struct Case {
        const char* block;        // catalogue record walked
        const char* name;         // name it is walked under
        const char* const* columns;
        int ncols;
        std::vector<int> written;
    };
    const Case cases[] = {
        {"DUZ_FC_CONN_UNIT_PORT_STAT", nullptr, nullptr, 0, {1, 5}},
        {"DUZ_FC_CONN_UNIT_REVS", nullptr, nullptr, 0, {1, 5}},
        {"DUZ_FC_CONN_UNIT_PORT", nullptr, nullptr, 0, {1, 5}},
        {"DUZ_FC_CONN_UNIT_LINK", nullptr, nullptr, 0, {1, 5}},
        {"DUZ_FC_CONN_UNIT_SENSOR", nullptr, nullptr, 0, {1, 5}},
        {"DUZ_FC_CONN_UNIT_SNS", nullptr, nullptr, 0, {1, 5}},
        // A table without catalogue record that is still recognised.
        {"DUZ_FC_CONN_UNIT_REVS", "DUZ_FC_CONN_UNIT_EVENTS", eventColumns, 2, {1, 5}},
        // First column not a unit-id column: no filter.
        {"DUZ_FC_CONN_UNIT_REVS", nullptr, otherFirst, 2, {1, 2, 3, 4, 5}},
        // Blocks written without a filter.
        {"DUZ_FC_CONN_UNIT_ZONE", nullptr, nullptr, 0, {1, 2, 3, 4, 5}},
        {"DUZ_FC_CONN_UNIT_ZONE_ALIAS", nullptr, nullptr, 0, {1, 2, 3, 4, 5}},
        {"DUZ_IP_ADDR", nullptr, nullptr, 0, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        const TableBlockDef& block = duzBlock(c.block);
        const char* name = c.name != nullptr ? c.name : c.block;
        SCOPED_TRACE(name);
        const char* first = c.columns != nullptr ? c.columns[0] : block.columns[0];
        // Each case's rows are placed under its own first column, indexed 10.0.0.row, so every row
        // reaches the filter.
        const std::string prefix = std::string(block.entryOid).substr(1) + "." + (std::strchr(first, ':') + 1);
        std::string text;
        for (int row = 1; row <= 5; ++row)
            text += prefix + ".10.0.0." + std::to_string(row) + "|4|" + ids[row - 1] + "\n";
        scripted::reset();
        ASSERT_TRUE(agent().loadText(text));
        selectedUnitPosition = 2;
        selectedUnitId = "unit-2";
        WalkOutcome out = walk(block, 0, name, c.columns, c.ncols);
        EXPECT_TRUE(out.result);
        EXPECT_EQ(out.failed, "");
        EXPECT_EQ(out.console, "...");
        EXPECT_EQ(countOf(out.xml, "\t\t<ENTRY "), c.written.size());
        for (int row : c.written) {
            // The IP block writes its index as an ipAdEntAddr address attribute instead of
            // rawIndex.
            const std::string index = std::string(name) == "DUZ_IP_ADDR" ? "ipAdEntAddr=\"10.0.0." : "rawIndex=\".10.0.0.";
            EXPECT_EQ(countOf(out.xml, index + std::to_string(row) + "\""), 1u) << row;
        }
    }
}

TEST_F(DuzScriptedTest, BlockWhoseRowsAreAllRejectedIsAnEmptyElementNotAFailure) {
    // Both rows sit under the link table's first column, but both carry unit-1 while unit-2 is
    // selected.
    ASSERT_TRUE(agent().loadText("1.3.6.1.3.94.1.12.1.1.1.1|4|unit-1\n1.3.6.1.3.94.1.12.1.1.1.2|4|unit-1\n"));
    selectedUnitPosition = 2;
    selectedUnitId = "unit-2";
    WalkOutcome out = walk(duzBlock("DUZ_FC_CONN_UNIT_LINK"));
    EXPECT_TRUE(out.result);
    // Rows were reached, so the element is written with no entries, the walk succeeds, three dots
    // are printed and nothing is listed as failed.
    EXPECT_EQ(out.xml, "\t<DUZ_FC_CONN_UNIT_LINK  mib=\"FIBRE-CHANNEL-MGMT-MIB\">\n\t</DUZ_FC_CONN_UNIT_LINK>\n");
    EXPECT_EQ(out.failed, "");
    EXPECT_EQ(out.console, "...");

    scripted::reset();
    // The only row is under column 2, so the first GETNEXT leaves the first column and no row is
    // reached: the walk fails with two dots and no element.
    ASSERT_TRUE(agent().loadText("1.3.6.1.3.94.1.12.1.2.1.1|4|unit-1\n"));  // nothing under the first column
    out = walk(duzBlock("DUZ_FC_CONN_UNIT_LINK"));
    EXPECT_FALSE(out.result);
    EXPECT_EQ(out.xml, "");
    EXPECT_EQ(out.failed, "DUZ_FC_CONN_UNIT_LINK:");
    EXPECT_EQ(out.console, "..");
}

TEST_F(DuzScriptedTest, FailedGetNextEndsTheBlockKeepingTheRowsWritten) {
    std::string text;
    for (int row = 1; row <= 3; ++row)
        for (int column = 2; column <= 5; ++column)
            text += "1.3.6.1.2.1.4.20.1." + std::to_string(column) + ".10.0.0." + std::to_string(row) + "|2|" +
                    std::to_string(column) + "\n";
    ASSERT_TRUE(agent().loadText(text));
    // Request 1 finds row 1, requests 2..5 fetch its four columns, request 6
    // (the GETNEXT for row 2) gets no answer.
    agent().failRequests = {6};
    log.skip();
    WalkOutcome out = walk(duzBlock("DUZ_IP_ADDR"));
    EXPECT_TRUE(out.result);
    // Row 1 survives the failed GETNEXT and the element is closed normally; ipAdEntAddr comes from
    // the row index.
    EXPECT_EQ(out.xml,
              "\t<DUZ_IP_ADDR  mib=\"IP-MIB\">\n"
              "\t\t<ENTRY  ipAdEntAddr=\"10.0.0.1\" ipAdEntIfIndex=\"2\" ipAdEntNetMask=\"3\" ipAdEntBcastAddr=\"4\" "
              "ipAdEntReasmMaxSize=\"5\"  />\n"
              "\t</DUZ_IP_ADDR>\n");
    EXPECT_EQ(out.failed, "");
    EXPECT_EQ(out.console, "...");
    EXPECT_EQ(scripted::requests().size(), 6u);
    const std::vector<LogLine> expected = {
        {2000, 2,
         std::string("> MCDInt::getTableWithHolesMultiIndex ") + kAgent +
             ":DUZ_IP_ADDR  get_next_oids failed .1.3.6.1.2.1.4.20.1.2.10.0.0.1"}};
    std::vector<LogLine> failures;
    for (const LogLine& line : log.takeNew())
        if (line.level >= 2000) failures.push_back(line);
    EXPECT_EQ(failures, expected) << describe(failures);
}

TEST_F(DuzScriptedTest, WalkWithoutSessionYieldsNothing) {
    const TableBlockDef& block = duzBlock("DUZ_FC_CONN_UNIT");
    const std::string dir = makeTempDir("pelmora-duz-nosession");
    // The walker must not find a collection directory from elsewhere, so it is pointed at a temp
    // directory that is removed at the end.
    setenv("PELMORA_COLLECT_DIR", dir.c_str(), 1);
    MDSInt sw(kAgent, "public", 10, 3);
    testing::internal::CaptureStdout();
    // With no file and no session the walker prints two dots, returns false, records the block in
    // _failed_blocks and sends no request.
    const bool result = sw._fc_mgmt_table_walker(nullptr, nullptr, block.columns, block.ncols, block.entryOid,
                                                 block.name, block.mib, block.rowLimit, block.nidx, block.indexParts,
                                                 block.hintSetup, block.indexDecoder);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "..");
    EXPECT_FALSE(result);
    EXPECT_STREQ(sw._failed_blocks, "DUZ_FC_CONN_UNIT:");
    EXPECT_TRUE(scripted::requests().empty());
    removeTree(dir);
}

TEST_F(DuzScriptedTest, RowLimitCountsRejectedRowsToo) {
    // 600 port rows: 1..500 of unit 1, 501..600 of unit 2. The walk stops after
    // 512 rows, so only 501..512 are written.
    std::string text;
    // Rows 1 to 500 belong to unit-1 and are rejected; rows 501 to 600 belong to unit-2.
    for (int row = 1; row <= 600; ++row)
        text += "1.3.6.1.3.94.1.10.1.1.1." + std::to_string(row) + "|4|" + (row <= 500 ? "unit-1" : "unit-2") + "\n";
    ASSERT_TRUE(agent().loadText(text));
    selectedUnitPosition = 2;
    selectedUnitId = "unit-2";
    const TableBlockDef& ports = duzBlock("DUZ_FC_CONN_UNIT_PORT");
    ASSERT_EQ(ports.rowLimit, 512);
    WalkOutcome out = walk(ports);
    // The limit counts every row visited, rejected ones too. 512 GETNEXTs reach rows 1 to 512, so
    // only 501 to 512 are written, 12 entries, and no GETNEXT is sent for row 513.
    EXPECT_EQ(countOf(out.xml, "\t\t<ENTRY "), 12u);
    EXPECT_EQ(countOf(out.xml, "rawIndex=\".1.501\""), 1u);
    EXPECT_EQ(countOf(out.xml, "rawIndex=\".1.512\""), 1u);
    EXPECT_EQ(countOf(out.xml, "rawIndex=\".1.513\""), 0u);
    EXPECT_EQ(countRequests(scripted::requests(), true), 512u);
}

}  // namespace

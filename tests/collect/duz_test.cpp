// DUZ configuration runs end to end against snmpsim: the two-unit
// FC-management agent of tools/gen_duz_agent.py under several unit
// selections, and the recordings of real FC switches and a storage array,
// made DUZ switches by adding the switch-WWN object of the DUZ probe. Every
// run must be well-formed and equal, block by block, to what the model of
// duz_model.h derives from the same data; the two-unit agent is also held to
// the ENTRY counts its generator documents.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "collect/block_catalogue.h"
#include "hostapi/collect_file.h"
#include "support/snmpsim.h"
#include "switch/mds_int.h"
#include "tests/collect/duz_model.h"
#include "tests/collect/walk_harness.h"

namespace {

constexpr const char* kProbeTwo = "1.3.6.1.4.1.1663.1.3.10.1.1.3.1.1";
constexpr const char* kConnUnitIdColumn = ".1.3.6.1.3.94.1.6.1.1";

// The block element of `name` as written ("" when the run wrote none).
std::string elementOf(const std::string& xml, const std::string& name) {
    const size_t start = xml.find("\t<" + name + "  mib=\"");
    if (start == std::string::npos) return "";
    const std::string closing = "\t</" + name + ">\n";
    const size_t end = xml.find(closing, start);
    return end == std::string::npos ? xml.substr(start) : xml.substr(start, end + closing.size() - start);
}

// The first line where two documents differ, for a readable failure.
std::string firstDifference(const std::string& actual, const std::string& expected) {
    std::istringstream a(actual), e(expected);
    std::string lineA, lineE;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, lineA));
        const bool moreE = static_cast<bool>(std::getline(e, lineE));
        if (!moreA && !moreE) return "";
        if (moreA != moreE || lineA != lineE)
            return "line " + std::to_string(line) + "\n  written:  " + (moreA ? lineA : "(end)") +
                   "\n  expected: " + (moreE ? lineE : "(end)");
    }
}

void expectModelRun(const RunOutcome& run, const duz::ExpectedRun& expected) {
    EXPECT_TRUE(run.result);
    EXPECT_TRUE(run.wellFormed);
    for (const duz::ExpectedBlock& block : expected.blocks)
        EXPECT_EQ(firstDifference(elementOf(run.xml, block.name), block.element), "") << block.name;
    EXPECT_EQ(firstDifference(run.xml, expected.document), "");
    EXPECT_EQ(run.console, expected.console);
}

std::string generateAgent(const std::string& dir, const std::string& options) {
    const std::string path = dir + "/agent.snmprec";
    const std::string command = "/usr/bin/python3 '" PELMORA_SOURCE_DIR "/tools/gen_duz_agent.py' -o '" + path +
                                "' " + options;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return readFile(path);
}

// ------------------------------------------------------------------------
// The two-unit agent.

// ENTRY elements per block; kFailed: no element, the block is listed as failed.
constexpr int kFailed = -1;

struct TwoUnitCase {
    const char* label;
    const char* options;
    int32_t position;
    const char* unitId;
    const char* moduleDescr;  // fcFeModuleDescr of the written module row; "" when none
    std::map<std::string, int> entries;
};

const char* const kUnit1 = "10:00:00:05:1e:35:0a:01:00:00:00:00:00:00:00:00";
const char* const kUnit2 = "10:00:00:05:1e:7a:0b:02:00:00:00:00:00:00:00:00";

const TwoUnitCase kTwoUnitCases[] = {
    // Unit 2 is proxy master: module row 2, module-2 rows, unit 2's rows; its
    // link table holds rows of unit 1 only, so that block is an empty element.
    {"SecondUnitProxyMaster", "", 2, kUnit2, "FC blade 2",
     {{"DUZ_FC_CONN_UNIT", 2}, {"DUZ_FC_CONFIG_MODULES", 1}, {"DUZ_FC_CONFIG_FXPORT", 6},
      {"DUZ_FC_ERROR_FXPORT", 6}, {"DUZ_FC_PORT_STATUS", 6}, {"DUZ_FC_PORT_PHYS", 6}, {"DUZ_FC_PORT_LOGIN", 3},
      {"DUZ_FC_ACCT_CLASS2", 6}, {"DUZ_FC_ACCT_CLASS3", 6}, {"DUZ_FC_CAP_FXPORT", 6}, {"DUZ_IP_ADDR", 2},
      {"DUZ_FC_CONN_UNIT_PORT_STAT", 6}, {"DUZ_FC_CONN_UNIT_REVS", 4}, {"DUZ_FC_CONN_UNIT_PORT", 6},
      {"DUZ_FC_CONN_UNIT_LINK", 0}, {"DUZ_FC_CONN_UNIT_SENSOR", 4}, {"DUZ_FC_CONN_UNIT_ZONE", 6},
      {"DUZ_FC_CONN_UNIT_ZONE_ALIAS", 3}, {"DUZ_FC_CONN_UNIT_SNS", 3}}},
    // Unit 1 at position 1: module 1's rows and never those of module 10.
    {"FirstUnitProxyMaster", "--proxy-master 1", 1, kUnit1, "FC blade 1",
     {{"DUZ_FC_CONN_UNIT", 2}, {"DUZ_FC_CONFIG_MODULES", 1}, {"DUZ_FC_CONFIG_FXPORT", 4},
      {"DUZ_FC_ERROR_FXPORT", 4}, {"DUZ_FC_PORT_STATUS", 4}, {"DUZ_FC_PORT_PHYS", 4}, {"DUZ_FC_PORT_LOGIN", 2},
      {"DUZ_FC_ACCT_CLASS2", 4}, {"DUZ_FC_ACCT_CLASS3", 4}, {"DUZ_FC_CAP_FXPORT", 4}, {"DUZ_IP_ADDR", 2},
      {"DUZ_FC_CONN_UNIT_PORT_STAT", 4}, {"DUZ_FC_CONN_UNIT_REVS", 2}, {"DUZ_FC_CONN_UNIT_PORT", 4},
      {"DUZ_FC_CONN_UNIT_LINK", 2}, {"DUZ_FC_CONN_UNIT_SENSOR", 2}, {"DUZ_FC_CONN_UNIT_ZONE", 6},
      {"DUZ_FC_CONN_UNIT_ZONE_ALIAS", 3}, {"DUZ_FC_CONN_UNIT_SNS", 2}}},
    // No unit answers 3: position 18, and the module table's 18th row (module
    // 18). The 18th GETNEXT along connUnitId lands on unit 2's connUnitUpTime,
    // which no unit-id column or port name matches.
    {"NoProxyMasterEighteenModules", "--proxy-master none --modules 1-20", 18, "1706570608", "FC blade 18",
     {{"DUZ_FC_CONN_UNIT", 2}, {"DUZ_FC_CONFIG_MODULES", 1}, {"DUZ_FC_CONFIG_FXPORT", 0},
      {"DUZ_FC_ERROR_FXPORT", 2}, {"DUZ_FC_PORT_STATUS", 2}, {"DUZ_FC_PORT_PHYS", 2}, {"DUZ_FC_PORT_LOGIN", 1},
      {"DUZ_FC_ACCT_CLASS2", 2}, {"DUZ_FC_ACCT_CLASS3", 2}, {"DUZ_FC_CAP_FXPORT", 2}, {"DUZ_IP_ADDR", 2},
      {"DUZ_FC_CONN_UNIT_PORT_STAT", 0}, {"DUZ_FC_CONN_UNIT_REVS", 0}, {"DUZ_FC_CONN_UNIT_PORT", 0},
      {"DUZ_FC_CONN_UNIT_LINK", 0}, {"DUZ_FC_CONN_UNIT_SENSOR", 0}, {"DUZ_FC_CONN_UNIT_ZONE", 6},
      {"DUZ_FC_CONN_UNIT_ZONE_ALIAS", 3}, {"DUZ_FC_CONN_UNIT_SNS", 0}}},
    // Position 18 with three module rows: the module skip runs off the table,
    // so DUZ_FC_CONFIG_MODULES yields nothing and is listed as failed; no fcFx
    // row has module index 18 (empty elements).
    {"NoProxyMasterThreeModules", "--proxy-master none", 18, "1706570608", "",
     {{"DUZ_FC_CONN_UNIT", 2}, {"DUZ_FC_CONFIG_MODULES", kFailed}, {"DUZ_FC_CONFIG_FXPORT", 0},
      {"DUZ_FC_ERROR_FXPORT", 0}, {"DUZ_FC_PORT_STATUS", 0}, {"DUZ_FC_PORT_PHYS", 0}, {"DUZ_FC_PORT_LOGIN", 0},
      {"DUZ_FC_ACCT_CLASS2", 0}, {"DUZ_FC_ACCT_CLASS3", 0}, {"DUZ_FC_CAP_FXPORT", 0}, {"DUZ_IP_ADDR", 2},
      {"DUZ_FC_CONN_UNIT_PORT_STAT", 0}, {"DUZ_FC_CONN_UNIT_REVS", 0}, {"DUZ_FC_CONN_UNIT_PORT", 0},
      {"DUZ_FC_CONN_UNIT_LINK", 0}, {"DUZ_FC_CONN_UNIT_SENSOR", 0}, {"DUZ_FC_CONN_UNIT_ZONE", 6},
      {"DUZ_FC_CONN_UNIT_ZONE_ALIAS", 3}, {"DUZ_FC_CONN_UNIT_SNS", 0}}},
};

void PrintTo(const TwoUnitCase& c, std::ostream* out) { *out << c.label; }

class TwoUnitAgentTest : public testing::TestWithParam<TwoUnitCase> {};

TEST_P(TwoUnitAgentTest, WritesOnlyTheSelectedUnitsRows) {
    const TwoUnitCase& c = GetParam();
    const std::string dir = makeTempDir("pelmora-duz-agent");
    const std::string text = generateAgent(dir, c.options);
    removeTree(dir);
    ASSERT_FALSE(text.empty());
    duz::AgentModel model;
    ASSERT_TRUE(model.loadText(text));
    SnmpSimulator sim;
    sim.addRecordingText("duz", text);
    ASSERT_TRUE(sim.start()) << sim.logPath();

    const RunOutcome run = runConfiguration(sim.endpoint(), "duz");
    const duz::ExpectedRun expected = duz::expectDuzRun(model, sim.endpoint(), "duz");

    // The module-wide unit selection that the later blocks used.
    EXPECT_EQ(selectedUnitPosition, c.position);
    EXPECT_EQ(selectedUnitId, c.unitId);
    EXPECT_EQ(expected.position, c.position);
    EXPECT_EQ(expected.unitId, c.unitId);

    // The generator's documented outcome, block by block, and the dots:
    // three for a block that reached rows (written or all rejected), two for
    // a block without rows and for DUZ_FC_CONFIG_MODULES with a selected
    // position.
    std::string failed;
    for (const TableBlockDef& block : duzBlocks) {
        SCOPED_TRACE(block.name);
        const std::string name = block.name;
        ASSERT_EQ(c.entries.count(name), 1u);
        const int entries = c.entries.at(name);
        const std::string element = elementOf(run.xml, name);
        if (entries == kFailed) {
            EXPECT_EQ(element, "");
            failed += name + ":";
        } else {
            EXPECT_EQ(countOf(element, "\t\t<ENTRY "), static_cast<size_t>(entries));
            if (entries == 0) {
                EXPECT_EQ(element, "\t<" + name + "  mib=\"" + block.mib + "\">\n\t</" + name + ">\n");
            }
        }
        const std::string dots = (entries == kFailed || name == "DUZ_FC_CONFIG_MODULES") ? ".." : "...";
        EXPECT_NE(run.console.find("\n" + name + dots + "\n"), std::string::npos);
        EXPECT_EQ(run.console.find("\n" + name + dots + ".\n"), std::string::npos);
    }
    if (failed.empty())
        EXPECT_EQ(run.xml.find("<DUZ_FAILED_BLOCKS"), std::string::npos);
    else
        EXPECT_NE(run.xml.find("<DUZ_FAILED_BLOCKS blocks=\"" + failed + "\" />\n</DUZ_SW>\n"), std::string::npos);

    const std::string modules = elementOf(run.xml, "DUZ_FC_CONFIG_MODULES");
    if (*c.moduleDescr != '\0') {
        EXPECT_NE(modules.find(" fcFeModuleDescr=\"" + std::string(c.moduleDescr) + "\" "), std::string::npos);
    }
    EXPECT_EQ(run.xml.find("<DUZ_SW ipaddress=\"" + sim.endpoint() +
                           "\" community=\"duz\" wwn=\"10:00:00:05:1e:7a:0b:02\" switchName=\"duz-fabric-a\" >\n"),
              0u);

    expectModelRun(run, expected);
}

INSTANTIATE_TEST_SUITE_P(Generated, TwoUnitAgentTest, testing::ValuesIn(kTwoUnitCases),
                         [](const testing::TestParamInfo<TwoUnitCase>& info) { return info.param.label; });

// ------------------------------------------------------------------------
// Recordings of real devices that answer the FC-management MIB.

class DuzRecordingTest : public testing::TestWithParam<std::string> {};

TEST_P(DuzRecordingTest, CollectsEveryBlockTheRecordingHolds) {
    std::string text = readFile(std::string(PELMORA_SHARED_DIR) + "/recordings/" + GetParam());
    ASSERT_FALSE(text.empty());
    duz::AgentModel model;
    ASSERT_TRUE(model.loadText(text));
    // The switch WWN object of the DUZ probe: the first eight octets of the
    // first unit's connUnitId.
    const std::vector<duz::Oid> units = model.instancesUnder(duz::parseOid(kConnUnitIdColumn));
    ASSERT_FALSE(units.empty());
    duz::Oid firstUnit = duz::parseOid(kConnUnitIdColumn);
    firstUnit.insert(firstUnit.end(), units[0].begin(), units[0].end());
    const std::string unitId = model.get(firstUnit)->value;
    ASSERT_GE(unitId.size(), 8u);
    std::string hex, wwn;
    for (size_t i = 0; i < 8; ++i) {
        static const char digits[] = "0123456789abcdef";
        const unsigned char octet = static_cast<unsigned char>(unitId[i]);
        hex += {digits[octet >> 4], digits[octet & 15]};
        wwn += std::string(i ? ":" : "") + digits[octet >> 4] + digits[octet & 15];
    }
    text += std::string(kProbeTwo) + "|4x|" + hex + "\n";
    ASSERT_TRUE(model.loadText(std::string(kProbeTwo) + "|4x|" + hex + "\n"));

    SnmpSimulator sim;
    sim.addRecordingText("fc", text);
    ASSERT_TRUE(sim.start(180)) << sim.logPath();
    const RunOutcome run = runConfiguration(sim.endpoint(), "fc");
    const duz::ExpectedRun expected = duz::expectDuzRun(model, sim.endpoint(), "fc");

    // Each device is its own proxy master, the first and only unit.
    EXPECT_EQ(expected.position, 1);
    EXPECT_EQ(selectedUnitPosition, 1);
    EXPECT_EQ(selectedUnitId, expected.unitId);

    EXPECT_EQ(run.xml.find("<DUZ_SW ipaddress=\"" + sim.endpoint() + "\" community=\"fc\" wwn=\"" + wwn + "\" "), 0u);
    EXPECT_NE(run.xml.find("\n\t\t<DUZ_SYSTEM_OWNER sysDescr=\""), std::string::npos);
    const bool hasGeneral = model.get(duz::parseOid(".1.3.6.1.2.1.75.1.1.1.0")) != nullptr;
    EXPECT_EQ(run.xml.find("\n<DUZ_FC_CONFIG_GENERAL fcFeFabricName=\"") != std::string::npos, hasGeneral);

    // Failed are exactly the blocks without any object under their first column.
    std::string failed;
    for (const TableBlockDef& block : duzBlocks) {
        const std::string first = block.columns[0];
        const duz::Oid prefix = duz::parseOid(std::string(block.entryOid) + "." + first.substr(first.find(':') + 1));
        const size_t rowCount = model.instancesUnder(prefix).size();
        const bool rows = rowCount > 0;
        const std::string element = elementOf(run.xml, block.name);
        EXPECT_EQ(element.empty(), !rows) << block.name;
        // A device with one unit and one module owns every row it reports;
        // the module table gives its selected (first) row only.
        const size_t written = std::string(block.name) == "DUZ_FC_CONFIG_MODULES" ? (rows ? 1 : 0) : rowCount;
        EXPECT_EQ(countOf(element, "\t\t<ENTRY "), written) << block.name;
        if (!rows) failed += std::string(block.name) + ":";
    }
    ASSERT_FALSE(failed.empty());
    EXPECT_NE(run.xml.find("<DUZ_FAILED_BLOCKS blocks=\"" + failed + "\" />\n</DUZ_SW>\n"), std::string::npos);
    EXPECT_EQ(expected.failed, failed);

    expectModelRun(run, expected);
}

INSTANTIATE_TEST_SUITE_P(FcManagement, DuzRecordingTest,
                         testing::Values("fc-switch-24port.snmprec", "fc-switch-40port.snmprec",
                                         "fc-switch-48port.snmprec", "storage-array.snmprec"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(0, info.param.find('.'));
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace

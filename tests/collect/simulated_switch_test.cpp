// Whole configuration runs against the generated MDS switch: the rows every
// block writes, formatted values, escaping of the switch header, and a switch
// that stops answering halfway through.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>

#include "collect/block_catalogue.h"
#include "support/scoped_env.h"
#include "support/snmpsim.h"
#include "support/udp_relay.h"
#include "support/test_process.h"
#include "tests/collect/walk_harness.h"

namespace {

// Holds a quote, angle brackets and an ampersand so the header's escaping is tested. It is passed
// to the shell inside single quotes, so it must not hold a single quote.
constexpr const char* kSysName = "core \"A\" <1> & co";

// The ENTRY lines of one block element.
size_t entries(const std::string& xml, const std::string& block) {
    // Counts only ENTRY lines between this block's opening tag and its own closing tag. If the
    // closing tag is missing, npos makes substr run to the end of the file.
    const size_t start = xml.find("\t<" + block + "  mib=");
    if (start == std::string::npos) return 0;
    const size_t end = xml.find("\t</" + block + ">\n", start);
    return countOf(xml.substr(start, end - start), "\t\t<ENTRY ");
}

class SimulatedSwitchTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Generates the switch once for the whole suite. The same file is served under "mds" and
        // under a community that needs XML escaping. The summary gives the expected per-block
        // counts.
        dir = makeTempDir("pelmora-gen");
        const std::string generator = std::string("/usr/bin/python3 ") + PELMORA_SOURCE_DIR + "/tools/gen_mds_switch.py";
        ASSERT_EQ(system((generator + " --sys-name '" + kSysName + "' -o " + dir + "/mds.snmprec").c_str()), 0);
        summary = commandOutput(generator + " --summary");
        sim = std::make_unique<SnmpSimulator>();
        sim->addRecording("mds", dir + "/mds.snmprec");
        // This community name exercises escaping of the community attribute (&#34; and &#38;) in
        // HeaderFirmwareScalarsAndFormattedValues.
        sim->addRecording("o\"ne&", dir + "/mds.snmprec");
        ASSERT_TRUE(sim->start()) << sim->logPath();
    }
    static void TearDownTestSuite() {
        sim.reset();
        removeTree(dir);
    }
    static std::unique_ptr<SnmpSimulator> sim;
    static std::string dir, summary;
};
std::unique_ptr<SnmpSimulator> SimulatedSwitchTest::sim;
std::string SimulatedSwitchTest::dir, SimulatedSwitchTest::summary;

TEST_F(SimulatedSwitchTest, EveryBlockWritesTheRowsTheGeneratorPromises) {
    RunOutcome c = runConfiguration(sim->endpoint(), "mds");
    ASSERT_TRUE(c.result);
    EXPECT_TRUE(c.wellFormed);
    std::istringstream lines(summary);
    size_t blocks = 0;
    // Each summary line is a block name followed by three word/number pairs, and only the third
    // number (rows written) is compared. The MDS_FAILED_BLOCKS line instead carries the exact
    // expected list. Lines that do not parse are skipped.
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string name, word;
        fields >> name;
        if (name == "MDS_FAILED_BLOCKS") {
            fields >> word;
            EXPECT_NE(c.xml.find("<MDS_FAILED_BLOCKS blocks=\"" + word + "\" />\n</MDS_SW>\n"), std::string::npos);
            continue;
        }
        size_t rows, limit, written;
        if (!(fields >> word >> rows >> word >> limit >> word >> written)) continue;
        EXPECT_EQ(entries(c.xml, name), written) << name;
        ++blocks;
    }
    // Each block in the catalogue must have had a parsable summary line, so a block missing from
    // the summary fails here.
    EXPECT_EQ(blocks, static_cast<size_t>(kMdsBlockCount));
    // the sensor table has a hole in its first row, the FRU power table one in its fourth
    EXPECT_NE(c.console.find("\nMDS_ENTITY_SENSOR_VALUE..\n"), std::string::npos);
    EXPECT_NE(c.console.find("\nMDS_ENTITY_FRU_POWER_STATUS\n"), std::string::npos);
    EXPECT_NE(c.console.find("\nMDS_ENTITY_FRU_POWER_SUPPLY_VALUE.\n"), std::string::npos);
}

TEST_F(SimulatedSwitchTest, HeaderFirmwareScalarsAndFormattedValues) {
    RunOutcome c = runConfiguration(sim->endpoint(), "o\"ne&");
    ASSERT_TRUE(c.result);
    EXPECT_TRUE(c.wellFormed);
    // agent, community and sysName are escaped in the header
    EXPECT_EQ(c.xml.rfind("<MDS_SW ipaddress=\"" + sim->endpoint() +
                              "\" community=\"o&#34;ne&#38;\" wwn=\"20:00:00:0d:ec:2b:1a:40\" "
                              "switchName=\"core &#34;A&#34; &#60;1&#62; &#38; co\" >\n\t<MDS_FIRMWARE firmwareImage=\"3.3(1a)\"  />\n",
                          0),
              0u)
        << c.xml.substr(0, 300);
    // The console shows the sysName raw, unlike the escaped header.
    EXPECT_NE(c.console.find(std::string("\nSystem Name : ") + kSysName + " [" + sim->endpoint() + "]"),
              std::string::npos);
    EXPECT_NE(c.xml.find("portChannelMemberList=\"16957440:16961536\" "), std::string::npos);
    EXPECT_NE(c.xml.find("fcIfNxCosSuppAgreed=\"Classes: class2/class3\" "), std::string::npos);
    EXPECT_NE(c.xml.find("\t<MDS_NOTIFICATION_ENABLE_STATUS cefcMIBEnableStatusNotification="), std::string::npos);
    EXPECT_NE(c.xml.find("\t<MDS_REDUNDANCY_FRAMEWORK_STATUS cRFStatusUnitId="), std::string::npos);
}

TEST_F(SimulatedSwitchTest, SwitchThatStopsAnsweringStillGivesACompleteFile) {
    // Uses its own agent so the relay's request limit cannot affect the suite's shared simulator.
    SnmpSimulator agent;
    agent.addRecording("mds", dir + "/mds.snmprec");
    ASSERT_TRUE(agent.start()) << agent.logPath();
    // The switch answers its first 300 requests, then never again: mid-run
    // whatever the machine's speed.
    UdpRelay dying({.forwardLimit = 300});
    ASSERT_TRUE(dying.start());
    ASSERT_TRUE(dying.connectTo(agent.port()));
    // A short timeout with no retries keeps each unanswered request cheap, so the run can finish
    // within the two-minute bound checked below.
    ScopedEnv timeout("PELMORA_SNMP_TIMEOUT", "0.5");
    ScopedEnv retries("PELMORA_SNMP_RETRIES", "0");
    // The module's own request sequence, one request at a time.
    ScopedEnv bulk("PELMORA_SNMP_BULK", "0");
    const auto started = std::chrono::steady_clock::now();
    RunOutcome c = runConfiguration(dying.endpoint(), "mds");
    const auto elapsed = std::chrono::steady_clock::now() - started;
    // More than 300 requests received proves requests were dropped, so the switch really went
    // silent before the run ended.
    EXPECT_GT(dying.received(), 300);

    EXPECT_TRUE(c.result);
    EXPECT_TRUE(c.wellFormed);
    EXPECT_LT(elapsed, std::chrono::minutes(2));
    // Only the text from the failed-blocks element onward is searched, so block names elsewhere in
    // the file cannot count as listed.
    const size_t failedAt = c.xml.find("<MDS_FAILED_BLOCKS blocks=\"");
    ASSERT_NE(failedAt, std::string::npos);
    const std::string failed = c.xml.substr(failedAt);
    // each block is either written or named as failed, never both
    for (const TableBlockDef& block : mdsBlocks) {
        const bool written = c.xml.find("\t<" + std::string(block.name) + "  mib=") != std::string::npos;
        // A name is matched with a delimiter on both sides: the opening quote or ':' before it and
        // ':' after it. This way a name that is a prefix of another name is not mistaken for it.
        const bool listed = failed.find("\"" + std::string(block.name) + ":") != std::string::npos ||
                            failed.find(":" + std::string(block.name) + ":") != std::string::npos;
        EXPECT_NE(written, listed) << block.name;
    }
    EXPECT_NE(failed.find("MDS_REDUNDANCY_FRAMEWORK_STATUS:"), std::string::npos);
}

}  // namespace

// What `pelmora fleet` prints, as a person watching it sees it: texts from
// the inventory and the workers never reach the terminal as control
// sequences, and on a narrow terminal every line fits its width while no
// path is cut (long lines are wrapped, continuation lines indented).
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "fleet/fleet_harness.h"
#include "support/test_process.h"
#include "support/snmpsim.h"

namespace {

// Quick failures: nothing listens on these loopback ports.
const std::vector<std::string> kFastSnmp = {"--timeout", "1.5", "--retries", "0"};

class FleetOutputTest : public ::testing::Test {
protected:
    void SetUp() override { _dir = makeTempDir("pelmora-fleet-output-test"); }
    void TearDown() override { removeTree(_dir); }
    std::string path(const std::string& name) const { return _dir + "/" + name; }

    std::string _dir;
};

std::vector<unsigned char> controlBytes(const std::string& text) {
    std::vector<unsigned char> found;
    for (unsigned char c : text)
        if (c < 0x20 && c != '\n' && c != '\t') found.push_back(c);
    return found;
}

std::string hexOf(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : text) hex += std::string{digits[c >> 4], digits[c & 15]};
    return hex;
}

// A switch whose name and zone name hold a terminal-title sequence and a
// colour sequence: nothing fleet prints (progress, summary, messages) holds
// a control byte, whatever the switch sent.
TEST_F(FleetOutputTest, SwitchTextsNeverReachTheTerminalAsControlSequences) {
    const std::string hostile = "\x1b]0;owned\x07\x1b[31mred";
    std::string recording = smallSwitchRecording("PLACEHOLDER", 1);
    const std::string sysName = "1.3.6.1.2.1.1.5.0|4|PLACEHOLDER";
    recording.replace(recording.find(sysName), sysName.size(), "1.3.6.1.2.1.1.5.0|4x|" + hexOf("sw" + hostile));
    recording += "1.3.6.1.4.1.9.9.294.1.1.7.1.2.1.1|4x|" + hexOf("zone" + hostile) + "\n";
    SnmpSimulator simulator;
    simulator.addRecordingText("hostile", recording);
    ASSERT_TRUE(simulator.start()) << simulator.logPath();
    const std::string inventory =
        writeFile(path("inventory"), simulator.endpoint() + " hostile\n127.0.0.1:1 public\n");
    std::vector<std::string> argv = {pelmoraPath(), "fleet", inventory, "-o", path("out")};
    argv.insert(argv.end(), kFastSnmp.begin(), kFastSnmp.end());
    const ProcessResult result = runProcess(argv, {}, 120);
    EXPECT_EQ(result.exitStatus, 1) << result.out << result.err;  // the second switch does not answer
    EXPECT_NE(result.out.find("2 switches: 1 collected, 1 failed"), std::string::npos) << result.out;
    EXPECT_EQ(controlBytes(result.out), std::vector<unsigned char>{}) << result.out;
    EXPECT_EQ(controlBytes(result.err), std::vector<unsigned char>{}) << result.err;
    EXPECT_EQ(controlBytes(readFile(path("out") + "/fleet-summary.tsv")), std::vector<unsigned char>{});
}

TEST_F(FleetOutputTest, LinesFitANarrowTerminalWithoutCuttingPaths) {
    const int columns = 50;
    const std::string out = path("output-folder-with-a-name-longer-than-the-terminal-is-wide");
    const std::string inventory = writeFile(path("inventory"), "127.0.0.1:1 public\n127.0.0.1:2 public\n");
    std::vector<std::string> argv = {pelmoraPath(), "fleet", inventory, "-o", out, "-j", "1"};
    argv.insert(argv.end(), kFastSnmp.begin(), kFastSnmp.end());
    const TerminalRun run = runOnTerminal(argv, columns);
    const std::string& screen = run.screen;
    SCOPED_TRACE(screen);
    EXPECT_EQ(run.exitStatus, 1);

    // The status block's redraw sequences are the display's own; the rest is text.
    const std::string text = std::regex_replace(screen, std::regex("\x1b\\[[0-9]*[FJ]"), "");
    size_t start = 0;
    for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        EXPECT_LT(end - start, static_cast<size_t>(columns)) << text.substr(start, end - start);
        start = end + 2;
    }
    // Every path is whole once the continuation lines are joined again.
    const std::string joined = std::regex_replace(text, std::regex("\r\n    "), "");
    EXPECT_NE(joined.find(out + "/127.0.0.1_1.log"), std::string::npos) << joined;
    EXPECT_NE(joined.find(out + "/127.0.0.1_2.log"), std::string::npos) << joined;
    EXPECT_NE(joined.find("2 switches: 0 collected, 2 failed"), std::string::npos) << joined;
}

}  // namespace

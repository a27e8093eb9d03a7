// The snmpsim fixture itself: numeric sorting of recordings, serving of the
// shared recordings and of an unpacked large one, and stopping by pid.
#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/snmpsim.h"

namespace {

// Output of a command (snmpget from the snmp package), for checks that must
// not depend on the library under test.
std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
    return output;
}

std::string snmpget(const SnmpSimulator& simulator, const std::string& community, const std::string& oid) {
    return run("snmpget -v2c -t 2 -r 1 -On -c " + community + " " + simulator.endpoint() + " " + oid + " 2>&1");
}

TEST(SnmpsimFixtureTest, SortsRecordLinesNumericallyAndKeepsTheLastDuplicate) {
    const std::string text =
        "1.3.6.1.2.1.10.1|2|10\n"
        "# a comment\n"
        "\n"
        ".1.3.6.1.2.1.2.1|2|2\n"
        "1.3.6.1.2.1.9|4|nine   \n"
        "1.3.6.1.2.1.2.1|2|22\n";
    EXPECT_EQ(sortSnmprecText(text),
              "1.3.6.1.2.1.2.1|2|22\n"
              "1.3.6.1.2.1.9|4|nine\n"
              "1.3.6.1.2.1.10.1|2|10\n");
}

TEST(SnmpsimFixtureTest, ServesTextAndRecordingsUnderTheirCommunitiesAndStopsByPid) {
    SnmpSimulator simulator;
    simulator.addRecordingText("synthetic", "1.3.6.1.2.1.1.5.0|4|from-text\n");
    simulator.addRecording("nexus", PELMORA_SHARED_DIR "/recordings/nexus-5548up.snmprec");
    EXPECT_FALSE(simulator.running());
    ASSERT_TRUE(simulator.start()) << simulator.logPath();
    EXPECT_TRUE(simulator.running());
    EXPECT_GT(simulator.port(), 0);
    EXPECT_EQ(simulator.endpoint(), "127.0.0.1:" + std::to_string(simulator.port()));

    EXPECT_NE(snmpget(simulator, "synthetic", "1.3.6.1.2.1.1.5.0").find("from-text"), std::string::npos);
    EXPECT_NE(snmpget(simulator, "nexus", "1.3.6.1.4.1.9.9.289.1.1.1.0").find("20 00 8C 60 4F 19 16 40"),
              std::string::npos)
        << "the switch WWN of the recording";

    const pid_t pid = simulator.pid();
    simulator.stop();
    EXPECT_FALSE(simulator.running());
    EXPECT_EQ(kill(pid, 0), -1) << "the process is gone";
    EXPECT_EQ(errno, ESRCH);
    simulator.stop();  // idempotent
}

TEST(SnmpsimFixtureTest, StartWithoutRecordingsFails) {
    SnmpSimulator simulator;
    EXPECT_FALSE(simulator.start());
}

TEST(SnmpsimFixtureTest, UnpacksTheLargeRecording) {
    const std::string path = unpackRecording(PELMORA_SHARED_DIR "/recordings/ucs-6248up.snmprec.bz2");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "ucs-6248up.snmprec");
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::fseek(file, 0, SEEK_END);
    EXPECT_GT(std::ftell(file), 40L * 1024 * 1024);
    std::fclose(file);
    removeTree(path.substr(0, path.rfind('/')));
    EXPECT_EQ(unpackRecording("/nonexistent.snmprec.bz2"), "");
}

}  // namespace

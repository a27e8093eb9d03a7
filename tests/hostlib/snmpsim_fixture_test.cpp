// The snmpsim fixture itself: numeric sorting of recordings, serving of the
// shared recordings and of an unpacked large one, and stopping by pid.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/snmpsim.h"
#include "support/test_process.h"

namespace {

// Runs the net-snmp snmpget tool with a 2 s timeout and one retry, printing numeric OIDs; stderr
// is merged into the output, so a failed query returns its error text and the caller's search for
// the expected value fails.
std::string snmpget(const SnmpSimulator& simulator, const std::string& community, const std::string& oid) {
    return commandOutput("snmpget -v2c -t 2 -r 1 -On -c " + community + " " + simulator.endpoint() + " " + oid + " 2>&1");
}

// Blank and comment lines are dropped, a leading dot and trailing spaces are removed, and OIDs
// sort by numeric arc, so ...1.9 comes before ...1.10 and ...2.1 before both; ...2.1 occurs twice,
// and the later value 22 is kept.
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

// Each community is answered only from its own recording; the WWN is searched in snmpget's hex
// output.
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
    // kill with signal 0 still succeeds on a zombie, so ESRCH here shows that stop also reaped the
    // process.
    EXPECT_EQ(kill(pid, 0), -1) << "the process is gone";
    EXPECT_EQ(errno, ESRCH);
    simulator.stop();  // idempotent
}

// Running and not a zombie waiting for its parent.
bool alive(pid_t pid) {
    if (kill(pid, 0) != 0) return false;
    std::FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (stat == nullptr) return false;
    char state = '?';
    int scanned = std::fscanf(stat, "%*d (%*[^)]) %c", &state);
    std::fclose(stat);
    return scanned == 1 && state != 'Z';
}

// The child starts a simulator, sends its pid and directory through the pipe and then kills itself
// with SIGKILL, so no destructor stops the simulator; the parent then checks that the simulator
// ends anyway.
TEST(SnmpsimFixtureTest, SimulatorDoesNotOutliveAKilledTestProcess) {
    // Orphans of the killed child come to this process, which reaps them
    // (the machine's init may not).
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        SnmpSimulator simulator;
        simulator.addRecordingText("public", "1.3.6.1.2.1.1.5.0|4|x\n");
        // -1 when start failed; the parent reads it and fails at ASSERT_GT.
        pid_t pid = simulator.start() ? simulator.pid() : -1;
        char directory[256] = {};
        // At most 255 bytes go into the zeroed buffer, so it stays terminated; all 256 bytes are
        // written, so the parent's read has a fixed size.
        simulator.directory().copy(directory, sizeof directory - 1);
        if (write(fds[1], &pid, sizeof pid) != sizeof pid) _exit(1);
        if (write(fds[1], directory, sizeof directory) != sizeof directory) _exit(1);
        kill(getpid(), SIGKILL);  // no destructor runs
    }
    close(fds[1]);
    pid_t simulatorPid = -1;
    char directory[256] = {};
    // Both reads come before waitpid, and each must return the full size written.
    ASSERT_EQ(read(fds[0], &simulatorPid, sizeof simulatorPid), static_cast<ssize_t>(sizeof simulatorPid));
    ASSERT_EQ(read(fds[0], directory, sizeof directory), static_cast<ssize_t>(sizeof directory));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_GT(simulatorPid, 0);
    // Generous bound: the watchdog signals at once, snmpsimd exits within a second.
    for (int i = 0; i < 200 && alive(simulatorPid); ++i) usleep(50 * 1000);
    EXPECT_FALSE(alive(simulatorPid));
    // waitpid(-1, WNOHANG) returns -1 once no child is left, ending the loop; it is capped at 100
    // waits of 20 ms.
    for (int i = 0; i < 100 && waitpid(-1, &status, WNOHANG) >= 0; ++i) usleep(20 * 1000);  // reap the orphans
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    removeTree(directory);  // the killed child could not
}

TEST(SnmpsimFixtureTest, StartWithoutRecordingsFails) {
    SnmpSimulator simulator;
    EXPECT_FALSE(simulator.start());
}

TEST(SnmpsimFixtureTest, UnpacksTheLargeRecording) {
    const std::string path = unpackRecording(PELMORA_SHARED_DIR "/recordings/ucs-6248up.snmprec.bz2");
    ASSERT_FALSE(path.empty());
    // The path names the unpacked file without the .bz2 suffix.
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "ucs-6248up.snmprec");
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // The offset after seeking to the end is the file's size, expected above 40 MiB.
    std::fseek(file, 0, SEEK_END);
    EXPECT_GT(std::ftell(file), 40L * 1024 * 1024);
    std::fclose(file);
    // The parent directory of the unpacked file is removed; an archive that does not exist yields
    // "".
    removeTree(path.substr(0, path.rfind('/')));
    EXPECT_EQ(unpackRecording("/nonexistent.snmprec.bz2"), "");
}

}  // namespace

// Collection files of `pelmora collect` stay honest whatever happens to the
// run: an interrupted run (SIGTERM, Ctrl-C) removes its temporary file, a
// run killed outright leaves nothing under a final name and the next run in
// that folder removes what it left, a folder that cannot take files is
// refused before any SNMP request, and a failed write (a full disk) gives
// exit status 1, a log line and no file.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_process.h"
#include "support/test_files.h"
#include "support/hostile_agent.h"
#include "support/snmpsim.h"

namespace {

const std::string kPelmora = PELMORA_BINARY_DIR "/cli/pelmora";

bool holdsTemporaryFile(const std::string& folder) {
    for (const std::string& name : directoryEntries(folder))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) return true;
    return false;
}

class DurableFilesTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        directory = new std::string(makeTempDir("pelmora-durable-rec"));
        generated = runProcess({"/usr/bin/python3", PELMORA_SOURCE_DIR "/tools/gen_mds_switch.py", "--interfaces",
                                "8", "--zones", "4", "--name-servers", "2", "-o", recording()})
                        .exitStatus == 0;
    }
    static void TearDownTestSuite() {
        removeTree(*directory);
        delete directory;
    }
    void SetUp() override {
        ASSERT_TRUE(generated);
        folder = makeTempDir("pelmora-durable-out");
    }
    void TearDown() override {
        chmod(folder.c_str(), 0755);
        removeTree(folder);
    }
    static std::string recording() { return *directory + "/switch.snmprec"; }

    // An agent that answers slowly from its 20th request on: a collection
    // against it is well under way, its temporary file written, for seconds.
    static HostileAgent* slowAgent() {
        return new HostileAgent(recording(), {"--misbehave", "slow", "--delay", "0.2", "--from-request", "20"});
    }
    ProcessResult collectSignalled(const HostileAgent& agent, int signalNumber) {
        return runProcess({kPelmora, "collect", agent.endpoint(), "-c", "public", "-o", folder}, {}, 60,
                          [this] { return holdsTemporaryFile(folder); }, signalNumber);
    }

    static std::string* directory;
    static bool generated;
    std::string folder;
};

std::string* DurableFilesTest::directory = nullptr;
bool DurableFilesTest::generated = false;

TEST_F(DurableFilesTest, TerminationRemovesTheTemporaryFile) {
    for (int signalNumber : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signalNumber));
        std::unique_ptr<HostileAgent> agent(slowAgent());
        ASSERT_TRUE(agent->start()) << agent->errors();
        const ProcessResult run = collectSignalled(*agent, signalNumber);
        EXPECT_EQ(run.signal, signalNumber) << "ended by the signal, as without a handler";
        EXPECT_LT(run.seconds, 30.0);
        EXPECT_TRUE(directoryEntries(folder).empty()) << testing::PrintToString(directoryEntries(folder));
        // It says what it removed, on a line of its own.
        const std::string said = std::string("\npelmora: ") +
                                 (signalNumber == SIGINT ? "interrupted (Ctrl-C)" : "stopped (SIGTERM)") +
                                 ": the unfinished collection file was removed; no new collection file was kept\n";
        EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
    }
}

// SIGKILL cannot be handled: the hidden temporary file stays, but nothing
// lies under a final name; the next run in that folder removes it.
TEST_F(DurableFilesTest, KilledRunLeavesNoFinalFileAndTheNextRunClearsIt) {
    {
        std::unique_ptr<HostileAgent> agent(slowAgent());
        ASSERT_TRUE(agent->start()) << agent->errors();
        const ProcessResult run = collectSignalled(*agent, SIGKILL);
        EXPECT_EQ(run.signal, SIGKILL);
    }
    std::vector<std::string> left = directoryEntries(folder);
    ASSERT_EQ(left.size(), 1u) << testing::PrintToString(left);
    EXPECT_EQ(left[0].front(), '.');
    EXPECT_TRUE(holdsTemporaryFile(folder));

    // A temporary file of a process that still runs (this one) is not touched.
    const std::string live = folder + "/.cisco_10.0.0.9_20260101T000000Z_" + std::to_string(getpid()) + "-1.xml.tmp";
    std::ofstream(live) << "<MDS_SW";

    HostileAgent agent(recording(), {});
    ASSERT_TRUE(agent.start()) << agent.errors();
    const ProcessResult next = runProcess({kPelmora, "collect", agent.endpoint(), "-c", "public", "-o", folder});
    // Kept, and incomplete: the generated switch has more flash devices
    // than their row limit.
    EXPECT_EQ(next.exitStatus, 4) << next.err;
    std::vector<std::string> now = directoryEntries(folder);
    ASSERT_EQ(now.size(), 3u) << testing::PrintToString(now);  // the live one, the new file and its record
    for (const std::string& name : now) EXPECT_NE(name, left[0]) << "the killed run's file is gone";
    struct stat status {};
    EXPECT_EQ(stat(live.c_str(), &status), 0) << "a live writer's file stays";
}

// The folder is checked before the module is even loaded: the agent sees no
// request, and the run ends at once with a usage error.
TEST_F(DurableFilesTest, FolderThatCannotTakeFilesIsRefusedBeforeAnyRequest) {
    const std::string missing = folder + "/missing";
    // Root writes through permission bits: /proc takes no files for anyone.
    std::string unwritable = folder + "/read-only";
    if (geteuid() == 0) {
        unwritable = "/proc";
    } else {
        mkdir(unwritable.c_str(), 0555);
    }
    // A missing -o folder is created (as fleet does); one that cannot be,
    // because a file stands in its path, is refused.
    const std::string aFile = folder + "/a-file";
    std::ofstream(aFile) << "not a folder\n";
    const struct {
        const char* what;
        std::vector<std::string> options;
        std::vector<std::string> environment;
        const char* message;
    } cases[] = {
        {"-o folder under a file", {"-o", aFile + "/out"}, {}, "cannot create the output folder"},
        {"-o naming a file", {"-o", aFile}, {}, "is a file, not a folder"},
        {"missing PELMORA_COLLECT_DIR", {}, {"PELMORA_COLLECT_DIR=" + missing}, "output directory"},
        {"unwritable -o folder", {"-o", unwritable}, {}, "output directory"},
        {"unwritable PELMORA_COLLECT_DIR", {}, {"PELMORA_COLLECT_DIR=" + unwritable}, "output directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SilentUdpPort agent;
        std::vector<std::string> args = {kPelmora, "collect", agent.endpoint(), "-c", "public"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ProcessResult run = runProcess(args, c.environment);
        EXPECT_EQ(run.exitStatus, 2) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_LT(run.seconds, 10.0);
        EXPECT_FALSE(agent.received()) << "no SNMP request was sent";
    }
}

// A file size limit stands in for a full disk: every write past it fails
// (EFBIG, where a full disk gives ENOSPC); the run ends false, the log says
// which file failed and why, and nothing is left.
TEST_F(DurableFilesTest, FailedWritesGiveFalseALogLineAndNoFile) {
    HostileAgent agent(recording(), {});
    ASSERT_TRUE(agent.start()) << agent.errors();
    const std::string log = folder + "/../" + folder.substr(folder.rfind('/') + 1) + ".log";
    const std::string command = "trap '' XFSZ; ulimit -f 8; exec '" + kPelmora + "' collect " + agent.endpoint() +
                                " -c public -o '" + folder + "' --log '" + log + "'";
    const ProcessResult run = runProcess({"/bin/sh", "-c", command});
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_NE(run.err.find("pelmora: the collection"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Collection file:"), std::string::npos) << run.out;
    EXPECT_TRUE(directoryEntries(folder).empty()) << testing::PrintToString(directoryEntries(folder));
    const std::string logText = readFile(log);
    EXPECT_NE(logText.find(" 3000 1 CollectFile: writing "), std::string::npos) << logText;
    EXPECT_NE(logText.find("File too large"), std::string::npos) << logText;
    unlink(log.c_str());
}

}  // namespace

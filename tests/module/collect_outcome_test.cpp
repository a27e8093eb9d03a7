// `pelmora collect` as a SAN administrator meets it: every way a collection
// fails ends with its own one-line reason and exit status 1; the
// FC-management recordings that answer only the standard MIB are collected
// whole, complete, with their record beside the file; a switch that stops
// answering halfway keeps its file, exits 4 and says why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_process.h"
#include "support/hostile_agent.h"
#include "support/snmpsim.h"
#include "support/test_files.h"

namespace {

const std::string kPelmora = PELMORA_BINARY_DIR "/cli/pelmora";
const std::vector<std::string> kFast = {"--timeout", "0.2", "--retries", "1"};

ProcessResult collect(const std::string& address, const std::string& community, const std::string& folder) {
    std::vector<std::string> args = {kPelmora, "collect", address, "-c", community, "-o", folder};
    args.insert(args.end(), kFast.begin(), kFast.end());
    return runProcess(args);
}

// The one line pelmora says on standard error (ignoring the module's own
// log lines there).
std::string pelmoraLine(const std::string& err) {
    const size_t at = err.find("pelmora: ");
    return at == std::string::npos ? "" : err.substr(at, err.find('\n', at) - at);
}

class CollectOutcomeTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        simulator = new SnmpSimulator;
        for (const char* name : {"storage-array", "fc-switch-24port", "fc-switch-40port", "fc-switch-48port",
                                 "nexus-5548up"})
            simulator->addRecording(name, std::string(PELMORA_SHARED_DIR "/recordings/") + name + ".snmprec");
        started = simulator->start();
    }
    static void TearDownTestSuite() {
        delete simulator;
        simulator = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(started) << readFile(simulator->logPath()); }

    static SnmpSimulator* simulator;
    static bool started;
};

SnmpSimulator* CollectOutcomeTest::simulator = nullptr;
bool CollectOutcomeTest::started = false;

TEST_F(CollectOutcomeTest, EachFailureHasItsOwnReasonAndNoFile) {
    const std::string deadPort = "127.0.0.1:" + std::to_string(freeUdpPort("127.0.0.1"));
    struct Case {
        const char* name;
        std::string address;
        std::string community;
        std::vector<std::string> said;  // each in the one line
    };
    const std::vector<Case> cases = {
        {"wrong community", simulator->endpoint(), "not-a-community",
         {"no answer from " + simulator->endpoint() + " (2 tries x 0.2 s)", "wrong community", "firewall"}},
        {"dead port", deadPort, "public", {"nothing listening at " + deadPort, "port unreachable"}},
        {"unresolvable name", "no-such-switch.invalid", "public",
         {"cannot reach 'no-such-switch.invalid'", "does not resolve"}},
        {"storage array", simulator->endpoint(), "storage-array",
         {"is not a switch", "storage subsystem (type 11)", "sysDescr 'DELL EMC ME4024'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir out;
        const ProcessResult run = collect(c.address, c.community, out.path());
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        const std::string line = pelmoraLine(run.err);
        for (const std::string& text : c.said) EXPECT_NE(line.find(text), std::string::npos) << line;
        EXPECT_NE(line.find("; no file was written"), std::string::npos) << line;
        EXPECT_TRUE(directoryEntries(out.path()).empty());
    }
}

// The standard-MIB switches are collected as FC-management files with their
// unit and ports; a switch without FC ports is complete too (empty tables
// are complete reads).
TEST_F(CollectOutcomeTest, StandardFcManagementSwitchesAndEmptyTablesAreComplete) {
    struct Case {
        const char* community;
        const char* root;
        const char* block;  // a block that must hold rows
    };
    const Case cases[] = {
        {"fc-switch-24port", "<DUZ_SW ", "<DUZ_FC_CONN_UNIT_PORT "},
        {"fc-switch-40port", "<DUZ_SW ", "<DUZ_FC_PORT_STATUS "},
        {"fc-switch-48port", "<DUZ_SW ", "<DUZ_FC_PORT_STATUS "},
        {"nexus-5548up", "<MDS_SW ", "<MDS_IF_ENTRY "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.community);
        TempDir out;
        const ProcessResult run = collect(simulator->endpoint(), c.community, out.path());
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        const std::vector<std::string> files = collectionFiles(out.path());
        ASSERT_EQ(files.size(), 1u);
        const std::string path = out.path() + "/" + files[0];
        const std::string content = readFile(path);
        EXPECT_EQ(content.find(c.root), 0u) << content.substr(0, 200);
        EXPECT_NE(content.find(std::string(c.block) + " mib="), std::string::npos);
        EXPECT_EQ(runProcess({"/usr/bin/xmllint", "--noout", path}).exitStatus, 0);
        const std::string record = readFile(path.substr(0, path.size() - 4) + ".record.json");
        EXPECT_NE(record.find("\"complete\": true"), std::string::npos) << record.substr(0, 300);

        // With only the host's own parameters the module refuses the
        // standard-MIB switches as before.
        if (c.root != std::string("<DUZ_SW ")) continue;
        TempDir hostOnly;
        std::vector<std::string> args = {kPelmora, "request", "configuration", "address=" + simulator->endpoint(),
                                         std::string("read_community=") + c.community};
        args.insert(args.end(), kFast.begin(), kFast.end());
        const ProcessResult refused = runProcess(args, {"PELMORA_COLLECT_DIR=" + hostOnly.path()});
        EXPECT_EQ(refused.exitStatus, 1) << refused.err;
        EXPECT_TRUE(directoryEntries(hostOnly.path()).empty());
    }
}

// The same switch collected whole (yesterday) and by an agent that goes
// silent at its 60th request (today): today's collection keeps its file,
// exits 4 and says why; its page opens with the incomplete banner; the diff
// of the two reports no zoning removed, names the blocks it did not compare
// and exits 4.
TEST_F(CollectOutcomeTest, SwitchThatStopsAnsweringKeepsAnIncompleteFile) {
    const std::string folder = makeTempDir("pelmora-outcome-rec");
    const ProcessResult made = runProcess({"/usr/bin/python3", PELMORA_SOURCE_DIR "/tools/gen_mds_switch.py",
                                           "--interfaces", "8", "--zones", "4", "--name-servers", "2", "-o",
                                           folder + "/switch.snmprec"});
    ASSERT_EQ(made.exitStatus, 0) << made.err;
    TempDir yesterday;
    {
        HostileAgent agent(folder + "/switch.snmprec", {});
        ASSERT_TRUE(agent.start()) << agent.errors();
        std::vector<std::string> args = {kPelmora, "collect", agent.endpoint(), "-c", "public", "-o",
                                         yesterday.path(), "--no-row-limits"};
        const ProcessResult whole = runProcess(args);
        EXPECT_EQ(whole.exitStatus, 0) << whole.err;
    }
    HostileAgent agent(folder + "/switch.snmprec", {"--misbehave", "silent", "--from-request", "60"});
    ASSERT_TRUE(agent.start()) << agent.errors();
    TempDir out;
    const ProcessResult run = collect(agent.endpoint(), "public", out.path());
    removeTree(folder);
    EXPECT_EQ(run.exitStatus, 4) << run.err;
    const std::string line = pelmoraLine(run.err);
    EXPECT_EQ(line.rfind("pelmora: incomplete collection: switch stopped answering after ", 0), 0u) << line;
    EXPECT_NE(line.find(" blocks not read"), std::string::npos) << line;
    const std::vector<std::string> files = collectionFiles(out.path());
    ASSERT_EQ(files.size(), 1u);
    const std::string path = out.path() + "/" + files[0];
    const std::string record = readFile(path.substr(0, path.size() - 4) + ".record.json");
    EXPECT_NE(record.find("\"complete\": false"), std::string::npos);
    EXPECT_NE(record.find("\"outcome\": \"not-read\""), std::string::npos);

    const ProcessResult view = runProcess({kPelmora, "view", path, "-o", out.path() + "/page.html"});
    EXPECT_EQ(view.exitStatus, 0) << view.err;
    const std::string page = readFile(out.path() + "/page.html");
    EXPECT_NE(page.find("<div id=\"incomplete\" class=\"banner bad\"><strong>Incomplete collection:</strong> switch "
                        "stopped answering after "),
              std::string::npos);
    EXPECT_NE(page.find("id=\"collected-at\""), std::string::npos);

    const std::vector<std::string> before = collectionFiles(yesterday.path());
    ASSERT_EQ(before.size(), 1u);
    const ProcessResult diff =
        runProcess({kPelmora, "diff", yesterday.path() + "/" + before[0], path, "--colour", "never"});
    EXPECT_EQ(diff.exitStatus, 4) << diff.out << diff.err;
    EXPECT_NE(diff.err.find("pelmora diff: partial comparison: "), std::string::npos) << diff.err;
    EXPECT_NE(diff.err.find("MDS_ZONE"), std::string::npos) << diff.err;
    for (const char* zoning : {"zone", "Zone", "zoneset", "Zone set", "active"}) {
        for (size_t at = diff.out.find(zoning); at != std::string::npos; at = diff.out.find(zoning, at + 1)) {
            const std::string rest = diff.out.substr(at, diff.out.find('\n', at) - at);
            EXPECT_EQ(rest.find("removed"), std::string::npos) << rest;
        }
    }
}

}  // namespace

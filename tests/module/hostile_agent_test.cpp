// `pelmora collect` and `pelmora discover` against a hostile agent: a
// generated MDS switch served by tools/hostile_agent.py, which bends its
// answers one way per case. Whatever the agent does, the run ends within its
// bound with the exit status expected, the collection file (when one is
// kept) is well-formed XML, nothing is left under a final name after a
// failure, no temporary file stays behind, and no sanitizer speaks.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_process.h"
#include "support/test_files.h"
#include "support/hostile_agent.h"
#include "support/snmpsim.h"

namespace {

const std::string kPelmora = PELMORA_BINARY_DIR "/cli/pelmora";
// The module's own session parameters are 3 retries of 10 s; the tests of
// misbehaviours that cost timeouts shorten them, as an operator would.
const std::vector<std::string> kShortTimeouts = {"--timeout", "0.3", "--retries", "1"};

std::string statistic(const std::string& err, const std::string& name) {
    const std::string key = "SNMP " + name + ": ";
    const size_t at = err.find(key);
    if (at == std::string::npos) return "";
    return err.substr(at + key.size(), err.find('\n', at) - at - key.size());
}

bool wellFormed(const std::string& path, std::string& complaint) {
    const ProcessResult lint = runProcess({"/usr/bin/xmllint", "--noout", path});
    complaint = lint.err;
    return lint.exitStatus == 0;
}

// What no run may show, whatever the agent did.
void expectNoSanitizerReport(const ProcessResult& run) {
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
}

// A kept file (exit status 0, or 4 for an incomplete collection) is one
// final .xml file, well-formed, with its completeness record beside it; a
// failed run leaves the folder empty. Either way no temporary file remains.
void expectFolderOutcome(const std::string& folder, const ProcessResult& run, int exitStatus) {
    std::vector<std::string> names = directoryEntries(folder);
    if (exitStatus == 0 || exitStatus == 4) {
        ASSERT_EQ(names.size(), 2u) << testing::PrintToString(names);
        std::sort(names.begin(), names.end());  // "X.record.json" before "X.xml"
        EXPECT_EQ(names[1].front(), 'c') << names[1];
        EXPECT_EQ(names[1].substr(names[1].size() - 4), ".xml");
        EXPECT_EQ(names[0], names[1].substr(0, names[1].size() - 4) + ".record.json");
        std::string complaint;
        EXPECT_TRUE(wellFormed(folder + "/" + names[1], complaint)) << complaint;
        EXPECT_NE(run.out.find("Collection file: " + folder + "/" + names[1]), std::string::npos) << run.out;
        EXPECT_EQ(run.err.find("pelmora: incomplete collection: ") != std::string::npos, exitStatus == 4) << run.err;
    } else {
        EXPECT_TRUE(names.empty()) << testing::PrintToString(names);
        EXPECT_EQ(run.out.find("Collection file:"), std::string::npos) << run.out;
    }
}

class HostileAgentTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        directory = new std::string(makeTempDir("pelmora-hostile-rec"));
        const ProcessResult made =
            runProcess({"/usr/bin/python3", PELMORA_SOURCE_DIR "/tools/gen_mds_switch.py", "--interfaces", "8",
                        "--zones", "4", "--name-servers", "2", "-o", *directory + "/switch.snmprec"});
        generated = made.exitStatus == 0;
    }
    static void TearDownTestSuite() {
        removeTree(*directory);
        delete directory;
    }
    void SetUp() override { ASSERT_TRUE(generated); }

    static std::string recording() { return *directory + "/switch.snmprec"; }

    static std::string* directory;
    static bool generated;
};

std::string* HostileAgentTest::directory = nullptr;
bool HostileAgentTest::generated = false;

struct CollectCase {
    const char* name;     // a test name: letters and digits
    std::vector<std::string> agentArguments;
    bool shortTimeouts;   // run with kShortTimeouts
    int exitStatus;
    double boundSeconds;  // far above what the case takes, far below a hang
};

std::string caseName(const testing::TestParamInfo<CollectCase>& info) { return info.param.name; }
void PrintTo(const CollectCase& c, std::ostream* out) { *out << c.name; }

// One collection against the agent bent as the case says, and every check.
void runCollectCase(const std::string& recording, const CollectCase& c) {
    HostileAgent agent(recording, c.agentArguments);
    ASSERT_TRUE(agent.start()) << agent.errors();
    const std::string folder = makeTempDir("pelmora-hostile-out");
    std::vector<std::string> args = {kPelmora, "collect", agent.endpoint(), "-c", "public", "-o", folder};
    if (c.shortTimeouts) args.insert(args.end(), kShortTimeouts.begin(), kShortTimeouts.end());
    const ProcessResult run = runProcess(args, {"PELMORA_STATS=1"});
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
    EXPECT_LT(run.seconds, c.boundSeconds);
    expectNoSanitizerReport(run);
    expectFolderOutcome(folder, run, c.exitStatus);
    removeTree(folder);
}

// Misbehaviours from the first request on hit the connection test: the
// switch is taken as not answering. From the third on they hit the
// collection itself, which goes on past them and keeps its file (a switch
// that dies after answering the probe gives a file whose blocks all failed,
// at once: its port refuses). A kept file is incomplete (4) when requests
// went unanswered or tables were cut: the generated switch holds more flash
// devices than their row limit, so even the well-behaved agent's is.
const CollectCase kWireCases[] = {
    {"WellBehaved", {}, false, 4, 60},
    {"SameOidForever", {"--misbehave", "same-oid"}, false, 4, 60},
    {"SmallerOidThanAsked", {"--misbehave", "smaller-oid"}, false, 4, 60},
    {"Values64KB", {"--misbehave", "big-values"}, false, 4, 60},
    {"ExceptionsAtTheProbe", {"--misbehave", "exceptions"}, false, 1, 60},
    {"ExceptionsInTheTables", {"--misbehave", "exceptions", "--from-request", "3"}, false, 0, 60},
    {"ErrorStatusAtTheProbe", {"--misbehave", "error-status"}, false, 1, 60},
    {"ErrorStatusInTheTables", {"--misbehave", "error-status", "--from-request", "3"}, false, 0, 60},
    {"WrongRequestIdsAtTheProbe", {"--misbehave", "wrong-request-id"}, true, 1, 20},
    {"WrongRequestIdsInTheTables", {"--misbehave", "wrong-request-id", "--from-request", "3"}, true, 4, 20},
    {"FewerBindings", {"--misbehave", "fewer-bindings", "--from-request", "3"}, false, 0, 60},
    {"MoreBindings", {"--misbehave", "more-bindings", "--from-request", "3"}, false, 0, 60},
    {"TruncatedDatagrams", {"--misbehave", "truncated", "--from-request", "3"}, true, 4, 20},
    {"GarbageDatagrams", {"--misbehave", "garbage", "--from-request", "3"}, true, 4, 20},
    {"DyingAfter30Requests", {"--misbehave", "die", "--from-request", "30"}, true, 4, 20},
    {"DyingAfterTheFirstAnswer", {"--misbehave", "die"}, true, 4, 20},
    {"SlowWithinTheTimeout", {"--misbehave", "slow", "--delay", "0.1", "--from-request", "200"}, true, 4, 60},
    {"SlowerThanTheTimeout", {"--misbehave", "slow", "--delay", "1", "--from-request", "30"}, true, 4, 20},
    {"SilentAfter30Requests", {"--misbehave", "silent", "--from-request", "30"}, true, 4, 20},
};

class HostileWireTest : public HostileAgentTest, public testing::WithParamInterface<CollectCase> {};

TEST_P(HostileWireTest, CollectionEndsBoundedAndWellFormed) { runCollectCase(recording(), GetParam()); }

INSTANTIATE_TEST_SUITE_P(Misbehaviours, HostileWireTest, testing::ValuesIn(kWireCases), caseName);

// An agent whose GETNEXT answers do not move forward costs fewer requests
// than a well-behaved one (each table ends at its first step), and its file
// holds no duplicate rows.
TEST_F(HostileAgentTest, GetNextThatDoesNotMoveForwardEndsEachTable) {
    std::string normal;
    {
        HostileAgent agent(recording(), {});
        ASSERT_TRUE(agent.start()) << agent.errors();
        const std::string folder = makeTempDir("pelmora-hostile-out");
        normal = statistic(
            runProcess({kPelmora, "collect", agent.endpoint(), "-c", "public", "-o", folder}, {"PELMORA_STATS=1"}).err,
            "requests sent");
        removeTree(folder);
    }
    ASSERT_FALSE(normal.empty());
    for (const char* mode : {"same-oid", "smaller-oid"}) {
        SCOPED_TRACE(mode);
        HostileAgent agent(recording(), {"--misbehave", mode});
        ASSERT_TRUE(agent.start()) << agent.errors();
        const std::string folder = makeTempDir("pelmora-hostile-out");
        const ProcessResult run = runProcess({kPelmora, "collect", agent.endpoint(), "-c", "public", "-o", folder},
                                             {"PELMORA_STATS=1"});
        EXPECT_EQ(run.exitStatus, 4) << run.err;
        EXPECT_LE(std::stoul(statistic(run.err, "requests sent")), std::stoul(normal));
        EXPECT_NE(statistic(run.err, "getnext answers not moving forward"), "0");
        std::vector<std::string> names = directoryEntries(folder);
        ASSERT_EQ(names.size(), 2u);  // the file and its record
        std::sort(names.begin(), names.end());
        std::ifstream file(folder + "/" + names[1]);
        std::string line, previous;
        while (std::getline(file, line)) {
            if (line.find("<ENTRY ") != std::string::npos) {
                EXPECT_NE(line, previous) << "a row written twice";
            }
            previous = line;
        }
        removeTree(folder);
    }
}

// Agents whose GETBULK alone is broken (GET and GETNEXT answers correct), as
// real ones are: the bindings out of order, the columns of each row rotated,
// endOfMibView for one column from the middle of an answer on. Read-ahead
// uses none of what is wrong, so the collection file is byte for byte the
// one `--no-bulk` writes from the same agent. An agent whose every GETBULK
// answer is dropped costs only a few requests more than `--no-bulk`: the
// session stops asking for GETBULK after a few such answers in a row.
struct BulkCase {
    const char* name;
    const char* misbehaviour;
    bool rejected;      // answers are dropped whole (counted in the statistics)
    bool uselessAlways; // no answer is of any use
};

std::string bulkCaseName(const testing::TestParamInfo<BulkCase>& info) { return info.param.name; }
void PrintTo(const BulkCase& c, std::ostream* out) { *out << c.name; }

const BulkCase kBulkCases[] = {
    {"OutOfOrder", "bulk-out-of-order", true, true},
    {"RotatedColumns", "bulk-rotated", true, false},
    {"EndOfMibViewInTheMiddleOfARow", "bulk-mid-row-end", false, false},
};

class HostileBulkTest : public HostileAgentTest, public testing::WithParamInterface<BulkCase> {};

TEST_P(HostileBulkTest, FileEqualsTheOneWithoutReadAhead) {
    const BulkCase& c = GetParam();
    HostileAgent agent(recording(), {"--misbehave", c.misbehaviour});
    ASSERT_TRUE(agent.start()) << agent.errors();
    struct Run {
        ProcessResult process;
        std::string content;
    };
    const auto collect = [&](bool bulk) {
        const std::string folder = makeTempDir("pelmora-hostile-out");
        std::vector<std::string> args = {kPelmora, "collect", agent.endpoint(), "-c", "public", "-o", folder};
        if (!bulk) args.push_back("--no-bulk");
        Run run{runProcess(args, {"PELMORA_STATS=1"}), ""};
        const std::vector<std::string> names = collectionFiles(folder);
        if (names.size() == 1) run.content = readFile(folder + "/" + names[0]);
        removeTree(folder);
        return run;
    };
    const Run plain = collect(false);
    const Run ahead = collect(true);
    // The generated switch holds more flash devices than their row limit, so
    // both runs keep a file that is incomplete (cut), never a failure.
    ASSERT_EQ(plain.process.exitStatus, 4) << plain.process.err;
    ASSERT_EQ(ahead.process.exitStatus, plain.process.exitStatus) << ahead.process.err;
    expectNoSanitizerReport(ahead.process);
    ASSERT_FALSE(plain.content.empty());
    EXPECT_TRUE(ahead.content == plain.content) << "read-ahead changed the collection file";
    // The console too, up to the file's own path.
    const auto console = [](const Run& run) { return run.process.out.substr(0, run.process.out.find("Collection file: ")); };
    EXPECT_EQ(console(ahead), console(plain));

    const auto figure = [](const Run& run, const char* name) { return std::stoul(statistic(run.process.err, name)); };
    EXPECT_GT(figure(ahead, "getbulk requests"), 0u);
    EXPECT_EQ(figure(ahead, "getbulk answers rejected") > 0, c.rejected) << ahead.process.err;
    if (c.uselessAlways) {
        EXPECT_EQ(figure(ahead, "requests answered from memory"), 0u);
        EXPECT_LE(figure(ahead, "requests sent"),
                  figure(plain, "requests sent") + 3 * figure(ahead, "sessions opened"))
            << ahead.process.err;
    }
}

INSTANTIATE_TEST_SUITE_P(BrokenGetBulk, HostileBulkTest, testing::ValuesIn(kBulkCases), bulkCaseName);

// Values a switch's formatters and texts must survive: the wrong type in
// every column (an OBJECT IDENTIFIER where a text belongs) and random bytes
// in every value (control bytes in sysName and the firmware text). Every run
// keeps a well-formed file: a probe value of the wrong type still answers
// the connection test, and the values that do not fit are read as empty.
const CollectCase kValueCases[] = {
    {"WrongTypeInEveryColumn", {"--misbehave", "wrong-types", "--from-request", "3"}, false, 4, 60},
    {"WrongTypeFromTheProbeOn", {"--misbehave", "wrong-types"}, false, 4, 60},
    {"RandomStrings", {"--misbehave", "random-strings", "--from-request", "3"}, false, 4, 60},
    {"RandomStringsFromTheProbeOn", {"--misbehave", "random-strings"}, false, 4, 60},
};

class HostileValuesTest : public HostileAgentTest, public testing::WithParamInterface<CollectCase> {};

TEST_P(HostileValuesTest, CollectionEndsBoundedAndWellFormed) { runCollectCase(recording(), GetParam()); }

INSTANTIATE_TEST_SUITE_P(Values, HostileValuesTest, testing::ValuesIn(kValueCases), caseName);

// Discovery from a switch whose management-address table lists four loopback
// addresses where nothing listens: each refuses at once (ICMP port
// unreachable), so the run ends in seconds with the module's own session
// parameters (3 retries of 10 s would cost minutes per address), and the one
// address that answers is listed.
TEST_F(HostileAgentTest, DiscoveryOfRefusedAddressesEndsInSeconds) {
    std::vector<std::string> refused;
    for (int i = 0; i < 4; ++i) refused.push_back("127.0.0.1:" + std::to_string(refusingUdpPort("127.0.0.1")));
    // The agent itself is served from a second file written once its port is
    // known: the table names it as the fifth address.
    HostileAgent probe(recording(), {});
    ASSERT_TRUE(probe.start()) << probe.errors();
    std::ifstream in(recording());
    std::ostringstream rewritten;
    std::string line;
    const std::string column = "1.3.6.1.4.1.9.9.297.1.1.12.1.3.";
    int row = 0;
    while (std::getline(in, line)) {
        if (line.rfind(column, 0) == 0) {
            const std::string host = row < 4 ? refused[row] : probe.endpoint();
            line = line.substr(0, line.find('|')) + "|4|snmp://" + host + "/eth-ip";
            ++row;
        }
        rewritten << line << "\n";
    }
    ASSERT_GE(row, 5);
    const std::string path = *directory + "/discovery.snmprec";
    std::ofstream(path) << rewritten.str();
    HostileAgent agent(path, {});
    ASSERT_TRUE(agent.start()) << agent.errors();

    const ProcessResult run = runProcess({kPelmora, "discover", agent.endpoint(), "-c", "public"},
                                         {"PELMORA_STATS=1"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_LT(run.seconds, 10.0);
    expectNoSanitizerReport(run);
    EXPECT_NE(run.out.find(probe.endpoint()), std::string::npos) << run.out;
    for (const std::string& host : refused) EXPECT_EQ(run.out.find(host), std::string::npos) << run.out;
    EXPECT_NE(statistic(run.err, "port unreachable"), "0") << run.err;
    EXPECT_EQ(statistic(run.err, "timeouts"), "0") << run.err;
}

// An agent slow on the last requests of a collection, but within the
// timeout: every answer comes in time, so the collection is complete (exit
// 0, a record without a block not read or cut) and its file is byte for
// byte the one the same agent gave while it was fast (the file names the
// agent's port). Every table is read whole, so no row limit makes either run
// incomplete. The agent counts requests from its start: a first agent
// measures what a collection costs, and the second is slow on the last
// requests of its second collection, whatever the collection costs.
TEST_F(HostileAgentTest, SlowWithinTheTimeoutGivesTheCompleteFile) {
    constexpr unsigned long kSlowRequests = 60;
    struct Run {
        ProcessResult process;
        std::string content;
        std::string record;
        unsigned long requests = 0;
    };
    const auto collect = [](const HostileAgent& agent, const std::vector<std::string>& options) {
        const std::string folder = makeTempDir("pelmora-hostile-out");
        std::vector<std::string> args = {kPelmora, "collect", agent.endpoint(), "-c", "public", "-o", folder,
                                         "--no-row-limits"};
        args.insert(args.end(), options.begin(), options.end());
        Run run{runProcess(args, {"PELMORA_STATS=1"}), "", "", 0};
        const std::string sent = statistic(run.process.err, "requests sent");
        run.requests = sent.empty() ? 0 : std::stoul(sent);
        const std::vector<std::string> names = collectionFiles(folder);
        if (names.size() == 1) {
            const std::string path = folder + "/" + names[0];
            run.content = readFile(path);
            run.record = readFile(path.substr(0, path.size() - 4) + ".record.json");
        }
        expectFolderOutcome(folder, run.process, 0);
        removeTree(folder);
        return run;
    };
    unsigned long requests = 0;
    {
        HostileAgent measuring(recording(), {});
        ASSERT_TRUE(measuring.start()) << measuring.errors();
        requests = collect(measuring, {}).requests;
    }
    ASSERT_GT(requests, 2 * kSlowRequests);

    const std::string slowFrom = std::to_string(2 * requests - kSlowRequests + 1);
    HostileAgent agent(recording(), {"--misbehave", "slow", "--delay", "0.1", "--from-request", slowFrom});
    ASSERT_TRUE(agent.start()) << agent.errors();
    const Run fast = collect(agent, {});
    ASSERT_EQ(fast.process.exitStatus, 0) << fast.process.err;
    ASSERT_EQ(fast.requests, requests) << "the first collection met the slow answers";
    ASSERT_FALSE(fast.content.empty());

    const Run slow = collect(agent, kShortTimeouts);
    EXPECT_EQ(slow.process.exitStatus, 0) << slow.process.err;
    expectNoSanitizerReport(slow.process);
    EXPECT_GE(slow.requests, requests) << "the slow answers were not met";
    EXPECT_NE(slow.record.find("\"complete\": true"), std::string::npos) << slow.record;
    for (const char* incomplete : {"\"not-read\"", "\"cut\"", "\"reason\""}) {
        EXPECT_EQ(slow.record.find(incomplete), std::string::npos) << incomplete << " in " << slow.record;
    }
    EXPECT_TRUE(slow.content == fast.content) << "the slow agent's collection file differs from the fast one's";
}

}  // namespace

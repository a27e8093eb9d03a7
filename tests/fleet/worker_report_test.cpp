// How the fleet reads a worker's end: its output lines, the collection file,
// the discovery lines, the reason given for a failure, and the temporary
// files a killed worker leaves.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>

#include "fleet/discovery_output.h"
#include "fleet/fleet_harness.h"
#include "fleet/worker_report.h"
#include "support/snmpsim.h"

namespace {

// The text mixes the module's console lines, a timestamped log line that contains "failed", and
// the five statistics lines; parseWorkerOutput must take the path after "Collection file: " and
// the counts, and must not turn the log line into the first error.
TEST(WorkerReport, ReadsTheHostLinesOutOfTheWorkerOutput) {
    // The module's console output ends without a line end before the host's
    // own line; log lines and statistics follow.
    const std::string text =
        "\nSystem Name : mds [127.0.0.1:1161]\nCollecting...\n\nMDS_PORT_CHANNEL..\n"
        "Collection has been done successfully!!!\nCollection file: /out/cisco_1.xml\n"
        "2026-12-12T20:40:29.230Z 3000 2 > MDSInt::x failed\n"
        "SNMP sessions opened: 1\nSNMP requests sent: 119\nSNMP responses: 117\nSNMP timeouts: 2\n"
        "SNMP refused requests: 0\n";
    const WorkerOutput output = parseWorkerOutput(text);
    EXPECT_EQ(output.collectionFile, "/out/cisco_1.xml");
    EXPECT_TRUE(output.statistics.present);
    // The counts come from the "SNMP requests sent", "SNMP responses" and "SNMP timeouts" lines;
    // here 119 sent equals 117 answered plus 2 timed out.
    EXPECT_EQ(output.statistics.requests, 119u);
    EXPECT_EQ(output.statistics.responses, 117u);
    EXPECT_EQ(output.statistics.timeouts, 2u);
    EXPECT_TRUE(output.firstError.empty());

    // A line starting "pelmora: " is an error in the worker's own words: the first one is kept
    // without its prefix, the second is dropped, and with no statistics lines present stays false.
    const WorkerOutput refused = parseWorkerOutput("pelmora: unknown option '-x'\npelmora: second\n");
    EXPECT_EQ(refused.firstError, "unknown option '-x'");
    EXPECT_FALSE(refused.statistics.present);
}

// The four base outputs differ only in their statistics, so the cases that end with exit status 1
// show the reason being chosen from the counts alone.
TEST(WorkerReport, GivesTheReasonOfAFailure) {
    WorkerOutput silent;
    silent.statistics = {true, 2, 0, 2, 0};
    WorkerOutput stopped;
    stopped.statistics = {true, 50, 40, 3, 7};
    WorkerOutput answered;
    answered.statistics = {true, 5, 5, 0, 0};
    WorkerOutput written;
    written.collectionFile = "/out/x.xml";
    WorkerOutput usage;
    usage.firstError = "collect needs the read community: -c COMMUNITY";
    // These copy silent's counts and add a message: a specific message replaces "no answer" up to
    // its "; no file was written" tail, while the generic "not completed" message falls back to
    // "no answer".
    WorkerOutput explained = silent;
    explained.firstError = "no answer from 10.0.0.2:161 (2 tries x 1 s): a wrong community; no file was written";
    WorkerOutput unexplained = silent;
    unexplained.firstError = "the collection was not completed; no file was written (--log FILE shows why)";
    // An exitStatus of -1 with a signal number is a worker ended by a signal; stoppedByFleet
    // outweighs the exit status and the output unless the file was still collected; statuses 2, 3
    // and 127 each map to their own reason.
    const struct {
        const char* name;
        int exitStatus;
        int signalNumber;
        bool stoppedByFleet;
        WorkerOutput output;
        bool fileExists;
        bool collected;
        const char* reason;
    } cases[] = {
        {"collected", 0, 0, false, written, true, true, ""},
        {"file reported but gone", 0, 0, false, written, false, false, "no collection file was reported"},
        {"no answer at all", 1, 0, false, silent, false, false, "no answer"},
        {"no answer, said in words", 1, 0, false, explained, false, false,
         "no answer from 10.0.0.2:161 (2 tries x 1 s): a wrong community"},
        {"failure without a reason in words", 1, 0, false, unexplained, false, false, "no answer"},
        {"stopped answering", 1, 0, false, stopped, false, false, "stopped answering"},
        {"answered, not completed", 1, 0, false, answered, false, false, "collection not completed"},
        {"usage error", 2, 0, false, usage, false, false,
         "refused by pelmora: collect needs the read community: -c COMMUNITY"},
        {"module not loaded", 3, 0, false, {}, false, false, "the module could not be loaded"},
        {"exec failed", 127, 0, false, {}, false, false, "the worker could not be started"},
        {"killed", -1, SIGKILL, false, {}, false, false, "worker killed (SIGKILL)"},
        {"segfault", -1, SIGSEGV, false, {}, false, false, "worker crashed (SIGSEGV)"},
        {"abort", -1, SIGABRT, false, {}, false, false, "worker crashed (SIGABRT)"},
        {"stopped by the fleet", -1, SIGTERM, true, {}, false, false, "stopped (interrupted)"},
        {"stopped by the fleet, ended with an error", 1, 0, true, silent, false, false, "stopped (interrupted)"},
        {"finished as the fleet stopped it", 0, 0, true, written, true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // fileExists is checked beside the reported path, so a path in the output whose file is
        // gone still counts as nothing collected.
        const WorkerOutcome outcome = judgeWorker(c.exitStatus, c.signalNumber, c.stoppedByFleet, c.output, c.fileExists);
        EXPECT_EQ(outcome.collected, c.collected);
        EXPECT_EQ(outcome.reason, c.reason);
    }
}

TEST(WorkerReport, SummarizesTheCollectionFile) {
    const std::string dir = makeTempDir("pelmora-worker-report");
    const struct {
        const char* name;
        std::string text;
        const char* kind;
        uint64_t rows;
        unsigned failed;
        // wwn stays empty unless the root element carries a wwn attribute of exactly eight
        // colon-separated pairs that are not all zero; "unknown", seven or nine pairs, and wwn
        // text inside another attribute's value all leave it empty.
        std::string wwn = "";
    } cases[] = {
        {"MDS with failed blocks",
         "<MDS_SW ipaddress=\"a\" >\n\t<MDS_VSAN  mib=\"M\">\n\t\t<ENTRY a=\"1\" />\n\t\t<ENTRY a=\"2\" />\n\t</MDS_VSAN>\n"
         "<MDS_FAILED_BLOCKS blocks=\"IP_ADDR_TABLE:MDS_ZONE:\" />\n</MDS_SW>\n",
         "MDS", 2, 2},
        {"DUZ without failed blocks", "<DUZ_SW ipaddress=\"a\" >\n\t<DUZ_X  mib=\"M\">\n\t\t<ENTRY a=\"1\" />\n</DUZ_SW>\n",
         "DUZ", 1, 0},
        // A value that reads like an element is no element: only line starts count.
        {"text inside a value", "<MDS_SW a=\"<ENTRY \" >\n</MDS_SW>\n", "MDS", 0, 0},
        // The switch WWN, which tells one switch reached at two addresses.
        {"a WWN", "<MDS_SW ipaddress=\"a\" community=\"c\" wwn=\"20:00:00:0d:ec:2b:1a:40\" switchName=\"s\" >\n",
         "MDS", 0, 0, "20:00:00:0d:ec:2b:1a:40"},
        {"a WWN the module did not know", "<DUZ_SW ipaddress=\"a\" community=\"c\" wwn=\"unknown\" >\n", "DUZ", 0, 0},
        {"a WWN of zeros", "<MDS_SW wwn=\"00:00:00:00:00:00:00:00\" >\n", "MDS", 0, 0},
        {"a WWN cut short", "<MDS_SW wwn=\"20:00:00:0d:ec:2b:1a\" >\n", "MDS", 0, 0},
        {"a WWN too long", "<MDS_SW wwn=\"20:00:00:0d:ec:2b:1a:40:00\" >\n", "MDS", 0, 0},
        {"wwn text inside a value", "<MDS_SW community=\"x wwn=&quot;20:00:00:0d:ec:2b:1a:40\" >\n", "MDS", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes to the same path, so each summary is read from that case's text alone.
        const std::string path = writeFile(dir + "/file.xml", c.text);
        const CollectionSummary summary = summarizeCollection(path);
        EXPECT_TRUE(summary.readable);
        EXPECT_EQ(summary.kind, c.kind);
        // rows counts the ENTRY elements at line starts (2 in the first case); failedBlocks counts
        // the colon-ended names in the blocks attribute, "IP_ADDR_TABLE:" and "MDS_ZONE:", giving
        // 2.
        EXPECT_EQ(summary.rows, c.rows);
        EXPECT_EQ(summary.failedBlocks, c.failed);
        EXPECT_EQ(summary.wwn, c.wwn);
    }
    // A file that cannot be opened gives readable false instead of an error.
    EXPECT_FALSE(summarizeCollection(dir + "/missing.xml").readable);
    removeTree(dir);
}

TEST(WorkerReport, ReadsTheLogFromTheAttemptsOffset) {
    const std::string dir = makeTempDir("pelmora-worker-report");
    const std::string path = writeFile(dir + "/switch.log", "first attempt\nSNMP requests sent: 2\nsecond\n");
    // "first attempt\n" is 14 bytes and "SNMP requests sent: 2\n" is 22, so offset 36 is where
    // "second\n" begins and only that line is returned.
    EXPECT_EQ(readLogFrom(path, 36), "second\n");
    EXPECT_EQ(readLogFrom(path, 0).substr(0, 5), "first");
    // A missing log reads as an empty string.
    EXPECT_EQ(readLogFrom(dir + "/missing.log", 0), "");
    removeTree(dir);
}

// Only the temporary files of the worker with that pid go: not its kept
// collection files, not another worker's temporary files.
TEST(WorkerReport, RemovesTheTemporaryFilesOfOneWorker) {
    const std::string dir = makeTempDir("pelmora-worker-report");
    // Only the first two names have pid 4242 right after the last underscore and before the dash;
    // the kept .xml, the 42420 and 14242 temporaries (which merely contain 4242) and 4242.log must
    // survive.
    for (const char* name : {".cisco_127.0.0.1_20261212T204447Z_4242-1.xml.tmp", ".cisco_10.0.0.1_20261212T204447Z_4242-2.xml.tmp",
                             "cisco_127.0.0.1_20261212T204447Z_4242-3.xml", ".cisco_127.0.0.1_20261212T204447Z_42420-1.xml.tmp",
                             ".cisco_127.0.0.1_20261212T204447Z_14242-1.xml.tmp", "4242.log"}) {
        writeFile(dir + "/" + name, "x");
    }
    EXPECT_EQ(removeWorkerTempFiles(dir, 4242), 2);
    // The two .tmp files left are those of pids 42420 and 14242.
    EXPECT_EQ(filesEndingWith(dir, ".tmp").size(), 2u);
    EXPECT_EQ(filesEndingWith(dir, ".xml").size(), 1u);
    // A missing folder removes nothing and reports 0.
    EXPECT_EQ(removeWorkerTempFiles(dir + "/missing", 4242), 0);
    removeTree(dir);
}

TEST(DiscoveryOutput, ReadsTheNumberedLinesOfTheSwitchesThatAnswered) {
    const std::string text =
        "\nRunning Discovery from MDS switch 127.0.0.1:1161.....\n"
        "  1: 127.0.0.1:40001    20:00:00:0d:ec:2b:1a:40\n"
        "  2: 10.1.2.3           20:00:00:0d:ec:41:10:80\n"
        "2026-12-12T20:40:29.230Z 3000 2 > MDSInt::_verifyDiscoveredIP(): x _test_snmp_conn() FAILED\n"
        "123: a-very-long-host-name.example.net 20:00:00:0d:ec:41:10:81\n"
        "  4: two words          20:00:00:0d:ec:41:10:82\n"    // not an address a worker can take
        "  5: 10.1.2.5           not-a-wwn\n"
        " Zero Cisco MDS switches discovered\n";
    // Only numbered lines of exactly an address and a WWN count: entry 4 has two words and entry 5
    // has no WWN, so three of the five numbered lines remain; the width of the number ("123:"
    // without indent) does not matter.
    const std::vector<DiscoveredSwitch> found = parseDiscoveryOutput(text);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].address, "127.0.0.1:40001");
    EXPECT_EQ(found[0].wwn, "20:00:00:0d:ec:2b:1a:40");
    EXPECT_EQ(found[1].address, "10.1.2.3");
    EXPECT_EQ(found[2].address, "a-very-long-host-name.example.net");
}

}  // namespace

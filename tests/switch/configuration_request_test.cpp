// A configuration request end to end in process (MDSGlobal -> MDSInt ->
// collection file) against real agents, checked through the log it writes.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "module/mds_global.h"
#include "support/snmpsim.h"
#include "tests/collect/walk_harness.h"

namespace {

// One simulator serves the whole suite, while each test gets a fresh directory whose log and
// output paths reach the module only through environment variables, so SetUp must run before any
// MDSGlobal is made.
class ConfigurationRequestTest : public testing::Test {
protected:
    // The community of a request picks the recording: "nexus" is a full recorded switch, while
    // "duzonly" holds just sysName and the second probe's object, so the first probe finds nothing
    // there.
    static void SetUpTestSuite() {
        sim = std::make_unique<SnmpSimulator>();
        sim->addRecording("nexus", PELMORA_SHARED_DIR "/recordings/nexus-5548up.snmprec");
        sim->addRecordingText("duzonly", "1.3.6.1.2.1.1.5.0|4|fc-sw\n"
                                         "1.3.6.1.4.1.1663.1.3.10.1.1.3.1.1|4x|100000051e0a0b0c\n");
        ASSERT_TRUE(sim->start()) << sim->logPath();
    }
    static void TearDownTestSuite() { sim.reset(); }

    // Level 1000 lets the level-1000 trace lines checked below reach the log; the out directory is
    // made first because the request writes its collection file there and the tests count its
    // entries.
    void SetUp() override {
        dir = makeTempDir("pelmora-request");
        setenv("PELMORA_LOG", (dir + "/log").c_str(), 1);
        setenv("PELMORA_LOG_LEVEL", "1000", 1);
        setenv("PELMORA_COLLECT_DIR", (dir + "/out").c_str(), 1);
        ASSERT_EQ(system(("mkdir -p " + dir + "/out").c_str()), 0);
    }
    void TearDown() override {
        unsetenv("PELMORA_LOG");
        unsetenv("PELMORA_LOG_LEVEL");
        removeTree(dir);
    }

    // Passes the two parameters as "key=value" texts, as the request handling does; the char
    // pointers point into the local strings, which outlive the call, and stdout is captured
    // because some outcomes appear only on the console.
    bool request(const std::string& community) {
        std::string address = "address=" + sim->endpoint();
        std::string readCommunity = "read_community=" + community;
        char* params[] = {address.data(), readCommunity.data()};
        testing::internal::CaptureStdout();
        // A new MDSGlobal per request; 2 is the number of entries in params.
        const bool result = MDSGlobal().configuration(params, 2);
        console = testing::internal::GetCapturedStdout();
        return result;
    }
    std::string log() { return readFile(dir + "/log"); }

    static std::unique_ptr<SnmpSimulator> sim;
    std::string dir, console;
};
std::unique_ptr<SnmpSimulator> ConfigurationRequestTest::sim;

// Each expected line is only searched for somewhere in the log, so their order is not checked; no
// NOT-OK shows that the first probe answered at once.
TEST_F(ConfigurationRequestTest, MdsSwitchIsCollectedAndLogged) {
    ASSERT_TRUE(request("nexus"));
    const std::string text = log();
    for (const std::string& line : std::vector<std::string>{
             "> MDSInt::MDSInt - Constructor\n",
             "> MDSInt::MDSInt - _agent: " + sim->endpoint() + "\n",
             "> MDSInt::MDSInt - _community: nexus\n",
             "> MDSInt::MDSInt - _state: 1\n",
             "MDSGlobal::configuration processing parameter address=" + sim->endpoint() + "\n",
             "MDSGlobal::configuration processing agent " + sim->endpoint() + "\n",
             "MDSGlobal::configuration processing parameter read_community=nexus\n",
             "MDSGlobal::configuration processing community nexus\n",
             "> MDSInt::configuration (entry point): \n",
             "> MDSInt::_mds_table_walker table IP_ADDR_TABLE\n",
             "MDSGlobal::configuration() touchedfile=1\n",
             "> MDSInt::~MDSInt - Destructor\n",
         })
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_EQ(text.find("NOT-OK"), std::string::npos);
    const std::vector<std::string> files = directoryEntries(dir + "/out");
    // One request writes exactly one file into the out directory.
    ASSERT_EQ(files.size(), 1u);
    const std::string xml = readFile(dir + "/out/" + files[0]);
    // rfind with position 0 can only match at the start, so this checks that the file begins with
    // the opening element.
    EXPECT_EQ(xml.rfind("<MDS_SW ipaddress=\"" + sim->endpoint() +
                            "\" community=\"nexus\" wwn=\"20:00:8c:60:4f:19:16:40\" switchName=\"DUMSYS-68\" >\n",
                        0),
              0u);
}

// The first probe finds nothing and is logged once as NOT-OK with "unknown", since no WWN is
// stored yet; the second probe's octets 100000051e0a0b0c become the WWN 10:00:00:05:1e:0a:0b:0c in
// a DUZ element.
TEST_F(ConfigurationRequestTest, SwitchAnsweringOnlyTheSecondProbeIsCollectedAsDuz) {
    ASSERT_TRUE(request("duzonly"));
    EXPECT_EQ(countOf(log(), "> MDSInt::_test_snmp_connection connection NOT-OK - unknown -\n"), 1u);
    const std::vector<std::string> files = directoryEntries(dir + "/out");
    ASSERT_EQ(files.size(), 1u);
    const std::string xml = readFile(dir + "/out/" + files[0]);
    EXPECT_EQ(xml.rfind("<DUZ_SW ipaddress=\"" + sim->endpoint() +
                            "\" community=\"duzonly\" wwn=\"10:00:00:05:1e:0a:0b:0c\" switchName=\"fc-sw\" >\n",
                        0),
              0u);
    EXPECT_NE(xml.find("</DUZ_SW>\n"), std::string::npos);
    EXPECT_NE(console.find("\nDUZ_SYSTEM_OWNER."), std::string::npos);
}

// The same request through the command-line host, as an operator runs it.
TEST_F(ConfigurationRequestTest, CommandLineCollectLogsTheSessionAndKeepsTheFile) {
    // The host binary runs through the shell with the output directory, log path and level as
    // options and its stdout thrown away; system gives 0 when the command exits with 0.
    const std::string command = std::string(PELMORA_BINARY_DIR "/cli/pelmora collect ") + sim->endpoint() +
                                " -c nexus -o " + dir + "/out --log " + dir + "/cli.log --log-level 1000 >/dev/null";
    ASSERT_EQ(system(command.c_str()), 0);
    const std::string text = readFile(dir + "/cli.log");
    // Each line carries the level 1000 and the number 2 before its text; on failure the first 2000
    // characters of the log are printed.
    EXPECT_NE(text.find(" 1000 2 > MDSInt::MDSInt - Constructor\n"), std::string::npos) << text.substr(0, 2000);
    EXPECT_NE(text.find(" 1000 2 > MDSInt::MDSInt - _community: nexus\n"), std::string::npos);
    EXPECT_NE(text.find(" 1000 2 MDSGlobal::configuration processing agent " + sim->endpoint() + "\n"),
              std::string::npos);
    EXPECT_NE(text.find(" 1000 2 MDSGlobal::configuration() touchedfile=1\n"), std::string::npos);
    EXPECT_EQ(text.find("NOT-OK"), std::string::npos);
    // The collection file and, from the command-line host, its record.
    std::vector<std::string> files = directoryEntries(dir + "/out");
    // After sorting, the record must come first: its name is the collection file's name with the
    // last four characters replaced by ".record.json".
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], files[1].substr(0, files[1].size() - 4) + ".record.json");
}

}  // namespace

// The connection test against real agents (snmpsim): which probe answers
// decides the switch kind, the first answer fixes the WWN, later tests
// compare against it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "hostapi/snmp_access.h"
#include "support/snmpsim.h"
#include "switch/mds_int.h"
#include "tests/collect/walk_harness.h"

namespace {

// The two objects the connection test asks for, in this order: an answer to the first gives the
// MDS kind, an answer only to the second the DUZ kind, as the probe cases below expect.
constexpr const char* kProbe1 = "1.3.6.1.4.1.9.9.289.1.1.1.0";
constexpr const char* kProbe2 = "1.3.6.1.4.1.1663.1.3.10.1.1.3.1.1";

class ConnectionTest : public testing::Test {
protected:
    // One recording per behaviour: "nexus" answers probe one, "probe2only" answers only probe two,
    // "changed" answers probe one with another WWN than nexus, "neither" answers no probe, and
    // "longname" holds a 255-character sysName.
    static void SetUpTestSuite() {
        sim = std::make_unique<SnmpSimulator>();
        sim->addRecording("nexus", PELMORA_SHARED_DIR "/recordings/nexus-5548up.snmprec");
        sim->addRecordingText("probe2only", std::string(kProbe2) + "|4x|1000000533aabbcc\n1.3.6.1.2.1.1.5.0|4|duz\n");
        sim->addRecordingText("changed", std::string(kProbe1) + "|4x|20000005300001ff\n");
        sim->addRecordingText("neither", "1.3.6.1.2.1.1.5.0|4|nothing\n");
        sim->addRecordingText("longname", "1.3.6.1.2.1.1.5.0|4|" + std::string(255, 'n') + "\n");
        ASSERT_TRUE(sim->start()) << sim->logPath();
    }
    static void TearDownTestSuite() { sim.reset(); }

    bool open(SNMPInt& session, const char* community) {
        return session.open(sim->endpoint().c_str(), community, 1, 2);
    }
    std::string log() { return readFile(logCapture.path()); }

    static std::unique_ptr<SnmpSimulator> sim;
    LogCapture logCapture{"1000"};  // a private log per test
};
std::unique_ptr<SnmpSimulator> ConnectionTest::sim;

// A first connection test against an agent that answers probe one, probe
// two or neither: the result, the kind and WWN it fixes, and how often
// `logPiece` stands in the log.
struct ProbeCase {
    const char* name;
    const char* community;
    bool result;
    SwitchKind kind;
    const char* wwn;
    const char* logPiece;
    size_t logCount;
};

// Gtest prints a parameter with this when a case fails, so the report shows the case name instead
// of the struct's bytes.
void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.name; }

class ConnectionProbeTest : public ConnectionTest, public testing::WithParamInterface<ProbeCase> {};

// Each case uses a fresh session and MDSInt, so the result, kind and WWN come from this one first
// connection test only.
TEST_P(ConnectionProbeTest, AnsweringProbeDecidesKindAndWwn) {
    const ProbeCase& c = GetParam();
    SNMPInt session;
    ASSERT_TRUE(open(session, c.community));
    MDSInt sw("a", c.community, 10, 3);
    EXPECT_EQ(sw._test_snmp_connection(&session), c.result);
    EXPECT_EQ(sw._kind, c.kind);
    EXPECT_EQ(sw._wwn, c.wwn);
    // For nexus the count of "_test_snmp_connection" is 0: a first test that probe one answers
    // writes no line under that name.
    EXPECT_EQ(countOf(log(), c.logPiece), c.logCount);
}

// When neither probe answers, each failed probe logs the NOT-OK line, giving the count 2, and the
// kind stays DUZ; the last argument names each instantiated test after its case.
INSTANTIATE_TEST_SUITE_P(
    Probes, ConnectionProbeTest,
    testing::Values(ProbeCase{"MdsSwitchAnswersProbeOne", "nexus", true, SWITCH_KIND_MDS, "20:00:8c:60:4f:19:16:40",
                              "_test_snmp_connection", 0},
                    ProbeCase{"SwitchAnsweringOnlyProbeTwoIsDuz", "probe2only", true, SWITCH_KIND_DUZ,
                              "10:00:00:05:33:aa:bb:cc",
                              "> MDSInt::_test_snmp_connection connection NOT-OK - unknown -\n", 1},
                    ProbeCase{"SwitchAnsweringNeitherProbeLeavesKindTwo", "neither", false, SWITCH_KIND_DUZ, "",
                              "connection NOT-OK - unknown -\n", 2}),
    [](const testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

// The first call stores the WWN and the second, against the same agent, logs connection OK with
// it; against the changed agent the miscompare line shows the stored and the received value, probe
// two then fails, the stored WWN stays and the kind ends as DUZ.
TEST_F(ConnectionTest, SecondTestComparesWithStoredWwn) {
    SNMPInt same, changed;
    ASSERT_TRUE(open(same, "nexus"));
    ASSERT_TRUE(open(changed, "changed"));
    MDSInt sw("a", "nexus", 10, 3);
    ASSERT_TRUE(sw._test_snmp_connection(&same));
    EXPECT_TRUE(sw._test_snmp_connection(&same));
    EXPECT_NE(log().find("> MDSInt::_test_snmp_connection connection OK - 20:00:8c:60:4f:19:16:40 - \n"),
              std::string::npos);

    EXPECT_FALSE(sw._test_snmp_connection(&changed));
    EXPECT_NE(log().find("> MDSInt::_test_snmp_connection miscompare - 20:00:8c:60:4f:19:16:40:23 - "
                         "20:00:00:05:30:00:01:ff:23 - \n"),
              std::string::npos);
    // probe 2 is then tried (and fails) against the stored WWN
    EXPECT_NE(log().find("connection NOT-OK - 20:00:8c:60:4f:19:16:40 -\n"), std::string::npos);
    EXPECT_EQ(sw._wwn, "20:00:8c:60:4f:19:16:40");
    EXPECT_EQ(sw._kind, SWITCH_KIND_DUZ);
}

// In discovery mode the WWN comes back through the out parameter and _wwn stays empty.
TEST_F(ConnectionTest, DiscoveryModeReportsWwnWithoutStoringIt) {
    SNMPInt session;
    ASSERT_TRUE(open(session, "nexus"));
    MDSInt sw("a", "nexus", 10, 3);
    sw._discoveryMode = true;
    std::string wwn;
    EXPECT_TRUE(sw._test_snmp_connection(&session, wwn));
    EXPECT_EQ(wwn, "20:00:8c:60:4f:19:16:40");
    EXPECT_EQ(sw._wwn, "");
}

// A null session gives "unknown" without any get failure in the log; the neither agent has no
// description, giving "unknown" and the failure line checked next, yet it does have a sysName.
TEST_F(ConnectionTest, SystemReads) {
    SNMPInt nexus, neither, longName;
    ASSERT_TRUE(open(nexus, "nexus"));
    ASSERT_TRUE(open(neither, "neither"));
    ASSERT_TRUE(open(longName, "longname"));
    MDSInt sw("a", "c", 10, 3);
    EXPECT_EQ(sw._mds_switchname(nullptr), "unknown");
    EXPECT_EQ(sw._mds_switchdescr(nullptr), "unknown");
    EXPECT_EQ(log().find("IF get_oids() Failed"), std::string::npos);

    EXPECT_EQ(sw._mds_switchdescr(&neither), "unknown");
    EXPECT_NE(log().find("MDSInt::_mds_switchname() IF get_oids() Failed\n"), std::string::npos);
    EXPECT_EQ(sw._mds_switchname(&neither), "nothing");
    EXPECT_NE(sw._mds_switchdescr(&nexus).find("NX-OS"), std::string::npos);
    // a 255-octet name fills the read buffer completely and stays intact
    EXPECT_EQ(sw._mds_switchname(&longName), std::string(255, 'n'));
}

// Each byte becomes two lowercase hex digits, padded with a leading zero.
TEST(HexByte, TwoLowercaseDigits) {
    EXPECT_EQ(MDSInt::hexByte(0x0a), "0a");
    EXPECT_EQ(MDSInt::hexByte(0xff), "ff");
    EXPECT_EQ(MDSInt::hexByte(0), "00");
}

}  // namespace

// SNMPInt session behaviour apart from rendering: agent texts as net-snmp
// takes them, environment overrides, safe answers to misuse (no crash, false,
// no traffic), large values, and the free helpers on values built by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "hostapi/collect_file.h"
#include "hostapi/snmp_access.h"
#include "hostlib/snmp/snmp_stats.h"
#include "hostlib_test_util.h"
#include "support/snmpsim.h"

namespace {

// MIB-II sysName.0, which the recording answers with "switch-a".
const char* const kNameOid = ".1.3.6.1.2.1.1.5.0";
// Used both to build the recording and to check the length and text that come back.
const size_t kBigValue = 20000;  // octets of the large object

// Three objects: sysName.0 as text, sysUpTime.0 as TimeTicks 77, and a 20000-octet string of 'x'
// under the enterprise arc.
std::string recording() {
    return "1.3.6.1.2.1.1.5.0|4|switch-a\n"
           "1.3.6.1.2.1.1.3.0|67|77\n"
           "1.3.6.1.4.1.99999.2.1.0|4|" +
           std::string(kBigValue, 'x') + "\n";
}

using Text = std::unique_ptr<char, decltype(&std::free)>;

// Shares one simulator with community "public" across the suite. Each test opens its own sessions.
class SessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        simulator = new SnmpSimulator();
        simulator->addRecordingText("public", recording());
        started = simulator->start();
    }
    static void TearDownTestSuite() {
        delete simulator;
        simulator = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(started) << readFile(simulator->logPath()); }

    // True only if the GET succeeds, str_val_oid succeeds, and the text equals the recorded name.
    // The list is freed before returning either way.
    static bool readsName(SNMPInt& session) {
        if (!session.init_vbnds(1)) return false;
        session.add_oid(0, kNameOid);
        std::string text;
        bool ok = session.get_oids() && session.str_val_oid(0, text) && text == "switch-a";
        session.free_vbnds();
        return ok;
    }

    static SnmpSimulator* simulator;
    static bool started;
};

SnmpSimulator* SessionTest::simulator = nullptr;
bool SessionTest::started = false;

TEST_F(SessionTest, AgentTextGoesToNetSnmpUnchanged) {
    const std::string port = std::to_string(simulator->port());
    // Both the bare "host:port" form and the "udp:" prefixed form must reach the same agent.
    const std::string forms[] = {"127.0.0.1:" + port, "udp:127.0.0.1:" + port};
    for (const std::string& agent : forms) {
        SCOPED_TRACE(agent);
        SNMPInt session;
        ASSERT_TRUE(session.open(agent.c_str(), "public", 1, 2));
        EXPECT_TRUE(session.connected());
        EXPECT_TRUE(readsName(session));
        EXPECT_TRUE(session.close());
        EXPECT_FALSE(session.connected());
        // After the first close, a second close reports false instead of acting again.
        EXPECT_FALSE(session.close()) << "a second close has nothing to close";
    }
}

TEST(SessionIpv6Test, Udp6AgentTextReachesAnIpv6Agent) {
    // A separate agent bound to ::1, so its endpoint text takes the bracketed udp6 form checked
    // below.
    SnmpSimulator simulator("::1");
    simulator.addRecordingText("public", "1.3.6.1.2.1.1.5.0|4|switch-a\n");
    ASSERT_TRUE(simulator.start()) << readFile(simulator.logPath());
    EXPECT_EQ(simulator.endpoint(), "udp6:[::1]:" + std::to_string(simulator.port()));
    SNMPInt session;
    ASSERT_TRUE(session.open(simulator.endpoint().c_str(), "public", 1, 2));
    session.init_vbnds(1);
    session.add_oid(0, kNameOid);
    std::string text;
    EXPECT_TRUE(session.get_oids());
    EXPECT_TRUE(session.str_val_oid(0, text));
    EXPECT_EQ(text, "switch-a");
    session.free_vbnds();
}

TEST_F(SessionTest, OpenFailsForAnAgentTextThatDoesNotResolve) {
    SNMPInt session;
    // The statistics are global, so only the difference from this snapshot counts. The four
    // refused opens (unresolvable host, null agent, empty agent, null community) must add exactly
    // 4 open failures.
    const SnmpStats before = snmpStats();
    EXPECT_FALSE(session.open("no-such-host.invalid:161", "public", 0, 1));
    EXPECT_FALSE(session.connected());
    EXPECT_FALSE(session.open(nullptr, "public", 0, 1));
    EXPECT_FALSE(session.open("", "public", 0, 1));
    EXPECT_FALSE(session.open("127.0.0.1", nullptr, 0, 1));
    EXPECT_EQ(snmpStats().openFailures - before.openFailures, 4u);
}

TEST_F(SessionTest, WrongCommunityGetsNoAnswer) {
    // A short timeout keeps the test fast. The agent does not answer an unknown community, so the
    // read must end in exactly one counted timeout.
    ScopedEnv timeout("PELMORA_SNMP_TIMEOUT", "0.2");
    SNMPInt session;
    ASSERT_TRUE(session.open(simulator->endpoint().c_str(), "not-the-community", 0, 5));
    const SnmpStats before = snmpStats();
    EXPECT_FALSE(readsName(session));
    EXPECT_EQ(snmpStats().timeouts - before.timeouts, 1u);
}

TEST_F(SessionTest, VersionOverrideIsReadAtEachOpen) {
    // Counter64 does not exist in SNMPv1: the same object read through a v1
    // session must come back as an error, through a v2c one as a value.
    SnmpSimulator counter;
    counter.addRecordingText("public", "1.3.6.1.2.1.31.1.1.1.6.1|70|5000000000\n");
    ASSERT_TRUE(counter.start());
    struct Case {
        const char* version;
        bool answered;
    } cases[] = {{nullptr, true}, {"2c", true}, {"1", false}, {"bogus", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version ? c.version : "(unset)");
        ScopedEnv version("PELMORA_SNMP_VERSION", c.version);
        SNMPInt session;
        // A new session is opened after the variable is set in each round, which shows the
        // variable is read at open.
        ASSERT_TRUE(session.open(counter.endpoint().c_str(), "public", 0, 2));
        session.init_vbnds(1);
        session.add_oid(0, ".1.3.6.1.2.1.31.1.1.1.6.1");
        EXPECT_EQ(session.get_oids(), c.answered);
        session.free_vbnds();
    }
}

TEST_F(SessionTest, MisuseIsAnsweredWithFalseAndNoTraffic) {
    SNMPInt session;
    // Taken before any call, so the final check proves that none of the misuse below sent a
    // request.
    const SnmpStats before = snmpStats();
    std::string text = "x";
    int number = 0;
    unsigned char buffer[8];

    // Nothing prepared, not open.
    EXPECT_FALSE(session.get_oids());
    EXPECT_FALSE(session.get_next_oids());
    EXPECT_EQ(session.get_var(0), nullptr);
    EXPECT_FALSE(session.add_oid(0, kNameOid));
    EXPECT_FALSE(session.val_oid(0, number));
    EXPECT_FALSE(session.str_val_oid(0, text));
    EXPECT_FALSE(session.write_oids_fmtd(nullptr, false));
    // free_vbnds must be harmless when no list exists.
    session.free_vbnds();  // harmless without a list

    // Prepared but not open.
    ASSERT_TRUE(session.init_vbnds(1));
    ASSERT_TRUE(session.add_oid(0, kNameOid));
    EXPECT_FALSE(session.get_oids());

    ASSERT_TRUE(session.open(simulator->endpoint().c_str(), "public", 0, 2));
    // Empty list and a list with a binding never added.
    ASSERT_TRUE(session.init_vbnds(0));
    EXPECT_FALSE(session.get_oids());
    EXPECT_FALSE(session.get_next_oids());
    ASSERT_TRUE(session.init_vbnds(2));
    ASSERT_TRUE(session.add_oid(0, kNameOid));
    EXPECT_FALSE(session.get_oids()) << "binding 1 names no OID";

    // Out of range.
    for (int index : {-1, 2, 1 << 30}) {
        // -1, 2 (one past the two-binding list) and 1 << 30 must each be refused by every indexed
        // call.
        EXPECT_FALSE(session.add_oid(index, kNameOid));
        EXPECT_FALSE(session.add_oid("n", index, kNameOid));
        EXPECT_EQ(session.get_var(index), nullptr);
        EXPECT_FALSE(session.val_oid(index, number));
        EXPECT_FALSE(session.val_oid(index, buffer, 8));
        EXPECT_FALSE(session.str_val_oid(index, text));
        EXPECT_FALSE(session.format_hint(index, FMT_HEX, nullptr));
    }
    // Negative and huge list sizes are refused.
    EXPECT_FALSE(session.init_vbnds(-1));
    EXPECT_FALSE(session.init_vbnds(1 << 30));
    EXPECT_EQ(snmpStats().requests, before.requests) << "none of this may reach the wire";

    // Null arguments of reads and writes after a real read.
    ASSERT_TRUE(session.init_vbnds(1));
    ASSERT_TRUE(session.add_oid(0, kNameOid));
    ASSERT_TRUE(session.get_oids());
    // Even with a valid value present, a null buffer or a negative length is refused.
    EXPECT_FALSE(session.val_oid(0, nullptr, 8));
    EXPECT_FALSE(session.val_oid(0, buffer, -1));
    EXPECT_FALSE(session.write_oids_fmtd(nullptr, false));
    EXPECT_FALSE(session.write_oids_fmtd_attributes(nullptr, nullptr, false));
    EXPECT_EQ(captureCollect([&](CollectFile* file) {
                  // A null name writes nothing into the file.
                  EXPECT_FALSE(session.write_oids_fmtd_attributes(nullptr, file, false));
              }),
              "");
    session.free_vbnds();
}

TEST_F(SessionTest, MalformedOidTextsAreRefused) {
    // Each of these texts must be refused: null or empty input, a lone dot, a single arc, empty
    // arcs, a trailing dot, letters, a sign, a leading blank, and arcs at or above 2^32
    // (4294967296).
    const char* const bad[] = {nullptr, "", ".", "1", ".1", "1..3", "1.3.", ".1.3.6.", "1.3.a", "1.3.-6",
                               " 1.3", "1.3.4294967296", "1.3.99999999999999999999", "..1.3"};
    SNMPInt session;
    ASSERT_TRUE(session.init_vbnds(1));
    for (const char* oid : bad) {
        SCOPED_TRACE(oid ? oid : "(null)");
        EXPECT_FALSE(session.add_oid(0, oid));
    }
    std::string tooLong = "1.3";
    // 2 + 130 = 132 arcs, which add_oid must refuse.
    for (int i = 0; i < 130; ++i) tooLong += ".1";
    EXPECT_FALSE(session.add_oid(0, tooLong.c_str()));

    // The accepted texts show that two arcs are enough, that the leading dot is optional, and that
    // 4294967295 (the largest 32-bit value) is a valid arc.
    const char* const good[] = {"1.3", ".1.3.6.1.2.1.1.5.0", "1.3.6.1.4294967295"};
    for (const char* oid : good) {
        SCOPED_TRACE(oid);
        EXPECT_TRUE(session.add_oid(0, oid));
    }
    session.free_vbnds();
}

TEST_F(SessionTest, FailedGetKeepsTheBindingNames) {
    SNMPInt session;
    ASSERT_TRUE(session.open(simulator->endpoint().c_str(), "public", 0, 2));
    session.init_vbnds(2);
    session.add_oid("a", 0, kNameOid);
    // This object is not in the recording, so the GET fails; both names must still read back as
    // given, without a leading dot.
    session.add_oid("b", 1, ".1.3.6.1.2.1.1.99.0");
    EXPECT_FALSE(session.get_oids());
    Text first(formatObjectId(session.get_var(0)->name.ids, session.get_var(0)->name.idLength), &std::free);
    Text second(formatObjectId(session.get_var(1)->name.ids, session.get_var(1)->name.idLength), &std::free);
    EXPECT_STREQ(first.get(), "1.3.6.1.2.1.1.5.0");
    EXPECT_STREQ(second.get(), "1.3.6.1.2.1.1.99.0");
    session.free_vbnds();
}

// The 20000-octet value must arrive whole and unchanged through the raw length, str_val_oid and
// the XML write.
TEST_F(SessionTest, LargeValuesArriveWhole) {
    SNMPInt session;
    ASSERT_TRUE(session.open(simulator->endpoint().c_str(), "public", 0, 2));
    session.init_vbnds(1);
    session.add_oid("big", 0, ".1.3.6.1.4.1.99999.2.1.0");
    ASSERT_TRUE(session.get_oids());
    EXPECT_EQ(session.get_var(0)->value.asnValue.string.length, kBigValue);
    std::string text;
    ASSERT_TRUE(session.str_val_oid(0, text));
    EXPECT_EQ(text, std::string(kBigValue, 'x'));
    session.setOutputModeXml();
    EXPECT_EQ(captureCollect([&](CollectFile* file) { session.write_oids_fmtd(file, false); }),
              "big=\"" + std::string(kBigValue, 'x') + "\" ");
    session.free_vbnds();
}

TEST_F(SessionTest, StatisticsCountRequestsAndAnswers) {
    SNMPInt session;
    ASSERT_TRUE(session.open(simulator->endpoint().c_str(), "public", 0, 2));
    const SnmpStats before = snmpStats();
    session.init_vbnds(1);
    session.add_oid(0, kNameOid);
    // Two GETs and one GETNEXT give 3 requests and 3 answers; the agent answers all of them, so no
    // timeouts are added.
    session.get_oids();
    session.get_oids();
    session.get_next_oids();
    session.free_vbnds();
    const SnmpStats after = snmpStats();
    EXPECT_EQ(after.gets - before.gets, 2u);
    EXPECT_EQ(after.getNexts - before.getNexts, 1u);
    EXPECT_EQ(after.requests - before.requests, 3u);
    EXPECT_EQ(after.responses - before.responses, 3u);
    EXPECT_EQ(after.timeouts, before.timeouts);
}

// A zero count or null ids gives an empty string, never a null pointer. An arc of 4294967295 is
// printed in full.
TEST(ValueHelpersTest, FormatObjectIdGivesDottedTextWithoutLeadingDot) {
    const uint32_t ids[] = {1, 3, 6, 1, 4, 1, 9, 4294967295u};
    struct Case {
        const uint32_t* ids;
        uint32_t count;
        const char* text;
    } cases[] = {{ids, 8, "1.3.6.1.4.1.9.4294967295"}, {ids, 1, "1"}, {ids, 0, ""}, {nullptr, 3, ""}};
    for (const Case& c : cases) {
        Text text(formatObjectId(c.ids, c.count), &std::free);
        ASSERT_NE(text.get(), nullptr);
        EXPECT_STREQ(text.get(), c.text);
    }
}

TEST(ValueHelpersTest, TypeNamesAndTextsOfHandBuiltValues) {
    // Trap bindings come from the host, not from a session: the helpers must
    // take any value record, odd ones included.
    unsigned char octets[] = {'o', 'k', 0};
    uint32_t oid[] = {1, 3, 6};
    struct Case {
        AsnAny value;
        const char* type;
        const char* text;
    };
    // Hand-built values include empty and null data, exception types and the unlisted type 0x99.
    // Each must get a type name and a text.
    Case cases[] = {
        {{ASN_INTEGER, {.number = -5}}, "INTEGER", "-5"},
        {{ASN_GAUGE32, {.unsigned32 = 4000000000u}}, "Gauge32", "4000000000"},
        {{ASN_COUNTER64, {.counter64 = 1ull << 40}}, "Counter64", "1099511627776"},
        {{ASN_OCTETSTRING, {.string = {octets, 3, false}}}, "OCTET STRING", "ok"},
        {{ASN_OCTETSTRING, {.string = {nullptr, 0, false}}}, "OCTET STRING", ""},
        {{ASN_OBJECTIDENTIFIER, {.object = {3, oid}}}, "OBJECT IDENTIFIER", ".1.3.6"},
        {{ASN_OBJECTIDENTIFIER, {.object = {0, nullptr}}}, "OBJECT IDENTIFIER", ""},
        {{ASN_IPADDRESS, {.string = {octets, 2, false}}}, "IpAddress", "111.107"},
        {{ASN_NULL, {}}, "NULL", ""},
        {{SNMP_EXCEPTION_NOSUCHOBJECT, {}}, "noSuchObject", ""},
        {{SNMP_EXCEPTION_ENDOFMIBVIEW, {}}, "endOfMibView", ""},
        {{0x99, {}}, "UNKNOWN", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_STREQ(asnTypeToStr(&c.value), c.type);
        Text text(asnValueToStr(&c.value), &std::free);
        EXPECT_STREQ(text.get(), c.text);
    }
    // A null value yields "UNKNOWN" and an empty string, not a null pointer.
    EXPECT_STREQ(asnTypeToStr(nullptr), "UNKNOWN");
    Text none(asnValueToStr(nullptr), &std::free);
    EXPECT_STREQ(none.get(), "");
}

}  // namespace

// The scripted SNMP stand-in, seen through SNMPInt as the module sees it:
// numeric GETNEXT order, the same request results as a real agent, failure
// injection by request number, failed opens and the request log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "hostapi/collect_file.h"
#include "hostapi/snmp_access.h"
#include "hostlib/snmp/snmp_stats.h"
#include "hostlib_test_util.h"
#include "support/scripted_agent.h"

namespace {

const char* const kAgent = "10.9.9.9";

// formatObjectId returns text that must be released with free, which the unique_ptr does. A
// leading dot is added to match the form the tests compare against.
std::string nameOf(SNMPInt& session, int index) {
    std::unique_ptr<char, decltype(&std::free)> text(
        formatObjectId(session.get_var(index)->name.ids, session.get_var(index)->name.idLength), &std::free);
    return "." + std::string(text.get());
}

class ScriptedAgentTest : public ::testing::Test {
protected:
    // Each test gets a fresh agent at kAgent holding five objects and a session already opened to
    // it.
    void SetUp() override {
        scripted::reset();
        scripted::Agent& agent = scripted::agent(kAgent);
        // Deliberately unsorted: the agent orders by OID numerically.
        ASSERT_TRUE(agent.loadText("1.3.6.1.2.1.2.2.1.2.10|4|ten\n"
                                   "1.3.6.1.2.1.2.2.1.2.9|4|nine\n"
                                   "1.3.6.1.2.1.2.2.1.2.1|4|one\n"
                                   "1.3.6.1.2.1.2.2.1.3.1|2|6\n"
                                   "1.3.6.1.2.1.1.5.0|4|switch-a\n"));
        ASSERT_TRUE(session.open(kAgent, "public", 3, 10));
    }

    // Rebuilds the session as one binding named "v" before each request, so no binding from an
    // earlier call remains. "v" is the name write_oids_fmtd prints in the XML test.
    bool get(const char* oid, bool next) {
        session.free_vbnds();
        session.init_vbnds(1);
        session.add_oid("v", 0, oid);
        return next ? session.get_next_oids() : session.get_oids();
    }

    SNMPInt session;
};

TEST_F(ScriptedAgentTest, GetNextFollowsNumericOidOrder) {
    session.init_vbnds(1);
    session.add_oid(0, ".1.3.6.1.2.1.2.2.1.2");
    // Each GETNEXT reuses binding 0, so its answer becomes the next request. The cap of 10 ends
    // the loop even if get_next_oids never fails.
    std::vector<std::string> walked;
    while (session.get_next_oids() && walked.size() < 10) walked.push_back(nameOf(session, 0));
    EXPECT_EQ(walked, (std::vector<std::string>{".1.3.6.1.2.1.2.2.1.2.1", ".1.3.6.1.2.1.2.2.1.2.9",
                                                ".1.3.6.1.2.1.2.2.1.2.10", ".1.3.6.1.2.1.2.2.1.3.1"}));
    // The failing request past the last object leaves binding 0 on the last name it reached.
    EXPECT_EQ(nameOf(session, 0), ".1.3.6.1.2.1.2.2.1.3.1") << "past the end the name stays";
    session.free_vbnds();
}

// GET of an absent instance fails as noSuchInstance. GETNEXT from a prefix returns its first
// instance, GETNEXT past the last object fails as endOfMibView, and a plain GET of that last
// object still succeeds.
TEST_F(ScriptedAgentTest, RequestResultsMatchARealAgent) {
    struct Case {
        const char* oid;
        bool next;
        bool result;
        const char* type;  // of binding 0 afterwards
    } cases[] = {
        {".1.3.6.1.2.1.1.5.0", false, true, "OCTET STRING"},
        {".1.3.6.1.2.1.1.6.0", false, false, "noSuchInstance"},
        {".1.3.6.1.2.1.1.5", true, true, "OCTET STRING"},
        {".1.3.6.1.2.1.2.2.1.3.1", true, false, "endOfMibView"},
        {".1.3.6.1.2.1.2.2.1.3.1", false, true, "INTEGER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oid);
        EXPECT_EQ(get(c.oid, c.next), c.result);
        EXPECT_STREQ(asnTypeToStr(&session.get_var(0)->value), c.type);
    }
    session.free_vbnds();
}

// At version 1, a missing object fails and leaves a NULL value in binding 0 instead of an
// exception type. GETNEXT past the end fails too.
TEST_F(ScriptedAgentTest, SnmpV1AnswersWithNoSuchName) {
    scripted::agent(kAgent).version = 1;
    EXPECT_TRUE(get(".1.3.6.1.2.1.1.5.0", false));
    EXPECT_FALSE(get(".1.3.6.1.2.1.1.6.0", false));
    EXPECT_STREQ(asnTypeToStr(&session.get_var(0)->value), "NULL");
    EXPECT_FALSE(get(".1.3.6.1.2.1.2.2.1.3.1", true));
    session.free_vbnds();
}

// Request numbers count from 1 across the test, so the third get() fails whatever its OID.
TEST_F(ScriptedAgentTest, InjectedFailuresAndTheRequestLog) {
    scripted::agent(kAgent).failRequests = {3};
    EXPECT_TRUE(get(".1.3.6.1.2.1.2.2.1.2", true));
    EXPECT_TRUE(get(".1.3.6.1.2.1.2.2.1.2.1", true));
    EXPECT_FALSE(get(".1.3.6.1.2.1.2.2.1.2.9", true)) << "the third request times out";
    EXPECT_TRUE(get(".1.3.6.1.2.1.1.5.0", false));
    session.free_vbnds();

    // The log keeps every request in sending order, including the one that went unanswered.
    const auto& log = scripted::requests();
    ASSERT_EQ(log.size(), 4u);
    const bool answered[] = {true, true, false, true};
    const bool next[] = {true, true, true, false};
    for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].agent, kAgent);
        EXPECT_EQ(log[i].community, "public");
        EXPECT_EQ(log[i].answered, answered[i]) << i;
        EXPECT_EQ(log[i].next, next[i]) << i;
    }
    EXPECT_EQ(log[2].oids, std::vector<std::string>{".1.3.6.1.2.1.2.2.1.2.9"});
}

// Timeouts on requests 1 and 2, an answer on 3, then timeouts on 4 and 5: the run never reaches
// three, so all five are sent.
TEST_F(ScriptedAgentTest, TimeoutsInARowSilenceTheSessionAnAnswerResetsTheCount) {
    scripted::agent(kAgent).failRequests = {1, 2, 4, 5};
    for (int i = 0; i < 5; ++i) get(".1.3.6.1.2.1.1.5.0", false);
    EXPECT_EQ(scripted::requests().size(), 5u) << "the answer to request 3 broke the run of timeouts";
    // Request 6 is the third timeout in a row after 4 and 5. Every later get() fails without
    // reaching the agent.
    scripted::agent(kAgent).failFromRequest = 6;
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(get(".1.3.6.1.2.1.1.5.0", false));
    EXPECT_EQ(scripted::requests().size(), 6u) << "request 6 makes three in a row; nothing is sent after it";
    // The session counts as connected even though it has gone silent.
    EXPECT_TRUE(session.connected());
    session.free_vbnds();
}

// openFails refuses every open to that address, and openCount still counts the attempt.
TEST_F(ScriptedAgentTest, FailedOpenAndUnknownAgents) {
    scripted::agent("10.0.0.66").openFails = true;
    SNMPInt other;
    EXPECT_FALSE(other.open("10.0.0.66", "public", 3, 10));
    EXPECT_FALSE(other.connected());
    EXPECT_EQ(scripted::openCount("10.0.0.66"), 1);

    // openFailsFor refuses only the listed communities.
    scripted::agent(kAgent).openFailsFor = {"private"};
    EXPECT_FALSE(other.open(kAgent, "private", 3, 10)) << "refused for this community only";
    EXPECT_TRUE(other.open(kAgent, "public", 3, 10));
    other.close();

    // No agent at the address: the open succeeds, requests time out at once.
    ASSERT_TRUE(other.open("10.0.0.77", "public", 3, 10));
    EXPECT_FALSE(scripted::hasAgent("10.0.0.77"));
    other.init_vbnds(1);
    other.add_oid(0, ".1.3.6.1.2.1.1.5.0");
    const SnmpStats before = snmpStats();
    EXPECT_FALSE(other.get_oids());
    // Compares the difference, so counts left by earlier tests do not matter.
    EXPECT_EQ(snmpStats().timeouts - before.timeouts, 1u);
    other.free_vbnds();
    // Three opens of kAgent: the one in SetUp, the refused "private" attempt and the "public" one.
    EXPECT_EQ(scripted::openCount(kAgent), 3);
}

// Once the agent has a community set, the session opened with "public" goes unanswered, while a
// session opened with the matching community gets its value.
TEST_F(ScriptedAgentTest, CommunityMustMatchWhenSet) {
    scripted::agent(kAgent).community = "secret";
    EXPECT_FALSE(get(".1.3.6.1.2.1.1.5.0", false));
    EXPECT_FALSE(scripted::requests().back().answered);
    SNMPInt right;
    ASSERT_TRUE(right.open(kAgent, "secret", 3, 10));
    right.init_vbnds(1);
    right.add_oid(0, ".1.3.6.1.2.1.1.5.0");
    EXPECT_TRUE(right.get_oids());
    right.free_vbnds();
    session.free_vbnds();
}

// Each case stores a value under one tag and compares the XML that write_oids_fmtd produces for
// it. Tags ending in 'x' take their value in hex, and '<' comes out as a character reference.
TEST_F(ScriptedAgentTest, ValuesOfEveryTagRenderAsOverTheWire) {
    scripted::Agent& agent = scripted::agent(kAgent);
    struct Case {
        const char* tag;
        const char* value;
        const char* xml;
    } cases[] = {
        {"2", "-3", "-3"},          {"4", "a<b", "a&#60;b"},       {"4x", "41424300", "ABC"},
        {"5", "", ""},              {"6", "1.3.6.1", ".1.3.6.1"},  {"64", "192.168.0.1", "192.168.0.1"},
        {"64x", "7f000001", "127.0.0.1"}, {"65", "7", "7"},      {"66", "8", "8"},
        {"67", "9", "9"},           {"68x", "0102", "01:02"},      {"70", "12345678901234", "12345678901234"},
    };
    // In XML mode each binding prints as name="value" followed by a space, as the expected strings
    // show.
    session.setOutputModeXml();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + "|" + c.value);
        ASSERT_TRUE(agent.set("1.3.6.1.4.1.1.1.0", c.tag, c.value));
        ASSERT_TRUE(get(".1.3.6.1.4.1.1.1.0", false));
        EXPECT_EQ(captureCollect([&](CollectFile* file) { session.write_oids_fmtd(file, false); }),
                  std::string("v=\"") + c.xml + "\" ");
    }
    // Values stored under these three tags make the GET fail.
    for (const char* tag : {"128", "129", "130"}) {
        ASSERT_TRUE(agent.set("1.3.6.1.4.1.1.1.0", tag, ""));
        EXPECT_FALSE(get(".1.3.6.1.4.1.1.1.0", false)) << tag;
    }
    // Once the object is erased, a GET fails with noSuchInstance.
    agent.erase("1.3.6.1.4.1.1.1.0");
    EXPECT_FALSE(get(".1.3.6.1.4.1.1.1.0", false));
    EXPECT_STREQ(asnTypeToStr(&session.get_var(0)->value), "noSuchInstance");
    // Malformed input is refused: a non-numeric integer, a three-part address for tag 64, an
    // unknown tag and a line with no value.
    EXPECT_FALSE(agent.set("1.3.6.1.4.1.1.1.0", "2", "12x"));
    EXPECT_FALSE(agent.set("1.3.6.1.4.1.1.1.0", "64", "1.2.3"));
    EXPECT_FALSE(agent.set("1.3.6.1.4.1.1.1.0", "99", "1"));
    EXPECT_FALSE(agent.loadText("1.3.6.1|4\n"));
    session.free_vbnds();
}

TEST(ScriptedAgentLoadTest, LoadsARecordingFile) {
    scripted::reset();
    scripted::Agent& agent = scripted::agent("127.0.0.9");
    // PELMORA_SHARED_DIR must be a string literal, since it is joined to the path by literal
    // concatenation.
    ASSERT_TRUE(agent.load(PELMORA_SHARED_DIR "/recordings/storage-array.snmprec"));
    SNMPInt session;
    ASSERT_TRUE(session.open("127.0.0.9", "any", 3, 10));
    session.init_vbnds(1);
    session.add_oid(0, ".1.3.6.1.2.1.1.1.0");
    EXPECT_TRUE(session.get_oids());
    std::string text;
    EXPECT_TRUE(session.str_val_oid(0, text));
    EXPECT_FALSE(text.empty());
    session.free_vbnds();
    // A file that does not exist makes load return false.
    EXPECT_FALSE(agent.load("/nonexistent.snmprec"));
}

}  // namespace

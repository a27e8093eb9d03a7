// Exact request sequences of the session reads, with the scripted agent:
// what is asked, how often, and what is left out.
#include <gtest/gtest.h>

#include "hostapi/snmp_access.h"
#include "support/scripted_agent.h"
#include "switch/mds_int.h"

namespace {

constexpr const char* kAgent = "10.9.9.9";

// Each test starts with the scripted agent cleared and a session opened to kAgent; sent() returns
// the requests the agent has recorded since the last reset.
class SessionRequestsTest : public testing::Test {
protected:
    void SetUp() override {
        scripted::reset();
        ASSERT_TRUE(session.open(kAgent, "public", 0, 1));
    }
    std::vector<scripted::Request> sent() const { return scripted::requests(); }

    // connUnitProxyMaster (column 12) of units 1..n with the given values.
    void proxyMasters(const std::vector<int>& values) {
        std::string text;
        for (size_t unit = 0; unit < values.size(); ++unit) {
            // Each unit gets column 1 (its id, "unit-N") and column 12 (the proxy master value),
            // so the tests can check both reads.
            text += "1.3.6.1.3.94.1.6.1.1." + std::to_string(unit + 1) + "|4|unit-" + std::to_string(unit + 1) + "\n";
            text += "1.3.6.1.3.94.1.6.1.12." + std::to_string(unit + 1) + "|2|" + std::to_string(values[unit]) + "\n";
        }
        ASSERT_TRUE(scripted::agent(kAgent).loadText(text));
    }

    SNMPInt session;
    MDSInt sw{kAgent, "public", 10, 3};
};

TEST_F(SessionRequestsTest, ProbeTwoIsNotAskedWhenProbeOneAnswers) {
    // Eight hex octets become the colon-separated WWN that the next check expects.
    scripted::agent(kAgent).loadText("1.3.6.1.4.1.9.9.289.1.1.1.0|4x|2000000530001abf\n");
    EXPECT_TRUE(sw._test_snmp_connection(&session));
    EXPECT_EQ(sw._wwn, "20:00:00:05:30:00:1a:bf");
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_FALSE(sent()[0].next);
    EXPECT_EQ(sent()[0].oids, std::vector<std::string>{".1.3.6.1.4.1.9.9.289.1.1.1.0"});
}

TEST_F(SessionRequestsTest, ShortWwnValueIsPaddedWithZeroOctets) {
    // The two octets 20 00 are padded to eight, giving 20:00 followed by six 00 octets.
    scripted::agent(kAgent).loadText("1.3.6.1.4.1.9.9.289.1.1.1.0|4x|2000\n");
    EXPECT_TRUE(sw._test_snmp_connection(&session));
    EXPECT_EQ(sw._wwn, "20:00:00:00:00:00:00:00");
}

TEST_F(SessionRequestsTest, ProxyMasterIsTheFirstUnitAnsweringThree) {
    struct Case {
        std::vector<int> values;
        int32_t position;
        size_t requests;
    };
    // Each case gives the unit values, the expected position and the number of GETNEXT requests.
    // {1,1,3,1} stops at unit 3 after 3 requests. Both cases with no 3 report 18 after 18
    // requests, whether the agent holds 2 units or 20.
    const Case cases[] = {
        {{1, 1, 3, 1}, 3, 3},
        {{3, 3}, 1, 1},
        {{1, 2}, 18, 18},  // the walk runs off the column and on to the end of the agent
        {std::vector<int>(20, 1), 18, 18},
    };
    for (const Case& c : cases) {
        scripted::reset();
        proxyMasters(c.values);
        EXPECT_EQ(sw._proxyMasterUnit(&session), c.position);
        EXPECT_EQ(sent().size(), c.requests);
        for (const scripted::Request& request : sent()) EXPECT_TRUE(request.next);
    }
    // With a null session the result is 1.
    EXPECT_EQ(sw._proxyMasterUnit(nullptr), 1);
}

TEST_F(SessionRequestsTest, ConnUnitIdWalksPositionSteps) {
    proxyMasters({1, 3, 1});
    // Position 2 takes two GETNEXT steps down column 1.
    EXPECT_EQ(sw._connUnitId(&session, 2), "unit-2");
    EXPECT_EQ(sent().size(), 2u);
    scripted::reset();
    proxyMasters({1, 3, 1});
    // Positions of zero or below return an empty id and send no request.
    EXPECT_EQ(sw._connUnitId(&session, 0), "");
    EXPECT_EQ(sw._connUnitId(&session, -4), "");
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(sw._connUnitId(nullptr, 2), "");
    EXPECT_EQ(sw._stringValue(nullptr), "unknown");
}

TEST_F(SessionRequestsTest, FailedBlocksDropAnAppendThatWouldNotFit) {
    const std::string name(3000, 'B');
    sw._appendFailedBlock(name);
    sw._appendFailedBlock(name);
    // Each block adds 3001 characters. Two blocks fill 6002, a third would reach 9003, so it is
    // dropped, and "LAST" still fits after it.
    sw._appendFailedBlock(name);  // 9003 characters would overflow the 8192-byte buffer
    sw._appendFailedBlock("LAST");
    EXPECT_EQ(std::string(sw._failed_blocks), name + ":" + name + ":LAST:");
}

}  // namespace

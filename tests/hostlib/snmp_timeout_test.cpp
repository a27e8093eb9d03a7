// Requests to an agent that does not answer: each fails within (retries + 1)
// x timeout, and after three timeouts in a row a session stops sending and
// fails at once, while it stays open. A port where nothing listens refuses
// (ICMP port unreachable): the request fails at once, without waiting through
// its retries, and the session sends nothing more. Durations are only checked
// against a generous upper bound; the stop rules are checked by counting
// requests.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "hostapi/snmp_access.h"
#include "hostlib/snmp/snmp_stats.h"
#include "hostlib_test_util.h"
#include "support/hostile_agent.h"
#include "support/snmpsim.h"
#include "support/udp_relay.h"

namespace {

// A loopback port where nothing listens and no client socket can be given:
// it refuses.
std::string refusingAgent(const std::string& address = "127.0.0.1") {
    const int port = refusingUdpPort(address);
    return address.find(':') != std::string::npos ? "udp6:[" + address + "]:" + std::to_string(port)
                                                   : address + ":" + std::to_string(port);
}

double secondsFor(SNMPInt& session, bool& result) {
    auto start = std::chrono::steady_clock::now();
    session.init_vbnds(1);
    session.add_oid(0, ".1.3.6.1.2.1.1.5.0");
    result = session.get_oids();
    session.free_vbnds();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(TimeoutTest, SilentAgentFailsWithinRetriesTimesTimeout) {
    struct Case {
        const char* timeoutEnv;  // PELMORA_SNMP_TIMEOUT or null
        const char* retriesEnv;  // PELMORA_SNMP_RETRIES or null
        int retries;
        long timeout;
        double bound;  // (retries + 1) x timeout in effect
    } cases[] = {
        {nullptr, nullptr, 1, 1, 2.0},
        {"0.25", nullptr, 1, 10, 0.5},
        {"0.2", "2", 9, 10, 0.6},
    };
    for (const Case& c : cases) {
        ScopedEnv timeout("PELMORA_SNMP_TIMEOUT", c.timeoutEnv);
        ScopedEnv retries("PELMORA_SNMP_RETRIES", c.retriesEnv);
        SilentUdpPort silent;
        SNMPInt session;
        ASSERT_TRUE(session.open(silent.endpoint().c_str(), "public", c.retries, c.timeout));
        const SnmpStats before = snmpStats();
        bool result = true;
        double seconds = secondsFor(session, result);
        EXPECT_FALSE(result);
        EXPECT_LT(seconds, 3 * c.bound) << "bound " << c.bound << " s";
        EXPECT_EQ(snmpStats().timeouts - before.timeouts, 1u);
    }
}

TEST(TimeoutTest, ThreeTimeoutsInARowSilenceTheSession) {
    ScopedEnv timeout("PELMORA_SNMP_TIMEOUT", "0.1");
    SilentUdpPort silent;
    SNMPInt session;
    const std::string agent = silent.endpoint();
    ASSERT_TRUE(session.open(agent.c_str(), "public", 0, 10));
    const SnmpStats before = snmpStats();
    bool result = true;
    for (int i = 0; i < 5; ++i) {
        secondsFor(session, result);
        EXPECT_FALSE(result);
    }
    SnmpStats after = snmpStats();
    EXPECT_EQ(after.requests - before.requests, 3u) << "only three requests reach the wire";
    EXPECT_EQ(after.timeouts - before.timeouts, 3u);
    EXPECT_EQ(after.refused - before.refused, 2u);
    EXPECT_TRUE(session.connected()) << "the session stays open";

    // GETNEXT is refused as well.
    session.init_vbnds(1);
    session.add_oid(0, ".1.3.6.1.2.1.1.5.0");
    EXPECT_FALSE(session.get_next_oids());
    session.free_vbnds();
    EXPECT_EQ(snmpStats().requests, after.requests);

    // Opening again starts afresh.
    ASSERT_TRUE(session.open(agent.c_str(), "public", 0, 10));
    secondsFor(session, result);
    EXPECT_EQ(snmpStats().requests - after.requests, 1u);
}

TEST(TimeoutTest, TheRuleBelongsToOneSession) {
    ScopedEnv timeout("PELMORA_SNMP_TIMEOUT", "0.1");
    SnmpSimulator simulator;
    simulator.addRecordingText("public", "1.3.6.1.2.1.1.5.0|4|switch-a\n");
    ASSERT_TRUE(simulator.start());
    SilentUdpPort silent;
    SNMPInt dead;
    ASSERT_TRUE(dead.open(silent.endpoint().c_str(), "public", 0, 10));
    bool result = true;
    for (int i = 0; i < 3; ++i) secondsFor(dead, result);
    SNMPInt alive;
    ASSERT_TRUE(alive.open(simulator.endpoint().c_str(), "public", 0, 10));
    secondsFor(alive, result);
    EXPECT_TRUE(result) << "another session is not silenced";
}

// The module's own session parameters (3 retries of 10 s) would hold a
// refused request 40 s; it fails in well under one try instead, and the
// session then refuses GET and GETNEXT without traffic until it is opened
// again, as a silenced one does.
TEST(TimeoutTest, RefusedRequestFailsAtOnceAndSilencesTheSession) {
    for (const char* address : {"127.0.0.1", "::1"}) {
        SCOPED_TRACE(address);
        ScopedEnv timeout("PELMORA_SNMP_TIMEOUT", nullptr);
        ScopedEnv retries("PELMORA_SNMP_RETRIES", nullptr);
        const std::string agent = refusingAgent(address);
        SNMPInt session;
        ASSERT_TRUE(session.open(agent.c_str(), "public", 3, 10));
        const SnmpStats before = snmpStats();
        bool result = true;
        const double seconds = secondsFor(session, result);
        EXPECT_FALSE(result);
        EXPECT_LT(seconds, 5.0) << "a refusal does not wait for the timeout";
        SnmpStats after = snmpStats();
        EXPECT_EQ(after.requests - before.requests, 1u);
        EXPECT_EQ(after.timeouts - before.timeouts, 0u);
        EXPECT_EQ(after.unreachable - before.unreachable, 1u);

        secondsFor(session, result);
        session.init_vbnds(1);
        session.add_oid(0, ".1.3.6.1.2.1.1.5.0");
        EXPECT_FALSE(session.get_next_oids());
        session.free_vbnds();
        EXPECT_FALSE(result);
        EXPECT_EQ(snmpStats().requests, after.requests) << "nothing more is sent";
        EXPECT_EQ(snmpStats().refused - after.refused, 2u);
        EXPECT_TRUE(session.connected());
    }
}

// An agent that answers two requests and then dies (its process ends, its
// port closes): the third request is refused at once, with the module's own
// session parameters, rather than timing out through 3 retries of 10 s.
TEST(TimeoutTest, AgentDyingMidRunIsRefusedAtOnce) {
    ScopedEnv timeout("PELMORA_SNMP_TIMEOUT", nullptr);
    ScopedEnv retries("PELMORA_SNMP_RETRIES", nullptr);
    const std::string recording = makeTempDir("pelmora-dying");
    {
        std::ofstream(recording + "/agent.snmprec") << "1.3.6.1.2.1.1.5.0|4|switch-a\n";
    }
    HostileAgent agent(recording + "/agent.snmprec", {"--misbehave", "die", "--from-request", "2"});
    ASSERT_TRUE(agent.start()) << agent.errors();
    SNMPInt session;
    ASSERT_TRUE(session.open(agent.endpoint().c_str(), "public", 3, 10));
    bool result = false;
    secondsFor(session, result);
    EXPECT_TRUE(result) << agent.errors();
    secondsFor(session, result);
    EXPECT_TRUE(result) << "the last answer";
    ASSERT_TRUE(agent.ended(10));
    const SnmpStats before = snmpStats();
    const double seconds = secondsFor(session, result);
    EXPECT_FALSE(result);
    EXPECT_LT(seconds, 5.0);
    EXPECT_EQ(snmpStats().unreachable - before.unreachable, 1u);
    EXPECT_EQ(snmpStats().timeouts - before.timeouts, 0u);
    removeTree(recording);
}

// The same death met by a GETBULK of the read-ahead layer: the module's
// GETNEXT fails with the refusal, and the statistics show the one GETBULK
// that was sent and one refusal, not a GETNEXT that never left.
TEST(TimeoutTest, AgentDyingBeforeAGetBulkIsRefusedOnce) {
    ScopedEnv timeout("PELMORA_SNMP_TIMEOUT", nullptr);
    ScopedEnv retries("PELMORA_SNMP_RETRIES", nullptr);
    ScopedEnv bulk("PELMORA_SNMP_BULK", nullptr);
    const std::string recording = makeTempDir("pelmora-dying-bulk");
    {
        std::ofstream table(recording + "/agent.snmprec");
        for (int column : {1, 2})
            for (int row : {1, 2, 3}) table << "1.3.6.1.2.1.2.2.1." << column << "." << row << "|2|" << row << "\n";
    }
    HostileAgent agent(recording + "/agent.snmprec", {"--misbehave", "die", "--from-request", "2"});
    ASSERT_TRUE(agent.start()) << agent.errors();
    SNMPInt session;
    ASSERT_TRUE(session.open(agent.endpoint().c_str(), "public", 3, 10));
    // The walker's pattern: a GETNEXT on the first column, then a GET of the row.
    session.init_vbnds(1);
    session.add_oid(0, ".1.3.6.1.2.1.2.2.1.1");
    ASSERT_TRUE(session.get_next_oids()) << agent.errors();
    session.free_vbnds();
    session.init_vbnds(2);
    session.add_oid(0, ".1.3.6.1.2.1.2.2.1.1.1");
    session.add_oid(1, ".1.3.6.1.2.1.2.2.1.2.1");
    ASSERT_TRUE(session.get_oids());
    session.free_vbnds();
    ASSERT_TRUE(agent.ended(10));

    const SnmpStats before = snmpStats();
    const auto start = std::chrono::steady_clock::now();
    session.init_vbnds(1);
    session.add_oid(0, ".1.3.6.1.2.1.2.2.1.1.1");
    EXPECT_FALSE(session.get_next_oids());
    session.free_vbnds();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    const SnmpStats after = snmpStats();
    EXPECT_EQ(after.getBulks - before.getBulks, 1u);
    EXPECT_EQ(after.requests - before.requests, 1u) << "only the GETBULK went out";
    EXPECT_EQ(after.unreachable - before.unreachable, 1u);
    EXPECT_EQ(after.failures - before.failures, 1u);
    removeTree(recording);
}

}  // namespace

// A datagram lost on the way is recovered by the session's retry: the
// request succeeds with one request counted, no timeout, and the agent saw
// it twice. Without retries the same loss is a timeout.
TEST(TimeoutTest, RetryRecoversALostDatagram) {
    ScopedEnv timeout("PELMORA_SNMP_TIMEOUT", "0.3");
    ScopedEnv retries("PELMORA_SNMP_RETRIES", nullptr);
    SnmpSimulator simulator;
    simulator.addRecordingText("public", "1.3.6.1.2.1.1.5.0|4|switch-a\n");
    ASSERT_TRUE(simulator.start());
    struct Case {
        int retries;
        bool answered;
    } cases[] = {{1, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("retries " + std::to_string(c.retries));
        UdpRelay lossy({.dropFirst = 1});
        ASSERT_TRUE(lossy.start());
        ASSERT_TRUE(lossy.connectTo(simulator.port()));
        SNMPInt session;
        ASSERT_TRUE(session.open(lossy.endpoint().c_str(), "public", c.retries, 10));
        const SnmpStats before = snmpStats();
        bool result = !c.answered;
        secondsFor(session, result);
        const SnmpStats after = snmpStats();
        EXPECT_EQ(result, c.answered);
        EXPECT_EQ(after.requests - before.requests, 1u);
        EXPECT_EQ(after.responses - before.responses, c.answered ? 1u : 0u);
        EXPECT_EQ(after.timeouts - before.timeouts, c.answered ? 0u : 1u);
        EXPECT_EQ(lossy.received(), c.retries + 1);
    }
}

// How the session core answers an SNMPv3 agent that refuses the user, for
// every reason the transport can give (the scripted stand-in gives them on
// demand; a real agent shows only some): the request is false, the reason is
// logged once at level 3000 and kept in words for the console, and the
// session sends nothing more.
#include <gtest/gtest.h>

#include <string>

#include "hostapi/snmp_access.h"
#include "hostlib/snmp/snmp_problem.h"
#include "hostlib/snmp/snmp_transport.h"
#include "hostlib_test_util.h"
#include "support/scripted_agent.h"

namespace {

// Each case has the scripted agent refuse with one reason and expects the console text for it;
// each text must also appear in the log, and neither pass phrase may.
TEST(SnmpV3RejectionTest, EachReasonIsReportedAndSilencesTheSession) {
    const struct {
        Rejection rejection;
        std::string expected;
    } cases[] = {
        {Rejection::UnknownUser, "SNMPv3 agent 10.0.0.1 does not know user 'ops' (unknown user name)"},
        {Rejection::AuthenticationFailed,
         "SNMPv3 authentication failed for user 'ops' at 10.0.0.1: wrong authentication pass phrase or protocol"},
        {Rejection::DecryptionFailed,
         "SNMPv3 agent 10.0.0.1 could not decrypt the request of user 'ops': wrong privacy pass phrase or protocol"},
        {Rejection::UnsupportedSecurityLevel,
         "SNMPv3 agent 10.0.0.1 does not accept security level authPriv for user 'ops'"},
        {Rejection::NotInTimeWindow, "SNMPv3 agent 10.0.0.1 refuses the requests of user 'ops' as outside its time "
                                     "window"},
        {Rejection::UnknownEngineId, "SNMPv3 agent 10.0.0.1 does not accept the engine ID discovered for it"},
        {Rejection::UnknownContext, "SNMPv3 agent 10.0.0.1 does not know context 'vsan-9' (user 'ops')"},
        {Rejection::OtherReport, "SNMPv3 agent 10.0.0.1 refused the request of user 'ops' with a report"},
        {Rejection::UserNotAccepted, "SNMPv3 agent 10.0.0.1 answers engine ID discovery but drops the requests of "
                                     "user 'ops'"},
    };
    TempDir dir;
    const std::string log = dir.path() + "/pelmora.log";
    ScopedEnv logFile("PELMORA_LOG", log.c_str());
    ScopedEnv logLevel("PELMORA_LOG_LEVEL", "1000");
    ScopedEnv version("PELMORA_SNMP_VERSION", "3");
    ScopedEnv user("PELMORA_SNMP_USER", "ops");
    ScopedEnv auth("PELMORA_SNMP_AUTH_PASSPHRASE", "auth-phrase-x1");
    ScopedEnv priv("PELMORA_SNMP_PRIV_PASSPHRASE", "priv-phrase-y2");
    ScopedEnv context("PELMORA_SNMP_CONTEXT", "vsan-9");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Resetting the scripted agents and the stored problem makes the request count and the
        // problem text belong to this case alone.
        scripted::reset();
        clearSnmpProblem();
        scripted::Agent& agent = scripted::agent("10.0.0.1");
        agent.loadText("1.3.6.1.2.1.1.5.0|4|sw1\n");
        agent.rejectsV3 = static_cast<int>(c.rejection);
        SNMPInt session;
        // The open succeeds; the refusal only shows at the first request.
        ASSERT_TRUE(session.open("10.0.0.1", "public", 3, 10));
        ASSERT_TRUE(session.init_vbnds(1));
        ASSERT_TRUE(session.add_oid(0, ".1.3.6.1.2.1.1.5.0"));
        EXPECT_FALSE(session.get_oids());
        // rfind at position 0 is a prefix test, so the problem text may go on after the expected
        // words.
        EXPECT_EQ(lastSnmpProblem().rfind(c.expected, 0), 0u) << lastSnmpProblem();
        EXPECT_FALSE(session.get_next_oids());
        // Only the GET reached the agent; the GETNEXT after the refusal sent nothing.
        EXPECT_EQ(scripted::requests().size(), 1u) << "a refused session sends nothing more";
        session.free_vbnds();
    }
    // Checked after all cases: each reason must appear once logged at level 3000 under the SNMP
    // tag.
    const std::string written = readFile(log);
    for (const auto& c : cases)
        EXPECT_NE(written.find(" 3000 1 SNMP: " + c.expected), std::string::npos) << c.expected;
    EXPECT_EQ(written.find("auth-phrase-x1"), std::string::npos);
    EXPECT_EQ(written.find("priv-phrase-y2"), std::string::npos);
}

// With no version set and a credentials file that does not exist, the session uses SNMPv2c with
// the community, so the agent's SNMPv3 refusal does not apply: the GET succeeds and no problem is
// stored.
TEST(SnmpV3RejectionTest, CommunitySessionsAreNotAffected) {
    ScopedEnv version("PELMORA_SNMP_VERSION", nullptr);
    ScopedEnv credentials("PELMORA_SNMP_CREDENTIALS", "/nonexistent/pelmora-credentials");
    scripted::reset();
    clearSnmpProblem();
    scripted::Agent& agent = scripted::agent("10.0.0.2");
    agent.loadText("1.3.6.1.2.1.1.5.0|4|sw2\n");
    agent.rejectsV3 = static_cast<int>(Rejection::UnknownUser);
    SNMPInt session;
    ASSERT_TRUE(session.open("10.0.0.2", "public", 3, 10));
    ASSERT_TRUE(session.init_vbnds(1));
    ASSERT_TRUE(session.add_oid(0, ".1.3.6.1.2.1.1.5.0"));
    EXPECT_TRUE(session.get_oids());
    EXPECT_EQ(lastSnmpProblem(), "");
    session.free_vbnds();
}

}  // namespace

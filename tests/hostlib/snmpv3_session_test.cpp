// SNMPv3 sessions of the SNMP library against snmpsimd serving SNMPv3
// users: every authentication and privacy protocol, settings from the
// environment or the credentials file, and the failures that must come back
// quickly and in words (wrong pass phrase, unknown user, no agent), never
// showing a pass phrase in a message or in the log.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>

#include "hostapi/snmp_access.h"
#include "hostlib/snmp/snmp_problem.h"
#include "hostlib/snmp/snmp_transport.h"
#include "hostlib/snmp/usm_session.h"
#include "hostlib_test_util.h"
#include "support/hostile_agent.h"
#include "support/snmpsim.h"

// After the host's headers: net-snmp defines some of the same type-tag names as macros.
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

namespace {

const char* const kNameOid = ".1.3.6.1.2.1.1.5.0";
const unsigned char kEngineId[] = {0x80, 0x00, 0x1f, 0x88, 0x04, 0x70, 0x65, 0x6c, 0x6d, 0x6f, 0x72, 0x61};
const char* const kEngineIdHex = "80001f880470656c6d6f7261";

// Users of the simulator; the profile of each in our terms follows the table.
struct UserCase {
    SnmpSimV3User sim;
    const char* level;
    const char* authProtocol;  // ours
    const char* privProtocol;  // ours
};

const UserCase kUsers[] = {
    {{"md5des", "MD5", "md5des-auth-phrase", "DES", "md5des-priv-phrase"}, "authPriv", "MD5", "DES"},
    {{"sha1aes", "SHA", "sha1aes-auth-phrase", "AES", "sha1aes-priv-phrase"}, "authPriv", "SHA-1", "AES-128"},
    {{"sha224aes192", "SHA224", "sha224-auth-phrase", "AES192BLMT", "sha224-priv-phrase"}, "authPriv", "SHA-224",
     "AES-192"},
    {{"sha256aes256", "SHA256", "sha256-auth-phrase", "AES256BLMT", "sha256-priv-phrase"}, "authPriv", "SHA-256",
     "AES-256"},
    {{"md5aes192c", "MD5", "md5aes192c-auth-phrase", "AES192", "md5aes192c-priv-phrase"}, "authPriv", "MD5",
     "AES-192-C"},
    {{"sha1aes256c", "SHA", "sha1aes256c-auth-phrase", "AES256", "sha1aes256c-priv-phrase"}, "authPriv", "SHA-1",
     "AES-256-C"},
    {{"sha384auth", "SHA384", "sha384-auth-phrase", "", ""}, "authNoPriv", "SHA-384", nullptr},
    {{"sha512aes", "SHA512", "sha512-auth-phrase", "AES", "sha512-priv-phrase"}, "authPriv", "SHA-512", "AES-128"},
    {{"plain", "", "", "", ""}, "noAuthNoPriv", nullptr, nullptr},
};

const UserCase& userCase(const std::string& name) {
    for (const UserCase& c : kUsers)
        if (c.sim.user == name) return c;
    return kUsers[0];
}

// The PELMORA_SNMP_* variables for one SNMPv3 user, set for a scope.
struct V3Environment {
    V3Environment(const UserCase& c, const std::string& authPassphrase, const std::string& privPassphrase,
                  const char* context = "public")
        : version("PELMORA_SNMP_VERSION", "3"),
          user("PELMORA_SNMP_USER", c.sim.user.c_str()),
          level("PELMORA_SNMP_SECURITY_LEVEL", c.level),
          authProtocol("PELMORA_SNMP_AUTH_PROTOCOL", c.authProtocol),
          authPassphrase("PELMORA_SNMP_AUTH_PASSPHRASE", authPassphrase.empty() ? nullptr : authPassphrase.c_str()),
          privProtocol("PELMORA_SNMP_PRIV_PROTOCOL", c.privProtocol),
          privPassphrase("PELMORA_SNMP_PRIV_PASSPHRASE", privPassphrase.empty() ? nullptr : privPassphrase.c_str()),
          contextName("PELMORA_SNMP_CONTEXT", context),
          credentials("PELMORA_SNMP_CREDENTIALS", "/nonexistent/pelmora-credentials") {}
    explicit V3Environment(const UserCase& c) : V3Environment(c, c.sim.authKey, c.sim.privKey) {}

    ScopedEnv version, user, level, authProtocol, authPassphrase, privProtocol, privPassphrase, contextName,
        credentials;
};

class SnmpV3SessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        simulator = new SnmpSimulator();
        simulator->addRecordingText("public", "1.3.6.1.2.1.1.5.0|4|switch-a\n");
        for (const UserCase& c : kUsers) simulator->addV3User(c.sim);
        simulator->setV3EngineId(kEngineIdHex);
        started = simulator->start();
    }
    static void TearDownTestSuite() {
        delete simulator;
        simulator = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(started) << readFile(simulator->logPath());
        clearSnmpProblem();
    }

    // Opens a session and reads sysName.0; "" when the open or the GET failed.
    static std::string readName(const std::string& agent, const char* community = "no-such-community",
                                int retries = 1) {
        SNMPInt session;
        if (!session.open(agent.c_str(), community, retries, 2)) return "";
        std::string text;
        if (session.init_vbnds(1)) {
            session.add_oid(0, kNameOid);
            if (!session.get_oids() || !session.str_val_oid(0, text)) text.clear();
            session.free_vbnds();
        }
        return text;
    }

    static SnmpSimulator* simulator;
    static bool started;
};

SnmpSimulator* SnmpV3SessionTest::simulator = nullptr;
bool SnmpV3SessionTest::started = false;

TEST_F(SnmpV3SessionTest, EveryProtocolReadsTheAgent) {
    for (const UserCase& c : kUsers) {
        SCOPED_TRACE(c.sim.user);
        V3Environment environment(c);
        EXPECT_EQ(readName(simulator->endpoint()), "switch-a") << lastSnmpProblem();
        EXPECT_EQ(lastSnmpProblem(), "");
    }
}

// net-snmp keeps one USM user entry per engine and user name for the whole
// process: a wrong pass phrase after a right one must still fail, and a right
// one after a wrong one must work.
TEST_F(SnmpV3SessionTest, EachSessionUsesItsOwnKeys) {
    const UserCase& c = userCase("sha1aes");
    const struct {
        const char* authPassphrase;
        bool reads;
    } sequence[] = {
        {"sha1aes-auth-phrase", true},
        {"wrong-auth-phrase", false},
        {"sha1aes-auth-phrase", true},
        {"wrong-auth-phrase", false},
    };
    for (const auto& step : sequence) {
        V3Environment environment(c, step.authPassphrase, c.sim.privKey);
        EXPECT_EQ(readName(simulator->endpoint()), step.reads ? "switch-a" : "") << step.authPassphrase;
    }
}

// The agent answers neither the wrong pass phrase nor the unknown user with
// data; each request comes back false well before its retries would have
// run out (4 tries of 1 second), with the reason in words.
TEST_F(SnmpV3SessionTest, RefusedUsersFailQuicklyWithTheReason) {
    TempDir dir;
    const std::string log = dir.path() + "/pelmora.log";
    ScopedEnv logFile("PELMORA_LOG", log.c_str());
    ScopedEnv logLevel("PELMORA_LOG_LEVEL", "1000");
    ScopedEnv timeout("PELMORA_SNMP_TIMEOUT", "1");
    ScopedEnv retries("PELMORA_SNMP_RETRIES", "3");
    const UserCase& known = userCase("sha1aes");
    UserCase unknown = known;
    unknown.sim.user = "nobody-here";
    const struct {
        const char* label;
        const UserCase& user;
        std::string authPassphrase;
        std::string privPassphrase;
        std::string expected;
    } cases[] = {
        {"wrong authentication pass phrase", known, "wrong-auth-phrase-1", known.sim.privKey,
         "SNMPv3 authentication failed for user 'sha1aes' at " + simulator->endpoint() +
             ": wrong authentication pass phrase or protocol"},
        {"wrong privacy pass phrase", known, known.sim.authKey, "wrong-priv-phrase-2",
         "drops the requests of user 'sha1aes': unknown user name, or wrong privacy pass phrase or protocol"},
        {"unknown user", unknown, known.sim.authKey, known.sim.privKey,
         "SNMPv3 agent " + simulator->endpoint() +
             " answers engine ID discovery but drops the requests of user 'nobody-here': unknown user name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        clearSnmpProblem();
        V3Environment environment(c.user, c.authPassphrase, c.privPassphrase);
        SNMPInt session;
        ASSERT_TRUE(session.open(simulator->endpoint().c_str(), "public", 3, 10));
        ASSERT_TRUE(session.init_vbnds(1));
        session.add_oid(0, kNameOid);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(session.get_oids());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 3.0) << "waited through the retries";
        EXPECT_NE(lastSnmpProblem().find(c.expected), std::string::npos) << lastSnmpProblem();
        EXPECT_EQ(lastSnmpProblem().find(c.authPassphrase), std::string::npos);
        // The session has given up on this user: no further traffic, no further wait.
        const auto again = std::chrono::steady_clock::now();
        EXPECT_FALSE(session.get_oids());
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - again).count(), 0.5);
        session.free_vbnds();
    }
    const std::string written = readFile(log);
    EXPECT_NE(written.find(" 3000 1 SNMP: SNMPv3 authentication failed for user 'sha1aes'"), std::string::npos)
        << written;
    for (const auto& c : cases) {
        EXPECT_EQ(written.find(c.authPassphrase), std::string::npos) << c.label;
        EXPECT_EQ(written.find(c.privPassphrase), std::string::npos) << c.label;
    }
}

// A port where nothing listens refuses: the open fails at once even with the
// module's own parameters (3 retries of 10 s). A port that swallows
// datagrams fails it after the retries.
TEST_F(SnmpV3SessionTest, NoAgentFailsTheOpenWithTheReason) {
    V3Environment environment(userCase("sha1aes"));
    {
        ScopedEnv timeout("PELMORA_SNMP_TIMEOUT", nullptr);
        ScopedEnv retries("PELMORA_SNMP_RETRIES", nullptr);
        const std::string refusing = "127.0.0.1:" + std::to_string(refusingUdpPort("127.0.0.1"));
        SNMPInt session;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(session.open(refusing.c_str(), "public", 3, 10));
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
        EXPECT_EQ(lastSnmpProblem(), "SNMPv3 agent " + refusing +
                                         " refused engine ID discovery (ICMP port unreachable: nothing listens there)");
    }
    ScopedEnv timeout("PELMORA_SNMP_TIMEOUT", "0.2");
    SilentUdpPort silent;
    SNMPInt session;
    EXPECT_FALSE(session.open(silent.endpoint().c_str(), "public", 1, 1));
    EXPECT_EQ(lastSnmpProblem(), "SNMPv3 engine ID discovery at " + silent.endpoint() + " failed (no answer)");
}

TEST_F(SnmpV3SessionTest, CredentialsFileChoosesTheProfileByAgent) {
    TempDir dir;
    const std::string path = dir.path() + "/credentials";
    const UserCase& c = userCase("sha256aes256");
    std::ofstream(path) << "[lab]\nagents = " << simulator->endpoint() << "\nuser = " << c.sim.user
                        << "\nauth_protocol = SHA-256\nauth_passphrase = " << c.sim.authKey
                        << "\npriv_protocol = AES-256\npriv_passphrase = " << c.sim.privKey << "\ncontext = public\n";
    chmod(path.c_str(), 0600);
    ScopedEnv credentials("PELMORA_SNMP_CREDENTIALS", path.c_str());
    ScopedEnv version("PELMORA_SNMP_VERSION", nullptr);
    // The named agent is asked over SNMPv3: the community is not one snmpsimd serves.
    EXPECT_EQ(readName(simulator->endpoint(), "not-served"), "switch-a") << lastSnmpProblem();
    // Another text for the same agent names no profile: SNMPv2c with the community, as before.
    const std::string other = "udp:" + simulator->endpoint();
    EXPECT_EQ(readName(other, "public"), "switch-a");
    EXPECT_EQ(readName(other, "not-served", 0), "");

    chmod(path.c_str(), 0644);
    EXPECT_EQ(readName(other, "public"), "") << "a file others can read opens no session";
    EXPECT_NE(lastSnmpProblem().find("is refused: others can read it"), std::string::npos) << lastSnmpProblem();
}

// Keys localised to the agent's engine (net-snmp's -3k/-3K) instead of pass
// phrases: made here from the pass phrases and the simulator's engine ID.
std::string localisedKeyHex(const oid* hash, size_t hashLength, const std::string& passphrase) {
    u_char ku[SNMP_MAXBUF_SMALL];
    size_t kuLength = sizeof ku;
    u_char kul[SNMP_MAXBUF_SMALL];
    size_t kulLength = sizeof kul;
    std::string copy = passphrase;
    if (generate_Ku(hash, static_cast<u_int>(hashLength), reinterpret_cast<u_char*>(copy.data()), copy.size(), ku,
                    &kuLength) != SNMPERR_SUCCESS ||
        generate_kul(hash, static_cast<u_int>(hashLength), const_cast<u_char*>(kEngineId), sizeof kEngineId, ku,
                     kuLength, kul, &kulLength) != SNMPERR_SUCCESS)
        return "";
    std::string hex = "0x";
    char digits[3];
    for (size_t i = 0; i < kulLength; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", kul[i]);
        hex += digits;
    }
    return hex;
}

// Localised keys for several hash and cipher pairs; per pair a wrong
// authentication key, a wrong privacy key and the right keys in turn, so a
// key left over from an earlier session can neither make a wrong one work
// nor a right one fail.
TEST_F(SnmpV3SessionTest, LocalisedKeysReadTheAgent) {
    const struct {
        const char* user;
        const oid* hash;
        size_t hashLength;
        const char* ourAuth;
        const char* ourPriv;
    } pairs[] = {
        {"sha1aes", usmHMACSHA1AuthProtocol, OID_LENGTH(usmHMACSHA1AuthProtocol), "SHA-1", "AES-128"},
        {"sha256aes256", usmHMAC192SHA256AuthProtocol, OID_LENGTH(usmHMAC192SHA256AuthProtocol), "SHA-256",
         "AES-256"},
        {"sha512aes", usmHMAC384SHA512AuthProtocol, OID_LENGTH(usmHMAC384SHA512AuthProtocol), "SHA-512", "AES-128"},
    };
    TempDir dir;
    const std::string path = dir.path() + "/credentials";
    ScopedEnv credentials("PELMORA_SNMP_CREDENTIALS", path.c_str());
    ScopedEnv version("PELMORA_SNMP_VERSION", nullptr);
    // The first key byte changed: a cipher uses only the leading bytes of a
    // key longer than its own (AES-128 of a SHA-512 key).
    auto flipped = [](std::string key) {
        key[2] = key[2] == '0' ? '1' : '0';
        return key;
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.user);
        const UserCase& c = userCase(pair.user);
        const std::string authKey = localisedKeyHex(pair.hash, pair.hashLength, c.sim.authKey);
        const std::string privKey = localisedKeyHex(pair.hash, pair.hashLength, c.sim.privKey);
        ASSERT_FALSE(authKey.empty());
        ASSERT_FALSE(privKey.empty());
        auto write = [&](const std::string& auth, const std::string& priv) {
            std::ofstream(path) << "[keys]\nagents = *\nuser = " << pair.user << "\nauth_protocol = " << pair.ourAuth
                                << "\nauth_key = " << auth << "\npriv_protocol = " << pair.ourPriv
                                << "\npriv_key = " << priv << "\ncontext = public\n";
            chmod(path.c_str(), 0600);
        };
        const struct {
            std::string auth, priv;
            const char* problem;  // a text of the reason, or null when it reads
        } steps[] = {
            {authKey, privKey, nullptr},
            {flipped(authKey), privKey, "SNMPv3 authentication failed for user '"},
            {authKey, privKey, nullptr},
            // snmpsimd drops a request it cannot decrypt without a report.
            {authKey, flipped(privKey), "wrong privacy pass phrase or protocol"},
            {authKey, privKey, nullptr},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.problem ? step.problem : "right keys");
            write(step.auth, step.priv);
            if (step.problem == nullptr) {
                EXPECT_EQ(readName(simulator->endpoint()), "switch-a") << lastSnmpProblem();
            } else {
                EXPECT_EQ(readName(simulator->endpoint()), "");
                EXPECT_NE(lastSnmpProblem().find(step.problem), std::string::npos) << lastSnmpProblem();
            }
        }
    }
}

TEST(UsmRejectionTest, NetSnmpErrorsMapToReasons) {
    const struct {
        int error;
        Rejection rejection;
    } cases[] = {
        {-33, Rejection::UnknownUser},          {-43, Rejection::UnknownUser},
        {-35, Rejection::AuthenticationFailed}, {-46, Rejection::AuthenticationFailed},
        {-37, Rejection::DecryptionFailed},     {-50, Rejection::DecryptionFailed},
        {-34, Rejection::UnsupportedSecurityLevel}, {-44, Rejection::UnsupportedSecurityLevel},
        {-36, Rejection::NotInTimeWindow},      {-49, Rejection::NotInTimeWindow},
        {-32, Rejection::UnknownEngineId},      {-48, Rejection::UnknownEngineId},
        {-24, Rejection::None},                 {0, Rejection::None},
    };
    for (const auto& c : cases) EXPECT_EQ(rejectionOfError(c.error), c.rejection) << c.error;
}

TEST(UsmRejectionTest, ProtocolsOfThisBuild) {
    for (AuthProtocol protocol : {AuthProtocol::Md5, AuthProtocol::Sha1, AuthProtocol::Sha224, AuthProtocol::Sha256,
                                  AuthProtocol::Sha384, AuthProtocol::Sha512})
        EXPECT_TRUE(authProtocolAvailable(protocol)) << authProtocolName(protocol);
    for (PrivProtocol protocol : {PrivProtocol::Des, PrivProtocol::Aes128, PrivProtocol::Aes192, PrivProtocol::Aes256,
                                  PrivProtocol::Aes192Cisco, PrivProtocol::Aes256Cisco})
        EXPECT_TRUE(privProtocolAvailable(protocol)) << privProtocolName(protocol);
}

}  // namespace

// SNMPv3 users for a notification receiver: net-snmp's snmptrap sends
// SNMPv3 traps (pass phrases in a temporary snmp.conf, never on its command
// line) to a socket of this test; the receiver's users make them parse, for
// the file's users only and with the right pass phrases only. And the BER
// header reader on well-formed and broken messages.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "hostlib/snmp/netsnmp_setup.h"
#include "hostlib/snmp/usm_profile.h"
#include "hostlib/snmp/usm_receiver.h"
#include "hostlib_test_util.h"
#include "support/snmpsim.h"

// After the host's headers: net-snmp defines some of the same type-tag names as macros.
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <net-snmp/library/snmpusm.h>

namespace {

const std::string kAuth = "trap-auth-" + std::to_string(getpid());
const std::string kPriv = "trap-priv-" + std::to_string(getpid());

UsmProfile profile(const std::string& user, SecurityLevel level) {
    UsmProfile p;
    p.name = user;
    p.user = user;
    p.level = level;
    p.auth = AuthProtocol::Sha256;
    p.authPassphrase = kAuth;
    p.priv = PrivProtocol::Aes128;
    p.privPassphrase = kPriv;
    return p;
}

// A UDP socket on a free loopback port that receives one datagram.
class TrapSocket {
public:
    TrapSocket() { _fd = boundLoopbackUdpSocket(_port); }
    ~TrapSocket() { close(_fd); }
    int port() const { return _port; }
    std::vector<unsigned char> receive() {
        pollfd wait{_fd, POLLIN, 0};
        std::vector<unsigned char> datagram(65536);
        if (poll(&wait, 1, 5000) != 1) return {};
        const ssize_t got = recv(_fd, datagram.data(), datagram.size(), 0);
        datagram.resize(got > 0 ? static_cast<size_t>(got) : 0);
        return datagram;
    }

private:
    int _fd = -1;
    int _port = 0;
};

// Sends one SNMPv3 trap with snmptrap; the user's settings and pass phrases
// go through a temporary snmp.conf (SNMPCONFPATH).
std::vector<unsigned char> sendTrap(const std::string& user, const char* level, const std::string& auth,
                                    const std::string& priv) {
    TempDir conf;
    std::ofstream(conf.path() + "/snmp.conf") << "defSecurityName " << user << "\ndefSecurityLevel " << level
                                              << "\ndefAuthType SHA-256\ndefAuthPassphrase " << auth
                                              << "\ndefPrivType AES\ndefPrivPassphrase " << priv << "\n";
    TrapSocket socket;
    const std::string command = "SNMPCONFPATH=" + conf.path() + " SNMP_PERSISTENT_DIR=" + conf.path() +
                                " MIBS= snmptrap -v3 127.0.0.1:" + std::to_string(socket.port()) +
                                " 12345 1.3.6.1.6.3.1.1.5.3 1.3.6.1.2.1.2.2.1.1.7 i 7 >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return {};
    return socket.receive();
}

// SEQUENCE { INTEGER 3, msgGlobalData, OCTET STRING { SEQUENCE { engine
// 80 00 1f 88 LAST, boots 0, time 0, "ops", "", "" } }, SEQUENCE {} }: the
// outer layers of an SNMPv3 message, well-formed down to the security
// parameters; the offsets below point into it.
std::vector<unsigned char> usmHeader(unsigned char engineLast = 0x01) {
    return {0x30, 0x32, 0x02, 0x01, 0x03,                                            // message, version
            0x30, 0x11, 0x02, 0x04, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x00, 0xff, 0xe3,  // global data
            0x04, 0x01, 0x04, 0x02, 0x01, 0x03,                                      // flags, model
            0x04, 0x18, 0x30, 0x16,                                                  // security parameters
            0x04, 0x05, 0x80, 0x00, 0x1f, 0x88, engineLast,                          // engine ID
            0x02, 0x01, 0x00, 0x02, 0x01, 0x00,                                      // boots, time
            0x04, 0x03, 'o', 'p', 's', 0x04, 0x00, 0x04, 0x00,                       // user, auth, priv
            0x30, 0x00};                                                             // message data
}
constexpr size_t kEngineLastAt = 34;
constexpr size_t kUserLengthAt = 42;
constexpr size_t kSecurityTagAt = 24;
constexpr size_t kSecurityLengthAt = 25;
constexpr size_t kDataTagAt = 50;

// Parses a received message as the listener does; the security name, or "" when it does not parse.
std::string parsedUser(std::vector<unsigned char> datagram) {
    netsnmp_session settings;
    snmp_sess_init(&settings);
    netsnmp_pdu* pdu = static_cast<netsnmp_pdu*>(calloc(1, sizeof(netsnmp_pdu)));
    std::string user;
    if (snmp_parse(nullptr, &settings, pdu, datagram.data(), datagram.size()) == SNMPERR_SUCCESS &&
        pdu->command == SNMP_MSG_TRAP2 && pdu->securityName != nullptr)
        user.assign(pdu->securityName, pdu->securityNameLen);
    snmp_free_pdu(pdu);
    return user;
}

TEST(UsmReceiverTest, TrapsOfTheFilesUsersParseWithTheirPassPhrases) {
    netSnmpSetUp();
    UsmNotificationUsers users;
    std::string error;
    ASSERT_TRUE(users.setProfiles({profile("trap-priv", SecurityLevel::AuthPriv),
                                   profile("trap-auth", SecurityLevel::AuthNoPriv),
                                   profile("trap-none", SecurityLevel::NoAuthNoPriv)},
                                  error))
        << error;
    EXPECT_EQ(users.size(), 2u) << "users without authentication are not taken";
    const struct {
        const char* label;
        std::string user;
        const char* level;
        std::string auth;
        std::string priv;
        bool parses;
    } cases[] = {
        {"authPriv", "trap-priv", "authPriv", kAuth, kPriv, true},
        {"authNoPriv", "trap-auth", "authNoPriv", kAuth, kPriv, true},
        {"authPriv again (user already made for that engine)", "trap-priv", "authPriv", kAuth, kPriv, true},
        {"wrong authentication pass phrase", "trap-priv", "authPriv", "not-" + kAuth, kPriv, false},
        {"wrong privacy pass phrase", "trap-priv", "authPriv", kAuth, "not-" + kPriv, false},
        {"user not in the file", "stranger", "authPriv", kAuth, kPriv, false},
        {"user without authentication in the file", "trap-none", "noAuthNoPriv", kAuth, kPriv, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<unsigned char> datagram = sendTrap(c.user, c.level, c.auth, c.priv);
        ASSERT_FALSE(datagram.empty()) << "snmptrap sent nothing";
        std::string engine, user;
        ASSERT_TRUE(usmMessageIdentity(datagram.data(), datagram.size(), engine, user));
        EXPECT_EQ(user, c.user);
        EXPECT_GE(engine.size(), 5u);
        users.prepareFor(datagram.data(), datagram.size());
        EXPECT_EQ(parsedUser(datagram), c.parses ? c.user : "");
    }
}

// Engine IDs are read before anything is authenticated: a user made for a
// message whose engine then does not authenticate is gone with the next
// message, so messages naming a user of the file from ever new engines
// leave one user at most. Users of engines that authenticated stay, up to
// the bound: beyond it the one confirmed longest ago goes.
TEST(UsmReceiverTest, OnlyUsersOfEnginesThatAuthenticatedStay) {
    netSnmpSetUp();
    UsmNotificationUsers users(3);
    std::string error;
    ASSERT_TRUE(users.setProfiles({profile("ops", SecurityLevel::AuthNoPriv)}, error)) << error;
    std::vector<unsigned char> message = usmHeader();
    auto engine = [](unsigned char last) { return std::string("\x80\x00\x1f\x88", 4) + static_cast<char>(last); };
    auto prepare = [&](unsigned char last) {
        message[kEngineLastAt] = last;
        users.prepareFor(message.data(), message.size());
    };
    auto kept = [&]() {
        std::string engines;
        for (unsigned char last = 1; last <= 9; ++last) {
            std::string id = engine(last);
            char name[] = "ops";
            if (usm_get_user(reinterpret_cast<u_char*>(id.data()), id.size(), name) != nullptr)
                engines += std::to_string(last);
        }
        return engines;
    };
    prepare(1);
    users.confirm(engine(1), "ops");  // a message of engine 1 authenticated
    for (unsigned char last = 2; last <= 6; ++last) prepare(last);
    EXPECT_EQ(kept(), "16") << "the user for the last message waits for its outcome; the others are gone";
    EXPECT_EQ(users.sendersKept(), 1u);
    prepare(1);  // a confirmed user stays as it is
    EXPECT_EQ(kept(), "1");

    for (unsigned char last : {5, 6, 7}) {
        prepare(last);
        users.confirm(engine(last), "ops");
    }
    EXPECT_EQ(kept(), "567") << "at the bound the user confirmed longest ago goes";
    EXPECT_EQ(users.sendersKept(), 3u);
    users.confirm(engine(5), "ops");
    prepare(8);
    users.confirm(engine(8), "ops");
    EXPECT_EQ(kept(), "578") << "a confirmation makes a user young again";
}

// A notification meets its user's profile level or is refused: an authPriv
// user's notification without privacy proves less than the profile asks.
TEST(UsmReceiverTest, NotificationsBelowTheProfilesLevelAreRefused) {
    netSnmpSetUp();
    UsmNotificationUsers users;
    std::string error;
    ASSERT_TRUE(users.setProfiles({profile("priv-user", SecurityLevel::AuthPriv),
                                   profile("auth-user", SecurityLevel::AuthNoPriv)},
                                  error))
        << error;
    const struct {
        const char* user;
        int level;
        bool accepted;
    } cases[] = {
        {"priv-user", SNMP_SEC_LEVEL_AUTHPRIV, true},   {"priv-user", SNMP_SEC_LEVEL_AUTHNOPRIV, false},
        {"priv-user", SNMP_SEC_LEVEL_NOAUTH, false},    {"auth-user", SNMP_SEC_LEVEL_AUTHPRIV, true},
        {"auth-user", SNMP_SEC_LEVEL_AUTHNOPRIV, true}, {"auth-user", SNMP_SEC_LEVEL_NOAUTH, false},
        {"stranger", SNMP_SEC_LEVEL_AUTHPRIV, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(users.levelAccepted(c.user, c.level), c.accepted) << c.user << " level " << c.level;
}

TEST(UsmReceiverTest, HeaderReaderRefusesWhatIsNoSnmpV3Message) {
    const std::vector<unsigned char> good = usmHeader();
    std::string engine, user;
    ASSERT_TRUE(usmMessageIdentity(good.data(), good.size(), engine, user));
    EXPECT_EQ(engine, std::string("\x80\x00\x1f\x88\x01", 5));
    EXPECT_EQ(user, "ops");

    auto changed = [&](size_t at, unsigned char value) {
        std::vector<unsigned char> bad = good;
        bad[at] = value;
        return bad;
    };
    // The message data taken away, the outer length following.
    std::vector<unsigned char> noData(good.begin(), good.end() - 2);
    noData[1] = 0x30;
    // The global data without its security model.
    std::vector<unsigned char> shortGlobal = good;
    shortGlobal.erase(shortGlobal.begin() + 21, shortGlobal.begin() + 24);
    shortGlobal[1] = 0x2f;
    shortGlobal[6] = 0x0e;
    const struct {
        const char* label;
        std::vector<unsigned char> message;
    } cases[] = {
        {"empty", {}},
        {"truncated", std::vector<unsigned char>(good.begin(), good.begin() + 20)},
        {"version 2c", changed(4, 0x01)},
        {"outer length beyond the data", changed(1, 0x7f)},
        {"user length beyond its sequence", changed(kUserLengthAt, 0x40)},
        {"long length form of five octets", changed(1, 0x85)},
        {"not a sequence", changed(0, 0x31)},
        {"security parameters not an octet string", changed(kSecurityTagAt, 0x05)},
        // What made net-snmp's parser read past the end of the datagram.
        {"security parameters longer than the message", changed(kSecurityLengthAt, 0x40)},
        {"message data neither a sequence nor an octet string", changed(kDataTagAt, 0x02)},
        {"no message data", noData},
        {"global data without its security model", shortGlobal},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(usmMessageIdentity(c.message.data(), c.message.size(), engine, user)) << c.label;
}

}  // namespace

// SNMPv3 notifications end to end: `pelmora traps` with a credentials file,
// net-snmp's snmptrap -v3 and snmpinform -v3 (authPriv, authNoPriv; their
// pass phrases in a temporary snmp.conf, never on their command lines), and
// records identical to those of the SNMPv2c equivalents but for the community,
// which holds the user. Unknown users, wrong pass phrases, notifications
// without authentication and those below their profile's level count as
// unparsable datagrams; an exact replay makes no second record; a flood of
// invented engine IDs locks out no sender; the process table never shows a
// pass phrase.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "listener/listener_process.h"
#include "support/snmpsim.h"
#include "support/test_process.h"
#include "traps/trap_test_util.h"

namespace {

const std::string kAuth = "v3trap-auth-" + std::to_string(getpid());
const std::string kPriv = "v3trap-priv-" + std::to_string(getpid());

std::string processTable() { return commandOutput("ps -eo args"); }

// An SNMPv3 sender's settings: a temporary snmp.conf found through SNMPCONFPATH.
class SenderConf {
public:
    SenderConf(const std::string& user, const char* level, const std::string& auth) {
        std::ofstream(_dir.path() + "/snmp.conf") << "defSecurityName " << user << "\ndefSecurityLevel " << level
                                                  << "\ndefAuthType SHA-256\ndefAuthPassphrase " << auth
                                                  << "\ndefPrivType AES\ndefPrivPassphrase " << kPriv << "\n";
    }
    std::vector<std::string> environment() const {
        return {"SNMPCONFPATH=" + _dir.path(), "SNMP_PERSISTENT_DIR=" + _dir.path(), "MIBS="};
    }

private:
    TempDir _dir;
};

const std::vector<std::string> kLinkDown = {"123", ".1.3.6.1.6.3.1.1.5.3", ".1.3.6.1.2.1.2.2.1.1.7", "i", "7",
                                            ".1.3.6.1.2.1.2.2.1.7.7", "i", "2", ".1.3.6.1.2.1.2.2.1.8.7", "i", "2"};

std::vector<std::string> sender(const char* tool, const char* version, const std::string& address,
                                const char* community = nullptr, const std::vector<std::string>& options = {}) {
    std::vector<std::string> argv = {tool, version};
    if (community) argv.insert(argv.end(), {"-c", community});
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(address);
    argv.insert(argv.end(), kLinkDown.begin(), kLinkDown.end());
    return argv;
}

// The record file a "-v" line names ("trap OID: PATH"), or "".
std::string recordOf(const std::optional<std::string>& line) {
    if (!line) return "";
    const size_t at = line->find(": /");
    return at == std::string::npos ? "" : readFile(line->substr(at + 2));
}

std::string withCommunity(std::string record, const std::string& from, const std::string& to) {
    const std::string attribute = "community=\"" + from + "\"";
    const size_t at = record.find(attribute);
    if (at != std::string::npos) record.replace(at, attribute.size(), "community=\"" + to + "\"");
    return record;
}

TEST(SnmpV3Traps, RecordsMatchTheirSnmpV2cEquivalents) {
    TempDir records, conf;
    const std::string credentials = conf.path() + "/snmp-credentials";
    std::ofstream(credentials) << "[fabric]\nuser = trapper\nauth_protocol = SHA-256\nauth_passphrase = " << kAuth
                               << "\npriv_protocol = AES-128\npriv_passphrase = " << kPriv
                               << "\n[watch]\nuser = watcher\nsecurity_level = authNoPriv\n"
                                  "auth_protocol = SHA-256\nauth_passphrase = "
                               << kAuth << "\n";
    chmod(credentials.c_str(), 0600);
    ListenerProcess listener;
    ASSERT_TRUE(listener.start("udp:127.0.0.1:0", records.path(), "/dev/null", {"--count", "5"},
                               {"PELMORA_SNMP_CREDENTIALS=" + credentials}));
    const std::string to = listener.address();
    const std::string table = processTable();
    EXPECT_NE(table.find(std::string(kPelmora) + " traps"), std::string::npos);
    EXPECT_EQ(table.find(kAuth), std::string::npos);
    EXPECT_EQ(table.find(kPriv), std::string::npos);

    const SenderConf trapper("trapper", "authPriv", kAuth), watcher("watcher", "authNoPriv", kAuth),
        wrong("trapper", "authPriv", "not-" + kAuth), stranger("stranger", "authPriv", kAuth),
        unauthenticated("trapper", "noAuthNoPriv", kAuth);
    // Refused first: they must not end the count of five notifications. A
    // known user name without authentication proves nothing.
    EXPECT_EQ(runCommand(sender("snmptrap", "-v3", to), wrong.environment()), 0);
    EXPECT_EQ(runCommand(sender("snmptrap", "-v3", to), stranger.environment()), 0);
    EXPECT_EQ(runCommand(sender("snmptrap", "-v3", to), unauthenticated.environment()), 0);

    EXPECT_EQ(runCommand(sender("snmptrap", "-v2c", to, "public")), 0);
    const std::string v2cTrap = recordOf(listener.readLine());
    EXPECT_EQ(runCommand(sender("snmptrap", "-v3", to), trapper.environment()), 0);
    const std::string v3Trap = recordOf(listener.readLine());
    EXPECT_EQ(runCommand(sender("snmptrap", "-v3", to), watcher.environment()), 0);
    const std::string v3AuthTrap = recordOf(listener.readLine());
    EXPECT_EQ(runCommand(sender("snmpinform", "-v2c", to, "public")), 0);
    const std::string v2cInform = recordOf(listener.readLine());
    // snmpinform exits 0 only once the listener acknowledged the inform.
    EXPECT_EQ(runCommand(sender("snmpinform", "-v3", to), trapper.environment()), 0);
    const std::string v3Inform = recordOf(listener.readLine());

    ASSERT_NE(v2cTrap.find("community=\"public\""), std::string::npos) << v2cTrap;
    EXPECT_EQ(withCommunity(v3Trap, "trapper", "public"), v2cTrap);
    EXPECT_EQ(withCommunity(v3AuthTrap, "watcher", "public"), v2cTrap);
    EXPECT_EQ(withCommunity(v3Inform, "trapper", "public"), v2cInform);

    int status = -1;
    std::string counts;
    for (const std::string& line : listener.stop(0, status)) counts += line + "\n";
    EXPECT_EQ(status, 0);
    EXPECT_NE(counts.find("traps received: 5\nrecords written: 5\n"), std::string::npos) << counts;
    EXPECT_NE(counts.find("unparsable datagrams: 3\n"), std::string::npos) << counts;
    // The inform's sender asked for our engine ID first: neither a trap nor a fault.
    EXPECT_NE(counts.find("datagrams not yet converted: 0\nSNMPv3 engine ID discoveries: 1\n"), std::string::npos)
        << counts;
}

// The credentials file of the tests below: trapper (authPriv) and watcher (authNoPriv).
std::string writeCredentials(const TempDir& conf) {
    const std::string credentials = conf.path() + "/snmp-credentials";
    std::ofstream(credentials) << "[fabric]\nuser = trapper\nauth_protocol = SHA-256\nauth_passphrase = " << kAuth
                               << "\npriv_protocol = AES-128\npriv_passphrase = " << kPriv
                               << "\n[watch]\nuser = watcher\nsecurity_level = authNoPriv\n"
                                  "auth_protocol = SHA-256\nauth_passphrase = "
                               << kAuth << "\n";
    chmod(credentials.c_str(), 0600);
    return credentials;
}

// What a sender sends, caught on a socket of the test instead of the
// listener's: the datagram, to be sent again as it is or changed.
std::string capture(const SenderConf& conf, const std::vector<std::string>& options) {
    int port = 0;
    const int fd = boundLoopbackUdpSocket(port);
    const std::string to = "udp:127.0.0.1:" + std::to_string(port);
    std::string datagram;
    if (runCommand(sender("snmptrap", "-v3", to, nullptr, options), conf.environment()) == 0) {
        pollfd ready{fd, POLLIN, 0};
        char bytes[65536];
        const ssize_t n = poll(&ready, 1, 5000) == 1 ? recv(fd, bytes, sizeof bytes, 0) : -1;
        if (n > 0) datagram.assign(bytes, static_cast<size_t>(n));
    }
    close(fd);
    return datagram;
}

std::string hexBytes(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// The counts printed at the stop, by name.
std::map<std::string, long> stopCounts(ListenerProcess& listener, int& status) {
    std::map<std::string, long> values;
    for (const std::string& line : listener.stop(SIGTERM, status)) {
        const size_t colon = line.find(": ");
        if (colon == std::string::npos || line.rfind("trap ", 0) == 0) continue;
        values[line.substr(0, colon)] = std::atol(line.c_str() + colon + 2);
    }
    return values;
}

// A notification below its user's profile level is refused, trap or
// inform; one captured authenticated trap sent five times is one record and
// four replays.
TEST(SnmpV3Traps, DowngradedAndReplayedNotificationsMakeNoRecord) {
    TempDir records, conf;
    const std::string credentials = writeCredentials(conf);
    ListenerProcess listener;
    ASSERT_TRUE(listener.start("udp:127.0.0.1:0", records.path(), "/dev/null", {},
                               {"PELMORA_SNMP_CREDENTIALS=" + credentials}));
    const std::string to = listener.address();
    const SenderConf trapper("trapper", "authPriv", kAuth), downgraded("trapper", "authNoPriv", kAuth);

    EXPECT_EQ(runCommand(sender("snmptrap", "-v3", to), downgraded.environment()), 0);
    // No answer: snmpinform gives up after its one try.
    EXPECT_NE(runCommand(sender("snmpinform", "-v3", to, nullptr, {"-t", "1", "-r", "0"}), downgraded.environment()),
              0);

    const std::string trap = capture(trapper, {"-e", "0x80001f880477665544"});
    ASSERT_FALSE(trap.empty()) << "snmptrap sent nothing";
    for (int i = 0; i < 5; ++i) sendDatagram(listener.port(), trap);
    const std::optional<std::string> line = listener.readLine();
    ASSERT_TRUE(line.has_value());
    EXPECT_NE(recordOf(line).find("community=\"trapper\""), std::string::npos) << *line;

    int status = -1;
    std::map<std::string, long> counts = stopCounts(listener, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(counts["traps received"], 1);
    EXPECT_EQ(counts["records written"], 1);
    EXPECT_EQ(counts["unparsable datagrams"], 2) << "the downgraded trap and inform";
    EXPECT_EQ(counts["SNMPv3 engine ID discoveries"], 1);
    EXPECT_EQ(counts["SNMPv3 notifications replayed"], 4);
    EXPECT_EQ(counts["datagrams not yet converted"], 0);
    EXPECT_EQ(records.entries().size(), 1u);
}

// 5,000 traps naming a user of the file from as many invented engines (a
// captured trap with its engine ID changed: the digest fails) neither hold
// the listener nor spend the users' bound: a sender whose engine was never
// seen before has its trap recorded right after, and so has one that
// authenticated before the flood.
TEST(SnmpV3Traps, FloodOfInventedEnginesLocksOutNoSender) {
    constexpr int kFlood = 5000;
    TempDir records, conf;
    const std::string credentials = writeCredentials(conf);
    ListenerProcess listener;
    ASSERT_TRUE(listener.start("udp:127.0.0.1:0", records.path(), "/dev/null", {},
                               {"PELMORA_SNMP_CREDENTIALS=" + credentials}));
    const std::string to = listener.address();
    const SenderConf trapper("trapper", "authPriv", kAuth);
    const std::vector<std::string> before = {"-e", "0x80001f880501020304"}, after = {"-e", "0x80001f880505060708"};

    EXPECT_EQ(runCommand(sender("snmptrap", "-v3", to, nullptr, before), trapper.environment()), 0);
    ASSERT_NE(recordOf(listener.readLine()), "");

    const std::string engine = hexBytes("80001f8806a0b0c0d0");
    std::string flood = capture(trapper, {"-e", "0x80001f8806a0b0c0d0"});
    const size_t at = flood.find(engine);
    ASSERT_NE(at, std::string::npos) << "the engine ID is in the captured trap";
    for (int i = 1; i <= kFlood; ++i) {
        for (int octet = 0; octet < 4; ++octet) flood[at + 5 + octet] = static_cast<char>(i >> (8 * (3 - octet)));
        sendDatagram(listener.port(), flood);
        if (i % 100 == 0) usleep(2000);  // the receiving thread keeps up with a sender on a busy machine
    }
    EXPECT_EQ(runCommand(sender("snmptrap", "-v3", to, nullptr, after), trapper.environment()), 0);
    EXPECT_NE(recordOf(listener.readLine()), "") << "the new sender's trap after the flood";
    EXPECT_EQ(runCommand(sender("snmptrap", "-v3", to, nullptr, before), trapper.environment()), 0);
    EXPECT_NE(recordOf(listener.readLine()), "") << "the earlier sender's trap after the flood";

    int status = -1;
    std::map<std::string, long> counts = stopCounts(listener, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(counts["records written"], 3);
    EXPECT_EQ(counts["unparsable datagrams"] + counts["datagrams dropped by the kernel"], kFlood);
    EXPECT_GT(counts["unparsable datagrams"], kFlood / 2) << "the flood reached the listener";
}

// A credentials file others can read is refused before anything is received.
TEST(SnmpV3Traps, RefusedCredentialsFileStopsTheListener) {
    TempDir conf;
    const std::string credentials = conf.path() + "/snmp-credentials";
    std::ofstream(credentials) << "[fabric]\nuser = trapper\nauth_passphrase = " << kAuth
                               << "\npriv_passphrase = " << kPriv << "\n";
    chmod(credentials.c_str(), 0644);
    const std::string command = std::string(kPelmora) + " --credentials " + credentials +
                                " traps --listen udp:127.0.0.1:0 --timeout 5 2>&1";
    int status = -1;
    const std::string output = commandOutput(command, &status);
    EXPECT_EQ(status, 1) << output;
    EXPECT_NE(output.find("pelmora traps: the credentials file " + credentials +
                          " is refused: others can read it (mode 0644)"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find(kAuth), std::string::npos);
}

}  // namespace

// SNMPv3 notifications end to end: `pelmora traps` with a credentials file,
// net-snmp's snmptrap -v3 and snmpinform -v3 (authPriv, authNoPriv; their
// pass phrases in a temporary snmp.conf, never on their command lines), and
// records identical to those of the SNMPv2c equivalents but for the community,
// which holds the user. Unknown users, wrong pass phrases and notifications
// without authentication count as unparsable datagrams; the process table
// never shows a pass phrase.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "listener/listener_process.h"
#include "traps/trap_test_util.h"

namespace {

using traptest::readFile;
using traptest::TempDir;

const std::string kAuth = "v3trap-auth-" + std::to_string(getpid());
const std::string kPriv = "v3trap-priv-" + std::to_string(getpid());

std::string processTable() {
    std::string table;
    if (FILE* ps = popen("ps -eo args", "r")) {
        char line[4096];
        while (std::fgets(line, sizeof line, ps) != nullptr) table += line;
        pclose(ps);
    }
    return table;
}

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
                                const char* community = nullptr) {
    std::vector<std::string> argv = {tool, version};
    if (community) argv.insert(argv.end(), {"-c", community});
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

// A credentials file others can read is refused before anything is received.
TEST(SnmpV3Traps, RefusedCredentialsFileStopsTheListener) {
    TempDir conf;
    const std::string credentials = conf.path() + "/snmp-credentials";
    std::ofstream(credentials) << "[fabric]\nuser = trapper\nauth_passphrase = " << kAuth
                               << "\npriv_passphrase = " << kPriv << "\n";
    chmod(credentials.c_str(), 0644);
    const std::string command = std::string(kPelmora) + " --credentials " + credentials +
                                " traps --listen udp:127.0.0.1:0 --timeout 5 2>&1";
    std::string output;
    FILE* run = popen(command.c_str(), "r");
    ASSERT_NE(run, nullptr);
    char chunk[1024];
    while (std::fgets(chunk, sizeof chunk, run) != nullptr) output += chunk;
    const int status = pclose(run);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << output;
    EXPECT_NE(output.find("pelmora traps: the credentials file " + credentials +
                          " is refused: others can read it (mode 0644)"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find(kAuth), std::string::npos);
}

}  // namespace

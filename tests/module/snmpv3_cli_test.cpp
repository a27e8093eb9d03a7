// The command-line host over SNMPv3 against snmpsimd serving the recordings
// to SNMPv3 users: collection files and console output byte-identical to the
// same recordings over SNMPv2c, discovery of a fabric, and pass phrases that
// never show in the log, the console or the process table.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/test_process.h"
#include "support/test_files.h"
#include "support/hostile_agent.h"
#include "support/recording_text.h"
#include "support/snmpsim.h"

namespace {

const std::string kPelmora = PELMORA_BINARY_DIR "/cli/pelmora";

// Pass phrases of this test process only, so that a search of the process
// table or a log finds nothing of another test's.
const std::string kAuthPhrase = "auth-phrase-" + std::to_string(getpid());
const std::string kPrivPhrase = "priv-phrase-" + std::to_string(getpid());

// A credentials file (mode 0600) with one profile for the agents matching `agents`.
std::string writeCredentials(const std::string& dir, const std::string& agents, const std::string& user,
                             const std::string& context) {
    const std::string path = dir + "/snmp-credentials";
    std::ofstream(path) << "# test fabric\n[lab]\nagents = " << agents << "\nuser = " << user
                        << "\nsecurity_level = authPriv\nauth_protocol = SHA-256\nauth_passphrase = " << kAuthPhrase
                        << "\npriv_protocol = AES-128\npriv_passphrase = " << kPrivPhrase << "\ncontext = " << context
                        << "\n";
    chmod(path.c_str(), 0600);
    return path;
}

void expectNoPassPhrase(const std::string& text, const std::string& where) {
    EXPECT_EQ(text.find(kAuthPhrase), std::string::npos) << where;
    EXPECT_EQ(text.find(kPrivPhrase), std::string::npos) << where;
}

// Both SNMPv3 users of every simulator of these tests.
void addUsers(SnmpSimulator& simulator) {
    simulator.addV3User({"ops-priv", "SHA256", kAuthPhrase, "AES", kPrivPhrase});
    simulator.addV3User({"ops-auth", "SHA", kAuthPhrase, "", ""});
}

// The SNMPv3 ways of reaching the simulators, each against SNMPv2c.
struct V3Way {
    const char* label;
    std::vector<std::string> environment;  // besides the credentials file, when one is used
    bool credentialsFile;
};

std::vector<V3Way> v3Ways(const std::string& context) {
    return {
        {"authNoPriv from the environment",
         {"PELMORA_SNMP_VERSION=3", "PELMORA_SNMP_USER=ops-auth", "PELMORA_SNMP_AUTH_PROTOCOL=SHA-1",
          "PELMORA_SNMP_AUTH_PASSPHRASE=" + kAuthPhrase, "PELMORA_SNMP_CONTEXT=" + context},
         false},
        {"authPriv from the credentials file", {}, true},
    };
}

class SnmpV3Cli : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(access(kPelmora.c_str(), X_OK), 0); }

    // Runs pelmora with a log at level 1000 and the credentials file named
    // (or a path without a file); the log is checked for pass phrases.
    ProcessResult pelmora(const std::vector<std::string>& args, std::vector<std::string> environment,
                          const std::string& credentials) {
        std::vector<std::string> argv = {kPelmora};
        argv.insert(argv.end(), args.begin(), args.end());
        const std::string log = _dir.path() + "/pelmora.log";
        argv.insert(argv.end(), {"--log", log, "--log-level", "1000"});
        environment.push_back("PELMORA_SNMP_CREDENTIALS=" + credentials);
        const ProcessResult run = runProcess(argv, environment);
        expectNoPassPhrase(readFile(log), "log");
        expectNoPassPhrase(run.out + run.err, "console");
        std::remove(log.c_str());
        return run;
    }

    TempDir _dir;
};

// The file's content and the console with the file's own path taken out.
struct Collected {
    std::string content;
    std::string console;
};

// One recording, collected over SNMPv2c and over SNMPv3 in one of the ways.
struct CollectCase {
    const char* recording;  // in the shared recordings, served under its name
    size_t way;             // index into v3Ways
};

class SnmpV3Collect : public SnmpV3Cli, public ::testing::WithParamInterface<CollectCase> {};

TEST_P(SnmpV3Collect, FilesAndConsoleMatchV2cByteForByte) {
    const std::string recording = GetParam().recording;
    const std::string community = recording.substr(0, recording.find('.'));
    // An FC-management recording gets the probe object that makes it one.
    const std::string original = PELMORA_SHARED_DIR "/recordings/" + recording;
    const std::string served = _dir.path() + "/" + recording;
    std::ofstream(served, std::ios::binary) << withFcManagementProbe(readFile(original));
    SnmpSimulator simulator;
    simulator.addRecording(community, served);
    addUsers(simulator);
    ASSERT_TRUE(simulator.start(60)) << readFile(simulator.logPath());
    const std::string credentials = writeCredentials(_dir.path(), simulator.endpoint(), "ops-priv", community);
    const std::string noFile = _dir.path() + "/none";

    auto collect = [&](const std::vector<std::string>& environment, const std::string& credentialsPath) {
        TempDir out;
        const ProcessResult run =
            pelmora({"collect", simulator.endpoint(), "-c", community, "-o", out.path()}, environment, credentialsPath);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        Collected collected;
        const std::vector<std::string> files = collectionFiles(out.path());
        EXPECT_EQ(files.size(), 1u);
        if (files.size() != 1) return collected;
        const std::string path = out.path() + "/" + files[0];
        collected.content = readFile(path);
        collected.console = run.out;
        const size_t at = collected.console.find(path);
        if (at != std::string::npos) collected.console.replace(at, path.size(), "FILE");
        return collected;
    };
    const Collected v2c = collect({}, noFile);
    ASSERT_NE(v2c.content.find("_SW "), std::string::npos) << v2c.content.substr(0, 200);
    ASSERT_NE(v2c.console.find("Collection file: FILE\n"), std::string::npos) << v2c.console;
    const V3Way way = v3Ways(community)[GetParam().way];
    SCOPED_TRACE(way.label);
    const Collected v3 = collect(way.environment, way.credentialsFile ? credentials : noFile);
    EXPECT_TRUE(v3.content == v2c.content) << "collection files differ";
    EXPECT_EQ(v3.console, v2c.console);
}

INSTANTIATE_TEST_SUITE_P(Recordings, SnmpV3Collect,
                         ::testing::Values(CollectCase{"nexus-5548up.snmprec", 1},
                                           CollectCase{"nexus-5548up.snmprec", 0},
                                           CollectCase{"fc-switch-24port.snmprec", 1}),
                         [](const ::testing::TestParamInfo<CollectCase>& info) {
                             std::string name = info.param.recording;
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name + (info.param.way == 0 ? "_authNoPriv" : "_authPriv");
                         });

// A seed switch lists two switches that answer and one address where
// nothing listens; every simulator serves the same users and a recording
// under the community "fabric", which is also its SNMPv3 context.
TEST_F(SnmpV3Cli, DiscoverOverV3MatchesV2c) {
    const char* const probe = "1.3.6.1.4.1.9.9.289.1.1.1.0";
    const char* const addressColumn = "1.3.6.1.4.1.9.9.297.1.1.12.1";
    auto switchText = [&](const std::string& name, const std::string& wwnHex) {
        return "1.3.6.1.2.1.1.5.0|4|" + name + "\n" + probe + "|4x|" + wwnHex + "\n";
    };
    std::vector<std::unique_ptr<SnmpSimulator>> fabric;
    for (const char* address : {"127.0.0.51", "127.0.0.53"}) {
        fabric.push_back(std::make_unique<SnmpSimulator>(address));
        fabric.back()->addRecordingText("fabric", switchText(address, fabric.size() == 1 ? "2000000530001abf"
                                                                                          : "2000000deca1b2c3"));
        addUsers(*fabric.back());
        ASSERT_TRUE(fabric.back()->start()) << readFile(fabric.back()->logPath());
    }
    const std::string silent = "127.0.0.52:" + std::to_string(freeUdpPort("127.0.0.52"));
    std::string seedText = switchText("seed", "2000000530000001");
    const std::string hosts[] = {fabric[0]->endpoint(), silent, fabric[1]->endpoint()};
    for (int i = 0; i < 3; ++i) {
        std::string value = "snmp://" + hosts[i] + "/";
        char hex[3];
        std::string encoded;
        for (unsigned char c : value) {
            std::snprintf(hex, sizeof hex, "%02x", c);
            encoded += hex;
        }
        seedText += std::string(addressColumn) + ".3.1." + std::to_string(i + 1) + "|4x|" + encoded + "\n";
        seedText += std::string(addressColumn) + ".4.1." + std::to_string(i + 1) + "|2|2\n";
    }
    SnmpSimulator seed("127.0.0.50");
    seed.addRecordingText("fabric", seedText);
    addUsers(seed);
    ASSERT_TRUE(seed.start()) << readFile(seed.logPath());
    const std::string credentials = writeCredentials(_dir.path(), "127.0.0.5?", "ops-priv", "fabric");
    const std::vector<std::string> args = {"discover", seed.endpoint(), "-c", "fabric", "--timeout", "0.3",
                                           "--retries", "0"};

    const ProcessResult v2c = pelmora(args, {}, _dir.path() + "/none");
    EXPECT_EQ(v2c.exitStatus, 0) << v2c.err;
    EXPECT_NE(v2c.out.find("  1: " + fabric[0]->endpoint()), std::string::npos) << v2c.out;
    EXPECT_NE(v2c.out.find("  2: " + fabric[1]->endpoint()), std::string::npos) << v2c.out;
    for (const V3Way& way : v3Ways("fabric")) {
        SCOPED_TRACE(way.label);
        const ProcessResult v3 = pelmora(args, way.environment, way.credentialsFile ? credentials : _dir.path() + "/none");
        EXPECT_EQ(v3.exitStatus, 0) << v3.err;
        EXPECT_EQ(v3.out, v2c.out);
    }
}

// Wrong pass phrase and unknown user: the collection ends quickly (the
// module's own 3 retries of 1 s would take 4 s per request) and the console
// says why; a file others can read is refused with a clear message.
TEST_F(SnmpV3Cli, RefusedSettingsAreExplainedOnTheConsole) {
    SnmpSimulator simulator;
    simulator.addRecordingText("public", "1.3.6.1.2.1.1.5.0|4|switch\n");
    addUsers(simulator);
    ASSERT_TRUE(simulator.start()) << readFile(simulator.logPath());
    const std::vector<std::string> base = {"PELMORA_SNMP_VERSION=3", "PELMORA_SNMP_AUTH_PROTOCOL=SHA-1",
                                           "PELMORA_SNMP_CONTEXT=public", "PELMORA_SNMP_TIMEOUT=1",
                                           "PELMORA_SNMP_RETRIES=3"};
    const struct {
        const char* label;
        std::vector<std::string> environment;
        std::string expected;
    } cases[] = {
        {"wrong pass phrase",
         {"PELMORA_SNMP_USER=ops-auth", "PELMORA_SNMP_AUTH_PASSPHRASE=not-" + kAuthPhrase},
         "pelmora: SNMPv3 authentication failed for user 'ops-auth' at " + simulator.endpoint() +
             ": wrong authentication pass phrase or protocol\n"},
        {"unknown user",
         {"PELMORA_SNMP_USER=ops-unknown", "PELMORA_SNMP_AUTH_PASSPHRASE=" + kAuthPhrase},
         "pelmora: SNMPv3 agent " + simulator.endpoint() +
             " answers engine ID discovery but drops the requests of user 'ops-unknown'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> environment = base;
        environment.insert(environment.end(), c.environment.begin(), c.environment.end());
        TempDir out;
        const ProcessResult run =
            pelmora({"collect", simulator.endpoint(), "-c", "public", "-o", out.path()}, environment, _dir.path() + "/none");
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
        EXPECT_LT(run.seconds, 3.5);
        EXPECT_TRUE(directoryEntries(out.path()).empty());
        EXPECT_EQ(run.err.find("not-" + kAuthPhrase), std::string::npos);
    }

    const std::string credentials = writeCredentials(_dir.path(), "*", "ops-priv", "public");
    chmod(credentials.c_str(), 0644);
    const ProcessResult refused = pelmora({"discover", simulator.endpoint(), "-c", "public"}, {}, credentials);
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_NE(refused.err.find("pelmora: the credentials file " + credentials +
                               " is refused: others can read it (mode 0644)"),
              std::string::npos)
        << refused.err;
}

// The SNMPv3 options of pelmora reach the SNMP library: pass phrases from
// files (a file others can read is a usage error), the user implies SNMPv3.
TEST_F(SnmpV3Cli, OptionsGiveTheSettings) {
    SnmpSimulator simulator;
    simulator.addRecordingText("public",
                               "1.3.6.1.2.1.1.1.0|4|Cisco MDS 9148 test switch\n"
                               "1.3.6.1.2.1.1.5.0|4|mds-v3-test\n"
                               "1.3.6.1.4.1.9.9.289.1.1.1.0|4x|2000000530001abf\n");
    addUsers(simulator);
    ASSERT_TRUE(simulator.start()) << readFile(simulator.logPath());
    const std::string authFile = _dir.path() + "/auth", privFile = _dir.path() + "/priv";
    std::ofstream(authFile) << kAuthPhrase << "\n";
    std::ofstream(privFile) << kPrivPhrase << "\n";
    chmod(authFile.c_str(), 0600);
    chmod(privFile.c_str(), 0600);
    const std::vector<std::string> v3 = {"--snmp-user", "ops-priv", "--auth-protocol", "SHA-256",
                                         "--auth-passphrase-file", authFile, "--priv-protocol", "AES",
                                         "--priv-passphrase-file", privFile, "--context", "public"};
    TempDir out;
    std::vector<std::string> args = {"collect", simulator.endpoint(), "-c", "not-served", "-o", out.path()};
    args.insert(args.end(), v3.begin(), v3.end());
    const ProcessResult run = pelmora(args, {}, _dir.path() + "/none");
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find("Collection has been done successfully!!!"), std::string::npos) << run.out;

    chmod(privFile.c_str(), 0644);
    const ProcessResult refused = pelmora(args, {}, _dir.path() + "/none");
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_NE(refused.err.find("pelmora: the pass phrase file " + privFile + " is refused: others can read it"),
              std::string::npos)
        << refused.err;
}

// The process table while pelmora runs over SNMPv3 (waiting for an agent
// that does not answer engine ID discovery) holds no pass phrase: they come
// from the environment and the credentials file, never from the command line.
// No snmpsimd of this test runs meanwhile (the simulator takes its keys as
// options: it is the test peer, not Pelmora).
TEST_F(SnmpV3Cli, PassPhrasesStayOutOfTheProcessTable) {
    // A port that swallows datagrams keeps pelmora waiting while the process table is read.
    SilentUdpPort silentPort;
    const std::string silent = silentPort.endpoint();
    const std::string credentials = writeCredentials(_dir.path(), "*", "ops-priv", "public");
    const std::string log = _dir.path() + "/ps.log";
    std::vector<std::string> args = {kPelmora, "collect", silent, "-c", "public", "-o", _dir.path(), "--timeout", "1",
                                     "--retries", "1", "--log", log, "--log-level", "1000"};
    TempDir console;
    pid_t pid = spawnProcess(args, {"PELMORA_SNMP_CREDENTIALS=" + credentials}, console.path() + "/out",
                             console.path() + "/err");
    ASSERT_GT(pid, 0);

    int looks = 0;
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            break;
        }
        const std::string table = commandOutput("ps -eo args");
        EXPECT_NE(table.find(kPelmora + " collect " + silent), std::string::npos) << "pelmora is running";
        expectNoPassPhrase(table, "ps");
        ++looks;
    }
    if (pid > 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    }
    EXPECT_GE(looks, 5);
    expectNoPassPhrase(readFile(log), "log");
}

}  // namespace

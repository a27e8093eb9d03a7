// Discovery over real SNMP: a fabric of simulated switches on loopback
// addresses (one snmpsimd each, and one address where nothing listens), and
// the command-line host discovering from a recorded NX-OS switch whose
// management addresses are loopback hosts without an agent.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "hostapi/snmp_access.h"
#include "support/hostile_agent.h"
#include "support/snmpsim.h"
#include "switch/mds_int.h"
#include "tests/collect/walk_harness.h"
#include "support/test_process.h"

namespace {

constexpr const char* kProbe1 = "1.3.6.1.4.1.9.9.289.1.1.1.0";
constexpr const char* kMgmtAddrEntry = "1.3.6.1.4.1.9.9.297.1.1.12.1";
constexpr const char* kWwnA = "20:00:00:05:30:00:1a:bf";
constexpr const char* kWwnB = "20:00:00:0d:ec:a1:b2:c3";
constexpr const char* kWwnSeed = "20:00:00:05:30:00:00:01";

// A switch that answers the MDS probe with `wwn`.
std::string switchRecording(const std::string& name, const std::string& wwn) {
    return "1.3.6.1.2.1.1.5.0|4|" + name + "\n" + kProbe1 + "|4x|" + wwnHex(wwn) + "\n";
}

struct Row {
    const char* index;  // <listIndex>.<index>
    std::string value;  // written as hex, so blanks and control bytes stay
};

// The seed switch: the MDS probe and a management-address table, with the
// address type column after it as on real switches.
std::string seedRecording(const std::vector<Row>& rows) {
    std::string text = switchRecording("seed", kWwnSeed);
    for (const Row& row : rows) {
        text += std::string(kMgmtAddrEntry) + ".3." + row.index + "|4x|" + hexOctets(row.value) + "\n";
        text += std::string(kMgmtAddrEntry) + ".4." + row.index + "|2|2\n";
    }
    return text;
}

std::string listed(int number, const std::string& host, const std::string& wwn) {
    char line[128];
    std::snprintf(line, sizeof line, "%3d: %-18s %s\n", number, host.c_str(), wwn.c_str());
    return line;
}

// Three switches on 127.0.0.11, .12 and .13; nothing listens on the second.
// The seed on 127.0.0.10 lists them: cleanly under the community "public",
// among duplicates and unusable values under "messy".
class FabricDiscovery : public testing::Test {
protected:
    static void SetUpTestSuite() {
        first = std::make_unique<SnmpSimulator>("127.0.0.11");
        third = std::make_unique<SnmpSimulator>("127.0.0.13");
        for (const char* community : {"public", "messy", "hostless"}) {
            first->addRecordingText(community, switchRecording("first", kWwnA));
            third->addRecordingText(community, switchRecording("third", kWwnB));
        }
        ASSERT_TRUE(first->start()) << readFile(first->logPath());
        ASSERT_TRUE(third->start()) << readFile(third->logPath());
        const int silentPort = freeUdpPort("127.0.0.12");
        ASSERT_GT(silentPort, 0);
        host1 = first->endpoint();
        host2 = "127.0.0.12:" + std::to_string(silentPort);
        host3 = third->endpoint();

        seed = std::make_unique<SnmpSimulator>("127.0.0.10");
        seed->addRecordingText("public", seedRecording({{"1.1", "snmp://" + host1 + "/"},
                                                        {"1.2", "snmp://" + host2 + "/"},
                                                        {"1.3", "snmp://" + host3 + "/"}}));
        seed->addRecordingText("messy", seedRecording({
                                            {"1.1", "snmp://" + host3 + "/   "},
                                            {"1.2", "snmp://" + host1},
                                            {"1.3", "snmp://" + host3 + "/"},
                                            {"1.4", "http://" + host1 + "/eth-ip"},
                                            {"2.1", host2},
                                            {"2.2", "snmp://" + host2 + "/\x07"},
                                            {"2.3", "snmp://" + host3 + "\t"},
                                            {"2.4", "snmp://" + host2 + std::string(1, '\0')},
                                        }));
        seed->addRecordingText("hostless", seedRecording({{"1.1", "no address here"}, {"1.2", "snmp:///"}}));
        ASSERT_TRUE(seed->start()) << readFile(seed->logPath());
    }
    static void TearDownTestSuite() {
        seed.reset();
        first.reset();
        third.reset();
    }

    void SetUp() override {
        logDir = makeTempDir("pelmora-fabric");
        logPath = logDir + "/log";
        setenv("PELMORA_LOG", logPath.c_str(), 1);
        setenv("PELMORA_LOG_LEVEL", "1000", 1);
        // The request's own session parameters (3 retries of 10 s) would
        // keep a silent host busy for minutes.
        setenv("PELMORA_SNMP_TIMEOUT", "1", 1);
        setenv("PELMORA_SNMP_RETRIES", "1", 1);
    }
    void TearDown() override {
        for (const char* name : {"PELMORA_LOG", "PELMORA_LOG_LEVEL", "PELMORA_SNMP_TIMEOUT", "PELMORA_SNMP_RETRIES"})
            unsetenv(name);
        removeTree(logDir);
    }

    struct Outcome {
        bool result = false;
        std::string console;
        std::vector<std::string> discovered;
    };
    Outcome discover(const std::string& community) {
        Outcome outcome;
        MDSInt sw(seed->endpoint().c_str(), community.c_str(), 10, 3);
        testing::internal::CaptureStdout();
        outcome.result = sw.discovery();
        outcome.console = testing::internal::GetCapturedStdout();
        outcome.discovered = sw._discovered;
        EXPECT_EQ(discoverySession, nullptr);
        return outcome;
    }
    std::string running() const { return "\nRunning Discovery from MDS switch " + seed->endpoint() + "....."; }

    static std::unique_ptr<SnmpSimulator> first, third, seed;
    static std::string host1, host2, host3;
    std::string logDir, logPath;
};
std::unique_ptr<SnmpSimulator> FabricDiscovery::first, FabricDiscovery::third, FabricDiscovery::seed;
std::string FabricDiscovery::host1, FabricDiscovery::host2, FabricDiscovery::host3;

TEST_F(FabricDiscovery, SilentSwitchIsLoggedAndLeftOut) {
    const Outcome outcome = discover("public");
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.console, running() + "\n" + listed(1, host1, kWwnA) + listed(2, host3, kWwnB) + "\n");
    EXPECT_EQ(outcome.discovered, (std::vector<std::string>{host1, host3}));

    const std::vector<std::string> lines = logLinesWithoutTime(logPath);
    EXPECT_EQ(linesContaining(lines, "_verifyDiscoveredIP"),
              std::vector<std::string>{"3000 2 MDSInt::_verifyDiscoveredIP(): " + host2 + " _test_snmp_conn() FAILED"});
    EXPECT_EQ(linesContaining(lines, "charIPAddr=").size(), 3u);
}

TEST_F(FabricDiscovery, DuplicatesAndUnusableValuesGiveTheExpectedList) {
    const Outcome outcome = discover("messy");
    EXPECT_TRUE(outcome.result);
    // First appearance decides the order; the second switch is never tried.
    EXPECT_EQ(outcome.console, running() + "\n" + listed(1, host3, kWwnB) + listed(2, host1, kWwnA) + "\n");
    EXPECT_EQ(outcome.discovered, (std::vector<std::string>{host3, host1}));

    const std::vector<std::string> lines = logLinesWithoutTime(logPath);
    EXPECT_TRUE(linesContaining(lines, "_verifyDiscoveredIP").empty());
    const std::string parsed = "1000 2 MDSInt::_parseIPAddr(): charIPAddr=";
    // The values with a control byte or a byte 0 are not logged.
    EXPECT_EQ(linesContaining(lines, "charIPAddr="),
              (std::vector<std::string>{parsed + "snmp://" + host3 + "/", parsed + "snmp://" + host1,
                                        parsed + "snmp://" + host3 + "/", parsed + "http://" + host1 + "/eth-ip",
                                        parsed + host2, parsed + "snmp://" + host3}));
}

// `pelmora discover` ends with 0 only when a switch of the fabric answered;
// a seed whose table names no usable host is told apart in words.
TEST_F(FabricDiscovery, PelmoraEndsWithZeroOnlyWhenASwitchOfTheFabricAnswered) {
    struct Case {
        const char* community;
        int exitStatus;
        std::string printed;
        std::string said;
    };
    const Case cases[] = {
        {"public", 0, running() + "\n" + listed(1, host1, kWwnA) + listed(2, host3, kWwnB) + "\n", ""},
        {"hostless", 4, running() + "\n Zero Cisco MDS switches discovered\n\n",
         "pelmora: " + seed->endpoint() + " answered, but names no management address of a switch of its fabric\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.community);
        const ProcessResult run = runProcess({PELMORA_BINARY_DIR "/cli/pelmora", "discover", seed->endpoint(), "-c",
                                              c.community, "--timeout", "1", "--retries", "1"});
        EXPECT_EQ(run.exitStatus, c.exitStatus) << run.err;
        EXPECT_EQ(run.out, c.printed);
        if (c.said.empty())
            EXPECT_EQ(run.err.find("pelmora:"), std::string::npos) << run.err;
        else
            EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
}

// A TCP listener on loopback that tells whether anything connected to it: the
// kernel completes a connection into the backlog, so a non-blocking accept
// finds every connection made, accepted or not.
class TcpWitness {
public:
    TcpWitness() {
        _fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (_fd < 0 || bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(_fd, 8) != 0 || getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        _port = ntohs(address.sin_port);
    }
    ~TcpWitness() {
        if (_fd >= 0) close(_fd);
    }
    int port() const { return _port; }
    bool connected() const {
        const int accepted = accept(_fd, nullptr, nullptr);
        if (accepted < 0) return false;
        close(accepted);
        return true;
    }

private:
    int _fd = -1;
    int _port = 0;
};

// A seed whose table names a TCP transport and four addresses where nothing
// listens (each refuses with ICMP port unreachable): the TCP address is
// skipped and logged, no TCP connection is ever made, and the four refused
// addresses are tried and left out.
TEST(HostileFabric, TcpAddressIsSkippedAndNeverConnected) {
    TcpWitness witness;
    ASSERT_GT(witness.port(), 0);
    const std::string tcpHost = "tcp:127.0.0.1:" + std::to_string(witness.port());
    std::vector<Row> rows = {{"1.1", "snmp://" + tcpHost + "/"}};
    std::vector<std::string> refused;
    const char* const kRefusedRows[] = {"1.2", "1.3", "1.4", "1.5"};
    for (int i = 0; i < 4; ++i) {
        const std::string address = "127.0.0." + std::to_string(16 + i);
        const int port = refusingUdpPort(address);
        ASSERT_GT(port, 0);
        refused.push_back(address + ":" + std::to_string(port));
        rows.push_back({kRefusedRows[i], "snmp://" + refused.back() + "/"});
    }
    SnmpSimulator seed("127.0.0.15");
    seed.addRecordingText("public", seedRecording(rows));
    ASSERT_TRUE(seed.start()) << readFile(seed.logPath());

    const std::string logDir = makeTempDir("pelmora-hostile-fabric");
    const std::string log = logDir + "/pelmora.log";
    const ProcessResult run =
        runProcess({PELMORA_BINARY_DIR "/cli/pelmora", "discover", seed.endpoint(), "-c", "public", "--timeout",
                    "0.3", "--retries", "0", "--log", log, "--log-level", "1000"});
    EXPECT_EQ(run.exitStatus, 4) << run.out << run.err;
    EXPECT_EQ(run.out, "\nRunning Discovery from MDS switch " + seed.endpoint() + ".....\n\n");
    EXPECT_NE(run.err.find("none of the 4 management addresses of its fabric did"), std::string::npos) << run.err;
    EXPECT_FALSE(witness.connected());

    const std::vector<std::string> lines = logLinesWithoutTime(log);
    EXPECT_EQ(linesContaining(lines, "skipped"),
              std::vector<std::string>{"2000 2 MDSInt::_parseIPAddr(): skipped " + tcpHost + ": not a UDP host address"});
    std::vector<std::string> failed;
    for (const std::string& host : refused)
        failed.push_back("3000 2 MDSInt::_verifyDiscoveredIP(): " + host + " _test_snmp_conn() FAILED");
    EXPECT_EQ(linesContaining(lines, "_verifyDiscoveredIP"), failed);
    removeTree(logDir);
}

// The recorded switch lists three management hosts (127.0.0.41 to .43, each
// under several schemes). The test copies the recording with each host given
// a port of its own where a silent socket of the test listens, so nothing
// else on the machine (an agent on 127.0.0.41:161, say) can answer there.
// The module's request still succeeds and prints no numbered line; pelmora
// says that none of the three answered and ends with 4, not with the 0 of a
// discovery that found switches. With short SNMP timeouts it ends long
// before the module's own parameters (3 retries of 10 s per probe) would
// let it.
TEST(PelmoraDiscover, RecordedSwitchWithSilentFabricSaysNoneAnswered) {
    std::string recording = readFile(PELMORA_SHARED_DIR "/recordings/nexus-5020-a.snmprec");
    std::vector<std::unique_ptr<SilentUdpPort>> fabric;
    std::vector<std::string> hosts;
    for (const std::string host : {"127.0.0.41", "127.0.0.42", "127.0.0.43"}) {
        fabric.push_back(std::make_unique<SilentUdpPort>(host));
        ASSERT_GT(fabric.back()->port(), 0) << host;
        hosts.push_back(fabric.back()->endpoint());
        for (size_t at = recording.find("//" + host); at != std::string::npos;
             at = recording.find("//" + host, at + 1)) {
            recording.replace(at + 2, host.size(), hosts.back());
        }
    }
    SnmpSimulator simulator("127.0.0.14");
    simulator.addRecordingText("nexus-5020-a", recording);
    ASSERT_TRUE(simulator.start(60)) << readFile(simulator.logPath());
    const std::string logDir = makeTempDir("pelmora-discover-cli");
    const std::string log = logDir + "/pelmora.log";

    const ProcessResult run =
        runProcess({PELMORA_BINARY_DIR "/cli/pelmora", "discover", simulator.endpoint(), "-c", "nexus-5020-a",
                    "--timeout", "0.5", "--retries", "1", "--log", log, "--log-level", "1000"});
    EXPECT_EQ(run.exitStatus, 4) << run.out << run.err;
    EXPECT_EQ(run.out, "\nRunning Discovery from MDS switch " + simulator.endpoint() + ".....\n\n");
    EXPECT_NE(run.err.find("pelmora: " + simulator.endpoint() +
                           " answered, but none of the 3 management addresses of its fabric did"),
              std::string::npos)
        << run.err;
    EXPECT_LT(run.seconds, 60.0);

    const std::vector<std::string> lines = logLinesWithoutTime(log);
    EXPECT_EQ(linesContaining(lines, "charIPAddr=").size(), 10u);
    EXPECT_EQ(linesContaining(lines, "_verifyDiscoveredIP"),
              (std::vector<std::string>{"3000 2 MDSInt::_verifyDiscoveredIP(): " + hosts[0] + " _test_snmp_conn() FAILED",
                                        "3000 2 MDSInt::_verifyDiscoveredIP(): " + hosts[1] + " _test_snmp_conn() FAILED",
                                        "3000 2 MDSInt::_verifyDiscoveredIP(): " + hosts[2] + " _test_snmp_conn() FAILED"}));
    for (const auto& port : fabric) EXPECT_TRUE(port->received()) << port->endpoint();
    EXPECT_EQ(linesContaining(lines, "touchedfile"), std::vector<std::string>{"1000 2 MDSGlobal::dicovery() touchedfile=1"});
    removeTree(logDir);
}

}  // namespace

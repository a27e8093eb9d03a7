// End to end: the built `pelmora traps` listener on a loopback port, real
// traps and informs from net-snmp's snmptrap / snmpinform, and the trap
// records it leaves, compared byte for byte; bursts of raw datagrams against
// a small queue or a small receive buffer, every datagram accounted for; a
// record that cannot be written, counted as such; informs answered only once
// recorded (a listener killed outright lost none it answered); temporary
// files of ended processes removed at start.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "listener/listener_process.h"
#include "traps/trap_catalogue.h"
#include "support/snmpsim.h"
#include "support/test_process.h"
#include "support/trap_datagrams.h"
#include "traps/trap_test_util.h"

namespace {

using traptest::ExpectedParameter;
using traptest::ExpectedRecord;
using traptest::recordOf;
using traptest::row;

// ---------------------------------------------------------------------------
// Cases

// One thing sent to the listener. A command's "PORT" argument is replaced by
// the listener's address; a notification is awaited on the listener's
// output before the next send.
struct Send {
    std::vector<std::string> command;  // empty: send `datagram` instead
    std::string datagram;
    bool notification = true;
    int expectedExit = 0;
};

Send command(std::vector<std::string> argv) { return Send{std::move(argv), {}, true, 0}; }

Send garbage(std::string bytes) { return Send{{}, std::move(bytes), false, 0}; }

struct ListenerCase {
    const char* label;
    std::vector<Send> sends;
    std::vector<std::optional<ExpectedRecord>> records;  // one per notification, in order
    std::string counts;  // the lines printed on stop
    std::string listen = "udp:127.0.0.1:0";
    int stopSignal = SIGTERM;
};

void PrintTo(const ListenerCase& c, std::ostream* out) { *out << c.label; }

// The counts printed on stop when nothing was dropped and every record could
// be written.
std::string counts(int received, int records, int unknown, int unparsable, int notWritten = 0) {
    return "traps received: " + std::to_string(received) + "\nrecords written: " + std::to_string(records) +
           "\nunknown traps: " + std::to_string(unknown) + "\nrecords not written: " + std::to_string(notWritten) +
           "\nunparsable datagrams: " + std::to_string(unparsable) +
           "\ndatagrams received: " + std::to_string(received + unparsable) +
           "\ndatagrams dropped by the listener: 0\ndatagrams dropped by the kernel: 0"
           "\ndatagrams not yet converted: 0\n";
}

std::vector<std::string> v2c(const std::string& upTime, const std::string& trapOid,
                             const std::vector<std::string>& bindings, const char* community = "public") {
    std::vector<std::string> argv = {"snmptrap", "-v", "2c", "-c", community, "PORT", upTime, trapOid};
    argv.insert(argv.end(), bindings.begin(), bindings.end());
    return argv;
}

const std::vector<std::string> kIfBindings6 = {
    ".1.3.6.1.2.1.2.2.1.1.7", "i", "7",   ".1.3.6.1.2.1.2.2.1.7.7", "i", "2",
    ".1.3.6.1.2.1.2.2.1.8.7", "i", "2",   ".1.3.6.1.4.1.9.9.289.1.1.2.1.7.7", "i", "18",
    ".1.3.6.1.2.1.31.1.1.1.1.7", "s", "fc1/7", ".1.3.6.1.2.1.2.2.1.2.7", "s", "port 7"};

std::vector<ListenerCase> listenerCases() {
    std::vector<ListenerCase> cases;
    const std::vector<ExpectedParameter> linkDownParameters = {
        {"INTEGER", "ifIndex", "7"}, {"INTEGER", "ifAdminStatus", "2"}, {"INTEGER", "ifOperStatus", "2"},
        {"INTEGER", "fcIfOperStatusCause", "18"}};
    {  // No snmpTrapAddress.0: the datagram's source names the switch.
        ListenerCase c{"linkDown v2c with four bindings, address from the source", {}, {}, counts(1, 1, 0, 0)};
        c.sends = {command(v2c("123", ".1.3.6.1.6.3.1.1.5.3",
                                std::vector<std::string>(kIfBindings6.begin(), kIfBindings6.begin() + 12)))};
        ExpectedRecord record = recordOf("linkDown");
        record.genericTrap = "2";
        record.timeStamp = "123";
        record.trapLen = "4";
        record.parameters = linkDownParameters;
        c.records = {record};
        cases.push_back(c);
    }
    {
        ListenerCase c{"linkDown v2c with six bindings", {}, {}, counts(1, 1, 0, 0)};
        c.sends = {command(v2c("456", ".1.3.6.1.6.3.1.1.5.3", kIfBindings6))};
        ExpectedRecord record = recordOf("linkDown");
        record.genericTrap = "2";
        record.timeStamp = "456";
        record.trapLen = "6";
        record.parameters = linkDownParameters;
        c.records = {record};
        cases.push_back(c);
    }
    {  // Markup in a value, an existing reference, and snmpTrapAddress.0.
        ListenerCase c{"linkUp with markup characters and snmpTrapAddress.0", {}, {}, counts(1, 1, 0, 0)};
        c.sends = {command(v2c("789", ".1.3.6.1.6.3.1.1.5.4",
                                {".1.3.6.1.2.1.2.2.1.1.9", "i", "9", ".1.3.6.1.2.1.2.2.1.7.9", "i", "1",
                                 ".1.3.6.1.2.1.2.2.1.8.9", "i", "1", ".1.3.6.1.4.1.9.9.289.1.1.2.1.1.9", "s",
                                 "a&b <c> \"d\" &#38;", ".1.3.6.1.6.3.18.1.3.0", "a", "127.9.8.7"}))};
        ExpectedRecord record = recordOf("linkUp");
        record.address = "127.9.8.7";
        record.genericTrap = "3";
        record.timeStamp = "789";
        record.trapLen = "5";
        record.parameters = {{"INTEGER", "ifIndex", "9"},
                             {"INTEGER", "ifAdminStatus", "1"},
                             {"INTEGER", "ifOperStatus", "1"},
                             {"OCTET STRING", "fcIfOperMode", "a&#38;b &#60;c&#62; &#34;d&#34; &#38;#38;"}};
        c.records = {record};
        cases.push_back(c);
    }
    {
        ListenerCase c{"coldStart with bindings writes none", {}, {}, counts(1, 1, 0, 0)};
        c.sends = {command(v2c("5", ".1.3.6.1.6.3.1.1.5.1",
                                {".1.3.6.1.2.1.1.5.0", "s", "switch-a", ".1.3.6.1.2.1.2.2.1.1.1", "i", "1"}))};
        ExpectedRecord record = recordOf("coldStart");
        record.genericTrap = "0";
        record.timeStamp = "5";
        record.trapLen = "2";
        c.records = {record};
        cases.push_back(c);
    }
    {  // SNMPv1: the enterprise OID alone is the FC-management trap; the
       // agent-addr field names the switch.
        ListenerCase c{"FCMGMT v1 trap", {}, {}, counts(1, 1, 0, 0)};
        c.sends = {command({"snmptrap", "-v", "1", "-c", "fabric", "PORT", ".1.3.6.1.3.94", "127.3.4.5", "6", "1",
                            "2500", ".1.3.6.1.3.94.1.6.1.6.16.0.0.5.48.0.26.191.0.0.0.0.0.0.0.0.13", "i", "3",
                            ".1.3.6.1.3.94.1.6.1.5.16.0.0.5.48.0.26.191.0.0.0.0.0.0.0.0.13", "i", "2"})};
        ExpectedRecord record = recordOf("connUnitStatusChange", "fabric");
        record.address = "127.3.4.5";
        record.specificTrap = "1";
        record.timeStamp = "2500";
        record.trapLen = "2";
        record.parameters = {{"INTEGER", "connUnitStatus", "3"}, {"INTEGER", "connUnitState", "2"}};
        record.special = "13";
        c.records = {record};
        cases.push_back(c);
    }
    {  // snmpinform exits 0 only when the listener acknowledged.
        ListenerCase c{"v2c inform is acknowledged and recorded", {}, {}, counts(1, 1, 0, 0)};
        c.sends = {command({"snmpinform", "-v", "2c", "-c", "public", "-r", "0", "-t", "15", "PORT", "77",
                            ".1.3.6.1.4.1.9.9.282.1.3.0.1", ".1.3.6.1.4.1.9.9.282.1.1.1.1.1.1.4", "u", "4",
                            ".1.3.6.1.4.1.9.9.282.1.1.1.1.6.4", "i", "1", ".1.3.6.1.4.1.9.9.282.1.1.1.1.7.4", "i",
                            "2"})};
        ExpectedRecord record = recordOf("vsanStatusChange");
        record.specificTrap = "1";
        record.timeStamp = "77";
        record.trapLen = "3";
        record.parameters = {{"Gauge32", "notifyVsanIndex", "4"},
                             {"INTEGER", "vsanAdminState", "1"},
                             {"INTEGER", "vsanOperState", "2"}};
        c.records = {record};
        cases.push_back(c);
    }
    {  // Not in the catalogue: counted, no record, the listener goes on.
        ListenerCase c{"unknown OID and a catalogue OID with one more sub-identifier", {}, {}, counts(3, 1, 2, 0)};
        c.sends = {command(v2c("1", ".1.3.6.1.4.1.99999.0.1", {})),
                   command(v2c("2", ".1.3.6.1.6.3.1.1.5.3.1", {".1.3.6.1.2.1.2.2.1.1.7", "i", "7"})),
                   command(v2c("3", ".1.3.6.1.6.3.1.1.5.2", {}))};
        ExpectedRecord record = recordOf("warmStart");
        record.genericTrap = "1";
        record.timeStamp = "3";
        c.records = {std::nullopt, std::nullopt, record};
        cases.push_back(c);
    }
    {  // TimeTicks past 2^31 (about 248 days of uptime) stay positive.
        ListenerCase c{"time stamp above 2^31", {}, {}, counts(1, 1, 0, 0)};
        c.sends = {command(v2c("3000000000", ".1.3.6.1.4.1.9.9.41.2.0.1",
                                {".1.3.6.1.4.1.9.9.41.1.2.3.1.2.12", "s", "SYSLOG", ".1.3.6.1.4.1.9.9.41.1.2.3.1.3.12",
                                 "i", "3"}))};
        ExpectedRecord record = recordOf("clogMessageGenerated");
        record.specificTrap = "1";
        record.timeStamp = "3000000000";
        record.trapLen = "2";
        record.parameters = {{"OCTET STRING", "clogHistFacility", "SYSLOG"}, {"INTEGER", "clogHistSeverity", "3"}};
        c.records = {record};
        cases.push_back(c);
    }
    {  // Garbage and an SNMPv3 trap without credentials are counted and survived.
        std::mt19937 generator(1234);
        std::string random(512, '\0');
        for (char& byte : random) byte = static_cast<char>(generator() & 0xff);
        ListenerCase c{"random bytes, an empty datagram and SNMPv3 without credentials, stopped by SIGINT", {},
                       {}, counts(1, 1, 0, 3)};
        c.stopSignal = SIGINT;
        Send v3 = command({"snmptrap", "-v", "3", "-u", "nobody", "-l", "noAuthNoPriv", "-e", "0x80001f8880aabbccdd",
                           "PORT", "9", ".1.3.6.1.6.3.1.1.5.1"});
        v3.notification = false;
        c.sends = {garbage(random), garbage(std::string(1, '\0')), v3, command(v2c("4", ".1.3.6.1.6.3.1.1.5.5", {}))};
        ExpectedRecord record = recordOf("authenticationFailure");
        record.genericTrap = "4";
        record.timeStamp = "4";
        c.records = {record};
        cases.push_back(c);
    }
    {  // A long value full of markup: each character becomes its reference.
        ListenerCase c{"long value full of markup", {}, {}, counts(1, 1, 0, 0)};
        c.sends = {command(v2c("8", ".1.3.6.1.4.1.9.9.300.0.1",
                                {".1.3.6.1.4.1.9.9.300.1.1.1.1.3.1", "s", std::string(20000, '<')}))};
        ExpectedRecord record = recordOf("ccmSmtpServerFailNotif");
        record.specificTrap = "1";
        record.timeStamp = "8";
        record.trapLen = "1";
        std::string escaped;
        for (int i = 0; i < 20000; ++i) escaped += "&#60;";
        record.parameters = {{"OCTET STRING", "ccmSmtpServersPort", escaped}};
        c.records = {record};
        cases.push_back(c);
    }
    {  // Over IPv6 the source is no IPv4 address: only snmpTrapAddress.0 names the switch.
        ListenerCase c{"IPv6 source: address unknown unless snmpTrapAddress.0", {}, {}, counts(2, 2, 0, 0)};
        c.listen = "udp6:[::1]:0";
        c.sends = {command(v2c("10", ".1.3.6.1.6.3.1.1.5.1", {})),
                   command(v2c("11", ".1.3.6.1.6.3.1.1.5.1", {".1.3.6.1.6.3.18.1.3.0", "a", "127.6.6.6"}))};
        ExpectedRecord unknown = recordOf("coldStart");
        unknown.address = "unknown";
        unknown.genericTrap = "0";
        unknown.timeStamp = "10";
        ExpectedRecord named = recordOf("coldStart");
        named.address = "127.6.6.6";
        named.genericTrap = "0";
        named.timeStamp = "11";
        named.trapLen = "1";
        c.records = {unknown, named};
        cases.push_back(c);
    }
    return cases;
}

class TrapListenerTest : public ::testing::TestWithParam<ListenerCase> {
protected:
    void SetUp() override {
        // snmptrap needs no MIB modules for numeric OIDs.
        setenv("MIBS", "", 1);
        setenv("MIBDIRS", "", 1);
        ASSERT_EQ(access(kPelmora, X_OK), 0) << kPelmora;
    }
};

TEST_P(TrapListenerTest, WritesRecordsAndCounts) {
    const ListenerCase& c = GetParam();
    TempDir output;
    TempDir scratch;
    ListenerProcess listener;
    ASSERT_TRUE(listener.start(c.listen, output.path(), scratch.path() + "/stderr"))
        << readFile(scratch.path() + "/stderr");
    const std::string& target = listener.address();

    std::vector<std::string> recordPaths;  // "" for no record
    for (const Send& send : c.sends) {
        if (send.command.empty()) {
            sendDatagram(listener.port(), send.datagram);
        } else {
            std::vector<std::string> argv = send.command;
            for (std::string& arg : argv) {
                if (arg == "PORT") arg = target;
            }
            EXPECT_EQ(runCommand(argv), send.expectedExit) << argv[0];
        }
        if (!send.notification) continue;
        const std::optional<std::string> line = listener.readLine();
        ASSERT_TRUE(line.has_value()) << "no trap line";
        const size_t colon = line->find(": ");
        ASSERT_EQ(line->rfind("trap ", 0), 0u) << *line;
        ASSERT_NE(colon, std::string::npos) << *line;
        const std::string result = line->substr(colon + 2);
        recordPaths.push_back(result == "no record" ? "" : result);
    }

    int status = -1;
    std::string printed;
    for (const std::string& line : listener.stop(c.stopSignal, status)) printed += line + "\n";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed, c.counts);

    ASSERT_EQ(recordPaths.size(), c.records.size());
    size_t files = 0;
    for (size_t i = 0; i < c.records.size(); ++i) {
        SCOPED_TRACE("notification " + std::to_string(i + 1));
        if (!c.records[i]) {
            EXPECT_EQ(recordPaths[i], "");
            continue;
        }
        ++files;
        ASSERT_NE(recordPaths[i], "");
        EXPECT_EQ(recordPaths[i].rfind(output.path() + "/cisco_" + c.records[i]->address + "_", 0), 0u)
            << recordPaths[i];
        EXPECT_EQ(readFile(recordPaths[i]), c.records[i]->text());
    }
    EXPECT_EQ(output.entries().size(), files);
}

INSTANTIATE_TEST_SUITE_P(Cases, TrapListenerTest, ::testing::ValuesIn(listenerCases()));

// ---------------------------------------------------------------------------
// Options

TEST(TrapListenerOptionsTest, CountStopsTheListener) {
    setenv("MIBS", "", 1);
    TempDir output;
    TempDir scratch;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        execl(kPelmora, kPelmora, "traps", "--listen", "udp:127.0.0.1:0", "-o", output.path().c_str(), "--count",
              "2", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    FILE* out = fdopen(pipeFds[0], "r");
    char line[256] = "";
    ASSERT_NE(fgets(line, sizeof line, out), nullptr);
    const std::string ready = line;
    const std::string target = "udp:127.0.0.1:" + ready.substr(ready.rfind(':') + 1, ready.size() - ready.rfind(':') - 2);
    EXPECT_EQ(runCommand({"snmptrap", "-v", "2c", "-c", "public", target, "1", ".1.3.6.1.6.3.1.1.5.1"}), 0);
    EXPECT_EQ(runCommand({"snmptrap", "-v", "2c", "-c", "public", target, "2", ".1.3.6.1.4.1.99999.1"}), 0);
    std::string rest;
    while (fgets(line, sizeof line, out) != nullptr) rest += line;  // ends when the listener exits
    fclose(out);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(rest, counts(2, 1, 1, 0));
    EXPECT_EQ(output.entries().size(), 1u);
}

struct UsageCase {
    std::vector<std::string> args;
    int exit;
};

void PrintTo(const UsageCase& c, std::ostream* out) {
    for (const std::string& arg : c.args) *out << arg << " ";
}

class TrapListenerUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(TrapListenerUsageTest, RefusesBeforeListening) {
    std::vector<std::string> argv = {kPelmora, "traps"};
    argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
    EXPECT_EQ(runCommand(argv), GetParam().exit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrapListenerUsageTest,
    ::testing::Values(UsageCase{{"--count", "0"}, 2}, UsageCase{{"--count", "x"}, 2},
                      UsageCase{{"--timeout", "-1"}, 2}, UsageCase{{"--timeout"}, 2},
                      UsageCase{{"--bogus"}, 2}, UsageCase{{"--listen", ""}, 2},
                      UsageCase{{"--queue-size", "0"}, 2}, UsageCase{{"--queue-size", "12Q"}, 2},
                      UsageCase{{"--receive-buffer", "-4K"}, 2}, UsageCase{{"--receive-buffer"}, 2},
                      UsageCase{{"--listen", "udp:127.0.0.1:0", "-o", "/nonexistent/folder"}, 1}));

TEST(TrapListenerOptionsTest, PortInUseIsAFailure) {
    int port = 0;
    const int fd = boundLoopbackUdpSocket(port);
    ASSERT_GE(fd, 0);
    const std::string taken = "udp:127.0.0.1:" + std::to_string(port);
    EXPECT_EQ(runCommand({kPelmora, "traps", "--listen", taken, "--timeout", "1"}), 1);
    close(fd);
}

// After `traps`, --timeout is the listener's idle time; before it, the SNMP
// timeout of the other commands, which the listener does not take. Each run
// is held by timeout(1) for at most 5 s: a listener that stops by itself
// exits 0, one still listening is ended with 124.
TEST(TrapListenerOptionsTest, IdleTimeoutIsTheOneAfterTraps) {
    TempDir output;
    const struct {
        std::vector<std::string> options;  // around "traps"
        int status;
    } cases[] = {
        {{"--timeout", "3600", "traps", "--timeout", "0.5"}, 0},
        {{"--timeout", "0.5", "traps"}, 124},
        {{"traps", "--timeout", "0.5"}, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {"/usr/bin/timeout", "5", kPelmora};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.insert(argv.end(), {"--listen", "udp:127.0.0.1:0", "-o", output.path()});
        std::string shown;
        for (const std::string& option : c.options) shown += option + " ";
        EXPECT_EQ(runCommand(argv), c.status) << shown;
    }
}

// ---------------------------------------------------------------------------
// Nothing lost unseen

// The counts printed by the listener ("name: number" lines), by name.
std::map<std::string, long> countsOf(const std::vector<std::string>& lines) {
    std::map<std::string, long> values;
    for (const std::string& line : lines) {
        const size_t colon = line.find(": ");
        if (colon == std::string::npos || line.rfind("trap ", 0) == 0) continue;
        values[line.substr(0, colon)] = std::atol(line.c_str() + colon + 2);
    }
    return values;
}

struct LossCase {
    const char* label;
    std::vector<std::string> options;
    const char* lossLine;  // the count that must show the loss
};

void PrintTo(const LossCase& c, std::ostream* out) { *out << c.label; }

class TrapListenerLossTest : public ::testing::TestWithParam<LossCase> {};

// The listener is stopped (SIGSTOP) while a burst arrives, so the burst
// meets a full queue or a full receive buffer however fast the machine is;
// then it runs on and is stopped. Every datagram sent is received or
// counted as dropped, and every one received is a record.
TEST_P(TrapListenerLossTest, EveryDatagramSentIsReceivedOrCountedAsDropped) {
    constexpr int kBurst = 2000;
    const LossCase& c = GetParam();
    TempDir output;
    TempDir scratch;
    ListenerProcess listener;
    ASSERT_TRUE(listener.start("udp:127.0.0.1:0", output.path(), scratch.path() + "/stderr", c.options))
        << readFile(scratch.path() + "/stderr");
    ASSERT_EQ(kill(listener.pid(), SIGSTOP), 0);
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in to = loopbackAddress(listener.port());
    const std::string datagram = coldStartTrap();
    int sent = 0;
    for (int i = 0; i < kBurst; ++i) {
        if (sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
            static_cast<ssize_t>(datagram.size())) {
            ++sent;
        }
    }
    close(fd);
    ASSERT_EQ(sent, kBurst);
    ASSERT_EQ(kill(listener.pid(), SIGCONT), 0);

    int status = -1;
    const std::vector<std::string> lines = listener.stop(SIGTERM, status);
    EXPECT_EQ(status, 0);
    std::map<std::string, long> counts = countsOf(lines);
    SCOPED_TRACE(::testing::PrintToString(lines));
    EXPECT_GT(counts[c.lossLine], 0) << "the burst must have met the small " << c.label;
    EXPECT_EQ(counts["datagrams received"] + counts["datagrams dropped by the kernel"], kBurst);
    EXPECT_EQ(counts["traps received"] + counts["datagrams dropped by the listener"] +
                  counts["datagrams not yet converted"] + counts["unparsable datagrams"],
              counts["datagrams received"]);
    EXPECT_EQ(counts["datagrams not yet converted"], 0) << "a stop converts what was received";
    EXPECT_EQ(counts["records written"], counts["traps received"]);
    EXPECT_EQ(static_cast<long>(output.entries().size()), counts["records written"]);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrapListenerLossTest,
    ::testing::Values(LossCase{"queue", {"--queue-size", "4K"}, "datagrams dropped by the listener"},
                      LossCase{"receive buffer", {"--receive-buffer", "4K"}, "datagrams dropped by the kernel"}));

// A record whose folder is gone is a record not written, not an unknown
// trap; a folder made again under the same name takes the next record.
// SIGUSR1 shows the counts while the listener runs.
TEST(TrapListenerRecordsTest, RecordThatCannotBeWrittenIsCountedAsSuch) {
    setenv("MIBS", "", 1);
    setenv("MIBDIRS", "", 1);
    TempDir scratch;
    const std::string folder = scratch.path() + "/records";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ListenerProcess listener;
    ASSERT_TRUE(listener.start("udp:127.0.0.1:0", folder, scratch.path() + "/stderr"))
        << readFile(scratch.path() + "/stderr");
    ASSERT_EQ(rmdir(folder.c_str()), 0);

    const std::vector<std::string> trap = {"snmptrap", "-v", "2c", "-c", "public", listener.address(), "1",
                                           ".1.3.6.1.6.3.1.1.5.1"};
    EXPECT_EQ(runCommand(trap), 0);
    EXPECT_EQ(listener.readLine(), std::optional<std::string>("trap .1.3.6.1.6.3.1.1.5.1: record not written"));

    ASSERT_EQ(kill(listener.pid(), SIGUSR1), 0);
    std::string running;
    for (int i = 0; i < 9; ++i) running += listener.readLine().value_or("(none)") + "\n";
    EXPECT_EQ(running, counts(1, 0, 0, 0, 1));

    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    EXPECT_EQ(runCommand(trap), 0);
    const std::optional<std::string> written = listener.readLine();
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->rfind("trap .1.3.6.1.6.3.1.1.5.1: " + folder + "/cisco_127.0.0.1_", 0), 0u) << *written;

    int status = -1;
    std::string printed;
    for (const std::string& line : listener.stop(SIGTERM, status)) printed += line + "\n";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed, counts(2, 1, 0, 0, 1));
    EXPECT_NE(readFile(scratch.path() + "/stderr").find("a trap record could not be written into " + folder),
              std::string::npos);
    std::filesystem::remove_all(folder);
}

// An inform is answered with its own request id, bindings and zero error
// fields: from its own bytes when its error fields are zero, through
// net-snmp after parsing when they are not. Both become records.
TEST(TrapListenerInformTest, InformsAreAnsweredEitherWay) {
    // snmpinform -v 2c -c public ADDRESS 1 .1.3.6.1.6.3.1.1.5.1
    const std::string inform = coldStartInform();
    std::string expected = inform;
    expected[kPduTagOffset] = static_cast<char>(kResponsePduTag);

    TempDir output;
    TempDir scratch;
    ListenerProcess listener;
    ASSERT_TRUE(listener.start("udp:127.0.0.1:0", output.path(), scratch.path() + "/stderr"))
        << readFile(scratch.path() + "/stderr");
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in to = loopbackAddress(listener.port());
    // Each case with a request id of its own (last byte at 20), so a second
    // answer to one inform cannot pass for the answer to the next.
    for (const char errorStatus : {'\0', '\1'}) {
        SCOPED_TRACE("error-status " + std::to_string(errorStatus));
        std::string sent = inform;
        sent[kErrorStatusOffset] = errorStatus;
        sent[kRequestIdLastOffset] = static_cast<char>(0x4c + errorStatus);
        expected[kRequestIdLastOffset] = sent[kRequestIdLastOffset];
        ASSERT_EQ(sendto(fd, sent.data(), sent.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
                  static_cast<ssize_t>(sent.size()));
        pollfd ready{fd, POLLIN, 0};
        ASSERT_EQ(poll(&ready, 1, 20000), 1) << "no answer";
        char answer[512];
        const ssize_t n = recv(fd, answer, sizeof answer, 0);
        EXPECT_EQ(std::string(answer, n > 0 ? static_cast<size_t>(n) : 0), expected);
        const std::optional<std::string> line = listener.readLine();
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(line->rfind("trap .1.3.6.1.6.3.1.1.5.1: " + output.path() + "/cisco_", 0), 0u) << *line;
    }
    // Each inform was answered once: nothing more arrives.
    pollfd more{fd, POLLIN, 0};
    EXPECT_EQ(poll(&more, 1, 1000), 0) << "an inform was answered twice";
    close(fd);
    int status = -1;
    std::string printed;
    for (const std::string& line : listener.stop(SIGTERM, status)) printed += line + "\n";
    EXPECT_EQ(printed, counts(2, 2, 0, 0));
}

// An inform whose record could not be written is not answered, so its
// sender sends it again; the resend, once the folder is back, is answered
// and recorded (the first try was not remembered as answered).
TEST(TrapListenerInformTest, InformWhoseRecordIsNotWrittenIsNotAnswered) {
    TempDir scratch;
    const std::string folder = scratch.path() + "/records";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ListenerProcess listener;
    ASSERT_TRUE(listener.start("udp:127.0.0.1:0", folder, scratch.path() + "/stderr"))
        << readFile(scratch.path() + "/stderr");
    ASSERT_EQ(rmdir(folder.c_str()), 0);
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in to = loopbackAddress(listener.port());
    const std::string inform = coldStartInform(0x30001, 7);
    std::string expected = inform;
    expected[kPduTagOffset] = static_cast<char>(kResponsePduTag);

    ASSERT_EQ(sendto(fd, inform.data(), inform.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(inform.size()));
    // The line comes after the answer would have been sent.
    EXPECT_EQ(listener.readLine(), std::optional<std::string>("trap .1.3.6.1.6.3.1.1.5.1: record not written"));
    pollfd none{fd, POLLIN, 0};
    EXPECT_EQ(poll(&none, 1, 1000), 0) << "an inform without its record was answered";

    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(sendto(fd, inform.data(), inform.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(inform.size()));
    pollfd ready{fd, POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 20000), 1) << "the resend was not answered";
    char answer[512];
    const ssize_t n = recv(fd, answer, sizeof answer, 0);
    EXPECT_EQ(std::string(answer, n > 0 ? static_cast<size_t>(n) : 0), expected);
    const std::optional<std::string> line = listener.readLine();
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->rfind("trap .1.3.6.1.6.3.1.1.5.1: " + folder + "/cisco_", 0), 0u) << *line;
    close(fd);
    int status = -1;
    std::string printed;
    for (const std::string& printedLine : listener.stop(SIGTERM, status)) printed += printedLine + "\n";
    EXPECT_EQ(printed, counts(2, 1, 0, 0, 1));
    std::filesystem::remove_all(folder);
}

// ---------------------------------------------------------------------------
// Informs answered only once recorded

namespace killed {

// The timeStamp attribute of every record in the folder.
std::set<uint32_t> recordedTimeStamps(const std::string& folder) {
    std::set<uint32_t> stamps;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.') continue;  // a temporary file is no record
        const std::string text = readFile(entry.path().string());
        const size_t at = text.find("timeStamp=\"");
        if (at != std::string::npos) stamps.insert(static_cast<uint32_t>(std::stoul(text.substr(at + 11))));
    }
    return stamps;
}

}  // namespace killed

// A burst of informs, each sent again after a second without an answer;
// once a share of them is answered the listener is killed outright. Every
// inform the sender saw answered has its record: the answer comes only once
// the record is written.
TEST(TrapListenerInformTest, KilledListenerLosesNoAnsweredInform) {
    constexpr uint32_t kInforms = 4000;
    constexpr uint32_t kKillAfter = 600;  // answers
    constexpr size_t kWindow = 64;
    constexpr uint32_t kFirstTicks = 100000;
    TempDir output;
    TempDir scratch;
    ListenerProcess listener;
    ASSERT_TRUE(listener.start("udp:127.0.0.1:0", output.path(), scratch.path() + "/stderr"))
        << readFile(scratch.path() + "/stderr");
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in to = loopbackAddress(listener.port());

    std::map<std::string, uint32_t> answerOf;  // expected answer bytes -> inform
    std::vector<std::string> informs(kInforms);
    std::vector<bool> answered(kInforms, false);
    std::vector<std::chrono::steady_clock::time_point> sentAt(kInforms);
    for (uint32_t i = 0; i < kInforms; ++i) {
        informs[i] = coldStartInform(0x10000 + i, kFirstTicks + i);
        std::string answer = informs[i];
        answer[kPduTagOffset] = static_cast<char>(kResponsePduTag);
        answerOf[answer] = i;
    }
    auto send = [&](uint32_t i) {
        sendto(fd, informs[i].data(), informs[i].size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        sentAt[i] = std::chrono::steady_clock::now();
    };
    std::set<uint32_t> inFlight;
    uint32_t next = 0;
    size_t answers = 0;
    auto readAnswers = [&](int waitMs) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, waitMs) != 1) return;
        char bytes[2048];
        ssize_t n;
        while ((n = recv(fd, bytes, sizeof bytes, MSG_DONTWAIT)) > 0) {
            const auto found = answerOf.find(std::string(bytes, static_cast<size_t>(n)));
            if (found == answerOf.end() || answered[found->second]) continue;
            answered[found->second] = true;
            inFlight.erase(found->second);
            ++answers;
        }
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (answers < kKillAfter && std::chrono::steady_clock::now() < giveUp) {
        while (next < kInforms && inFlight.size() < kWindow) {
            send(next);
            inFlight.insert(next++);
        }
        readAnswers(10);
        const auto now = std::chrono::steady_clock::now();
        for (uint32_t i : inFlight) {
            if (now - sentAt[i] > std::chrono::seconds(1)) send(i);
        }
    }
    ASSERT_GE(answers, kKillAfter) << "the listener answered too few informs";
    // A full window more on its way, then the end.
    for (uint32_t i = 0; i < kWindow && next < kInforms; ++i) send(next++);
    ASSERT_EQ(kill(listener.pid(), SIGKILL), 0);
    int status = 0;
    listener.stop(0, status);
    readAnswers(200);  // answers sent before the end, still in this socket
    close(fd);
    ASSERT_LT(answers, next) << "informs were on their way when the listener was killed";

    const std::set<uint32_t> stamps = killed::recordedTimeStamps(output.path());
    size_t lost = 0;
    for (uint32_t i = 0; i < kInforms; ++i) {
        if (answered[i] && stamps.count(kFirstTicks + i) == 0) ++lost;
    }
    EXPECT_EQ(lost, 0u) << answers << " informs answered, " << stamps.size() << " records";
}

// A sender that did not get the answer in time sends the same inform again
// (same bytes, same port): it is answered again without a second record,
// for each of the two ways of answering; another inform from the same port
// is a new record.
TEST(TrapListenerInformTest, InformSentAgainIsAnsweredWithoutASecondRecord) {
    TempDir output;
    TempDir scratch;
    ListenerProcess listener;
    ASSERT_TRUE(listener.start("udp:127.0.0.1:0", output.path(), scratch.path() + "/stderr"))
        << readFile(scratch.path() + "/stderr");
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in to = loopbackAddress(listener.port());
    std::string plain = coldStartInform(0x20001, 5001);
    std::string withErrorStatus = coldStartInform(0x20002, 5002);
    withErrorStatus[22] = '\1';  // error-status 1: answered through net-snmp
    std::string other = coldStartInform(0x20003, 5003);
    for (const std::string* inform : {&plain, &plain, &withErrorStatus, &withErrorStatus, &other}) {
        ASSERT_EQ(sendto(fd, inform->data(), inform->size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
                  static_cast<ssize_t>(inform->size()));
        pollfd ready{fd, POLLIN, 0};
        ASSERT_EQ(poll(&ready, 1, 20000), 1) << "no answer";
        char answer[512];
        EXPECT_GT(recv(fd, answer, sizeof answer, 0), 0);
    }
    close(fd);
    int status = -1;
    std::map<std::string, long> printed = countsOf(listener.stop(SIGTERM, status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(printed["records written"], 3);
    EXPECT_EQ(printed["informs received again"], 2);
    EXPECT_EQ(printed["datagrams not yet converted"], 0);
    EXPECT_EQ(killed::recordedTimeStamps(output.path()), (std::set<uint32_t>{5001, 5002, 5003}));
}

// A listener starting in a folder removes the temporary files of processes
// that no longer run (a listener killed outright leaves one), and no other.
TEST(TrapListenerStartTest, RemovesTemporaryFilesOfEndedProcesses) {
    const pid_t ended = endedProcessId();
    ASSERT_GT(ended, 0);
    TempDir output;
    TempDir scratch;
    const struct {
        std::string name;
        bool stays;
    } files[] = {
        {".cisco_127.0.0.1_20261213T044132Z_" + std::to_string(ended) + "-7.xml.tmp", false},
        {".cisco_127.0.0.1_20261213T044132Z_" + std::to_string(getpid()) + "-1.xml.tmp", true},  // runs
        {"cisco_127.0.0.1_20261213T044132Z_" + std::to_string(ended) + "-6.xml", true},         // a record
        {".notes.tmp", true},                                                                   // not ours
    };
    for (const auto& file : files) std::ofstream(output.path() + "/" + file.name) << "<partial";
    ListenerProcess listener;
    ASSERT_TRUE(listener.start("udp:127.0.0.1:0", output.path(), scratch.path() + "/stderr"))
        << readFile(scratch.path() + "/stderr");
    for (const auto& file : files) {
        EXPECT_EQ(std::filesystem::exists(output.path() + "/" + file.name), file.stays) << file.name;
    }
    int status = -1;
    listener.stop(SIGTERM, status);
    EXPECT_EQ(status, 0);
}

// ---------------------------------------------------------------------------
// Stopping with datagrams still queued

namespace queued {

// The child's standard output (the pipe the test reads) made one page
// small: with -v the converter writes a line per trap, so it blocks after a
// few dozen traps until the test reads, while the receiving thread goes on
// queueing. Nothing waits on the clock: the queue stays full until the test
// drains the pipe.
bool shrinkOutputPipe(pid_t pid) {
    const int fd = open(("/proc/" + std::to_string(pid) + "/fd/1").c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool shrunk = fcntl(fd, F_SETPIPE_SZ, 4096) >= 0;
    close(fd);
    return shrunk;
}

// Bytes waiting in the receive buffer of the UDP socket bound to
// 127.0.0.1:port (/proc/net/udp); -1 when there is no such socket.
long receiveBacklog(int port) {
    char local[32];
    // The address as the kernel prints it: the 32-bit field in host order.
    std::snprintf(local, sizeof local, "%08X:%04X", static_cast<unsigned>(htonl(INADDR_LOOPBACK)), port);
    std::ifstream table("/proc/net/udp");
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, address, remote, state, queues;
        fields >> slot >> address >> remote >> state >> queues;
        if (address == local) return std::stol(queues.substr(queues.find(':') + 1), nullptr, 16);
    }
    return -1;
}

// Sends `total` copies of the datagram to 127.0.0.1:port in rounds small
// enough for any receive buffer, each once the listener has read the one
// before: nothing is dropped by the kernel.
bool sendPaced(int port, const std::string& datagram, int total) {
    constexpr int kRound = 50;
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    sockaddr_in to = loopbackAddress(port);
    bool sent = true;
    for (int i = 0; i < total && sent; ++i) {
        sent = sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
               static_cast<ssize_t>(datagram.size());
        if ((i + 1) % kRound != 0 && i + 1 != total) continue;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (sent && receiveBacklog(port) != 0) {
            sent = std::chrono::steady_clock::now() < giveUp;
            usleep(1000);
        }
    }
    close(fd);
    return sent;
}

// Waits until the process has taken the signal (it is no longer pending:
// the listener read it from its signalfd). Two signals of one kind sent
// before the first is taken would count as one.
bool waitUntilTaken(pid_t pid, int signalNumber) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < giveUp) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        unsigned long long pending = ~0ull;
        while (std::getline(status, line)) {
            if (line.rfind("ShdPnd:", 0) == 0) pending = std::stoull(line.substr(7), nullptr, 16);
        }
        if ((pending & (1ull << (signalNumber - 1))) == 0) return true;
        usleep(1000);
    }
    return false;
}

// The counts printed last (on stop), after any printed on SIGUSR1.
std::map<std::string, long> finalCounts(const std::vector<std::string>& lines) {
    size_t last = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("traps received: ", 0) == 0) last = i;
    }
    return countsOf(std::vector<std::string>(lines.begin() + static_cast<long>(last), lines.end()));
}

// What the listener left in its folder and said: every datagram received is
// a record, counted as dropped, or not yet converted; the records are whole
// (no temporary file, each the coldStart record it must be) and one per
// "trap" line.
void expectEveryDatagramAccountedFor(const std::vector<std::string>& lines, const TempDir& output, int sent) {
    std::map<std::string, long> counts = finalCounts(lines);
    EXPECT_EQ(counts["datagrams received"], sent);
    EXPECT_EQ(counts["datagrams dropped by the kernel"], 0);
    EXPECT_EQ(counts["traps received"], counts["records written"]);
    EXPECT_EQ(counts["unknown traps"] + counts["records not written"] + counts["unparsable datagrams"], 0);
    EXPECT_EQ(counts["records written"] + counts["datagrams not yet converted"] +
                  counts["datagrams dropped by the listener"],
              counts["datagrams received"]);
    size_t trapLines = 0;
    for (const std::string& line : lines) trapLines += line.rfind("trap ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(static_cast<long>(trapLines), counts["records written"]);

    ExpectedRecord coldStart = recordOf("coldStart");
    coldStart.genericTrap = "0";
    coldStart.timeStamp = "1";
    const std::vector<std::string> names = output.entries();
    EXPECT_EQ(static_cast<long>(names.size()), counts["records written"]);
    for (const std::string& name : names) {
        EXPECT_NE(name.front(), '.') << "a temporary file stayed: " << name;
        EXPECT_EQ(readFile(output.path() + "/" + name), coldStart.text()) << name;
    }
}

}  // namespace queued

struct StopCase {
    const char* label;
    std::vector<int> signals;  // sent one after the other, each once the one before was taken
    bool abandons;             // the queue is left
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.label; }

class TrapListenerStopTest : public ::testing::TestWithParam<StopCase> {};

// A burst is queued behind a converter held up on its output; then the
// signals, and SIGUSR1 once they were taken (the listener handles its
// signals in order, so the queue's fate is settled when SIGUSR1 is taken).
// One stop signal converts the whole queue; a second one leaves it, says
// how much it left, and still exits 0 with only whole records.
TEST_P(TrapListenerStopTest, SecondSignalLeavesTheQueueAndSaysSo) {
    constexpr int kBurst = 600;
    const StopCase& c = GetParam();
    TempDir output;
    TempDir scratch;
    ListenerProcess listener;
    ASSERT_TRUE(listener.start("udp:127.0.0.1:0", output.path(), scratch.path() + "/stderr"))
        << readFile(scratch.path() + "/stderr");
    ASSERT_TRUE(queued::shrinkOutputPipe(listener.pid())) << std::strerror(errno);
    ASSERT_TRUE(queued::sendPaced(listener.port(), coldStartTrap(), kBurst));
    for (const int signalNumber : c.signals) {
        ASSERT_EQ(kill(listener.pid(), signalNumber), 0);
        ASSERT_TRUE(queued::waitUntilTaken(listener.pid(), signalNumber)) << strsignal(signalNumber);
    }
    ASSERT_EQ(kill(listener.pid(), SIGUSR1), 0);
    ASSERT_TRUE(queued::waitUntilTaken(listener.pid(), SIGUSR1));

    int status = -1;
    const std::vector<std::string> lines = listener.stop(0, status);  // reads: the converter goes on
    std::map<std::string, long> counts = queued::finalCounts(lines);
    SCOPED_TRACE(::testing::PrintToString(counts));
    EXPECT_EQ(status, 0);
    if (c.abandons) {
        EXPECT_GT(counts["datagrams not yet converted"], 0) << "the second signal converted the queue";
    } else {
        EXPECT_EQ(counts["datagrams not yet converted"], 0) << "one signal left datagrams unconverted";
        EXPECT_EQ(counts["records written"], kBurst);
    }
    queued::expectEveryDatagramAccountedFor(lines, output, kBurst);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrapListenerStopTest,
    ::testing::Values(StopCase{"SIGTERM once", {SIGTERM}, false}, StopCase{"SIGINT once", {SIGINT}, false},
                      StopCase{"SIGINT twice", {SIGINT, SIGINT}, true},
                      StopCase{"SIGTERM twice", {SIGTERM, SIGTERM}, true},
                      StopCase{"SIGINT then SIGTERM", {SIGINT, SIGTERM}, true}));

// --count N with more than N datagrams queued: N records and no more, the
// rest counted as not yet converted, exit status 0.
TEST(TrapListenerOptionsTest, CountLeavesTheRestOfTheQueueUnconverted) {
    constexpr int kCount = 100;
    constexpr int kBurst = 300;
    TempDir output;
    TempDir scratch;
    ListenerProcess listener;
    ASSERT_TRUE(listener.start("udp:127.0.0.1:0", output.path(), scratch.path() + "/stderr",
                               {"--count", std::to_string(kCount)}))
        << readFile(scratch.path() + "/stderr");
    ASSERT_TRUE(queued::shrinkOutputPipe(listener.pid())) << std::strerror(errno);
    ASSERT_TRUE(queued::sendPaced(listener.port(), coldStartTrap(), kBurst));

    int status = -1;
    const std::vector<std::string> lines = listener.stop(0, status);  // it ends by itself once read
    std::map<std::string, long> counts = queued::finalCounts(lines);
    SCOPED_TRACE(::testing::PrintToString(counts));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(counts["records written"], kCount);
    EXPECT_EQ(counts["datagrams not yet converted"], kBurst - kCount);
    queued::expectEveryDatagramAccountedFor(lines, output, kBurst);
}

}  // namespace

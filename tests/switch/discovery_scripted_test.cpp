// Discovery against scripted agents: which management-address values become
// hosts, how the hosts are verified and listed, the fallback community, the
// console outcomes, the cuts of long texts and the module-wide session slot.
// Every address used here is a loopback text; no packet leaves the process.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hostapi/snmp_access.h"
#include "support/scripted_agent.h"
#include "switch/mds_int.h"
#include "tests/collect/walk_harness.h"

namespace {

// The objects a discovery asks for: probe 1 and probe 2 in each connection test, and sysName,
// which is set on agents so they exist even when they answer no probe.
constexpr const char* kProbe1 = "1.3.6.1.4.1.9.9.289.1.1.1.0";
constexpr const char* kProbe2 = "1.3.6.1.4.1.1663.1.3.10.1.1.3.1.1";
constexpr const char* kSysName = "1.3.6.1.2.1.1.5.0";
// fcsMgmtAddr, the management-address column; rows are <listIndex>.<index>.
constexpr const char* kMgmtAddrColumn = "1.3.6.1.4.1.9.9.297.1.1.12.1.3";
// The agent each discovery here starts from; its management-address rows name the other hosts.
constexpr const char* kFabricAgent = "127.0.0.31";

// kWwnA and kWwnB are answered under probe 1 and kWwnDuz under probe 2, so a listed line shows
// which host's agent it came from.
constexpr const char* kWwnA = "20:00:00:05:30:00:1a:bf";
constexpr const char* kWwnB = "20:00:00:0d:ec:01:02:03";
constexpr const char* kWwnDuz = "10:00:00:05:33:aa:bb:cc";

// The WWN goes in as hex octets of type 4x; an ASSERT failing inside this void helper only returns
// from it, so the calling test goes on.
void answersProbe(const std::string& host, const char* probe, const std::string& wwn) {
    ASSERT_TRUE(scripted::agent(host).set(probe, "4x", wwnHex(wwn)));
}

// Management-address rows 1.1, 1.2, ... of `host` holding `values` (as hex,
// so trailing blanks and control bytes reach the module unchanged).
void addAddresses(const std::string& host, const std::vector<std::string>& values) {
    // Rows are numbered from 1 under list index 1: values[0] becomes row .1.1 and values[1] row
    // .1.2.
    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_TRUE(scripted::agent(host).set(std::string(kMgmtAddrColumn) + ".1." + std::to_string(i + 1), "4x",
                                              hexOctets(values[i])));
}

// The numbered line of one listed switch, as the operator sees it.
std::string listed(int number, const std::string& host, const std::string& wwn) {
    // %3d right-aligns the number in three places and %-18s pads the host to 18 characters, so a
    // longer host pushes the WWN right; snprintf cuts anything past 127 characters.
    char line[128];
    std::snprintf(line, sizeof line, "%3d: %-18s %s\n", number, host.c_str(), wwn.c_str());
    return line;
}

std::string runningLine(const std::string& agent) { return "\nRunning Discovery from MDS switch " + agent + "....."; }

struct Outcome {
    bool result = false;
    std::string console;
    std::vector<std::string> discovered;
};

class ScriptedDiscovery : public testing::Test {
protected:
    // Reset before each test, so the requests and open counts a test checks come only from its own
    // discovery.
    void SetUp() override {
        scripted::reset();
    }
    void TearDown() override {
        // Every test must leave the module-wide discoverySession slot empty, whichever way its
        // discovery ended.
        EXPECT_EQ(discoverySession, nullptr);
    }

    // One discovery request as the request handling makes it (10 and 3).
    Outcome discover(const std::string& agent, const std::string& community = "public") {
        Outcome outcome;
        MDSInt sw(agent.c_str(), community.c_str(), 10, 3);
        testing::internal::CaptureStdout();
        outcome.result = sw.discovery();
        outcome.console = testing::internal::GetCapturedStdout();
        outcome.discovered = sw._discovered;
        return outcome;
    }

    // Log lines without their time prefix, each as the level, the number 2 and the text.
    std::vector<std::string> logLines() const { return logLinesWithoutTime(logCapture.path()); }
    size_t logged(const std::string& levelCategoryText) const {
        size_t count = 0;
        for (const std::string& line : logLines())
            if (line == levelCategoryText) ++count;
        return count;
    }
    size_t loggedContaining(const std::string& piece) const {
        size_t count = 0;
        for (const std::string& line : logLines())
            if (line.find(piece) != std::string::npos) ++count;
        return count;
    }
    // Removing the log file drops the lines written so far, such as the constructor's, so a test
    // checks only what follows.
    void clearLog() const { std::remove(logCapture.path().c_str()); }

    LogCapture logCapture{"1000"};  // a private log per test
};

// ---------------------------------------------------------------------------
// _parseIPAddr: one value at a time, on a session holding it as binding 0.

struct ParseCase {
    const char* name;
    std::string value;
    std::string host;      // expected entry of _discovered, "" for none
    std::string logged;    // expected charIPAddr text, "-" when no line is logged
    const char* tag = "4x";
    std::string skipped = "";  // host part skipped as no UDP host address, "" for none
};

TEST_F(ScriptedDiscovery, ParseIPAddrTakesTheHostPartOfEachValue) {
    const std::string longHost = "127.0.0.70:" + std::string(31, '0');  // 42 characters
    const std::string cutValue = "snmp://" + longHost + "0161/mgmt";  // 55 characters
    // blanksAtCut is 45 characters of address, four blanks and an x; the cut at 49 keeps the
    // blanks and drops the x, and only then are the blanks removed, giving the logged 45
    // characters and a 38-character host from index 7 on.
    const std::string blanksAtCut = std::string("snmp://127.0.0.7") + std::string(29, '1') + "    x";
    // The cases show the rules: the host part runs from the first // to the next slash, with
    // further slashes skipped; trailing blanks, tabs, CR and LF are dropped, but never the first
    // byte; a value holding byte 0, another control byte, DEL or a byte above 127 anywhere, even
    // past the cut, is not logged at all; and a host part with a blank, a transport, a Unix socket
    // or a port above 65535 is logged and skipped.
    const ParseCase cases[] = {
        {"plain", "snmp://127.0.0.1", "127.0.0.1", "snmp://127.0.0.1"},
        {"trailing slash", "snmp://127.0.0.4/", "127.0.0.4", "snmp://127.0.0.4/"},
        {"port and path", "snmp://127.0.0.3:161/mgmt", "127.0.0.3:161", "snmp://127.0.0.3:161/mgmt"},
        {"trailing blanks", "snmp://127.0.0.1   ", "127.0.0.1", "snmp://127.0.0.1"},
        {"trailing tab, CR, LF", "snmp://127.0.0.1:1161\t\r\n", "127.0.0.1:1161", "snmp://127.0.0.1:1161"},
        {"other scheme", "http://127.0.0.5/eth-ip", "127.0.0.5", "http://127.0.0.5/eth-ip"},
        {"extra slashes skipped", "snmp:////127.0.0.6//x", "127.0.0.6", "snmp:////127.0.0.6//x"},
        {"first // counts", "a//127.0.0.8//127.0.0.9", "127.0.0.8", "a//127.0.0.8//127.0.0.9"},
        {"blank inside the host", "snmp://127.0.0.1 x/", "", "snmp://127.0.0.1 x/", "4x", "127.0.0.1 x"},
        {"transport specifier", "snmp://tcp:127.0.0.1:17399/", "", "snmp://tcp:127.0.0.1:17399/", "4x",
         "tcp:127.0.0.1:17399"},
        {"Unix socket", "snmp://unix:/var/agentx", "", "snmp://unix:/var/agentx", "4x", "unix:"},
        {"port past 65535", "snmp://127.0.0.70:65536", "", "snmp://127.0.0.70:65536", "4x", "127.0.0.70:65536"},
        {"no //", "127.0.0.1", "", "127.0.0.1"},
        {"single slash", "snmp:/127.0.0.1", "", "snmp:/127.0.0.1"},
        {"nothing after //", "snmp://", "", "snmp://"},
        {"only slashes after //", "snmp:///", "", "snmp:///"},
        {"first byte never dropped", " ", "", " "},
        {"blanks only", "    ", "", " "},
        {"byte 0", std::string("snmp://127.0.0.1\0", 17), "", "-"},
        {"byte 0 inside", std::string("snmp://127.0\0.0.1", 17), "", "-"},
        {"control byte", "snmp://127.0.0.1/\x01", "", "-"},
        {"escape", "\x1bsnmp://127.0.0.1", "", "-"},
        {"DEL", "snmp://127.0.0.1\x7f", "", "-"},
        {"high byte", "snmp://127.0.0.1/\xc3\xa9", "", "-"},
        {"empty value", "", "", "-"},
        {"cut to 49 before the host is taken", cutValue, longHost, cutValue.substr(0, 49)},
        {"cut to 49 before blanks are dropped", blanksAtCut, blanksAtCut.substr(7, 38), blanksAtCut.substr(0, 45)},
        {"// beyond the cut", std::string(48, 'a') + "//127.0.0.1", "", std::string(48, 'a') + "/"},
        {"control byte beyond the cut", std::string(60, 'a') + "//x\x02", "", "-"},
        {"not an octet string", "7", "", "-", "2"},
    };
    constexpr const char* kHost = "127.0.0.30";
    const std::string oid = std::string(kMgmtAddrColumn) + ".1.1";
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        scripted::reset();
        clearLog();
        // Only 4x values are hex-encoded, so their bytes, byte 0 included, reach the agent
        // unchanged; the integer case sets its text as it is.
        ASSERT_TRUE(scripted::agent(kHost).set(oid, c.tag, std::string(c.tag) == "4x" ? hexOctets(c.value) : c.value));
        SNMPInt session;
        ASSERT_TRUE(session.open(kHost, "public", 0, 1));
        // _parseIPAddr reads binding 0, so the row is first fetched into a one-entry list.
        ASSERT_TRUE(session.init_vbnds(1));
        ASSERT_TRUE(session.add_oid(0, ("." + oid).c_str()));
        ASSERT_TRUE(session.get_oids());

        // Clearing the log after the constructor leaves only the lines _parseIPAddr writes.
        MDSInt sw(kFabricAgent, "public", 10, 3);
        clearLog();
        sw._parseIPAddr(&session);
        session.free_vbnds();

        EXPECT_EQ(sw._discovered, c.host.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.host});
        // With "-" the value is refused before anything is logged; otherwise the charIPAddr line
        // comes first, and a skipped host adds a level-2000 line.
        if (c.logged == "-") {
            EXPECT_TRUE(logLines().empty());
        } else {
            // The log writes a CR or LF inside a text as \r or \n.
            std::vector<std::string> expected = {"1000 2 MDSInt::_parseIPAddr(): charIPAddr=" + c.logged};
            if (!c.skipped.empty())
                expected.push_back("2000 2 MDSInt::_parseIPAddr(): skipped " + c.skipped + ": not a UDP host address");
            EXPECT_EQ(logLines(), expected);
        }
    }
}

// Hosts are compared as exact texts once the blanks are dropped: repeats under another scheme or
// with trailing blanks are not added again, while LOCALHOST and localhost are both kept, in
// first-seen order.
TEST_F(ScriptedDiscovery, ParseIPAddrKeepsFirstAppearanceWithoutDuplicates) {
    const std::vector<std::string> values = {
        "snmp://127.0.0.1",   "snmp://127.0.0.1", "snmp://127.0.0.4/", "http://127.0.0.1/eth-ip",
        "telnet://127.0.0.4", "snmp://LOCALHOST", "snmp://localhost", "snmp://127.0.0.1   ",
    };
    MDSInt sw(kFabricAgent, "public", 10, 3);
    SNMPInt session;
    ASSERT_TRUE(session.open("127.0.0.30", "public", 0, 1));
    // One session, with its binding list rebuilt for each row, feeds the same MDSInt one value per
    // call.
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string oid = std::string(kMgmtAddrColumn) + ".1." + std::to_string(i + 1);
        ASSERT_TRUE(scripted::agent("127.0.0.30").set(oid, "4x", hexOctets(values[i])));
        ASSERT_TRUE(session.init_vbnds(1));
        ASSERT_TRUE(session.add_oid(0, ("." + oid).c_str()));
        ASSERT_TRUE(session.get_oids());
        sw._parseIPAddr(&session);
    }
    session.free_vbnds();
    EXPECT_EQ(sw._discovered, (std::vector<std::string>{"127.0.0.1", "127.0.0.4", "LOCALHOST", "localhost"}));
}

// None of these five sessions gives a value: a never-opened one, a null one, an empty list, no
// list, and a failed GET; each call adds no host and writes no log line.
TEST_F(ScriptedDiscovery, ParseIPAddrIgnoresSessionsWithoutAValue) {
    // The row exists, stored as a plain string, so only the sessions below keep it from being
    // read.
    ASSERT_TRUE(scripted::agent("127.0.0.30").set(std::string(kMgmtAddrColumn) + ".1.1", "4", "snmp://127.0.0.1"));
    MDSInt sw(kFabricAgent, "public", 10, 3);
    clearLog();

    SNMPInt closed;  // never opened: not connected
    sw._parseIPAddr(&closed);
    sw._parseIPAddr(nullptr);

    SNMPInt session;
    ASSERT_TRUE(session.open("127.0.0.30", "public", 0, 1));
    ASSERT_TRUE(session.init_vbnds(0));  // the hole-tolerant pass hands over an empty list
    sw._parseIPAddr(&session);
    session.free_vbnds();  // no list at all
    sw._parseIPAddr(&session);
    ASSERT_TRUE(session.init_vbnds(1));  // a binding whose request failed holds no value
    ASSERT_TRUE(session.add_oid(0, ".1.3.6.1.4.1.9.9.297.1.1.12.1.3.9.9"));
    // Row .9.9 does not exist, so the GET fails and binding 0 is left without a value.
    EXPECT_FALSE(session.get_oids());
    sw._parseIPAddr(&session);
    session.free_vbnds();

    EXPECT_TRUE(sw._discovered.empty());
    EXPECT_TRUE(logLines().empty());
}

// ---------------------------------------------------------------------------
// Whole discoveries.

TEST_F(ScriptedDiscovery, ListsEveryAnsweringHostInOrderWithoutGaps) {
    answersProbe(kFabricAgent, kProbe1, kWwnA);
    answersProbe("127.0.0.32", kProbe1, kWwnB);
    // 127.0.0.33 has no agent: it opens (UDP) and every request times out.
    answersProbe("127.0.0.34:1161", kProbe2, kWwnDuz);  // answers only the second probe
    addAddresses(kFabricAgent, {"snmp://127.0.0.32", "snmp://127.0.0.33/", "snmp://127.0.0.34:1161/mgmt",
                                "snmp://127.0.0.31", "snmp://127.0.0.32/ "});
    const Outcome outcome = discover(kFabricAgent);
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.console, runningLine(kFabricAgent) + "\n" + listed(1, "127.0.0.32", kWwnB) +
                                   listed(2, "127.0.0.34:1161", kWwnDuz) + listed(3, kFabricAgent, kWwnA) + "\n");
    EXPECT_EQ(listed(1, "127.0.0.32", kWwnB), "  1: 127.0.0.32         20:00:00:0d:ec:01:02:03\n");
    EXPECT_EQ(outcome.discovered, (std::vector<std::string>{"127.0.0.32", "127.0.0.34:1161", kFabricAgent}));
    // Only the unanswering host writes a _verifyDiscoveredIP line, at level 3000.
    EXPECT_EQ(logged("3000 2 MDSInt::_verifyDiscoveredIP(): 127.0.0.33 _test_snmp_conn() FAILED"), 1u);
    EXPECT_EQ(loggedContaining("_verifyDiscoveredIP"), 1u);

    // One host after the other, each opened once with the request's
    // community and asked probe 1, then probe 2 when probe 1 gave nothing.
    std::vector<std::pair<std::string, std::string>> verification;
    // Keeps the GETs of a single probe object, not the GETNEXTs, recording the agent and which
    // probe it was.
    for (const scripted::Request& request : scripted::requests())
        if (!request.next && request.oids.size() == 1 &&
            (request.oids[0] == std::string(".") + kProbe1 || request.oids[0] == std::string(".") + kProbe2))
            verification.emplace_back(request.agent, request.oids[0] == std::string(".") + kProbe1 ? "1" : "2");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {kFabricAgent, "1"},      // the connection test of the agent itself
        {"127.0.0.32", "1"},      {"127.0.0.33", "1"}, {"127.0.0.33", "2"}, {"127.0.0.34:1161", "1"},
        {"127.0.0.34:1161", "2"}, {kFabricAgent, "1"},
    };
    EXPECT_EQ(verification, expected);
    for (const char* host : {"127.0.0.32", "127.0.0.33", "127.0.0.34:1161"}) EXPECT_EQ(scripted::openCount(host), 1);
    EXPECT_EQ(scripted::openCount(kFabricAgent), 2);  // the discovery session and its own verification
    for (const scripted::Request& request : scripted::requests()) EXPECT_EQ(request.community, "public");
}

// A switch's table cannot choose the transport: addresses with a transport
// specifier are logged as skipped and never opened; the plain one is listed.
TEST_F(ScriptedDiscovery, AddressesWithATransportAreSkippedAndNeverOpened) {
    // Each of these host parts is skipped, whatever its letter case.
    const std::vector<std::string> skipped = {"tcp:127.0.0.1:17399", "udp6:[::1]:161", "TCP:127.0.0.33",
                                              "udp:127.0.0.32:161", "9509"};
    answersProbe(kFabricAgent, kProbe1, kWwnA);
    answersProbe("127.0.0.32", kProbe1, kWwnB);
    std::vector<std::string> values;
    for (const std::string& host : skipped) values.push_back("snmp://" + host + "/");
    // The host part of a Unix socket stops at the first slash, so it is logged as "unix:" and the
    // line reads "unix::".
    values.push_back("snmp://unix:/var/run/agentx");
    values.push_back("snmp://127.0.0.32");
    addAddresses(kFabricAgent, values);

    const Outcome outcome = discover(kFabricAgent);
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.console, runningLine(kFabricAgent) + "\n" + listed(1, "127.0.0.32", kWwnB) + "\n");
    EXPECT_EQ(outcome.discovered, std::vector<std::string>{"127.0.0.32"});
    for (const std::string& host : skipped) {
        EXPECT_EQ(scripted::openCount(host), 0) << host;
        EXPECT_EQ(logged("2000 2 MDSInt::_parseIPAddr(): skipped " + host + ": not a UDP host address"), 1u) << host;
    }
    EXPECT_EQ(logged("2000 2 MDSInt::_parseIPAddr(): skipped unix:: not a UDP host address"), 1u);
    for (const scripted::Request& request : scripted::requests())
        EXPECT_TRUE(request.agent == kFabricAgent || request.agent == "127.0.0.32") << request.agent;
}

// The same MDSInt runs twice: the second list equals the first instead of repeating it, the slot
// is empty after each run, and _wwn stays empty although the agent answered probe 1.
TEST_F(ScriptedDiscovery, EachDiscoveryStartsWithAnEmptyList) {
    answersProbe(kFabricAgent, kProbe1, kWwnA);
    answersProbe("127.0.0.32", kProbe1, kWwnB);
    addAddresses(kFabricAgent, {"snmp://127.0.0.32"});
    MDSInt sw(kFabricAgent, "public", 10, 3);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(sw.discovery());
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  runningLine(kFabricAgent) + "\n" + listed(1, "127.0.0.32", kWwnB) + "\n");
        EXPECT_EQ(sw._discovered, std::vector<std::string>{"127.0.0.32"});
        EXPECT_EQ(discoverySession, nullptr);
        EXPECT_TRUE(sw._wwn.empty());  // discovery caches no WWN
    }
}

// Cases in which nothing gets listed; the console text after the running line differs by where the
// discovery stopped.
struct OutcomeCase {
    const char* name;
    std::vector<std::string> addresses;  // management-address rows; none: an empty table
    bool answersProbe = true;            // the agent answers probe 1
    std::set<int> failRequests;          // agent requests that time out
    bool result;
    std::string console;                 // after the running line
};

TEST_F(ScriptedDiscovery, ConsoleOutcomes) {
    // The result is false when the table is empty or unreadable or the agent answers no probe, and
    // true once rows were read; "Zero Cisco MDS switches discovered" appears when no row has a
    // usable host, and a bare blank line when hosts were found but none answers.
    const OutcomeCase cases[] = {
        {"empty table: the walker's dot, then no addresses", {}, true, {}, false, ".\n No IP addresses found\n\n"},
        {"agent answers neither probe", {"snmp://127.0.0.32"}, false, {}, false,
         "FAILED\nError: SNMP Query failed\n\n"},
        {"table unreadable", {"snmp://127.0.0.32"}, true, {2, 3}, false, ".\n No IP addresses found\n\n"},
        {"rows without a usable host part", {"127.0.0.32", "snmp://", "snmp:///", "snmp://127.0.0.32\x01"}, true, {},
         true, "\n Zero Cisco MDS switches discovered\n\n"},
        // The row GET times out: the hole-tolerant pass sees the rows, with
        // an empty binding list, and prints its two dots.
        {"rows seen only by the hole-tolerant pass", {"snmp://127.0.0.32"}, true, {3}, true,
         "..\n Zero Cisco MDS switches discovered\n\n"},
        {"no listed host answers", {"snmp://127.0.0.33", "snmp://127.0.0.35/"}, true, {}, true, "\n\n"},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        scripted::reset();
        clearLog();
        // sysName gives the agent an object even when it answers no probe.
        scripted::agent(kFabricAgent).set(kSysName, "4", "fabric-agent");
        if (c.answersProbe) answersProbe(kFabricAgent, kProbe1, kWwnA);
        addAddresses(kFabricAgent, c.addresses);
        // Objects after the table, so that a walk ends on another column.
        scripted::agent(kFabricAgent).set("1.3.6.1.4.1.9.9.297.1.1.12.1.4.1.1", "2", "2");
        // failRequests holds the numbers of the agent's requests that time out, as the scripted
        // agent counts them.
        scripted::agent(kFabricAgent).failRequests = c.failRequests;
        answersProbe("127.0.0.32", kProbe1, kWwnB);

        const Outcome outcome = discover(kFabricAgent);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.console, runningLine(kFabricAgent) + c.console);
        EXPECT_TRUE(outcome.discovered.empty());
        EXPECT_EQ(scripted::openCount("127.0.0.32"), 0);
        EXPECT_EQ(discoverySession, nullptr);
    }
}

// The connection test fails with both probes, so the discovery stops before walking: exactly two
// GETs and no GETNEXT reach the agent.
TEST_F(ScriptedDiscovery, AgentThatAnswersNeitherProbeIsNotWalked) {
    scripted::agent(kFabricAgent).set(kSysName, "4", "fabric-agent");
    addAddresses(kFabricAgent, {"snmp://127.0.0.32"});
    EXPECT_FALSE(discover(kFabricAgent).result);
    for (const scripted::Request& request : scripted::requests()) EXPECT_FALSE(request.next);
    EXPECT_EQ(scripted::requests().size(), 2u);  // probe 1 and probe 2
    EXPECT_EQ(logged("1000 2 > MDSInt::_test_snmp_connection connection NOT-OK - unknown -"), 2u);
}

TEST_F(ScriptedDiscovery, WalksAtMost128Rows) {
    answersProbe(kFabricAgent, kProbe1, kWwnA);
    std::vector<std::string> addresses;
    for (int i = 0; i < 130; ++i) addresses.push_back("snmp://127.0.1." + std::to_string(i) + "/");
    addAddresses(kFabricAgent, addresses);
    const Outcome outcome = discover(kFabricAgent);
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.console, runningLine(kFabricAgent) + "\n\n");
    EXPECT_EQ(loggedContaining("MDSInt::_parseIPAddr(): charIPAddr="), 128u);
    EXPECT_EQ(scripted::openCount("127.0.1.127"), 1);
    EXPECT_EQ(scripted::openCount("127.0.1.128"), 0);
    EXPECT_EQ(loggedContaining("_test_snmp_conn() FAILED"), 128u);
}

// ---------------------------------------------------------------------------
// The fallback community.

struct FallbackCase {
    const char* name;
    std::string community;               // of the request
    std::set<std::string> refusedFor;    // communities whose open of the host fails
    bool hostAnswers;                    // the host answers probe 1
    bool listedHost;
    int opens;                           // open attempts of the host
    std::string requestCommunity;        // community of the host's requests, "" for none
    std::string logLine;                 // level 3000 line, "" for none
};

// The host is opened with the request's community and, if that open fails, once more with
// "tarnel"; a request whose community already is tarnel gets no second open. Its requests then use
// whichever community opened it, and the 3000 line differs by failure: both opens failed, opened
// with the fallback but unanswered, or opened with its own community but unanswered, which names
// the host.
TEST_F(ScriptedDiscovery, FallbackCommunityTarnel) {
    constexpr const char* kHost = "127.0.0.42";
    const FallbackCase cases[] = {
        {"own community opens", "public", {}, true, true, 1, "public", ""},
        {"refused, tarnel opens and answers", "public", {"public"}, true, true, 2, "tarnel", ""},
        {"refused, tarnel opens, no answer", "public", {"public"}, false, false, 2, "tarnel",
         "3000 2 MDSInt::_verifyDiscoveredIP(): _test_snmp_conn() FAILED"},
        {"refused with both", "public", {"public", "tarnel"}, true, false, 2, "",
         "3000 2 MDSInt::_verifyDiscoveredIP(): snmp_conn && snmp_conn->open() FAILED"},
        {"own community opens, no answer", "public", {}, false, false, 1, "public",
         "3000 2 MDSInt::_verifyDiscoveredIP(): 127.0.0.42 _test_snmp_conn() FAILED"},
        {"request community is tarnel: no second open", "tarnel", {"tarnel"}, true, false, 1, "",
         "3000 2 MDSInt::_verifyDiscoveredIP(): snmp_conn && snmp_conn->open() FAILED"},
        {"request community is tarnel and opens", "tarnel", {}, true, true, 1, "tarnel", ""},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.name);
        scripted::reset();
        clearLog();
        answersProbe(kFabricAgent, kProbe1, kWwnA);
        addAddresses(kFabricAgent, {std::string("snmp://") + kHost + "/", "snmp://127.0.0.32"});
        // sysName puts an agent behind the host even in the cases where it answers no probe.
        scripted::agent(kHost).set(kSysName, "4", "host");
        if (c.hostAnswers) answersProbe(kHost, kProbe1, kWwnB);
        scripted::agent(kHost).openFailsFor = c.refusedFor;
        answersProbe("127.0.0.32", kProbe1, kWwnDuz);  // listed after the host: numbering has no gaps

        const Outcome outcome = discover(kFabricAgent, c.community);
        EXPECT_TRUE(outcome.result);
        const std::string lines = c.listedHost ? listed(1, kHost, kWwnB) + listed(2, "127.0.0.32", kWwnDuz)
                                               : listed(1, "127.0.0.32", kWwnDuz);
        EXPECT_EQ(outcome.console, runningLine(kFabricAgent) + "\n" + lines + "\n");
        EXPECT_EQ(scripted::openCount(kHost), c.opens);
        std::set<std::string> communities;
        for (const scripted::Request& request : scripted::requests())
            if (request.agent == kHost) communities.insert(request.community);
        EXPECT_EQ(communities,
                  c.requestCommunity.empty() ? std::set<std::string>{} : std::set<std::string>{c.requestCommunity});
        EXPECT_EQ(loggedContaining("_verifyDiscoveredIP"), c.logLine.empty() ? 0u : 1u);
        if (!c.logLine.empty()) {
            EXPECT_EQ(logged(c.logLine), 1u);
        }
        EXPECT_EQ(scripted::openCount("127.0.0.32"), 1);  // the next host is not retried
    }
}

// ---------------------------------------------------------------------------
// Long texts: address texts are cut to 49 characters, listed lines to 63.

TEST_F(ScriptedDiscovery, LongAddressesAndLinesAreCut) {
    // Host texts of 18, 34, 35 and 42 characters (42 = 49 - "snmp://").
    const std::string host18 = "127.0.0.71:0001161";
    // host34 is the longest host whose listed line, at 5 + 34 + 1 + 23 = 63 characters, is not
    // cut; host35's line is one over and loses the last WWN digit, and host42's has 48 characters
    // before the WWN.
    const std::string host34 = "127.0.0.72:" + std::string(19, '0') + "1161";
    const std::string host35 = "127.0.0.73:" + std::string(20, '0') + "1161";
    const std::string host42 = "127.0.0.74:" + std::string(31, '0');
    ASSERT_EQ(host18.size(), 18u);
    ASSERT_EQ(host34.size(), 34u);
    ASSERT_EQ(host35.size(), 35u);
    ASSERT_EQ(host42.size(), 42u);
    answersProbe(kFabricAgent, kProbe1, kWwnA);
    for (const std::string& host : {host18, host34, host35, host42}) answersProbe(host, kProbe1, kWwnB);
    // Were the address not cut, this host would be listed instead.
    answersProbe(host42 + "1161", kProbe1, kWwnDuz);
    // The last value is 49 characters up to the end of host42, so the cut drops the extra 1161 and
    // the path; host42, not host42 plus 1161, is verified and listed.
    addAddresses(kFabricAgent, {"snmp://" + host18, "snmp://" + host34 + "/", "snmp://" + host35 + "/mgmt",
                                "snmp://" + host42 + "1161/mgmt"});

    const Outcome outcome = discover(kFabricAgent);
    EXPECT_TRUE(outcome.result);
    const std::string line1 = "  1: " + host18 + " " + kWwnB;  // 47 characters
    const std::string line2 = "  2: " + host34 + " " + kWwnB;  // exactly 63
    const std::string line3 = ("  3: " + host35 + " " + kWwnB).substr(0, 63);
    const std::string line4 = ("  4: " + host42 + " " + kWwnB).substr(0, 63);
    EXPECT_EQ(line2.size(), 63u);
    EXPECT_EQ(line4, "  4: " + host42 + " 20:00:00:0d:ec:");  // 15 of the 23
    EXPECT_EQ(outcome.console,
              runningLine(kFabricAgent) + "\n" + line1 + "\n" + line2 + "\n" + line3 + "\n" + line4 + "\n\n");
    EXPECT_EQ(outcome.discovered, (std::vector<std::string>{host18, host34, host35, host42}));
    EXPECT_EQ(scripted::openCount(host42 + "1161"), 0);
    EXPECT_EQ(logged("1000 2 MDSInt::_parseIPAddr(): charIPAddr=snmp://" + host42), 1u);
}

// ---------------------------------------------------------------------------
// The module-wide session slot.

TEST_F(ScriptedDiscovery, AgentThatCannotBeOpenedKeepsItsSessionUntilTheDestructor) {
    // Opening the agent fails: the discovery returns false, prints nothing and makes no request,
    // and it leaves an unconnected session in the slot that only the destructor at the closing
    // brace releases.
    scripted::agent(kFabricAgent).openFails = true;
    answersProbe(kFabricAgent, kProbe1, kWwnA);
    {
        MDSInt sw(kFabricAgent, "public", 10, 3);
        clearLog();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(sw.discovery());
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_NE(discoverySession, nullptr);  // released by the destructor below
        EXPECT_FALSE(discoverySession->connected());
        EXPECT_EQ(logLines(), std::vector<std::string>{"1000 2 MDSInt::discovery(): Entry Point"});
        EXPECT_EQ(scripted::openCount(kFabricAgent), 1);  // no fallback community for the agent
    }
    EXPECT_EQ(discoverySession, nullptr);
    EXPECT_TRUE(scripted::requests().empty());
}

// Even when the one listed host does not answer, a finished discovery empties the slot.
TEST_F(ScriptedDiscovery, CompletedDiscoveryLeavesTheSlotEmpty) {
    answersProbe(kFabricAgent, kProbe1, kWwnA);
    addAddresses(kFabricAgent, {"snmp://127.0.0.33"});
    MDSInt sw(kFabricAgent, "public", 10, 3);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(sw.discovery());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(discoverySession, nullptr);
}

TEST_F(ScriptedDiscovery, SessionLeftByAnEarlierRequestIsReleasedOnce) {
    // A request whose agent did not open leaves its session in the slot
    // until its MDSInt goes; a discovery that starts meanwhile releases it
    // instead of losing it, and the earlier destructor then finds nothing.
    scripted::agent("127.0.0.50").openFails = true;
    answersProbe(kFabricAgent, kProbe1, kWwnA);
    addAddresses(kFabricAgent, {});
    // The agent of first does not open, so its session stays in the slot.
    auto first = std::make_unique<MDSInt>("127.0.0.50", "public", 10, 3);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(first->discovery());
    ASSERT_NE(discoverySession, nullptr);
    {
        // With an empty table, second returns false; the slot is empty both right after its
        // discovery and after its destructor.
        MDSInt second(kFabricAgent, "public", 10, 3);
        EXPECT_FALSE(second.discovery());
        EXPECT_EQ(discoverySession, nullptr);
    }
    testing::internal::GetCapturedStdout();
    first.reset();
    EXPECT_EQ(discoverySession, nullptr);
}

}  // namespace

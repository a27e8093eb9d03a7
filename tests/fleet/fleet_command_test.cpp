// `pelmora fleet` as a user runs it, against small simulated switches on
// loopback: snmpsimd behind UDP relays that answer after a delay (as real
// switches do), never answer, or stop answering after a number of requests.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "fleet/fleet_harness.h"
#include "fleet/shard.h"
#include "support/snmpsim.h"
#include "support/udp_relay.h"

namespace {

// Short SNMP timeouts keep the silent switches short, yet leave a loaded
// machine (CI runs tests side by side) time to answer: a healthy switch must
// never look silent. No retries: a relay that drops the first two datagrams
// then fails exactly the two probes of the connection test.
const std::vector<std::string> kFastSnmp = {"--timeout", "1.5", "--retries", "0"};

// A delay per answer that makes a small switch take a second or two, like a
// switch whose agent answers in tens of milliseconds.
constexpr int kAnswerDelayMs = 15;

// Switches served by snmpsimd processes (several, so that the simulator is
// not what the workers wait on), each switch behind a relay of its own.
class SimulatedSwitches {
public:
    explicit SimulatedSwitches(size_t simulators) {
        for (size_t i = 0; i < simulators; ++i) _simulators.push_back(std::make_unique<SnmpSimulator>());
    }
    // Adds a switch served by simulator `simulator` under `community`. Its
    // relay is bound at once, so its endpoint can go into other recordings.
    size_t add(size_t simulator, const std::string& community, UdpRelayOptions relay) {
        _relays.push_back({std::make_unique<UdpRelay>(relay), simulator, community});
        EXPECT_TRUE(_relays.back().relay->start());
        return _relays.size() - 1;
    }
    std::string endpoint(size_t index) const { return _relays[index].relay->endpoint(); }
    // The most switches of `indexes` that were being talked to at one moment
    // (from the spans between each relay's first and last datagram).
    size_t mostAtOnce(const std::vector<size_t>& indexes) const {
        std::vector<std::pair<long long, int>> edges;  // (time, +1 start / -1 end)
        for (size_t index : indexes) {
            const UdpRelay& relay = *_relays[index].relay;
            if (relay.received() == 0) continue;
            edges.push_back({relay.firstReceivedNs(), +1});
            edges.push_back({relay.lastReceivedNs() + 1, -1});
        }
        std::sort(edges.begin(), edges.end());
        size_t now = 0, most = 0;
        for (const auto& edge : edges) {
            now += edge.second;
            most = std::max(most, now);
        }
        return most;
    }
    const std::string& community(size_t index) const { return _relays[index].community; }
    void serve(size_t simulator, const std::string& community, const std::string& recording) {
        _simulators[simulator]->addRecordingText(community, recording);
    }
    // A switch of its own: a community and a switch WWN no other switch of
    // the test has (two addresses that answer with one WWN are one switch,
    // which the fleet keeps once).
    size_t addOwn(size_t simulator, UdpRelayOptions relay) {
        const std::string community = "fabric-" + std::to_string(_relays.size() + 1);
        const size_t index = add(simulator, community, relay);
        serve(simulator, community, smallSwitchRecording(community, static_cast<int>(100 + index)));
        return index;
    }
    bool start() {
        for (auto& simulator : _simulators) {
            if (!simulator->start()) return false;
        }
        for (auto& entry : _relays) entry.relay->connectTo(_simulators[entry.simulator]->port());
        return true;
    }
    // "ADDRESS COMMUNITY" lines of the switches `indexes`.
    std::string inventory(const std::vector<size_t>& indexes) const {
        std::string text = "# simulated switches\n";
        for (size_t index : indexes) text += endpoint(index) + " " + community(index) + "\n";
        return text;
    }

private:
    struct Relayed {
        std::unique_ptr<UdpRelay> relay;
        size_t simulator;
        std::string community;
    };
    std::vector<std::unique_ptr<SnmpSimulator>> _simulators;
    std::vector<Relayed> _relays;
};

std::vector<std::string> fleetCommand(const std::string& inventory, const std::string& outputDir,
                                      std::vector<std::string> extra) {
    std::vector<std::string> argv = {pelmoraPath(), "fleet", inventory, "-o", outputDir};
    argv.insert(argv.end(), kFastSnmp.begin(), kFastSnmp.end());
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
}

class FleetCommandTest : public ::testing::Test {
protected:
    void SetUp() override { _dir = makeTempDir("pelmora-fleet-test"); }
    void TearDown() override { removeTree(_dir); }
    std::string path(const std::string& name) const { return _dir + "/" + name; }

    std::string _dir;
};

// Twelve switches, one that never answers and one that stops answering
// after 40 requests, collected with one worker and with eight. The switch
// that stops halfway still yields a file, reported incomplete with the
// blocks it could not read; the silent one fails with "no answer"; nothing
// partial is left; one worker talks to one switch at a time, eight to several at once.
TEST_F(FleetCommandTest, TwelveSwitchesWithOneSilentAndOneStoppingHalfway) {
    SimulatedSwitches switches(3);
    struct Run {
        std::vector<size_t> members;
        size_t silent = 0, halfway = 0;
    } runs[2];
    // A fresh set of relays per run: the one that stops counts its requests.
    for (Run& run : runs) {
        for (int i = 0; i < 12; ++i) {
            UdpRelayOptions relay{kAnswerDelayMs, -1, 0};
            if (i == 4) relay.forwardLimit = 0;
            if (i == 7) relay.forwardLimit = 40;
            const std::string community = "sw" + std::to_string(i + 1);
            run.members.push_back(switches.add(i % 3, community, relay));
            if (&run == &runs[0]) switches.serve(i % 3, community, smallSwitchRecording("mds-" + community, i + 1));
        }
        run.silent = run.members[4];
        run.halfway = run.members[7];
    }
    ASSERT_TRUE(switches.start());

    ProcessResult results[2];
    const char* jobs[2] = {"1", "8"};
    for (int r = 0; r < 2; ++r) {
        const std::string inventory = writeFile(path(std::string("inventory-") + jobs[r]), switches.inventory(runs[r].members));
        const std::string out = path(std::string("out-") + jobs[r]);
        results[r] = runProcess(fleetCommand(inventory, out, {"-j", jobs[r]}), {}, 120);
        const ProcessResult& result = results[r];
        SCOPED_TRACE(std::string("-j ") + jobs[r] + "\n" + result.out + result.err);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(filesEndingWith(out, ".xml").size(), 11u);
        EXPECT_TRUE(filesEndingWith(out, ".tmp").empty());
        EXPECT_EQ(filesEndingWith(out, ".log").size(), 12u);  // one per switch
        const std::string tsv = readFile(out + "/fleet-summary.tsv");
        EXPECT_EQ(std::count(tsv.begin(), tsv.end(), '\n'), 13);
        EXPECT_NE(tsv.find(switches.endpoint(runs[r].silent) + "\t\t\tFAILED: no answer from "), std::string::npos) << tsv;

        EXPECT_NE(result.out.find("SWITCH"), std::string::npos);
        EXPECT_NE(lineWith(result.out, "SWITCH").find("KIND  RESULT"), std::string::npos);
        EXPECT_NE(result.out.find("12 switches: 10 collected, 1 incomplete, 1 failed"), std::string::npos);
        const std::string silentRow = summaryRow(result.out, switches.endpoint(runs[r].silent));
        EXPECT_NE(silentRow.find("FAILED: no answer"), std::string::npos) << silentRow;

        const std::string healthyRow = summaryRow(result.out, switches.endpoint(runs[r].members[0]));
        const std::string halfwayRow = summaryRow(result.out, switches.endpoint(runs[r].halfway));
        EXPECT_NE(healthyRow.find("  MDS  "), std::string::npos) << healthyRow;
        EXPECT_NE(halfwayRow.find("  MDS  "), std::string::npos) << halfwayRow;
        EXPECT_NE(healthyRow.find("  " + std::to_string(kSmallSwitchRows) + "  "), std::string::npos) << healthyRow;
        // The blocks after the cut are the blocks not read of the kept file;
        // the healthy switch's empty tables are complete reads.
        EXPECT_NE(healthyRow.find("  collected  "), std::string::npos) << healthyRow;
        EXPECT_NE(halfwayRow.find("INCOMPLETE: switch stopped answering after "), std::string::npos) << halfwayRow;
        EXPECT_NE(halfwayRow.find(" blocks not read"), std::string::npos) << halfwayRow;
    }
    // One worker talks to one switch at a time; eight talk to several at
    // once (told from the relays' datagrams, not from the machine's speed).
    EXPECT_EQ(switches.mostAtOnce(runs[0].members), 1u);
    EXPECT_GE(switches.mostAtOnce(runs[1].members), 4u)
        << "-j 1: " << results[0].seconds << " s, -j 8: " << results[1].seconds << " s";
}

// --discover: the switches that the discovery of a listed switch finds are
// collected too, each once, whichever fabric names it. The seed lists the
// two members; a member lists the seed and the other member.
TEST_F(FleetCommandTest, DiscoverCollectsWhatTheListedSwitchesFindEachOnce) {
    SimulatedSwitches switches(3);
    const size_t seed = switches.add(0, "fabric", {});
    const size_t memberB = switches.add(1, "fabric", {});
    const size_t memberC = switches.add(2, "fabric", {});
    switches.serve(0, "fabric", smallSwitchRecording("seed", 1, {switches.endpoint(memberB), switches.endpoint(memberC)}));
    switches.serve(1, "fabric", smallSwitchRecording("member", 2, {switches.endpoint(seed), switches.endpoint(memberC)}));
    switches.serve(2, "fabric", smallSwitchRecording("member-c", 3, {switches.endpoint(seed)}));
    ASSERT_TRUE(switches.start());

    const struct {
        const char* name;
        std::vector<size_t> listed;
    } cases[] = {
        {"seed only", {seed}},
        {"seed and a member, both naming the other member", {seed, memberB}},
    };
    for (const auto& c : cases) {
        const std::string out = path(std::string("out-") + std::to_string(&c - cases));
        const std::string inventory = writeFile(out + ".inventory", switches.inventory(c.listed));
        const ProcessResult result = runProcess(fleetCommand(inventory, out, {"--discover"}), {}, 120);
        SCOPED_TRACE(std::string(c.name) + "\n" + result.out + result.err);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(filesEndingWith(out, ".xml").size(), 3u);
        EXPECT_NE(result.out.find("3 switches: 3 collected, 0 failed"), std::string::npos);
        for (size_t member : {seed, memberB, memberC}) {
            // One summary row per switch: its address opens exactly one line
            // of the table.
            const std::string table = result.out.substr(result.out.find("SWITCH"));
            size_t rows = 0;
            for (size_t at = table.find("\n" + switches.endpoint(member)); at != std::string::npos;
                 at = table.find("\n" + switches.endpoint(member), at + 1)) {
                ++rows;
            }
            EXPECT_EQ(rows, 1u) << switches.endpoint(member);
        }
        // A switch not listed names the one that found it.
        EXPECT_NE(lineWith(result.out, switches.endpoint(memberC) + " (via " + switches.endpoint(seed) + ")"), "");
    }
}

// --discover with --shard K/N: every shard discovers from the whole
// inventory and keeps the switches of its own shard, so over the three
// shards each switch of the fabric (one listed, two found) is collected
// exactly once, in the shard its key hashes to, and a shard left with no
// switch ends well with an empty summary.
TEST_F(FleetCommandTest, ShardsWithDiscoveryCollectEverySwitchOnce) {
    SimulatedSwitches switches(3);
    const size_t seed = switches.add(0, "fabric", {});
    const size_t memberB = switches.add(1, "fabric", {});
    const size_t memberC = switches.add(2, "fabric", {});
    switches.serve(0, "fabric", smallSwitchRecording("seed", 1, {switches.endpoint(memberB), switches.endpoint(memberC)}));
    switches.serve(1, "fabric", smallSwitchRecording("member", 2, {switches.endpoint(seed)}));
    switches.serve(2, "fabric", smallSwitchRecording("member-c", 3, {switches.endpoint(seed)}));
    ASSERT_TRUE(switches.start());
    const std::string inventory = writeFile(path("seed.inventory"), switches.inventory({seed}));

    std::map<std::string, int> collectedIn;  // address -> shard
    size_t files = 0;
    for (int shard = 1; shard <= 3; ++shard) {
        const std::string out = path("shard-" + std::to_string(shard));
        const ProcessResult result = runProcess(
            fleetCommand(inventory, out, {"--discover", "--shard", std::to_string(shard) + "/3"}), {}, 120);
        SCOPED_TRACE("shard " + std::to_string(shard) + "\n" + result.out + result.err);
        EXPECT_EQ(result.exitStatus, 0);
        files += filesEndingWith(out, ".xml").size();
        const std::string tsv = readFile(out + "/fleet-summary.tsv");
        ASSERT_EQ(tsv.rfind("switch\t", 0), 0u);
        for (size_t at = tsv.find('\n') + 1; at < tsv.size(); at = tsv.find('\n', at) + 1) {
            const std::string address = tsv.substr(at, tsv.find('\t', at) - at);
            EXPECT_TRUE(collectedIn.emplace(address, shard).second) << address << " collected twice";
            EXPECT_EQ(shardOfAddress(address, 3), shard) << address;
        }
    }
    EXPECT_EQ(files, 3u);
    EXPECT_EQ(collectedIn.size(), 3u);
    for (size_t member : {seed, memberB, memberC}) EXPECT_EQ(collectedIn.count(switches.endpoint(member)), 1u);
}

// A worker that dies mid-collection (killed, or crashing): its switch is
// reported failed with the signal, its temporary file is removed, the others
// are collected.
TEST_F(FleetCommandTest, KilledWorkerIsReportedAndTheOthersComplete) {
    SimulatedSwitches switches(1);
    std::vector<size_t> members;
    for (int i = 0; i < 3; ++i) members.push_back(switches.addOwn(0, {kAnswerDelayMs, -1, 0}));
    // Slow enough to be caught mid-collection: 200 ms per answer.
    const size_t killed = switches.addOwn(0, {200, -1, 0});
    const size_t crashed = switches.addOwn(0, {200, -1, 0});
    members.push_back(killed);
    members.push_back(crashed);
    ASSERT_TRUE(switches.start());

    const std::string out = path("out");
    const std::string inventory = writeFile(path("inventory"), switches.inventory(members));
    BackgroundProcess fleet(fleetCommand(inventory, out, {"-j", "5"}));
    const struct {
        size_t member;
        int signalNumber;
    } victims[] = {{killed, SIGKILL}, {crashed, SIGABRT}};
    for (const auto& victim : victims) {
        // Its worker, once it has its temporary collection file open.
        pid_t worker = -1;
        for (int wait = 0; wait < 300 && worker < 0; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            for (const ChildProcess& child : childrenOf(fleet.pid())) {
                if (child.commandLine.find(switches.endpoint(victim.member)) == std::string::npos) continue;
                for (const std::string& temp : filesEndingWith(out, ".tmp")) {
                    if (temp.find("_" + std::to_string(child.pid) + "-") != std::string::npos) worker = child.pid;
                }
            }
        }
        ASSERT_GT(worker, 0) << "no worker with a temporary file for " << switches.endpoint(victim.member);
        kill(worker, victim.signalNumber);
    }
    const ProcessResult result = fleet.wait(120);
    SCOPED_TRACE(result.out + result.err);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(summaryRow(result.out, switches.endpoint(killed)).find("FAILED: worker killed (SIGKILL)"),
              std::string::npos);
    EXPECT_NE(summaryRow(result.out, switches.endpoint(crashed)).find("FAILED: worker crashed (SIGABRT)"),
              std::string::npos);
    EXPECT_NE(result.out.find("5 switches: 3 collected, 2 failed"), std::string::npos);
    EXPECT_EQ(filesEndingWith(out, ".xml").size(), 3u);
    EXPECT_TRUE(filesEndingWith(out, ".tmp").empty());
}

// The real user id of a process (the first field of "Uid:" in its status).
long realUid(pid_t pid) {
    std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Uid:", 0) == 0) return std::atol(line.c_str() + 4);
    }
    return -1;
}

// A process that turned core dumps off (PR_SET_DUMPABLE 0) has its /proc
// files given to root by the kernel, whatever user it runs as; so the test
// needs the process to run as another user than root.
bool coreDumpsOff(pid_t pid) {
    struct stat info {};
    if (stat(("/proc/" + std::to_string(pid) + "/environ").c_str(), &info) != 0) return false;
    return realUid(pid) > 0 && info.st_uid == 0;
}

bool readWhole(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return !in.bad();
}

// The community of every switch and the SNMPv3 pass phrases reach the
// workers through a pipe: none of them is in any worker's command line or
// environment (where any local user reads them), and the fleet and its
// workers have core dumps off. The switches answer slowly, so each worker
// is seen while it runs; each is collected, so its community reached it.
// Run as root, the fleet runs as nobody (setpriv), so that the dump setting
// shows in the owner of its /proc files.
TEST_F(FleetCommandTest, SecretsStayOffWorkerCommandLinesAndEnvironments) {
    const bool asRoot = geteuid() == 0;
    const uid_t runAs = asRoot ? 65534 : geteuid();
    SimulatedSwitches switches(1);
    std::vector<size_t> members;
    const std::vector<std::string> communities = {"Secret-Community-One", "Secret-Community-Two",
                                                  "Secret-Community-Three"};
    for (const std::string& community : communities) {
        members.push_back(switches.add(0, community, {40, -1, 0}));
        switches.serve(0, community, smallSwitchRecording("sw-" + community, static_cast<int>(members.size())));
    }
    ASSERT_TRUE(switches.start());

    ASSERT_EQ(chmod(_dir.c_str(), 0777), 0);
    const std::string inventory = writeFile(path("inventory"), switches.inventory(members));
    ASSERT_EQ(chmod(inventory.c_str(), 0644), 0);
    const std::string authPhrase = "Auth-Pass-Phrase-From-A-File";
    const std::string privPhrase = "Priv-Pass-Phrase-In-The-Environment";
    const std::string phraseFile = writeFile(path("auth-phrase"), authPhrase + "\n");
    ASSERT_EQ(chmod(phraseFile.c_str(), 0600), 0);
    ASSERT_EQ(chown(phraseFile.c_str(), runAs, static_cast<gid_t>(-1)), 0);
    std::vector<std::string> argv = fleetCommand(inventory, path("out"), {"-j", "3", "--auth-passphrase-file", phraseFile});
    if (asRoot) argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    BackgroundProcess fleet(argv, {"HOME=" + _dir, "PELMORA_SNMP_PRIV_PASSPHRASE=" + privPhrase});

    std::vector<std::string> secrets = communities;
    secrets.push_back(authPhrase);
    secrets.push_back(privPhrase);
    std::map<pid_t, std::string> seen;  // worker -> its command line
    bool fleetChecked = false;
    for (int wait = 0; wait < 600 && (seen.size() < members.size() || !fleetChecked); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The fleet turns core dumps off first thing in main: looked at
        // until then (setpriv and exec come before).
        if (!fleetChecked && realUid(fleet.pid()) == static_cast<long>(runAs)) fleetChecked = coreDumpsOff(fleet.pid());
        for (const ChildProcess& child : childrenOf(fleet.pid())) {
            if (seen.count(child.pid) != 0 || child.commandLine.find(" collect ") == std::string::npos) continue;
            const std::string proc = "/proc/" + std::to_string(child.pid);
            std::string commandLine, environment;
            if (!readWhole(proc + "/cmdline", commandLine) || commandLine.empty()) continue;  // ended
            // Its secrets are read before it turns core dumps off; a worker
            // caught before that is looked at again.
            if (!coreDumpsOff(child.pid)) continue;
            seen[child.pid] = commandLine;
            // Root reads any environment; another user cannot read this one
            // (core dumps off), which keeps it from everyone else too.
            if (asRoot) {
                ASSERT_TRUE(readWhole(proc + "/environ", environment)) << proc;
            }
            for (const std::string& secret : secrets) {
                EXPECT_EQ(commandLine.find(secret), std::string::npos) << secret << " in " << commandLine;
                EXPECT_EQ(environment.find(secret), std::string::npos) << secret << " in the environment";
            }
        }
    }
    const ProcessResult result = fleet.wait(120);
    SCOPED_TRACE(result.out + result.err);
    EXPECT_TRUE(fleetChecked) << "the fleet process was never seen with core dumps off";
    EXPECT_EQ(seen.size(), members.size()) << "not every worker was seen running with core dumps off";
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_NE(result.out.find("3 switches: 3 collected, 0 failed"), std::string::npos);
    for (const std::string& secret : secrets) {
        EXPECT_EQ(result.out.find(secret), std::string::npos) << secret;
    }
}

// One switch under five spellings of its address (dotted with leading
// zeros, one 32-bit number, a host name, a transport prefix) is collected
// once; each other line is reported as listed before.
TEST_F(FleetCommandTest, OneSwitchUnderFiveSpellingsIsCollectedOnce) {
    SimulatedSwitches switches(1);
    const size_t member = switches.add(0, "public", {0, -1, 0});
    switches.serve(0, "public", smallSwitchRecording("spelled", 1));
    ASSERT_TRUE(switches.start());
    const std::string endpoint = switches.endpoint(member);
    ASSERT_EQ(endpoint.rfind("127.0.0.1:", 0), 0u) << endpoint;
    const std::string port = endpoint.substr(endpoint.find(':') + 1);
    const std::vector<std::string> spellings = {endpoint, "127.000.000.001:" + port, "2130706433:" + port,
                                                "localhost:" + port, "udp:127.0.0.1:" + port};
    std::string text;
    for (const std::string& spelling : spellings) text += spelling + " public\n";
    const std::string inventory = writeFile(path("inventory"), text);
    const ProcessResult result = runProcess(fleetCommand(inventory, path("out"), {}), {}, 120);
    SCOPED_TRACE(result.out + result.err);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_NE(result.out.find("1 switch: 1 collected, 0 failed"), std::string::npos);
    EXPECT_EQ(filesEndingWith(path("out"), ".xml").size(), 1u);
    for (size_t i = 1; i < spellings.size(); ++i) {
        EXPECT_NE(result.err.find("inventory line " + std::to_string(i + 1) + ": " + spellings[i] +
                                  " is listed before; collected once"),
                  std::string::npos)
            << spellings[i];
    }
}

// One switch at two addresses the inventory cannot tell apart (two ports
// here; two management interfaces on a real switch) answers with one switch
// WWN: the fleet keeps the file of the first line, reports the second as its
// duplicate and removes that file. With --discover, a seed whose fabric
// lists one member under two addresses gets that member collected once.
TEST_F(FleetCommandTest, OneSwitchAtTwoAddressesIsKeptOnce) {
    SimulatedSwitches switches(3);
    const size_t first = switches.add(0, "fabric", {});
    const size_t second = switches.add(0, "fabric", {});
    const size_t other = switches.add(1, "fabric", {});
    const size_t seed = switches.add(2, "fabric", {});
    switches.serve(0, "fabric", smallSwitchRecording("twice", 7));
    switches.serve(1, "fabric", smallSwitchRecording("other", 8));
    switches.serve(2, "fabric", smallSwitchRecording("seed", 9, {switches.endpoint(first), switches.endpoint(second)}));
    ASSERT_TRUE(switches.start());
    const std::string wwn = "20:00:00:0d:ec:2b:1a:07";
    {
        SCOPED_TRACE("listed twice");
        const std::string out = path("out-listed");
        const std::string inventory = writeFile(path("listed.inventory"), switches.inventory({first, other, second}));
        const ProcessResult result = runProcess(fleetCommand(inventory, out, {"-j", "3"}), {}, 120);
        SCOPED_TRACE(result.out + result.err);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_NE(result.out.find("3 switches: 2 collected, 0 failed, 1 duplicate of a switch collected"),
                  std::string::npos);
        EXPECT_NE(summaryRow(result.out, switches.endpoint(first)).find("collected"), std::string::npos);
        EXPECT_NE(summaryRow(result.out, switches.endpoint(second))
                      .find("duplicate of " + switches.endpoint(first) + " (switch WWN " + wwn + "), file not kept"),
                  std::string::npos);
        const std::vector<std::string> files = filesEndingWith(out, ".xml");
        EXPECT_EQ(files.size(), 2u);
        EXPECT_EQ(filesEndingWith(out, ".record.json").size(), 2u);
        const std::string tsv = readFile(out + "/fleet-summary.tsv");
        EXPECT_NE(lineWith(tsv, switches.endpoint(second) + "\t").find("\tduplicate of "), std::string::npos) << tsv;
    }
    {
        SCOPED_TRACE("found twice by discovery");
        const std::string out = path("out-found");
        const std::string inventory = writeFile(path("seed.inventory"), switches.inventory({seed}));
        const ProcessResult result = runProcess(fleetCommand(inventory, out, {"--discover"}), {}, 120);
        SCOPED_TRACE(result.out + result.err);
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_NE(result.out.find("2 switches: 2 collected, 0 failed"), std::string::npos);
        EXPECT_NE(result.out.find("Duplicate: " + switches.endpoint(second) + " is the switch " +
                                  switches.endpoint(first) + " (switch WWN " + wwn + "); collected once"),
                  std::string::npos);
        EXPECT_EQ(filesEndingWith(out, ".xml").size(), 2u);
    }
}

// Ctrl-C: the running worker is stopped, the switch not yet started stays
// so, the files already complete are kept, the summary is printed, and no
// worker outlives the fleet.
TEST_F(FleetCommandTest, InterruptStopsWorkersKeepsCompleteFilesAndPrintsSummary) {
    SimulatedSwitches switches(1);
    const size_t fast1 = switches.addOwn(0, {});
    const size_t fast2 = switches.addOwn(0, {});
    const size_t slow = switches.addOwn(0, {200, -1, 0});
    const size_t waiting = switches.addOwn(0, {});
    ASSERT_TRUE(switches.start());

    const std::string out = path("out");
    const std::string inventory = writeFile(path("inventory"), switches.inventory({fast1, fast2, slow, waiting}));
    BackgroundProcess fleet(fleetCommand(inventory, out, {"-j", "1"}));
    std::vector<ChildProcess> workers;
    for (int wait = 0; wait < 600; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (fleet.outputSoFar().find("[2/4]") == std::string::npos) continue;
        workers = childrenOf(fleet.pid());
        if (!workers.empty() && workers[0].commandLine.find(switches.endpoint(slow)) != std::string::npos) break;
    }
    ASSERT_EQ(workers.size(), 1u) << fleet.outputSoFar();
    kill(fleet.pid(), SIGINT);
    const ProcessResult result = fleet.wait(60);
    SCOPED_TRACE(result.out + result.err);
    EXPECT_EQ(result.exitStatus, 130);
    EXPECT_NE(summaryRow(result.out, switches.endpoint(slow)).find("stopped (interrupted)"), std::string::npos);
    EXPECT_NE(summaryRow(result.out, switches.endpoint(waiting)).find("not started"), std::string::npos);
    EXPECT_NE(result.out.find("4 switches: 2 collected, 0 failed, 1 stopped, 1 not started"), std::string::npos);
    EXPECT_NE(result.out.find("Interrupted"), std::string::npos);
    EXPECT_EQ(filesEndingWith(out, ".xml").size(), 2u);
    EXPECT_TRUE(filesEndingWith(out, ".tmp").empty());
    EXPECT_FALSE(processExists(workers[0].pid));
}

// The worker of a slow switch, once the fleet has started it (-1 when none
// appeared within 30 s).
pid_t workerOf(const BackgroundProcess& fleet, const std::string& endpoint) {
    for (int wait = 0; wait < 600; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (const ChildProcess& child : childrenOf(fleet.pid()))
            if (child.commandLine.find(endpoint) != std::string::npos) return child.pid;
    }
    return -1;
}

// A worker that does not end when asked (stopped with SIGSTOP) is killed
// once the stop grace has passed, so an interrupted fleet always ends; and a
// fleet killed outright takes its workers with it (their parent-death
// signal), which this test, as the subreaper of orphans, sees end.
TEST_F(FleetCommandTest, WorkersEndWhenTheFleetStopsOrDies) {
    SimulatedSwitches switches(1);
    const size_t slow = switches.addOwn(0, {200, -1, 0});
    ASSERT_TRUE(switches.start());
    const std::string inventory = writeFile(path("inventory"), switches.inventory({slow}));
    {
        SCOPED_TRACE("a stopped worker and Ctrl-C");
        BackgroundProcess fleet(fleetCommand(inventory, path("out-stopped"), {"-j", "1"}));
        const pid_t worker = workerOf(fleet, switches.endpoint(slow));
        ASSERT_GT(worker, 0) << fleet.outputSoFar();
        ASSERT_EQ(kill(worker, SIGSTOP), 0);
        kill(fleet.pid(), SIGINT);
        const ProcessResult result = fleet.wait(60);
        EXPECT_EQ(result.exitStatus, 130) << result.out << result.err;
        EXPECT_NE(summaryRow(result.out, switches.endpoint(slow)).find("stopped (interrupted)"), std::string::npos)
            << result.out;
        EXPECT_FALSE(processExists(worker));
    }
    {
        SCOPED_TRACE("the fleet killed outright");
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        BackgroundProcess fleet(fleetCommand(inventory, path("out-killed"), {"-j", "1"}));
        const pid_t worker = workerOf(fleet, switches.endpoint(slow));
        ASSERT_GT(worker, 0) << fleet.outputSoFar();
        kill(fleet.pid(), SIGKILL);
        fleet.wait(10);
        // The orphaned worker is this process's child now: it ends by itself.
        bool ended = false;
        for (int wait = 0; wait < 200 && !ended; ++wait) {
            int status = 0;
            ended = waitpid(worker, &status, WNOHANG) == worker;
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_TRUE(ended) << "the worker outlived its fleet";
        if (!ended) kill(worker, SIGKILL);
        prctl(PR_SET_CHILD_SUBREAPER, 0);
    }
}

// --retry K: a switch that does not answer its first contact is collected
// on the retry round; without --retry it stays failed.
TEST_F(FleetCommandTest, RetryCollectsASwitchThatFailedFirst) {
    SimulatedSwitches switches(1);
    const struct {
        const char* retry;
        int exitStatus;
        const char* result;
    } cases[] = {{"0", 1, "FAILED: no answer"}, {"1", 0, "collected (attempt 2)"}};
    std::vector<std::pair<size_t, size_t>> pairs;  // healthy, late
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The first attempt sends the two probes of the connection test.
        pairs.push_back({switches.addOwn(0, {}), switches.addOwn(0, {0, -1, 2})});
    }
    ASSERT_TRUE(switches.start());
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string out = path("out-" + std::to_string(i));
        const std::string inventory =
            writeFile(out + ".inventory", switches.inventory({pairs[i].first, pairs[i].second}));
        const ProcessResult result = runProcess(fleetCommand(inventory, out, {"--retry", cases[i].retry}), {}, 60);
        SCOPED_TRACE(std::string("--retry ") + cases[i].retry + "\n" + result.out + result.err);
        EXPECT_EQ(result.exitStatus, cases[i].exitStatus);
        EXPECT_NE(summaryRow(result.out, switches.endpoint(pairs[i].second)).find(cases[i].result),
                  std::string::npos);
    }
}

// On a terminal the status block is drawn and redrawn while switches run:
// counts, the running switches with their time, the estimate; the summary
// follows it.
TEST_F(FleetCommandTest, LiveStatusOnATerminal) {
    SimulatedSwitches switches(1);
    std::vector<size_t> members;
    for (int i = 0; i < 3; ++i) members.push_back(switches.addOwn(0, {kAnswerDelayMs, -1, 0}));
    ASSERT_TRUE(switches.start());
    const std::string inventory = writeFile(path("inventory"), switches.inventory(members));
    std::vector<std::string> argv = fleetCommand(inventory, path("out"), {"-j", "2"});
    const TerminalRun run = runOnTerminal(argv, 160);
    const std::string& screen = run.screen;
    SCOPED_TRACE(screen);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_NE(screen.find("0/3 done, 0 failed, 2 running, 1 waiting;"), std::string::npos);
    EXPECT_NE(screen.find("  running  "), std::string::npos);
    EXPECT_NE(screen.find(" left"), std::string::npos);
    EXPECT_NE(screen.find("\x1b[J"), std::string::npos);  // the block is erased before it is redrawn
    EXPECT_NE(screen.find("3 switches: 3 collected, 0 failed"), std::string::npos);
}

// Usage errors end with status 2 and a message, before any worker runs.
TEST_F(FleetCommandTest, UsageErrorsEndWithStatusTwo) {
    writeFile(path("good"), "127.0.0.1:1 public\n");
    writeFile(path("a-file"), "not a folder\n");
    const struct {
        const char* name;
        std::vector<std::string> arguments;  // after "fleet"
        const char* inventory;               // written to the file "inventory" when not null
        const char* message;
    } cases[] = {
        {"no output folder", {"INVENTORY"}, "127.0.0.1:1 public\n", "-o"},
        {"no inventory operand", {"-o", "OUT"}, nullptr, "inventory"},
        {"jobs zero", {"INVENTORY", "-o", "OUT", "-j", "0"}, "127.0.0.1:1 public\n", "-j"},
        {"jobs not a number", {"INVENTORY", "-o", "OUT", "-j", "many"}, "127.0.0.1:1 public\n", "-j"},
        {"retry negative", {"INVENTORY", "-o", "OUT", "--retry", "-1"}, "127.0.0.1:1 public\n", "--retry"},
        {"inventory missing", {"MISSING", "-o", "OUT"}, nullptr, "cannot read the inventory"},
        {"community missing", {"INVENTORY", "-o", "OUT"}, "# list\n127.0.0.1:1\n", "inventory line 2"},
        {"three fields", {"INVENTORY", "-o", "OUT"}, "127.0.0.1:1 public extra\n", "inventory line 1"},
        {"no switch", {"INVENTORY", "-o", "OUT"}, "# nothing yet\n\n", "lists no switch"},
        {"output is a file", {"INVENTORY", "-o", "A-FILE"}, "127.0.0.1:1 public\n", "not a folder"},
        {"shard zero", {"INVENTORY", "-o", "OUT", "--shard", "0/3"}, "127.0.0.1:1 public\n", "--shard needs K/N"},
        {"shard beyond the count", {"INVENTORY", "-o", "OUT", "--shard", "4/3"}, "127.0.0.1:1 public\n", "K/N"},
        {"shard without a count", {"INVENTORY", "-o", "OUT", "--shard", "2"}, "127.0.0.1:1 public\n", "K/N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv = {pelmoraPath(), "fleet"};
        for (const std::string& argument : c.arguments) {
            argv.push_back(argument == "INVENTORY" ? path("inventory")
                           : argument == "MISSING" ? path("missing")
                           : argument == "OUT"     ? path("out")
                           : argument == "A-FILE"  ? path("a-file")
                                                   : argument);
        }
        if (c.inventory != nullptr) writeFile(path("inventory"), c.inventory);
        const ProcessResult result = runProcess(argv, {}, 30);
        EXPECT_EQ(result.exitStatus, 2) << result.out << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_TRUE(filesEndingWith(path("out"), ".log").empty());
    }
}

}  // namespace

// `pelmora fleet` as a user runs it, against small simulated switches on
// loopback: snmpsimd behind UDP relays that answer after a delay (as real
// switches do), never answer, or stop answering after a number of requests.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <memory>
#include <thread>

#include "fleet/fleet_harness.h"
#include "support/snmpsim.h"
#include "support/udp_relay.h"

namespace {

// Low SNMP timeouts keep the silent switches short.
const std::vector<std::string> kFastSnmp = {"--timeout", "0.3", "--retries", "0"};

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
    const std::string& community(size_t index) const { return _relays[index].community; }
    void serve(size_t simulator, const std::string& community, const std::string& recording) {
        _simulators[simulator]->addRecordingText(community, recording);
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

int failedBlocksOf(const std::string& summaryRow) {
    const size_t at = summaryRow.find("collected, ");
    return at == std::string::npos ? 0 : std::atoi(summaryRow.c_str() + at + 11);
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
// that stops halfway still yields a file, with the blocks it could not read
// named as failed; the silent one fails with "no answer"; nothing partial is
// left; eight workers take at most a third of the time of one.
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
        const std::string inventory = writeTextFile(path(std::string("inventory-") + jobs[r]), switches.inventory(runs[r].members));
        const std::string out = path(std::string("out-") + jobs[r]);
        results[r] = runProcess(fleetCommand(inventory, out, {"-j", jobs[r]}), {}, 120);
        const ProcessResult& result = results[r];
        SCOPED_TRACE(std::string("-j ") + jobs[r] + "\n" + result.out + result.err);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(filesEndingWith(out, ".xml").size(), 11u);
        EXPECT_TRUE(filesEndingWith(out, ".tmp").empty());
        EXPECT_EQ(filesEndingWith(out, ".log").size(), 12u);  // one per switch

        EXPECT_NE(result.out.find("SWITCH"), std::string::npos);
        EXPECT_NE(lineWith(result.out, "SWITCH").find("KIND  RESULT"), std::string::npos);
        EXPECT_NE(result.out.find("12 switches: 11 collected, 1 failed"), std::string::npos);
        const std::string silentRow = lineWith(result.out, switches.endpoint(runs[r].silent) + "  -");
        EXPECT_NE(silentRow.find("FAILED: no answer"), std::string::npos) << silentRow;

        const std::string healthyRow = lineWith(result.out, switches.endpoint(runs[r].members[0]) + "  MDS");
        const std::string halfwayRow = lineWith(result.out, switches.endpoint(runs[r].halfway) + "  MDS");
        ASSERT_FALSE(healthyRow.empty());
        ASSERT_FALSE(halfwayRow.empty());
        EXPECT_NE(healthyRow.find("  " + std::to_string(kSmallSwitchRows) + "  "), std::string::npos) << healthyRow;
        // The blocks after the cut are failed blocks of the kept file.
        EXPECT_GT(failedBlocksOf(halfwayRow), failedBlocksOf(healthyRow)) << halfwayRow;
    }
    EXPECT_LE(results[1].seconds, results[0].seconds / 3)
        << "-j 1: " << results[0].seconds << " s, -j 8: " << results[1].seconds << " s";
}

}  // namespace

// Whole configuration runs against scripted switches that send what no switch
// should: an OBJECT IDENTIFIER where the firmware text belongs, control bytes
// in sysName or the firmware version, a community or address with bytes that
// are not printable. Each run must succeed and write a well-formed file
// (xmllint), with such texts in the SNMP library's hex form; printable texts
// keep their escaping.
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <string>
#include <vector>

#include "support/scripted_agent.h"
#include "tests/collect/walk_harness.h"

namespace {

constexpr const char* kProbeMds = "1.3.6.1.4.1.9.9.289.1.1.1.0";
constexpr const char* kProbeDuz = "1.3.6.1.4.1.1663.1.3.10.1.1.3.1.1";
constexpr const char* kSysName = "1.3.6.1.2.1.1.5.0";
constexpr const char* kFirmware = "1.3.6.1.4.1.9.9.25.1.1.1.2.2";
constexpr const char* kWwn = "2000000530001abf";

struct Value {
    const char* tag;
    std::string value;
};

struct HostileCase {
    const char* name;
    std::string agent;
    std::string community;
    const char* probe;
    Value sysName;
    Value firmware;
    std::vector<std::string> expected;  // pieces the file holds
};

std::string hexValue(const std::string& bytes) { return hexOctets(bytes); }

TEST(HostileValues, RunsWriteWellFormedFiles) {
    const std::string header = "ipaddress=\"127.0.0.60\" community=\"public\" wwn=\"20:00:00:05:30:00:1a:bf\" ";
    const HostileCase cases[] = {
        {"firmware is an OBJECT IDENTIFIER", "127.0.0.60", "public", kProbeMds, {"4", "sw"},
         {"6", "1.3.6.1.4.1.9.9.25"},
         {"<MDS_SW " + header + "switchName=\"sw\" >", "<MDS_FIRMWARE firmwareImage=\"unavailable\"  />"}},
        {"firmware is a Counter64", "127.0.0.60", "public", kProbeMds, {"4", "sw"}, {"70", "18446744073709551615"},
         {"<MDS_FIRMWARE firmwareImage=\"unavailable\"  />"}},
        {"firmware version with ESC", "127.0.0.60", "public", kProbeMds, {"4", "sw"},
         {"4x", hexValue("CW$5.0\x1b$")}, {"<MDS_FIRMWARE firmwareImage=\"35:2e:30:1b\"  />"}},
        {"firmware version printable", "127.0.0.60", "public", kProbeMds, {"4", "sw"}, {"4", "CW$5.0(1a)$"},
         {"<MDS_FIRMWARE firmwareImage=\"5.0(1a)\"  />"}},
        {"sysName with ESC", "127.0.0.60", "public", kProbeMds, {"4x", hexValue("sw\x1b[1m")}, {"4", "$1$"},
         {"<MDS_SW " + header + "switchName=\"73:77:1b:5b:31:6d\" >"}},
        {"sysName with byte 0xff", "127.0.0.60", "public", kProbeMds, {"4x", hexValue("a\xff")}, {"4", "$1$"},
         {"switchName=\"61:ff\" >"}},
        {"sysName with markup stays escaped text", "127.0.0.60", "public", kProbeMds, {"4", "a&b<c\"d"},
         {"4", "$1$"}, {"switchName=\"a&#38;b&#60;c&#34;d\" >"}},
        {"sysName is an OBJECT IDENTIFIER", "127.0.0.60", "public", kProbeMds, {"6", "1.3.6.1"}, {"4", "$1$"},
         {"switchName=\"\" >"}},
        {"DUZ switch: sysName with a control byte", "127.0.0.60", "public", kProbeDuz, {"4x", hexValue("d\x01")},
         {"4", "$1$"}, {"<DUZ_SW " + header + "switchName=\"64:01\" >"}},
        {"community with control bytes", "127.0.0.60", std::string("pub\x07\x80"), kProbeMds, {"4", "sw"},
         {"4", "$1$"}, {"community=\"70:75:62:07:80\" "}},
        {"address with a control byte", std::string("127.0.0.61\x1b"), "public", kProbeMds, {"4", "sw"},
         {"4", "$1$"}, {"<MDS_SW ipaddress=\"31:32:37:2e:30:2e:30:2e:36:31:1b\" community=\"public\" "}},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        scripted::reset();
        scripted::Agent& agent = scripted::agent(c.agent);
        ASSERT_TRUE(agent.set(c.probe, "4x", kWwn));
        ASSERT_TRUE(agent.set(kSysName, c.sysName.tag, c.sysName.value));
        ASSERT_TRUE(agent.set(kFirmware, c.firmware.tag, c.firmware.value));

        const RunOutcome outcome = runConfiguration(c.agent, c.community);
        EXPECT_TRUE(outcome.result);
        EXPECT_TRUE(outcome.wellFormed) << outcome.xml;
        for (const std::string& piece : c.expected) EXPECT_NE(outcome.xml.find(piece), std::string::npos) << piece;
    }
}

// Real switches whose every object answers with a random byte string (the
// same strings on every run): whatever the module reads or writes from them,
// the run succeeds and its file is well-formed.
TEST(HostileValues, SwitchAnsweringRandomStringsEverywhere) {
    // The FC-management recording lacks the object the connection test asks
    // such a switch for; it gets one (a random string too).
    const std::pair<const char*, const char*> recordings[] = {{"nexus-5548up", kProbeMds},
                                                              {"fc-switch-24port", kProbeDuz}};
    for (const auto& [recording, probe] : recordings) {
        SCOPED_TRACE(recording);
        scripted::reset();
        scripted::Agent& agent = scripted::agent("127.0.0.62");
        ASSERT_TRUE(agent.load(std::string(PELMORA_SHARED_DIR "/recordings/") + recording + ".snmprec"));
        ASSERT_TRUE(agent.set(probe, "4x", kWwn));
        std::mt19937 random(20261212);
        std::uniform_int_distribution<int> length(0, 40);
        std::uniform_int_distribution<int> byte(0, 255);
        for (auto& [oid, object] : agent.objects) {
            object = scripted::Object{};
            object.type = 0x04;
            for (int i = length(random); i > 0; --i) object.octets += static_cast<char>(byte(random));
        }
        const RunOutcome outcome = runConfiguration("127.0.0.62", "public");
        EXPECT_TRUE(outcome.result);
        EXPECT_TRUE(outcome.wellFormed);
    }
}

}  // namespace

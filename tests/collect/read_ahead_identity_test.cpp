// Read-ahead changes the wire, never the result: every recording that answers
// the MDS probe or the FC-management probe, the generated MDS switch and the
// generated FC-management agent are collected with GETBULK read-ahead off and
// on, over net-snmp against snmpsim, and the two collection files and console
// outputs must be byte for byte the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "hostlib/snmp/snmp_stats.h"
#include "support/snmpsim.h"
#include "tests/collect/walk_harness.h"

namespace {

std::string generated(const std::string& dir, const std::string& tool) {
    const std::string path = dir + "/agent.snmprec";
    const std::string command = "/usr/bin/python3 '" PELMORA_SOURCE_DIR "/tools/" + tool + "' -o '" + path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
}

class ReadAheadIdentityTest : public testing::TestWithParam<std::string> {
protected:
    void TearDown() override {
        unsetenv("PELMORA_SNMP_BULK");
        if (!dir.empty()) removeTree(dir);
    }
    // The .snmprec file of the source, in dir when it had to be made.
    std::string prepare(const std::string& source) {
        dir = makeTempDir("pelmora-identity");
        if (source == "generated MDS switch") return generated(dir, "gen_mds_switch.py");
        if (source == "generated FC-management agent") return generated(dir, "gen_duz_agent.py");
        const std::string path = std::string(PELMORA_SHARED_DIR) + "/recordings/" + source;
        if (source.size() > 4 && source.substr(source.size() - 4) == ".bz2") {
            const std::string unpacked = unpackRecording(path);
            if (!unpacked.empty()) unpackedDir = unpacked.substr(0, unpacked.rfind('/'));
            return unpacked;
        }
        const std::string text = readFile(path);
        if (text.find("\n" + std::string(kConnUnitIdColumn)) == std::string::npos) return path;
        std::ofstream(dir + "/agent.snmprec", std::ios::binary) << withFcManagementProbe(text);
        return dir + "/agent.snmprec";
    }
    std::string dir, unpackedDir;
};

TEST_P(ReadAheadIdentityTest, SameFileAndConsoleWithReadAheadOffAndOn) {
    const std::string path = prepare(GetParam());
    ASSERT_FALSE(path.empty());
    SnmpSimulator sim;
    // The v2c engine answers several times faster; read-ahead never asks it
    // for more than 64 bindings, which it handles.
    sim.addOption("--v2c-arch");
    sim.addRecording("switch", path);
    ASSERT_TRUE(sim.start(180)) << sim.logPath();
    if (!unpackedDir.empty()) removeTree(unpackedDir);

    setenv("PELMORA_SNMP_BULK", "0", 1);
    const SnmpStats beforeOff = snmpStats();
    const RunOutcome off = runConfiguration(sim.endpoint(), "switch");
    const SnmpStats afterOff = snmpStats();
    unsetenv("PELMORA_SNMP_BULK");
    const RunOutcome on = runConfiguration(sim.endpoint(), "switch");
    const SnmpStats afterOn = snmpStats();

    EXPECT_TRUE(off.result);
    EXPECT_TRUE(off.wellFormed);
    EXPECT_EQ(on.result, off.result);
    EXPECT_TRUE(on.xml == off.xml) << "the collection files differ";
    EXPECT_EQ(on.console, off.console);

    EXPECT_EQ(afterOff.getBulks, beforeOff.getBulks);
    EXPECT_GT(afterOn.getBulks, afterOff.getBulks) << "read-ahead was not used";
    EXPECT_LT(afterOn.requests - afterOff.requests, afterOff.requests - beforeOff.requests);
}

INSTANTIATE_TEST_SUITE_P(Sources, ReadAheadIdentityTest,
                         testing::Values("nexus-5548up.snmprec", "nexus-5020-a.snmprec", "nexus-5020-b.snmprec",
                                         "ucs-6248up.snmprec.bz2", "fc-switch-24port.snmprec",
                                         "fc-switch-40port.snmprec", "fc-switch-48port.snmprec",
                                         "storage-array.snmprec", "generated MDS switch",
                                         "generated FC-management agent"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(0, info.param.find('.'));
                             for (char& c : name)
                                 if (c == '-' || c == ' ') c = '_';
                             return name;
                         });

}  // namespace

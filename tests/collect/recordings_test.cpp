// Configuration runs against the recordings of real NX-OS switches (all of
// them answer the MDS probe): the file is well-formed, the switch element
// carries the recording's WWN and sysName, every block whose first column
// has rows appears, and the failed-blocks element names exactly the rest.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "collect/block_catalogue.h"
#include "collect/walk_steps.h"
#include "support/snmpsim.h"
#include "tests/collect/walk_harness.h"

namespace {

struct Recording {
    std::set<std::string> oids;  // dotted with a leading "."
    std::map<std::string, std::string> values;  // OID -> "TAG|VALUE"
};

// Splits each line at its first '|' and stores the part before it, with "." prepended, as the OID;
// the rest (such as "4x|2000...") is kept untouched as the value. Lines without a bar are skipped.
// A path that cannot be opened gives an empty Recording, not an error. A repeated OID keeps the
// value from its last line.
Recording readRecording(const std::string& path) {
    Recording recording;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const size_t bar = line.find('|');
        if (bar == std::string::npos) continue;
        const std::string oid = "." + line.substr(0, bar);
        recording.oids.insert(oid);
        recording.values[oid] = line.substr(bar + 1);
    }
    return recording;
}

// The first OID that sorts after prefix + "." is the smallest one that can start with that text,
// so checking that one element is enough. The trailing dot keeps prefix ".1.2.1" from matching
// ".1.2.10".
bool hasRowsUnder(const Recording& recording, const std::string& prefix) {
    auto next = recording.oids.upper_bound(prefix + ".");
    // the set is ordered as text, which is enough to find a text prefix
    return next != recording.oids.end() && next->compare(0, prefix.size() + 1, prefix + ".") == 0;
}

std::string hexWwn(const std::string& tagged) {
    // "4x|20008c604f191640" -> "20:00:8c:60:4f:19:16:40"
    const std::string hex = tagged.substr(tagged.find('|') + 1);
    std::string wwn;
    // Joins pairs of hex digits with colons and stops after 16 digits (8 bytes); an odd last digit
    // is dropped.
    for (size_t i = 0; i + 1 < hex.size() && i < 16; i += 2) wwn += (i ? ":" : "") + hex.substr(i, 2);
    return wwn;
}

// Builds the failed list in the order the file is expected to give it: table blocks in mdsBlocks
// order, then scalar groups. A table block is listed when its first column has no rows. The break
// lists a scalar group once, at its first missing scalar, however many scalars are missing.
std::string expectedFailures(const Recording& recording) {
    std::string failed;
    for (const TableBlockDef& block : mdsBlocks)
        if (!hasRowsUnder(recording, columnOid(block.entryOid, block.columns[0]))) failed += std::string(block.name) + ":";
    for (const ScalarGroupDef& group : scalarGroups)
        for (uint32_t i = 0; i < group.count; ++i)
            if (!recording.oids.count(group.scalars[i].oid)) {
                failed += std::string(group.name) + ":";
                break;
            }
    return failed;
}

class RecordingsTest : public testing::TestWithParam<std::string> {};

TEST_P(RecordingsTest, CollectsEveryBlockTheRecordingHolds) {
    std::string path = std::string(PELMORA_SHARED_DIR) + "/recordings/" + GetParam();
    std::string unpacked;
    // A .bz2 recording is unpacked first, and the test then reads and serves the unpacked file; an
    // empty result means unpacking failed.
    if (path.size() > 4 && path.substr(path.size() - 4) == ".bz2") {
        unpacked = unpackRecording(path);
        ASSERT_FALSE(unpacked.empty());
        path = unpacked;
    }
    const Recording recording = readRecording(path);
    SnmpSimulator sim;
    sim.addRecording("switch", path);
    // On failure the simulator's log path is printed to help find out why.
    ASSERT_TRUE(sim.start(180)) << sim.logPath();

    const RunOutcome run = runConfiguration(sim.endpoint(), "switch");
    EXPECT_TRUE(run.result);
    EXPECT_TRUE(run.wellFormed);
    const std::string& xml = run.xml;
    const std::string& console = run.console;

    const std::string wwn = hexWwn(recording.values.at(".1.3.6.1.4.1.9.9.289.1.1.1.0"));
    // The stored value is "TAG|VALUE", so substr(2) drops the tag and bar only when the tag is a
    // single character.
    const std::string sysName = recording.values.at(".1.3.6.1.2.1.1.5.0").substr(2);
    // rfind(text, 0) can only match at position 0, so comparing the result with 0 checks that the
    // file starts with this header.
    EXPECT_EQ(xml.rfind("<MDS_SW ipaddress=\"" + sim.endpoint() + "\" community=\"switch\" wwn=\"" + wwn +
                            "\" switchName=\"" + sysName + "\" >\n",
                        0),
              0u);
    EXPECT_EQ(xml.substr(xml.size() - 10), "</MDS_SW>\n");

    for (const TableBlockDef& block : mdsBlocks) {
        // A block element must appear exactly when the recording has rows under its first column.
        // The console must name every block either way.
        const bool expected = hasRowsUnder(recording, columnOid(block.entryOid, block.columns[0]));
        EXPECT_EQ(xml.find("\t<" + std::string(block.name) + "  mib=") != std::string::npos, expected) << block.name;
        EXPECT_NE(console.find("\n" + std::string(block.name)), std::string::npos) << block.name;
    }
    const std::string failed = expectedFailures(recording);
    if (failed.empty())
        EXPECT_EQ(xml.find("<MDS_FAILED_BLOCKS"), std::string::npos);
    else
        EXPECT_NE(xml.find("<MDS_FAILED_BLOCKS blocks=\"" + failed + "\" />\n</MDS_SW>\n"), std::string::npos);
    const std::string closing = "\nCollection has been done successfully!!!\n";
    ASSERT_GE(console.size(), closing.size());
    EXPECT_EQ(console.substr(console.size() - closing.size()), closing);

    // Removes the whole directory that holds the unpacked file, not just the file.
    if (!unpacked.empty()) removeTree(unpacked.substr(0, unpacked.rfind('/')));
}

INSTANTIATE_TEST_SUITE_P(NxOs, RecordingsTest,
                         testing::Values("nexus-5548up.snmprec", "nexus-5020-a.snmprec", "nexus-5020-b.snmprec",
                                         "ucs-6248up.snmprec.bz2"),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // gtest needs identifier-like test names: "nexus-5020-a.snmprec"
                             // becomes "nexus_5020_a".
                             std::string name = info.param.substr(0, info.param.find('.'));
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace

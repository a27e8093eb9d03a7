// Test harness for the table walkers: runs one walk of an MDSInt against a
// live session and returns what it wrote to the collection file, to the
// console and to _failed_blocks. Files and log lines come from the shared
// test support.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hostapi/collect_file.h"
#include "hostapi/snmp_access.h"
#include "support/recording_text.h"
#include "support/snmpsim.h"
#include "support/test_files.h"
#include "support/test_log.h"
#include "switch/mds_int.h"

struct WalkOutcome {
    bool result = false;
    std::string xml;
    std::string console;
    std::string failed;
};

// Runs `walk` (a callable taking MDSInt&, CollectFile*, SNMPInt*) with a
// collection file in a private directory, capturing the console.
template <typename Walk>
WalkOutcome runWalk(SNMPInt& session, const std::string& agent, const std::string& community, Walk walk) {
    const std::string dir = makeTempDir("pelmora-walk");
    setenv("PELMORA_COLLECT_DIR", dir.c_str(), 1);
    WalkOutcome outcome;
    {
        MDSInt sw(agent.c_str(), community.c_str(), 10, 3);
        CollectFile file("cisco", "3.3.0.0", true, nullptr, agent.c_str(), nullptr, 0);
        testing::internal::CaptureStdout();
        outcome.result = walk(sw, &file, &session);
        outcome.console = testing::internal::GetCapturedStdout();
        outcome.failed = sw._failed_blocks;
        EXPECT_TRUE(file.closeCollect());
        outcome.xml = readFile(CollectFile::lastClosedPath());
    }
    removeTree(dir);
    return outcome;
}

// One whole MDSInt::configuration into a collection file of a private
// directory: its result, the file, the console and whether xmllint accepts it.
struct RunOutcome {
    bool result = false;
    bool wellFormed = false;
    std::string xml;
    std::string console;
};

inline RunOutcome runConfiguration(const std::string& agent, const std::string& community) {
    RunOutcome outcome;
    const std::string dir = makeTempDir("pelmora-run");
    setenv("PELMORA_COLLECT_DIR", dir.c_str(), 1);
    {
        MDSInt sw(agent.c_str(), community.c_str(), 10, 3);
        CollectFile file("cisco", "3.3.0.0", true, nullptr, agent.c_str(), nullptr, 0);
        testing::internal::CaptureStdout();
        outcome.result = sw.configuration(&file);
        outcome.console = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(file.closeCollect());
        const std::string path = CollectFile::lastClosedPath();
        outcome.xml = readFile(path);
        outcome.wellFormed = std::system(("xmllint --noout '" + path + "' 2>&1").c_str()) == 0;
    }
    removeTree(dir);
    return outcome;
}

// A WWN text ("20:00:...") as an snmprec hex value.
inline std::string wwnHex(const std::string& wwn) {
    std::string text;
    for (char c : wwn)
        if (c != ':') text += c;
    return text;
}

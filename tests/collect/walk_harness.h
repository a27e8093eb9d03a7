// Test harness for the table walkers: runs one walk of an MDSInt against a
// live session and returns what it wrote to the collection file, to the
// console and to _failed_blocks.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "hostapi/collect_file.h"
#include "hostapi/snmp_access.h"
#include "support/snmpsim.h"
#include "switch/mds_int.h"

struct WalkOutcome {
    bool result = false;
    std::string xml;
    std::string console;
    std::string failed;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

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

inline size_t countOf(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
    return count;
}

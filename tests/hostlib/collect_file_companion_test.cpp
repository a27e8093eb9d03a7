// The companion kept beside a collection file (the completeness record): it
// is kept with its file or not at all, also when a signal ends the process
// while the two are being given their final names, and what a killed process
// left is swept by the next one.
//
// This binary interposes renameat(2) to stand a "signal" (the handler's
// removeCollectTemporaries) at the exact moment before a name is taken.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "hostapi/collect_file.h"
#include "hostlib/files/collect_file_cleanup.h"
#include "hostlib/files/collect_file_companion.h"
#include "hostlib_test_util.h"
#include "support/test_process.h"

namespace {

// Called by the interposed renameat before it renames to a name ending in
// `beforeRenameTo`; empty: renameat only renames.
std::string beforeRenameTo;
std::function<void()> onRename;

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int renameat(int oldFolder, const char* oldName, int newFolder, const char* newName) {
    using Rename = int (*)(int, const char*, int, const char*);
    static const Rename real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "renameat"));
    if (!beforeRenameTo.empty() && endsWith(newName, beforeRenameTo) && onRename) {
        const std::function<void()> hook = onRename;
        onRename = nullptr;
        hook();
    }
    return real(oldFolder, oldName, newFolder, newName);
}

namespace {

std::string recordText(void*) { return "{\"complete\": true}\n"; }

class CompanionTest : public testing::Test {
protected:
    void SetUp() override { setCollectCompanion(".record.json", recordText, nullptr); }
    void TearDown() override {
        setCollectCompanion(nullptr, nullptr, nullptr);
        beforeRenameTo.clear();
        onRename = nullptr;
    }
};

bool keepOneFile() {
    CollectFile file("cisco", "3.3.0.0", true, nullptr, "10.0.0.1", nullptr, 0);
    file.printCollect("<MDS_SW/>\n");
    return file.closeCollect();
}

TEST_F(CompanionTest, KeptBesideItsFile) {
    TempDir dir;
    ScopedEnv env("PELMORA_COLLECT_DIR", dir.path().c_str());
    ASSERT_TRUE(keepOneFile());
    const std::vector<std::string> names = dir.entries();
    ASSERT_EQ(names.size(), 2u) << testing::PrintToString(names);
    const std::string stem = names[0].substr(0, names[0].size() - std::string(".record.json").size());
    EXPECT_EQ(names[0], stem + ".record.json");
    EXPECT_EQ(names[1], stem + ".xml");
    EXPECT_EQ(readFile(dir.path() + "/" + names[0]), "{\"complete\": true}\n");
}

// A signal at each step of closing, as pelmora's handler meets it: the
// temporaries are removed and the process ends there. Before the companion
// takes its final name, before the collection file takes its own, and after
// both: either both are kept or neither, and no temporary file stays.
TEST_F(CompanionTest, SignalWhileClosingKeepsBothOrNeither) {
    struct Case {
        const char* moment;
        const char* renamedTo;  // the rename the signal comes before
        bool kept;
    } cases[] = {
        {"before the companion's rename", ".record.json", false},
        {"before the collection file's rename", ".xml", false},
        {"after both renames", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        TempDir dir;
        ScopedEnv env("PELMORA_COLLECT_DIR", dir.path().c_str());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto signalled = [] { _exit(removeCollectTemporaries()); };
            if (c.renamedTo != nullptr) {
                beforeRenameTo = c.renamedTo;
                onRename = signalled;
            }
            keepOneFile();
            signalled();
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const int removed = WEXITSTATUS(status);
        const std::vector<std::string> names = dir.entries();
        if (c.kept) {
            EXPECT_EQ(removed, 0);
            EXPECT_EQ(names.size(), 2u) << testing::PrintToString(names);
        } else {
            EXPECT_GT(removed, 0);
            EXPECT_TRUE(names.empty()) << testing::PrintToString(names);
        }
    }
}

// What a process killed outright left: its temporaries and a companion whose
// collection file never took its name go with the next process's first file
// in the folder; a companion whose file was kept, and whatever a running
// process or no process of ours wrote, stay.
TEST_F(CompanionTest, WhatAKilledProcessLeftIsSwept) {
    TempDir dir;
    const pid_t ended = endedProcessId();
    ASSERT_GT(ended, 0);
    const std::string dead = "cisco_10.0.0.1_20260101T000000Z_" + std::to_string(ended);
    const std::string live = "cisco_10.0.0.1_20260101T000000Z_" + std::to_string(getpid());
    const std::vector<std::string> swept = {
        "." + dead + "-1.record.json.tmp",
        dead + "-2.record.json",  // its collection file never took its name
        "." + dead + "-3.xml.tmp",
    };
    const std::vector<std::string> kept = {
        dead + "-4.record.json", dead + "-4.xml",  // a kept pair
        "." + live + "-999.record.json.tmp",        // a running writer's
        live + "-998.record.json",
        "notes_1-2.record.json.bak",
        "site.record.json",
        dead + "-x.record.json",
    };
    for (const std::vector<std::string>* names : {&swept, &kept})
        for (const std::string& name : *names) std::ofstream(dir.path() + "/" + name) << "x";
    ScopedEnv env("PELMORA_COLLECT_DIR", dir.path().c_str());
    {
        CollectFile file("cisco", "3.3.0.0", true, nullptr, "10.0.0.2", nullptr, 0);
        ASSERT_TRUE(file.discardCollect());
    }
    std::vector<std::string> expected = kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.entries(), expected);
}

}  // namespace

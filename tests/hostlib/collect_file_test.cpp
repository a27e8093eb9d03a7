// CollectFile: the kept file holds exactly the text written under its final
// name; discarding, destroying without close and every write error leave
// nothing behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdarg>
#include <filesystem>
#include <fstream>
#include <string>

#include "hostapi/collect_file.h"
#include "hostlib/files/collect_file_cleanup.h"
#include "hostlib/files/collect_file_outcomes.h"
#include "hostlib_test_util.h"
#include "support/test_process.h"

namespace {

// Allocated on the heap so that a test can delete a file that was never closed or discarded, as an
// abandoned writer would leave it.
CollectFile* newFile(const char* address = "10.0.0.1") {
    return new CollectFile("cisco", "3.3.0.0", true, nullptr, address, nullptr, 0);
}

// Drives vprintCollect through a real va_list and returns what it returns, the number of bytes
// written.
int viaVprint(CollectFile& file, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int written = file.vprintCollect(format, arguments);
    va_end(arguments);
    return written;
}

TEST(CollectFileTest, ClosedFileHoldsExactlyTheTextUnderItsFinalName) {
    TempDir dir;
    ScopedEnv env("PELMORA_COLLECT_DIR", dir.path().c_str());
    CollectFile file("cisco", "3.3.0.0", true, nullptr, "10.0.0.1", nullptr, 0);
    // 27 is the byte length of the formatted line, with "sw&1" written as it is, unescaped: 26
    // characters and the line end.
    EXPECT_EQ(file.printCollect("<MDS_SW name=\"%s\" n=\"%d\">\n", "sw&1", 7), 27);
    // 30 bytes: the tab, "<MDS_IF_ENTRY", two spaces, mib="IF-MIB", ">" and the line end.
    EXPECT_EQ(viaVprint(file, "\t<%s  mib=\"%s\">\n", "MDS_IF_ENTRY", "IF-MIB"), 30);
    file.printCollect("%s", "");
    // A write of an empty string adds nothing, and text without a line end is kept without one, as
    // the expected content below shows.
    file.printCollect("no line end at the end");
    ASSERT_TRUE(file.closeCollect());

    auto names = dir.entries();
    ASSERT_EQ(names.size(), 1u) << "no temporary file may stay";
    // The name is the module, the address, a date and time stamp, this process's id and a suffix
    // after a dash, ending in .xml.
    EXPECT_TRUE(shapeMatches("cisco_10.0.0.1_########T######Z_" + std::to_string(getpid()) + "-+.xml", names[0]))
        << names[0];
    // lastClosedPath is shared by all CollectFile objects and holds the full path of the most
    // recently kept file.
    EXPECT_EQ(std::string(CollectFile::lastClosedPath()), dir.path() + "/" + names[0]);
    EXPECT_EQ(readFile(CollectFile::lastClosedPath()),
              "<MDS_SW name=\"sw&1\" n=\"7\">\n\t<MDS_IF_ENTRY  mib=\"IF-MIB\">\nno line end at the end");
    struct stat info{};
    ASSERT_EQ(stat(CollectFile::lastClosedPath(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    // After a successful close the object refuses every further write, close and discard, and the
    // kept file stays alone in the folder.
    EXPECT_EQ(file.printCollect("late"), -1) << "no writes after close";
    EXPECT_FALSE(file.closeCollect()) << "a file is closed once";
    EXPECT_FALSE(file.discardCollect()) << "and then not discarded";
    EXPECT_EQ(dir.entries().size(), 1u);
}

TEST(CollectFileTest, AddressBecomesAFileNamePart) {
    struct Case {
        const char* address;
        const char* part;
    } cases[] = {
        {"10.0.0.1", "10.0.0.1"},
        {"sw-1.example.net", "sw-1.example.net"},
        {"udp6:[::1]:1161", "udp6____1__1161"},
        {"a/b c\\d", "a_b_c_d"},
        {nullptr, "unknown"},
    };
    TempDir dir;
    ScopedEnv env("PELMORA_COLLECT_DIR", dir.path().c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        CollectFile file("cisco", "3.3.0.0", true, nullptr, c.address, nullptr, 0);
        ASSERT_TRUE(file.closeCollect());
        std::string name = std::string(CollectFile::lastClosedPath()).substr(dir.path().size() + 1);
        // rfind with position 0 tests only whether the name starts with the expected prefix.
        EXPECT_EQ(name.rfind(std::string("cisco_") + c.part + "_", 0), 0u) << name;
    }
}

// Five files of one address closed within the same second must still get five names, so the name
// cannot rest on the address and the time alone.
TEST(CollectFileTest, FilesOfTheSameSecondGetDistinctNames) {
    TempDir dir;
    ScopedEnv env("PELMORA_COLLECT_DIR", dir.path().c_str());
    for (int i = 0; i < 5; ++i) {
        CollectFile file("cisco", "3.3.0.0", true, nullptr, "10.0.0.1", nullptr, 0);
        file.printCollect("%d", i);
        ASSERT_TRUE(file.closeCollect());
    }
    EXPECT_EQ(dir.entries().size(), 5u);
}

TEST(CollectFileTest, DiscardedOrAbandonedFilesLeaveNothing) {
    TempDir dir;
    ScopedEnv env("PELMORA_COLLECT_DIR", dir.path().c_str());
    const std::string lastBefore = CollectFile::lastClosedPath();
    {
        CollectFile* file = newFile();
        file->printCollect("partial");
        EXPECT_EQ(dir.entries().size(), 1u) << "the text is streamed to a temporary file";
        // The temporary file's name starts with a dot, so it stays hidden until close renames it.
        EXPECT_EQ(dir.entries()[0][0], '.') << "a hidden one";
        EXPECT_TRUE(file->discardCollect());
        EXPECT_TRUE(dir.entries().empty());
        EXPECT_FALSE(file->closeCollect()) << "a discarded file cannot be kept";
        delete file;
    }
    {
        CollectFile* file = newFile();
        file->printCollect("abandoned");
        // Destroying without close or discard must remove the temporary file as discardCollect
        // does.
        delete file;  // no close, no discard
    }
    EXPECT_TRUE(dir.entries().empty());
    // Neither the discard nor the destructor may move lastClosedPath.
    EXPECT_EQ(CollectFile::lastClosedPath(), lastBefore) << "only a kept file is the last closed one";
}

TEST(CollectFileTest, TextIsStreamedNotHeldInMemory) {
    TempDir dir;
    ScopedEnv env("PELMORA_COLLECT_DIR", dir.path().c_str());
    CollectFile file("cisco", "3.3.0.0", true, nullptr, "10.0.0.1", nullptr, 0);
    const std::string line(1023, 'x');
    // 4096 lines of 1024 bytes make exactly 4 MiB; the size checked before close allows at most 64
    // KiB to sit unwritten in a buffer.
    for (int i = 0; i < 4096; ++i) file.printCollect("%s\n", line.c_str());
    ASSERT_EQ(dir.entries().size(), 1u);
    struct stat info{};
    ASSERT_EQ(stat((dir.path() + "/" + dir.entries()[0]).c_str(), &info), 0);
    EXPECT_GT(info.st_size, 4 * 1024 * 1024 - 65536) << "the temporary file grows while writing";
    ASSERT_TRUE(file.closeCollect());
    struct stat kept{};
    ASSERT_EQ(stat(CollectFile::lastClosedPath(), &kept), 0);
    EXPECT_EQ(kept.st_size, 4 * 1024 * 1024);
}

TEST(CollectFileTest, MissingDirectoryFailsTheClose) {
    TempDir dir;
    const std::string missing = dir.path() + "/does-not-exist";
    ScopedEnv env("PELMORA_COLLECT_DIR", missing.c_str());
    CollectFile file("cisco", "3.3.0.0", true, nullptr, "10.0.0.1", nullptr, 0);
    // With the folder missing the first write already fails with a negative count, and close then
    // reports false without creating anything.
    EXPECT_LT(file.printCollect("text"), 0);
    EXPECT_FALSE(file.closeCollect());
    EXPECT_TRUE(dir.entries().empty());
}

TEST(CollectFileTest, FullFileSystemFailsTheCloseAndLeavesNothing) {
    // A file size limit in a child process stands in for a full file system:
    // writes beyond it fail with EFBIG, as they would with ENOSPC.
    TempDir dir;
    ScopedEnv env("PELMORA_COLLECT_DIR", dir.path().c_str());
    struct Case {
        const char* what;
        int lines;  // of 1 KB each, against a 16 KB limit
    } cases[] = {{"fails while writing", 200}, {"fails when the buffer is flushed at close", 17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // With SIGXFSZ ignored, a write past the limit returns an error instead of ending the
            // child.
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{16 * 1024, 16 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
            CollectFile file("cisco", "3.3.0.0", true, nullptr, "10.0.0.1", nullptr, 0);
            const std::string line(1023, 'y');
            for (int i = 0; i < c.lines; ++i) file.printCollect("%s\n", line.c_str());
            // The exit status is inverted so that 0 means closeCollect reported the failure.
            _exit(file.closeCollect() ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "closeCollect must report the failed write";
        EXPECT_TRUE(dir.entries().empty()) << "no partial file";
    }
}

// The folder is held open between files: one removed and made again under
// the same name takes the next file, a relative one follows the working
// directory, and every close is counted as kept or failed.
TEST(CollectFileTest, FolderChangesAreFollowedAndOutcomesCounted) {
    TempDir dir;
    const std::string folder = dir.path() + "/records";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    ScopedEnv env("PELMORA_COLLECT_DIR", folder.c_str());
    const CollectFileOutcomes start = collectFileOutcomes();
    auto keep = [] {
        CollectFile file("cisco", "3.3.0.0", true, nullptr, "10.0.0.1", nullptr, 0);
        file.printCollect("text");
        return file.closeCollect();
    };
    EXPECT_TRUE(keep());
    // Removing the folder while the process holds it open makes the next keep fail, the failure
    // counted below.
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(keep()) << "the folder is gone";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    EXPECT_TRUE(keep()) << "the folder made again";
    EXPECT_EQ(std::filesystem::path(CollectFile::lastClosedPath()).parent_path(), folder);
    // Only one file is there because the first kept file went with the removed folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    {
        CollectFile discarded("cisco", "3.3.0.0", true, nullptr, "10.0.0.1", nullptr, 0);
        EXPECT_TRUE(discarded.discardCollect());
    }
    const CollectFileOutcomes end = collectFileOutcomes();
    // Kept counts the first and third keeps, failed the one made while the folder was gone; the
    // discard adds to neither.
    EXPECT_EQ(end.kept - start.kept, 2u);
    EXPECT_EQ(end.failed - start.failed, 1u) << "a discarded file is no failure";

    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    // A relative folder is resolved against the current working directory, and lastClosedPath
    // keeps the relative form "records/...".
    ScopedEnv relative("PELMORA_COLLECT_DIR", "records");
    const bool kept = keep();
    std::filesystem::current_path(before);
    EXPECT_TRUE(kept);
    EXPECT_EQ(std::string(CollectFile::lastClosedPath()).rfind("records/cisco_", 0), 0u) << CollectFile::lastClosedPath();
    // The relative keep landed in the same folder, which now holds two files.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
    std::filesystem::remove_all(folder);
}

// What a SIGTERM handler calls: the temporary files of files still being
// written go; kept files stay, and the interrupted file can no longer be kept.
TEST(CollectFileTest, RemovingTemporariesTakesOnlyFilesInProgress) {
    TempDir dir;
    ScopedEnv env("PELMORA_COLLECT_DIR", dir.path().c_str());
    CollectFile kept("cisco", "3.3.0.0", true, nullptr, "10.0.0.1", nullptr, 0);
    kept.printCollect("kept");
    ASSERT_TRUE(kept.closeCollect());
    CollectFile open("cisco", "3.3.0.0", true, nullptr, "10.0.0.2", nullptr, 0);
    open.printCollect("in progress");
    ASSERT_EQ(dir.entries().size(), 2u);
    // Only the temporary file of the object still being written is removed; the kept file stays
    // and becomes the only entry.
    removeCollectTemporaries();
    auto names = dir.entries();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(dir.path() + "/" + names[0], CollectFile::lastClosedPath());
    // The interrupted file cannot be kept afterwards and close creates nothing.
    EXPECT_FALSE(open.closeCollect());
    EXPECT_EQ(dir.entries().size(), 1u);
}

// The first file of a process in a folder removes the temporary files of
// writers that no longer run, and nothing else.
TEST(CollectFileTest, StaleTemporariesOfEndedProcessesAreSwept) {
    TempDir dir;
    const pid_t ended = endedProcessId();
    ASSERT_GT(ended, 0);
    const std::string deadPid = std::to_string(ended);
    const std::string livePid = std::to_string(getpid());
    // These stay: a final name without the leading dot, a .tmp that does not follow the naming
    // pattern, and a temporary whose pid part is not a number.
    const char* const kept[] = {
        "cisco_10.0.0.1_20260101T000000Z_1-1.xml",  // a final name
        "notes.tmp",
        ".cisco_10.0.0.1_20260101T000000Z_abc-1.xml.tmp",
    };
    const std::string stale = ".cisco_10.0.0.1_20260101T000000Z_" + deadPid + "-3.xml.tmp";
    // This process's own temporary stays because its pid belongs to a running writer.
    const std::string live = ".cisco_10.0.0.1_20260101T000000Z_" + livePid + "-999.xml.tmp";
    for (const char* name : kept) std::ofstream(dir.path() + "/" + name) << "x";
    std::ofstream(dir.path() + "/" + stale) << "x";
    std::ofstream(dir.path() + "/" + live) << "x";
    ScopedEnv env("PELMORA_COLLECT_DIR", dir.path().c_str());
    CollectFile file("cisco", "3.3.0.0", true, nullptr, "10.0.0.1", nullptr, 0);
    // Making the first file of this process in the folder runs the sweep; the discard leaves no
    // file of its own.
    ASSERT_TRUE(file.discardCollect());
    auto names = dir.entries();
    // Three kept names and this process's live temporary make four; the one stale temporary of the
    // ended process is gone.
    EXPECT_EQ(names.size(), 4u) << testing::PrintToString(names);
    for (const std::string& name : names) EXPECT_NE(name, stale);
}

}  // namespace

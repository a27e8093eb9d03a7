// logMessage: one line per call with time stamp, level and category, exactly
// one line end, filtered by PELMORA_LOG_LEVEL (default 2000).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "hostapi/log.h"
#include "hostlib_test_util.h"
#include "support/test_log.h"

namespace {

// Each test gets its own temporary directory. path() names the log file inside it, and the tests
// point PELMORA_LOG at that file.
class LogTest : public ::testing::Test {
protected:
    std::string path() const { return dir.path() + "/pelmora.log"; }
    TempDir dir;
};

TEST_F(LogTest, LevelFilter) {
    ScopedEnv log("PELMORA_LOG", path().c_str());
    struct Case {
        const char* threshold;  // PELMORA_LOG_LEVEL, null = default
        // Whether the message logged at level 1000, 2000 or 3000 must appear under that threshold.
        bool at1000, at2000, at3000;
    } cases[] = {
        {nullptr, false, true, true},
        {"1000", true, true, true},
        {"3000", false, false, true},
        {"2500", false, false, true},
        {"junk", false, true, true},  // unreadable: the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.threshold ? c.threshold : "(default)");
        ScopedEnv level("PELMORA_LOG_LEVEL", c.threshold);
        // Removing the file makes each case start from an empty log, so lines written under an
        // earlier threshold are not counted.
        std::remove(path().c_str());
        logMessage(1000, 2, "trace\n");
        logMessage(2000, 2, "failure\n");
        logMessage(3000, 2, "serious\n");
        std::string text = readFile(path());
        // Each search text begins with a space, so it matches the level, category and message that
        // follow the time stamp.
        EXPECT_EQ(text.find(" 1000 2 trace\n") != std::string::npos, c.at1000);
        EXPECT_EQ(text.find(" 2000 2 failure\n") != std::string::npos, c.at2000);
        EXPECT_EQ(text.find(" 3000 2 serious\n") != std::string::npos, c.at3000);
        // Counting lines proves nothing else was written. For example, threshold "3000" expects 0
        // + 0 + 1 = 1 line, and "2500" gives the same.
        EXPECT_EQ(textLines(text).size(), static_cast<size_t>(c.at1000 + c.at2000 + c.at3000));
    }
}

TEST_F(LogTest, OneLinePerCallWithExactlyOneLineEnd) {
    ScopedEnv log("PELMORA_LOG", path().c_str());
    ScopedEnv level("PELMORA_LOG_LEVEL", "1000");
    // Trailing line ends, whether one or more and with or without \r, are cut and a single \n is
    // written. A line end inside the message comes out as a backslash and an n, so every call
    // stays one line.
    struct Case {
        const char* text;
        const char* logged;
    } cases[] = {
        {"> MDSInt::MDSInt - Constructor\n", "> MDSInt::MDSInt - Constructor"},
        {"MDSInt::_mds_switchname() IF get_oids() Failed", "MDSInt::_mds_switchname() IF get_oids() Failed"},
        {"two line ends\n\n", "two line ends"},
        {"windows line end\r\n", "windows line end"},
        {"inner\nline end\n", "inner\\nline end"},
        {"", ""},
    };
    // Passing the text through "%s" keeps it from being read as a format string.
    for (const Case& c : cases) logMessage(1000, 2, "%s", c.text);
    // A formatted call with another level and category checks that the arguments are substituted
    // before the line end is handled.
    logMessage(3000, 7, "> MDSInt::getTableWithHolesMultiIndex %s  get_next_oids failed %s\n", "MDS_ZONE", ".1.3");

    std::string text = readFile(path());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    auto logged = textLines(text);
    ASSERT_EQ(logged.size(), std::size(cases) + 1);
    // Only the length of the sample stamp is used: 25 characters of date, time with milliseconds,
    // 'Z' and a space.
    const size_t stamp = std::string("2026-01-01T00:00:00.000Z ").size();
    for (size_t i = 0; i < logged.size(); ++i) {
        SCOPED_TRACE(logged[i]);
        // Guards the substr calls below. Even the empty message leaves "1000 2 " after the stamp,
        // so every line is longer than the stamp.
        ASSERT_GT(logged[i].size(), stamp);
        EXPECT_TRUE(shapeMatches("####-##-##T##:##:##.###Z ", logged[i].substr(0, stamp)));
        const std::string rest = logged[i].substr(stamp);
        if (i < std::size(cases)) {
            // The empty case still produces a line, which ends in "1000 2 " with its trailing
            // space.
            EXPECT_EQ(rest, std::string("1000 2 ") + cases[i].logged);
        } else {
            EXPECT_EQ(rest, "3000 7 > MDSInt::getTableWithHolesMultiIndex MDS_ZONE  get_next_oids failed .1.3");
        }
    }
}

// PELMORA_LOG is consulted on every call, so moving it to another file sends "third" there. The
// first file keeps its two lines, appended one after the other.
TEST_F(LogTest, AppendsToAnExistingFileAndFollowsTheVariable) {
    // Unset means the default threshold of 2000, so all three messages at level 2000 are written.
    ScopedEnv level("PELMORA_LOG_LEVEL", nullptr);
    {
        ScopedEnv log("PELMORA_LOG", path().c_str());
        logMessage(2000, 2, "first");
        logMessage(2000, 2, "second");
    }
    const std::string other = dir.path() + "/other.log";
    {
        ScopedEnv log("PELMORA_LOG", other.c_str());
        logMessage(2000, 2, "third");
    }
    EXPECT_EQ(textLines(readFile(path())).size(), 2u);
    EXPECT_EQ(textLines(readFile(other)).size(), 1u);
}

// With PELMORA_LOG unset, output goes to standard error. The default threshold still drops the
// message at level 1000.
TEST_F(LogTest, DefaultIsStandardError) {
    ScopedEnv log("PELMORA_LOG", nullptr);
    ScopedEnv level("PELMORA_LOG_LEVEL", nullptr);
    testing::internal::CaptureStderr();
    logMessage(2000, 2, "to stderr\n");
    logMessage(1000, 2, "filtered\n");
    std::string text = testing::internal::GetCapturedStderr();
    EXPECT_NE(text.find(" 2000 2 to stderr\n"), std::string::npos);
    EXPECT_EQ(text.find("filtered"), std::string::npos);
}

}  // namespace

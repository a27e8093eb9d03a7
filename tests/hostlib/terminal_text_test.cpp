// Foreign text made safe to print: control characters shown, invalid UTF-8
// replaced, lines fitted to a terminal's width without cutting a word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostlib/text/terminal_text.h"
#include "hostlib/text/text_width.h"

namespace {

TEST(TerminalText, ControlCharactersAreShownVisibly) {
    const struct {
        std::string text, shown, shownKeepingLines;
    } cases[] = {
        {"fc1/1 zone_a", "fc1/1 zone_a", "fc1/1 zone_a"},
        // A terminal title and a forged colour: no ESC or BEL survives.
        {"z\x1b]0;owned\x07", "z\\x1b]0;owned\\x07", "z\\x1b]0;owned\\x07"},
        {"\x1b[1;31mred", "\\x1b[1;31mred", "\\x1b[1;31mred"},
        {"a\nb\tc\rd", "a\\x0ab\\x09c\\x0dd", "a\nb\tc\\x0dd"},
        {std::string("nul\0x", 5), "nul\\x00x", "nul\\x00x"},
        {"del\x7f", "del\\x7f", "del\\x7f"},
        // C1 controls as UTF-8 (U+009B is a one-character CSI).
        {"csi\xc2\x9b" "2J", "csi\\u009b2J", "csi\\u009b2J"},
        // Valid UTF-8 passes; invalid bytes are shown as bytes.
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
        {"bad\xff\xc3\x28", "bad\\xff\\xc3(", "bad\\xff\\xc3("},
        {"overlong\xc0\xaf", "overlong\\xc0\\xaf", "overlong\\xc0\\xaf"},
        {"surrogate\xed\xa0\x80", "surrogate\\xed\\xa0\\x80", "surrogate\\xed\\xa0\\x80"},
        {"cut\xe2\x82", "cut\\xe2\\x82", "cut\\xe2\\x82"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(visibleControls(c.text), c.shown) << c.text;
        EXPECT_EQ(visibleControlsKeepingLines(c.text), c.shownKeepingLines) << c.text;
        for (const std::string& out : {visibleControls(c.text), visibleControlsKeepingLines(c.text)}) {
            for (unsigned char byte : out) EXPECT_TRUE(byte >= 0x20 || byte == '\n' || byte == '\t') << c.text;
            EXPECT_EQ(validUtf8(out), out) << c.text;
        }
    }
}

TEST(TerminalText, InvalidUtf8IsReplacedBytePerByte) {
    const struct {
        std::string text, valid;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        {"a\xff" "b", "a\xef\xbf\xbd" "b"},
        {"\xc3\x28", "\xef\xbf\xbd("},
        {"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // above U+10FFFF
        {"\xe2\x82", "\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const auto& c : cases) EXPECT_EQ(validUtf8(c.text), c.valid) << c.text;
}

TEST(TextWidth, LinesFitTheWidthAndWordsAreNeverCut) {
    const struct {
        std::string text;
        size_t width;
        std::vector<std::string> lines;
    } cases[] = {
        {"short line", 20, {"short line"}},
        {"short line", 0, {"short line"}},
        {"0/3 done, 0 failed; time left not known yet", 20,
         {"0/3 done, 0 failed;", "    time left not", "    known yet"}},
        // A path longer than the line is broken across lines, all of it kept.
        {"log: /very/long/output/folder/sw1.log", 16,
         {"log:", "    /very/long/o", "    utput/folder", "    /sw1.log"}},
        // Leading and inner blanks are kept; a line does not end in one.
        {"  running  0.3 s  127.0.0.1:55286", 20, {"  running  0.3 s", "    127.0.0.1:55286"}},
        // Widths count characters, not bytes.
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9 ab", 6, {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "    ab"}},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> lines = wrapToWidth(c.text, c.width, "    ");
        EXPECT_EQ(lines, c.lines) << c.text;
        for (const std::string& line : lines) {
            if (c.width > 0) {
                EXPECT_LE(textColumns(line), c.width) << line;
            }
        }
    }
}

TEST(TextWidth, ShortenMiddleKeepsBothEnds) {
    EXPECT_EQ(shortenMiddle("127.0.0.1:16100", 20), "127.0.0.1:16100");
    EXPECT_EQ(shortenMiddle("abcdefghijklmnopqrstuvwxyz", 11), "abcd...wxyz");
    EXPECT_EQ(textColumns(shortenMiddle(std::string(1000, 'x'), 40)), 40u);
    EXPECT_EQ(shortenMiddle("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 5), "\xc3\xa9...\xc3\xa9");
}

}  // namespace

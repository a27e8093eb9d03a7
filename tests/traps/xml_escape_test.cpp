// xmlEscape: & < > " become character references, each character of the
// incoming text at most once; everything else stays.
#include <gtest/gtest.h>

#include <string>

#include "module/xml_escape.h"

namespace {

struct EscapeCase {
    const char* label;
    std::string in;
    std::string out;
};

void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.label; }

class XmlEscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(XmlEscapeTest, Escapes) {
    std::string text = GetParam().in;
    xmlEscape(text);
    EXPECT_EQ(text, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XmlEscapeTest,
    ::testing::Values(
        EscapeCase{"empty", "", ""},
        EscapeCase{"plain text unchanged", "port fc1/1 up 'ok' 100%", "port fc1/1 up 'ok' 100%"},
        EscapeCase{"each of the four", "&<>\"", "&#38;&#60;&#62;&#34;"},
        EscapeCase{"existing reference escaped once", "&#38;", "&#38;#38;"},
        EscapeCase{"references of later characters not re-escaped", "<\">", "&#60;&#34;&#62;"},
        EscapeCase{"runs of one character", "&&&", "&#38;&#38;&#38;"},
        EscapeCase{"at both ends", "\"quoted\"", "&#34;quoted&#34;"},
        EscapeCase{"apostrophe and control characters stay", "it's\ta\nb", "it's\ta\nb"},
        EscapeCase{"NUL inside stays", std::string("a\0<", 3), std::string("a\0&#60;", 7)},
        EscapeCase{"bytes above 127 stay", "\xc3\xa9<", "\xc3\xa9&#60;"}));

TEST(XmlEscapeLongTest, LongValueFullOfMarkup) {
    // A trap may carry an octet string of tens of kilobytes; every character
    // turns into five.
    std::string text(60000, '&');
    xmlEscape(text);
    ASSERT_EQ(text.size(), 300000u);
    for (size_t i = 0; i < text.size(); i += 5) ASSERT_EQ(text.compare(i, 5, "&#38;"), 0) << i;
}

}  // namespace

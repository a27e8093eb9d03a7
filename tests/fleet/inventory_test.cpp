// The inventory reader of `pelmora fleet`: what a line may hold, what is
// refused with the line named, and which addresses count as one switch.
#include <gtest/gtest.h>

#include "fleet/inventory.h"
#include "support/snmpsim.h"

namespace {

// Holds every output of one parseInventory call, so each case can be checked as a unit.
struct Parsed {
    bool ok;
    std::vector<FleetSwitch> switches;
    std::vector<std::string> notes;
    std::string error;
};

Parsed parse(const std::string& text) {
    Parsed parsed;
    // The other fields are filled in place, and error is read only to explain a failure.
    parsed.ok = parseInventory(text, parsed.switches, parsed.notes, parsed.error);
    return parsed;
}

TEST(Inventory, ReadsAddressAndCommunityPerLine) {
    const struct {
        const char* name;
        std::string text;
        std::vector<std::pair<std::string, std::string>> expected;  // address, community
        std::vector<size_t> lines;
    } cases[] = {
        {"two switches", "10.0.0.1 public\n10.0.0.2:1161 san-ro\n", {{"10.0.0.1", "public"}, {"10.0.0.2:1161", "san-ro"}}, {1, 2}},
        {"comments, blank lines, tabs, CRLF",
         "# fabric A\r\n\r\n  \t10.0.0.1\tpublic   # core\r\n#10.0.0.9 old\n",
         {{"10.0.0.1", "public"}},
         {3}},
        {"'#' inside a community is kept", "10.0.0.1 pa#ss\n", {{"10.0.0.1", "pa#ss"}}, {1}},
        {"IPv6 and a transport prefix", "udp6:[::1]:1161 public\n", {{"udp6:[::1]:1161", "public"}}, {1}},
        {"no line end at the end", "10.0.0.1 public", {{"10.0.0.1", "public"}}, {1}},
        {"only comments", "# nothing\n\n", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed = parse(c.text);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        ASSERT_EQ(parsed.switches.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(parsed.switches[i].address, c.expected[i].first);
            EXPECT_EQ(parsed.switches[i].community, c.expected[i].second);
            EXPECT_EQ(parsed.switches[i].line, c.lines[i]);
            // Switches read from the inventory have an empty foundBy. The summary test shows it
            // set to the address a switch was discovered through.
            EXPECT_TRUE(parsed.switches[i].foundBy.empty());
        }
    }
}

TEST(Inventory, RefusesBadLinesNamingTheLine) {
    const struct {
        const char* name;
        std::string text;
        const char* error;
    } cases[] = {
        {"address without community", "10.0.0.1 public\n10.0.0.2\n", "inventory line 2: needs ADDRESS COMMUNITY, the community is missing"},
        {"a third field", "10.0.0.1 public extra\n", "inventory line 1: needs ADDRESS COMMUNITY, found more fields"},
        {"control character", "10.0.0.1 pub\x01lic\n", "inventory line 1: holds a control character"},
        {"binary data", std::string("\x7f" "ELF\0\0", 6), "inventory line 1: holds a control character"},
        {"line too long", "10.0.0.1 " + std::string(2000, 'x') + "\n", "inventory line 1: longer than 1024 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed parsed = parse(c.text);
        EXPECT_FALSE(parsed.ok);
        // rfind at position 0 is a prefix test, so the message may carry more text after the
        // expected part.
        EXPECT_EQ(parsed.error.rfind(c.error, 0), 0u) << parsed.error;
    }
}

// One switch listed twice (under the same address, or with and without the
// default port) is collected once, the first line wins, and a note says so.
TEST(Inventory, SwitchListedTwiceIsKeptOnce) {
    const Parsed parsed = parse("10.0.0.1 first\n10.0.0.1:161 second\nUDP:10.0.0.1 third\n10.0.0.2 other\n");
    ASSERT_TRUE(parsed.ok);
    ASSERT_EQ(parsed.switches.size(), 2u);
    EXPECT_EQ(parsed.switches[0].community, "first");
    EXPECT_EQ(parsed.switches[1].address, "10.0.0.2");
    ASSERT_EQ(parsed.notes.size(), 2u);
    // The note names the dropped line's number and its address as written.
    EXPECT_EQ(parsed.notes[0], "inventory line 2: 10.0.0.1:161 is listed before; collected once");
}

TEST(Inventory, SwitchKeyJoinsTheSpellingsOfOneAddress) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"10.0.0.1", "10.0.0.1:161", true},
        {"udp:10.0.0.1:161", "10.0.0.1", true},
        {"Switch-A.example", "switch-a.example:161", true},
        {"udp6:[::1]", "udp6:[::1]:161", true},
        {"10.0.0.1", "10.0.0.1:1161", false},
        {"::1", "::2", false},
        {"udp6:[::1]:1161", "udp6:[::1]:161", false},
    };
    for (const auto& c : cases) {
        // The keys are compared, not the texts. The cases show the default port 161, the "udp:"
        // prefix and the host's case being ignored, while another port or another IPv6 address
        // makes a different switch.
        EXPECT_EQ(switchKey(c.a) == switchKey(c.b), c.same) << c.a << " / " << c.b;
    }
}

TEST(Inventory, ReadsAFileAndRefusesWhatIsNone) {
    const std::string dir = makeTempDir("pelmora-inventory");
    {
        FILE* file = std::fopen((dir + "/inventory").c_str(), "w");
        std::fputs("10.0.0.1 public\n", file);
        std::fclose(file);
    }
    std::vector<FleetSwitch> switches;
    std::vector<std::string> notes;
    std::string error;
    EXPECT_TRUE(readInventory(dir + "/inventory", switches, notes, error)) << error;
    EXPECT_EQ(switches.size(), 1u);
    // A missing path and a directory fail with the same message.
    for (const std::string& path : {dir + "/missing", dir}) {
        switches.clear();
        EXPECT_FALSE(readInventory(path, switches, notes, error)) << path;
        EXPECT_NE(error.find("cannot read the inventory"), std::string::npos) << error;
    }
    removeTree(dir);
}

}  // namespace

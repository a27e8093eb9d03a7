// MDSGlobal::configuration and MDSGlobal::discovery: how the request
// parameters are read, cut and paired, and which switch session and
// collection file follow. The scripted SNMP stand-in plays the switch
// 10.1.1.1 (community "abc"); its request log shows which agent and
// community each session used, without any network.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "collect_dir.h"
#include "hostapi/collect_file.h"
#include "support/test_log.h"
#include "module/mds_global.h"
#include "support/scripted_agent.h"

namespace {

// Picks which member the case calls at the dispatch below: configuration or discovery.
enum class Kind { Configuration, Discovery };

// Long enough to show that values are neither truncated nor split. Used as a community it still
// opens a session but fails, since the agent answers only "abc". Used as an address it gets a
// session logged for that text but no successful collection.
const std::string kLong(10000, 'v');

// One row of the table, filled by aggregate initialisation, so the order of these fields is the
// order of the values in each row.
struct Case {
    const char* name;
    Kind kind;
    // A nullopt entry becomes a null pointer in the array handed to the module. It has no buffer,
    // so it also has no entry in cut.
    std::vector<std::optional<std::string>> params;  // nullopt: a null entry
    // Left empty, the count is params.size(), null entries included. For example, "null entries
    // are skipped" passes 4. Setting it lets a case pass 0, a negative number, or fewer entries
    // than exist.
    std::optional<int32_t> count;                    // default: params.size()
    // The value configuration() or discovery() is expected to return for this row.
    bool result;
    // The session the request opened (agent, community), if any.
    std::optional<std::pair<std::string, std::string>> session;
    // Each parameter's bytes after the call (null entries left out).
    std::vector<std::string> cut;
    // The request's own log lines, in order (MDSGlobal lines only).
    std::vector<std::string> log;
};

std::string bytes(const char* text, size_t length) { return std::string(text, length); }

// The table is a function-local static, built once on first use, so the returned reference stays
// valid for the whole run.
const std::vector<Case>& cases() {
    // Every row expects each parameter that is read to be cut in place: its first '=' becomes a
    // NUL and the value starts after it. A later '=' ends the value. So "read_community=a=b"
    // becomes "read_community\0a\0b" (18 bytes) with community "a". Parameters with no '=', or
    // never read, keep their bytes unchanged.
    static const std::vector<Case> table = {
        {"address first",
         Kind::Configuration,
         {"address=10.1.1.1", "read_community=abc"},
         {},
         true,
         {{"10.1.1.1", "abc"}},
         {bytes("address\0" "10.1.1.1", 16), bytes("read_community\0abc", 18)},
         {"MDSGlobal::configuration processing parameter address=10.1.1.1",
          "MDSGlobal::configuration processing agent 10.1.1.1",
          "MDSGlobal::configuration processing parameter read_community=abc",
          "MDSGlobal::configuration processing community abc", "MDSGlobal::configuration() touchedfile=1"}},
        {"community first",
         Kind::Configuration,
         {"read_community=abc", "address=10.1.1.1"},
         {},
         true,
         {{"10.1.1.1", "abc"}},
         {bytes("read_community\0abc", 18), bytes("address\0" "10.1.1.1", 16)},
         {"MDSGlobal::configuration processing parameter read_community=abc",
          "MDSGlobal::configuration processing community abc",
          "MDSGlobal::configuration processing parameter address=10.1.1.1",
          "MDSGlobal::configuration processing agent 10.1.1.1", "MDSGlobal::configuration() touchedfile=1"}},
        {"the last address wins",
         Kind::Configuration,
         {"address=10.9.9.9", "read_community=abc", "address=10.1.1.1"},
         {},
         true,
         {{"10.1.1.1", "abc"}},
         {bytes("address\0" "10.9.9.9", 16), bytes("read_community\0abc", 18), bytes("address\0" "10.1.1.1", 16)},
         {"MDSGlobal::configuration processing parameter address=10.9.9.9",
          "MDSGlobal::configuration processing agent 10.9.9.9",
          "MDSGlobal::configuration processing parameter read_community=abc",
          "MDSGlobal::configuration processing community abc",
          "MDSGlobal::configuration processing parameter address=10.1.1.1",
          "MDSGlobal::configuration processing agent 10.1.1.1", "MDSGlobal::configuration() touchedfile=1"}},
        {"the last community wins",
         Kind::Configuration,
         {"read_community=xyz", "address=10.1.1.1", "read_community=abc"},
         {},
         true,
         {{"10.1.1.1", "abc"}},
         {bytes("read_community\0xyz", 18), bytes("address\0" "10.1.1.1", 16), bytes("read_community\0abc", 18)},
         {"MDSGlobal::configuration processing parameter read_community=xyz",
          "MDSGlobal::configuration processing community xyz",
          "MDSGlobal::configuration processing parameter address=10.1.1.1",
          "MDSGlobal::configuration processing agent 10.1.1.1",
          "MDSGlobal::configuration processing parameter read_community=abc",
          "MDSGlobal::configuration processing community abc", "MDSGlobal::configuration() touchedfile=1"}},
        {"names compare case-sensitively",
         Kind::Configuration,
         {"Address=10.1.1.1", "read_community=abc"},
         {},
         false,
         {},
         {"Address=10.1.1.1", bytes("read_community\0abc", 18)},
         {"MDSGlobal::configuration processing parameter Address=10.1.1.1",
          "MDSGlobal::configuration ignoring parameter Address=10.1.1.1",
          "MDSGlobal::configuration processing parameter read_community=abc",
          "MDSGlobal::configuration processing community abc", "MDSGlobal::configuration() touchedfile=0"}},
        {"names match on their prefix",
         Kind::Configuration,
         {"addressX=10.1.1.1", "read_community2=abc", "vendor=cisco"},
         {},
         true,
         {{"10.1.1.1", "abc"}},
         {bytes("addressX\0" "10.1.1.1", 17), bytes("read_community2\0abc", 19), "vendor=cisco"},
         {"MDSGlobal::configuration processing parameter addressX=10.1.1.1",
          "MDSGlobal::configuration processing agent 10.1.1.1",
          "MDSGlobal::configuration processing parameter read_community2=abc",
          "MDSGlobal::configuration processing community abc",
          "MDSGlobal::configuration processing parameter vendor=cisco",
          "MDSGlobal::configuration ignoring parameter vendor=cisco", "MDSGlobal::configuration() touchedfile=1"}},
        {"a value ends at the next =",
         Kind::Configuration,
         {"address=10.1.1.1", "read_community=a=b"},
         {},
         false,  // the switch wants "abc"
         {{"10.1.1.1", "a"}},
         {bytes("address\0" "10.1.1.1", 16), bytes("read_community\0a\0b", 18)},
         {"MDSGlobal::configuration processing parameter address=10.1.1.1",
          "MDSGlobal::configuration processing agent 10.1.1.1",
          "MDSGlobal::configuration processing parameter read_community=a=b",
          "MDSGlobal::configuration processing community a", "MDSGlobal::configuration() touchedfile=0"}},
        {"= in front of a value is skipped",
         Kind::Configuration,
         {"address==10.1.1.1", "read_community=abc"},
         {},
         true,
         {{"10.1.1.1", "abc"}},
         {bytes("address\0=10.1.1.1", 17), bytes("read_community\0abc", 18)},
         {"MDSGlobal::configuration processing parameter address==10.1.1.1",
          "MDSGlobal::configuration processing agent 10.1.1.1",
          "MDSGlobal::configuration processing parameter read_community=abc",
          "MDSGlobal::configuration processing community abc", "MDSGlobal::configuration() touchedfile=1"}},
        {"no community: no session",
         Kind::Configuration,
         {"address=10.1.1.1"},
         {},
         false,
         {},
         {bytes("address\0" "10.1.1.1", 16)},
         {"MDSGlobal::configuration processing parameter address=10.1.1.1",
          "MDSGlobal::configuration processing agent 10.1.1.1", "MDSGlobal::configuration() touchedfile=0"}},
        {"a bare name counts as empty",
         Kind::Configuration,
         {"address=10.1.1.1", "read_community"},
         {},
         false,
         {},
         {bytes("address\0" "10.1.1.1", 16), "read_community"},
         {"MDSGlobal::configuration processing parameter address=10.1.1.1",
          "MDSGlobal::configuration processing agent 10.1.1.1",
          "MDSGlobal::configuration processing parameter read_community",
          "MDSGlobal::configuration processing community ", "MDSGlobal::configuration() touchedfile=0"}},
        {"name and = count as empty",
         Kind::Configuration,
         {"address=", "read_community=abc"},
         {},
         false,
         {},
         {bytes("address\0", 8), bytes("read_community\0abc", 18)},
         {"MDSGlobal::configuration processing parameter address=", "MDSGlobal::configuration processing agent ",
          "MDSGlobal::configuration processing parameter read_community=abc",
          "MDSGlobal::configuration processing community abc", "MDSGlobal::configuration() touchedfile=0"}},
        {"a later empty value replaces an earlier one",
         Kind::Configuration,
         {"address=10.1.1.1", "read_community=abc", "address=="},
         {},
         false,
         {},
         {bytes("address\0" "10.1.1.1", 16), bytes("read_community\0abc", 18), bytes("address\0=", 9)},
         {"MDSGlobal::configuration processing parameter address=10.1.1.1",
          "MDSGlobal::configuration processing agent 10.1.1.1",
          "MDSGlobal::configuration processing parameter read_community=abc",
          "MDSGlobal::configuration processing community abc",
          "MDSGlobal::configuration processing parameter address==", "MDSGlobal::configuration processing agent ",
          "MDSGlobal::configuration() touchedfile=0"}},
        {"count 0 reads nothing",
         Kind::Configuration,
         {"address=10.1.1.1", "read_community=abc"},
         0,
         false,
         {},
         {"address=10.1.1.1", "read_community=abc"},
         {"MDSGlobal::configuration() touchedfile=0"}},
        {"a negative count reads nothing",
         Kind::Configuration,
         {"address=10.1.1.1", "read_community=abc"},
         -2,
         false,
         {},
         {"address=10.1.1.1", "read_community=abc"},
         {"MDSGlobal::configuration() touchedfile=0"}},
        {"the count bounds the parameters read",
         Kind::Configuration,
         {"address=10.1.1.1", "read_community=abc"},
         1,
         false,
         {},
         {bytes("address\0" "10.1.1.1", 16), "read_community=abc"},
         {"MDSGlobal::configuration processing parameter address=10.1.1.1",
          "MDSGlobal::configuration processing agent 10.1.1.1", "MDSGlobal::configuration() touchedfile=0"}},
        {"null entries are skipped",
         Kind::Configuration,
         {std::nullopt, "address=10.1.1.1", std::nullopt, "read_community=abc"},
         {},
         true,
         {{"10.1.1.1", "abc"}},
         {bytes("address\0" "10.1.1.1", 16), bytes("read_community\0abc", 18)},
         {"MDSGlobal::configuration processing parameter address=10.1.1.1",
          "MDSGlobal::configuration processing agent 10.1.1.1",
          "MDSGlobal::configuration processing parameter read_community=abc",
          "MDSGlobal::configuration processing community abc", "MDSGlobal::configuration() touchedfile=1"}},
        {"a 10,000-character community",
         Kind::Configuration,
         {"address=10.1.1.1", "read_community=" + kLong},
         {},
         false,  // the switch wants "abc"
         {{"10.1.1.1", kLong}},
         {bytes("address\0" "10.1.1.1", 16), std::string("read_community") + '\0' + kLong},
         {"MDSGlobal::configuration processing parameter address=10.1.1.1",
          "MDSGlobal::configuration processing agent 10.1.1.1",
          "MDSGlobal::configuration processing parameter read_community=" + kLong,
          "MDSGlobal::configuration processing community " + kLong, "MDSGlobal::configuration() touchedfile=0"}},
        {"a 10,000-character address",
         Kind::Configuration,
         {"address=" + kLong, "read_community=abc"},
         {},
         false,  // no switch there
         {{kLong, "abc"}},
         {std::string("address") + '\0' + kLong, bytes("read_community\0abc", 18)},
         {"MDSGlobal::configuration processing parameter address=" + kLong,
          "MDSGlobal::configuration processing agent " + kLong,
          "MDSGlobal::configuration processing parameter read_community=abc",
          "MDSGlobal::configuration processing community abc", "MDSGlobal::configuration() touchedfile=0"}},
        {"discovery reads the same parameters",
         Kind::Discovery,
         {"read_community=abc", "Address=10.9.9.9", "address=10.1.1.1=x"},
         {},
         false,  // the switch knows no management addresses
         {{"10.1.1.1", "abc"}},
         {bytes("read_community\0abc", 18), "Address=10.9.9.9", bytes("address\0" "10.1.1.1\0x", 18)},
         {"MDSGlobal::discovery() processing parameter read_community=abc",
          "MDSGlobal::discovery() processing community abc",
          "MDSGlobal::discovery() processing parameter Address=10.9.9.9",
          "MDSGlobal::discovery() ignoring parameter Address=10.9.9.9",
          "MDSGlobal::discovery() processing parameter address=10.1.1.1=x",
          "MDSGlobal::discovery() processing agent 10.1.1.1", "MDSGlobal::dicovery() touchedfile=0"}},
        {"discovery without a community",
         Kind::Discovery,
         {"address=10.1.1.1", "read_community="},
         {},
         false,
         {},
         {bytes("address\0" "10.1.1.1", 16), bytes("read_community\0", 15)},
         {"MDSGlobal::discovery() processing parameter address=10.1.1.1",
          "MDSGlobal::discovery() processing agent 10.1.1.1",
          "MDSGlobal::discovery() processing parameter read_community=",
          "MDSGlobal::discovery() processing community ", "MDSGlobal::dicovery() touchedfile=0"}},
    };
    // Rows run in this order inside the single test below.
    return table;
}

// The host's parameter array: writable texts, null entries where asked.
struct ParameterArray {
    // Builds the char** the module receives. Non-null texts get a writable copy, while pointers
    // keeps one slot per requested entry. That makes pointers longer than buffers when nulls are
    // present.
    explicit ParameterArray(const std::vector<std::optional<std::string>>& params) {
        buffers.reserve(params.size());
        for (const auto& param : params) {
            if (!param) {
                pointers.push_back(nullptr);
                continue;
            }
            // The copy gets its own terminating NUL, so the module sees a C string it may
            // overwrite in place without touching the case's data.
            buffers.emplace_back(param->begin(), param->end());
            buffers.back().push_back('\0');
            pointers.push_back(buffers.back().data());
        }
    }
    // Reads back each buffer without the NUL added at construction, giving what the module left in
    // place. Null entries have no buffer, matching how Case::cut leaves them out.
    std::vector<std::string> contents() const {
        std::vector<std::string> result;
        for (const auto& buffer : buffers) result.emplace_back(buffer.begin(), buffer.end() - 1);
        return result;
    }
    std::vector<std::vector<char>> buffers;
    std::vector<char*> pointers;
};

// Keeps only lines whose text starts with "MDSGlobal::"; rfind with position 0 is a starts-with
// test. The constructor's "> MDSGlobal::MDSGlobal" line begins with '>' and so falls outside. Each
// kept line must be level 1000, category 2.
std::vector<std::string> requestLines(const std::vector<LogLine>& lines) {
    std::vector<std::string> texts;
    for (const LogLine& line : lines) {
        if (line.text.rfind("MDSGlobal::", 0) != 0) continue;
        EXPECT_EQ(line.level, 1000) << line.text;
        EXPECT_EQ(line.category, 2) << line.text;
        texts.push_back(line.text);
    }
    return texts;
}

// "> MDSInt::MDSInt - _agent: %s" and "_community: %s" of each session made.
std::vector<std::pair<std::string, std::string>> sessionsMade(const std::vector<LogLine>& lines) {
    // Pairs the session lines in order. Each agent line opens a new pair with an empty community,
    // and the next community line fills in the latest pair. A community line before any agent line
    // is dropped by the empty() check.
    std::vector<std::pair<std::string, std::string>> sessions;
    const std::string agent = "> MDSInt::MDSInt - _agent: ", community = "> MDSInt::MDSInt - _community: ";
    for (const LogLine& line : lines) {
        if (line.text.rfind(agent, 0) == 0) sessions.push_back({line.text.substr(agent.size()), ""});
        if (line.text.rfind(community, 0) == 0 && !sessions.empty())
            sessions.back().second = line.text.substr(community.size());
    }
    return sessions;
}

// A single MDSGlobal serves every row, so the rows also show that one request's parameters do not
// carry over into the next. Log file, collection directory and scripted agent are all rebuilt per
// row.
TEST(MDSGlobalRequest, ParametersSessionsAndFiles) {
    MDSGlobal module;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // A fresh capture per row means lines() below holds only this row's request. The module's
        // constructor line went out before any capture existed.
        LogCapture log;
        CollectDir files;
        scripted::reset();
        scripted::Agent& agent = scripted::agent("10.1.1.1");
        agent.community = "abc";
        agent.loadText("1.3.6.1.2.1.1.5.0|4|mds-a\n1.3.6.1.4.1.9.9.289.1.1.1.0|4x|2000000530001abf\n");

        ParameterArray array(c.params);
        // value_or falls back to the full entry count, nulls included, when the row sets none.
        const int32_t count = c.count.value_or(static_cast<int32_t>(c.params.size()));
        // The two request kinds share the same inputs and checks; only the member called differs.
        const bool result = c.kind == Kind::Configuration ? module.configuration(array.pointers.data(), count)
                                                          : module.discovery(array.pointers.data(), count);
        EXPECT_EQ(result, c.result);
        // Compares the bytes the module left in the caller's buffers against the row's cut.
        EXPECT_EQ(array.contents(), c.cut);

        const std::vector<LogLine> lines = log.lines();
        // The failure text is capped at 4000 characters because the 10,000-character rows would
        // otherwise flood the output.
        EXPECT_EQ(requestLines(lines), c.log) << describe(lines).substr(0, 4000);

        // At most one switch session, for the agent and community expected,
        // and every request on the wire went there.
        const auto sessions = sessionsMade(lines);
        // A row naming a session expects exactly one, with that agent and community. Every
        // scripted request must carry that pair, and the agent must have been opened once.
        if (c.session) {
            EXPECT_EQ(sessions.size(), 1u);
            if (!sessions.empty()) {
                EXPECT_EQ(sessions[0], *c.session);
            }
            EXPECT_FALSE(scripted::requests().empty());
            for (const scripted::Request& request : scripted::requests()) {
                EXPECT_EQ(request.agent, c.session->first);
                EXPECT_EQ(request.community, c.session->second);
            }
            EXPECT_EQ(scripted::openCount(c.session->first), 1);
        } else {
            // Without a session, no session line may appear and nothing may reach the scripted
            // agent.
            EXPECT_TRUE(sessions.empty());
            EXPECT_TRUE(scripted::requests().empty());
        }

        // A configuration that succeeded keeps exactly one file, named after
        // the agent; every other request leaves nothing behind.
        const std::vector<std::string> entries = files.entries();
        // Only a successful configuration expects a collection file. Discovery and failed requests
        // must leave the directory empty.
        if (c.kind == Kind::Configuration && c.result) {
            EXPECT_EQ(entries.size(), 1u);
            if (entries.size() == 1 && c.session) {
                // Starts-with test: the file name must begin with "cisco_", the agent, and "_".
                EXPECT_EQ(entries[0].rfind("cisco_" + c.session->first + "_", 0), 0u) << entries[0];
                // The last path CollectFile reports closing must be that same single file inside
                // the collection directory.
                EXPECT_EQ(std::string(CollectFile::lastClosedPath()), files.path() + "/" + entries[0]);
            }
        } else {
            EXPECT_TRUE(entries.empty());
        }
    }
}

// A null parameter array with a positive count: both members are expected to return false and open
// no session.
TEST(MDSGlobalRequest, NoParameterArray) {
    LogCapture log;
    scripted::reset();
    MDSGlobal module;
    // Discards the constructor line, so the check below sees only what the two calls log.
    log.skip();
    EXPECT_FALSE(module.configuration(nullptr, 3));
    EXPECT_FALSE(module.discovery(nullptr, 3));
    // Each call still logs its closing touchedfile line, matched verbatim including its text, with
    // no parameter lines before it.
    EXPECT_EQ(requestLines(log.lines()), (std::vector<std::string>{"MDSGlobal::configuration() touchedfile=0",
                                                                   "MDSGlobal::dicovery() touchedfile=0"}));
    EXPECT_TRUE(scripted::requests().empty());
}

// Construction alone must write exactly this one line at level 1000, category 2. Its leading "> "
// is why requestLines ignores it.
TEST(MDSGlobalRequest, ConstructorLogsOneLine) {
    LogCapture log;
    MDSGlobal module;
    EXPECT_EQ(log.lines(), (std::vector<LogLine>{{1000, 2, "> MDSGlobal::MDSGlobal - Constructor"}}));
}

}  // namespace

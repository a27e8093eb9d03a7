// The read-ahead layer on its own, over the scripted transport: what it keeps
// and what it sends for a column walk, with memory that stays flat however
// long the table is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "hostapi/asn_types.h"
#include "hostlib/snmp/agent_facts.h"
#include "hostlib/snmp/snmp_read_ahead.h"
#include "hostlib/snmp/snmp_read_ahead_check.h"
#include "support/scripted_agent.h"

namespace {

using Oid = std::vector<uint32_t>;

constexpr const char* kAgent = "10.9.9.9";

// Index 9 holds the column number and index 10 the row. walk() reads both back from the names the
// agent answers with.
Oid column(uint32_t number, uint32_t row) { return {1, 3, 6, 1, 4, 1, 99999, 1, 1, number, row}; }

// An ASN_INTEGER binding carrying value. The other fields keep their defaults.
TransportBinding integer(const Oid& name, int64_t value) {
    TransportBinding binding;
    binding.name = name;
    binding.type = ASN_INTEGER;
    binding.integer = value;
    return binding;
}

// recordSuccessor returns whether the fact was kept. Only a name after the asked OID with a
// non-exception type is kept, and successor() then answers GETNEXT of that exact OID.
TEST(AgentFactsTest, KeepsOnlyWhatMovesForwardAndAnswersNothingElse) {
    AgentFacts facts;
    // Row 3 follows row 1, so a GETNEXT from row 1 can now be answered as row 3 with value 13.
    EXPECT_TRUE(facts.recordSuccessor(column(1, 1), integer(column(1, 3), 13)));
    EXPECT_FALSE(facts.recordSuccessor(column(1, 5), integer(column(1, 5), 15))) << "the same OID again";
    EXPECT_FALSE(facts.recordSuccessor(column(1, 5), integer(column(1, 4), 14))) << "backwards";
    // The name lies ahead, yet an exception type is refused all the same.
    TransportBinding hole = integer(column(1, 6), 0);
    hole.type = SNMP_EXCEPTION_NOSUCHINSTANCE;
    EXPECT_FALSE(facts.recordSuccessor(column(1, 5), hole)) << "an exception is no successor";
    // Marks row 9 as the end, so a GETNEXT from row 9 is answered without asking the agent.
    facts.recordEnd(column(1, 9));

    TransportBinding answer;
    ASSERT_TRUE(facts.successor(column(1, 1), answer));
    EXPECT_EQ(answer.name, column(1, 3));
    EXPECT_EQ(answer.integer, 13);
    // Nothing was kept for row 5, since all three offers from it were refused.
    EXPECT_FALSE(facts.successor(column(1, 5), answer));
    // Row 2 lies between row 1 and its recorded successor row 3, but only the exact OID that was
    // recorded gets an answer.
    EXPECT_FALSE(facts.successor(column(1, 2), answer)) << "a hole between two successors is no fact";
    // The end fact answers endOfMibView under the asked name itself, not under a later one.
    ASSERT_TRUE(facts.successor(column(1, 9), answer));
    EXPECT_EQ(answer.type, SNMP_EXCEPTION_ENDOFMIBVIEW);
    EXPECT_EQ(answer.name, column(1, 9));

    // value() looks up by exact name. Row 3 was stored as the value of a successor; rows 2, 4 and
    // 5 never were.
    ASSERT_NE(facts.value(column(1, 3)), nullptr);
    EXPECT_EQ(facts.value(column(1, 2)), nullptr);
    EXPECT_EQ(facts.value(column(1, 4)), nullptr);
    EXPECT_EQ(facts.value(column(1, 5)), nullptr);
}

// Facts age by generation. After the second startGeneration, the value from the first generation
// is gone while the one from the second remains.
TEST(AgentFactsTest, StartingAGenerationDropsAllButThePreviousOne) {
    AgentFacts facts;
    facts.recordValue(integer(column(1, 1), 1));
    facts.startGeneration();
    facts.recordValue(integer(column(1, 2), 2));
    facts.startGeneration();
    EXPECT_EQ(facts.value(column(1, 1)), nullptr);
    EXPECT_NE(facts.value(column(1, 2)), nullptr);
}

// A binding with only a name and an exception type, used to bend the bulk answers.
TransportBinding exception(const Oid& name, unsigned char type) {
    TransportBinding binding;
    binding.name = name;
    binding.type = type;
    return binding;
}

// The answer of a GETBULK from columns 1, 2 and 3 at row 1 with three
// repetitions over a table of four rows: rows 2, 3 and 4 of each column,
// row by row, as an agent that gets it right sends them; each case bends it
// as a broken agent does.
TEST(BulkAnswerCheckTest, OnlyWhatWasAskedPasses) {
    // Three columns asked at row 1. The right answer holds nine bindings ordered row by row:
    // indices 0 to 2 are row 2, 3 to 5 row 3, and 6 to 8 row 4.
    const std::vector<Oid> columns = {column(1, 1), column(2, 1), column(3, 1)};
    std::vector<TransportBinding> right;
    for (uint32_t row = 2; row <= 4; ++row)
        for (uint32_t c = 1; c <= 3; ++c) right.push_back(integer(column(c, row), row));
    using Bend = void (*)(std::vector<TransportBinding>&);
    // usable is the result bulkAnswerUsable must give for the bent answer. Shortened answers pass,
    // while reordered, repeated or surplus bindings fail.
    const struct {
        const char* name;
        Bend bend;
        bool usable;
    } cases[] = {
        {"as asked", [](std::vector<TransportBinding>&) {}, true},
        {"fewer rows than asked", [](std::vector<TransportBinding>& b) { b.resize(6); }, true},
        {"a row cut short", [](std::vector<TransportBinding>& b) { b.resize(7); }, true},
        {"more bindings than asked", [](std::vector<TransportBinding>& b) { b.push_back(b.back()); }, false},
        {"in reverse order", [](std::vector<TransportBinding>& b) { std::reverse(b.begin(), b.end()); }, false},
        {"two bindings of a row swapped", [](std::vector<TransportBinding>& b) { std::swap(b[3], b[4]); }, false},
        {"two rows swapped",
         [](std::vector<TransportBinding>& b) { std::swap_ranges(b.begin(), b.begin() + 3, b.begin() + 3); }, false},
        {"columns rotated in every row",
         [](std::vector<TransportBinding>& b) {
             // Every row of three becomes columns 2, 3, 1, so each row starts out of order.
             for (size_t at = 0; at < b.size(); at += 3) std::rotate(b.begin() + at, b.begin() + at + 1, b.begin() + at + 3);
         },
         false},
        {"a row skipped in one column", [](std::vector<TransportBinding>& b) { b[3] = integer(column(1, 4), 4); }, false},
        {"the same OID again", [](std::vector<TransportBinding>& b) { b[3] = b[0]; }, false},
        {"endOfMibView in the middle of a row, then for that column on",
         [](std::vector<TransportBinding>& b) {
             // Column 2 reports endOfMibView in its row-3 and row-4 slots, both times under the
             // name of its last row, and the answer is still accepted.
             b[4] = exception(column(2, 2), SNMP_EXCEPTION_ENDOFMIBVIEW);
             b[7] = exception(column(2, 2), SNMP_EXCEPTION_ENDOFMIBVIEW);
         },
         true},
        {"noSuchInstance ends its column",
         [](std::vector<TransportBinding>& b) { b[5] = exception(column(3, 3), SNMP_EXCEPTION_NOSUCHINSTANCE); }, true},
        {"an exception does not hide a step back after it in another column",
         [](std::vector<TransportBinding>& b) {
             b[4] = exception(column(2, 2), SNMP_EXCEPTION_ENDOFMIBVIEW);
             // b[6] takes column 1 back to row 2 after b[3] had reached row 3. The exception at
             // b[4] belongs to column 2 and must not excuse this step back.
             b[6] = integer(column(1, 2), 2);
         },
         false},
    };
    for (const auto& c : cases) {
        std::vector<TransportBinding> answer = right;
        c.bend(answer);
        // 3 is the repetitions of the setup, and the ten-binding case fails against it.
        EXPECT_EQ(bulkAnswerUsable(columns, 3, answer), c.usable) << c.name;
    }
}

class ReadAheadWalkTest : public testing::Test {
protected:
    // Each test starts with no scripted agents and PELMORA_SNMP_BULK unset. TearDown unsets the
    // variable again so later tests see no leftover value.
    void SetUp() override {
        scripted::reset();
        unsetenv("PELMORA_SNMP_BULK");
    }
    void TearDown() override { unsetenv("PELMORA_SNMP_BULK"); }

    // Fills columns 1 to 3, each with rows 1 to rows, and every value equals its row number. Lines
    // are written column by column; the agent orders them itself.
    void loadTable(int rows) {
        std::string text;
        for (int c = 1; c <= 3; ++c)
            for (int r = 1; r <= rows; ++r)
                text += "1.3.6.1.4.1.99999.1.1." + std::to_string(c) + "." + std::to_string(r) + "|2|" +
                        std::to_string(r) + "\n";
        ASSERT_TRUE(scripted::agent(kAgent).loadText(text));
    }

    // Walks the table as the row pass does (GETNEXT on column 1, then a GET
    // of the row); returns the rows read and the most facts held at once.
    int walk(ReadAhead& layer, size_t& peakFacts) {
        int rows = 0;
        // Row 0 precedes every row, so the first GETNEXT lands on row 1 of column 1.
        Oid at = column(1, 0);
        peakFacts = 0;
        for (;;) {
            TransportReply reply;
            // true asks for GETNEXT. The walk ends on a failed request or on an answer that does
            // not hold exactly one binding.
            if (layer.request(true, {at}, reply) != TransportOutcome::Answered || reply.bindings.size() != 1)
                break;
            const Oid& next = reply.bindings[0].name;
            // A name of another length or column means column 1 is done. After the last row,
            // GETNEXT lands on column 2 row 1, whose index 9 is 2.
            if (next.size() != at.size() || next[9] != 1) break;
            at = next;
            // The GET of the whole row must come back with all three values equal to the row. The
            // request count checked below shows these GETs are served by the layer for the most
            // part.
            const std::vector<Oid> row = {column(1, at[10]), column(2, at[10]), column(3, at[10])};
            EXPECT_EQ(layer.request(false, row, reply), TransportOutcome::Answered);
            EXPECT_EQ(reply.bindings.size(), 3u);
            for (const TransportBinding& binding : reply.bindings) EXPECT_EQ(binding.integer, at[10]);
            // Sampled after both requests of a row, which is when the layer holds the most.
            peakFacts = std::max(peakFacts, layer.factsHeld());
            ++rows;
        }
        return rows;
    }
};

// Two walks through fresh layers over 300 and 6000 rows. Holdings that grew with the table would
// show a larger peak for the long walk.
TEST_F(ReadAheadWalkTest, MemoryStaysFlatAsTheTableGrows) {
    size_t peakShort = 0, peakLong = 0;
    loadTable(300);
    {
        TransportSettings settings;
        settings.agent = kAgent;
        SnmpTransport* transport = transportOpen(settings);
        ReadAhead layer(transport, true);
        EXPECT_EQ(walk(layer, peakShort), 300);
        transportClose(transport);
    }
    // Clears the agent and the request log, so requests() below counts only the long walk.
    scripted::reset();
    loadTable(6000);
    {
        TransportSettings settings;
        settings.agent = kAgent;
        SnmpTransport* transport = transportOpen(settings);
        ReadAhead layer(transport, true);
        EXPECT_EQ(walk(layer, peakLong), 6000);
        transportClose(transport);
        // 6,000 rows of three columns, read 21 rows per GETBULK (64 bindings).
        EXPECT_LT(scripted::requests().size(), 6000u / 20);
    }
    EXPECT_GT(peakShort, 0u);
    EXPECT_LE(peakLong, peakShort) << "facts held must not grow with the table";
    // A fixed bound of four bulk answers' worth of bindings, whatever the row count.
    EXPECT_LE(peakLong, 4 * ReadAhead::kMaxBulkBindings);
}

// Version 1 never reads ahead, not even with "1". Versions 2 and 3 read ahead when the variable is
// unset, and version 2 stops when it is "0".
TEST_F(ReadAheadWalkTest, SettingsAndEnvironmentDecideWhetherToReadAhead) {
    struct Case {
        int version;
        const char* bulk;  // PELMORA_SNMP_BULK, null: unset
        bool wanted;
    } cases[] = {{2, nullptr, true}, {2, "1", true}, {2, "0", false}, {1, nullptr, false}, {1, "1", false},
                 {3, nullptr, true}};
    for (const Case& c : cases) {
        // The cases share one process environment, so each case sets or unsets the variable
        // explicitly.
        if (c.bulk != nullptr) setenv("PELMORA_SNMP_BULK", c.bulk, 1);
        else unsetenv("PELMORA_SNMP_BULK");
        TransportSettings settings;
        settings.version = c.version;
        EXPECT_EQ(readAheadWanted(settings), c.wanted) << c.version << " " << (c.bulk ? c.bulk : "unset");
    }
}

}  // namespace

// The MDS table walker with GETBULK read-ahead against scripted agents that
// cope with GETBULK badly: every walk writes the same file, console and
// failed blocks as without read-ahead, and the wire shows the fallback.
// SNMPv1 and PELMORA_SNMP_BULK=0 send the module's own request sequence.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <functional>

#include "collect/index_decoders.h"
#include "support/scripted_agent.h"
#include "tests/collect/walk_harness.h"

namespace {

constexpr const char* kAgent = "10.8.8.8";
constexpr const char* kEntry = ".1.3.6.1.4.1.99999.1.1";
const char* const kColumns[] = {"colA:1", "colB:2", "colC:3"};
const char* const kIndex[] = {"rowIndex:1"};
constexpr int kRows = 40;

// A table of kRows rows and three columns, a scalar after it; `holes` are
// "column.row" objects left out.
std::string tableText(const std::vector<std::string>& holes) {
    std::string text = "1.3.6.1.4.1.99999.2.1|2|0\n";
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= kRows; ++r) {
            const std::string cell = std::to_string(c) + "." + std::to_string(r);
            if (std::find(holes.begin(), holes.end(), cell) != holes.end()) continue;
            text += "1.3.6.1.4.1.99999.1.1." + cell + "|4|v" + cell + "\n";
        }
    return text;
}

using Quirk = std::function<void(scripted::Agent&)>;

struct WireRun {
    WalkOutcome outcome;
    std::vector<scripted::Request> wire;
};

// One walk of `block` on a fresh agent; bulk: PELMORA_SNMP_BULK (null: unset).
WireRun walkOnce(const std::string& block, const std::vector<std::string>& holes, const Quirk& quirk, const char* bulk,
             int rowLimit = 64) {
    scripted::reset();
    scripted::Agent& agent = scripted::agent(kAgent);
    EXPECT_TRUE(agent.loadText(tableText(holes)));
    if (quirk) quirk(agent);
    if (bulk != nullptr) setenv("PELMORA_SNMP_BULK", bulk, 1);
    else unsetenv("PELMORA_SNMP_BULK");
    WireRun run;
    {
        SNMPInt session;
        EXPECT_TRUE(session.open(kAgent, "public", 0, 1));
        run.outcome = runWalk(session, kAgent, "public", [&](MDSInt& sw, CollectFile* file, SNMPInt* s) {
            return sw._mds_table_walker(file, s, kColumns, 3, kEntry, block, "TEST-MIB", rowLimit, 1, kIndex,
                                        nullptr, defaultIndexDecoder);
        });
    }
    unsetenv("PELMORA_SNMP_BULK");
    run.wire = scripted::requests();
    return run;
}

void expectSameOutcome(const WalkOutcome& off, const WalkOutcome& on, const std::string& label) {
    EXPECT_EQ(on.result, off.result) << label;
    EXPECT_EQ(on.xml, off.xml) << label;
    EXPECT_EQ(on.console, off.console) << label;
    EXPECT_EQ(on.failed, off.failed) << label;
}

std::vector<const scripted::Request*> bulks(const WireRun& run) {
    std::vector<const scripted::Request*> found;
    for (const scripted::Request& request : run.wire)
        if (request.maxRepetitions > 0) found.push_back(&request);
    return found;
}

bool sentPlainGetOf(const WireRun& run, const std::string& oid) {
    for (const scripted::Request& request : run.wire)
        if (!request.next && std::find(request.oids.begin(), request.oids.end(), oid) != request.oids.end())
            return true;
    return false;
}

// Both walks (row pass, and the hole-tolerant pass alone), three table shapes.
struct Shape {
    const char* label;
    const char* block;
    std::vector<std::string> holes;
};
const Shape kShapes[] = {
    {"rows", "TEST_BLOCK", {}},
    {"rows, hole in the first row", "TEST_BLOCK", {"2.1"}},
    {"rows, hole in a later row", "TEST_BLOCK", {"3.25"}},
    {"columns", "MDS_PROCESS_TABLE", {}},
    {"columns, hole in the first row", "MDS_PROCESS_TABLE", {"2.1"}},
    {"columns, hole in a later row", "MDS_PROCESS_TABLE", {"3.25"}},
};

struct AgentCase {
    const char* label;
    Quirk quirk;
    // What the wire of the read-ahead walk must show.
    std::function<void(const WireRun& on, const WireRun& off, const std::string& label)> check;
};

const AgentCase kAgentCases[] = {
    {"copes with GETBULK", nullptr,
     [](const WireRun& on, const WireRun& off, const std::string& label) {
         EXPECT_FALSE(bulks(on).empty()) << label;
         EXPECT_LT(on.wire.size() * 4, off.wire.size()) << label;
     }},
    {"answers tooBig over 12 bindings", [](scripted::Agent& a) { a.bulkMaxBindings = 12; },
     [](const WireRun& on, const WireRun&, const std::string& label) {
         const auto found = bulks(on);
         ASSERT_GE(found.size(), 2u) << label;
         EXPECT_GT(found.front()->maxRepetitions * found.front()->oids.size(), 12u) << label;
         EXPECT_LE(found.back()->maxRepetitions * found.back()->oids.size(), 12u) << label << ": shrunk to fit";
     }},
    {"sends at most 3 repetitions", [](scripted::Agent& a) { a.bulkMaxRepetitions = 3; },
     [](const WireRun& on, const WireRun&, const std::string& label) {
         const auto found = bulks(on);
         ASSERT_GE(found.size(), 2u) << label;
         EXPECT_GT(found.front()->maxRepetitions, 3) << label;
         for (size_t i = 1; i < found.size(); ++i) EXPECT_LE(found[i]->maxRepetitions, 3) << label;
     }},
    {"rejects GETBULK with an error", [](scripted::Agent& a) { a.bulkRejected = true; },
     [](const WireRun& on, const WireRun&, const std::string& label) { EXPECT_EQ(bulks(on).size(), 1u) << label; }},
    {"does not answer GETBULK", [](scripted::Agent& a) { a.bulkUnanswered = true; },
     [](const WireRun& on, const WireRun&, const std::string& label) { EXPECT_EQ(bulks(on).size(), 1u) << label; }},
    {"repeats one instance",
     [](scripted::Agent& a) {
         // The row after 5 is 5 again, for every column.
         for (int c = 1; c <= 3; ++c)
             a.nextStuckAt[{1, 3, 6, 1, 4, 1, 99999, 1, 1, uint32_t(c), 5}] = {1, 3, 6, 1, 4, 1, 99999, 1, 1,
                                                                               uint32_t(c), 5};
     },
     [](const WireRun& on, const WireRun&, const std::string& label) { EXPECT_FALSE(bulks(on).empty()) << label; }},
};

TEST(ReadAheadScriptedTest, EveryAgentAndTableShapeGivesTheSameWalkAsWithoutReadAhead) {
    for (const AgentCase& agentCase : kAgentCases)
        for (const Shape& shape : kShapes) {
            const std::string label = std::string(agentCase.label) + " / " + shape.label;
            const WireRun off = walkOnce(shape.block, shape.holes, agentCase.quirk, "0");
            const WireRun on = walkOnce(shape.block, shape.holes, agentCase.quirk, nullptr);
            EXPECT_EQ(bulks(off).size(), 0u) << label;
            expectSameOutcome(off.outcome, on.outcome, label);
            agentCase.check(on, off, label);
            // A hole is asked of the agent, and fails there as before.
            for (const std::string& hole : shape.holes) {
                if (sentPlainGetOf(off, std::string(kEntry) + "." + hole)) {
                    EXPECT_TRUE(sentPlainGetOf(on, std::string(kEntry) + "." + hole)) << label << " " << hole;
                }
            }
        }
}

TEST(ReadAheadScriptedTest, AgentDyingDuringAGetBulkFailsTheWalkWhereThePlainWalkFails) {
    for (const Shape& shape : kShapes) {
        // The first GETBULK is request k; the agent answers nothing from k on.
        const WireRun probe = walkOnce(shape.block, shape.holes, nullptr, nullptr);
        size_t k = 0;
        while (k < probe.wire.size() && probe.wire[k].maxRepetitions == 0) ++k;
        ASSERT_LT(k, probe.wire.size()) << shape.label;
        const int dieAt = static_cast<int>(k) + 1;
        const Quirk dies = [dieAt](scripted::Agent& a) { a.failFromRequest = dieAt; };
        const WireRun off = walkOnce(shape.block, shape.holes, dies, "0");
        const WireRun on = walkOnce(shape.block, shape.holes, dies, nullptr);
        expectSameOutcome(off.outcome, on.outcome, shape.label);
        EXPECT_EQ(bulks(on).size(), 1u) << shape.label;
    }
}

TEST(ReadAheadScriptedTest, SnmpV1AndBulkOffSendTheModulesOwnSequence) {
    const auto same = [](const WireRun& a, const WireRun& b) {
        if (a.wire.size() != b.wire.size()) return false;
        for (size_t i = 0; i < a.wire.size(); ++i)
            if (a.wire[i].next != b.wire[i].next || a.wire[i].oids != b.wire[i].oids ||
                a.wire[i].maxRepetitions != b.wire[i].maxRepetitions)
                return false;
        return true;
    };
    for (const Shape& shape : kShapes) {
        // A table walk asks the same of a v1 and a v2c agent: a hole fails
        // the GET either way (noSuchName or noSuchInstance).
        const WireRun off = walkOnce(shape.block, shape.holes, nullptr, "0");
        setenv("PELMORA_SNMP_VERSION", "1", 1);
        const WireRun v1 = walkOnce(shape.block, shape.holes, nullptr, nullptr);
        const WireRun v1Off = walkOnce(shape.block, shape.holes, nullptr, "0");
        unsetenv("PELMORA_SNMP_VERSION");
        EXPECT_TRUE(same(off, v1)) << shape.label;
        EXPECT_TRUE(same(off, v1Off)) << shape.label;
        EXPECT_TRUE(bulks(v1).empty()) << shape.label;
        expectSameOutcome(off.outcome, v1.outcome, shape.label);
    }
    // The module's own sequence for the row pass: a GETNEXT and a row GET per
    // row, then the GETNEXT that leaves the table.
    const WireRun off = walkOnce("TEST_BLOCK", {}, nullptr, "0");
    ASSERT_EQ(off.wire.size(), 2u * kRows + 1);
    for (int r = 0; r < kRows; ++r) {
        EXPECT_TRUE(off.wire[2 * r].next);
        EXPECT_EQ(off.wire[2 * r].oids.size(), 1u);
        EXPECT_FALSE(off.wire[2 * r + 1].next);
        EXPECT_EQ(off.wire[2 * r + 1].oids.size(), 3u);
    }
}

}  // namespace

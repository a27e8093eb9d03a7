// What a person sees of a fleet run: the result texts, the live status
// block with its estimate of the time left, and the summary table.
#include <gtest/gtest.h>

#include <cstdio>

#include "fleet/progress.h"
#include "fleet/summary.h"

namespace {

// The log path "/out/ADDRESS.log" is what the summary prints in its log column.
SwitchRun ended(const std::string& address, SwitchState state, double seconds) {
    SwitchRun run;
    run.target.address = address;
    run.state = state;
    run.attempts = 1;
    run.seconds = seconds;
    run.logPath = "/out/" + address + ".log";
    return run;
}

// The start time comes from the caller, so elapsed times are exact against the same `now`.
SwitchRun running(const std::string& address, FleetClock::time_point started) {
    SwitchRun run;
    run.target.address = address;
    run.state = SwitchState::Running;
    run.attempts = 1;
    run.started = started;
    return run;
}

// A default SwitchRun is the waiting state, which resultText shows as "not started".
SwitchRun waiting(const std::string& address) {
    SwitchRun run;
    run.target.address = address;
    return run;
}

TEST(Progress, FormatsDurations) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {{0, "0.0 s"}, {0.84, "0.8 s"}, {59.94, "59.9 s"}, {60, "1:00"}, {185.4, "3:05"}, {3727, "1:02:07"}, {-1, "0.0 s"}};
    for (const auto& c : cases) EXPECT_EQ(formatDuration(c.seconds), c.text) << c.seconds;
}

TEST(Progress, ResultTexts) {
    SwitchRun collected = ended("a", SwitchState::Collected, 1);
    SwitchRun partial = collected;
    partial.collection.failedBlocks = 12;
    SwitchRun one = collected;
    one.collection.failedBlocks = 1;
    SwitchRun failed = ended("a", SwitchState::Failed, 1);
    failed.outcome.reason = "no answer";
    SwitchRun retried = collected;
    retried.attempts = 2;
    SwitchRun silenced = partial;
    silenced.statistics = {true, 43, 40, 3, 76};
    SwitchRun slow = collected;
    slow.statistics = {true, 120, 119, 1, 0};
    EXPECT_EQ(resultText(collected), "collected");
    EXPECT_EQ(resultText(partial), "collected, 12 blocks failed");
    EXPECT_EQ(resultText(one), "collected, 1 block failed");
    EXPECT_EQ(resultText(failed), "FAILED: no answer");
    EXPECT_EQ(resultText(retried), "collected (attempt 2)");
    // Clauses follow a fixed order: the failed blocks, then the answering state.
    EXPECT_EQ(resultText(silenced), "collected, 12 blocks failed, stopped answering");
    EXPECT_EQ(resultText(slow), "collected, 1 timeout");
    EXPECT_EQ(resultText(waiting("a")), "not started");
}

// Two switches ended after 10 s each; with two workers, four waiting and
// two running for 4 s: (4 * 10 + 2 * 6) / 2 = 26 s of work per worker.
// (The status block below: one waiting, three running for 7, 2 and 1 s on
// three workers: (10 + 3 + 8 + 9) / 3 = 10 s.)
TEST(Progress, EstimatesTheTimeLeftFromTheSwitchesEnded) {
    // One `now` serves every run, so the elapsed times and the estimate contain no clock drift.
    const auto now = FleetClock::now();
    std::vector<SwitchRun> runs = {ended("a", SwitchState::Collected, 10), ended("b", SwitchState::Failed, 10),
                                   running("c", now - std::chrono::seconds(4)), running("d", now - std::chrono::seconds(4))};
    for (int i = 0; i < 4; ++i) runs.push_back(waiting("w" + std::to_string(i)));
    EXPECT_NEAR(ProgressDisplay::estimateSecondsLeft(runs, 2, now), 26.0, 0.1);
    // Fewer switches left than workers: they run side by side.
    std::vector<SwitchRun> last = {ended("a", SwitchState::Collected, 10), running("c", now - std::chrono::seconds(4))};
    // Each running switch counts as its average duration minus its elapsed time. Here that is 10 -
    // 4 = 6 s, and with eight workers nothing queues behind it.
    EXPECT_NEAR(ProgressDisplay::estimateSecondsLeft(last, 8, now), 6.0, 0.1);
    // Nothing ended yet: no estimate.
    EXPECT_LT(ProgressDisplay::estimateSecondsLeft({running("c", now)}, 8, now), 0);
}

TEST(Progress, StatusBlockShowsCountsRunningSwitchesAndTimeLeft) {
    const auto now = FleetClock::now();
    std::vector<SwitchRun> runs = {ended("a", SwitchState::Collected, 10), ended("b", SwitchState::Failed, 10),
                                   running("late", now - std::chrono::seconds(2)),
                                   running("early", now - std::chrono::seconds(7)),
                                   running("third", now - std::chrono::seconds(1)), waiting("w")};
    const std::vector<std::string> lines =
        ProgressDisplay::statusLines(runs, 3, now, now - std::chrono::seconds(30), 2);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "2/6 done, 1 failed, 3 running, 1 waiting; 30.0 s elapsed, about 10.0 s left");
    // Only 2 running switches are listed, ordered by elapsed time. The third is only counted in
    // the closing line.
    EXPECT_EQ(lines[1], "  running  7.0 s  early");  // the longest-running first
    EXPECT_EQ(lines[2], "  running  2.0 s  late");
    EXPECT_EQ(lines[3], "  ... and 1 more running");
}

// On a terminal the block is redrawn in place; without one nothing but the
// lines of the switches that ended is written.
TEST(Progress, RedrawsOnlyOnATerminal) {
    const auto now = FleetClock::now();
    const std::vector<SwitchRun> runs = {running("a", now)};
    for (bool live : {false, true}) {
        char* text = nullptr;
        size_t size = 0;
        // open_memstream collects the output in memory. The buffer is valid after fclose and must
        // be freed.
        FILE* out = open_memstream(&text, &size);
        ProgressDisplay display(out, live, 120);
        display.update(runs, 1, now, now);
        // The second update must erase the block drawn by the first. That block has two lines
        // here, hence "\x1b[2F" up and "\x1b[J" erase.
        display.update(runs, 1, now, now);
        display.switchEnded("a  collected", 1, 1);
        display.finish();
        std::fclose(out);
        const std::string written(text, size);
        std::free(text);
        if (live) {
            EXPECT_NE(written.find("time left not known yet"), std::string::npos);
            EXPECT_NE(written.find("\x1b[2F\x1b[J"), std::string::npos);  // up over the block, erase
            EXPECT_NE(written.find("[1/1] a  collected\n"), std::string::npos);
        } else {
            // Without a terminal, updates write nothing, and finish adds nothing after the ended
            // line.
            EXPECT_EQ(written, "[1/1] a  collected\n");
        }
    }
}

TEST(Summary, TableWithAColumnPerFigureAndTheLogOfWhatFailed) {
    SwitchRun collected = ended("127.0.0.1:1161", SwitchState::Collected, 2.04);
    // Positional fields: "MDS" shows under KIND, 1234 under ROWS and 3 as failed blocks. In
    // statistics, 5678 shows under REQUESTS.
    collected.collection = {true, "MDS", 1234, 3, ""};
    collected.statistics = {true, 5678, 5678, 0, 0};
    collected.file = "/out/cisco_1.xml";
    SwitchRun failed = ended("10.0.0.2", SwitchState::Failed, 0.6);
    failed.outcome.reason = "no answer";
    failed.statistics = {true, 2, 0, 2, 0};
    SwitchRun found = waiting("10.0.0.3");
    found.target.foundBy = "127.0.0.1:1161";
    // The second argument is the wall time in seconds: 65 prints as "1:05".
    const std::string table = summaryTable({collected, failed, found}, 65);
    // Columns are padded to the widest cell, and missing values show "-". A log path appears only
    // for a failed switch, and a discovered switch carries "(via ADDRESS)".
    EXPECT_EQ(table,
              "SWITCH                         KIND  RESULT                      REQUESTS  ROWS   TIME  FILE\n"
              "127.0.0.1:1161                 MDS   collected, 3 blocks failed      5678  1234  2.0 s  /out/cisco_1.xml\n"
              "10.0.0.2                       -     FAILED: no answer                  2     -  0.6 s  log: /out/10.0.0.2.log\n"
              "10.0.0.3 (via 127.0.0.1:1161)  -     not started                        -     -      -  -\n"
              "3 switches: 1 collected, 1 failed, 1 not started; wall time 1:05\n");
    // The same rows for scripts; a tab inside a field would shift the columns.
    failed.outcome.reason = "no\tanswer";
    // The tab inside the reason comes out as a blank. Empty fields stay empty, seconds have three
    // decimals, and every switch that ended gets its log path.
    EXPECT_EQ(summaryTsv({collected, failed, found}),
              "switch\tfound_by\tkind\tresult\trequests\trows\tseconds\tfile\tlog\n"
              "127.0.0.1:1161\t\tMDS\tcollected, 3 blocks failed\t5678\t1234\t2.040\t/out/cisco_1.xml\t/out/127.0.0.1:1161.log\n"
              "10.0.0.2\t\t\tFAILED: no answer\t2\t\t0.600\t\t/out/10.0.0.2.log\n"
              "10.0.0.3\t127.0.0.1:1161\t\tnot started\t\t\t\t\t\n");
}

}  // namespace

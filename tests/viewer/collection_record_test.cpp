// The completeness record: what the writer makes reads back the same, the
// path beside a collection file, and the reader's verdicts on records it
// cannot use (so a page or diff never trusts a broken record).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "viewer/collection_record.h"
#include "viewer/collection_record_builder.h"

namespace {

// Builds one record that uses all four BlockOutcome values (Read, Empty, NotRead, Cut), non-zero
// counters, complete set to false and a non-empty reason, so a single round trip covers every
// outcome spelling and every field the writer emits.
CollectionRecord incompleteRecord() {
    CollectionRecord record;
    record.pelmora = "1.2.3";
    record.started = "2026-12-13T04:41:32Z";
    record.ended = "2026-12-13T04:41:40Z";
    record.snmpVersion = "2c";
    record.requests = 415;
    record.timeouts = 4;
    record.complete = false;
    record.reason = "switch stopped answering after 81 rows: 45 blocks not read";
    // Each initializer lists block, outcome, rows, requests, seconds and reason in that order; the
    // round-trip test below compares the fields one by one under these names.
    record.blocks = {
        {"MDS_IF_ENTRY", BlockOutcome::Read, 33, 12, 0.42, ""},
        {"MDS_FC_IF_ENTRY", BlockOutcome::Empty, 0, 1, 0.01, ""},
        {"MDS_ZONE_ENTRY", BlockOutcome::NotRead, 0, 4, 8.0, "no answer"},
        {"MDS_ZONE_MEMBER", BlockOutcome::Cut, 1024, 1025, 3.5, "row limit 1024"},
    };
    return record;
}

// Writes the record with collectionRecordJson, then parses that text back with
// parseCollectionRecord. Seconds are compared with EXPECT_DOUBLE_EQ because they pass through JSON
// number text.
TEST(CollectionRecordTest, WrittenRecordReadsBackTheSame) {
    const CollectionRecord written = incompleteRecord();
    CollectionRecord read;
    std::string error;
    ASSERT_TRUE(parseCollectionRecord(collectionRecordJson(written), read, error)) << error;
    EXPECT_EQ(read.pelmora, written.pelmora);
    EXPECT_EQ(read.started, written.started);
    EXPECT_EQ(read.ended, written.ended);
    EXPECT_EQ(read.snmpVersion, "2c");
    EXPECT_EQ(read.requests, 415);
    EXPECT_EQ(read.timeouts, 4);
    EXPECT_FALSE(read.complete);
    EXPECT_EQ(read.reason, written.reason);
    ASSERT_EQ(read.blocks.size(), 4u);
    for (size_t i = 0; i < read.blocks.size(); ++i) {
        EXPECT_EQ(read.blocks[i].block, written.blocks[i].block);
        EXPECT_EQ(read.blocks[i].outcome, written.blocks[i].outcome);
        EXPECT_EQ(read.blocks[i].rows, written.blocks[i].rows);
        EXPECT_EQ(read.blocks[i].requests, written.blocks[i].requests);
        EXPECT_DOUBLE_EQ(read.blocks[i].seconds, written.blocks[i].seconds);
        EXPECT_EQ(read.blocks[i].reason, written.blocks[i].reason);
    }
    // blocksWith gives the names of the blocks with one outcome, in record order. find returns a
    // pointer to the matching block, or nullptr for a name that is not in the record.
    EXPECT_EQ(read.blocksWith(BlockOutcome::NotRead), std::vector<std::string>{"MDS_ZONE_ENTRY"});
    EXPECT_EQ(read.blocksWith(BlockOutcome::Cut), std::vector<std::string>{"MDS_ZONE_MEMBER"});
    ASSERT_NE(read.find("MDS_IF_ENTRY"), nullptr);
    EXPECT_EQ(read.find("MDS_IF_ENTRY")->rows, 33);
    EXPECT_EQ(read.find("MDS_NOT_THERE"), nullptr);
}

// The reason holds a 0xff byte, quotes and a newline. The test only requires that the JSON still
// parses and that the quoted part and the newline come back unchanged; what becomes of the invalid
// byte is left open.
TEST(CollectionRecordTest, SwitchTextsThatAreNotUtf8DoNotBreakTheJson) {
    CollectionRecord record = incompleteRecord();
    record.reason = std::string("bad \xff byte \"quoted\"\n");
    CollectionRecord read;
    std::string error;
    ASSERT_TRUE(parseCollectionRecord(collectionRecordJson(record), read, error)) << error;
    EXPECT_NE(read.reason.find("\"quoted\"\n"), std::string::npos);
}

// The ".xml" ending is replaced by ".record.json", and the dots in the address part stay. A name
// with no dot gets ".record.json" appended.
TEST(CollectionRecordTest, RecordPathSitsBesideTheCollectionFile) {
    EXPECT_EQ(collectionRecordPath("/d/MDS_1.2.3.4_x.xml"), "/d/MDS_1.2.3.4_x.record.json");
    EXPECT_EQ(collectionRecordPath("plain"), "plain.record.json");
}

// Each text must be refused with a non-empty error. The cases are: JSON cut short, an array at the
// top, format 2, a string where complete needs a boolean, blocks given as an object, an unknown
// outcome spelling, a block without its "block" member, and a block that is a number.
TEST(CollectionRecordTest, UnusableRecordsAreRefusedWithAReason) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"not JSON", "{\"format\": 1,"},
        {"not an object", "[1, 2]"},
        {"unknown format", "{\"format\": 2}"},
        {"wrong member type", "{\"format\": 1, \"complete\": \"yes\"}"},
        {"blocks not an array", "{\"format\": 1, \"blocks\": {}}"},
        {"unknown outcome", "{\"format\": 1, \"blocks\": [{\"block\": \"B\", \"outcome\": \"half\"}]}"},
        {"block without name", "{\"format\": 1, \"blocks\": [{\"outcome\": \"read\"}]}"},
        {"block not an object", "{\"format\": 1, \"blocks\": [3]}"},
    };
    for (const Case& c : cases) {
        CollectionRecord record;
        std::string error;
        EXPECT_FALSE(parseCollectionRecord(c.text, record, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

// The directory name carries the process id, so parallel test processes do not share record files.
TEST(CollectionRecordTest, LookupBesideAFileTellsAbsentReadAndUnusable) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("collection_record_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string collection = (dir / "MDS_x.xml").string();
    CollectionRecord record;
    std::string error;
    // readCollectionRecord takes the path of the collection file, not of the record. With no
    // record file beside it, the result is Absent rather than Unusable.
    EXPECT_EQ(readCollectionRecord(collection, record, error), RecordLookup::Absent);

    // The temporary ofstream is closed at the end of this statement, so the record is complete on
    // disk before readCollectionRecord opens it.
    std::ofstream(collectionRecordPath(collection)) << collectionRecordJson(incompleteRecord());
    EXPECT_EQ(readCollectionRecord(collection, record, error), RecordLookup::Read) << error;
    EXPECT_FALSE(record.complete);

    // Opening the stream truncates the old record, so the file now holds only the word garbage.
    // The error must then name the record file, not the collection file.
    std::ofstream(collectionRecordPath(collection)) << "garbage";
    EXPECT_EQ(readCollectionRecord(collection, record, error), RecordLookup::Unusable);
    EXPECT_NE(error.find("MDS_x.record.json"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// The record builder turns the module's block lines and the SNMP counters
// into outcomes: a walk that ended on a failed request is "not read" only
// when requests really went unanswered; one that ended on an answer read
// everything there was.
TEST(CollectionRecordBuilderTest, OutcomesFollowTheLinesAndTheCounters) {
    // The builder takes a snapshot of the counters at construction and another with every reported
    // line. Each block's request count is the difference between the snapshots at its start and
    // end lines.
    RequestCounters now;
    CollectionRecordBuilder builder("1.0", "2c", "2026-12-13T04:41:32Z", now);
    // The lambda counts every request that was neither a timeout nor refused as a response. It
    // stamps start at 1.0 and end at 1.5, which is why every block below records 0.5 seconds.
    auto block = [&](const std::string& name, const std::string& end, int rows, long requests, long timeouts,
                     long refused) {
        builder.reportLine("block-start " + name, now, 1.0);
        now.requests += requests;
        now.responses += requests - timeouts - refused;
        now.timeouts += timeouts;
        now.refused += refused;
        builder.reportLine("block-end " + name + " " + end + " " + std::to_string(rows), now, 1.5);
    };
    block("READ", "read", 5, 6, 0, 0);
    block("EMPTY", "read", 0, 1, 0, 0);
    block("END_OF_MIB", "failed", 0, 1, 0, 0);  // an error answer ends the walk: nothing missing
    // Ending on "limit" with 16 rows stays Read, while ending on "cut" is what makes a block Cut.
    block("LIMIT_EXACT", "limit", 16, 17, 0, 0);
    block("CUT", "cut", 1024, 1025, 0, 0);
    // A failed end after 2 timed-out requests makes the block NotRead, and its reason counts the 3
    // rows it got.
    block("SILENCE", "failed", 3, 6, 2, 0);
    // One refused request and no timeouts still give NotRead, with the reason "switch stopped
    // answering".
    block("AFTER", "failed", 0, 1, 0, 1);
    const CollectionRecord record = builder.finish("2026-12-13T04:41:40Z", now);

    struct Expected {
        const char* block;
        BlockOutcome outcome;
        long rows;
        long requests;
        const char* reason;
    };
    const Expected expected[] = {
        {"READ", BlockOutcome::Read, 5, 6, ""},
        {"EMPTY", BlockOutcome::Empty, 0, 1, ""},
        {"END_OF_MIB", BlockOutcome::Empty, 0, 1, ""},
        {"LIMIT_EXACT", BlockOutcome::Read, 16, 17, ""},
        {"CUT", BlockOutcome::Cut, 1024, 1025, "cut at the row limit (1024 rows)"},
        {"SILENCE", BlockOutcome::NotRead, 3, 6, "no answer after 3 rows"},
        {"AFTER", BlockOutcome::NotRead, 0, 1, "switch stopped answering"},
    };
    ASSERT_EQ(record.blocks.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].block);
        EXPECT_EQ(record.blocks[i].block, expected[i].block);
        EXPECT_EQ(record.blocks[i].outcome, expected[i].outcome);
        EXPECT_EQ(record.blocks[i].rows, expected[i].rows);
        EXPECT_EQ(record.blocks[i].requests, expected[i].requests);
        EXPECT_EQ(record.blocks[i].reason, expected[i].reason);
        EXPECT_DOUBLE_EQ(record.blocks[i].seconds, 0.5);
    }
    EXPECT_FALSE(record.complete);
    // The request counts of the blocks add up: 6+1+1+17+1025+6+1 = 1057. Only SILENCE timed out,
    // twice.
    EXPECT_EQ(record.requests, 1057);
    EXPECT_EQ(record.timeouts, 2);
    // Blocks were read before the silence: the switch stopped answering,
    // after the rows of every block before it and its own.
    EXPECT_EQ(record.reason,
              "switch stopped answering after 1048 rows: 2 blocks not read; 1 table cut at the row limit (CUT)");
}

// A record whose only block read zero rows counts as complete and has no reason.
TEST(CollectionRecordBuilderTest, EmptyTablesAloneAreComplete) {
    RequestCounters now;
    CollectionRecordBuilder builder("1.0", "2c", "start", now);
    builder.reportLine("block-start A", now, 0);
    builder.reportLine("block-end A read 0", now, 0);
    const CollectionRecord record = builder.finish("end", now);
    EXPECT_TRUE(record.complete);
    EXPECT_TRUE(record.reason.empty());
}

// A "device not-a-switch" line carries a number and then the description. A "device unsupported"
// line carries only the description, so connUnitType stays 0.
TEST(CollectionRecordBuilderTest, RefusedDevicesAreDescribed) {
    RequestCounters now;
    CollectionRecordBuilder storage("1.0", "2c", "start", now);
    storage.reportLine("device not-a-switch 11 DELL EMC ME4024", now, 0);
    EXPECT_EQ(storage.connUnitType(), 11);
    EXPECT_EQ(storage.deviceDescription(), "DELL EMC ME4024");
    CollectionRecordBuilder other("1.0", "2c", "start", now);
    other.reportLine("device unsupported Linux host 6.1", now, 0);
    EXPECT_EQ(other.connUnitType(), 0);
    EXPECT_EQ(other.deviceDescription(), "Linux host 6.1");
}

}  // namespace

// A large switch cuts many tables: the reason names every one of them.
TEST(CollectionRecordBuilderTest, EveryCutTableIsNamed) {
    // incompleteReason is called directly on a hand-built record. All eleven cut names appear,
    // comma-separated, with the plural "tables", and the Read block adds nothing.
    CollectionRecord record;
    std::string names;
    for (int i = 1; i <= 11; ++i) {
        const std::string block = "TABLE_" + std::to_string(i);
        record.blocks.push_back({block, BlockOutcome::Cut, 1024, 1025, 0.1, "cut at the row limit (1024 rows)"});
        names += (i > 1 ? ", " : "") + block;
    }
    record.blocks.push_back({"READ", BlockOutcome::Read, 5, 6, 0.1, ""});
    EXPECT_EQ(incompleteReason(record), "11 tables cut at the row limit (" + names + ")");
}

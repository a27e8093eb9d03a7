// What the SAN checks take as not read in full: the completeness record's
// "not-read" and "cut" blocks (not its "read" or "empty" ones), and without
// a record the failed-blocks list and tables as long as their row limit.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "san/collection_completeness.h"
#include "support/test_files.h"
#include "viewer/collection_record.h"

namespace {

// Builds the text of one switch file with `rows` enforced-zone entries numbered from 1, and a
// failed-blocks element only when `failed` is non-empty; for example rows 2 and failed "" give two
// ENTRY lines and no MDS_FAILED_BLOCKS element.
std::string fileWithEnforcedZones(int rows, const std::string& failed) {
    std::string text = "<MDS_SW ipaddress=\"127.0.0.1\" wwn=\"20:00:00:0d:ec:2b:1a:40\" switchName=\"s\">\n"
                       "<MDS_ZONE_ENFORCED mib=\"CISCO-ZS-MIB\">\n";
    for (int i = 1; i <= rows; ++i)
        text += "<ENTRY vsanIndex=\"10\" zoneIndex=\"" + std::to_string(i) + "\" zoneEnforcedZoneName=\"z" + std::to_string(i) + "\"/>\n";
    text += "</MDS_ZONE_ENFORCED>\n";
    if (!failed.empty()) text += "<MDS_FAILED_BLOCKS blocks=\"" + failed + "\"/>\n";
    return text + "</MDS_SW>\n";
}

TEST(SanCompleteness, RecordNamesBlocksNotReadOrCut) {
    CollectionCompleteness result;
    CollectionRecord record;
    record.pelmora = "test";
    record.started = "2026-12-13T04:41:32Z";
    record.ended = "2026-12-13T04:41:40Z";
    record.snmpVersion = "2c";
    record.complete = false;
    record.reason = "switch stopped answering";
    // Each of the four outcomes appears once, so the set check below shows that only the NotRead
    // and Cut blocks count as missing, and that Read and Empty blocks do not.
    record.blocks = {{"MDS_ZONE", BlockOutcome::Read, 3, 1, 0, ""},
                     {"MDS_ZONE_ALIAS", BlockOutcome::Empty, 0, 1, 0, ""},
                     {"MDS_FC_NAME_SERVER", BlockOutcome::NotRead, 0, 3, 0, "no answer"},
                     {"MDS_ZONE_MEMBER", BlockOutcome::Cut, 1024, 20, 0, ""}};
    // The record is written by the viewer's serializer and read back by the SAN parser, so this
    // step also checks that both sides agree on the format.
    ASSERT_TRUE(parseCompletenessRecord(collectionRecordJson(record), result));
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(result.reason, "switch stopped answering");
    EXPECT_EQ(result.ended, "2026-12-13T04:41:40Z");
    EXPECT_EQ(result.blocksMissing, (std::set<std::string>{"MDS_FC_NAME_SERVER", "MDS_ZONE_MEMBER"}));
    CollectionCompleteness none;
    // Text that is not a record must make the parse return false.
    EXPECT_FALSE(parseCompletenessRecord("not a record", none));
}

// With no record beside the file, completeness is judged from the file alone: named failed blocks,
// and tables whose row count reaches the limit.
TEST(SanCompleteness, WithoutRecordFailedBlocksAndFullTablesCount) {
    const struct {
        int rows;
        std::string failed;
        std::set<std::string> missing;
    } cases[] = {
        {3, "", {}},
        {3, "MDS_FC_NAME_SERVER:", {"MDS_FC_NAME_SERVER"}},
        {1023, "", {}},
        {1024, "", {"MDS_ZONE_ENFORCED"}},  // the module's row limit of the enforced zones
    };
    for (const auto& c : cases) {
        CollectionFile file;
        std::string error;
        // The path points into a folder that does not exist, so no record can be found beside the
        // file and every case takes the no-record path.
        ASSERT_TRUE(parseCollectionText(fileWithEnforcedZones(c.rows, c.failed), "/nonexistent/x.xml", file, error)) << error;
        const CollectionCompleteness result = collectionCompleteness(file);
        EXPECT_FALSE(result.recordFound);
        EXPECT_EQ(result.blocksMissing, c.missing) << c.rows << " rows, failed " << c.failed;
        // complete must be true exactly when no block is missing.
        EXPECT_EQ(result.complete, c.missing.empty());
    }
}

TEST(SanCompleteness, RecordBesideTheFileDecides) {
    TempDir folder("san-completeness");
    ASSERT_FALSE(folder.path().empty());
    const std::string xml = folder.path() + "/s.xml";
    writeFile(folder.path() + "/s.record.json",
              R"({"format": 1, "complete": true, "blocks": [{"block": "MDS_FC_NAME_SERVER", "outcome": "empty"}]})");
    CollectionFile file;
    std::string error;
    // The failed-blocks list names an empty table; the record says it was read.
    ASSERT_TRUE(parseCollectionText(fileWithEnforcedZones(1024, "MDS_FC_NAME_SERVER:"), xml, file, error));
    // collectionCompleteness looks for the record beside file.path, which here is the temporary
    // folder holding s.record.json.
    file.path = xml;
    const CollectionCompleteness result = collectionCompleteness(file);
    EXPECT_TRUE(result.recordFound);
    EXPECT_TRUE(result.complete);
    EXPECT_TRUE(result.blocksMissing.empty());
}

}  // namespace

// Hint set-ups end to end: one row of every block with a hint set-up is
// fetched the way the walker's row pass fetches it (all columns in one GET,
// the set-up called after the columns are added) from a scripted agent, and
// written by the SNMP access library. The packed columns come out through
// the module's formatters or in hex; every other column keeps the library's
// own rendering. Under LeakSanitizer this also shows that the formatters'
// texts are handed over and released exactly once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "collect/block_catalogue.h"
#include "hostapi/collect_file.h"
#include "hostapi/snmp_access.h"
#include "support/test_files.h"
#include "support/scripted_agent.h"
#include "support/snmpsim.h"

namespace {

const char* const kAgent = "127.0.0.1";

// A column value other than the default: snmprec tag and value, and the
// attribute value the row must carry.
struct Special {
    const char* column;
    const char* tag;
    const char* value;
    const char* rendered;
};

struct RowCase {
    const char* block;
    std::vector<Special> specials;
};

// Every other column holds the printable text "ZZ", written as it is; a hex
// hint would turn it into 5a:5a.
const RowCase kRows[] = {
    {"MDS_PORT_CHANNEL", {{"portChannelMemberList", "4x", "0100000001000001", "16777216:16777217"}}},
    {"MDS_EXCHANGE_LINK_PARAMETERS", {{"fcIfElpCosSuppAgreed", "4x", "0c", "Classes: class2/class3"}}},
    {"MDS_PORT_CAPACITY", {{"fcIfCapCos", "4x", "81", "Classes: classF"}}},
    {"MDS_FC_IF_LOGIN", {{"fcIfNxCosSuppAgreed", "4x", "7f",
                          "Classes: classF/class1/class2/class3/class4/class5/class6"}}},
    {"MDS_ZONE_SET", {{"zoneSetZoneList", "4", "AB", "41:42"}}},
    {"MDS_ENFORCED_ZONE_SET", {{"zoneEnforcedZoneSetZoneList", "4", "AB", "41:42"}}},
    {"MDS_ZONE_ALIAS", {{"zoneAliasMemberList", "4", "AB", "41:42"}}},
    {"MDS_ZONE_ENFORCED_ALIAS", {{"zoneEnforcedZoneAliasMemberList", "4", "AB", "41:42"}}},
    {"MDS_ZONE", {{"zoneMemberList", "4", "AB", "41:42"}, {"zoneAliasList", "4", "CD", "43:44"}}},
    {"MDS_ZONE_ENFORCED",
     {{"zoneEnforcedZoneMemberList", "4", "AB", "41:42"}, {"zoneEnforcedZoneAliasList", "4", "CD", "43:44"}}},
    {"MDS_DOMAIN_MANAGER_AREA", {{"dmAreaAssignedPortIdList", "4", "AB", "41:42"}}},
    {"MDS_FC_NAME_SERVER", {{"fcNameServerClassOfSvc", "4", "AB", "41:42"}}},
};

const TableBlockDef* findMdsBlock(const char* name) {
    for (const TableBlockDef& block : mdsBlocks) {
        if (std::strcmp(block.name, name) == 0) {
            return &block;
        }
    }
    return nullptr;
}

std::string columnName(const char* spec) { return std::string(spec, std::strcspn(spec, ":")); }

std::string columnOid(const TableBlockDef& block, const char* spec) {
    return std::string(block.entryOid) + "." + (std::strchr(spec, ':') + 1) + ".1";
}

const Special* specialFor(const RowCase& row, const std::string& column) {
    for (const Special& special : row.specials) {
        if (column == special.column) {
            return &special;
        }
    }
    return nullptr;
}

class HintRendering : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = makeTempDir("pelmora-hints");
        setenv("PELMORA_COLLECT_DIR", _dir.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("PELMORA_COLLECT_DIR");
        removeTree(_dir);
    }

    // Fetches instance .1 of every column of the block in one GET, with the
    // block's hint set-up, and returns what write_oids_fmtd wrote.
    std::string fetchRow(const TableBlockDef& block) {
        SNMPInt session;
        EXPECT_TRUE(session.open(kAgent, "public", 3, 10));
        CollectFile file("cisco", "3.3.0.0", true, nullptr, kAgent, nullptr, 0);
        file.printCollect("<ROW ");
        EXPECT_TRUE(session.init_vbnds(block.ncols));
        session.setOutputModeXml();
        for (int i = 0; i < block.ncols; ++i) {
            session.add_oid(columnName(block.columns[i]).c_str(), i, columnOid(block, block.columns[i]).c_str());
        }
        block.hintSetup(&session);
        EXPECT_TRUE(session.get_oids());
        EXPECT_TRUE(session.write_oids_fmtd(&file, false));
        session.free_vbnds();
        file.printCollect("/>\n");
        session.close();
        EXPECT_TRUE(file.closeCollect());
        const std::string text = readFile(CollectFile::lastClosedPath());
        const size_t start = text.find("<ROW ");
        const size_t end = text.find("/>\n", start);
        return start == std::string::npos || end == std::string::npos ? text
                                                                        : text.substr(start + 5, end - start - 5);
    }

    // Serves one row of the block, every column "ZZ" but the row's specials,
    // and checks what the library writes for it.
    void checkRow(const RowCase& row) {
        SCOPED_TRACE(row.block);
        const TableBlockDef* block = findMdsBlock(row.block);
        ASSERT_NE(block, nullptr);
        ASSERT_NE(block->hintSetup, nullptr);

        scripted::reset();
        std::string records;
        std::string expected;
        for (int i = 0; i < block->ncols; ++i) {
            const std::string name = columnName(block->columns[i]);
            const Special* special = specialFor(row, name);
            records += columnOid(*block, block->columns[i]).substr(1) + "|" + (special ? special->tag : "4") + "|" +
                       (special ? special->value : "ZZ") + "\n";
            expected += name + "=\"" + (special ? special->rendered : "ZZ") + "\" ";
        }
        ASSERT_TRUE(scripted::agent(kAgent).loadText(records));
        for (const Special& special : row.specials) {
            EXPECT_NE(expected.find(std::string(special.column) + "=\""), std::string::npos)
                << special.column << " is not a column of the block";
        }
        EXPECT_EQ(fetchRow(*block), expected);
    }

    std::string _dir;
};

TEST_F(HintRendering, PackedColumnsOfEveryHintedBlock) {
    for (const RowCase& row : kRows) checkRow(row);
}

// A formatted column whose value is not an octet string (an agent sending an
// OBJECT IDENTIFIER, a number, a Counter64) reads as an empty value: no
// member list, "Classes: Unknown (0)". The value record is a union; reading
// its octet-string member for another type crashed the module. IpAddress and
// Opaque values carry octets and are formatted from them.
TEST_F(HintRendering, FormattedColumnsOfOtherTypesReadAsEmptyValues) {
    struct TypeCase {
        const char* tag;
        const char* value;
        const char* members;  // portChannelMemberList
        const char* classes;  // the class-of-service columns
    };
    const TypeCase types[] = {
        {"6", "1.3.6.1.4.1.9.9.25", "", "Classes: Unknown (0)"},
        {"2", "-1", "", "Classes: Unknown (0)"},
        {"65", "4294967295", "", "Classes: Unknown (0)"},
        {"67", "12", "", "Classes: Unknown (0)"},
        {"70", "18446744073709551615", "", "Classes: Unknown (0)"},
        {"5", "", "", "Classes: Unknown (0)"},
        {"64", "12.0.0.1", "201326593", "Classes: class2/class3"},
        {"68x", "0c00000001", "201326592:", "Classes: class2/class3"},
    };
    for (const TypeCase& type : types) {
        SCOPED_TRACE(type.tag);
        const RowCase rows[] = {
            {"MDS_PORT_CHANNEL", {{"portChannelMemberList", type.tag, type.value, type.members}}},
            {"MDS_EXCHANGE_LINK_PARAMETERS", {{"fcIfElpCosSuppAgreed", type.tag, type.value, type.classes}}},
            {"MDS_PORT_CAPACITY", {{"fcIfCapCos", type.tag, type.value, type.classes}}},
            {"MDS_FC_IF_LOGIN", {{"fcIfNxCosSuppAgreed", type.tag, type.value, type.classes}}},
        };
        for (const RowCase& row : rows) checkRow(row);
    }
}

}  // namespace

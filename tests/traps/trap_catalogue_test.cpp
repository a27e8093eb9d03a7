// The trap catalogue: its shape, a sample of exact rows, and the description
// texts that the records write without escaping.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "traps/trap_catalogue.h"

namespace {

// Every row must have an OID and a name that no other row has, and an OID of non-empty decimal
// parts starting ".1.3.6.1.". That is also the form oidOf in the trap tests parses.
TEST(TrapCatalogueTest, RowsAreUniqueAndWellFormed) {
    std::set<std::string> oids;
    std::set<std::string> names;
    for (const TrapDef& row : trapList) {
        SCOPED_TRACE(row.trapName);
        // `insert(...).second` is false when the OID is already in the set.
        EXPECT_TRUE(oids.insert(row.trapOid).second) << "duplicate OID " << row.trapOid;
        EXPECT_TRUE(names.insert(row.trapName).second) << "duplicate name";
        const std::string oid = row.trapOid;
        EXPECT_EQ(oid.find_first_not_of(".0123456789"), std::string::npos);
        EXPECT_EQ(oid.rfind(".1.3.6.1.", 0), 0u);
        EXPECT_EQ(oid.find(".."), std::string::npos);
        EXPECT_NE(oid.back(), '.');
        EXPECT_NE(std::strlen(row.mib), 0u);
        // No names exactly when the count is 0.
        EXPECT_EQ(row.paramNames == nullptr, row.trapExpectedParameters == 0);
        // An ASSERT failure here ends the whole test, not just this row.
        for (uint32_t i = 0; i < row.trapExpectedParameters; ++i) {
            ASSERT_NE(row.paramNames[i], nullptr);
            EXPECT_NE(std::strlen(row.paramNames[i]), 0u);
        }
    }
    // Every insert must succeed, so 63 distinct OIDs also means exactly 63 rows.
    EXPECT_EQ(oids.size(), 63u);
}

struct RowCase {
    int number;  // 1-based position
    const char* mib;
    const char* trapName;
    const char* trapOid;
    std::vector<std::string> paramNames;
};

// gtest labels each parameter with its row number and trap name.
void PrintTo(const RowCase& c, std::ostream* out) { *out << c.number << " " << c.trapName; }

class TrapCatalogueRowTest : public ::testing::TestWithParam<RowCase> {};

// The count is asserted before the names are indexed, so a shorter row is never read past its end.
// Comparing `const char*` with `std::string` compares the text.
TEST_P(TrapCatalogueRowTest, RowHoldsExactly) {
    const RowCase& c = GetParam();
    const TrapDef& row = trapList[c.number - 1];
    EXPECT_STREQ(row.mib, c.mib);
    EXPECT_STREQ(row.trapName, c.trapName);
    EXPECT_STREQ(row.trapOid, c.trapOid);
    ASSERT_EQ(row.trapExpectedParameters, c.paramNames.size());
    for (size_t i = 0; i < c.paramNames.size(); ++i) EXPECT_EQ(row.paramNames[i], c.paramNames[i]) << i;
}

// The numbers fix the catalogue order, for example row 63 being connUnitStatusChange at
// .1.3.6.1.3.94 with two names.
INSTANTIATE_TEST_SUITE_P(
    Sample, TrapCatalogueRowTest,
    ::testing::Values(
        RowCase{1, "CISCO-CALLHOME-MIB", "ccmSmtpServerFailNotif", ".1.3.6.1.4.1.9.9.300.0.1", {"ccmSmtpServersPort"}},
        RowCase{2, "CISCO-CONFIG-COPY-MIB", "ccCopyCompletion", ".1.3.6.1.4.1.9.9.96.2.1.1",
                {"ccCopyServerAddress", "ccCopyFileName", "ccCopyState", "ccCopyTimeStarted", "ccCopyTimeCompleted",
                 "ccCopyFailCause"}},
        RowCase{6, "CISCO-ENTITY-FRU-CONTROL-MIB", "cefcModuleStatusChange", ".1.3.6.1.4.1.9.9.117.2.0.1",
                {"cefcModuleOperStatus", "cefcModuleStatusLastChangeTime"}},
        RowCase{26, "CISCO-HC-ALARM-MIB", "cHcRisingAlarm", ".1.3.6.1.4.1.9.10.93.2.0.1",
                {"cHcAlarmVariable", "cHcAlarmSampleType", "cHcAlarmAbsValue", "cHcAlarmValueStatus",
                 "cHcAlarmRisingThreshAbsValueLo", "cHcAlarmRisingThreshAbsValueHi",
                 "cHcAlarmRisingThresholdValStatus", "cHcAlarmRisingEventIndex"}},
        RowCase{27, "CISCO-HC-ALARM-MIB", "cHcFallingAlarm", ".1.3.6.1.4.1.9.10.93.2.0.2",
                {"cHcAlarmVariable", "cHcAlarmSampleType", "cHcAlarmAbsValue", "cHcAlarmValueStatus",
                 "cHcAlarmFallingThreshAbsValueLo", "cHcAlarmFallingThreshAbsValueHi",
                 "cHcAlarmFallingThrsholdValStatus", "cHcAlarmFallingEventIndex"}},
        RowCase{33, "CISCO-RF-MIB", "ciscoRFSwactNotif", ".1.3.6.1.4.1.9.9.176.2.0.1",
                {"cRFStatusUnitId", "sysUpTime", "cRFStatusLastSwactReasonCode"}},
        RowCase{40, "CISCO-SYSTEM-EXT-MIB", "cseHaRestartNotify", ".1.3.6.1.4.1.9.9.305.1.3.5.0.1",
                {"cseHaRestartReason", "cseHaRestartService", "cseHaRestartStateless"}},
        RowCase{53, "ENTITY-MIB", "entConfigChange", ".1.3.6.1.2.1.47.2.0.1", {}},
        RowCase{54, "IF-MIB", "linkDown", ".1.3.6.1.6.3.1.1.5.3",
                {"ifIndex", "ifAdminStatus", "ifOperStatus", "fcIfOperStatusCause"}},
        RowCase{55, "IF-MIB", "linkUp", ".1.3.6.1.6.3.1.1.5.4",
                {"ifIndex", "ifAdminStatus", "ifOperStatus", "fcIfOperMode"}},
        RowCase{58, "SNMPv2-MIB", "coldStart", ".1.3.6.1.6.3.1.1.5.1", {}},
        RowCase{59, "SNMPv2-MIB", "warmStart", ".1.3.6.1.6.3.1.1.5.2", {}},
        RowCase{60, "SNMPv2-MIB", "authenticationFailure", ".1.3.6.1.6.3.1.1.5.5", {}},
        RowCase{62, "VRRP-MIB", "vrrpTrapAuthFailure", ".1.3.6.1.2.1.68.0.2",
                {"vrrpTrapPacketSrc", "vrrpTrapAuthErrorType"}},
        RowCase{63, "FCMGMT-MIB", "connUnitStatusChange", ".1.3.6.1.3.94", {"connUnitStatus", "connUnitState"}}));

// The records write descriptions as they stand, inside an element of their
// own line: one line each, of a sensible length, without markup characters.
TEST(TrapCatalogueTest, DescriptionsAreSingleLinesWithoutMarkup) {
    // The records insert each description unescaped on a line of its own, so these checks keep the
    // XML well-formed.
    for (const TrapDef& row : trapList) {
        SCOPED_TRACE(row.trapName);
        ASSERT_NE(row.description, nullptr);
        const std::string text = row.description;
        EXPECT_GE(text.size(), 50u);
        EXPECT_LE(text.size(), 1100u);
        // No markup characters and no line breaks or tabs.
        EXPECT_EQ(text.find_first_of("&<>\"\n\r\t"), std::string::npos);
        EXPECT_NE(text.front(), ' ');
        EXPECT_NE(text.back(), ' ');
        // Printable ASCII only. Where `char` is signed, bytes at or above 0x80 are negative and
        // fail.
        for (char c : text) EXPECT_TRUE(c >= 0x20 && c <= 0x7e) << static_cast<int>(c);
    }
}

TEST(TrapCatalogueTest, DescriptionsBelongToTheirRows) {
    // Every notification has a text of its own, and a sample sits in the
    // right row (a guard against texts shifted by one row).
    std::set<std::string> texts;
    // All 63 descriptions must be different, so no text is reused by two rows.
    for (const TrapDef& row : trapList) texts.insert(row.description);
    EXPECT_EQ(texts.size(), 63u);
    // The indices are 0-based: index 53 is row 54 (linkDown), and index 62 below is row 63.
    EXPECT_EQ(std::string(trapList[53].description).rfind("A linkDown trap signifies", 0), 0u);
    EXPECT_EQ(std::string(trapList[54].description).rfind("A linkUp trap signifies", 0), 0u);
    EXPECT_EQ(std::string(trapList[57].description).rfind("A coldStart trap signifies", 0), 0u);
    EXPECT_EQ(std::string(trapList[0].description).rfind("A ccmSmtpServerFailNotif is sent", 0), 0u);
    EXPECT_STREQ(trapList[62].description,
                 "The overall status of the connectivity unit has changed. Recommended severity level (for "
                 "filtering): alert");
}

}  // namespace

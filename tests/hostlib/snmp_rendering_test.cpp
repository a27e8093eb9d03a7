// Rendering of SNMP values by the access library, over the wire: snmpsim
// serves one object per case, the net-snmp library fetches it, and every
// way the library hands a value out is compared with the expected text
// (attribute in XML mode and in plain mode, str_val_oid, asnValueToStr,
// asnTypeToStr), then format hints 6 and 7 and the leaving-out of values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "hostapi/collect_file.h"
#include "hostapi/snmp_access.h"
#include "hostlib_test_util.h"
#include "support/snmpsim.h"

namespace {

// Root of the recorded subtree; case i is served at kBase.(i+1).0, so case 0 is read as
// .1.3.6.1.4.1.99999.1.1.0 and case 22 as .1.3.6.1.4.1.99999.1.23.0.
const char* const kBase = "1.3.6.1.4.1.99999.1";

// Each row both seeds the simulator (tag and value become one snmprec line) and states what the
// library must give back. Where text and xml differ, the only difference is XML escaping: TAB
// becomes &#9; and '<' becomes &#60;, while the apostrophe stays as it is.
struct RenderCase {
    const char* what;
    const char* tag;    // snmprec tag
    const char* value;  // snmprec value
    const char* type;   // asnTypeToStr
    const char* text;   // str_val_oid / asnValueToStr
    const char* xml;    // attribute value in XML mode
};

// Case i is served at kBase.(i+1).0.
const RenderCase kCases[] = {
    {"integer", "2", "42", "INTEGER", "42", "42"},
    {"negative integer", "2", "-17", "INTEGER", "-17", "-17"},
    {"smallest integer", "2", "-2147483648", "INTEGER", "-2147483648", "-2147483648"},
    {"counter32 max", "65", "4294967295", "Counter32", "4294967295", "4294967295"},
    {"gauge32", "66", "3000000000", "Gauge32", "3000000000", "3000000000"},
    {"timeticks", "67", "123456", "TimeTicks", "123456", "123456"},
    {"counter64 big", "70", "18446744073709551615", "Counter64", "18446744073709551615", "18446744073709551615"},
    {"ip address", "64", "10.1.200.3", "IpAddress", "10.1.200.3", "10.1.200.3"},
    {"object identifier", "6", "1.3.6.1.4.1.9.12.3", "OBJECT IDENTIFIER", ".1.3.6.1.4.1.9.12.3",
     ".1.3.6.1.4.1.9.12.3"},
    {"printable text", "4", "switch-a 9148", "OCTET STRING", "switch-a 9148", "switch-a 9148"},
    {"text with one trailing NUL", "4x", "61626300", "OCTET STRING", "abc", "abc"},
    {"text with two trailing NULs", "4x", "6162630000", "OCTET STRING", "61:62:63:00:00", "61:62:63:00:00"},
    {"NUL inside text", "4x", "61006200", "OCTET STRING", "61:00:62:00", "61:00:62:00"},
    {"one NUL only", "4x", "00", "OCTET STRING", "00", "00"},
    {"TAB LF CR", "4x", "6109620a0d63", "OCTET STRING", "a\tb\n\rc", "a&#9;b&#10;&#13;c"},
    {"XML specials", "4", "a&b<c>\"d'e", "OCTET STRING", "a&b<c>\"d'e", "a&#38;b&#60;c&#62;&#34;d'e"},
    {"binary WWN", "4x", "2000000530001abf", "OCTET STRING", "20:00:00:05:30:00:1a:bf", "20:00:00:05:30:00:1a:bf"},
    {"all zero", "4x", "0000000000000000", "OCTET STRING", "00:00:00:00:00:00:00:00", "00:00:00:00:00:00:00:00"},
    {"empty", "4", "", "OCTET STRING", "", ""},
    {"DEL byte", "4x", "617f", "OCTET STRING", "61:7f", "61:7f"},
    {"UTF-8 bytes", "4x", "c3a9", "OCTET STRING", "c3:a9", "c3:a9"},
    {"opaque", "68x", "0102ff", "Opaque", "01:02:ff", "01:02:ff"},
    {"null", "5", "", "NULL", "", ""},
};
// Taken from the array size, so a new row is recorded, fetched and checked by every loop below
// with no other change.
constexpr int kCaseCount = static_cast<int>(sizeof kCases / sizeof kCases[0]);

// Leading-dot text for the library calls; caseOid(9) gives ".1.3.6.1.4.1.99999.1.10.0". The
// recording uses the same text with the first character cut off.
std::string caseOid(int i) { return std::string(".") + kBase + "." + std::to_string(i + 1) + ".0"; }

// Inside the recorded subtree but with no row of its own (the cases end at arc 23), so a GET finds
// the subtree but no object.
const char* const kMissingOid = ".1.3.6.1.4.1.99999.1.500.0";
// The last object of the recording; nothing follows it.
const char* const kLastOid = ".1.3.6.1.4.1.99999.9.0";

// Formatter with a known result: the value's octet length is placed between '<', '&' and '>' so
// the test can see that formatter text is escaped too. The 8-octet WWN gives "<fmt 8 & done>".
// strdup is needed because the local string dies on return.
char* upperFormatter(SnmpVarBind* variable) {
    std::string text = "<fmt ";
    text += std::to_string(variable->value.asnValue.string.length);
    text += " & done>";
    return strdup(text.c_str());
}

// Gives no text at all; the test expects an empty attribute value in place of the value.
char* nullFormatter(SnmpVarBind*) { return nullptr; }

// All tests share one simulator, started once per suite. Each test gets its own fresh SNMPInt,
// opened in SetUp, so output mode and binding lists never carry over between tests.
class RenderingTest : public ::testing::Test {
protected:
    // Builds the whole recording as text. Case 0, for example, becomes the line
    // "1.3.6.1.4.1.99999.1.1.0|2|42".
    static void SetUpTestSuite() {
        std::string text;
        for (int i = 0; i < kCaseCount; ++i)
            text += caseOid(i).substr(1) + "|" + kCases[i].tag + "|" + kCases[i].value + "\n";
        // kLastOid + 1 skips the leading dot, which snmprec lines do not have. This row is the
        // last object, so a GETNEXT from it has no successor.
        text += std::string(kLastOid + 1) + "|2|9\n";
        simulator = new SnmpSimulator();
        simulator->addRecordingText("render", text);
        // The result is kept rather than asserted here; SetUp checks it in every test and prints
        // the simulator's log when it failed.
        started = simulator->start();
    }
    static void TearDownTestSuite() {
        delete simulator;
        simulator = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(started) << "snmpsimd did not start; log: " << readFile(simulator->logPath());
        // The community equals the name given to addRecordingText, which is how the simulator
        // finds this recording.
        ASSERT_TRUE(session.open(simulator->endpoint().c_str(), "render", 1, 2));
    }

    // One GET of case i under the attribute name "v".
    bool fetch(int i) {
        // A new one-binding list for every fetch, so a value, hint or name from an earlier fetch
        // cannot leak into the next one.
        session.init_vbnds(1);
        session.add_oid("v", 0, caseOid(i).c_str());
        return session.get_oids();
    }

    // With xml false the mode is left as it is. Plain output therefore relies on the fresh
    // per-test session never having switched to XML. The second argument false puts a blank after
    // each attribute instead of a line end.
    std::string written(bool xml) {
        if (xml) session.setOutputModeXml();
        return captureCollect([&](CollectFile* file) { EXPECT_TRUE(session.write_oids_fmtd(file, false)); });
    }

    static SnmpSimulator* simulator;
    static bool started;
    SNMPInt session;
};

SnmpSimulator* RenderingTest::simulator = nullptr;
bool RenderingTest::started = false;

// For each case, four results must agree with the table: the type name, str_val_oid, asnValueToStr
// and the XML attribute. For "text with one trailing NUL", the octets 61 62 63 00 read as "abc",
// while two trailing NULs fall back to colon-separated hex.
TEST_F(RenderingTest, EveryTypeRendersByItsRule) {
    for (int i = 0; i < kCaseCount; ++i) {
        const RenderCase& c = kCases[i];
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(fetch(i));
        SnmpVarBind* variable = session.get_var(0);
        ASSERT_NE(variable, nullptr);
        EXPECT_STREQ(asnTypeToStr(&variable->value), c.type);
        std::string text;
        EXPECT_TRUE(session.str_val_oid(0, text));
        EXPECT_EQ(text, c.text);
        // asnValueToStr hands back heap text; the unique_ptr frees it even when an expectation
        // below fails.
        std::unique_ptr<char, decltype(&std::free)> value(asnValueToStr(&variable->value), &std::free);
        EXPECT_STREQ(value.get(), c.text);
        // Every attribute is written as name="value" followed by one blank, hence the trailing
        // space in the expected text.
        EXPECT_EQ(written(true), std::string("v=\"") + c.xml + "\" ");
        session.free_vbnds();
    }
}

// Plain mode writes the same text as str_val_oid, with no escaping, so "XML specials" comes out
// with raw '&', '<' and '"' inside the quotes.
TEST_F(RenderingTest, PlainModeWritesTheUnescapedText) {
    for (int i = 0; i < kCaseCount; ++i) {
        SCOPED_TRACE(kCases[i].what);
        ASSERT_TRUE(fetch(i));
        EXPECT_EQ(written(false), std::string("v=\"") + kCases[i].text + "\" ");
        session.free_vbnds();
    }
}

// Binding i is named "a" followed by i. The expected text joins the XML forms in index order, so a
// missing, doubled or reordered binding breaks the equality.
TEST_F(RenderingTest, AllBindingsOfOneGetAreWrittenInOrder) {
    ASSERT_TRUE(session.init_vbnds(kCaseCount));
    std::string expected;
    for (int i = 0; i < kCaseCount; ++i) {
        std::string name = "a" + std::to_string(i);
        ASSERT_TRUE(session.add_oid(name.c_str(), i, caseOid(i).c_str()));
        expected += name + "=\"" + kCases[i].xml + "\" ";
    }
    ASSERT_TRUE(session.get_oids());
    EXPECT_EQ(written(true), expected);
    session.free_vbnds();
}

// Raw reads: val_oid fills an int only from an integer-typed value, and fills a buffer only from
// an octet-typed value.
TEST_F(RenderingTest, RawValuesReachTheCaller) {
    int number = 0;
    ASSERT_TRUE(fetch(1));
    EXPECT_TRUE(session.val_oid(0, number));
    EXPECT_EQ(number, -17);
    // Pre-filled with 0xee so that a refused read can be seen to fail without touching the buffer.
    unsigned char buffer[4] = {0xee, 0xee, 0xee, 0xee};
    EXPECT_FALSE(session.val_oid(0, buffer, 4)) << "an INTEGER has no octets";

    ASSERT_TRUE(fetch(16));  // binary WWN, 8 octets
    unsigned char wwn[10];
    // The two extra bytes beyond the 8 octets stay 0xee only if no more than the requested length
    // is copied.
    std::memset(wwn, 0xee, sizeof wwn);
    EXPECT_TRUE(session.val_oid(0, wwn, 8));
    const unsigned char expected[10] = {0x20, 0x00, 0x00, 0x05, 0x30, 0x00, 0x1a, 0xbf, 0xee, 0xee};
    EXPECT_EQ(std::memcmp(wwn, expected, sizeof wwn), 0);
    std::memset(wwn, 0xee, sizeof wwn);
    // Asking for 3 octets copies 20 00 05, so wwn[2] becomes 0x00 and wwn[3] keeps its fill byte
    // 0xee.
    EXPECT_TRUE(session.val_oid(0, wwn, 3)) << "at most len octets";
    EXPECT_EQ(wwn[2], 0x00);
    EXPECT_EQ(wwn[3], 0xee);
    EXPECT_FALSE(session.val_oid(0, number)) << "octets are no integer";

    ASSERT_TRUE(fetch(7));  // IpAddress
    unsigned char address[4] = {};
    EXPECT_TRUE(session.val_oid(0, address, 4));
    EXPECT_EQ(address[2], 200);
    session.free_vbnds();
}

// The hex hint changes only the attribute written for octet values. "switch-a" becomes
// 73:77:69:..., a trailing NUL that the plain rule hides becomes visible, and an INTEGER stays 42.
TEST_F(RenderingTest, HexHintForcesHexOnOctetsOnly) {
    struct HintCase {
        int index;
        const char* xml;
    } cases[] = {
        {9, "73:77:69:74:63:68:2d:61:20:39:31:34:38"},  // printable text
        {10, "61:62:63:00"},                            // the trailing NUL is shown
        {18, ""},                                       // empty
        {0, "42"},                                      // INTEGER ignores the hint
        {21, "01:02:ff"},                               // Opaque
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(kCases[c.index].what);
        session.init_vbnds(1);
        session.add_oid("v", 0, caseOid(c.index).c_str());
        // The hint is set after add_oid and before the GET; it is attached to the binding, not to
        // the value.
        ASSERT_TRUE(session.format_hint(0, FMT_HEX, nullptr));
        ASSERT_TRUE(session.get_oids());
        EXPECT_EQ(written(true), std::string("v=\"") + c.xml + "\" ");
        std::string text;
        session.str_val_oid(0, text);
        // Even with the hint set, str_val_oid must return the table text.
        EXPECT_EQ(text, kCases[c.index].text) << "str_val_oid keeps the plain value text";
        session.free_vbnds();
    }
}

// Binding 0 (the WWN, 8 octets) goes through upperFormatter and must come out as &#60;fmt 8 &#38;
// done&#62;. Binding 1 goes through nullFormatter and is written with an empty value rather than
// left out.
TEST_F(RenderingTest, FormatterTextStandsForTheValueAndIsEscaped) {
    session.init_vbnds(2);
    session.add_oid("formatted", 0, caseOid(16).c_str());
    session.add_oid("empty", 1, caseOid(9).c_str());
    ASSERT_TRUE(session.format_hint(0, FMT_FORMATTER, upperFormatter));
    ASSERT_TRUE(session.format_hint(1, FMT_FORMATTER, nullFormatter));
    ASSERT_TRUE(session.get_oids());
    EXPECT_EQ(written(true), "formatted=\"&#60;fmt 8 &#38; done&#62;\" empty=\"\" ");
    session.free_vbnds();
}

// A hint set on a list that is then freed must not affect the next list, even when the same OID is
// fetched again at the same index.
TEST_F(RenderingTest, HintsBelongToTheBindingList) {
    session.init_vbnds(1);
    session.add_oid("v", 0, caseOid(9).c_str());
    ASSERT_TRUE(session.format_hint(0, FMT_HEX, nullptr));
    session.free_vbnds();
    ASSERT_TRUE(fetch(9));
    EXPECT_EQ(written(true), "v=\"switch-a 9148\" ") << "a new list starts without hints";
    // After fetch(9) the list holds one binding, so index 1 is past its end.
    EXPECT_FALSE(session.format_hint(1, FMT_HEX, nullptr)) << "index out of range";
    EXPECT_FALSE(session.format_hint(0, FMT_FORMATTER, nullptr)) << "hint 7 needs a formatter";
    EXPECT_FALSE(session.format_hint(0, static_cast<fmthint_t>(3), nullptr)) << "unknown hint";
    session.free_vbnds();
}

TEST_F(RenderingTest, ExceptionValuesAreNotWritten) {
    session.init_vbnds(3);
    session.add_oid("first", 0, caseOid(0).c_str());
    session.add_oid("missing", 1, kMissingOid);
    session.add_oid("third", 2, caseOid(9).c_str());
    // The GET as a whole reports failure, yet the response still fills the bindings: binding 1
    // holds the exception, and the other two are written. The exception binding itself is left
    // out.
    EXPECT_FALSE(session.get_oids()) << "a binding holding noSuchInstance fails the GET";
    EXPECT_STREQ(asnTypeToStr(&session.get_var(1)->value), "noSuchInstance");
    EXPECT_EQ(written(true), "first=\"42\" third=\"switch-a 9148\" ");
    // Pre-set text shows that a failed str_val_oid clears the output rather than leaving the old
    // content.
    std::string text = "stale";
    EXPECT_FALSE(session.str_val_oid(1, text));
    EXPECT_EQ(text, "");
    int number = 0;
    EXPECT_FALSE(session.val_oid(1, number));
    session.free_vbnds();

    // A single column that is missing: write_oids_fmtd_attributes writes nothing.
    session.init_vbnds(1);
    // The overload without a name. write_oids_fmtd_attributes writes binding 0 under "col", and
    // here writes nothing because that binding holds an exception.
    session.add_oid(0, kMissingOid);
    EXPECT_FALSE(session.get_oids());
    EXPECT_EQ(captureCollect([&](CollectFile* file) { session.write_oids_fmtd_attributes("col", file, false); }),
              "");
    session.free_vbnds();
}

// The given name "descr" replaces the binding's own name "v", and the escaping stays the same as
// in write_oids_fmtd.
TEST_F(RenderingTest, AttributesWriteBindingZeroUnderTheGivenName) {
    ASSERT_TRUE(fetch(14));
    session.setOutputModeXml();
    EXPECT_EQ(captureCollect([&](CollectFile* file) {
                  EXPECT_TRUE(session.write_oids_fmtd_attributes("descr", file, false));
              }),
              "descr=\"a&#9;b&#10;&#13;c\" ");
    // With true, the blank after the attribute is replaced by "\n".
    EXPECT_EQ(captureCollect([&](CollectFile* file) { session.write_oids_fmtd(file, true); }),
              "v=\"a&#9;b&#10;&#13;c\"\n")
        << "separate lines put a line end in place of the blank";
    session.free_vbnds();
}

// Three GETNEXTs starting at case 0 land on cases 1, 2 and 3. Each step rewrites the binding's
// name in place, in the same ids array.
TEST_F(RenderingTest, GetNextWalksAndRenamesOnlyOnSuccess) {
    session.init_vbnds(1);
    session.add_oid(0, caseOid(0).c_str());
    const uint32_t* const ids = session.get_var(0)->name.ids;
    for (int i = 1; i < 4; ++i) {
        ASSERT_TRUE(session.get_next_oids());
        EXPECT_EQ(session.get_var(0)->name.ids, ids) << "the name array stays valid while the list lives";
        std::unique_ptr<char, decltype(&std::free)> name(
            formatObjectId(session.get_var(0)->name.ids, session.get_var(0)->name.idLength), &std::free);
        EXPECT_EQ("." + std::string(name.get()), caseOid(i));
    }
    std::string text;
    session.str_val_oid(0, text);
    // After the third step the binding holds case 3, so the text is 4294967295.
    EXPECT_EQ(text, kCases[3].text);
    session.free_vbnds();

    session.init_vbnds(1);
    session.add_oid("v", 0, kLastOid);
    // kLastOid is the final object of the recording, so the agent answers endOfMibView.
    EXPECT_FALSE(session.get_next_oids()) << "GETNEXT past the end of the MIB";
    std::unique_ptr<char, decltype(&std::free)> name(
        formatObjectId(session.get_var(0)->name.ids, session.get_var(0)->name.idLength), &std::free);
    EXPECT_EQ("." + std::string(name.get()), kLastOid) << "a failed GETNEXT keeps the name";
    EXPECT_EQ(written(true), "") << "endOfMibView is not written";
    session.free_vbnds();
}

// One binding that runs off the end fails the whole GETNEXT. Binding "a" keeps its old name and
// nothing is written, so case 1's value can never appear under case 0's name.
TEST_F(RenderingTest, FailedMultiBindingGetNextLeavesNoValues) {
    session.init_vbnds(2);
    session.add_oid("a", 0, caseOid(0).c_str());
    session.add_oid("b", 1, kLastOid);
    EXPECT_FALSE(session.get_next_oids());
    EXPECT_EQ(written(true), "") << "values of other OIDs must not appear under the kept names";
    std::unique_ptr<char, decltype(&std::free)> name(
        formatObjectId(session.get_var(0)->name.ids, session.get_var(0)->name.idLength), &std::free);
    EXPECT_EQ("." + std::string(name.get()), caseOid(0));
    session.free_vbnds();
}

TEST_F(RenderingTest, SnmpV1NoSuchNameFailsLikeAV2cException) {
    // Set before this session is opened, so only v1 reads version 1; the fixture's session was
    // opened earlier and stays as it was.
    ScopedEnv version("PELMORA_SNMP_VERSION", "1");
    SNMPInt v1;
    ASSERT_TRUE(v1.open(simulator->endpoint().c_str(), "render", 1, 2));
    v1.init_vbnds(2);
    v1.setOutputModeXml();
    v1.add_oid("first", 0, caseOid(0).c_str());
    v1.add_oid("missing", 1, kMissingOid);
    EXPECT_FALSE(v1.get_oids());
    // In v1 a missing object makes the whole response an error, so not even "first" is written.
    EXPECT_EQ(captureCollect([&](CollectFile* file) { v1.write_oids_fmtd(file, false); }), "")
        << "an error response carries no values";
    std::unique_ptr<char, decltype(&std::free)> name(
        formatObjectId(v1.get_var(1)->name.ids, v1.get_var(1)->name.idLength), &std::free);
    // The failed binding still carries the OID it was given.
    EXPECT_EQ("." + std::string(name.get()), kMissingOid);
    v1.free_vbnds();

    v1.init_vbnds(1);
    v1.add_oid("v", 0, caseOid(9).c_str());
    EXPECT_TRUE(v1.get_oids()) << "v1 works for present objects";
    v1.free_vbnds();

    v1.init_vbnds(1);
    v1.add_oid("v", 0, kLastOid);
    EXPECT_FALSE(v1.get_next_oids()) << "v1 GETNEXT past the end";
    v1.free_vbnds();
}

}  // namespace

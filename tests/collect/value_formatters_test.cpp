// Value formatters: the text each makes from a hand-built octet-string
// variable, the log lines it writes, and the column search of the hint
// set-ups. Values live in exact-length heap buffers without a terminator, so
// a formatter that reads past a value fails under AddressSanitizer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "collect/block_catalogue.h"  // HintSetup
#include "collect/hint_setups.h"
#include "collect/value_formatters.h"
#include "hostapi/asn_types.h"
#include "recording_host.h"

namespace {

// An OCTET STRING variable over an exact-length copy of the bytes.
class OctetVariable {
public:
    // Copies into a buffer of exactly the value's length with no terminator. For an empty value,
    // new[0] still gives a valid pointer with length 0.
    explicit OctetVariable(const std::string& bytes) : _bytes(new unsigned char[bytes.size()]) {
        std::memcpy(_bytes.get(), bytes.data(), bytes.size());
        _variable.value.asnType = ASN_OCTETSTRING;
        _variable.value.asnValue.string.stream = _bytes.get();
        _variable.value.asnValue.string.length = static_cast<uint32_t>(bytes.size());
        _variable.value.asnValue.string.dynamic = false;
    }
    // Returns the member itself, so changes such as a new asnType apply to what the formatter
    // later reads. The pointer is valid only while this object lives.
    SnmpVarBind* get() { return &_variable; }

private:
    std::unique_ptr<unsigned char[]> _bytes;
    // Value-initialised, so all fields other than those set in the constructor start at zero.
    SnmpVarBind _variable{};
};

// Runs the formatter; "(null)" stands for a null result.
std::string format(valueFormatter_t formatter, const std::string& bytes) {
    OctetVariable variable(bytes);
    // Results are released with std::free, so formatters must return memory from the C allocator.
    // A null result is turned into "(null)" so it can be compared in the case table.
    char* text = formatter(variable.get());
    if (text == nullptr) {
        return "(null)";
    }
    std::string result(text);
    std::free(text);
    return result;
}

struct FormatterCase {
    const char* label;
    valueFormatter_t formatter;
    std::string value;
    std::string expected;
};

// 250 bytes, so that in the firmware cases a '$' lands just inside or just outside the 255-byte
// cut.
const std::string kLongPrefix(250, 'x');

// The firmware cases expect the text after the first '$' with its last character dropped: "a$b$c$"
// gives "b$c" and "v$1.2" gives "1.". In "cut to 255 bytes", 300 bytes are cut to 255, which
// leaves the '$' at index 250 followed by four 'y's; dropping one gives "yyy".
const FormatterCase kCases[] = {
    // firmwareFormatter
    {"firmware version between $ signs", firmwareFormatter, "CW_VERSION$5.0(1a)$", "5.0(1a)"},
    {"firmware without $", firmwareFormatter, "m9500-sf1ek9-mz.5.0.1a.bin", "unavailable"},
    {"firmware with three $", firmwareFormatter, "a$b$c$", "b$c"},
    {"firmware text after $ without closing $", firmwareFormatter, "v$1.2", "1."},
    {"firmware nothing after $", firmwareFormatter, "abc$", ""},
    {"firmware only $", firmwareFormatter, "$", ""},
    {"firmware one character after $", firmwareFormatter, "$x", ""},
    {"firmware empty value", firmwareFormatter, "", "unavailable"},
    {"firmware one byte", firmwareFormatter, "A", "unavailable"},
    {"firmware stops at a zero byte", firmwareFormatter, std::string("ab\0$1.0$", 8), "unavailable"},
    {"firmware zero byte after the version", firmwareFormatter, std::string("$4.2(7)$\0junk", 13), "4.2(7)"},
    {"firmware cut to 255 bytes", firmwareFormatter, kLongPrefix + "$" + std::string(49, 'y'), "yyy"},
    {"firmware $ beyond 255 bytes", firmwareFormatter, std::string(300, 'x') + "$9.9$", "unavailable"},
    {"firmware $ at byte 255", firmwareFormatter, std::string(254, 'x') + "$9.9$", ""},
    // A version that is not printable is written in hex, so the file stays
    // well-formed; TAB, LF and CR count as printable.
    {"firmware ESC in the version", firmwareFormatter, "CW$5.0\x1b(1)$", "35:2e:30:1b:28:31:29"},
    {"firmware byte 0xff in the version", firmwareFormatter, "$\xff$", "ff"},
    {"firmware DEL in the version", firmwareFormatter, "$a\x7f$", "61:7f"},
    {"firmware control byte before the $ only", firmwareFormatter, "\x01$5.0$", "5.0"},
    {"firmware TAB in the version", firmwareFormatter, "$5.0\t1$", "5.0\t1"},

    // portChannelMemberListFormatter
    {"members two", portChannelMemberListFormatter, std::string("\x01\x00\x00\x00\x01\x00\x00\x01", 8),
     "16777216:16777217"},
    {"members nine bytes", portChannelMemberListFormatter, std::string("\x01\x00\x00\x00\x01\x00\x00\x01\x07", 9),
     "16777216:16777217:"},
    {"members empty", portChannelMemberListFormatter, "", "(null)"},
    {"members three bytes", portChannelMemberListFormatter, std::string("\x01\x02\x03", 3), ""},
    {"members one byte", portChannelMemberListFormatter, std::string("\x01", 1), ""},
    {"members one", portChannelMemberListFormatter, std::string("\x00\x00\x00\x05", 4), "5"},
    {"members one and a partial group", portChannelMemberListFormatter, std::string("\x00\x00\x00\x05\x00", 5),
     "5:"},
    {"members negative", portChannelMemberListFormatter, std::string("\x80\x00\x00\x00\xff\xff\xff\xff", 8),
     "-2147483648:-1"},
    {"members widest numbers", portChannelMemberListFormatter,
     std::string("\x80\x00\x00\x00\x80\x00\x00\x00\x80\x00\x00\x00", 12), "-2147483648:-2147483648:-2147483648"},

    // classOfServiceFormatter
    {"classes 2 and 3", classOfServiceFormatter, "\x0c", "Classes: class2/class3"},
    {"class F, bit 0x80 ignored", classOfServiceFormatter, "\x81", "Classes: classF"},
    {"only bit 0x80", classOfServiceFormatter, "\x80", "Classes: Unknown (0)"},
    {"all classes", classOfServiceFormatter, "\x7f",
     "Classes: classF/class1/class2/class3/class4/class5/class6"},
    {"no class", classOfServiceFormatter, std::string("\x00", 1), "Classes: Unknown (0)"},
    {"class 6", classOfServiceFormatter, "\x40", "Classes: class6"},
    {"only the first byte counts", classOfServiceFormatter, "\x08\xff", "Classes: class3"},
    {"empty value", classOfServiceFormatter, "", "Classes: Unknown (0)"},
};

TEST(ValueFormatters, TableOfCases) {
    for (const FormatterCase& c : kCases) {
        EXPECT_EQ(format(c.formatter, c.value), c.expected) << c.label;
    }
}

// 64 big-endian four-byte members make a 256-byte value. Member i is 0x1000000 + i, so i = 1 gives
// 16777217. The expected text is about 575 characters long.
TEST(ValueFormatters, LongMemberListIsComplete) {
    std::string value;
    std::string expected;
    for (int i = 1; i <= 64; ++i) {
        const uint32_t member = 0x1000000u + static_cast<uint32_t>(i);
        value += static_cast<char>(member >> 24);
        value += static_cast<char>(member >> 16);
        value += static_cast<char>(member >> 8);
        value += static_cast<char>(member);
        expected += (i > 1 ? ":" : "") + std::to_string(member);
    }
    EXPECT_EQ(format(portChannelMemberListFormatter, value), expected);
}

// Every type but OCTET STRING, Opaque and IpAddress reads as an empty value.
// The union's other members would make a wild pointer of the octet-string
// member: the OBJECT IDENTIFIER case crashed the firmware formatter.
TEST(ValueFormatters, ValuesWithoutOctetsReadAsEmptyValues) {
    // Only the OBJECT IDENTIFIER case points at these ids. The last type, 0x99, is one the
    // formatters have no case for.
    uint32_t ids[] = {1, 3, 6, 1, 4, 1, 9, 9, 25};
    const unsigned char types[] = {ASN_INTEGER,   ASN_NULL,     ASN_OBJECTIDENTIFIER,        ASN_COUNTER32,
                                   ASN_GAUGE32,   ASN_TIMETICKS, ASN_COUNTER64,              SNMP_EXCEPTION_NOSUCHOBJECT,
                                   SNMP_EXCEPTION_NOSUCHINSTANCE, SNMP_EXCEPTION_ENDOFMIBVIEW, 0x99};
    // All three formatters read the same variable, and each must treat it as an empty value:
    // "unavailable", a null result, and "Classes: Unknown (0)" respectively.
    for (unsigned char type : types) {
        SCOPED_TRACE(static_cast<int>(type));
        SnmpVarBind variable{};
        variable.value.asnType = type;
        if (type == ASN_OBJECTIDENTIFIER) {
            variable.value.asnValue.object.ids = ids;
            variable.value.asnValue.object.idLength = 9;
        } else {
            variable.value.asnValue.counter64 = 0xfedcba9876543210ull;  // no pointer at all
        }
        char* text = firmwareFormatter(&variable);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "unavailable");
        std::free(text);
        EXPECT_EQ(portChannelMemberListFormatter(&variable), nullptr);
        text = classOfServiceFormatter(&variable);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "Classes: Unknown (0)");
        std::free(text);
    }
}

// Both types must be read as octets, giving the same text as an OCTET STRING would: "$2.1$" gives
// "2.1" and 0x0c gives class2/class3.
TEST(ValueFormatters, OpaqueAndIpAddressValuesCarryOctets) {
    for (unsigned char type : {ASN_OPAQUE, ASN_IPADDRESS}) {
        SCOPED_TRACE(static_cast<int>(type));
        OctetVariable firmware("$2.1$");
        firmware.get()->value.asnType = type;
        char* text = firmwareFormatter(firmware.get());
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "2.1");
        std::free(text);
        OctetVariable classes("\x0c");
        classes.get()->value.asnType = type;
        text = classOfServiceFormatter(classes.get());
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, "Classes: class2/class3");
        std::free(text);
    }
}

// A null variable must give the same results as an empty value rather than being dereferenced.
TEST(ValueFormatters, NullVariableReadsAsEmptyValue) {
    char* text = firmwareFormatter(nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "unavailable");
    std::free(text);
    EXPECT_EQ(portChannelMemberListFormatter(nullptr), nullptr);
    text = classOfServiceFormatter(nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Classes: Unknown (0)");
    std::free(text);
}

struct LogCase {
    const char* label;
    valueFormatter_t formatter;
    std::string value;
    std::vector<std::string> lines;  // all at level 1000, category 2
};

// The firmware formatter logs the raw value and, when there is a '$', the text after it. The class
// formatter logs the first byte masked with 0x7f in hex without leading zeros: 0x8c gives "c",
// 0xff gives "7f" and 0x80 gives "0".
const LogCase kLogCases[] = {
    {"firmware with $", firmwareFormatter, "CW$3.3(1a)$", {"firmwareRev = CW$3.3(1a)$\n", "ftp = 3.3(1a)$\n"}},
    {"firmware without $", firmwareFormatter, "plain", {"firmwareRev = plain\n"}},
    {"firmware work buffer is cut", firmwareFormatter, std::string(300, 'z'),
     {"firmwareRev = " + std::string(255, 'z') + "\n"}},
    {"classes", classOfServiceFormatter, "\x8c", {"MDSInt:: classOfServiceFormatter bits are c\n"}},
    {"all classes", classOfServiceFormatter, "\xff", {"MDSInt:: classOfServiceFormatter bits are 7f\n"}},
    {"no class", classOfServiceFormatter, "\x80", {"MDSInt:: classOfServiceFormatter bits are 0\n"}},
    {"members log nothing", portChannelMemberListFormatter, std::string("\x00\x00\x00\x01", 4), {}},
};

TEST(ValueFormatters, LogLines) {
    for (const LogCase& c : kLogCases) {
        // Cleared before each case so only that formatter's lines are compared. Level and category
        // are checked line by line.
        clearRecordings();
        format(c.formatter, c.value);
        std::vector<std::string> lines;
        for (const RecordedLogLine& line : recordedLog()) {
            EXPECT_EQ(line.level, 1000) << c.label;
            EXPECT_EQ(line.category, 2) << c.label;
            lines.push_back(line.text);
        }
        EXPECT_EQ(lines, c.lines) << c.label;
    }
}

struct SearchCase {
    const char* label;
    std::vector<const char*> columns;
    const char* name;
    int expected;
};

// The search name must be a prefix of a "name:number" entry, and the first matching index wins, or
// -1 if none matches. "zoneMemberList:34" is longer than every entry, so nothing matches.
const SearchCase kSearchCases[] = {
    {"whole column name", {"zoneName:2", "zoneMemberList:3", "zoneAliasList:4"}, "zoneMemberList", 1},
    {"prefix of the name", {"zoneName:2", "zoneMemberList:3"}, "zoneMember", 1},
    {"name with number", {"zoneName:2", "zoneMemberList:3"}, "zoneMemberList:3", 1},
    {"entry shorter than the name", {"zoneName:2", "zoneMemberList:3"}, "zoneMemberList:34", -1},
    {"first match wins", {"ab:1", "abc:2", "ab:3"}, "ab", 0},
    {"later position", {"x:1", "y:2", "portChannelMemberList:9"}, "portChannelMemberList", 2},
    {"not a prefix", {"zoneEnforcedZoneName:1", "zoneEnforcedZoneMemberList:2", "zoneEnforcedZoneAliasList:3"},
     "zoneEnforcedMemberList", -1},
    {"no columns", {}, "zoneName", -1},
    {"case matters", {"ZoneName:2"}, "zoneName", -1},
};

TEST(HintPosition, PrefixSearch) {
    for (const SearchCase& c : kSearchCases) {
        // An empty column list is passed as a null pointer with count 0.
        const char** columns = c.columns.empty() ? nullptr : new const char*[c.columns.size()];
        for (size_t i = 0; i < c.columns.size(); ++i) {
            columns[i] = c.columns[i];
        }
        EXPECT_EQ(hintPosition(columns, static_cast<int>(c.columns.size()), c.name), c.expected) << c.label;
        delete[] columns;
    }
}

struct ExpectedHint {
    int index;
    fmthint_t hint;
    valueFormatter_t formatter;
};

struct SetupCase {
    const char* label;
    HintSetup setup;
    std::vector<ExpectedHint> hints;
};

// Each setup's expected hints, in the order they are registered; the index is the column position
// the hint is registered for.
const SetupCase kSetupCases[] = {
    {"port channel", portChannelHintSetup, {{7, FMT_FORMATTER, portChannelMemberListFormatter}}},
    {"exchange link parameters", exchangeLinkParametersHintSetup, {{4, FMT_FORMATTER, classOfServiceFormatter}}},
    {"port capacity", portCapacityHintSetup, {{6, FMT_FORMATTER, classOfServiceFormatter}}},
    {"login", fcIfLoginHintSetup, {{8, FMT_FORMATTER, classOfServiceFormatter}}},
    {"zone set", zoneSetHintSetup, {{1, FMT_HEX, nullptr}}},
    {"enforced zone set", enforcedZoneSetHintSetup, {{1, FMT_HEX, nullptr}}},
    {"zone alias", zoneAliasHintSetup, {{1, FMT_HEX, nullptr}}},
    {"enforced alias", zoneEnforcedAliasHintSetup, {{1, FMT_HEX, nullptr}}},
    {"zone", zoneHintSetup, {{1, FMT_HEX, nullptr}, {2, FMT_HEX, nullptr}}},
    {"enforced zone", zoneEnforcedHintSetup, {{1, FMT_HEX, nullptr}, {2, FMT_HEX, nullptr}}},
    {"domain manager area", domainManagerAreaHintSetup, {{0, FMT_HEX, nullptr}}},
    {"name server", nameServerHintSetup, {{2, FMT_HEX, nullptr}}},
};

// One session is reused for every setup, and each recorded hint must point at that session.
TEST(HintSetups, RegisterOnTheSessionTheyAreGiven) {
    SNMPInt session;
    for (const SetupCase& c : kSetupCases) {
        clearRecordings();
        c.setup(&session);
        const std::vector<RecordedHint>& recorded = recordedHints();
        ASSERT_EQ(recorded.size(), c.hints.size()) << c.label;
        for (size_t i = 0; i < recorded.size(); ++i) {
            EXPECT_EQ(recorded[i].session, &session) << c.label;
            EXPECT_EQ(recorded[i].index, c.hints[i].index) << c.label;
            EXPECT_EQ(recorded[i].hint, c.hints[i].hint) << c.label;
            EXPECT_EQ(recorded[i].formatter, c.hints[i].formatter) << c.label;
        }
    }
}

// No setup may register a hint when given a null session; the recordings are cleared only once, so
// a single hint from any setup fails the test.
TEST(HintSetups, NullSessionRegistersNothing) {
    clearRecordings();
    for (const SetupCase& c : kSetupCases) {
        c.setup(nullptr);
    }
    EXPECT_TRUE(recordedHints().empty());
}

}  // namespace

// MDSGlobal::snmp_trap in process: hand-built TrapPdu records in, collection
// files and log lines out, compared byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "hostapi/trap_pdu.h"
#include "module/mds_global.h"
#include "traps/trap_catalogue.h"
#include "traps/trap_test_util.h"

namespace {

using traptest::ExpectedParameter;
using traptest::ExpectedRecord;
using traptest::recordOf;
using traptest::row;

// ---------------------------------------------------------------------------
// Building a TrapPdu

struct TestBinding {
    // Sub-identifiers of the binding's name. BuiltPdu points the variable binding at this vector's
    // storage, so an empty vector gives a null pointer with length 0.
    std::vector<uint32_t> name;
    // Only ASN_OCTETSTRING makes BuiltPdu read `octets`. Every other type, this default included,
    // stores `number` in the binding.
    unsigned char type = ASN_INTEGER;
    int32_t number = 0;
    std::string octets;  // OCTET STRING value
};

TestBinding integer(std::vector<uint32_t> name, int32_t value) {
    return TestBinding{std::move(name), ASN_INTEGER, value, {}};
}

TestBinding octets(std::vector<uint32_t> name, std::string value) {
    return TestBinding{std::move(name), ASN_OCTETSTRING, 0, std::move(value)};
}

// A trap described in storage it owns. BuiltPdu copies it and aims the raw TrapPdu fields at that
// copy. The defaults match ExpectedRecord's defaults (community "public", genericTrap "6", the
// zeros), so a case only states what it changes.
struct TestTrap {
    std::vector<uint32_t> oid;
    std::string agentIp;     // raw octets
    std::string fallbackIp;  // raw octets
    // std::nullopt leaves the PDU's community unset, which means zero length and a null stream
    // through `pdu{}`. The empty-community case expects "unknown" for that.
    std::optional<std::string> community = std::string("public");
    int32_t genericTrap = 6;
    int32_t specificTrap = 0;
    uint32_t timeStamp = 0;
    std::vector<TestBinding> bindings;
};

// The length 4 is given explicitly because the text holds zero octets. The `const char*`
// constructor would stop at the first zero and keep only one octet.
const std::string kLoopback("\x7f\x00\x00\x01", 4);

// A TrapPdu pointing into its own copy of a TestTrap.
class BuiltPdu {
public:
    // `_trap` is copied in before the body runs, and every pointer below goes into that copy. The
    // caller's TestTrap may therefore end while the PDU is still in use.
    explicit BuiltPdu(const TestTrap& trap) : _trap(trap) {
        for (TestBinding& binding : _trap.bindings) {
            SnmpVarBind var{};
            var.name.idLength = static_cast<uint32_t>(binding.name.size());
            // An empty name gets an explicit null pointer with length 0, because `data()` of an
            // empty vector gives no usable address. The "first binding has no name" case depends
            // on this.
            var.name.ids = binding.name.empty() ? nullptr : binding.name.data();
            var.value.asnType = binding.type;
            if (binding.type == ASN_OCTETSTRING) {
                // `std::string::data()` yields `char*`, while the PDU wants `unsigned char*`. The
                // cast only reinterprets the same bytes of `_trap`.
                var.value.asnValue.string.stream = reinterpret_cast<unsigned char*>(binding.octets.data());
                var.value.asnValue.string.length = static_cast<uint32_t>(binding.octets.size());
            } else {
                var.value.asnValue.number = binding.number;
            }
            _vars.push_back(var);
        }
        pdu.trapOid.idLength = static_cast<uint32_t>(_trap.oid.size());
        // An empty OID becomes null with length 0. SnmpTrapNoOidTextTest's "empty" case feeds
        // exactly this to the code under test.
        pdu.trapOid.ids = _trap.oid.empty() ? nullptr : _trap.oid.data();
        setOctets(pdu.AgentIP, _trap.agentIp);
        setOctets(pdu.FallbackIP, _trap.fallbackIp);
        // Without a community the field keeps the zeroes from `pdu{}`, not a pointer to an empty
        // string.
        if (_trap.community) setOctets(pdu.community, *_trap.community);
        pdu.genericTrap = _trap.genericTrap;
        pdu.specificTrap = _trap.specificTrap;
        pdu.timeStamp = _trap.timeStamp;
        // This is set only after the loop has finished. An earlier `push_back` could reallocate
        // `_vars` and leave `trap.list` dangling.
        pdu.trap.len = static_cast<uint32_t>(_vars.size());
        pdu.trap.list = _vars.empty() ? nullptr : _vars.data();
    }
    // Copying is deleted because `pdu` points into this object's own `_trap` and `_vars`. A copy
    // would still point at the original's storage.
    BuiltPdu(const BuiltPdu&) = delete;
    BuiltPdu& operator=(const BuiltPdu&) = delete;

    // Value-initialised, so every field the constructor does not set stays zero or null.
    TrapPdu pdu{};

private:
    // This takes a non-const string because the stream pointer is non-const. Empty text gives a
    // null stream with length 0, so an unset AgentIP reads as length 0.
    static void setOctets(AsnOctetString& field, std::string& text) {
        field.stream = text.empty() ? nullptr : reinterpret_cast<unsigned char*>(text.data());
        field.length = static_cast<uint32_t>(text.size());
    }

    TestTrap _trap;
    std::vector<SnmpVarBind> _vars;
};

// Parses dotted decimal text, skipping one dot before each number. For example ".1.3.6" is read as
// 1, 3, 6, giving {1, 3, 6}, and "" gives an empty vector. strtoul moves `p` past the digits it
// read. The input is expected to hold digits and dots only.
std::vector<uint32_t> oidOf(const char* dotted) {
    std::vector<uint32_t> ids;
    for (const char* p = dotted; *p != '\0';) {
        if (*p == '.') ++p;
        ids.push_back(static_cast<uint32_t>(std::strtoul(p, const_cast<char**>(&p), 10)));
    }
    return ids;
}

// ---------------------------------------------------------------------------
// Fixture: a private output folder and log per test

class SnmpTrapTest : public ::testing::Test {
protected:
    // Each test gets its own collection folder and log file through environment variables that
    // overwrite any earlier value. MDSGlobal is created inside each test, after these variables
    // are set.
    void SetUp() override {
        // A fatal failure here stops the test before the environment variables name an empty path,
        // and the test body is skipped.
        ASSERT_FALSE(_output.path().empty());
        _logPath = _logDir.path() + "/pelmora.log";
        setenv("PELMORA_COLLECT_DIR", _output.path().c_str(), 1);
        setenv("PELMORA_LOG", _logPath.c_str(), 1);
        setenv("PELMORA_LOG_LEVEL", "0", 1);
    }
    // The variables are removed so that later tests never write into folders that TempDir has
    // already deleted.
    void TearDown() override {
        unsetenv("PELMORA_COLLECT_DIR");
        unsetenv("PELMORA_LOG");
        unsetenv("PELMORA_LOG_LEVEL");
    }

    // Each call builds a fresh PDU and a fresh MDSGlobal. That is why every log starts with the
    // constructor line. The PDU lives only for the duration of the call.
    bool run(const TestTrap& trap) {
        BuiltPdu built(trap);
        return MDSGlobal().snmp_trap(&built.pdu);
    }

    // The files the call left behind.
    std::vector<std::string> files() const { return _output.entries(); }

    // With zero or several files this records a non-fatal failure and returns "". The caller's
    // comparison then fails too, instead of reading an arbitrary file.
    std::string onlyRecord() const {
        const std::vector<std::string> names = files();
        if (names.size() != 1) {
            ADD_FAILURE() << names.size() << " files written, expected one";
            return {};
        }
        return readFile(_output.path() + "/" + names[0]);
    }

    // Log texts without the time, level and category of each line.
    std::vector<std::string> logTexts() const {
        std::vector<std::string> texts;
        const std::string log = readFile(_logPath);
        size_t start = 0;
        while (start < log.size()) {
            size_t end = log.find('\n', start);
            if (end == std::string::npos) end = log.size();
            std::string line = log.substr(start, end - start);
            // Each pass erases up to and including the next space. A line with a doubled space
            // therefore keeps one leading space, as the failure line expected further down does.
            // With no space left, `npos + 1` is 0 and nothing is erased.
            for (int field = 0; field < 3; ++field) line.erase(0, line.find(' ') + 1);
            texts.push_back(line);
            start = end + 1;
        }
        return texts;
    }

    // The log lives in a folder of its own so that `files()` lists only what the trap call wrote.
    TempDir _output;
    TempDir _logDir;
    std::string _logPath;
};

// ---------------------------------------------------------------------------
// One record, byte for byte, written out in full once

TEST_F(SnmpTrapTest, LinkDownRecordIsWrittenExactly) {
    // Only FallbackIP is set, so the address comes from there. The four bindings match the four
    // names of the linkDown row, so trapLen and trapExpectedParameters are both 4.
    TestTrap trap;
    trap.oid = {1, 3, 6, 1, 6, 3, 1, 1, 5, 3};
    trap.fallbackIp = kLoopback;
    trap.genericTrap = 2;
    trap.timeStamp = 123;
    trap.bindings = {integer({1, 3, 6, 1, 2, 1, 2, 2, 1, 1, 7}, 7), integer({1, 3, 6, 1, 2, 1, 2, 2, 1, 7, 7}, 1),
                     integer({1, 3, 6, 1, 2, 1, 2, 2, 1, 8, 7}, 2),
                     integer({1, 3, 6, 1, 4, 1, 9, 9, 289, 1, 1, 2, 1, 7, 7}, 3)};
    EXPECT_TRUE(run(trap));
    EXPECT_EQ(onlyRecord(),
              "<MDS_SW ipaddress=\"127.0.0.1\" community=\"public\" wwn=\"unknown\" >\n"
              "\t<MDS_SW_TRAP  trapOid=\".1.3.6.1.6.3.1.1.5.3\" genericTrap=\"2\" specificTrap=\"0\" "
              "timeStamp=\"123\" trapLen=\"4\" trapName=\"linkDown\" trapExpectedParameters=\"4\" mib=\"IF-MIB\" >\n"
              "\t\t<MDS_TRAP_DESCRIPTION>\n"
              "A linkDown trap signifies that the SNMP entity, acting in an agent role, has detected that the "
              "ifOperStatus object for one of its communication links is about to enter the down state from "
              "some other state (but not from the notPresent state).  This other state is indicated by the "
              "included value of ifOperStatus.\n"
              "\t\t</MDS_TRAP_DESCRIPTION>\n"
              "\t\t<TRAP_PARAMETER type=\"INTEGER\" ifIndex=\"7\" />\n"
              "\t\t<TRAP_PARAMETER type=\"INTEGER\" ifAdminStatus=\"1\" />\n"
              "\t\t<TRAP_PARAMETER type=\"INTEGER\" ifOperStatus=\"2\" />\n"
              "\t\t<TRAP_PARAMETER type=\"INTEGER\" fcIfOperStatusCause=\"3\" />\n"
              "\t</MDS_SW_TRAP>\n"
              "</MDS_SW>\n");
    // The file is named after the trap's address.
    ASSERT_EQ(files().size(), 1u);
    // `rfind` with position 0 is a starts-with test. Whatever follows the prefix is not checked.
    EXPECT_EQ(files()[0].rfind("cisco_127.0.0.1_", 0), 0u) << files()[0];
}

// ---------------------------------------------------------------------------
// Record cases

struct RecordCase {
    const char* label;
    TestTrap trap;
    // std::nullopt means the call must still succeed but leave the collection folder empty.
    std::optional<ExpectedRecord> record;  // none: no file at all
};

// This lets gtest print the case label in failure messages and parameter names, instead of the
// struct's raw bytes.
void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.label; }

// Builds `count` INTEGER bindings. Binding i is named 1.3.6.1.2.1.2.2.1.(1+i).7 and has the value
// 10+i, so a count of 3 gives 10, 11 and 12. The records name parameters after the catalogue row
// by position, not after these OIDs.
std::vector<TestBinding> linkBindings(size_t count) {
    std::vector<TestBinding> bindings;
    for (uint32_t i = 0; i < count; ++i) bindings.push_back(integer({1, 3, 6, 1, 2, 1, 2, 2, 1, 1 + i, 7}, static_cast<int32_t>(10 + i)));
    return bindings;
}

// Expected parameters of type INTEGER, in the order given. The record writes its parameters in
// binding order.
std::vector<ExpectedParameter> integers(std::vector<std::pair<std::string, std::string>> named) {
    std::vector<ExpectedParameter> parameters;
    for (auto& [name, value] : named) parameters.push_back({"INTEGER", name, value});
    return parameters;
}

// Each case starts from recordOf for its catalogue row and overrides only the fields its trap
// changes.
std::vector<RecordCase> recordCases() {
    std::vector<RecordCase> cases;
    const std::vector<uint32_t> linkDown = oidOf(".1.3.6.1.6.3.1.1.5.3");
    const std::vector<uint32_t> fcmgmt = oidOf(".1.3.6.1.3.94");

    {  // More bindings than the row names: the extra ones are not written.
        // trapLen still counts all six bindings. Only the first four get a parameter element, one
        // for each name in the row.
        RecordCase c{"linkDown with six bindings", {}, recordOf("linkDown")};
        c.trap.oid = linkDown;
        c.trap.fallbackIp = kLoopback;
        c.trap.genericTrap = 2;
        c.trap.bindings = linkBindings(6);
        c.record->genericTrap = "2";
        c.record->trapLen = "6";
        c.record->parameters = integers({{"ifIndex", "10"}, {"ifAdminStatus", "11"}, {"ifOperStatus", "12"},
                                         {"fcIfOperStatusCause", "13"}});
        cases.push_back(c);
    }
    {  // Fewer bindings than the row names.
        // Only two parameters are written, while trapExpectedParameters keeps the row's 4 from
        // recordOf.
        RecordCase c{"linkUp with two bindings", {}, recordOf("linkUp")};
        c.trap.oid = oidOf(".1.3.6.1.6.3.1.1.5.4");
        c.trap.fallbackIp = kLoopback;
        c.trap.bindings = linkBindings(2);
        c.record->trapLen = "2";
        c.record->parameters = integers({{"ifIndex", "10"}, {"ifAdminStatus", "11"}});
        cases.push_back(c);
    }
    {  // A row without names writes no binding.
        // trapLen is 3 but no parameter element appears, because coldStart has no names.
        RecordCase c{"coldStart with bindings", {}, recordOf("coldStart")};
        c.trap.oid = oidOf(".1.3.6.1.6.3.1.1.5.1");
        c.trap.fallbackIp = kLoopback;
        c.trap.bindings = linkBindings(3);
        c.record->trapLen = "3";
        cases.push_back(c);
    }
    {  // The FC-management trap: the port from its first binding's name.
        // In this case, as in the next one and in the catalogue test, the expected special value
        // equals the last sub-identifier of the first binding's name: 42 here.
        RecordCase c{"connUnitStatusChange with two bindings", {}, recordOf("connUnitStatusChange")};
        c.trap.oid = fcmgmt;
        c.trap.fallbackIp = kLoopback;
        c.trap.specificTrap = 1;
        c.trap.bindings = {integer({1, 3, 6, 1, 3, 94, 1, 6, 1, 6, 16, 42}, 3),
                           integer({1, 3, 6, 1, 3, 94, 1, 6, 1, 5, 16, 42}, 2)};
        c.record->specificTrap = "1";
        c.record->trapLen = "2";
        c.record->parameters = integers({{"connUnitStatus", "3"}, {"connUnitState", "2"}});
        c.record->special = "42";
        cases.push_back(c);
    }
    {  // The special element shows the sub-identifier as a signed number.
        // The sub-identifier 4294967295 is 0xFFFFFFFF, which reads as -1 as a signed 32-bit
        // number.
        RecordCase c{"connUnitStatusChange with a huge port number", {}, recordOf("connUnitStatusChange")};
        c.trap.oid = fcmgmt;
        c.trap.fallbackIp = kLoopback;
        c.trap.bindings = {integer({1, 3, 6, 1, 3, 94, 4294967295u}, 3)};
        c.record->trapLen = "1";
        c.record->parameters = integers({{"connUnitStatus", "3"}});
        c.record->special = "-1";
        cases.push_back(c);
    }
    {  // Nothing to show in the special element: the record is still written.
        // With no bindings, `special` stays empty, so no special element is expected and trapLen
        // keeps its default "0".
        RecordCase c{"connUnitStatusChange without bindings", {}, recordOf("connUnitStatusChange")};
        c.trap.oid = fcmgmt;
        c.trap.fallbackIp = kLoopback;
        cases.push_back(c);
    }
    {
        // The parameter is still written under the row's first name, but no special element is
        // expected.
        RecordCase c{"connUnitStatusChange whose first binding has no name", {}, recordOf("connUnitStatusChange")};
        c.trap.oid = fcmgmt;
        c.trap.fallbackIp = kLoopback;
        c.trap.bindings = {integer({}, 3)};
        c.record->trapLen = "1";
        c.record->parameters = integers({{"connUnitStatus", "3"}});
        cases.push_back(c);
    }
    {  // Only an exact match counts.
        // Neither a longer nor a shorter catalogue OID writes a file, although `run` must still
        // return true.
        RecordCase c{"catalogue OID with one more sub-identifier", {}, std::nullopt};
        c.trap.oid = oidOf(".1.3.6.1.6.3.1.1.5.3.1");
        c.trap.fallbackIp = kLoopback;
        c.trap.bindings = linkBindings(4);
        cases.push_back(c);
    }
    {
        // Even the FC-management OID must match exactly, not as a prefix.
        RecordCase c{"FCMGMT subtree with one more sub-identifier", {}, std::nullopt};
        c.trap.oid = oidOf(".1.3.6.1.3.94.1");
        c.trap.fallbackIp = kLoopback;
        cases.push_back(c);
    }
    {
        RecordCase c{"catalogue OID cut short", {}, std::nullopt};
        c.trap.oid = oidOf(".1.3.6.1.6.3.1.1.5");
        c.trap.fallbackIp = kLoopback;
        cases.push_back(c);
    }
    {
        RecordCase c{"unknown OID", {}, std::nullopt};
        c.trap.oid = oidOf(".1.3.6.1.4.1.99999.0.1");
        c.trap.fallbackIp = kLoopback;
        cases.push_back(c);
    }
    {  // Address: AgentIP only when it is 4 octets.
        // AgentIP is ignored because it does not have 4 octets. The address is then read from
        // FallbackIP's octets c0 a8 01 fe, which is 192.168.1.254.
        RecordCase c{"16-octet AgentIP with a 4-octet FallbackIP", {}, recordOf("coldStart")};
        c.trap.oid = oidOf(".1.3.6.1.6.3.1.1.5.1");
        c.trap.agentIp = std::string(15, '\0') + "\x01";
        c.trap.fallbackIp = std::string("\xc0\xa8\x01\xfe", 4);
        c.record->address = "192.168.1.254";
        cases.push_back(c);
    }
    {
        // With two 4-octet addresses, AgentIP is used.
        RecordCase c{"4-octet AgentIP wins over FallbackIP", {}, recordOf("coldStart")};
        c.trap.oid = oidOf(".1.3.6.1.6.3.1.1.5.1");
        c.trap.agentIp = std::string("\x7f\x01\x02\x03", 4);
        c.trap.fallbackIp = kLoopback;
        c.record->address = "127.1.2.3";
        cases.push_back(c);
    }
    {
        // Neither field has 4 octets (FallbackIP is empty), so the address is written as
        // "unknown".
        RecordCase c{"no 4-octet address at all", {}, recordOf("coldStart")};
        c.trap.oid = oidOf(".1.3.6.1.6.3.1.1.5.1");
        c.trap.agentIp = std::string(16, '\x01');
        c.record->address = "unknown";
        cases.push_back(c);
    }
    {  // Community: at most 31 characters.
        // 40 octets in, the first 31 out.
        RecordCase c{"40-octet community", {}, recordOf("coldStart")};
        c.trap.oid = oidOf(".1.3.6.1.6.3.1.1.5.1");
        c.trap.fallbackIp = kLoopback;
        c.trap.community = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
        c.record->community = "abcdefghijklmnopqrstuvwxyz01234";
        cases.push_back(c);
    }
    {
        // The explicit length of 7 keeps the zero octet and "lic" in the PDU. Only "pub" is
        // expected in the record.
        RecordCase c{"community ends at its first zero octet", {}, recordOf("coldStart")};
        c.trap.oid = oidOf(".1.3.6.1.6.3.1.1.5.1");
        c.trap.fallbackIp = kLoopback;
        c.trap.community = std::string("pub\0lic", 7);
        c.record->community = "pub";
        cases.push_back(c);
    }
    {
        // The label says empty, but the trap sets no community at all, which gives a zero length.
        RecordCase c{"empty community", {}, recordOf("coldStart")};
        c.trap.oid = oidOf(".1.3.6.1.6.3.1.1.5.1");
        c.trap.fallbackIp = kLoopback;
        c.trap.community = std::nullopt;
        c.record->community = "unknown";
        cases.push_back(c);
    }
    {  // A community with markup characters must not break the attribute.
        // Quote, less-than, greater-than and ampersand become the numeric references 34, 60, 62
        // and 38. The apostrophe is left as it is.
        RecordCase c{"community with markup characters", {}, recordOf("coldStart")};
        c.trap.oid = oidOf(".1.3.6.1.6.3.1.1.5.1");
        c.trap.fallbackIp = kLoopback;
        c.trap.community = "a\"b<c>d&e'f";
        c.record->community = "a&#34;b&#60;c&#62;d&#38;e'f";
        cases.push_back(c);
    }
    {  // A community with bytes that are not printable goes in hex form: the
       // record stays well-formed XML.
        RecordCase c{"community with control bytes", {}, recordOf("coldStart")};
        c.trap.oid = oidOf(".1.3.6.1.6.3.1.1.5.1");
        c.trap.fallbackIp = kLoopback;
        // The literal is split so that the 'b' is not read as part of the `\xff` escape. In the
        // expected form, each octet becomes two lowercase hex digits, joined by colons.
        c.trap.community = "pu\x1b\xff" "b";
        c.record->community = "70:75:1b:ff:62";
        cases.push_back(c);
    }
    {
        // A tab does not send the community to hex form.
        RecordCase c{"community with a tab stays text", {}, recordOf("coldStart")};
        c.trap.oid = oidOf(".1.3.6.1.6.3.1.1.5.1");
        c.trap.fallbackIp = kLoopback;
        c.trap.community = "pub\tlic";
        c.record->community = "pub\tlic";
        cases.push_back(c);
    }
    {  // TimeTicks past 2^31 stay positive.
        // 4294967295 is written unsigned, not as -1.
        RecordCase c{"time stamp above 2^31", {}, recordOf("warmStart")};
        c.trap.oid = oidOf(".1.3.6.1.6.3.1.1.5.2");
        c.trap.fallbackIp = kLoopback;
        c.trap.genericTrap = 1;
        c.trap.timeStamp = 4294967295u;
        c.record->genericTrap = "1";
        c.record->timeStamp = "4294967295";
        cases.push_back(c);
    }
    {  // Parameter values are escaped; an existing reference gets its & replaced once.
        // Negative generic and specific trap numbers are written signed. The "&#38;" already in
        // the value is escaped again, giving "&#38;#38;".
        RecordCase c{"value with markup characters", {}, recordOf("ccmSmtpServerFailNotif")};
        c.trap.oid = oidOf(".1.3.6.1.4.1.9.9.300.0.1");
        c.trap.fallbackIp = kLoopback;
        c.trap.genericTrap = -7;
        c.trap.specificTrap = -1;
        c.trap.bindings = {octets({1, 3, 6, 1, 4, 1, 9, 9, 300, 1, 1, 1, 3, 1}, "a&b<c>d\"e'f &#38;")};
        c.record->genericTrap = "-7";
        c.record->specificTrap = "-1";
        c.record->trapLen = "1";
        c.record->parameters = {{"OCTET STRING", "ccmSmtpServersPort", "a&#38;b&#60;c&#62;d&#34;e'f &#38;#38;"}};
        cases.push_back(c);
    }
    {  // Row 27 writes its seventh name as the MIB module spells it.
        RecordCase c{"cHcFallingAlarm names", {}, recordOf("cHcFallingAlarm")};
        c.trap.oid = oidOf(".1.3.6.1.4.1.9.10.93.2.0.2");
        c.trap.fallbackIp = kLoopback;
        // Eight bindings for the row's eight names, so values 10 to 17 appear in order under those
        // names.
        c.trap.bindings = linkBindings(8);
        c.record->trapLen = "8";
        c.record->parameters = integers({{"cHcAlarmVariable", "10"}, {"cHcAlarmSampleType", "11"},
                                         {"cHcAlarmAbsValue", "12"}, {"cHcAlarmValueStatus", "13"},
                                         {"cHcAlarmFallingThreshAbsValueLo", "14"},
                                         {"cHcAlarmFallingThreshAbsValueHi", "15"},
                                         {"cHcAlarmFallingThrsholdValStatus", "16"},
                                         {"cHcAlarmFallingEventIndex", "17"}});
        cases.push_back(c);
    }
    return cases;
}

// Combines the fixture with case parameters, so each record case gets its own folders through
// SetUp.
class SnmpTrapRecordTest : public SnmpTrapTest, public ::testing::WithParamInterface<RecordCase> {};

// `run` must return true for every case, including those that expect no file.
TEST_P(SnmpTrapRecordTest, WritesTheExpectedRecordOrNone) {
    const RecordCase& c = GetParam();
    EXPECT_TRUE(run(c.trap));
    if (!c.record) {
        EXPECT_TRUE(files().empty());
        return;
    }
    EXPECT_EQ(onlyRecord(), c.record->text());
}

INSTANTIATE_TEST_SUITE_P(Cases, SnmpTrapRecordTest, ::testing::ValuesIn(recordCases()));

// ---------------------------------------------------------------------------
// Every catalogue row is found by its own OID

TEST_F(SnmpTrapTest, EveryCatalogueRowIsFoundByItsOid) {
    // All rows run inside one test. Each row gets a new folder, and PELMORA_COLLECT_DIR is pointed
    // at it, so files from earlier rows are not counted. The fixture's TearDown still unsets the
    // variable at the end.
    for (const TrapDef& entry : trapList) {
        SCOPED_TRACE(entry.trapName);
        TempDir output;
        setenv("PELMORA_COLLECT_DIR", output.path().c_str(), 1);
        TestTrap trap;
        trap.oid = oidOf(entry.trapOid);
        trap.fallbackIp = kLoopback;
        // Exactly as many bindings as the row has names, so every name shows up once.
        trap.bindings = linkBindings(entry.trapExpectedParameters);
        EXPECT_TRUE(run(trap));

        ExpectedRecord record = recordOf(entry.trapName);
        record.trapLen = std::to_string(entry.trapExpectedParameters);
        for (uint32_t i = 0; i < entry.trapExpectedParameters; ++i) {
            record.parameters.push_back({"INTEGER", entry.paramNames[i], std::to_string(10 + i)});
        }
        // The binding names from linkBindings end in 7, which is what the FC-management row's
        // special element shows.
        if (std::strcmp(entry.trapName, "connUnitStatusChange") == 0) record.special = "7";
        const std::vector<std::string> names = output.entries();
        // This ASSERT ends the whole test at the first row that leaves no file or several files.
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(readFile(output.path() + "/" + names[0]), record.text());
    }
}

// ---------------------------------------------------------------------------
// Log lines

TEST_F(SnmpTrapTest, LogsTheTrapInOrderWithTheCommunityInClear) {
    TestTrap trap;
    trap.oid = oidOf(".1.3.6.1.6.3.1.1.5.1");
    trap.fallbackIp = kLoopback;
    trap.community = "se\"cret";
    trap.specificTrap = 5;
    trap.bindings = linkBindings(2);
    BuiltPdu built(trap);
    // ASSERT, so the log is not compared when the call itself fails.
    ASSERT_TRUE(MDSGlobal().snmp_trap(&built.pdu));

    // The expected line holds the PDU's address in hex, cast to `unsigned`. Where pointers are
    // wider than `unsigned`, only the low bits remain.
    char call[80];
    std::snprintf(call, sizeof call, "> MDSGlobal::snmp_trap - Call - pdu is %x",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(&built.pdu)));
    // The constructor line comes first because `snp_trap` is called on a fresh MDSGlobal.
    // AgentIP.length is 0 because the trap sets none. The community is logged as is, with its
    // quote.
    const std::vector<std::string> expected = {
        "> MDSGlobal::MDSGlobal - Constructor",
        call,
        "> MDSGlobal::snmp_trap - specificTrap is 5",
        "> MDSGlobal::snmp_trap - snmp->trap.len = 2",
        "> MDSGlobal::snmp_trap - AgentIP.length is 0",
        "> MDSGlobal::snmp_trap - ip is 127.0.0.1",
        "> MDSGlobal::snmp_trap - community.length is 7",
        "> MDSGlobal::snmp_trap - community is se\"cret",
        "MDSGlobal::snmp_trap - trapOid is .1.3.6.1.6.3.1.1.5.1",
        "MDSGlobal::snmp_trap - trapList .1.3.6.1.6.3.1.1.5.1",
    };
    EXPECT_EQ(logTexts(), expected);
    // The same community appears escaped in the record.
    EXPECT_NE(onlyRecord().find(" community=\"se&#34;cret\" "), std::string::npos);
}

// ---------------------------------------------------------------------------
// OIDs without a text

struct NoTextCase {
    const char* label;
    // The number of sub-identifiers in the test OID, each of them 1.
    size_t length;
};

class SnmpTrapNoOidTextTest : public SnmpTrapTest, public ::testing::WithParamInterface<NoTextCase> {};

// OIDs of these lengths have no text. The call must return false, leave no file and end the log
// with the failure line.
TEST_P(SnmpTrapNoOidTextTest, ReturnsFalseWithoutAnyFile) {
    TestTrap trap;
    trap.oid.assign(GetParam().length, 1);
    trap.fallbackIp = kLoopback;
    EXPECT_FALSE(run(trap));
    EXPECT_TRUE(files().empty());
    const std::vector<std::string> log = logTexts();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), " MDSGlobal::snmp_trap - SnmpMgrOidToStr() failed");
}

// Test names may only hold letters, digits and underscores, so every other character becomes '_'.
// For example, "129 sub-identifiers" becomes "129_sub_identifiers".
INSTANTIATE_TEST_SUITE_P(Cases, SnmpTrapNoOidTextTest,
                         ::testing::Values(NoTextCase{"empty", 0}, NoTextCase{"129 sub-identifiers", 129},
                                           NoTextCase{"a million sub-identifiers", 1000000}),
                         [](const auto& info) {
                             std::string name = info.param.label;
                             // The cast to `unsigned char` keeps `isalnum` defined for bytes above
                             // 127.
                             for (char& ch : name) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// 128 sub-identifiers still get a text, while 129 do not (see above). No row matches the OID, so
// the call succeeds without writing a file.
TEST_F(SnmpTrapTest, LongestOidAndHugeSubIdentifiersHaveATextButNoRecord) {
    TestTrap trap;
    trap.oid.assign(128, 4294967295u);
    trap.fallbackIp = kLoopback;
    EXPECT_TRUE(run(trap));
    EXPECT_TRUE(files().empty());
    std::string text;
    for (int i = 0; i < 128; ++i) text += ".4294967295";
    EXPECT_EQ(logTexts().back(), "MDSGlobal::snmp_trap - trapOid is " + text);
}

// A null PDU is refused with false, and nothing is written.
TEST_F(SnmpTrapTest, NullRecordIsRefused) {
    EXPECT_FALSE(MDSGlobal().snmp_trap(nullptr));
    EXPECT_TRUE(files().empty());
}

}  // namespace

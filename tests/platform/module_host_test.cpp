// The module as a host drives it, through its fifteen exported entry points
// only: identity values, Init/Fini, request parameters, configuration runs
// over recorded switches (replayed by the scripted SNMP stand-in, no
// network), discovery, and a trap record for every catalogue row.
//
// The same source runs on Linux (entry points linked in) and, built with
// mingw-w64, under Wine against Pelmora.dll. With PELMORA_COMPARE_DIR set,
// every collection file, trap record, console text and request log the
// module produced is also written there under a fixed name, so the two
// platforms' results can be compared byte for byte
// (scripts/windows_compare.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "hostapi/trap_pdu.h"
#include "platform/module_loader.h"
#include "support/recording_text.h"
#include "support/scripted_agent.h"
#include "traps/trap_catalogue.h"

namespace fs = std::filesystem;

namespace {

ModuleEntryPoints& module() {
    static ModuleEntryPoints entries;
    static std::string error;
    static const bool loaded = loadModule(entries, error);
    EXPECT_TRUE(loaded) << error;
    return entries;
}

bool initCalled = false;  // Init ran in this process (the module object exists)

void ensureInit() {
    if (!initCalled) module().Init();
    initCalled = true;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string sharedDir() {
    const char* dir = std::getenv("PELMORA_SHARED_DIR");
    return dir != nullptr && *dir != '\0' ? dir : PELMORA_SHARED_DIR;
}

// A fresh folder of this test's own.
fs::path freshFolder(const std::string& what) {
    static int counter = 0;
    const fs::path base = fs::temp_directory_path();
    for (;;) {
        fs::path folder = base / ("pelmora-host-" + what + "-" + std::to_string(std::rand()) + "-" +
                                  std::to_string(++counter));
        if (fs::create_directory(folder)) return folder;
    }
}

// Collection files go to a folder of their own while the object lives.
class CollectFolder {
public:
    CollectFolder() : _path(freshFolder("collect")) { setEnvironment("PELMORA_COLLECT_DIR", _path.string()); }
    ~CollectFolder() {
        std::error_code ignored;
        fs::remove_all(_path, ignored);
    }
    // Every entry, hidden temporary files included, sorted by name.
    std::vector<fs::path> entries() const {
        std::vector<fs::path> paths;
        for (const auto& entry : fs::directory_iterator(_path)) paths.push_back(entry.path());
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    const fs::path& path() const { return _path; }

private:
    fs::path _path;
};

// With PELMORA_COMPARE_DIR set, a result kept for the comparison of platforms.
void keepForComparison(const std::string& name, const std::string& content) {
    const char* dir = std::getenv("PELMORA_COMPARE_DIR");
    if (dir != nullptr && *dir != '\0') writeFile(fs::path(dir) / name, content);
}

// The requests the scripted agents saw, one line each.
std::string requestLog() {
    std::string text;
    for (const scripted::Request& request : scripted::requests()) {
        text += request.agent + " " + request.community + (request.next ? " next" : " get") +
                (request.maxRepetitions > 0 ? " bulk" + std::to_string(request.maxRepetitions) : "") +
                (request.answered ? " answered" : " unanswered");
        for (const std::string& oid : request.oids) text += " " + oid;
        text += "\n";
    }
    return text;
}

// The host's parameter array: writable texts, null entries where asked.
struct ParameterArray {
    explicit ParameterArray(const std::vector<std::optional<std::string>>& params) {
        buffers.reserve(params.size());
        for (const auto& param : params) {
            if (!param) {
                pointers.push_back(nullptr);
                continue;
            }
            buffers.emplace_back(param->begin(), param->end());
            buffers.back().push_back('\0');
            pointers.push_back(buffers.back().data());
        }
    }
    std::vector<std::string> contents() const {
        std::vector<std::string> result;
        for (const auto& buffer : buffers) result.emplace_back(buffer.begin(), buffer.end() - 1);
        return result;
    }
    int32_t count() const { return static_cast<int32_t>(pointers.size()); }
    std::vector<std::vector<char>> buffers;
    std::vector<char*> pointers;
};

std::string bytes(const char* text, size_t length) { return std::string(text, length); }

// Log lines as "<level> <category> <text>", without the time stamp.
std::vector<std::string> logLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::istringstream in(readFile(path));
    std::string line;
    while (std::getline(in, line)) {
        const size_t blank = line.find(' ');
        if (blank != std::string::npos) lines.push_back(line.substr(blank + 1));
    }
    return lines;
}

void expectIdentity(const ModuleEntryPoints& m) {
    EXPECT_EQ(m.ProductId(), 0x4f52564eu);  // "ORVN"
    EXPECT_EQ(m.ProductVersion(), 0x03030000u);
    EXPECT_EQ(m.FeatureVersion(), 0x03030000u);
    EXPECT_EQ(m.FeatureId(), 0x546d706cu);  // "Tmpl"
    EXPECT_STREQ(m.FeatureName(), "Pelmora");
    EXPECT_STREQ(m.ModInfo(), "Pelmora");
    EXPECT_STREQ(m.FeatureDescription(), "MDS monitoring component");
    EXPECT_EQ(m.FeatureName(), m.ModInfo());  // one function under two names
}

}  // namespace

// Identity values at any time; requests refused before Init, without a log
// line or a change to their parameters; a second Init refused; Fini changes
// nothing but the log.
TEST(ModuleHost, IdentityAndLifecycle) {
    ModuleEntryPoints& m = module();
    ASSERT_NE(m.Init, nullptr);
    const fs::path folder = freshFolder("log");
    const fs::path log = folder / "module.log";
    setEnvironment("PELMORA_LOG", log.string());
    setEnvironment("PELMORA_LOG_LEVEL", "1000");

    expectIdentity(m);
    if (!initCalled) {
        ParameterArray params({"address=10.1.1.1", "read_community=abc"});
        EXPECT_FALSE(m.Configuration(params.pointers.data(), params.count()));
        EXPECT_FALSE(m.Discovery(params.pointers.data(), params.count()));
        EXPECT_FALSE(m.SnmpTrap(nullptr));
        EXPECT_EQ(params.contents(), (std::vector<std::string>{"address=10.1.1.1", "read_community=abc"}));
        EXPECT_FALSE(fs::exists(log)) << readFile(log);
        EXPECT_TRUE(m.Init());
        initCalled = true;
        EXPECT_EQ(logLines(log), (std::vector<std::string>{
                                     "1000 2 > Init() - Call: Pelmora module",
                                     "1000 2 > MDSGlobal::MDSGlobal - Constructor",
                                     "1000 2 > Init() - Info: Pelmora module, initialized successfully"}));
    }
    fs::remove(log);
    EXPECT_FALSE(m.Init());
    m.Fini();
    EXPECT_FALSE(m.Init());
    EXPECT_EQ(logLines(log), (std::vector<std::string>{
                                 "1000 2 > Init() - Call: Pelmora module",
                                 "2000 2 > Init() - Error: Pelmora module, dll already initialized",
                                 "1000 2 > Fini() - Call: Pelmora module",
                                 "1000 2 > Init() - Call: Pelmora module",
                                 "2000 2 > Init() - Error: Pelmora module, dll already initialized"}));
    EXPECT_FALSE(m.Verify());
    EXPECT_FALSE(m.EventError());
    EXPECT_FALSE(m.EventInfo());
    expectIdentity(m);
    setEnvironment("PELMORA_LOG", "");
    setEnvironment("PELMORA_LOG_LEVEL", "");
    fs::remove_all(folder);
}

// Request parameters as the host hands them: cut in place at "=", read up to
// the count, null entries skipped; a file only for a complete request that
// the switch answers.
TEST(ModuleHost, RequestParameters) {
    ensureInit();
    struct Case {
        const char* name;
        std::vector<std::optional<std::string>> params;
        std::optional<int32_t> count;
        bool result;
        std::vector<std::string> cut;
    };
    const std::vector<Case> cases = {
        {"address and community", {"address=10.1.1.1", "read_community=abc"}, {}, true,
         {bytes("address\0" "10.1.1.1", 16), bytes("read_community\0abc", 18)}},
        {"names match on their prefix, unknown ones are ignored",
         {"addressX=10.1.1.1", "read_community2=abc", "vendor=cisco"}, {}, true,
         {bytes("addressX\0" "10.1.1.1", 17), bytes("read_community2\0abc", 19), "vendor=cisco"}},
        {"names compare case-sensitively", {"Address=10.1.1.1", "read_community=abc"}, {}, false,
         {"Address=10.1.1.1", bytes("read_community\0abc", 18)}},
        {"a value ends at the next =", {"address=10.1.1.1", "read_community=a=b"}, {}, false,
         {bytes("address\0" "10.1.1.1", 16), bytes("read_community\0a\0b", 18)}},
        {"count 0 reads nothing", {"address=10.1.1.1", "read_community=abc"}, 0, false,
         {"address=10.1.1.1", "read_community=abc"}},
        {"a negative count reads nothing", {"address=10.1.1.1", "read_community=abc"}, -2, false,
         {"address=10.1.1.1", "read_community=abc"}},
        {"null entries are skipped", {std::nullopt, "address=10.1.1.1", std::nullopt, "read_community=abc"}, {},
         true, {bytes("address\0" "10.1.1.1", 16), bytes("read_community\0abc", 18)}},
        {"no community: no session", {"address=10.1.1.1"}, {}, false, {bytes("address\0" "10.1.1.1", 16)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollectFolder files;
        scripted::reset();
        scripted::Agent& agent = scripted::agent("10.1.1.1");
        agent.community = "abc";
        agent.loadText("1.3.6.1.2.1.1.5.0|4|mds-a\n1.3.6.1.4.1.9.9.289.1.1.1.0|4x|2000000530001abf\n");
        ParameterArray params(c.params);
        EXPECT_EQ(module().Configuration(params.pointers.data(), c.count.value_or(params.count())), c.result);
        EXPECT_EQ(params.contents(), c.cut);
        EXPECT_EQ(files.entries().size(), c.result ? 1u : 0u);
    }
}

// Configuration runs over recorded switches (Cisco MIB and FC-management
// ones): one collection file each, and the requests that made it.
TEST(ModuleHost, ConfigurationOverRecordings) {
    ensureInit();
    for (const char* recording : {"nexus-5020-a", "nexus-5548up", "fc-switch-40port", "fc-switch-24port"}) {
        SCOPED_TRACE(recording);
        const std::string text = readFile(sharedDir() + "/recordings/" + recording + ".snmprec");
        ASSERT_FALSE(text.empty()) << "recording not found under " << sharedDir();
        CollectFolder files;
        scripted::reset();
        scripted::Agent& agent = scripted::agent("127.0.0.1");
        agent.community = recording;
        ASSERT_TRUE(agent.loadText(withFcManagementProbe(text)));
        ParameterArray params({"address=127.0.0.1", std::string("read_community=") + recording});
        EXPECT_TRUE(module().Configuration(params.pointers.data(), params.count()));
        const std::vector<fs::path> entries = files.entries();
        ASSERT_EQ(entries.size(), 1u);
        const std::string name = entries[0].filename().string();
        EXPECT_EQ(name.rfind("cisco_127.0.0.1_", 0), 0u) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".xml") << name;
        const std::string content = readFile(entries[0]);
        EXPECT_GT(content.size(), 10000u);
        EXPECT_EQ(content.back(), '\n');
        keepForComparison(std::string("configuration-") + recording + ".xml", content);
        keepForComparison(std::string("configuration-") + recording + ".requests", requestLog());
    }
}

// Discovery from a recorded switch: what it prints, and whom it asked. Its
// fabric names the management addresses 127.0.0.41 to .43: two of them
// answer with recordings of their own, the third not at all.
TEST(ModuleHost, DiscoveryOverARecording) {
    ensureInit();
    CollectFolder files;
    scripted::reset();
    const std::vector<std::pair<std::string, std::string>> agents = {
        {"127.0.0.1", "nexus-5020-a"}, {"127.0.0.41", "nexus-5548up"}, {"127.0.0.42", "fc-switch-40port"}};
    for (const auto& [address, recording] : agents) {
        const std::string text = readFile(sharedDir() + "/recordings/" + recording + ".snmprec");
        ASSERT_FALSE(text.empty()) << recording;
        ASSERT_TRUE(scripted::agent(address).loadText(withFcManagementProbe(text)));
    }
    ParameterArray params({"address=127.0.0.1", "read_community=nexus-5020-a"});
    const fs::path console = files.path() / "console.txt";
    ASSERT_TRUE(beginStdoutCapture(console.string()));
    const bool result = module().Discovery(params.pointers.data(), params.count());
    endStdoutCapture();
    const std::string printed = readFile(console);
    EXPECT_TRUE(result);
    EXPECT_NE(printed.find("Running Discovery from MDS switch 127.0.0.1"), std::string::npos) << printed;
    EXPECT_NE(printed.find("127.0.0.41"), std::string::npos) << printed;
    std::vector<std::string> asked;
    for (const scripted::Request& request : scripted::requests())
        if (std::find(asked.begin(), asked.end(), request.agent) == asked.end()) asked.push_back(request.agent);
    EXPECT_EQ(asked, (std::vector<std::string>{"127.0.0.1", "127.0.0.41", "127.0.0.42", "127.0.0.43"}));
    keepForComparison("discovery-nexus-5020-a.console", "result=" + std::to_string(result) + "\n" + printed);
    keepForComparison("discovery-nexus-5020-a.requests", requestLog());
}

namespace {

std::vector<uint32_t> oidOf(const char* dotted) {
    std::vector<uint32_t> oid;
    for (const char* p = dotted; *p != '\0';) {
        if (*p == '.') {
            ++p;
            continue;
        }
        char* end = nullptr;
        oid.push_back(static_cast<uint32_t>(std::strtoul(p, &end, 10)));
        p = end;
    }
    return oid;
}

// A trap as the host hands it over: the records point into this object.
class TrapOfRow {
public:
    TrapOfRow(const TrapDef& row, uint32_t number) : _oid(oidOf(row.trapOid)) {
        const uint32_t count = row.trapExpectedParameters;
        _names.resize(count);
        _octets.resize(count);
        _objects.resize(count);
        for (uint32_t i = 0; i < count; ++i) {
            _names[i] = oidOf(".1.3.6.1.4.1.9.9.999.1");
            _names[i].push_back(i + 1);
            _vars.push_back(valueOf(i, number));
        }
        for (uint32_t i = 0; i < count; ++i) {
            _vars[i].name.idLength = static_cast<uint32_t>(_names[i].size());
            _vars[i].name.ids = _names[i].data();
        }
        pdu.trapOid.idLength = static_cast<uint32_t>(_oid.size());
        pdu.trapOid.ids = _oid.data();
        // Odd rows carry an agent address, even ones only the datagram's source.
        _agentIp = number % 2 == 1 ? std::string("\xc0\x00\x02", 3) + static_cast<char>(number) : "";
        setOctets(pdu.AgentIP, _agentIp);
        setOctets(pdu.FallbackIP, _fallbackIp);
        setOctets(pdu.community, _community);
        pdu.genericTrap = 6;
        pdu.specificTrap = static_cast<int32_t>(number);
        pdu.timeStamp = 1000 * number;
        pdu.trap.len = count;
        pdu.trap.list = _vars.empty() ? nullptr : _vars.data();
    }
    TrapOfRow(const TrapOfRow&) = delete;
    TrapOfRow& operator=(const TrapOfRow&) = delete;

    TrapPdu pdu{};

private:
    // Binding i of a row takes one of six value types in turn, so every
    // type's rendering (and the value's place in the record) is compared.
    SnmpVarBind valueOf(uint32_t i, uint32_t number) {
        SnmpVarBind var{};
        AsnAny& value = var.value;
        switch (i % 6) {
        case 0:
            value.asnType = ASN_INTEGER;
            value.asnValue.number = static_cast<int32_t>(i * 1000) - static_cast<int32_t>(number);
            break;
        case 1:
            value.asnType = ASN_OCTETSTRING;
            _octets[i] = "fc1/" + std::to_string(number) + " <down> & \"out\"";
            value.asnValue.string.stream = reinterpret_cast<unsigned char*>(_octets[i].data());
            value.asnValue.string.length = static_cast<uint32_t>(_octets[i].size());
            break;
        case 2:
            value.asnType = ASN_IPADDRESS;
            _octets[i] = std::string("\x0a\x00\x00", 3) + static_cast<char>(number);
            value.asnValue.string.stream = reinterpret_cast<unsigned char*>(_octets[i].data());
            value.asnValue.string.length = 4;
            break;
        case 3:
            value.asnType = ASN_OBJECTIDENTIFIER;
            _objects[i] = oidOf(".1.3.6.1.4.1.9.12.3.1.9");
            _objects[i].push_back(number);
            value.asnValue.object.idLength = static_cast<uint32_t>(_objects[i].size());
            value.asnValue.object.ids = _objects[i].data();
            break;
        case 4:
            value.asnType = ASN_COUNTER64;
            value.asnValue.counter64 = 0xfedcba9876543210ull + number;
            break;
        default:
            value.asnType = ASN_TIMETICKS;
            value.asnValue.unsigned32 = 4000000000u + number;
            break;
        }
        return var;
    }

    static void setOctets(AsnOctetString& field, std::string& text) {
        field.stream = text.empty() ? nullptr : reinterpret_cast<unsigned char*>(text.data());
        field.length = static_cast<uint32_t>(text.size());
    }

    std::vector<uint32_t> _oid;
    std::string _agentIp;
    std::string _fallbackIp = std::string("\x7f\x00\x00\x01", 4);
    std::string _community = "public";
    std::vector<std::vector<uint32_t>> _names;
    std::vector<std::string> _octets;
    std::vector<std::vector<uint32_t>> _objects;
    std::vector<SnmpVarBind> _vars;
};

}  // namespace

// One record per catalogue row, each binding written with its value.
TEST(ModuleHost, TrapRecordsOfTheCatalogue) {
    ensureInit();
    for (uint32_t number = 0; number < static_cast<uint32_t>(kTrapCount); ++number) {
        const TrapDef& row = trapList[number];
        SCOPED_TRACE(row.trapName);
        CollectFolder files;
        TrapOfRow trap(row, number);
        EXPECT_TRUE(module().SnmpTrap(&trap.pdu));
        const std::vector<fs::path> entries = files.entries();
        ASSERT_EQ(entries.size(), 1u);
        const std::string record = readFile(entries[0]);
        EXPECT_NE(record.find(std::string("trapName=\"") + row.trapName + "\""), std::string::npos) << record;
        EXPECT_NE(record.find("trapLen=\"" + std::to_string(row.trapExpectedParameters) + "\""), std::string::npos);
        char name[96];
        std::snprintf(name, sizeof name, "trap-%02u-%s.xml", number, row.trapName);
        keepForComparison(name, record);
    }
}

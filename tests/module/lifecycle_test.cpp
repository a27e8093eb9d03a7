// The module's lifecycle through its entry points, linked into this test
// with the scripted SNMP stand-in: requests before Init, Init, a second
// Init, Fini, and requests after Fini. The module-object pointer is process
// state, so the whole sequence is one test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "collect_dir.h"
#include "hostapi/trap_pdu.h"
#include "support/test_log.h"
#include "support/linked_entry_points.h"
#include "support/scripted_agent.h"

namespace {

// Writable parameter texts, as the host hands them over.
struct Parameters {
    explicit Parameters(const std::vector<std::string>& texts) {
        for (const std::string& text : texts) {
            buffers.emplace_back(text.begin(), text.end());
            buffers.back().push_back('\0');
        }
        for (auto& buffer : buffers) pointers.push_back(buffer.data());
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> result;
        for (const auto& buffer : buffers) result.emplace_back(buffer.begin(), buffer.end() - 1);
        return result;
    }
    char** data() { return pointers.data(); }
    int32_t count() const { return static_cast<int32_t>(pointers.size()); }
    std::vector<std::vector<char>> buffers;
    std::vector<char*> pointers;
};

const std::vector<std::string> kRequest = {"address=10.1.1.1", "read_community=abc"};

void expectIdentity(const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(ProductId(), 0x4f52564eu);
    EXPECT_EQ(ProductVersion(), 0x03030000u);
    EXPECT_EQ(FeatureVersion(), 0x03030000u);
    EXPECT_EQ(FeatureId(), 0x546d706cu);
    EXPECT_STREQ(FeatureName(), "Pelmora");
    EXPECT_STREQ(ModInfo(), "Pelmora");
    EXPECT_STREQ(FeatureDescription(), "MDS monitoring component");
}

void expectStubsFalse(const char* when) {
    SCOPED_TRACE(when);
    EXPECT_FALSE(Verify());
    EXPECT_FALSE(EventError());
    EXPECT_FALSE(EventInfo());
}

const LogLine kInitCall{1000, 2, "> Init() - Call: Pelmora module"};
const LogLine kConstructor{1000, 2, "> MDSGlobal::MDSGlobal - Constructor"};
const LogLine kInitDone{1000, 2, "> Init() - Info: Pelmora module, initialized successfully"};
const LogLine kInitAgain{2000, 2, "> Init() - Error: Pelmora module, dll already initialized"};
const LogLine kFiniCall{1000, 2, "> Fini() - Call: Pelmora module"};

TEST(ModuleLifecycle, LoadedThenInitialisedForGood) {
    LogCapture log;
    CollectDir files;
    scripted::reset();
    scripted::Agent& agent = scripted::agent("10.1.1.1");
    agent.community = "abc";
    agent.loadText("1.3.6.1.2.1.1.5.0|4|mds-a\n1.3.6.1.4.1.9.9.289.1.1.1.0|4x|2000000530001abf\n");

    // Loaded: requests fail without a trace and leave their texts alone.
    expectIdentity("before Init");
    expectStubsFalse("before Init");
    Parameters configuration(kRequest), discovery(kRequest);
    EXPECT_FALSE(Configuration(configuration.data(), configuration.count()));
    EXPECT_FALSE(Discovery(discovery.data(), discovery.count()));
    TrapPdu pdu{};
    EXPECT_FALSE(SnmpTrap(&pdu));
    EXPECT_EQ(configuration.texts(), kRequest);
    EXPECT_EQ(discovery.texts(), kRequest);
    EXPECT_TRUE(log.takeNew().empty()) << describe(log.lines());
    EXPECT_TRUE(scripted::requests().empty());
    EXPECT_EQ(scripted::openCount("10.1.1.1"), 0);

    // The first Init creates the module object.
    EXPECT_TRUE(Init());
    EXPECT_EQ(log.takeNew(), (std::vector<LogLine>{kInitCall, kConstructor, kInitDone}));
    expectIdentity("after Init");
    expectStubsFalse("after Init");

    // A second Init changes nothing but the log.
    EXPECT_FALSE(Init());
    EXPECT_EQ(log.takeNew(), (std::vector<LogLine>{kInitCall, kInitAgain}));

    // Fini only logs; the object stays, so Init still finds it...
    Fini();
    EXPECT_EQ(log.takeNew(), (std::vector<LogLine>{kFiniCall}));
    EXPECT_FALSE(Init());
    EXPECT_EQ(log.takeNew(), (std::vector<LogLine>{kInitCall, kInitAgain}));
    expectIdentity("after Fini");
    expectStubsFalse("after Fini");

    // ...and requests are still carried out.
    Parameters afterFini(kRequest);
    EXPECT_TRUE(Configuration(afterFini.data(), afterFini.count()));
    EXPECT_EQ(scripted::openCount("10.1.1.1"), 1);
    EXPECT_EQ(files.entries().size(), 1u);
    const std::vector<LogLine> request = log.takeNew();
    ASSERT_FALSE(request.empty());
    EXPECT_EQ(request.front(), (LogLine{1000, 2, "MDSGlobal::configuration processing parameter address=10.1.1.1"}));
    EXPECT_EQ(request.back(), (LogLine{1000, 2, "MDSGlobal::configuration() touchedfile=1"}));
    // The host's texts were cut where the values end.
    EXPECT_EQ(afterFini.texts(), (std::vector<std::string>{std::string("address\0" "10.1.1.1", 16),
                                                           std::string("read_community\0" "abc", 18)}));
}

}  // namespace

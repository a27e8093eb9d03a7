// The built library libpelmora.so as the host sees it: loaded with dlopen,
// its dynamic symbols, identity values, aliases, file name and version texts.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "hostapi/module_api.h"
#include "support/test_files.h"
#include "support/test_process.h"

namespace {

const std::string kBuildDir = PELMORA_BINARY_DIR "/module";
const std::string kLibrary = kBuildDir + "/libpelmora.so";

const std::set<std::string> kEntryPoints = {
    "Init",      "Fini",           "Configuration",  "Discovery", "SnmpTrap",
    "Verify",    "EventError",     "EventInfo",      "ProductId", "ProductVersion",
    "FeatureVersion", "FeatureId", "FeatureName",    "ModInfo",   "FeatureDescription",
};

class LoadedLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        _handle = dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(_handle, nullptr) << dlerror();
    }
    void TearDown() override {
        // Left loaded: its module object, once created, lives with it.
    }
    template <typename Function>
    Function entry(const char* name) {
        return reinterpret_cast<Function>(dlsym(_handle, name));
    }
    void* _handle = nullptr;
};

TEST_F(LoadedLibrary, EveryEntryPointResolves) {
    for (const std::string& name : kEntryPoints) EXPECT_NE(dlsym(_handle, name.c_str()), nullptr) << name;
}

// Identity values are constants: they are answered before Init.
TEST_F(LoadedLibrary, IdentityValues) {
    const struct {
        const char* name;
        uint32_t value;
    } numbers[] = {
        {"ProductId", 0x4f52564e},  // 'O' 'R' 'V' 'N', first character in the top byte
        {"ProductVersion", 0x03030000},
        {"FeatureVersion", 0x03030000},
        {"FeatureId", 0x546d706c},  // 'T' 'm' 'p' 'l'
    };
    for (const auto& number : numbers) {
        auto function = entry<IdentityFn>(number.name);
        ASSERT_NE(function, nullptr) << number.name;
        EXPECT_EQ(function(), number.value) << number.name;
    }
    const struct {
        const char* name;
        const char* text;
    } texts[] = {
        {"FeatureName", "Pelmora"},
        {"ModInfo", "Pelmora"},
        {"FeatureDescription", "MDS monitoring component"},
    };
    for (const auto& text : texts) {
        auto function = entry<TextFn>(text.name);
        ASSERT_NE(function, nullptr) << text.name;
        EXPECT_STREQ(function(), text.text) << text.name;
    }
}

// Names that share one function are one function: the same address.
TEST_F(LoadedLibrary, SharedNamesAreAliases) {
    const struct {
        const char* alias;
        const char* function;
    } aliases[] = {
        {"FeatureVersion", "ProductVersion"},
        {"ModInfo", "FeatureName"},
        {"EventError", "Verify"},
        {"EventInfo", "Verify"},
    };
    for (const auto& pair : aliases) {
        EXPECT_EQ(dlsym(_handle, pair.alias), dlsym(_handle, pair.function)) << pair.alias;
    }
    // ...and the functions that are not shared are distinct.
    std::set<void*> distinct;
    for (const char* name : {"Init", "Fini", "Configuration", "Discovery", "SnmpTrap", "Verify", "ProductId",
                             "ProductVersion", "FeatureId", "FeatureName", "FeatureDescription"}) {
        distinct.insert(dlsym(_handle, name));
    }
    EXPECT_EQ(distinct.size(), 11u);
}

TEST(LibraryFile, ExportsExactlyTheFifteenEntryPoints) {
    const std::string listing = commandOutput("nm -D --defined-only '" + kLibrary + "'");
    ASSERT_FALSE(listing.empty());
    std::set<std::string> names;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string address, type, name;
        fields >> address >> type >> name;
        EXPECT_EQ(type, "T") << line;  // all of them code
        names.insert(name);
    }
    EXPECT_EQ(names, kEntryPoints) << listing;
}

// The version lives in the file name and the soname; the library file the
// host names, libpelmora.so, leads to it.
TEST(LibraryFile, VersionedNameAndSoname) {
    const std::string versioned = kBuildDir + "/libpelmora.so.3.3.0.0";
    EXPECT_EQ(access(versioned.c_str(), R_OK), 0);
    char target[4096] = {};
    const ssize_t length = readlink(kLibrary.c_str(), target, sizeof target - 1);
    ASSERT_GT(length, 0) << "libpelmora.so is not a link to the versioned file";
    EXPECT_STREQ(target, "libpelmora.so.3.3.0.0");
    const std::string dynamic = commandOutput("readelf -d '" + versioned + "'");
    EXPECT_NE(dynamic.find("Library soname: [libpelmora.so.3.3.0.0]"), std::string::npos) << dynamic;
}

// The build marker and the texts a version resource would carry are data of
// the binary, where `strings` finds them.
TEST(LibraryFile, CarriesTheVersionMarkerAndVersionTexts) {
    const std::string image = readFile(kLibrary);
    for (const char* text : {"$BuildVer: 3.3.0.0 -  $", "FileVersion=3.3.0.0", "ProductVersion=3.3.0.0",
                             "FileDescription=Orvane Cisco Collection Module", "InternalName=Pelmora",
                             "OriginalFilename=Pelmora.dll"}) {
        EXPECT_NE(image.find(std::string(text) + '\0'), std::string::npos) << text;
    }
}

}  // namespace

// Shards of an inventory (`pelmora fleet --shard K/N`): over a table of
// inventories (reordered, grown, with duplicates under other spellings,
// with switches added by discovery) the shards are disjoint, together hold
// every switch once, and each switch keeps the shard it had in the base
// inventory.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "fleet/inventory.h"
#include "fleet/shard.h"

namespace {

const std::string kBase =
    "10.20.0.11 public\n"
    "10.20.0.12:1161 san-read\n"
    "core-a.example.net public\n"
    "core-b.example.net:161 public\n"
    "udp:10.20.1.1 public\n"
    "udp6:[fd00::1]:161 public\n"
    "10.20.1.2 public\n"
    "10.20.1.3 public\n"
    "10.20.1.4 public\n"
    "edge-17 public\n"
    "edge-18 public\n"
    "10.20.2.200:1162 other\n";

// The inventory as the fleet ends up with it: the listed switches, then the
// discovered ones whose key is not known yet (as discovery adds them).
std::vector<FleetSwitch> fleetOf(const std::string& text, const std::vector<std::string>& discovered) {
    std::vector<FleetSwitch> switches;
    std::vector<std::string> notes;
    std::string error;
    EXPECT_TRUE(parseInventory(text, switches, notes, error)) << error;
    std::set<std::string> known;
    for (const FleetSwitch& listed : switches) known.insert(switchKey(listed.address));
    for (const std::string& address : discovered) {
        if (known.insert(switchKey(address)).second) switches.push_back({address, "public", "10.20.0.11", 0});
    }
    return switches;
}

TEST(FleetShard, ShardsAreDisjointCompleteAndStable) {
    // key -> shard, per shard count, from the base inventory.
    std::map<int, std::map<std::string, int>> baseShard;
    const int counts[] = {1, 2, 3, 4, 7, 16};
    for (int count : counts) {
        for (const FleetSwitch& listed : fleetOf(kBase, {})) {
            baseShard[count][switchKey(listed.address)] = shardOfAddress(listed.address, count);
        }
    }
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> discovered;
    } cases[] = {
        {"base", kBase, {}},
        {"reversed", "10.20.2.200:1162 other\nedge-18 public\nedge-17 public\n10.20.1.4 public\n10.20.1.3 public\n"
                     "10.20.1.2 public\nudp6:[fd00::1]:161 public\nudp:10.20.1.1 public\ncore-b.example.net:161 public\n"
                     "core-a.example.net public\n10.20.0.12:1161 san-read\n10.20.0.11 public\n", {}},
        {"lines added before, between and after", "10.30.0.1 public\n" + kBase.substr(0, kBase.find("core-a")) + "10.30.0.2 public\n" +
                                                      kBase.substr(kBase.find("core-a")) + "10.30.0.3:2161 x\nnew-switch public\n", {}},
        {"lines removed", kBase.substr(kBase.find("core-b")), {}},
        {"duplicates under other spellings",
         kBase + "10.20.0.11:161 public\nCORE-A.example.net public\nudp:core-b.example.net public\n10.20.1.1:161 again\n",
         {}},
        {"discovery adds new switches and names listed ones", kBase,
         {"10.20.3.1", "10.20.3.2:161", "10.20.0.11", "udp:10.20.3.3", "CORE-A.EXAMPLE.NET:161", "10.20.3.1:161"}},
        {"discovered switches only, seed listed", "10.20.0.11 public\n", {"10.20.0.12:1161", "edge-17", "edge-18"}},
    };
    for (const auto& c : cases) {
        const std::vector<FleetSwitch> all = fleetOf(c.text, c.discovered);
        std::set<std::string> allKeys;
        for (const FleetSwitch& one : all) allKeys.insert(switchKey(one.address));
        ASSERT_EQ(allKeys.size(), all.size()) << c.name;
        for (int count : counts) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(count) + " shards");
            std::map<std::string, int> shardOfKey;
            for (int index = 1; index <= count; ++index) {
                for (const FleetSwitch& member : switchesOfShard(all, {index, count})) {
                    const std::string key = switchKey(member.address);
                    EXPECT_TRUE(shardOfKey.emplace(key, index).second) << key << " in two shards";
                    const auto base = baseShard[count].find(key);
                    if (base != baseShard[count].end()) {
                        EXPECT_EQ(base->second, index) << key << " moved";
                    }
                }
            }
            std::set<std::string> union_;
            for (const auto& [key, shard] : shardOfKey) union_.insert(key);
            EXPECT_EQ(union_, allKeys);
        }
    }
}

// Two spellings of one switch always fall in one shard, whatever the count.
TEST(FleetShard, SpellingsOfOneSwitchShareTheShard) {
    const std::vector<std::pair<std::string, std::string>> spellings = {
        {"10.20.0.11", "10.20.0.11:161"},
        {"core-a.example.net", "udp:CORE-A.example.net:161"},
        {"udp6:[fd00::1]:161", "UDP6:[FD00::1]:161"},
    };
    for (const auto& [one, other] : spellings) {
        for (int count = 2; count <= 64; ++count) EXPECT_EQ(shardOfAddress(one, count), shardOfAddress(other, count)) << one;
    }
}

// The hash spreads addresses over the shards: 600 addresses in 3 shards
// give each shard a fair part (the hash is fixed, so this holds on every
// machine); and it is the published FNV-1a, so other tools can compute it.
TEST(FleetShard, HashSpreadsAddressesAndIsFnv1a) {
    EXPECT_EQ(stableHash(""), 14695981039346656037ull);
    EXPECT_EQ(stableHash("a"), 0xaf63dc4c8601ec8cull);
    int perShard[4] = {};
    for (int i = 0; i < 600; ++i) {
        ++perShard[shardOfAddress("10." + std::to_string(i / 256) + ".0." + std::to_string(i % 256), 3)];
    }
    for (int shard = 1; shard <= 3; ++shard) {
        EXPECT_GT(perShard[shard], 150) << shard;
        EXPECT_LT(perShard[shard], 250) << shard;
    }
}

TEST(FleetShard, ParsesKOfN) {
    const struct {
        const char* text;
        bool ok;
        int index, count;
    } cases[] = {
        {"1/1", true, 1, 1},     {"2/3", true, 2, 3},   {"3/3", true, 3, 3},     {"4096/4096", true, 4096, 4096},
        {"0/3", false, 0, 0},    {"4/3", false, 0, 0},  {"3", false, 0, 0},      {"1/0", false, 0, 0},
        {"-1/3", false, 0, 0},   {"1/3x", false, 0, 0}, {" 1/3", false, 0, 0},   {"1/4097", false, 0, 0},
        {"/3", false, 0, 0},     {"1/", false, 0, 0},   {"1/2/3", false, 0, 0},  {"99999999999/3", false, 0, 0},
    };
    for (const auto& c : cases) {
        FleetShard shard{7, 9};
        std::string error;
        EXPECT_EQ(parseShard(c.text, shard, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(shard.index, c.index) << c.text;
            EXPECT_EQ(shard.count, c.count) << c.text;
        } else {
            EXPECT_NE(error.find("K/N"), std::string::npos) << c.text;
            EXPECT_EQ(shard.count, 9) << c.text << ": left unchanged";
        }
    }
}

}  // namespace

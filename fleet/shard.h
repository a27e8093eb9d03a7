// Shards of an inventory: `pelmora fleet --shard K/N` collects the switches
// whose switch key hashes to shard K of N, so N machines (or N tasks of a
// scheduler) each take a part of one inventory. The hash is of the key that
// deduplication uses, so two spellings of one switch fall in one shard; it
// depends on nothing but that key, so a switch stays in its shard when
// lines are added, removed or reordered, and a switch found by discovery
// falls in the shard of its own key, whichever shard's seed found it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fleet/inventory.h"

constexpr int kFleetMaxShards = 4096;

struct FleetShard {
    int index = 1;  // 1 to count
    int count = 1;  // 1: the whole inventory
    bool whole() const { return count == 1; }
};

// Parses "K/N" (1 <= K <= N <= 4096). False with a message otherwise.
bool parseShard(const std::string& text, FleetShard& shard, std::string& error);

// The 64-bit FNV-1a hash of `text`: the same on every machine and build.
uint64_t stableHash(const std::string& text);

// The shard, 1 to `count`, of the switch at `address`.
int shardOfAddress(const std::string& address, int count);

// The switches of `switches` that belong to `shard`, in their order.
std::vector<FleetSwitch> switchesOfShard(const std::vector<FleetSwitch>& switches, const FleetShard& shard);

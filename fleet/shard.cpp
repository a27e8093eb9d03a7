// Shards of an inventory (see shard.h).
#include "fleet/shard.h"

#include <charconv>

namespace {

bool wholeNumber(const std::string& text, int& value) {
    // At most 9 digits, so any accepted text fits in an int. The digit loop rejects signs, blanks
    // and an empty part such as the one in "/3".
    if (text.empty() || text.size() > 9) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

bool parseShard(const std::string& text, FleetShard& shard, std::string& error) {
    const size_t slash = text.find('/');
    FleetShard parsed;
    // Example: "2/3" gives index 2 and count 3 and is accepted. "3/2", "0/1" and "1/5000" are
    // rejected because index exceeds count, index is below 1, or count is above the maximum.
    if (slash == std::string::npos || !wholeNumber(text.substr(0, slash), parsed.index) ||
        !wholeNumber(text.substr(slash + 1), parsed.count) || parsed.count < 1 || parsed.count > kFleetMaxShards ||
        parsed.index < 1 || parsed.index > parsed.count) {
        error = "--shard needs K/N: shard K of N, 1 <= K <= N <= " + std::to_string(kFleetMaxShards) + " (got '" +
                text + "')";
        return false;
    }
    shard = parsed;
    return true;
}

uint64_t stableHash(const std::string& text) {
    // The FNV-1a 64-bit offset basis and prime. Each byte is taken as unsigned, so the hash does
    // not depend on whether char is signed.
    uint64_t hash = 14695981039346656037ull;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

int shardOfAddress(const std::string& address, int count) {
    if (count <= 1) return 1;
    // Hashes switchKey's text, so "host" and "host:161" land in one shard. The remainder 0 to
    // count-1 is shifted to 1 to count: with count 4, a remainder of 3 is shard 4.
    return static_cast<int>(stableHash(switchKey(address)) % static_cast<uint64_t>(count)) + 1;
}

std::vector<FleetSwitch> switchesOfShard(const std::vector<FleetSwitch>& switches, const FleetShard& shard) {
    std::vector<FleetSwitch> kept;
    for (const FleetSwitch& candidate : switches) {
        if (shardOfAddress(candidate.address, shard.count) == shard.index) kept.push_back(candidate);
    }
    return kept;
}

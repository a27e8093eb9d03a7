// A bounded memory of the messages seen lately, each by a key: the
// listener's memory of the informs it answered (a sender that did not get
// the answer sends the same inform again) and of the authenticated SNMPv3
// notifications it took (an exact copy sent again is a replay). A key is
// kept for `keepSeconds`; beyond `maxKeys` the oldest goes first.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <unordered_set>
#include <utility>

class RecentMessages {
public:
    RecentMessages(size_t maxKeys, double keepSeconds) : _maxKeys(maxKeys == 0 ? 1 : maxKeys), _keep(keepSeconds) {}

    // Whether `key` was remembered within the last keepSeconds before `now`
    // (seconds on a monotonic clock).
    bool seen(const std::string& key, double now);
    // Remembers `key` from `now` on.
    void remember(const std::string& key, double now);

    size_t size() const { return _keys.size(); }

private:
    void forgetOld(double now);

    const size_t _maxKeys;
    const double _keep;
    std::unordered_set<std::string> _keys;
    std::deque<std::pair<double, std::string>> _order;  // oldest first
};

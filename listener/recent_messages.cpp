/*
 * Keeps keys in a set for lookup and a deque, oldest first, for expiry and the size bound.
 */
#include "listener/recent_messages.h"

void RecentMessages::forgetOld(double now) {
    while (!_order.empty() && now - _order.front().first > _keep) {
        _keys.erase(_order.front().second);
        _order.pop_front();
    }
}

bool RecentMessages::seen(const std::string& key, double now) {
    forgetOld(now);
    return _keys.count(key) > 0;
}

void RecentMessages::remember(const std::string& key, double now) {
    forgetOld(now);
    // A key already held keeps its first time.
    if (!_keys.insert(key).second) return;
    // Makes room by dropping the oldest.
    while (_order.size() >= _maxKeys) {
        _keys.erase(_order.front().second);
        _order.pop_front();
    }
    _order.emplace_back(now, key);
}

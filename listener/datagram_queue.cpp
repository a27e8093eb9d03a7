/*
 * A bounded hand-off guarded by one mutex. `push` appends what fits under the byte bound and wakes
 * the consumer; `popAll` takes everything at once; and the consumer must `release` each footprint
 * to free room again. After `close`, pushes are refused and `popAll` drains what is left, then
 * returns false.
 */
#include "listener/datagram_queue.h"

#include <utility>

size_t DatagramQueue::push(std::vector<Datagram>& batch, std::vector<uint8_t>* accepted) {
    size_t dropped = 0;
    bool added = false;
    if (accepted != nullptr) accepted->assign(batch.size(), 0);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (size_t i = 0; i < batch.size(); ++i) {
            Datagram& datagram = batch[i];
            const size_t bytes = footprint(datagram);
            // The bound is checked per datagram, so a large one can be refused while a smaller one
            // after it still fits.
            if (_closed || _bytes + bytes > _capacity) {
                ++dropped;
                continue;
            }
            _bytes += bytes;
            _items.push_back(std::move(datagram));
            if (accepted != nullptr) (*accepted)[i] = 1;
            added = true;
        }
    }
    batch.clear();
    // The consumer is woken outside the lock, and only when something was added.
    if (added) _ready.notify_one();
    return dropped;
}

bool DatagramQueue::popAll(std::deque<Datagram>& out) {
    out.clear();
    std::unique_lock<std::mutex> lock(_mutex);
    // The wait ends on a queued datagram or on close; close with nothing queued returns false.
    _ready.wait(lock, [this] { return !_items.empty() || _closed; });
    if (_items.empty()) return false;
    out.swap(_items);
    return true;
}

void DatagramQueue::release(size_t bytes) {
    std::lock_guard<std::mutex> lock(_mutex);
    // The release is capped at what is held, so releasing too much leaves 0 instead of wrapping
    // around.
    _bytes -= bytes < _bytes ? bytes : _bytes;
}

void DatagramQueue::close() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _closed = true;
    }
    _ready.notify_all();
}

size_t DatagramQueue::size() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _items.size();
}

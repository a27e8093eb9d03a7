// The queue between the receiving thread and the converting thread: whole
// datagrams with their arrival time and source address, bounded by the bytes
// they hold. A datagram that does not fit is refused (the receiver counts
// it); nothing waits for room, so the receiver never falls behind the socket
// because the conversion is slow.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <mutex>
#include <vector>

struct Datagram {
    std::vector<uint8_t> bytes;
    sockaddr_storage source{};
    socklen_t sourceLength = 0;
    timespec arrival{};  // CLOCK_REALTIME when the receiver read it
    // An SNMPv2c inform the converter answers from its own bytes once its
    // record is written (listener/inform_answer.h): where its PDU tag lies
    // (0: none), and the local address it was sent to (the answer's source).
    size_t informTag = 0;
    in_pktinfo destination{};
    bool haveDestination = false;
};

class DatagramQueue {
public:
    explicit DatagramQueue(size_t capacityBytes) : _capacity(capacityBytes) {}

    // The bytes a datagram takes in the queue: its payload and its
    // bookkeeping.
    static size_t footprint(const Datagram& datagram) { return datagram.bytes.size() + sizeof(Datagram) + 32; }

    // Appends what fits of `batch`, in order, and clears it; returns how many
    // did not fit (they are dropped). Once closed, everything is refused.
    // `accepted`, when given, gets one flag per datagram of the batch.
    size_t push(std::vector<Datagram>& batch, std::vector<uint8_t>* accepted = nullptr);

    // Moves every queued datagram into `out` (emptied first), waiting until
    // there is one or the queue is closed. False when closed and empty. The
    // datagrams handed out still count against the bound until release.
    bool popAll(std::deque<Datagram>& out);

    // A datagram handed out by popAll is done with: its footprint is free.
    void release(size_t bytes);

    // No more datagrams come: popAll returns what is left, then false.
    void close();

    // Datagrams waiting now (not counting those handed out).
    size_t size() const;

private:
    const size_t _capacity;
    mutable std::mutex _mutex;
    std::condition_variable _ready;
    std::deque<Datagram> _items;
    size_t _bytes = 0;
    bool _closed = false;
};

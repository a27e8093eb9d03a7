// The receiving side of the listener: reads datagrams from the socket as
// fast as they come, stamps each with its arrival time and source address
// and queues it. It never converts anything, so a slow file system does not
// make the socket overflow; what the queue cannot take is dropped and
// counted, and the kernel's own drops on the socket are read back too.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "listener/datagram_queue.h"
#include "listener/listener_counts.h"

// Asks the kernel for a receive buffer of `bytes` (SO_RCVBUFFORCE where the
// process may, else SO_RCVBUF, which the kernel caps at net.core.rmem_max)
// and turns on the socket's drop counter. Returns the size obtained.
size_t setUpReceiveSocket(int socket, size_t bytes);

// The receiving thread's events besides the socket.
struct ReceiverControl {
    int signalFd = -1;         // signalfd for SIGINT, SIGTERM and SIGUSR1
    int wakeFd = -1;           // eventfd: the converter is done or wants no more
    double idleTimeout = 0;    // seconds without a datagram that end the run; 0: none
    std::function<void()> printCounts;  // on SIGUSR1
    std::atomic<bool>* abandon = nullptr;  // set on a second stop signal
};

class DatagramReceiver {
public:
    DatagramReceiver(int socket, DatagramQueue& queue, ListenerCounts& counts);

    // The thread's body: reads until SIGINT/SIGTERM, the idle timeout or the
    // wake event; then reads what still waits in the socket and closes the
    // queue (when woken, the converter wants no more: what was read stays
    // queued, counted as not yet converted). Until the wake event it keeps
    // answering SIGUSR1, and a second SIGINT/SIGTERM sets *control.abandon:
    // the converter stops without the rest of the queue.
    void run(const ReceiverControl& control);

    // Reads every datagram waiting in the socket now, without blocking, and
    // queues them. Returns how many were read.
    size_t readWaiting();

    // Brings counts.droppedByKernel up to date with the socket's drop count.
    void updateKernelDrops();

private:
    // One signal from the signalfd: true when it asks to stop.
    bool handleSignal(const ReceiverControl& control);

    int _socket;
    DatagramQueue& _queue;
    ListenerCounts& _counts;
    uint32_t _overflowSeen = 0;  // the last SO_RXQ_OVFL count
    // recvmmsg's batch: one full-size buffer per message.
    std::vector<uint8_t> _buffers;
    std::vector<sockaddr_storage> _sources;
    std::vector<uint8_t> _controls;
    std::vector<Datagram> _batch;
};

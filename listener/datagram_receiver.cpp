#include "listener/datagram_receiver.h"

#include "listener/inform_answer.h"

#include <linux/sock_diag.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstring>
#include <ctime>

namespace {

constexpr size_t kBatch = 32;
constexpr size_t kMaxDatagram = 65536;  // the largest UDP payload fits
constexpr size_t kControlSpace = 256;   // SO_RXQ_OVFL and the packet-info the transport turned on
// After a read, the thread lets datagrams gather this long before it looks
// again: a steady stream then costs one wake-up per interval instead of one
// per datagram. The receive buffer holds what comes meanwhile many times
// over (a millisecond of four senders at full speed is well under a
// megabyte).
constexpr long kGatherNanoseconds = 1000000;

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

size_t setUpReceiveSocket(int socket, size_t bytes) {
    const int asked = bytes > static_cast<size_t>(INT_MAX / 2) ? INT_MAX / 2 : static_cast<int>(bytes);
    if (setsockopt(socket, SOL_SOCKET, SO_RCVBUFFORCE, &asked, sizeof asked) != 0) {
        setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &asked, sizeof asked);
    }
    const int one = 1;
    setsockopt(socket, SOL_SOCKET, SO_RXQ_OVFL, &one, sizeof one);
    int obtained = 0;
    socklen_t length = sizeof obtained;
    if (getsockopt(socket, SOL_SOCKET, SO_RCVBUF, &obtained, &length) != 0) return 0;
    // The kernel doubles the size it is given, for its own bookkeeping.
    return static_cast<size_t>(obtained) / 2;
}

DatagramReceiver::DatagramReceiver(int socket, DatagramQueue& queue, ListenerCounts& counts)
    : _socket(socket),
      _queue(queue),
      _counts(counts),
      _buffers(kBatch * kMaxDatagram),
      _sources(kBatch),
      _controls(kBatch * kControlSpace) {
    _batch.reserve(kBatch);
}

size_t DatagramReceiver::readWaiting() {
    size_t total = 0;
    while (true) {
        mmsghdr messages[kBatch];
        iovec vectors[kBatch];
        for (size_t i = 0; i < kBatch; ++i) {
            vectors[i] = iovec{_buffers.data() + i * kMaxDatagram, kMaxDatagram};
            messages[i] = mmsghdr{};
            messages[i].msg_hdr.msg_name = &_sources[i];
            messages[i].msg_hdr.msg_namelen = sizeof(sockaddr_storage);
            messages[i].msg_hdr.msg_iov = &vectors[i];
            messages[i].msg_hdr.msg_iovlen = 1;
            messages[i].msg_hdr.msg_control = _controls.data() + i * kControlSpace;
            messages[i].msg_hdr.msg_controllen = kControlSpace;
        }
        const int received = recvmmsg(_socket, messages, kBatch, MSG_DONTWAIT, nullptr);
        if (received < 0) {
            if (errno == EINTR) continue;
            break;  // EAGAIN: nothing more waits; anything else ends this round too
        }
        timespec arrival{};
        clock_gettime(CLOCK_REALTIME, &arrival);
        for (int i = 0; i < received; ++i) {
            msghdr& header = messages[i].msg_hdr;
            Datagram datagram;
            for (cmsghdr* control = CMSG_FIRSTHDR(&header); control != nullptr;
                 control = CMSG_NXTHDR(&header, control)) {
                if (control->cmsg_level == SOL_SOCKET && control->cmsg_type == SO_RXQ_OVFL) {
                    uint32_t overflow = 0;
                    std::memcpy(&overflow, CMSG_DATA(control), sizeof overflow);
                    if (overflow > _overflowSeen) _overflowSeen = overflow;
                } else if (control->cmsg_level == IPPROTO_IP && control->cmsg_type == IP_PKTINFO) {
                    std::memcpy(&datagram.destination, CMSG_DATA(control), sizeof(in_pktinfo));
                    datagram.haveDestination = true;
                }
            }
            const uint8_t* bytes = _buffers.data() + static_cast<size_t>(i) * kMaxDatagram;
            datagram.bytes.assign(bytes, bytes + messages[i].msg_len);
            datagram.source = _sources[i];
            datagram.sourceLength = header.msg_namelen;
            datagram.arrival = arrival;
            datagram.informTag = v2cInformTagOffset(bytes, messages[i].msg_len);
            _batch.push_back(std::move(datagram));
        }
        _counts.datagrams += static_cast<uint64_t>(received);
        const size_t dropped = _queue.push(_batch);
        if (dropped > 0) _counts.droppedByListener += dropped;
        total += static_cast<size_t>(received);
        if (static_cast<size_t>(received) < kBatch) break;
    }
    if (_overflowSeen > _counts.droppedByKernel.load()) _counts.droppedByKernel = _overflowSeen;
    return total;
}

void DatagramReceiver::updateKernelDrops() {
    // SO_MEMINFO reads the socket's drop count at any time; SO_RXQ_OVFL only
    // tells it with the next datagram.
    uint32_t memory[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof memory;
    uint64_t drops = _overflowSeen;
    if (getsockopt(_socket, SOL_SOCKET, SO_MEMINFO, memory, &length) == 0 &&
        length >= (SK_MEMINFO_DROPS + 1) * sizeof(uint32_t) && memory[SK_MEMINFO_DROPS] > drops) {
        drops = memory[SK_MEMINFO_DROPS];
    }
    if (drops > _counts.droppedByKernel.load()) _counts.droppedByKernel = drops;
}

bool DatagramReceiver::handleSignal(const ReceiverControl& control) {
    signalfd_siginfo info{};
    if (read(control.signalFd, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) return false;
    if (info.ssi_signo == SIGUSR1) {
        updateKernelDrops();
        if (control.printCounts) control.printCounts();
        return false;
    }
    return true;  // SIGINT or SIGTERM
}

void DatagramReceiver::run(const ReceiverControl& control) {
    double lastActivity = monotonicSeconds();
    bool woken = false;
    bool stop = false;
    while (!stop) {
        int waitMs = -1;
        if (control.idleTimeout > 0) {
            const double left = lastActivity + control.idleTimeout - monotonicSeconds();
            if (left <= 0) break;
            waitMs = static_cast<int>(std::ceil(left * 1000));
        }
        pollfd events[3] = {{_socket, POLLIN, 0}, {control.signalFd, POLLIN, 0}, {control.wakeFd, POLLIN, 0}};
        const int ready = poll(events, 3, waitMs);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        if (events[2].revents != 0) {
            woken = true;
            break;
        }
        if (events[1].revents != 0 && handleSignal(control)) stop = true;
        if (events[0].revents != 0 && readWaiting() > 0) {
            lastActivity = monotonicSeconds();
            if (!stop) {
                const timespec gather{0, kGatherNanoseconds};
                nanosleep(&gather, nullptr);
            }
        }
    }
    // What reached the socket before the stop is received, not lost: on a
    // stop signal it is still converted; when the converter is done (--count)
    // it stays in the queue, counted as not yet converted.
    readWaiting();
    updateKernelDrops();
    _queue.close();

    // The converter works through the queue; stay responsive to signals.
    while (!woken) {
        pollfd events[2] = {{control.signalFd, POLLIN, 0}, {control.wakeFd, POLLIN, 0}};
        if (poll(events, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (events[1].revents != 0) break;
        if (events[0].revents != 0 && handleSignal(control) && control.abandon != nullptr) *control.abandon = true;
    }
}

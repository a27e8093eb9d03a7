// UdpRelay (see udp_relay.h): one poll loop over the client-facing socket and
// one upstream socket per client address, so that each answer goes back to
// the client that asked.
#include "support/udp_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// An agent's answer held until its due time, with the client it goes back to.
struct PendingAnswer {
    Clock::time_point due;
    sockaddr_in client;
    std::string bytes;
};

// The raw address and port bytes form the key, so each client address and port gets its own
// upstream socket.
std::string keyOf(const sockaddr_in& address) {
    return std::string(reinterpret_cast<const char*>(&address.sin_addr), sizeof address.sin_addr) +
           std::string(reinterpret_cast<const char*>(&address.sin_port), sizeof address.sin_port);
}

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace

UdpRelay::UdpRelay(UdpRelayOptions options) : _options(options) {}

UdpRelay::~UdpRelay() { stop(); }

bool UdpRelay::connectTo(int agentPort, const std::string& agentAddress) {
    in_addr address{};
    // Loopback only: a relay never sends off the machine.
    if (inet_pton(AF_INET, agentAddress.c_str(), &address) != 1 || (ntohl(address.s_addr) >> 24) != 127) return false;
    // The address is kept in network order and copied straight into sin_addr when forwarding.
    _agentAddress = address.s_addr;
    _agentPort = agentPort;
    return true;
}

bool UdpRelay::start() {
    _fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (_fd < 0) return false;
    sockaddr_in local = loopback(0);
    socklen_t length = sizeof local;
    // Port 0 lets the kernel choose, and getsockname reads the choice back. The wake pipe is
    // created here too, and any failure closes the socket again.
    if (bind(_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        getsockname(_fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || pipe2(_wake, O_CLOEXEC) != 0) {
        ::close(_fd);
        _fd = -1;
        return false;
    }
    _port = ntohs(local.sin_port);
    // The thread starts last, once _fd, _port and the pipe are ready.
    _thread = std::thread([this] { loop(); });
    return true;
}

void UdpRelay::stop() {
    // A joinable thread marks a started relay. Stopping twice, or without a start, does nothing.
    if (!_thread.joinable()) return;
    const char byte = 'q';
    (void)!::write(_wake[1], &byte, 1);
    _thread.join();
    ::close(_fd);
    ::close(_wake[0]);
    ::close(_wake[1]);
    _fd = _wake[0] = _wake[1] = -1;
}

void UdpRelay::loop() {
    std::map<std::string, int> upstreamOf;       // client -> its socket to the agent
    std::map<int, sockaddr_in> clientOf;         // that socket -> the client
    std::deque<PendingAnswer> pending;           // in due order: the delay is the same for all
    char buffer[65536];
    for (;;) {
        // The set is rebuilt each round because clientOf can grow. Entry 0 is the wake pipe, entry
        // 1 the client-facing socket, and the rest are upstream sockets.
        std::vector<pollfd> fds{{_wake[0], POLLIN, 0}, {_fd, POLLIN, 0}};
        for (const auto& [fd, client] : clientOf) fds.push_back({fd, POLLIN, 0});
        int waitMs = 100;
        if (!pending.empty()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(pending.front().due - Clock::now());
            // The wait is capped at 100 ms and cut to the first answer's due time. An overdue
            // answer clamps it to 0.
            waitMs = static_cast<int>(std::clamp<long long>(left.count(), 0, 100));
        }
        poll(fds.data(), fds.size(), waitMs);
        // Stopping takes priority; answers still pending are dropped.
        if (fds[0].revents & POLLIN) break;

        if (fds[1].revents & POLLIN) {
            sockaddr_in client{};
            socklen_t length = sizeof client;
            const ssize_t n = recvfrom(_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&client), &length);
            // count is the 1-based number of this datagram among all received, dropped ones
            // included; it is 0 when recvfrom failed.
            const long count = n > 0 ? ++_received : 0;
            if (n > 0) {
                // The kernel's arrival time, not when this thread got to read
                // it: a thread the machine runs late must not move a datagram
                // after another relay's.
                timespec arrived{};
                // SIOCGSTAMPNS yields the kernel's receive time on the realtime clock. The
                // fallback reads the same clock, so the two stay comparable.
                if (ioctl(_fd, SIOCGSTAMPNS, &arrived) != 0) clock_gettime(CLOCK_REALTIME, &arrived);
                const long long at = arrived.tv_sec * 1000000000LL + arrived.tv_nsec;
                if (count == 1) _firstNs = at;
                _lastNs = at;
            }
            const int agentPort = _agentPort;
            // For example, dropFirst 1 and forwardLimit 3 forward only datagrams 2 and 3. A
            // negative forwardLimit sets no upper bound. Before connectTo, agentPort is 0 and
            // nothing is forwarded.
            const bool forward = n > 0 && agentPort != 0 && count > _options.dropFirst &&
                                 (_options.forwardLimit < 0 || count <= _options.forwardLimit);
            if (forward) {
                // operator[] inserts 0 for a new client, so 0 means that client has no socket yet.
                int& upstream = upstreamOf[keyOf(client)];
                if (upstream == 0) {
                    upstream = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
                    clientOf[upstream] = client;
                }
                sockaddr_in agent = loopback(agentPort);
                agent.sin_addr.s_addr = _agentAddress;
                // The unbound upstream socket gets an ephemeral port on its first send, and the
                // agent's answers arrive on it.
                sendto(upstream, buffer, static_cast<size_t>(n), 0, reinterpret_cast<const sockaddr*>(&agent),
                       sizeof agent);
            }
        }
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            const ssize_t n = recv(fds[i].fd, buffer, sizeof buffer, 0);
            if (n <= 0) continue;
            // Each answer is due delayMs after this thread read it. With one delay for all, the
            // deque stays in due order.
            pending.push_back({Clock::now() + std::chrono::milliseconds(_options.delayMs), clientOf[fds[i].fd],
                               std::string(buffer, static_cast<size_t>(n))});
        }
        const auto now = Clock::now();
        // Sends every answer that is due, oldest first.
        while (!pending.empty() && pending.front().due <= now) {
            const PendingAnswer& answer = pending.front();
            sendto(_fd, answer.bytes.data(), answer.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&answer.client),
                   sizeof answer.client);
            pending.pop_front();
        }
    }
    // Only the upstream sockets are closed here; stop() closes _fd and the pipe.
    for (const auto& [fd, client] : clientOf) ::close(fd);
}

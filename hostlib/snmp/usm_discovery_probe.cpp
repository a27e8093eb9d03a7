/*
 * Builds a minimal SNMPv3 engine ID discovery request by hand in BER and sends it over a net-snmp
 * UDP transport, then watches the socket for a reply or a queued ICMP port-unreachable error.
 * element, integer and octets encode the pieces that probeMessage puts together.
 * probeEngineDiscovery sends the same message on each attempt, and awaitAnswer polls for the
 * outcome of one attempt. The socket is told to report ICMP errors before the first send, so a
 * refusal can end the probe early.
 */
#include "hostlib/snmp/usm_discovery_probe.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "hostlib/snmp/icmp_refusal.h"

namespace {

// BER: a tag, a definite length and the contents.
std::string element(uint8_t tag, const std::string& contents) {
    // Handles lengths up to 0xffff: the short form below 0x80, otherwise 0x81 with one length byte
    // or 0x82 with two. Example: 200 content bytes give the tag, 0x81, 0xc8, then the contents.
    std::string out(1, static_cast<char>(tag));
    const size_t length = contents.size();
    if (length < 0x80) {
        out += static_cast<char>(length);
    } else if (length <= 0xff) {
        out += '\x81';
        out += static_cast<char>(length);
    } else {
        out += '\x82';
        out += static_cast<char>(length >> 8);
        out += static_cast<char>(length & 0xff);
    }
    return out + contents;
}

// Writes big-endian in as few octets as possible, and adds a leading zero when the top bit is set
// so the value stays positive. Example: 200 encodes as 02 02 00 c8, and 0 as 02 01 00.
std::string integer(uint32_t value) {
    std::string octets;
    do {
        octets.insert(octets.begin(), static_cast<char>(value & 0xff));
        value >>= 8;
    } while (value != 0);
    if (static_cast<uint8_t>(octets[0]) & 0x80) octets.insert(octets.begin(), '\0');
    return element(0x02, octets);
}

std::string octets(const std::string& text) { return element(0x04, text); }

// An SNMPv3 GetRequest without bindings, user or engine ID, marked
// reportable (RFC 3414, 4): the agent answers with a usmStatsUnknownEngineIDs
// report.
std::string probeMessage(uint32_t messageId, uint32_t requestId) {
    // msgGlobalData holds the message ID, the maximum size, the flags octet and the security
    // model.
    const std::string header = element(0x30, integer(messageId) + integer(65507) + octets("\x04") + integer(3));
    // The security parameters are a SEQUENCE wrapped in an OCTET STRING: empty engine ID, boots
    // and time zero, and empty user, authentication and privacy fields.
    const std::string security =
        octets(element(0x30, octets("") + integer(0) + integer(0) + octets("") + octets("") + octets("")));
    // A GetRequest PDU with error status and index zero and an empty binding list.
    const std::string pdu = element(0xa0, integer(requestId) + integer(0) + integer(0) + element(0x30, ""));
    const std::string scoped = element(0x30, octets("") + octets("") + pdu);
    return element(0x30, integer(3) + header + security + scoped);
}

// Lets the unique_ptr free the net-snmp transport on every return path.
struct FreeTransport {
    void operator()(netsnmp_transport* transport) const { netsnmp_transport_free(transport); }
};

// Uses the steady clock, so changes to the wall clock do not move the deadline.
double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Waits up to `seconds` for the probe's fate on the socket.
DiscoveryProbe awaitAnswer(int socket, double seconds) {
    // Each pass recomputes what is left of one fixed deadline, so interrupted polls and unread
    // datagrams do not extend the wait.
    const double deadline = secondsNow() + seconds;
    while (true) {
        const double left = deadline - secondsNow();
        if (left <= 0) return DiscoveryProbe::Silent;
        pollfd watch{socket, POLLIN, 0};
        // The wait is rounded up to whole milliseconds, so a remainder under 1 ms still waits
        // instead of polling with a zero timeout.
        const int ready = poll(&watch, 1, static_cast<int>(std::ceil(left * 1000)));
        // A poll error other than EINTR counts as silence.
        if (ready < 0 && errno != EINTR) return DiscoveryProbe::Silent;
        if (ready <= 0) continue;
        if ((watch.revents & POLLERR) != 0 && portUnreachableQueued(socket)) return DiscoveryProbe::Refused;
        if ((watch.revents & POLLIN) != 0) {
            char answer[2048];
            // Any datagram received counts as an answer, and its contents are not checked.
            // MSG_DONTWAIT keeps the read from blocking.
            if (recv(socket, answer, sizeof answer, MSG_DONTWAIT) > 0) return DiscoveryProbe::Answered;
        }
    }
}

}  // namespace

// The message and request IDs are random and masked to 31 bits, so they stay non-negative. The
// same message goes out on each of retries + 1 attempts. A failed send returns Refused if a
// port-unreachable error is queued, otherwise Unusable.
DiscoveryProbe probeEngineDiscovery(const std::string& agent, int retries, double timeoutSeconds) {
    std::unique_ptr<netsnmp_transport, FreeTransport> transport(
        netsnmp_tdomain_transport(agent.c_str(), 0, "udp"));
    if (!transport || transport->sock < 0 || transport->f_send == nullptr) return DiscoveryProbe::Unusable;
    watchIcmpErrors(transport->sock);
    std::random_device random;
    const std::string message = probeMessage(random() & 0x7fffffff, random() & 0x7fffffff);
    for (int attempt = 0; attempt <= retries; ++attempt) {
        void* opaque = nullptr;
        int opaqueLength = 0;
        if (transport->f_send(transport.get(), message.data(), static_cast<int>(message.size()), &opaque,
                              &opaqueLength) < 0) {
            return portUnreachableQueued(transport->sock) ? DiscoveryProbe::Refused : DiscoveryProbe::Unusable;
        }
        const DiscoveryProbe fate = awaitAnswer(transport->sock, timeoutSeconds);
        if (fate != DiscoveryProbe::Silent) return fate;
    }
    return DiscoveryProbe::Silent;
}

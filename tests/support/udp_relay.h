// UdpRelay: a simulated switch's address in front of a real agent (snmpsimd)
// for tests of many switches: a UDP port on 127.0.0.1 that forwards each
// datagram to the agent and its answer back, optionally
//   - after a delay, as a switch's agent and the network take time to answer
//     (so that a run of many small switches waits on answers, as real ones do);
//   - only for the first `forwardLimit` datagrams, then never again: a switch
//     that stops answering halfway (0: a switch that never answers);
//   - dropping the first `dropFirst` datagrams: a switch that answers only
//     from its second contact on.
//
//   UdpRelay relay({.delayMs = 15});
//   ASSERT_TRUE(relay.start());           // its port is known from here on
//   relay.connectTo(sim.port());          // may come later: a recording can
//   run("pelmora collect " + relay.endpoint() + " -c sw01");  // name the port
//
// Datagrams that arrive before connectTo are dropped. One thread per relay;
// stop() (or the destructor) ends it.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstddef>
#include <string>
#include <thread>

struct UdpRelayOptions {
    int delayMs = 0;
    long forwardLimit = -1;  // datagrams received (dropped ones too) up to which it forwards; -1: all
    long dropFirst = 0;
};

class UdpRelay {
public:
    explicit UdpRelay(UdpRelayOptions options = {});
    ~UdpRelay();
    UdpRelay(const UdpRelay&) = delete;
    UdpRelay& operator=(const UdpRelay&) = delete;

    bool start();
    // The agent's UDP port, on 127.0.0.1 or another loopback IPv4 address
    // (e.g. "127.0.0.7"). False when the address is none.
    bool connectTo(int agentPort, const std::string& agentAddress = "127.0.0.1");
    void stop();

    int port() const { return _port; }
    std::string endpoint() const { return "127.0.0.1:" + std::to_string(_port); }
    long received() const { return _received.load(); }  // datagrams from clients
    // When the first and the last datagram from a client arrived (the
    // kernel's receive time, nanoseconds of the real-time clock; 0 before the
    // first): the span in which a client was talking to this switch.
    long long firstReceivedNs() const { return _firstNs.load(); }
    long long lastReceivedNs() const { return _lastNs.load(); }

private:
    void loop();

    std::atomic<int> _agentPort{0};
    std::atomic<uint32_t> _agentAddress{0};  // network order
    UdpRelayOptions _options;
    int _fd = -1;
    int _wake[2] = {-1, -1};
    int _port = 0;
    std::atomic<long> _received{0};
    std::atomic<long long> _firstNs{0};
    std::atomic<long long> _lastNs{0};
    std::thread _thread;
};

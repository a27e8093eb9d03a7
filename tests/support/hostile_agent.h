// Peers that misbehave, for tests that cross the wire:
//
// HostileAgent runs tools/hostile_agent.py, an SNMP agent on a free loopback
// port that serves a recording and bends its answers on request (the same
// OID again, wrong types, wrong request ids, garbage, dying, ...; the tool's
// help lists them). It is stopped by its process id; should the test process
// die first, the agent ends by itself (it watches its parent and has a
// lifetime bound).
//
//   HostileAgent agent(recordingPath, {"--misbehave", "same-oid"});
//   ASSERT_TRUE(agent.start());
//   run pelmora collect agent.endpoint() ...
//
// SilentUdpPort holds a bound loopback UDP socket that never answers: a
// request to it times out (a port where nothing is bound would be refused
// at once with ICMP port unreachable instead).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class HostileAgent {
public:
    HostileAgent(std::string recordingPath, std::vector<std::string> arguments, std::string address = "127.0.0.1");
    ~HostileAgent();
    HostileAgent(const HostileAgent&) = delete;
    HostileAgent& operator=(const HostileAgent&) = delete;

    // Launches the agent and waits until it has printed its port; false when
    // it could not be started or printed nothing within timeoutSeconds.
    bool start(int timeoutSeconds = 30);
    void stop();  // by its pid; idempotent
    // Waits until the agent has ended by itself (a "die" misbehaviour); false
    // when it still runs after timeoutSeconds.
    bool ended(int timeoutSeconds);
    bool running() const { return _pid > 0; }
    int port() const { return _port; }
    std::string endpoint() const;  // "127.0.0.1:PORT" or "udp6:[::1]:PORT"
    std::string errors() const;    // what the agent wrote on standard error

private:
    std::string _recording;
    std::vector<std::string> _arguments;
    std::string _address;
    std::string _directory;
    pid_t _pid = -1;
    int _port = 0;
};

class SilentUdpPort {
public:
    explicit SilentUdpPort(const std::string& address = "127.0.0.1");
    ~SilentUdpPort();
    SilentUdpPort(const SilentUdpPort&) = delete;
    SilentUdpPort& operator=(const SilentUdpPort&) = delete;
    int port() const { return _port; }
    std::string endpoint() const;
    bool received() const;  // a datagram arrived (and waits unread)

private:
    std::string _address;
    int _fd = -1;
    int _port = 0;
};

// HostileAgent and SilentUdpPort (see hostile_agent.h).
#include "support/hostile_agent.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/snmpsim.h"
#include "support/test_process.h"

namespace {

// PELMORA_SOURCE_DIR is pasted in as a string literal at build time, so the script is run from the
// source tree.
const char* const kAgentScript = PELMORA_SOURCE_DIR "/tools/hostile_agent.py";

std::string endpointOf(const std::string& address, int port) {
    if (address.find(':') != std::string::npos) return "udp6:[" + address + "]:" + std::to_string(port);
    return address + ":" + std::to_string(port);
}

}  // namespace

HostileAgent::HostileAgent(std::string recordingPath, std::vector<std::string> arguments, std::string address)
    : _recording(std::move(recordingPath)), _arguments(std::move(arguments)), _address(std::move(address)) {}

// Stops the agent before removing the directory, because the agent writes its port and errors
// files there.
HostileAgent::~HostileAgent() {
    stop();
    if (!_directory.empty()) removeTree(_directory);
}

// Returns true at once while a process is held. The script's standard output goes to the file
// "port", and a complete line there is taken as the port. The loop also detects a child that exits
// early, and on timeout it kills the child.
bool HostileAgent::start(int timeoutSeconds) {
    if (_pid > 0) return true;
    if (_directory.empty()) _directory = makeTempDir("pelmora-hostile");
    const std::string out = _directory + "/port", err = _directory + "/errors";
    // The lifetime of 600 bounds how long an agent that is never stopped can keep running.
    std::vector<std::string> args = {"python3", kAgentScript, "--recording", _recording, "--address", _address,
                                     "--lifetime", "600"};
    args.insert(args.end(), _arguments.begin(), _arguments.end());
    const pid_t pid = spawnProcess(args, {}, out, err);
    if (pid < 0) return false;
    _pid = pid;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string text = readFile(out);
        // Only a line ending in a newline counts, so a number that is still being written is not
        // read; "41234\n" gives port 41234, while "412" is waited on.
        if (!text.empty() && text.back() == '\n') {
            _port = std::atoi(text.c_str());
            // atoi yields 0 for text that is not a number, which makes start return false while
            // _pid stays set, so stop still ends the process.
            return _port > 0;
        }
        int status = 0;
        // A child that has already exited is reaped here, and _pid is cleared so that stop and
        // running see no process.
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // No port was printed in time, so the agent is terminated and reaped.
    stop();
    return false;
}

// Sends SIGTERM, then blocks until the process is reaped; setting _pid to -1 turns later calls
// into no-ops.
void HostileAgent::stop() {
    if (_pid <= 0) return;
    kill(_pid, SIGTERM);
    int status = 0;
    waitpid(_pid, &status, 0);
    _pid = -1;
}

// Only polls and never signals the process; returns true at once when no process is held.
bool HostileAgent::ended(int timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (_pid > 0) {
        int status = 0;
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            break;
        }
        // The check comes after waitpid, so an exit that happens right at the deadline is still
        // seen.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::string HostileAgent::endpoint() const { return endpointOf(_address, _port); }

// Empty until start has created the directory.
std::string HostileAgent::errors() const { return _directory.empty() ? "" : readFile(_directory + "/errors"); }

// The family is chosen by a colon in the address. If the text does not parse, or socket, bind or
// getsockname fails, _port stays 0.
SilentUdpPort::SilentUdpPort(const std::string& address) : _address(address) {
    const bool ipv6 = address.find(':') != std::string::npos;
    sockaddr_storage local{};
    socklen_t length = 0;
    if (ipv6) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&local);
        in6->sin6_family = AF_INET6;
        if (inet_pton(AF_INET6, address.c_str(), &in6->sin6_addr) != 1) return;
        length = sizeof *in6;
    } else {
        auto* in4 = reinterpret_cast<sockaddr_in*>(&local);
        in4->sin_family = AF_INET;
        if (inet_pton(AF_INET, address.c_str(), &in4->sin_addr) != 1) return;
        length = sizeof *in4;
    }
    // The address carries port 0, so bind lets the kernel pick a free port, which getsockname
    // reads back.
    _fd = socket(local.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (_fd < 0) return;
    if (bind(_fd, reinterpret_cast<sockaddr*>(&local), length) != 0 ||
        getsockname(_fd, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return;
    _port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&local)->sin6_port
                       : reinterpret_cast<sockaddr_in*>(&local)->sin_port);
}

SilentUdpPort::~SilentUdpPort() {
    if (_fd >= 0) close(_fd);
}

std::string SilentUdpPort::endpoint() const { return endpointOf(_address, _port); }

// Peeks without blocking or consuming, so a datagram stays queued and repeated calls agree; a
// zero-length datagram also counts, because recv then returns 0 rather than -1.
bool SilentUdpPort::received() const {
    char byte = 0;
    return _fd >= 0 && recv(_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) >= 0;
}

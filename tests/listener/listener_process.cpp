/*
 * Helpers for the listener's end-to-end tests: they run the built binary as a child whose standard
 * output is read through a pipe, and send UDP datagrams to loopback. start spawns the child, waits
 * for its first "listening on " line and takes the port from after the last colon. readLine splits
 * the buffered pipe chunks into lines, and stop signals the child, drains its output, then reaps
 * it within a deadline. Calls go start, readLine any number of times, then stop; the destructor
 * kills and reaps any child that stop did not reap.
 */
#include "listener/listener_process.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "support/test_process.h"

// Built by string-literal concatenation with the build's PELMORA_BINARY_DIR macro.
const char* const kPelmora = PELMORA_BINARY_DIR "/cli/pelmora";

namespace {

// Generous bounds that only matter when something hangs; no result depends
// on timing.
constexpr int kLineWaitMs = 20000;
constexpr int kExitWaitMs = 20000;

}  // namespace

int runCommand(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
    return runProcess(argv, environment).exitStatus;
}

sockaddr_in loopbackAddress(int port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return to;
}

void sendDatagram(int port, const std::string& bytes) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    // A fatal assertion here returns from sendDatagram only, which is why it returns void.
    ASSERT_GE(fd, 0);
    sockaddr_in to = loopbackAddress(port);
    const ssize_t sent = sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    // Closed before the check so a short send does not leak the socket.
    close(fd);
    ASSERT_EQ(sent, static_cast<ssize_t>(bytes.size()));
}

ListenerProcess::~ListenerProcess() {
    if (_pid > 0) {
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
    if (_out >= 0) close(_out);
}

bool ListenerProcess::start(const std::string& listen, const std::string& dir, const std::string& stderrPath,
                            const std::vector<std::string>& options, const std::vector<std::string>& environment) {
    std::vector<std::string> argv = {kPelmora, "traps", "--listen", listen, "-o", dir, "--timeout", "120", "-v"};
    argv.insert(argv.end(), options.begin(), options.end());
    _pid = spawnProcessPiped(argv, environment, stderrPath, _out);
    if (_pid <= 0) return false;
    const std::optional<std::string> ready = readLine();
    const std::string prefix = "listening on ";
    // rfind(prefix, 0) only matches at position 0, so it tests that the line starts with prefix.
    if (!ready || ready->rfind(prefix, 0) != 0) return false;
    _address = ready->substr(prefix.size());
    _port = std::atoi(_address.substr(_address.rfind(':') + 1).c_str());
    return _port > 0;
}

std::optional<std::string> ListenerProcess::readLine() {
    while (true) {
        const size_t end = _buffer.find('\n');
        if (end != std::string::npos) {
            std::string line = _buffer.substr(0, end);
            _buffer.erase(0, end + 1);
            return line;
        }
        pollfd ready{_out, POLLIN, 0};
        // A timeout or error gives nullopt; a partial line without '\n' stays buffered.
        if (poll(&ready, 1, kLineWaitMs) <= 0) return std::nullopt;
        char chunk[4096];
        const ssize_t n = read(_out, chunk, sizeof chunk);
        if (n <= 0) return std::nullopt;
        _buffer.append(chunk, static_cast<size_t>(n));
    }
}

std::vector<std::string> ListenerProcess::stop(int signalNumber, int& status) {
    std::vector<std::string> lines;
    status = -1;
    if (_pid <= 0) return lines;
    if (signalNumber != 0) kill(_pid, signalNumber);
    while (std::optional<std::string> line = readLine()) lines.push_back(*line);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kExitWaitMs);
    int raw = 0;
    while (waitpid(_pid, &raw, WNOHANG) == 0) {
        // Leaves _pid set, so the destructor still kills the child; status stays -1.
        if (std::chrono::steady_clock::now() > deadline) return lines;
        usleep(10000);
    }
    _pid = -1;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return lines;
}

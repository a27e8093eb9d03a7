// SnmpSimulator: starts, probes and stops a private snmpsimd (see snmpsim.h).
#include "support/snmpsim.h"
#include "support/test_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

// Passed to posix_spawn, so snmpsimd inherits this process's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// A fixed absolute path, because posix_spawn below does not search PATH.
const char* const kSimulator = "/usr/bin/snmpsimd";

std::vector<uint64_t> oidKey(const std::string& line) {
    std::vector<uint64_t> key;
    std::string oid = line.substr(0, line.find('|'));
    size_t at = 0;
    while (at < oid.size()) {
        size_t dot = oid.find('.', at);
        if (dot == std::string::npos) dot = oid.size();
        if (dot > at) key.push_back(std::strtoull(oid.c_str() + at, nullptr, 10));
        at = dot + 1;
    }
    return key;
}

// Overwrites an existing target and reports any filesystem error as false instead of throwing.
bool copyFile(const std::string& from, const std::string& to) {
    std::error_code error;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
    return !error;
}

// BER pieces of the readiness probe: an SNMPv2c GET of sysDescr.0.
void appendLength(std::string& out, size_t length) {
    // Lengths below 128 take one byte. Longer ones take a count byte with the high bit set,
    // followed by the big-endian length bytes, so 300 gives 0x82 0x01 0x2c.
    if (length < 0x80) {
        out.push_back(static_cast<char>(length));
        return;
    }
    std::string bytes;
    for (; length > 0; length >>= 8) bytes.insert(bytes.begin(), static_cast<char>(length & 0xff));
    out.push_back(static_cast<char>(0x80 | bytes.size()));
    out += bytes;
}

std::string tlv(unsigned char tag, const std::string& content) {
    std::string out(1, static_cast<char>(tag));
    appendLength(out, content.size());
    return out + content;
}

// The message holds the version INTEGER 1 (v2c), the community, and a GetRequest PDU (0xa0) with
// the request id, error-status 0, error-index 0 and one binding whose value is NULL.
std::string probePacket(const std::string& community, uint32_t requestId) {
    std::string id;
    // The id is written as four big-endian bytes.
    for (int shift = 24; shift >= 0; shift -= 8) id.push_back(static_cast<char>((requestId >> shift) & 0xff));
    id[0] = static_cast<char>(id[0] & 0x7f);  // keep the INTEGER positive
    const std::string sysDescr("\x2b\x06\x01\x02\x01\x01\x01\x00", 8);
    std::string binding = tlv(0x30, tlv(0x06, sysDescr) + std::string("\x05\x00", 2));
    std::string pdu = tlv(0x02, id) + tlv(0x02, std::string(1, '\0')) + tlv(0x02, std::string(1, '\0')) +
                      tlv(0x30, binding);
    return tlv(0x30, tlv(0x02, std::string(1, '\x01')) + tlv(0x04, community) + tlv(0xa0, pdu));
}

}  // namespace

// Returns the non-comment lines sorted by numeric OID, each ending in a newline and without a
// leading dot; "1.3.6.1.10|4|a" and ".1.3.6.1.2|4|b" come out as
// "1.3.6.1.2|4|b\n1.3.6.1.10|4|a\n".
std::string sortSnmprecText(const std::string& text) {
    // Keyed by the numeric OID; a later line for the same OID replaces an
    // earlier one, as snmpsim's own tools keep the last record.
    std::map<std::vector<uint64_t>, std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Trailing white space is dropped, as snmpsim itself reads its files.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // The dot is stripped before keying, so ".1.2" and "1.2" share a key and the later line
        // wins.
        if (line[0] == '.') line.erase(0, 1);
        lines[oidKey(line)] = line;
    }
    std::string out;
    for (const auto& [key, value] : lines) out += value + "\n";
    return out;
}

namespace {

// A loopback socket address of either family ("127.0.0.1" or "::1").
struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family = AF_UNSPEC;

    // The port is stored in network order. Returns false when the text is not a valid address of
    // the chosen family; family and length are already set by then.
    bool set(const std::string& address, int port) {
        if (address.find(':') != std::string::npos) {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
            v6->sin6_family = family = AF_INET6;
            v6->sin6_port = htons(static_cast<uint16_t>(port));
            length = sizeof(sockaddr_in6);
            return inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1;
        }
        auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
        v4->sin_family = family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        length = sizeof(sockaddr_in);
        return inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1;
    }
    // Returns the stored port in host order, read from whichever family set() chose.
    int port() const {
        return ntohs(family == AF_INET6 ? reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port
                                        : reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
    }
    sockaddr* raw() { return reinterpret_cast<sockaddr*>(&storage); }
};

}  // namespace

// Binds port 0 so the kernel picks a free port, reads it back and closes the socket; returns 0 on
// any failure. The port is free only at that moment, which is why start retries on a new port.
int freeUdpPort(const std::string& address) {
    SocketAddress local;
    if (!local.set(address, 0)) return 0;
    int fd = socket(local.family, SOCK_DGRAM, 0);
    if (fd < 0) return 0;
    int port = 0;
    if (bind(fd, local.raw(), local.length) == 0) {
        socklen_t length = sizeof local.storage;
        if (getsockname(fd, local.raw(), &length) == 0) port = local.port();
    }
    ::close(fd);
    return port;
}

// Unlike freeUdpPort, this keeps the socket open so the port stays held. The caller owns the
// returned descriptor; on failure it gets -1 and port is left untouched.
int boundLoopbackUdpSocket(int& port) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

// Looks for a port in [10000, start of the ephemeral range) that can be bound, so nothing listens
// there and a request to it is refused. Returns 0 when none is found after 200 tries.
int refusingUdpPort(const std::string& address) {
    // Ports from 10000 up to the start of the ephemeral range; the kernel
    // hands out ports of that range only to sockets that bind port 0.
    int ephemeralLow = 32768;
    if (FILE* range = std::fopen("/proc/sys/net/ipv4/ip_local_port_range", "r")) {
        // If the file is missing or unreadable, the value stays 32768.
        if (std::fscanf(range, "%d", &ephemeralLow) != 1) ephemeralLow = 32768;
        std::fclose(range);
    }
    constexpr int kLow = 10000;
    // With fewer than about a hundred ports of room, it gives up and returns 0.
    if (ephemeralLow <= kLow + 100) return 0;
    SocketAddress local;
    if (!local.set(address, 0)) return 0;
    // Seeded from the pid, so parallel test binaries try different sequences. The variable is
    // static, so successive calls in one binary continue the sequence instead of repeating it.
    static unsigned next = static_cast<unsigned>(getpid()) * 7919u;
    for (int attempt = 0; attempt < 200; ++attempt) {
        // Spreads successive counter values over the range, using unsigned arithmetic, which wraps
        // by definition; with ephemeralLow 32768 the result lies in 10000..32767.
        const int port = kLow + static_cast<int>(next++ * 2654435761u % static_cast<unsigned>(ephemeralLow - kLow));
        if (!local.set(address, port)) return 0;
        const int fd = socket(local.family, SOCK_DGRAM, 0);
        if (fd < 0) return 0;
        const bool free = bind(fd, local.raw(), local.length) == 0;
        ::close(fd);
        if (free) return port;
    }
    return 0;
}

// Decompresses into a new temporary directory under the same name without ".bz2", so
// "sw.snmprec.bz2" becomes dir/sw.snmprec. On failure it returns "" and removes the directory. The
// caller owns the directory.
std::string unpackRecording(const std::string& bz2Path) {
    std::string dir = makeTempDir("pelmora-recording");
    if (dir.empty()) return "";
    std::string name = fs::path(bz2Path).filename().string();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bz2") == 0) name.resize(name.size() - 4);
    std::string target = dir + "/" + name;

    // With -c, bunzip2 writes to standard output, which spawnProcess sends to target; -k keeps the
    // compressed file.
    const pid_t pid = spawnProcess({"bunzip2", "-k", "-c", bz2Path}, {}, target, "/dev/null");
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        removeTree(dir);
        return "";
    }
    return target;
}

// data holds one snmprec file per community and cache is snmpsimd's cache directory. An empty
// _root makes start return false later.
SnmpSimulator::SnmpSimulator(std::string address) : _address(std::move(address)) {
    _root = makeTempDir("pelmora-snmpsim");
    if (_root.empty()) return;
    mkdir((_root + "/data").c_str(), 0755);
    mkdir((_root + "/cache").c_str(), 0777);
    chmod((_root + "/cache").c_str(), 0777);  // written by the unprivileged simulator user
}

SnmpSimulator::~SnmpSimulator() {
    stop();
    removeTree(_root);
}

// The file is named after the community that serves it. The community is recorded only when the
// copy succeeds, so start refuses to run when every copy has failed.
void SnmpSimulator::addRecording(const std::string& community, const std::string& path) {
    std::string target = _root + "/data/" + community + ".snmprec";
    if (copyFile(path, target)) {
        chmod(target.c_str(), 0644);
        _communities.push_back(community);
    }
}

// Writes the text sorted by numeric OID. As in addRecording, the community is recorded only when
// the write succeeded.
void SnmpSimulator::addRecordingText(const std::string& community, const std::string& text) {
    std::string target = _root + "/data/" + community + ".snmprec";
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << sortSnmprecText(text);
    out.close();
    if (out) {
        chmod(target.c_str(), 0644);
        _communities.push_back(community);
    }
}

void SnmpSimulator::addV3User(const SnmpSimV3User& user) { _v3Users.push_back(user); }

bool SnmpSimulator::ipv6() const { return _address.find(':') != std::string::npos; }

std::string SnmpSimulator::endpoint() const {
    if (ipv6()) return "udp6:[" + _address + "]:" + std::to_string(_port);
    return _address + ":" + std::to_string(_port);
}

std::string SnmpSimulator::logPath() const { return _root + "/snmpsimd.log"; }

// Takes a fresh port on every call, so a relaunch after losing the port race uses a new one. The
// log file is created beforehand with open permissions.
bool SnmpSimulator::launch() {
    _port = freeUdpPort(_address);
    if (_port == 0) return false;
    std::string log = logPath();
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
    if (fd >= 0) {
        fchmod(fd, 0666);  // the simulator may write it after dropping privileges
        ::close(fd);
    }

    std::vector<std::string> args = {kSimulator};
    // snmpsimd reads its options in order: an engine ID opens a new engine,
    // and the data and endpoints after it belong to that engine.
    if (!_v3EngineId.empty()) args.push_back("--v3-engine-id=" + _v3EngineId);
    // These options follow any engine ID, so the data directory and endpoint belong to that
    // engine.
    args.insert(args.end(), {
        "--data-dir=" + _root + "/data",
        "--cache-dir=" + _root + "/cache",
        ipv6() ? "--agent-udpv6-endpoint=[" + _address + "]:" + std::to_string(_port)
               : "--agent-udpv4-endpoint=" + endpoint(),
        "--logging-method=file:" + log,
    });
    args.insert(args.end(), _options.begin(), _options.end());
    for (const SnmpSimV3User& user : _v3Users) {
        args.push_back("--v3-user=" + user.user);
        if (!user.authProtocol.empty()) {
            args.push_back("--v3-auth-key=" + user.authKey);
            args.push_back("--v3-auth-proto=" + user.authProtocol);
        }
        if (!user.privProtocol.empty()) {
            args.push_back("--v3-priv-key=" + user.privKey);
            args.push_back("--v3-priv-proto=" + user.privProtocol);
        }
    }
    // When running as root, the simulator is told to switch to an unprivileged user, which is why
    // files and directories are opened up elsewhere.
    if (geteuid() == 0) {
        args.push_back("--process-user=nobody");
        args.push_back("--process-group=nogroup");
    }
    // argv points into the strings of args, which must stay alive until posix_spawn returns.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input comes from /dev/null, standard output is appended to the log, and standard
    // error is duplicated from it.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_APPEND, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, kSimulator, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number rather than setting errno; on failure no pid is recorded
    // and no watchdog is started.
    if (rc != 0) return false;
    _pid = pid;
    // Started after _pid is set, because the forked watchdog uses its copy of _pid.
    startWatchdog();
    return true;
}

// A test binary that crashes or is killed never runs the destructor, and
// the simulator would outlive it. A small watchdog process holds the read end
// of a pipe whose write end only this process holds (close-on-exec keeps it
// out of snmpsimd): when the pipe reaches end-of-file without the "stop
// watching" byte, the test process is gone and the watchdog ends the
// simulator by its pid. (A parent-death signal would not do: snmpsimd drops
// its privileges, which clears that setting.)
void SnmpSimulator::startWatchdog() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    pid_t watchdog = fork();
    // In the child, the write end is closed, so EOF can only come from this process closing or
    // losing its own copy.
    if (watchdog == 0) {
        ::close(fds[1]);
        char byte = 0;
        ssize_t n;
        do {
            n = read(fds[0], &byte, 1);
        } while (n < 0 && errno == EINTR);
        // n == 0 (EOF) means the test process is gone; a byte means it was dismissed. _exit skips
        // the destructors and exit handlers copied from the parent.
        if (n == 0) kill(_pid, SIGTERM);
        _exit(0);
    }
    ::close(fds[0]);
    if (watchdog < 0) {
        ::close(fds[1]);
        return;
    }
    _watchdogPid = watchdog;
    _watchdogFd = fds[1];
}

// Writes the byte before closing, so the watchdog reads data instead of EOF and exits without
// signalling; then it is reaped.
void SnmpSimulator::dismissWatchdog() {
    if (_watchdogPid <= 0) return;
    const char byte = 'q';
    ssize_t written;
    do {
        written = ::write(_watchdogFd, &byte, 1);
    } while (written < 0 && errno == EINTR);
    ::close(_watchdogFd);
    int status = 0;
    waitpid(_watchdogPid, &status, 0);
    _watchdogPid = -1;
    _watchdogFd = -1;
}

// Sends one GET with the first community and returns true if any datagram comes back within the
// wait. start calls it only with at least one community.
bool SnmpSimulator::answers(int waitMilliseconds) const {
    SocketAddress peer;
    if (!peer.set(_address, _port)) return false;
    int fd = socket(peer.family, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    std::string packet = probePacket(_communities.front(), static_cast<uint32_t>(getpid()) ^ 0x5a5a);
    bool answered = false;
    if (sendto(fd, packet.data(), packet.size(), 0, peer.raw(), peer.length) == static_cast<ssize_t>(packet.size())) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, waitMilliseconds) == 1 && (wait.revents & POLLIN)) {
            char reply[2048];
            answered = recv(fd, reply, sizeof reply, 0) > 0;
        }
    }
    ::close(fd);
    return answered;
}

// Makes up to three launches within one shared deadline; each polls with 200 ms probes until an
// answer arrives. A process that exits is taken to have lost its port and is relaunched.
bool SnmpSimulator::start(int timeoutSeconds) {
    if (_pid > 0) return true;
    if (_root.empty() || _communities.empty()) return false;
    // This applies only when running as root, matching the user switch in launch.
    if (geteuid() == 0) {
        // The unprivileged simulator user must reach and read the data.
        chmod(_root.c_str(), 0755);
        chmod((_root + "/data").c_str(), 0755);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    // A port found free can be taken by someone else before snmpsimd binds
    // it; the process then exits and is launched again on a new port.
    for (int attempt = 0; attempt < 3 && std::chrono::steady_clock::now() < deadline; ++attempt) {
        if (!launch()) return false;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // The process has exited: it is reaped, its watchdog is dismissed, and the next
            // attempt begins.
            if (waitpid(_pid, &status, WNOHANG) == _pid) {
                _pid = -1;
                dismissWatchdog();
                break;
            }
            if (answers(200)) return true;
        }
        // The deadline passed while the simulator still ran without answering, so it is stopped
        // and no further attempt is made.
        if (_pid > 0) {
            stop();
            return false;
        }
    }
    return false;
}

// Sends SIGTERM, then polls 100 times at 50 ms (about 5 s) and falls back to SIGKILL with a
// blocking wait. A negative waitpid result means the pid is no longer a child, so it is dropped.
void SnmpSimulator::stop() {
    if (_pid <= 0) return;
    dismissWatchdog();  // first, so that it never signals a reaped (and reusable) pid
    kill(_pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        pid_t done = waitpid(_pid, &status, WNOHANG);
        if (done == _pid || done < 0) {
            _pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(_pid, SIGKILL);
    int status = 0;
    waitpid(_pid, &status, 0);
    _pid = -1;
}

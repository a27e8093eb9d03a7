// SnmpSimulator: a private instance of Debian's snmpsimd for tests.
//
// Each simulator gets its own temporary directory (data, index cache, log),
// listens on a free UDP port of a loopback address and serves the recordings
// added before start(); the community of a recording is the name it was added
// under. The process is stopped by its process id (never by name: other
// simulators run on the same machine at the same time). Should the test
// process die without stopping it, a watchdog process stops it instead.
//
//   SnmpSimulator sim;
//   sim.addRecordingText("public", "1.3.6.1.2.1.1.5.0|4|switch-a\n");
//   ASSERT_TRUE(sim.start());
//   session.open(sim.endpoint().c_str(), "public", 0, 1);
//
// SNMPv3: users added with addV3User before start() are served as well
// (snmpsimd's --v3-user options; a recording's SNMPv3 context name is its
// community). snmpsimd takes the keys only as options, so they show in its
// command line: use test pass phrases only.
#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "support/test_files.h"  // makeTempDir, removeTree

// One SNMPv3 user of the simulator, in snmpsimd's terms: authProtocol MD5,
// SHA, SHA224, SHA256, SHA384, SHA512 (empty: noAuthNoPriv); privProtocol
// DES, AES, AES192, AES256 (key extension of Cisco devices), AES192BLMT,
// AES256BLMT (the standard one), empty: no privacy.
struct SnmpSimV3User {
    std::string user;
    std::string authProtocol;
    std::string authKey;
    std::string privProtocol;
    std::string privKey;
};

class SnmpSimulator {
public:
    // address: a loopback address, IPv4 ("127.0.0.1") or IPv6 ("::1").
    explicit SnmpSimulator(std::string address = "127.0.0.1");
    ~SnmpSimulator();
    SnmpSimulator(const SnmpSimulator&) = delete;
    SnmpSimulator& operator=(const SnmpSimulator&) = delete;

    // Serves the .snmprec file at `path` under `community` (the file is copied
    // into the private data directory).
    void addRecording(const std::string& community, const std::string& path);
    // Serves `text` (lines "OID|TAG|VALUE", any order) under `community`; the
    // lines are sorted by OID numerically before they are written, as snmpsim
    // needs. Blank lines and lines starting with '#' are dropped.
    void addRecordingText(const std::string& community, const std::string& text);
    void addV3User(const SnmpSimV3User& user);
    // The SNMPv3 engine ID in hex without "0x" ("8000..."); snmpsimd picks one otherwise.
    void setV3EngineId(const std::string& hex) { _v3EngineId = hex; }

    // An extra snmpsimd option for start(), e.g. "--v2c-arch" (its faster
    // SNMPv1/v2c-only engine).
    void addOption(const std::string& option) { _options.push_back(option); }

    // Launches snmpsimd and waits until it answers a GET (at most
    // timeoutSeconds; indexing a recording of a few MB takes a few seconds).
    // False when it could not be started or did not answer in time.
    bool start(int timeoutSeconds = 30);
    // Stops the process by its pid and waits for it; idempotent.
    void stop();

    bool running() const { return _pid > 0; }
    int port() const { return _port; }
    const std::string& address() const { return _address; }
    pid_t pid() const { return _pid; }
    // Agent text for SNMPInt::open: "127.0.0.1:PORT", or "udp6:[::1]:PORT".
    std::string endpoint() const;
    std::string logPath() const;   // snmpsimd's log, for diagnosing a failed start
    const std::string& directory() const { return _root; }  // the private temporary directory

private:
    bool launch();
    bool ipv6() const;
    void startWatchdog();
    void dismissWatchdog();
    bool answers(int waitMilliseconds) const;

    std::string _address;
    std::string _root;  // private temporary directory
    std::vector<std::string> _communities;
    std::vector<std::string> _options;
    std::vector<SnmpSimV3User> _v3Users;
    std::string _v3EngineId;
    int _port = 0;
    pid_t _pid = -1;
    pid_t _watchdogPid = -1;  // ends the simulator if this process dies first
    int _watchdogFd = -1;
};

// Sorts snmprec lines by their OID numerically (1.3.6.1.2 before 1.3.6.1.10)
// and returns them joined with "\n" (one line end after each line).
std::string sortSnmprecText(const std::string& text);

// Unpacks a .bz2 recording (bunzip2 -k -c) into a new temporary directory and
// returns the path of the unpacked file (the name without ".bz2"), or "" on
// failure. The caller removes the directory when done (removeTree on the
// parent path).
std::string unpackRecording(const std::string& bz2Path);


// A UDP port of `address` (IPv4 or IPv6) that was free a moment ago (bound with port 0,
// then released); 0 on failure.
int freeUdpPort(const std::string& address);
// A UDP socket bound to 127.0.0.1 on a port the kernel chose, which the
// caller keeps (and closes); -1 on failure. `port` gets its port.
int boundLoopbackUdpSocket(int& port);
// A UDP port of `address` where nothing listens and that stays so: below the
// kernel's ephemeral range (so no client socket of any program is given it)
// and verified closed by binding it a moment ago. A request to it is refused
// at once with ICMP port unreachable. 0 on failure.
int refusingUdpPort(const std::string& address);

// The built `pelmora traps` as a child process for the end-to-end tests of
// the listener, and net-snmp's tools run to their end. Everything listens
// on loopback; the child is stopped by its process id.
#pragma once

#include <netinet/in.h>

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// The `pelmora` of this build.
extern const char* const kPelmora;

// Runs a command (a path, or a program looked up in PATH) to its end with
// its output not kept; the environment entries NAME=VALUE are added to the
// child's. Returns its exit status, or -1 (killed after 120 s).
int runCommand(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});

// Sends one UDP datagram to 127.0.0.1:port.
void sendDatagram(int port, const std::string& bytes);
// The address of `port` on 127.0.0.1, for sendto.
sockaddr_in loopbackAddress(int port);

class ListenerProcess {
public:
    ListenerProcess() = default;
    ListenerProcess(const ListenerProcess&) = delete;
    ListenerProcess& operator=(const ListenerProcess&) = delete;
    ~ListenerProcess();  // kills a child still running

    // Starts `pelmora traps -v --timeout 120` on `listen` (e.g.
    // "udp:127.0.0.1:0") writing into dir, its standard error into
    // stderrPath, with further options after the listener's own and the
    // environment entries NAME=VALUE added. True once it printed the address
    // it listens on.
    bool start(const std::string& listen, const std::string& dir, const std::string& stderrPath,
               const std::vector<std::string>& options = {}, const std::vector<std::string>& environment = {});

    // The address it listens on, as a net-snmp transport address.
    const std::string& address() const { return _address; }
    int port() const { return _port; }
    pid_t pid() const { return _pid; }

    // The next line of standard output; none at its end or when none comes.
    std::optional<std::string> readLine();

    // The signal (0: none, it ends by itself), then the rest of its output;
    // the exit status in status (-1 when it did not exit in time).
    std::vector<std::string> stop(int signalNumber, int& status);

private:
    pid_t _pid = -1;
    int _out = -1;
    int _port = 0;
    std::string _address;
    std::string _buffer;
};

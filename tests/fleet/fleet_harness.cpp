// Helpers for the tests of `pelmora fleet` (see fleet_harness.h).
#include "fleet/fleet_harness.h"

#include <dirent.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "support/test_files.h"

// Built from the compile-time PELMORA_BINARY_DIR, so the tests run the binary of the build that
// compiled them.
std::string pelmoraPath() { return std::string(PELMORA_BINARY_DIR) + "/cli/pelmora"; }

std::string smallSwitchRecording(const std::string& sysName, int wwnByte, const std::vector<std::string>& fabric) {
    char wwn[32];
    // Only the low byte of wwnByte is printed, as two lowercase hex digits. wwnByte 1 gives a WWN
    // ending in "01", and so does 257, so two switches only get distinct WWNs when their bytes
    // differ modulo 256.
    std::snprintf(wwn, sizeof wwn, "2000000dec2b1a%02x", wwnByte & 0xff);
    // Each record is "OID|type|value" on its own line. The output test finds the system-name
    // record by its exact text "OID|4|name" and rewrites it, so changing this record's layout
    // breaks that test.
    std::string text =
        "1.3.6.1.2.1.1.1.0|4|Cisco MDS 9509 SAN-OS Software, Version 3.3(1a), RELEASE SOFTWARE (fc1)\n"
        "1.3.6.1.2.1.1.2.0|6|1.3.6.1.4.1.9.12.3.1.3.466\n"
        "1.3.6.1.2.1.1.3.0|67|1781259063\n"
        "1.3.6.1.2.1.1.5.0|4|" + sysName + "\n"
        "1.3.6.1.4.1.9.9.289.1.1.1.0|4x|" + wwn + "\n"
        "1.3.6.1.2.1.4.20.1.2.127.0.0.10|2|83886080\n"
        "1.3.6.1.2.1.4.20.1.3.127.0.0.10|64|255.255.255.0\n"
        "1.3.6.1.2.1.4.20.1.4.127.0.0.10|2|1\n";
    // Each VSAN becomes one table row: ".N|" is appended to every column's OID. For VSAN 10,
    // column 2 becomes "...3.1.2.10|4|VSAN10".
    for (int vsan : {1, 10, 20}) {
        const std::string index = "." + std::to_string(vsan) + "|";
        text += "1.3.6.1.4.1.9.9.282.1.1.3.1.2" + index + "4|VSAN" + std::to_string(vsan) + "\n";
        for (int column : {3, 4, 6, 8, 9}) text += "1.3.6.1.4.1.9.9.282.1.1.3.1." + std::to_string(column) + index + "2|1\n";
        text += "1.3.6.1.4.1.9.9.282.1.1.3.1.5" + index + "66|2112\n";
        text += "1.3.6.1.4.1.9.9.282.1.1.3.1.10" + index + "2|0\n";
    }
    // Fabric entries get index i+1 followed by a second component 1, so the first endpoint is
    // ".1.1" and the second ".2.1". With the default empty fabric, no rows are added.
    for (size_t i = 0; i < fabric.size(); ++i) {
        const std::string index = "." + std::to_string(i + 1) + ".1|";
        text += "1.3.6.1.4.1.9.9.297.1.1.12.1.3" + index + "4|snmp://" + fabric[i] + "/eth-ip\n";
        text += "1.3.6.1.4.1.9.9.297.1.1.12.1.4" + index + "2|2\n";
        text += "1.3.6.1.4.1.9.9.297.1.1.12.1.5" + index + "2|1\n";
    }
    return text;
}

// Returns the first matching line only. getline drops the '\n' but not a '\r' before it, and an
// empty `part` matches the first line.
std::string lineWith(const std::string& text, const std::string& part) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find(part) != std::string::npos) return line;
    }
    return "";
}

std::string summaryRow(const std::string& text, const std::string& address) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(address + " ", 0) == 0) return line;
    }
    return "";
}

std::vector<ChildProcess> childrenOf(pid_t parent) {
    std::vector<ChildProcess> children;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return children;
    // Every /proc entry is tried. atol gives 0 for names such as "self", and the pid test skips
    // those.
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
        if (pid <= 0) continue;
        // Field 4 of /proc/PID/stat, after the command name in parentheses.
        const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
        // The command name in parentheses may itself hold ')' or blanks, so the last ')' is used.
        // The fields start two characters later, after ") ", and a text without ')' is skipped.
        const size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(stat.substr(close + 2));
        std::string state;
        long ppid = 0;
        fields >> state >> ppid;
        if (ppid != parent) continue;
        std::string commandLine = readFile("/proc/" + std::to_string(pid) + "/cmdline");
        // cmdline ends each argument with a NUL, the last one included, so the joined line ends
        // with a blank.
        for (char& c : commandLine) c = c == '\0' ? ' ' : c;
        children.push_back({pid, commandLine});
    }
    closedir(proc);
    return children;
}

// Signal 0 delivers nothing and only checks. kill also fails for a process that may not be
// signalled, so false does not always mean gone.
bool processExists(pid_t pid) { return kill(pid, 0) == 0; }

TerminalRun runOnTerminal(std::vector<std::string> argv, int columns) {
    std::vector<char*> args;
    // The pointers point into argv's own strings, which is why argv is taken by value and outlives
    // execv.
    for (std::string& argument : argv) args.push_back(argument.data());
    args.push_back(nullptr);
    TerminalRun run;
    int terminal = -1;
    winsize size{};
    size.ws_row = 40;
    size.ws_col = static_cast<unsigned short>(columns);
    // The parent gets the master side in `terminal`. The child gets the pseudo-terminal as its
    // controlling terminal and standard streams.
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
    if (pid < 0) return run;
    if (pid == 0) {
        setenv("TERM", "xterm", 1);
        execv(args[0], args.data());
        // _exit skips the atexit handlers and the stdio buffers copied from the parent. 127
        // reports a failed exec.
        _exit(127);
    }
    char buffer[4096];
    for (;;) {
        pollfd wait{terminal, POLLIN, 0};
        // Sixty seconds of silence or a poll error also end the reading, and waitpid then blocks
        // until the child exits.
        if (poll(&wait, 1, 60000) != 1) break;
        const ssize_t n = read(terminal, buffer, sizeof buffer);
        if (n <= 0) break;  // EIO once the program has ended
        run.screen.append(buffer, static_cast<size_t>(n));
    }
    close(terminal);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal leaves exitStatus at -1.
    if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    return run;
}

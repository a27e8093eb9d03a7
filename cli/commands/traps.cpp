// `pelmora traps [--listen ADDRESS] [-o DIR] [--count N] [--timeout SECONDS]
// [-v] [--queue-size SIZE] [--receive-buffer SIZE]`: the trap listener's
// options; the listener itself is in listener/. Its --timeout is the idle
// timeout and, after `traps`, wins over the global SNMP --timeout.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "cli/commands/command_table.h"
#include "cli/options.h"
#include "listener/listener_options.h"
#include "listener/trap_listener.h"

namespace {

// The digit-only scan comes first because strtoul alone would accept a leading sign, blanks or
// "+". For example, "-1" would wrap to a huge count. errno catches overflow past unsigned long,
// and value > 0 rejects "0". "007" passes as 7.
bool parseCount(const std::string& text, unsigned long& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtoul(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && value > 0;
}

// There is no digit scan or errno check: strtod forms such as "0.5", "3" and "1e-3" pass. "inf"
// and "nan" fail isfinite, and trailing text such as "3s" fails the end check. Values must be
// above 0 and below 1e9.
bool parseSeconds(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(value) && value > 0 && value < 1e9;
}

// Holds the option texts exactly as typed until prepare converts them; options receives the
// converted values and is what the listener gets. The struct is shared by the option bindings and
// both lambdas, so it lives in a shared_ptr.
struct TrapsArguments {
    ListenerOptions options;
    std::string count;
    std::string idleTimeout;
    std::string queueSize;
    std::string receiveBuffer;
};

}  // namespace

void registerTrapsCommand(CommandLine& commandLine) {
    auto arguments = std::make_shared<TrapsArguments>();
    Command command;
    command.name = "traps";
    command.listEntry = "  traps [LISTENER OPTIONS]          receive SNMP traps and write trap records\n";
    command.synopsis =
        "traps [--listen ADDRESS] [-o DIR] [--count N] [--timeout SECONDS] [-v]\n"
        "      [--queue-size SIZE] [--receive-buffer SIZE]";
    command.help =
        "  Receives SNMP traps and informs (informs are acknowledged; SNMPv3 ones from\n"
        "  the users of the credentials file, see --credentials) and hands each to the\n"
        "  module, which writes a trap record for every known trap.\n"
        "  --listen ADDRESS    net-snmp transport address to listen on (default udp:162;\n"
        "                      e.g. udp:127.0.0.1:16262, udp6:[::1]:16262; port 0 picks a\n"
        "                      free port)\n"
        "  -o, --output DIR    folder for the trap records (PELMORA_COLLECT_DIR)\n"
        "  --count N           stop after N traps\n"
        "  --timeout SECONDS   stop after SECONDS without a datagram (fractions allowed)\n"
        "  -v, --verbose       one line per trap (its OID and the record written) and\n"
        "                      net-snmp's messages about datagrams it cannot parse\n"
        "  --queue-size SIZE   datagrams received but not yet converted may hold SIZE\n"
        "                      bytes (default 256M; K, M, G: powers of 1024); beyond it\n"
        "                      new datagrams are dropped and counted\n"
        "  --receive-buffer SIZE\n"
        "                      socket receive buffer asked of the kernel (default 64M);\n"
        "                      the size obtained is shown when it is smaller\n"
        "  One thread receives, another converts, so a burst waits in the queue instead\n"
        "  of overflowing the socket; an inform is answered once its record is written.\n"
        "  Prints \"listening on ADDRESS\" once ready. SIGINT or SIGTERM stop it: what was\n"
        "  received is converted first (a second signal stops at once). On stop, and on\n"
        "  SIGUSR1 while running, it prints the traps received, records written, unknown\n"
        "  traps, records that could not be written, datagrams that were not a usable\n"
        "  notification (SNMPv3: unknown users and failed authentication included),\n"
        "  datagrams received, dropped by the listener (queue full) and by the kernel\n"
        "  (receive buffer full), and those not yet converted.\n";
    command.helpInOverview = true;
    command.usesSnmp = true;
    command.exitStatuses = {{0, "the listener ran and stopped"},
                            {1, "the listener could not start (output folder, address, module)"},
                            {2, "usage error"},
                            {3, "the module could not be loaded"}};
    // Each text is parsed a second time, now into options. The results are ignored because the
    // check attached at parse time ran the same function on the same text. An empty text leaves
    // the ListenerOptions default in place.
    command.prepare = [arguments](std::string&) {
        // The texts passed their checks while parsing.
        if (!arguments->count.empty()) parseCount(arguments->count, arguments->options.count);
        if (!arguments->idleTimeout.empty()) parseSeconds(arguments->idleTimeout, arguments->options.idleTimeout);
        if (!arguments->queueSize.empty()) parseByteSize(arguments->queueSize, arguments->options.queueBytes);
        if (!arguments->receiveBuffer.empty()) {
            parseByteSize(arguments->receiveBuffer, arguments->options.receiveBufferBytes);
        }
        return true;
    };
    // The listener's own return value is the command's exit status.
    command.run = [arguments](const Module& module) { return runTrapListener(module.SnmpTrap, arguments->options); };

    CLI::App& sub = commandLine.addCommand(std::move(command));
    ListenerOptions& options = arguments->options;
    // These options are added to the subcommand itself, so after `traps` its --timeout is matched
    // here before the global one is reached.
    sub.add_option("--listen", options.listen)
        ->check(nonEmptyValue("--listen", "--listen needs an address, e.g. udp:127.0.0.1:16262"));
    sub.add_option("-o,--output", options.outputDir)->check(nonEmptyValue("-o", "-o needs a folder"));
    // Each check parses into a throwaway local only to accept or refuse the text; the value that
    // is kept comes from prepare.
    sub.add_option("--count", arguments->count)
        ->check(usageCheck(
            [](const std::string& text) {
                unsigned long count = 0;
                return parseCount(text, count);
            },
            "--count needs a whole number above 0"));
    sub.add_option("--timeout", arguments->idleTimeout)
        ->check(usageCheck(
            [](const std::string& text) {
                double seconds = 0;
                return parseSeconds(text, seconds);
            },
            "--timeout needs a number of seconds above 0, e.g. 0.5 or 3"));
    sub.add_flag("-v,--verbose", options.verbose);
    sub.add_option("--queue-size", arguments->queueSize)
        ->check(usageCheck(
            [](const std::string& text) {
                // The same parseByteSize that prepare uses, so a size accepted here converts there
                // as well.
                size_t bytes = 0;
                return parseByteSize(text, bytes);
            },
            "--queue-size needs a size above 0, e.g. 65536, 64K, 256M or 1G"));
    // Refused texts throw through usageCheck, so the message given here is printed as it stands,
    // as a usage error.
    sub.add_option("--receive-buffer", arguments->receiveBuffer)
        ->check(usageCheck(
            [](const std::string& text) {
                size_t bytes = 0;
                return parseByteSize(text, bytes);
            },
            "--receive-buffer needs a size above 0, e.g. 4M or 64M"));
}

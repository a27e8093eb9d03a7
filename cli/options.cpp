// Parsing of the command line of `pelmora`. Global options may stand before
// or after the subcommand; "--name=value" and "--name value" both work. After
// `traps` only --module, --log, --log-level and --help are global: every
// other argument belongs to the trap listener (which has an idle --timeout
// of its own).
#include "cli/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cli/trap_listener.h"

namespace {

struct GlobalOption {
    const char* name;
    std::string CommandLine::*field;
    bool forTraps;  // also taken from the arguments after `traps`
};

constexpr GlobalOption kGlobalOptions[] = {
    {"--module", &CommandLine::modulePath, true},
    {"--log", &CommandLine::logFile, true},
    {"--log-level", &CommandLine::logLevel, true},
    {"--timeout", &CommandLine::timeout, false},
    {"--retries", &CommandLine::retries, false},
    {"--snmp-version", &CommandLine::snmpVersion, false},
};

// Splits "--name=value"; otherwise the whole argument is the name.
void splitOption(const std::string& argument, std::string& name, std::string& value, bool& inlineValue) {
    const size_t equals = argument.find('=');
    inlineValue = argument.rfind("--", 0) == 0 && equals != std::string::npos;
    name = inlineValue ? argument.substr(0, equals) : argument;
    value = inlineValue ? argument.substr(equals + 1) : std::string();
}

bool isInteger(const std::string& text, long minimum, long maximum) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && value >= minimum && value <= maximum;
}

bool isPositiveSeconds(const std::string& text) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(value) && value > 0 && value <= 3600;
}

bool validate(const CommandLine& line, std::string& error) {
    if (!line.logLevel.empty() && !isInteger(line.logLevel, 0, 1000000)) {
        error = "--log-level needs a whole number, e.g. 1000 (everything) or 2000 (failures)";
        return false;
    }
    if (!line.timeout.empty() && !isPositiveSeconds(line.timeout)) {
        error = "--timeout needs a number of seconds above 0, e.g. 0.5 or 3";
        return false;
    }
    if (!line.retries.empty() && !isInteger(line.retries, 0, 100)) {
        error = "--retries needs a whole number from 0 to 100";
        return false;
    }
    if (!line.snmpVersion.empty() && line.snmpVersion != "1" && line.snmpVersion != "2c") {
        error = "--snmp-version must be 1 or 2c";
        return false;
    }
    return true;
}

bool checkCommand(CommandLine& line, const std::vector<std::string>& operands, std::string& error) {
    const std::string& command = line.command;
    if (command == "info") {
        if (!operands.empty()) {
            error = "info takes no operands";
            return false;
        }
        return true;
    }
    if (command == "collect" || command == "discover") {
        if (operands.size() != 1) {
            error = command + " needs exactly one switch address";
            return false;
        }
        line.address = operands[0];
        if (line.community.empty()) {
            error = command + " needs the read community: -c COMMUNITY";
            return false;
        }
        return true;
    }
    if (command == "request") {
        if (operands.empty() || (operands[0] != "configuration" && operands[0] != "discovery")) {
            error = "request needs the kind configuration or discovery, then the parameter texts";
            return false;
        }
        line.requestKind = operands[0];
        line.parameters.assign(operands.begin() + 1, operands.end());
        return true;
    }
    if (command == "traps") return true;
    error = command.empty() ? "no subcommand given" : "unknown subcommand '" + command + "'";
    return false;
}

}  // namespace

bool parseCommandLine(int argc, char** argv, CommandLine& line, std::string& error) {
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i] != nullptr ? argv[i] : "";
        const bool inTraps = line.command == "traps";
        std::string name, value;
        bool inlineValue = false;
        splitOption(argument, name, value, inlineValue);

        // Takes the value of the option `name`: inline or the next argument.
        auto takeValue = [&](std::string& into) {
            if (!inlineValue) {
                if (i + 1 >= argc || argv[i + 1] == nullptr) {
                    error = name + " needs a value";
                    return false;
                }
                value = argv[++i];
            }
            if (value.empty()) {
                error = name + " needs a non-empty value";
                return false;
            }
            into = value;
            return true;
        };

        if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            line.help = true;
            continue;
        }
        bool global = false;
        if (!optionsEnded) {
            for (const GlobalOption& option : kGlobalOptions) {
                if (name != option.name || (inTraps && !option.forTraps)) continue;
                if (!takeValue(line.*option.field)) return false;
                global = true;
                break;
            }
        }
        if (global) continue;

        if (inTraps) {  // everything else is the listener's
            line.trapArgs.push_back(argument);
            continue;
        }
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && (line.command == "collect" || line.command == "discover") &&
            (name == "-c" || name == "--community")) {
            if (!takeValue(line.community)) return false;
            continue;
        }
        if (!optionsEnded && line.command == "collect" && (name == "-o" || name == "--output")) {
            if (!takeValue(line.outputDir)) return false;
            continue;
        }
        if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            error = "unknown option '" + argument + "'" +
                    (line.command.empty() ? std::string() : " for " + line.command);
            return false;
        }
        if (line.command.empty()) {
            line.command = argument;
        } else {
            operands.push_back(argument);
        }
    }
    if (!validate(line, error)) return false;
    if (line.help) return true;
    return checkCommand(line, operands, error);
}

void printUsage(FILE* out) {
    std::fputs(
        "Usage: pelmora [GLOBAL OPTIONS] COMMAND [ARGUMENTS]\n"
        "\n"
        "Command-line host of the Pelmora collection module (libpelmora.so): loads\n"
        "the module, calls Init, the request and Fini, like the storage-scanning host.\n"
        "\n"
        "Commands:\n"
        "  info                              print the module's identity values\n"
        "  collect ADDRESS -c COMMUNITY [-o DIR]\n"
        "                                    collect the configuration of one switch into\n"
        "                                    a collection file in DIR (default: the current\n"
        "                                    directory) and print the file's path\n"
        "  discover ADDRESS -c COMMUNITY     list the switches of the fabric that answer\n"
        "  request configuration|discovery PARAM...\n"
        "                                    send raw parameter texts (name=value), as the\n"
        "                                    host does: address=..., read_community=...\n"
        "  traps [LISTENER OPTIONS]          receive SNMP traps and write trap records\n"
        "\n"
        "ADDRESS is handed to the SNMP library unchanged: HOST, HOST:PORT, udp6:[::1]:1161.\n"
        "\n"
        "Global options (before or after the command):\n"
        "  --module PATH        the module to load (default: libpelmora.so of the build)\n"
        "  --log FILE           append the module's log to FILE (PELMORA_LOG; default stderr)\n"
        "  --log-level N        log levels N and above (PELMORA_LOG_LEVEL; default 2000,\n"
        "                       1000 shows the trace)\n"
        "  --timeout SECONDS    SNMP timeout per try, fractions allowed (PELMORA_SNMP_TIMEOUT)\n"
        "  --retries N          SNMP retries (PELMORA_SNMP_RETRIES)\n"
        "  --snmp-version 1|2c  SNMP version (PELMORA_SNMP_VERSION; default 2c)\n"
        "  --help               this text\n"
        "After `traps`, --timeout is the listener's own option; give SNMP options before it.\n"
        "\n"
        "Environment: PELMORA_COLLECT_DIR (set by -o), PELMORA_STATS=1 prints SNMP\n"
        "request statistics on standard error at the end.\n"
        "\n"
        "Exit status: 0 the request returned true, 1 it returned false, 2 usage error,\n"
        "3 the module could not be loaded.\n"
        "\n",
        out);
    printTrapListenerUsage(out);
}

// The command line of the host `pelmora`, parsed with CLI11: global options
// (accepted before or after the subcommand) and one subcommand registered by
// its own file under cli/commands/ with its own options and operands.
//
// Adding a command: a file under cli/commands/ with a register function that
// calls addCommand and adds its options to the CLI11 subcommand it returns,
// and one line in cli/commands/command_table.cpp. Adding a global option: one
// registration in options.cpp (registerGlobalOptions).
#pragma once

#include <CLI/CLI.hpp>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/command.h"

// A usage error with its one-line message, thrown from option checks while
// CLI11 parses; CLI11 hands it on to CommandLine::parse unchanged.
class UsageError : public CLI::ParseError {
public:
    explicit UsageError(const std::string& message)
        : CLI::ParseError("UsageError", message, CLI::ExitCodes::ValidationError) {}
};

// Option checks that give the house messages (CLI11's own validators prefix
// theirs with the option name in their own wording). usageCheck refuses a
// value that accepts() does not take with the given message.
CLI::Validator usageCheck(std::function<bool(const std::string&)> accepts, const std::string& message);
CLI::Validator nonEmptyValue(const std::string& optionName, const std::string& message = "");
CLI::Validator wholeNumber(long minimum, long maximum, const std::string& message);
CLI::Validator secondsAbove0(double maximum, const std::string& message);

struct GlobalOptions {
    // An empty text means "not given".
    std::string modulePath;   // --module PATH
    std::string logFile;      // --log FILE          -> PELMORA_LOG
    std::string logLevel;     // --log-level N       -> PELMORA_LOG_LEVEL
    std::string timeout;      // --timeout SECONDS   -> PELMORA_SNMP_TIMEOUT
    std::string retries;      // --retries N         -> PELMORA_SNMP_RETRIES
    std::string snmpVersion;  // --snmp-version 1|2c|3 -> PELMORA_SNMP_VERSION
    std::string bulk;         // --no-bulk           -> PELMORA_SNMP_BULK=0
    // SNMPv3 for every session; pass phrases only from files named on the line.
    std::string snmpUser;        // --snmp-user NAME      -> PELMORA_SNMP_USER (and version 3)
    std::string securityLevel;   // --security-level L    -> PELMORA_SNMP_SECURITY_LEVEL
    std::string authProtocol;    // --auth-protocol P     -> PELMORA_SNMP_AUTH_PROTOCOL
    std::string authPassphrase;  // --auth-passphrase-file FILE, its first line -> PELMORA_SNMP_AUTH_PASSPHRASE
    std::string privProtocol;    // --priv-protocol P     -> PELMORA_SNMP_PRIV_PROTOCOL
    std::string privPassphrase;  // --priv-passphrase-file FILE, its first line -> PELMORA_SNMP_PRIV_PASSPHRASE
    std::string context;         // --context NAME        -> PELMORA_SNMP_CONTEXT
    std::string credentials;     // --credentials FILE    -> PELMORA_SNMP_CREDENTIALS
};

class CommandLine {
public:
    enum class Outcome { kRun, kHelp, kVersion, kUsageError };

    // Registers the global options and every command of the command table.
    CommandLine();

    // Parses argv[1..argc-1]. kUsageError with a one-line message in error;
    // kHelp when --help was given (options that take a value are still
    // checked); kVersion for --version; kRun otherwise, with command() set and prepared.
    Outcome parse(int argc, char** argv, std::string& error);

    const GlobalOptions& globals() const { return globals_; }
    // The command given; nullptr for `pelmora --help` alone.
    const Command* command() const { return chosen_; }

    // `pelmora --help` without a command, or the chosen command's own help.
    void printHelp(FILE* out) const;

    // For the commands' register functions: adds the subcommand and returns
    // it for the command's options and operands.
    CLI::App& addCommand(Command command);

private:
    void printOverview(FILE* out) const;
    std::string describeLeftovers(const std::vector<std::string>& leftovers) const;

    CLI::App app_;
    GlobalOptions globals_;
    bool help_ = false;
    bool version_ = false;
    struct Registered {
        Command command;
        CLI::App* app;
    };
    std::vector<std::unique_ptr<Registered>> commands_;
    const Command* chosen_ = nullptr;
};

// Sets the environment variables the host libraries read from the global
// options that were given.
void applyGlobalOptions(const GlobalOptions& globals);

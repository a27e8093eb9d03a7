// Parsing of the command line of `pelmora` with CLI11. Global options may
// stand before or after the subcommand (the subcommands fall through to the
// main app for options they do not know); "--name=value" and "--name value"
// both work; a later value of an option replaces an earlier one. A command's
// own option of the same name wins after the command (the listener's idle
// --timeout after `traps`). Usage errors are one line, in the house wording.
#include "cli/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cli/commands/command_table.h"
#include "hostlib/snmp/snmp_credentials.h"
#include "hostlib/snmp/usm_profile.h"

namespace {

// strtol allows leading blanks and a sign, and the range check then decides: "-1" with minimum 0
// fails. errno catches overflow, and the end check refuses "12abc".
bool isInteger(const std::string& text, long minimum, long maximum) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && value >= minimum && value <= maximum;
}

// Same pattern for seconds: finite, above 0 and at most maximum. With maximum 3600, "0.5" passes
// and "3601" fails.
bool isSecondsAbove0(const std::string& text, double maximum) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    return errno == 0 && *end == '\0' && std::isfinite(value) && value > 0 && value <= maximum;
}

// The first line of a pass phrase file goes into `passphrase` while the
// line is parsed; the file is refused like the credentials file.
CLI::Validator passphraseFile(std::string& passphrase) {
    // Runs while CLI11 parses, so the pass phrase is read at once and only the phrase is kept; the
    // option itself has no bound variable. A failure throws UsageError, which parse() reports as
    // one line. The captured reference points into the globals, which must outlive the app.
    return CLI::Validator(
        [&passphrase](std::string& path) -> std::string {
            std::string error;
            if (!readPassphraseFile(path, passphrase, error)) throw UsageError(error);
            return {};
        },
        "");
}

// Added to the main app, so they are reached from any subcommand through fallthrough.
void registerSnmpV3Options(CLI::App& app, GlobalOptions& globals) {
    app.add_option("--snmp-user", globals.snmpUser)->check(nonEmptyValue("--snmp-user"));
    app.add_option("--security-level", globals.securityLevel)
        ->check(usageCheck(
            [](const std::string& v) {
                SecurityLevel level{};
                return parseSecurityLevel(v, level);
            },
            "--security-level must be noAuthNoPriv, authNoPriv or authPriv"));
    // Each check parses into a throwaway; the text itself is stored and later exported unchanged
    // by applyGlobalOptions.
    app.add_option("--auth-protocol", globals.authProtocol)
        ->check(usageCheck(
            [](const std::string& v) {
                AuthProtocol protocol{};
                return parseAuthProtocol(v, protocol);
            },
            "--auth-protocol must be one of " + authProtocolNames()));
    app.add_option("--priv-protocol", globals.privProtocol)
        ->check(usageCheck(
            [](const std::string& v) {
                PrivProtocol protocol{};
                return parsePrivProtocol(v, protocol);
            },
            "--priv-protocol must be one of " + privProtocolNames()));
    app.add_option("--auth-passphrase-file")->check(passphraseFile(globals.authPassphrase));
    app.add_option("--priv-passphrase-file")->check(passphraseFile(globals.privPassphrase));
    app.add_option("--context", globals.context);
    app.add_option("--credentials", globals.credentials)->check(nonEmptyValue("--credentials"));
}

void registerGlobalOptions(CLI::App& app, GlobalOptions& globals) {
    app.add_option("--module", globals.modulePath)->check(nonEmptyValue("--module"));
    app.add_option("--log", globals.logFile)->check(nonEmptyValue("--log"));
    app.add_option("--log-level", globals.logLevel)
        ->check(wholeNumber(0, 1000000, "--log-level needs a whole number, e.g. 1000 (everything) or 2000 (failures)"));
    // Capped at 3600 seconds. traps adds its own --timeout on its subcommand, which takes
    // precedence after `traps`.
    app.add_option("--timeout", globals.timeout)
        ->check(secondsAbove0(3600, "--timeout needs a number of seconds above 0, e.g. 0.5 or 3"));
    app.add_option("--retries", globals.retries)
        ->check(wholeNumber(0, 100, "--retries needs a whole number from 0 to 100"));
    app.add_option("--snmp-version", globals.snmpVersion)
        ->check(usageCheck([](const std::string& v) { return v == "1" || v == "2c" || v == "3"; },
                           "--snmp-version must be 1, 2c or 3"));
    // A flag with no value: it stores the text "0" so that applyGlobalOptions exports
    // PELMORA_SNMP_BULK=0. Without it bulk stays empty and the variable is left alone.
    app.add_flag_callback("--no-bulk", [&globals] { globals.bulk = "0"; });
    registerSnmpV3Options(app, globals);
}

// The option CLI11 names in an error, as the user typed it ("-c" rather
// than "--community"): the last argument that names it.
std::string typedOptionName(const CLI::App& app, const std::string& name, int argc, char** argv) {
    // The main app is searched first, then the subcommands only while nothing has been found. argv
    // is scanned from the end and "=value" is cut off, so the form the user typed last is
    // reported, falling back to CLI11's name when no argument matches.
    const CLI::Option* option = app.get_option_no_throw(name);
    for (const CLI::App* sub : app.get_subcommands({})) {
        if (option == nullptr) option = sub->get_option_no_throw(name);
    }
    if (option == nullptr) return name;
    for (int i = argc - 1; i >= 1; --i) {
        if (argv[i] == nullptr) continue;
        std::string argument = argv[i];
        argument = argument.substr(0, argument.find('='));
        if (argument.size() > 1 && argument[0] == '-' && option->check_name(argument)) return argument;
    }
    return name;
}

}  // namespace

// CLI11 treats a validator that returns an empty string as success. A refusal throws UsageError
// instead of returning text, so parse() prints message exactly, without CLI11's own wording around
// it.
CLI::Validator usageCheck(std::function<bool(const std::string&)> accepts, const std::string& message) {
    return CLI::Validator(
        [accepts, message](std::string& value) -> std::string {
            if (!accepts(value)) throw UsageError(message);
            return {};
        },
        "");
}

// With no message given, the text is built from the option's name, e.g. "--log needs a non-empty
// value".
CLI::Validator nonEmptyValue(const std::string& optionName, const std::string& message) {
    return usageCheck([](const std::string& value) { return !value.empty(); },
                      message.empty() ? optionName + " needs a non-empty value" : message);
}

CLI::Validator wholeNumber(long minimum, long maximum, const std::string& message) {
    return usageCheck([=](const std::string& value) { return isInteger(value, minimum, maximum); }, message);
}

CLI::Validator secondsAbove0(double maximum, const std::string& message) {
    return usageCheck([=](const std::string& value) { return isSecondsAbove0(value, maximum); }, message);
}

// globals_ and help_ are bound by reference, and every kCommandTable entry registers its command
// through addCommand. The table's order is the order of commands_, and therefore of the overview
// list.
CommandLine::CommandLine() : app_("pelmora") {
    // Every option keeps the last value given, as options did before CLI11.
    app_.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Help is printed here in the house texts, not by CLI11's formatter.
    app_.set_help_flag();
    app_.add_flag("-h,--help", help_);
    app_.add_flag("--version", version_);
    // Leftover arguments are reported by parse() in the house wording.
    app_.allow_extras();
    // One command per run: after it, a command's name is just an operand.
    app_.require_subcommand(0, 1);
    registerGlobalOptions(app_, globals_);
    for (const RegisterCommandFn registerCommand : kCommandTable) registerCommand(*this);
}

// fallthrough sends options the command does not know on to the main app, and allow_extras keeps
// stray arguments for parse() to report. Each Registered sits behind a unique_ptr, so &command
// stays valid as commands_ grows.
CLI::App& CommandLine::addCommand(Command command) {
    CLI::App* sub = app_.add_subcommand(command.name);
    sub->fallthrough();
    sub->allow_extras();
    commands_.push_back(std::make_unique<Registered>(Registered{std::move(command), sub}));
    return *sub;
}

// Only the first leftover is named. A text counts as an option when it is longer than one
// character and starts with '-', so "-" alone is an operand. After `view`, "--frob" gives "unknown
// option '--frob' for view".
std::string CommandLine::describeLeftovers(const std::vector<std::string>& leftovers) const {
    const std::string& first = leftovers.front();
    const bool isOption = first.size() > 1 && first[0] == '-';
    if (chosen_ == nullptr) {
        return isOption ? "unknown option '" + first + "'" : "unknown subcommand '" + first + "'";
    }
    return isOption ? "unknown option '" + first + "' for " + chosen_->name : chosen_->name + " takes no operands";
}

// The scan stops at "--", so texts after the mark are never refused this way. "--log=" gives
// "--log needs a non-empty value". The size > 3 test leaves "--=" to CLI11.
CommandLine::Outcome CommandLine::parse(int argc, char** argv, std::string& error) {
    // CLI11 reads "--name=" as "--name" and would take the next argument as
    // its value; no option here accepts an empty value.
    for (int i = 1; i < argc && argv[i] != nullptr && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string argument = argv[i];
        if (argument.size() > 3 && argument.rfind("--", 0) == 0 && argument.find('=') == argument.size() - 1) {
            error = argument.substr(0, argument.size() - 1) + " needs a non-empty value";
            return Outcome::kUsageError;
        }
    }
    // What follows "--" is operands only. CLI11 2.1 hands such arguments to
    // the main app once the command's first operand is filled, so the mark
    // is handled here: CLI11 parses what stands before it.
    int mark = 1;
    while (mark < argc && (argv[mark] == nullptr || std::strcmp(argv[mark], "--") != 0)) ++mark;
    // CLI11's parse of a vector takes the arguments from its back, so the texts before the mark
    // are stored last first.
    std::vector<std::string> arguments;  // in reverse, as CLI11 takes them
    // A null argv entry becomes an empty text rather than being dropped, so positions keep their
    // order.
    for (int i = mark - 1; i >= 1; --i) arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
    std::vector<std::string> afterMark;
    for (int i = mark + 1; i < argc; ++i) afterMark.emplace_back(argv[i] != nullptr ? argv[i] : "");
    try {
        app_.parse(arguments);
    } catch (const UsageError& usage) {
        error = usage.what();
        return Outcome::kUsageError;
    } catch (const CLI::ArgumentMismatch& mismatch) {
        // "NAME: 1 required TEXT missing": an option without its value.
        const std::string text = mismatch.what();
        // The text before the first ':' in CLI11's message is the option's name, which is then
        // mapped to the form the user typed.
        error = typedOptionName(app_, text.substr(0, text.find(':')), argc, argv) + " needs a value";
        return Outcome::kUsageError;
    } catch (const CLI::ParseError& other) {
        error = other.what();
        return Outcome::kUsageError;
    }

    // require_subcommand(0, 1) allows at most one command, so at most one registered app reports
    // parsed().
    const Registered* chosen = nullptr;
    for (const auto& registered : commands_) {
        if (registered->app->parsed()) chosen = registered.get();
    }
    chosen_ = chosen != nullptr ? &chosen->command : nullptr;

    // The command's own leftovers come first, so describeLeftovers names one of them before any of
    // the main app's.
    std::vector<std::string> leftovers = app_.remaining();
    if (chosen != nullptr) {
        const std::vector<std::string> own = chosen->app->remaining();
        leftovers.insert(leftovers.begin(), own.begin(), own.end());
    }
    if (!afterMark.empty()) {
        // Arguments after "--" are added as results of the chosen command's first positional
        // option, and run_callback stores them in its bound variable. "request -- configuration
        // address=x" fills the request operands with both texts. A command without operands gets
        // them as leftovers instead.
        CLI::Option* operands = nullptr;
        if (chosen != nullptr) {
            const auto positionals = chosen->app->get_options([](const CLI::Option* o) { return o->get_positional(); });
            if (!positionals.empty()) operands = positionals.front();
        }
        if (chosen == nullptr) {
            error = "no subcommand given before '--'";
            return Outcome::kUsageError;
        }
        if (operands == nullptr) {
            leftovers.insert(leftovers.end(), afterMark.begin(), afterMark.end());
        } else {
            for (const std::string& operand : afterMark) operands->add_result(operand);
            operands->run_callback();
        }
    }
    if (!leftovers.empty()) {
        error = describeLeftovers(leftovers);
        return Outcome::kUsageError;
    }
    // Checked only after leftovers, so an unknown option next to --help is still a usage error.
    // Help comes before version, and both come before prepare, so help never needs valid operands.
    if (help_) return Outcome::kHelp;
    if (version_) return Outcome::kVersion;
    if (chosen_ == nullptr) {
        error = "no subcommand given";
        return Outcome::kUsageError;
    }
    // A failing prepare has already written its message into error.
    if (chosen_->prepare && !chosen_->prepare(error)) return Outcome::kUsageError;
    return Outcome::kRun;
}

namespace {

// The global options in three groups; a command's help lists the groups
// it takes (every command: kCommonOptionsHelp).
const char kCommonOptionsHelp[] =
    "Global options (before or after the command):\n"
    "  --help               this text\n"
    "  --version            Pelmora's version and the module's\n";

// Printed only for commands that load the module, and in the overview.
const char kModuleOptionsHelp[] =
    "  --module PATH        the module to load (default: libpelmora.so of the build)\n"
    "  --log FILE           append the module's log to FILE (PELMORA_LOG; default stderr)\n"
    "  --log-level N        log levels N and above (PELMORA_LOG_LEVEL; default 2000,\n"
    "                       1000 shows the trace)\n";

const char kSnmpOptionsHelp[] =
    "  --timeout SECONDS    SNMP timeout per try, fractions allowed (PELMORA_SNMP_TIMEOUT)\n"
    "  --retries N          SNMP retries (PELMORA_SNMP_RETRIES)\n"
    "  --snmp-version 1|2c|3\n"
    "                       SNMP version (PELMORA_SNMP_VERSION; default 2c, and SNMPv3\n"
    "                       for the agents of the credentials file)\n"
    "  --no-bulk            no GETBULK read-ahead: send the module's own GET/GETNEXT\n"
    "                       requests as they are (PELMORA_SNMP_BULK=0)\n"
    "\n"
    "SNMPv3 options (global too; the PELMORA_SNMP_* variables of the same names):\n"
    "  --credentials FILE   the credentials file (PELMORA_SNMP_CREDENTIALS; default\n"
    "                       ~/.config/pelmora/snmp-credentials; see README)\n"
    "  --snmp-user NAME     SNMPv3 user (implies --snmp-version 3)\n"
    "  --security-level L   noAuthNoPriv, authNoPriv or authPriv (default: what the pass\n"
    "                       phrases given allow)\n"
    "  --auth-protocol P    MD5, SHA-1, SHA-224, SHA-256, SHA-384, SHA-512 (default SHA-1)\n"
    "  --auth-passphrase-file FILE\n"
    "                       the authentication pass phrase: the first line of FILE\n"
    "  --priv-protocol P    DES, AES-128, AES-192, AES-256, AES-192-C, AES-256-C\n"
    "                       (default AES-128)\n"
    "  --priv-passphrase-file FILE\n"
    "                       the privacy pass phrase: the first line of FILE\n"
    "  --context NAME       SNMPv3 context name (default empty)\n"
    "Pass phrases are never taken on the command line; a FILE others can read is\n"
    "refused.\n"
    "After `traps`, --timeout is the listener's own option; give SNMP options before it.\n"
    "\n"
    "Environment: PELMORA_STATS=1 prints SNMP request statistics (GET, GETNEXT,\n"
    "GETBULK, answered from memory) on standard error at the end.\n";

// One line per status, e.g. {2, "usage error"} becomes "  2  usage error".
std::string exitStatusHelp(const std::vector<ExitStatusMeaning>& statuses) {
    std::string text = "Exit status:\n";
    for (const ExitStatusMeaning& status : statuses)
        text += "  " + std::to_string(status.status) + "  " + status.meaning + "\n";
    return text;
}

}  // namespace

// Lists every command's listEntry, then the global option groups, then the full help of the
// commands that set helpInOverview.
void CommandLine::printOverview(FILE* out) const {
    std::fputs(
        "Usage: pelmora [GLOBAL OPTIONS] COMMAND [ARGUMENTS]\n"
        "\n"
        "Command-line host of the Pelmora collection module (libpelmora.so): loads\n"
        "the module, calls Init, the request and Fini, like the storage-scanning host.\n"
        "\n"
        "Commands:\n",
        out);
    for (const auto& registered : commands_) std::fputs(registered->command.listEntry.c_str(), out);
    std::fputs(
        "\n"
        "ADDRESS is handed to the SNMP library unchanged: HOST, HOST:PORT, udp6:[::1]:1161.\n"
        "`pelmora COMMAND --help` lists the options and exit statuses of one command.\n"
        "\n",
        out);
    std::fprintf(out, "%s%s%s\n", kCommonOptionsHelp, kModuleOptionsHelp, kSnmpOptionsHelp);
    std::fputs(
        "Exit status: each command's own (pelmora COMMAND --help); 2 is always a usage\n"
        "error.\n"
        "\n",
        out);
    for (const auto& registered : commands_) {
        const Command& command = registered->command;
        if (command.helpInOverview) std::fprintf(out, "%s\n%s", command.synopsis.c_str(), command.help.c_str());
    }
}

// Without a chosen command the overview is printed. Otherwise only the option groups the command
// takes are shown: the module group when it needs the module, the SNMP group when it uses SNMP.
void CommandLine::printHelp(FILE* out) const {
    if (chosen_ == nullptr) {
        printOverview(out);
        return;
    }
    std::fprintf(out, "Usage: pelmora [GLOBAL OPTIONS] %s\n\n%s\n%s%s%s\n%s", chosen_->synopsis.c_str(),
                 chosen_->help.c_str(), kCommonOptionsHelp, chosen_->needsModule ? kModuleOptionsHelp : "",
                 chosen_->usesSnmp ? kSnmpOptionsHelp : "", exitStatusHelp(chosen_->exitStatuses).c_str());
}

// Each member is referenced, not copied, and only for the length of this call. An empty value is
// not exported, so a variable already in the environment keeps its value, while a value given on
// the line overwrites it.
void applyGlobalOptions(const GlobalOptions& globals) {
    const struct {
        const char* variable;
        const std::string& value;
    } settings[] = {
        {"PELMORA_LOG", globals.logFile},
        {"PELMORA_LOG_LEVEL", globals.logLevel},
        {"PELMORA_SNMP_TIMEOUT", globals.timeout},
        {"PELMORA_SNMP_RETRIES", globals.retries},
        {"PELMORA_SNMP_VERSION", globals.snmpVersion},
        {"PELMORA_SNMP_BULK", globals.bulk},
        {"PELMORA_SNMP_USER", globals.snmpUser},
        {"PELMORA_SNMP_SECURITY_LEVEL", globals.securityLevel},
        {"PELMORA_SNMP_AUTH_PROTOCOL", globals.authProtocol},
        {"PELMORA_SNMP_AUTH_PASSPHRASE", globals.authPassphrase},
        {"PELMORA_SNMP_PRIV_PROTOCOL", globals.privProtocol},
        {"PELMORA_SNMP_PRIV_PASSPHRASE", globals.privPassphrase},
        {"PELMORA_SNMP_CONTEXT", globals.context},
        {"PELMORA_SNMP_CREDENTIALS", globals.credentials},
    };
    // Exported before the module loads, since the host libraries read them when the module first
    // needs them.
    for (const auto& setting : settings) {
        if (!setting.value.empty()) setenv(setting.variable, setting.value.c_str(), 1);
    }
    // A user given on the line means SNMPv3 unless the version is given too.
    if (!globals.snmpUser.empty() && globals.snmpVersion.empty()) setenv("PELMORA_SNMP_VERSION", "3", 1);
}

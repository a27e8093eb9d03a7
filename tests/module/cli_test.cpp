// The command-line host `pelmora` as a user runs it: identity output, usage
// errors, a module that cannot be loaded, options that reach the host
// libraries, and collections that fail or succeed against loopback agents.
#include <dirent.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_process.h"
#include "support/test_files.h"
#include "support/hostile_agent.h"
#include "support/snmpsim.h"

namespace {

const std::string kPelmora = PELMORA_BINARY_DIR "/cli/pelmora";
const std::string kModule = PELMORA_BINARY_DIR "/module/libpelmora.so";

ProcessResult pelmora(std::vector<std::string> args, const std::vector<std::string>& environment = {}) {
    args.insert(args.begin(), kPelmora);
    return runProcess(args, environment);
}

TEST(PelmoraInfo, PrintsTheIdentityValues) {
    const ProcessResult run = pelmora({"info"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out,
              "ProductId          0x4f52564e (ORVN)\n"
              "ProductVersion     0x03030000 (3.3.0.0)\n"
              "FeatureVersion     0x03030000 (3.3.0.0)\n"
              "FeatureId          0x546d706c (Tmpl)\n"
              "FeatureName        Pelmora\n"
              "ModInfo            Pelmora\n"
              "FeatureDescription MDS monitoring component\n");
}

TEST(PelmoraInfo, GlobalOptionsStandBeforeOrAfterTheCommand) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--module", kModule, "info"}, {"info", "--module", kModule}, {"info", "--module=" + kModule}}) {
        const ProcessResult run = pelmora(args);
        EXPECT_EQ(run.exitStatus, 0) << args[0] << " " << run.err;
        EXPECT_NE(run.out.find("FeatureName        Pelmora\n"), std::string::npos);
    }
}

TEST(PelmoraHelp, PrintsUsageAndSucceeds) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"--help"}, {"collect", "--help"}}) {
        const ProcessResult run = pelmora(args);
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.out.rfind("Usage: pelmora", 0), 0u) << run.out;
        EXPECT_NE(run.out.find("Exit status"), std::string::npos);
    }
}

// Every command has its own help, before or after the global options, and
// it is printed without loading the module. It lists the options that
// command takes (the SNMP ones only for commands that speak SNMP, the module
// ones only for commands that load it) and its own exit statuses.
TEST(PelmoraHelp, EachCommandHasItsOwnHelp) {
    struct Case {
        const char* command;
        const char* synopsis;  // what follows "Usage: pelmora [GLOBAL OPTIONS] "
        const char* option;    // one of its own options the help explains
        bool snmp;             // lists the SNMP options
        bool module;           // lists the module options
        const char* exitStatus;  // one of its own "Exit status:" lines
    };
    const std::vector<Case> cases = {
        {"info", "info\n", "ProductId", false, true, "\n  0  the values were printed\n"},
        {"collect", "collect ADDRESS -c COMMUNITY [-o DIR]\n", "-o, --output DIR", true, true,
         "\n  4  incomplete: the file is kept; standard error names what was not read or was cut\n"},
        {"discover", "discover ADDRESS -c COMMUNITY\n", "-c, --community COMMUNITY", true, true,
         "\n  4  the switch answered but no switch of its fabric did, or it names none\n"},
        {"request", "request configuration|discovery PARAM...\n", "read_community=", true, true,
         "\n  0  the request returned true\n"},
        {"traps", "traps [--listen ADDRESS] [-o DIR] [--count N] [--timeout SECONDS] [-v]\n", "--count N", true, true,
         "\n  1  the listener could not start"},
        {"view", "view FILE.xml [-o PAGE.html] [--json]\n", "--json", false, false,
         "\n  0  the page (or JSON) was written\n"},
        {"diff", "diff OLD.xml NEW.xml [--html PAGE.html] [--all] [--colour auto|always|never]\n", "--all", false,
         false, "\n  1  changes\n"},
        {"fleet", "fleet INVENTORY -o DIR [-j N] [--discover] [--retry K]\n", "-j, --jobs N", true, true,
         "\n  130  interrupted"},
    };
    for (const Case& c : cases) {
        for (const auto& args : std::vector<std::vector<std::string>>{{c.command, "--help"},
                                                                      {"--help", c.command},
                                                                      {"-h", c.command},
                                                                      {"--module", "/nonexistent", c.command, "--help"}}) {
            const ProcessResult run = pelmora(args);
            EXPECT_EQ(run.exitStatus, 0) << c.command << " " << run.err;
            EXPECT_EQ(run.err, "") << c.command;
            EXPECT_EQ(run.out.rfind(std::string("Usage: pelmora [GLOBAL OPTIONS] ") + c.synopsis, 0), 0u) << run.out;
            EXPECT_NE(run.out.find(c.option), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("Global options (before or after the command):"), std::string::npos) << run.out;
            EXPECT_NE(run.out.find("\n  --version "), std::string::npos) << run.out;
            EXPECT_EQ(run.out.find("\n  --snmp-version ") != std::string::npos, c.snmp) << run.out;
            EXPECT_EQ(run.out.find("\n  --auth-protocol ") != std::string::npos, c.snmp) << run.out;
            EXPECT_EQ(run.out.find("\n  --module PATH ") != std::string::npos, c.module) << run.out;
            // One exit-status list, the command's own, at the end.
            const size_t exitStatus = run.out.find("\nExit status:\n");
            ASSERT_NE(exitStatus, std::string::npos) << run.out;
            EXPECT_EQ(run.out.find("Exit status", exitStatus + 2), std::string::npos) << run.out;
            EXPECT_NE(run.out.find(c.exitStatus, exitStatus), std::string::npos) << run.out;
        }
    }
}

// --version names Pelmora's version and the module's, as the module reports
// it; a module that cannot be loaded is said so (status 3).
TEST(PelmoraHelp, VersionNamesPelmoraAndTheModule) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"--version"}, {"--module", kModule, "--version"}}) {
        const ProcessResult run = pelmora(args);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.out.rfind("pelmora 3.3.0.0\nmodule Pelmora 3.3.0.0 (", 0), 0u) << run.out;
        EXPECT_EQ(run.out.substr(run.out.size() - 16), "/libpelmora.so)\n") << run.out;
    }
    const ProcessResult missing = pelmora({"--module", "/nonexistent/libpelmora.so", "--version"});
    EXPECT_EQ(missing.exitStatus, 3);
    EXPECT_EQ(missing.out, "pelmora 3.3.0.0\n");
    EXPECT_NE(missing.err.find("cannot load the module"), std::string::npos) << missing.err;
}

// The overview lists every command and ends with the listener's options.
TEST(PelmoraHelp, OverviewListsEveryCommand) {
    const ProcessResult run = pelmora({"--help"});
    EXPECT_EQ(run.exitStatus, 0);
    for (const char* entry : {"\n  info  ", "\n  collect ADDRESS -c COMMUNITY [-o DIR]\n", "\n  discover ADDRESS",
                              "\n  request configuration|discovery PARAM...\n", "\n  traps [LISTENER OPTIONS]",
                              "\n  view FILE [-o PAGE] [--json]", "\n  diff OLD NEW [--html PAGE] [--all]\n",
                              "\n  --snmp-version 1|2c|3\n", "\n  --auth-passphrase-file FILE\n", "\ntraps [--listen ADDRESS]"}) {
        EXPECT_NE(run.out.find(entry), std::string::npos) << entry;
    }
    EXPECT_NE(run.out.find("notification (SNMPv3: unknown users and failed authentication included),\n"),
              std::string::npos);
    EXPECT_NE(run.out.find("and those not yet converted.\n"), std::string::npos);
}

TEST(PelmoraUsage, ErrorsExitWithTwoAndAMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* message;  // part of the one-line message on stderr
    };
    const std::vector<Case> cases = {
        {{}, "no subcommand given"},
        {{"frobnicate"}, "unknown subcommand 'frobnicate'"},
        {{"info", "extra"}, "info takes no operands"},
        {{"info", "--verbose"}, "unknown option '--verbose'"},
        {{"collect"}, "collect needs exactly one switch address"},
        {{"collect", "127.0.0.1"}, "collect needs the read community"},
        {{"collect", "127.0.0.1", "127.0.0.2", "-c", "public"}, "collect needs exactly one switch address"},
        {{"collect", "127.0.0.1", "-c"}, "-c needs a value"},
        {{"discover", "127.0.0.1"}, "discover needs the read community"},
        {{"discover", "127.0.0.1", "-c", "public", "-o", "/tmp"}, "unknown option '-o' for discover"},
        {{"request"}, "request needs the kind configuration or discovery"},
        {{"request", "verify", "address=x"}, "request needs the kind configuration or discovery"},
        {{"--log-level", "info"}, "--log-level needs a whole number"},
        {{"--log-level"}, "--log-level needs a value"},
        {{"--timeout", "0", "info"}, "--timeout needs a number of seconds above 0"},
        {{"--timeout", "soon", "info"}, "--timeout needs a number of seconds above 0"},
        {{"--retries", "-1", "info"}, "--retries needs a whole number"},
        {{"--snmp-version", "4", "info"}, "--snmp-version must be 1, 2c or 3"},
        {{"--security-level", "max", "info"}, "--security-level must be noAuthNoPriv, authNoPriv or authPriv"},
        {{"--auth-protocol", "SHA-3", "info"}, "--auth-protocol must be one of MD5, SHA-1, SHA-224"},
        {{"--priv-protocol", "ROT13", "info"}, "--priv-protocol must be one of DES, AES-128"},
        {{"--auth-passphrase-file", "/nonexistent/pass", "info"},
         "cannot read the pass phrase file /nonexistent/pass: No such file or directory"},
        {{"--snmp-user=", "info"}, "--snmp-user needs a non-empty value"},
        {{"--module=", "info"}, "--module needs a non-empty value"},
        {{"collect", "127.0.0.1", "-c", "public", "-o", "/etc/passwd"},
         "output folder '/etc/passwd' is a file, not a folder"},
        {{"collect", "127.0.0.1", "-c", "public", "-o", "/etc/passwd/pelmora-out"},
         "cannot create the output folder '/etc/passwd/pelmora-out': Not a directory"},
        {{"--verbose", "info"}, "unknown option '--verbose'"},
        {{"collect", "127.0.0.1", "-c", ""}, "-c needs a non-empty value"},
        {{"collect", "127.0.0.1", "--community="}, "--community needs a non-empty value"},
        {{"discover", "127.0.0.1", "--community"}, "--community needs a value"},
        {{"info", "--log-level"}, "--log-level needs a value"},
        // A bad option value is refused even with --help.
        {{"--log-level", "x", "--help"}, "--log-level needs a whole number"},
        {{"traps", "extra"}, "traps takes no operands"},
        {{"info", "--", "extra"}, "info takes no operands"},
        {{"--", "info"}, "no subcommand given before '--'"},
        {{"traps", "--bogus"}, "unknown option '--bogus' for traps"},
        {{"traps", "--count", "0"}, "--count needs a whole number above 0"},
        {{"traps", "--count", "7x"}, "--count needs a whole number above 0"},
        {{"traps", "--timeout", "-1"}, "--timeout needs a number of seconds above 0"},
        {{"traps", "--timeout"}, "--timeout needs a value"},
        {{"traps", "--listen", ""}, "--listen needs an address"},
        {{"traps", "-o", ""}, "-o needs a folder"},
        {{"view"}, "view needs exactly one collection file"},
        {{"view", "a.xml", "b.xml"}, "view needs exactly one collection file"},
        {{"view", "a.xml", "-o", ""}, "-o needs a non-empty value"},
        {{"diff", "a.xml"}, "diff needs two collection files: OLD.xml NEW.xml"},
        {{"diff", "a.xml", "b.xml", "--colour", "red"}, "--colour must be auto, always or never"},
        {{"diff", "a.xml", "b.xml", "--bogus"}, "unknown option '--bogus' for diff"},
        // Usage errors are found before the module is loaded (status 3).
        {{"--module", "/nonexistent/libpelmora.so", "collect", "127.0.0.1"}, "collect needs the read community"},
        {{"--module", "/nonexistent/libpelmora.so", "traps", "--count", "0"}, "--count needs a whole number"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args) shown += arg + " ";
        const ProcessResult run = pelmora(c.args);
        EXPECT_EQ(run.exitStatus, 2) << shown;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << shown << "\n" << run.err;
        EXPECT_EQ(run.out, "") << shown;
        // One line with the message, then the pointer to the help.
        const size_t firstLineEnd = run.err.find('\n');
        ASSERT_NE(firstLineEnd, std::string::npos) << shown;
        EXPECT_EQ(run.err.rfind("pelmora: ", 0), 0u) << shown << "\n" << run.err;
        EXPECT_EQ(run.err.substr(firstLineEnd + 1), "Try 'pelmora --help' for more information.\n") << shown;
    }
}

// Input of the wrong kind is named as what it is: a file given as the output
// folder, a folder given as a collection file (with or without collection
// files in it), a trap record given as a collection.
TEST(PelmoraInput, WrongKindsOfInputAreNamed) {
    TempDir work;
    const std::string empty = work.path() + "/empty";
    const std::string fleetFolder = work.path() + "/fleet";
    const std::string aFile = work.path() + "/a-file";
    const std::string trapRecord = work.path() + "/trap.xml";
    const std::string collection = fleetFolder + "/switch.xml";
    ASSERT_EQ(mkdir(empty.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(fleetFolder.c_str(), 0700), 0);
    writeFile(aFile, "not a folder\n");
    writeFile(collection, "<MDS_SW ipaddress=\"127.0.0.1\" community=\"public\" wwn=\"20:00:00:0d:ec:00:00:01\" >\n</MDS_SW>\n");
    writeFile(trapRecord,
              "<MDS_SW ipaddress=\"127.0.0.1\" community=\"public\" wwn=\"unknown\" >\n"
              "\t<MDS_SW_TRAP  trapOid=\".1.3.6.1.6.3.1.1.5.3\" genericTrap=\"2\" specificTrap=\"0\" timeStamp=\"1\" "
              "trapLen=\"0\" trapName=\"linkDown\" trapExpectedParameters=\"3\" mib=\"IF-MIB\" >\n"
              "\t\t<MDS_TRAP_DESCRIPTION>\nA link went down.\n\t\t</MDS_TRAP_DESCRIPTION>\n"
              "\t</MDS_SW_TRAP>\n</MDS_SW>\n");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;  // the first line of standard error
    } cases[] = {
        {{"collect", "127.0.0.1", "-c", "public", "-o", aFile}, 2,
         "pelmora: output folder '" + aFile + "' is a file, not a folder"},
        {{"view", empty}, 2, "pelmora view: no collection file in " + empty},
        {{"diff", fleetFolder, collection}, 2,
         "pelmora: diff compares two collection files or two fleet run folders, not one of each"},
        {{"view", trapRecord}, 2, "pelmora view: " + trapRecord + " is a trap record (linkDown), not a collection"},
        {{"view", trapRecord, "--json"}, 2, "pelmora view: " + trapRecord + " is a trap record (linkDown)"},
        {{"diff", empty, fleetFolder}, 2, "pelmora diff: no collection file in " + empty},
        {{"diff", collection, trapRecord}, 2, "pelmora diff: " + trapRecord + " is a trap record (linkDown)"},
        {{"view", collection, "-o", empty}, 2, "pelmora view: the output " + empty + " is a folder, not a file"},
        {{"diff", collection, collection, "--html", empty}, 2,
         "pelmora diff: the output " + empty + " is a folder, not a file"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& arg : c.args) shown += arg + " ";
        const ProcessResult run = pelmora(c.args);
        EXPECT_EQ(run.exitStatus, c.status) << shown << run.err;
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << shown << "\n" << run.err;
        EXPECT_EQ(run.out, "") << shown;
    }
    // Nothing was written beside the inputs.
    EXPECT_EQ(readFile(aFile), "not a folder\n");
    TempDir created;
    const std::string missing = created.path() + "/new/nested";
    const ProcessResult run = pelmora({"collect", "127.0.0.1:1", "-c", "public", "-o", missing, "--retries", "0",
                                       "--timeout", "0.2"});
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    struct stat status {};
    EXPECT_TRUE(stat(missing.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) << "collect -o made its folder";
}

// The SNMP options reach the SNMP library wherever they stand, in both
// spellings, and a later value replaces an earlier one: nothing listens, so
// with --retries 0 each of the two probes is one request that times out.
TEST(PelmoraOptions, GlobalOptionsBeforeOrAfterTheCommandReachTheLibraries) {
    // A port that takes datagrams and never answers: the probes time out (a
    // port where nothing is bound would refuse them at once).
    SilentUdpPort silent;
    ASSERT_GT(silent.port(), 0);
    const std::string address = silent.endpoint();
    const std::vector<std::vector<std::string>> lines = {
        {"--timeout", "0.2", "--retries", "0", "collect", address, "-c", "public"},
        {"collect", address, "-c", "public", "--timeout=0.2", "--retries=0"},
        {"--timeout=0.2", "collect", "--retries", "0", address, "-c", "public"},
        {"--retries", "3", "collect", address, "-c", "public", "--timeout", "0.2", "--retries", "0"},
    };
    for (const auto& args : lines) {
        std::string shown;
        for (const std::string& arg : args) shown += arg + " ";
        TempDir logs;
        const std::string log = logs.path() + "/pelmora.log";
        std::vector<std::string> withLog = args;
        withLog.insert(withLog.begin(), {"--log", log});
        withLog.insert(withLog.end(), {"--log-level", "1000"});
        const ProcessResult run = pelmora(withLog, {"PELMORA_STATS=1"});
        EXPECT_EQ(run.exitStatus, 1) << shown << run.err;
        EXPECT_NE(run.err.find("SNMP requests sent: 2\n"), std::string::npos) << shown << run.err;
        EXPECT_NE(run.err.find("SNMP timeouts: 2\n"), std::string::npos) << shown << run.err;
        EXPECT_NE(readFile(log).find("MDSGlobal::configuration() touchedfile=0"), std::string::npos) << shown;
    }
}

TEST(PelmoraModule, ALibraryThatCannotBeLoadedExitsWithThree) {
    struct Case {
        std::string module;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"/nonexistent/libpelmora.so", "cannot load the module"},
        // A library that loads but is no collection module.
        {"libm.so.6", "entry point Init not found"},
    };
    for (const Case& c : cases) {
        for (const char* command : {"info", "collect"}) {
            std::vector<std::string> args = {"--module", c.module, command};
            if (std::string(command) == "collect") args.insert(args.end(), {"127.0.0.1:9", "-c", "public"});
            const ProcessResult run = pelmora(args);
            EXPECT_EQ(run.exitStatus, 3) << c.module << " " << command;
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        }
    }
}

// Nothing answers on the port: both probes time out once (--retries 0), the
// request fails, and the collection file is discarded without a trace. The
// bound on the time is far above the 0.4 s the two probes take and far below
// what the module's own session parameters (3 retries of 10 s) would take,
// so it shows that --timeout and --retries reach the SNMP library.
TEST(PelmoraCollect, NoAgentFailsPromptlyAndLeavesNothing) {
    TempDir out;
    TempDir logs;
    SilentUdpPort silent;
    ASSERT_GT(silent.port(), 0);
    const std::string address = silent.endpoint();
    const std::string log = logs.path() + "/pelmora.log";
    const ProcessResult run =
        pelmora({"collect", address, "-c", "public", "-o", out.path(), "--timeout", "0.2", "--retries", "0", "--log",
                 log, "--log-level", "1000"},
                {"PELMORA_STATS=1"});
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_LT(run.seconds, 20.0);
    EXPECT_TRUE(directoryEntries(out.path()).empty());
    EXPECT_EQ(run.out.find("Collection file:"), std::string::npos);
    EXPECT_NE(run.err.find("no file was written"), std::string::npos) << run.err;
    // One GET per probe, each timed out, and no more.
    EXPECT_NE(run.err.find("SNMP requests sent: 2\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("SNMP timeouts: 2\n"), std::string::npos) << run.err;
    // --log and --log-level reached the log library.
    const std::string logText = readFile(log);
    EXPECT_NE(logText.find("MDSGlobal::configuration processing agent " + address), std::string::npos) << logText;
    EXPECT_NE(logText.find("MDSGlobal::configuration() touchedfile=0"), std::string::npos) << logText;
}

TEST(PelmoraDiscover, NoAgentFails) {
    const int port = refusingUdpPort("127.0.0.1");
    ASSERT_GT(port, 0);
    const ProcessResult run = pelmora(
        {"discover", "127.0.0.1:" + std::to_string(port), "-c", "public", "--timeout", "0.2", "--retries", "0"});
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_LT(run.seconds, 20.0);
}

// Raw parameter texts go to the module as they are: without a community the
// request ends at once, without any SNMP traffic.
TEST(PelmoraRequest, RawParametersReachTheModule) {
    TempDir logs;
    const std::string log = logs.path() + "/pelmora.log";
    const ProcessResult run =
        pelmora({"request", "configuration", "address=127.0.0.1:9", "vendor=cisco", "--log", log, "--log-level",
                 "1000"},
                {"PELMORA_STATS=1"});
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    EXPECT_NE(run.err.find("SNMP requests sent: 0\n"), std::string::npos) << run.err;
    const std::string logText = readFile(log);
    EXPECT_NE(logText.find("MDSGlobal::configuration processing parameter address=127.0.0.1:9"),
              std::string::npos)
        << logText;
    EXPECT_NE(logText.find("MDSGlobal::configuration ignoring parameter vendor=cisco"), std::string::npos);
    EXPECT_NE(logText.find("MDSGlobal::configuration() touchedfile=0"), std::string::npos);
}

// After "--" every argument is a parameter text, even one that looks like
// an option; options before it still count.
TEST(PelmoraRequest, ArgumentsAfterTheMarkAreParameters) {
    TempDir logs;
    const std::string log = logs.path() + "/pelmora.log";
    const ProcessResult run = pelmora(
        {"request", "--log", log, "configuration", "--", "address=127.0.0.1:9", "--log-level=1000", "-c"},
        {"PELMORA_LOG_LEVEL=1000"});
    EXPECT_EQ(run.exitStatus, 1) << run.err;
    const std::string logText = readFile(log);
    EXPECT_NE(logText.find("MDSGlobal::configuration processing parameter address=127.0.0.1:9"), std::string::npos)
        << logText;
    EXPECT_NE(logText.find("MDSGlobal::configuration ignoring parameter --log-level=1000"), std::string::npos)
        << logText;
    EXPECT_NE(logText.find("MDSGlobal::configuration ignoring parameter -c"), std::string::npos) << logText;
}

// A switch that answers the MDS probe: the collection succeeds, the file
// lies in the -o directory under its final name, and its path is printed.
TEST(PelmoraCollect, ReachableSwitchWritesTheFileAndPrintsItsPath) {
    SnmpSimulator simulator;
    simulator.addRecordingText("private",
                               "1.3.6.1.2.1.1.1.0|4|Cisco MDS 9148 test switch\n"
                               "1.3.6.1.2.1.1.5.0|4|mds-cli-test\n"
                               "1.3.6.1.4.1.9.9.289.1.1.1.0|4x|2000000530001abf\n");
    ASSERT_TRUE(simulator.start()) << readFile(simulator.logPath());
    TempDir out;
    const ProcessResult run = pelmora({"collect", simulator.endpoint(), "-c", "private", "-o", out.path()});
    ASSERT_EQ(run.exitStatus, 0) << run.out << run.err;

    const std::vector<std::string> files = collectionFiles(out.path());
    ASSERT_EQ(files.size(), 1u);
    // The file and its completeness record, nothing else.
    EXPECT_EQ(directoryEntries(out.path()).size(), 2u);
    const std::string path = out.path() + "/" + files[0];
    EXPECT_NE(readFile(path.substr(0, path.size() - 4) + ".record.json").find("\"complete\": true"),
              std::string::npos);
    // <source>_<address with ":" as "_">_<time>_<pid>-<sequence>.xml
    const std::string prefix = "cisco_127.0.0.1_" + std::to_string(simulator.port()) + "_";
    EXPECT_EQ(files[0].rfind(prefix, 0), 0u) << files[0];
    EXPECT_EQ(files[0].size() > 4 ? files[0].substr(files[0].size() - 4) : "", ".xml") << files[0];
    EXPECT_NE(run.out.find("Collection file: " + path + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Collection has been done successfully!!!"), std::string::npos) << run.out;
    const std::string content = readFile(path);
    EXPECT_NE(content.find("wwn=\"20:00:00:05:30:00:1a:bf\""), std::string::npos) << content.substr(0, 400);
    EXPECT_NE(content.find("</MDS_SW>"), std::string::npos);
}

// GETBULK read-ahead: on by default for SNMPv2c, off with --no-bulk (given
// before or after the command) and for SNMPv1; the file is the same in
// every case, only the requests on the wire differ.
TEST(PelmoraCollect, NoBulkAndSnmpV1SendNoGetBulkAndWriteTheSameFile) {
    std::string text =
        "1.3.6.1.2.1.1.1.0|4|Cisco MDS 9148 test switch\n"
        "1.3.6.1.2.1.1.5.0|4|mds-bulk-test\n"
        "1.3.6.1.4.1.9.9.289.1.1.1.0|4x|2000000530001abf\n";
    for (int row = 1; row <= 30; ++row) {
        const std::string address = "127.0.0." + std::to_string(row);
        text += "1.3.6.1.2.1.4.20.1.2." + address + "|2|" + std::to_string(row) + "\n";
        text += "1.3.6.1.2.1.4.20.1.3." + address + "|64|255.0.0.0\n";
        text += "1.3.6.1.2.1.4.20.1.4." + address + "|2|1\n";
    }
    SnmpSimulator simulator;
    simulator.addRecordingText("private", text);
    ASSERT_TRUE(simulator.start()) << readFile(simulator.logPath());

    struct Case {
        std::vector<std::string> options;
        bool bulk;
    } cases[] = {{{}, true}, {{"--no-bulk"}, false}, {{"--no-bulk", "--snmp-version", "2c"}, false},
                 {{"--snmp-version", "1"}, false}};
    std::string firstContent;
    for (const Case& c : cases) {
        TempDir out;
        std::vector<std::string> args = {"collect", simulator.endpoint(), "-c", "private", "-o", out.path()};
        args.insert(c.options.size() > 1 ? args.begin() : args.end(), c.options.begin(), c.options.end());
        const ProcessResult run = pelmora(args, {"PELMORA_STATS=1"});
        const std::string label = c.options.empty() ? "default" : c.options[0];
        ASSERT_EQ(run.exitStatus, 0) << label << run.err;
        EXPECT_EQ(run.err.find("SNMP getbulk requests: 0\n") == std::string::npos, c.bulk) << label << run.err;
        const std::vector<std::string> files = collectionFiles(out.path());
        ASSERT_EQ(files.size(), 1u);
        const std::string content = readFile(out.path() + "/" + files[0]);
        EXPECT_NE(content.find("ipAdEntNetMask=\"255.0.0.0\""), std::string::npos) << label;
        if (firstContent.empty()) firstContent = content;
        EXPECT_EQ(content, firstContent) << label;
    }
}

// After `traps`, --timeout is the listener's idle timeout while --log and
// --log-level stay global; a --timeout before `traps` is the SNMP one. The
// listener stops by itself after 0.3 s without a datagram.
TEST(PelmoraTraps, ArgumentsAfterTrapsGoToTheListener) {
    TempDir logs;
    const std::string log = logs.path() + "/pelmora.log";
    const ProcessResult run = pelmora({"--timeout", "5", "traps", "--listen", "udp:127.0.0.1:0", "--timeout", "0.3",
                                       "--log", log, "--log-level", "1000"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_LT(run.seconds, 20.0);
    EXPECT_EQ(run.out.rfind("listening on udp:127.0.0.1:", 0), 0u) << run.out;
    const std::string logText = readFile(log);
    EXPECT_NE(logText.find(" 1000 2 > Init() - Call: Pelmora module\n"), std::string::npos) << logText;
    EXPECT_NE(logText.find(" 1000 2 > Fini() - Call: Pelmora module\n"), std::string::npos) << logText;
}

}  // namespace

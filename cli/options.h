// The command line of the host `pelmora`: global options (accepted before or
// after the subcommand), the subcommand and its own options and operands.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct CommandLine {
    // Global options; an empty text means "not given".
    std::string modulePath;   // --module PATH
    std::string logFile;      // --log FILE          -> PELMORA_LOG
    std::string logLevel;     // --log-level N       -> PELMORA_LOG_LEVEL
    std::string timeout;      // --timeout SECONDS   -> PELMORA_SNMP_TIMEOUT
    std::string retries;      // --retries N         -> PELMORA_SNMP_RETRIES
    std::string snmpVersion;  // --snmp-version 1|2c -> PELMORA_SNMP_VERSION
    bool help = false;

    // info, collect, discover, request or traps.
    std::string command;
    // collect and discover.
    std::string address;
    std::string community;    // -c COMMUNITY
    std::string outputDir;    // -o DIR (collect)
    // request: configuration|discovery and the raw parameter texts.
    std::string requestKind;
    std::vector<std::string> parameters;
    // traps: the subcommand's own arguments, handed on unchanged.
    std::vector<std::string> trapArgs;
};

// Parses argv[1..argc-1]. False with a one-line message in error on a usage
// error. With --help the rest is still parsed, but only for options that
// take a value, so `pelmora collect --help` works.
bool parseCommandLine(int argc, char** argv, CommandLine& line, std::string& error);

void printUsage(FILE* out);

// Every subcommand of `pelmora`, each registered by its own file in this
// folder. A new command is a new file here and one line in the table.
#pragma once

class CommandLine;

using RegisterCommandFn = void (*)(CommandLine& commandLine);

void registerInfoCommand(CommandLine& commandLine);
void registerCollectCommand(CommandLine& commandLine);
void registerDiscoverCommand(CommandLine& commandLine);
void registerRequestCommand(CommandLine& commandLine);
void registerTrapsCommand(CommandLine& commandLine);
void registerViewCommand(CommandLine& commandLine);
void registerDiffCommand(CommandLine& commandLine);
void registerFleetCommand(CommandLine& commandLine);
void registerAuditCommand(CommandLine& commandLine);

// In the order of the "Commands:" list of `pelmora --help`.
inline constexpr RegisterCommandFn kCommandTable[] = {
    registerInfoCommand, registerCollectCommand, registerDiscoverCommand, registerRequestCommand,
    registerTrapsCommand, registerViewCommand, registerDiffCommand, registerAuditCommand, registerFleetCommand,
};

// `pelmora request configuration|discovery PARAM...`: raw parameter texts,
// handed to the module as the host sends them.
#include <cstdio>
#include <memory>

#include "cli/collection_guard.h"
#include "cli/commands/command_table.h"
#include "cli/commands/module_request.h"
#include "cli/options.h"
#include "hostapi/collect_file.h"

void registerRequestCommand(CommandLine& commandLine) {
    // The kind, then the parameter texts.
    auto operands = std::make_shared<std::vector<std::string>>();
    Command command;
    command.name = "request";
    command.listEntry =
        "  request configuration|discovery PARAM...\n"
        "                                    send raw parameter texts (name=value), as the\n"
        "                                    host does: address=..., read_community=...\n";
    command.synopsis = "request configuration|discovery PARAM...";
    command.help =
        "Sends the parameter texts (name=value) unchanged to the module's Configuration or\n"
        "Discovery request, as the host does: address=..., read_community=... A\n"
        "configuration that succeeds prints the path of its collection file.\n";
    command.usesSnmp = true;
    command.exitStatuses = requestExitStatuses();
    // Runs after parsing and before the module is loaded. A missing kind, or a first operand that
    // is neither configuration nor discovery, is a usage error. For configuration, guardCollection
    // must also accept. Discovery never calls it, because the || stops at its first true operand.
    command.prepare = [operands](std::string& error) {
        if (operands->empty() || (operands->front() != "configuration" && operands->front() != "discovery")) {
            error = "request needs the kind configuration or discovery, then the parameter texts";
            return false;
        }
        return operands->front() != "configuration" || guardCollection(error);
    };
    command.run = [operands](const Module& module) {
        const std::vector<std::string> parameters(operands->begin() + 1, operands->end());
        bool result = false;
        if (operands->front() == "configuration") {
            result = callRequestKeepingAFile(module.Configuration, parameters);
            // The path is printed only when the request succeeds; it is read back from CollectFile
            // after the call.
            if (result) std::printf("Collection file: %s\n", CollectFile::lastClosedPath());
        } else {
            result = callRequest(module.Discovery, parameters);
        }
        // The request's boolean becomes the exit status: 0 for true, 1 for false.
        return result ? 0 : 1;
    };
    // Every operand lands in the shared vector, which both lambdas read later. That is why it
    // lives in a shared_ptr and not on this function's stack.
    commandLine.addCommand(std::move(command)).add_option("kind-and-parameters", *operands);
}

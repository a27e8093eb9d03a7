// `pelmora info`: the module's identity values. They need no Init: the
// module answers them at any time.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "cli/commands/command_table.h"
#include "cli/options.h"

namespace {

// Reads the code most significant byte first and replaces each byte outside printable ASCII with
// '?'. For example, 0x41424344 gives "ABCD" and 0x41420043 gives "AB?C".
std::string fourCharacters(uint32_t code) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((code >> shift) & 0xff);
        text += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return text;
}

// Each number is printed in hex alongside a readable form. The text values are printed as the
// module returns them.
int runInfo(const Module& module) {
    const uint32_t productId = module.ProductId();
    const uint32_t productVersion = module.ProductVersion();
    const uint32_t featureVersion = module.FeatureVersion();
    const uint32_t featureId = module.FeatureId();
    std::printf("ProductId          0x%08" PRIx32 " (%s)\n", productId, fourCharacters(productId).c_str());
    std::printf("ProductVersion     0x%08" PRIx32 " (%s)\n", productVersion, dottedVersion(productVersion).c_str());
    std::printf("FeatureVersion     0x%08" PRIx32 " (%s)\n", featureVersion, dottedVersion(featureVersion).c_str());
    std::printf("FeatureId          0x%08" PRIx32 " (%s)\n", featureId, fourCharacters(featureId).c_str());
    std::printf("FeatureName        %s\n", module.FeatureName());
    std::printf("ModInfo            %s\n", module.ModInfo());
    std::printf("FeatureDescription %s\n", module.FeatureDescription());
    return 0;
}

}  // namespace

void registerInfoCommand(CommandLine& commandLine) {
    Command command;
    command.name = "info";
    command.listEntry = "  info                              print the module's identity values\n";
    command.synopsis = "info";
    command.help =
        "Prints the module's identity values: ProductId, ProductVersion, FeatureVersion,\n"
        "FeatureId, FeatureName, ModInfo and FeatureDescription. Calls no Init.\n";
    // Identity values need no Init, so info also works when Init would fail.
    command.needsInit = false;
    command.exitStatuses = {{0, "the values were printed"}, {2, "usage error"}, {3, "the module could not be loaded"}};
    command.run = runInfo;
    commandLine.addCommand(std::move(command));
}

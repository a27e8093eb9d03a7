// Lookup in the generated enumeration table.
#include "viewer/mib_enums.h"

#include <cstdlib>
#include <cstring>

namespace {

// One entry of the generated table: the attribute name, the numeric value and its label.
struct EnumLabel {
    const char* key;
    long value;
    const char* label;
};

const EnumLabel kEnumLabels[] = {
#include "viewer/mib_enums.inc"
};

}  // namespace

std::string enumLabel(const std::string& key, const std::string& value) {
    if (value.empty()) return value;
    char* end = nullptr;
    const long number = std::strtol(value.c_str(), &end, 10);
    // Only a whole decimal number is looked up: "2" is, while "2a" comes back unchanged. The table
    // is scanned in full, and the first entry matching both value and key wins.
    if (*end != '\0') return value;
    for (const EnumLabel& entry : kEnumLabels)
        if (entry.value == number && key == entry.key) return entry.label;
    return value;
}

bool hasEnumLabels(const std::string& key) {
    for (const EnumLabel& entry : kEnumLabels)
        if (key == entry.key) return true;
    return false;
}

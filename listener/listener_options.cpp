/*
 * Parses a positive decimal size with an optional K, M or G suffix in either case.
 */
#include "listener/listener_options.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

bool parseByteSize(const std::string& text, size_t& bytes) {
    // A leading digit is required because strtoull would accept a sign or leading spaces.
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || value == 0) return false;
    unsigned long long unit = 1;
    const std::string suffix = end;
    if (suffix == "K" || suffix == "k") {
        unit = 1024ull;
    } else if (suffix == "M" || suffix == "m") {
        unit = 1024ull * 1024;
    } else if (suffix == "G" || suffix == "g") {
        unit = 1024ull * 1024 * 1024;
    } else if (!suffix.empty()) {
        return false;
    }
    // Refuses sizes whose product overflows size_t.
    if (value > std::numeric_limits<size_t>::max() / unit) return false;
    bytes = static_cast<size_t>(value * unit);
    return true;
}

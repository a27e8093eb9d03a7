// Helpers of the host-library tests (see hostlib_test_util.h).
#include "hostlib_test_util.h"

#include <cstdlib>

#include "hostapi/collect_file.h"

// Walks shape and text with one cursor. For example, shape "##-+" accepts "12-345", because '+'
// consumes 3, 4 and 5 greedily. It rejects "12-", because '+' needs at least one digit.
bool shapeMatches(const std::string& shape, const std::string& text) {
    size_t at = 0;
    auto digit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    for (char c : shape) {
        if (c == '#') {
            if (!digit(at)) return false;
            ++at;
        } else if (c == '+') {
            if (!digit(at)) return false;
            while (digit(at)) ++at;
        } else {
            if (at >= text.size() || text[at] != c) return false;
            ++at;
        }
    }
    // Text left over after the shape fails the match, so "#" against "12" is false.
    return at == text.size();
}

std::string captureCollect(const std::function<void(CollectFile*)>& write) {
    TempDir dir;
    // The variable and the temporary directory live until the function returns: env is destroyed
    // before dir, and both after readFile has used lastClosedPath.
    ScopedEnv env("PELMORA_COLLECT_DIR", dir.path().c_str());
    CollectFile file("cisco", "3.3.0.0", true, nullptr, "capture", nullptr, 0);
    write(&file);
    if (!file.closeCollect()) return "<close failed>";
    return readFile(CollectFile::lastClosedPath());
}

// logMessage: the host's log. One line per call,
//   <UTC time yyyy-mm-ddThh:mm:ss.mmmZ> <level> <category> <text>
// appended to the file named by PELMORA_LOG (standard error when unset or
// empty, or when the file cannot be opened), for levels at or above
// PELMORA_LOG_LEVEL (default 2000). Both variables are read at every call,
// so a host or a test can change them at any time. Line ends at the end of
// the text are dropped and exactly one is added; a CR or LF inside the text
// is written as \r or \n so that one call stays one line. Each line is
// written with one write on a file opened for appending, so lines of
// concurrent writers do not interleave.
//
// The time stamp and the write of a line are the platform's
// (log_platform.h: log_posix.cpp, log_win32.cpp).
#include "hostapi/log.h"
#include "hostlib/log/log_platform.h"
#include "hostlib/log/log_tap.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

constexpr int kDefaultLevel = 2000;

struct Tap {
    int category = 0;
    LogTapFunction function = nullptr;
    void* context = nullptr;
};
std::mutex tapMutex;
Tap tap;

Tap currentTap() {
    std::lock_guard<std::mutex> lock(tapMutex);
    return tap;
}

int threshold() {
    const char* text = std::getenv("PELMORA_LOG_LEVEL");
    if (text == nullptr || *text == '\0') return kDefaultLevel;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*end != '\0') return kDefaultLevel;
    return static_cast<int>(value);
}

}  // namespace

void setLogTap(int category, LogTapFunction function, void* context) {
    std::lock_guard<std::mutex> lock(tapMutex);
    tap = Tap{category, function, context};
}

void logMessage(int level, int category, const char* format, ...) {
    const Tap tapped = currentTap();
    const bool toTap = tapped.function != nullptr && tapped.category == category;
    if ((!toTap && level < threshold()) || format == nullptr) return;

    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    va_copy(copy, arguments);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, arguments);
        text.resize(static_cast<size_t>(length));
    }
    va_end(arguments);
    if (toTap) {
        tapped.function(text.c_str(), tapped.context);
        return;
    }

    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    std::string line = logTimeStamp() + " " + std::to_string(level) + " " + std::to_string(category) + " ";
    line.reserve(line.size() + text.size() + 1);
    for (char c : text) {
        if (c == '\n') line += "\\n";
        else if (c == '\r') line += "\\r";
        else line += c;
    }
    line += '\n';

    const char* path = std::getenv("PELMORA_LOG");
    if (path != nullptr && *path != '\0' && appendLogLine(path, line)) return;
    writeLogLineToStandardError(line);
}

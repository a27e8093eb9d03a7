// Recording definitions of the host calls declared in hostapi/: a session
// object that only records format_hint, and a log that keeps its lines.
#include "recording_host.h"

#include <cstdarg>
#include <cstdio>

#include "hostapi/log.h"

std::vector<RecordedHint>& recordedHints() {
    static std::vector<RecordedHint> hints;
    return hints;
}

std::vector<RecordedLogLine>& recordedLog() {
    static std::vector<RecordedLogLine> lines;
    return lines;
}

void clearRecordings() {
    recordedHints().clear();
    recordedLog().clear();
}

SNMPInt::SNMPInt() {}
SNMPInt::~SNMPInt() {}

bool SNMPInt::format_hint(int index, fmthint_t hint, valueFormatter_t formatter) {
    recordedHints().push_back({this, index, hint, formatter});
    return true;
}

void logMessage(int level, int category, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    recordedLog().push_back({level, category, text});
}

// The collection-file library of the fuzz targets: each CollectFile is a
// document in memory, and a kept one is handed to the fuzz target instead of
// a file on disk. Millions of inputs then cost no file system work, and the
// target checks every document the module would have written.
#include "hostapi/collect_file.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace {

std::vector<std::string> kept;
std::string lastClosed;
unsigned sequence = 0;

}  // namespace

struct CollectFile::State {
    std::string text;
    bool finished = false;
};

CollectFile::CollectFile(const char*, const char*, bool, const char*, const char*, const char*, int)
    : _state(new State) {}

CollectFile::~CollectFile() { delete _state; }

int CollectFile::printCollect(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int written = vprintCollect(format, arguments);
    va_end(arguments);
    return written;
}

int CollectFile::vprintCollect(const char* format, va_list arguments) {
    if (_state->finished) return -1;
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) return -1;
    const size_t start = _state->text.size();
    _state->text.resize(start + static_cast<size_t>(length) + 1);
    std::vsnprintf(&_state->text[start], static_cast<size_t>(length) + 1, format, arguments);
    _state->text.resize(start + static_cast<size_t>(length));
    return length;
}

bool CollectFile::closeCollect() {
    if (_state->finished) return false;
    _state->finished = true;
    kept.push_back(std::move(_state->text));
    lastClosed = "memory:" + std::to_string(++sequence);
    return true;
}

bool CollectFile::discardCollect() {
    if (_state->finished) return false;
    _state->finished = true;
    return true;
}

const char* CollectFile::lastClosedPath() { return lastClosed.c_str(); }

std::vector<std::string> takeKeptDocuments() {
    std::vector<std::string> documents;
    documents.swap(kept);
    return documents;
}

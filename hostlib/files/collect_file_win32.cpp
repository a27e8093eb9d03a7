// CollectFile on the Win32 file API, for the Windows host stand-in: the
// same names, contents and guarantees as the POSIX file (collect_file.cpp).
//
// Directory: PELMORA_COLLECT_DIR, else the current directory. Final name:
// <source>_<address>_<UTC yyyymmddThhmmssZ>_<process id>-<sequence>.xml.
// The text goes to the hidden temporary file ".<final name>.tmp", created
// only when no such file exists (CREATE_NEW); closeCollect flushes it to
// disk (FlushFileBuffers) and gives it its final name in one step
// (MoveFileEx, write-through). Discarding, a destructor without close or any
// failed write leave no file behind, and the failure is logged. Bytes are
// written as formatted: no line-end translation.
#include "hostapi/collect_file.h"
#include "hostapi/log.h"
#include "hostlib/files/collect_file_cleanup.h"
#include "hostlib/files/collect_file_name.h"
#include "hostlib/files/collect_file_outcomes.h"
#include "hostlib/files/collect_file_sync.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

namespace {

constexpr size_t kWriteThreshold = 32 * 1024;
constexpr int kHostCategory = 1;

std::atomic<bool> syncedFiles{true};
std::atomic<unsigned> sequence{0};
std::atomic<uint64_t> keptFiles{0};
std::atomic<uint64_t> failedFiles{0};

std::mutex stateMutex;  // guards lastClosed and temporaries
std::string lastClosed;
std::set<std::string> temporaries;  // temporary files of this process still being written

// "_<UTC yyyymmddThhmmssZ>_<process id>-"
std::string stampAndProcess() {
    SYSTEMTIME now{};
    GetSystemTime(&now);
    char text[64];
    std::snprintf(text, sizeof text, "_%04u%02u%02uT%02u%02u%02uZ_%lu-", now.wYear, now.wMonth, now.wDay,
                  now.wHour, now.wMinute, now.wSecond, static_cast<unsigned long>(GetCurrentProcessId()));
    return text;
}

bool writeAll(HANDLE file, const char* data, size_t size) {
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) || written == 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

}  // namespace

struct CollectFile::State {
    std::string folder;    // as configured, ending in a separator
    std::string name;      // final name
    std::string tempName;  // temporary name, empty when it was not created
    std::string buffer;    // text not yet written
    HANDLE file = INVALID_HANDLE_VALUE;
    bool failed = false;
    bool finished = false;

    bool flush() {
        if (!failed && !buffer.empty() && !writeAll(file, buffer.data(), buffer.size())) fail("writing");
        buffer.clear();
        return !failed;
    }

    // The first failure of a file is logged, with the system's error code.
    void fail(const char* what) {
        const unsigned long error = GetLastError();
        if (!failed)
            logMessage(3000, kHostCategory, "CollectFile: %s %s%s failed: Windows error %lu", what, folder.c_str(),
                       tempName.empty() ? name.c_str() : tempName.c_str(), error);
        failed = true;
    }

    void forgetTemporary() {
        std::lock_guard<std::mutex> lock(stateMutex);
        temporaries.erase(folder + tempName);
    }

    void removeTemp() {
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            file = INVALID_HANDLE_VALUE;
        }
        if (!tempName.empty()) {
            DeleteFileA((folder + tempName).c_str());
            forgetTemporary();
        }
    }
};

CollectFile::CollectFile(const char* source, const char* /*version*/, bool /*xml*/, const char* /*schema*/,
                         const char* address, const char* /*target*/, int /*flags*/)
    : _state(new State) {
    const char* directory = std::getenv("PELMORA_COLLECT_DIR");
    std::string& folder = _state->folder;
    folder = (directory != nullptr && *directory != '\0') ? directory : ".";
    if (folder.back() != '/' && folder.back() != '\\') folder += '\\';
    std::string& name = _state->name;
    appendFileNamePart(name, source, "collect");
    name += '_';
    appendFileNamePart(name, address, "unknown");
    name += stampAndProcess();
    name += std::to_string(++sequence);
    name += ".xml";
    const std::string temp = "." + name + ".tmp";

    HANDLE file = CreateFileA((folder + temp).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        _state->fail("creating");
        return;
    }
    _state->file = file;
    _state->tempName = temp;
    std::lock_guard<std::mutex> lock(stateMutex);
    temporaries.insert(folder + temp);
}

CollectFile::~CollectFile() {
    if (!_state->finished) discardCollect();
    delete _state;
}

int CollectFile::printCollect(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int written = vprintCollect(format, arguments);
    va_end(arguments);
    return written;
}

int CollectFile::vprintCollect(const char* format, va_list arguments) {
    if (_state->finished || _state->file == INVALID_HANDLE_VALUE || format == nullptr || _state->failed) return -1;
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) {
        _state->fail("formatting for");
        return -1;
    }
    std::string& buffer = _state->buffer;
    const size_t used = buffer.size();
    buffer.resize(used + static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data() + used, static_cast<size_t>(length) + 1, format, arguments);
    buffer.resize(used + static_cast<size_t>(length));
    if (buffer.size() >= kWriteThreshold && !_state->flush()) return -1;
    return length;
}

bool CollectFile::closeCollect() {
    if (_state->finished) return false;
    _state->finished = true;
    if (_state->file == INVALID_HANDLE_VALUE) {
        ++failedFiles;
        return false;
    }
    bool ok = _state->flush();
    if (ok && syncedFiles.load(std::memory_order_relaxed) && !FlushFileBuffers(_state->file)) {
        _state->fail("flushing to disk");
        ok = false;
    }
    if (!CloseHandle(_state->file) && ok) {
        _state->fail("closing");
        ok = false;
    }
    _state->file = INVALID_HANDLE_VALUE;
    const std::string finalPath = _state->folder + _state->name;
    if (ok && !MoveFileExA((_state->folder + _state->tempName).c_str(), finalPath.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        _state->fail("renaming");
        ok = false;
    }
    if (!ok) {
        _state->removeTemp();
        ++failedFiles;
        return false;
    }
    _state->forgetTemporary();
    ++keptFiles;
    std::lock_guard<std::mutex> lock(stateMutex);
    lastClosed = finalPath;
    return true;
}

bool CollectFile::discardCollect() {
    if (_state->finished) return false;
    _state->finished = true;
    _state->removeTemp();
    return true;
}

const char* CollectFile::lastClosedPath() {
    std::lock_guard<std::mutex> lock(stateMutex);
    return lastClosed.c_str();
}

CollectFileOutcomes collectFileOutcomes() { return CollectFileOutcomes{keptFiles.load(), failedFiles.load()}; }

// Called from a console control handler, which Windows runs on a thread of
// its own: taking the lock is safe there.
int removeCollectTemporaries() {
    std::lock_guard<std::mutex> lock(stateMutex);
    int removed = 0;
    for (const std::string& path : temporaries)
        if (DeleteFileA(path.c_str())) ++removed;
    return removed;
}

void setCollectFilesSynced(bool synced) { syncedFiles.store(synced); }

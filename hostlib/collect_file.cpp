// CollectFile: one collection file, streamed to a hidden temporary file in
// the output directory and given its final name only by closeCollect.
//
// Directory: PELMORA_COLLECT_DIR, else the current directory. Final name:
// <source>_<address>_<UTC yyyymmddThhmmssZ>_<pid>-<sequence>.xml, where every
// character of source and address other than a letter, a digit, '.' or '-'
// becomes '_' (a null address is "unknown"). The temporary file is
// ".<final name>.tmp", created exclusively with mode 0644. Text goes through
// a stdio buffer, so memory does not grow with the file. Discarding, a
// destructor without close, or any failed write or flush leave no file
// behind; closeCollect then reports false.
#include "hostapi/collect_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>

namespace {

std::atomic<unsigned> sequence{0};
std::mutex lastClosedMutex;
std::string lastClosed;

std::string fileNamePart(const char* text, const char* fallback) {
    std::string part = (text != nullptr) ? text : fallback;
    for (char& c : part) {
        bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!kept) c = '_';
    }
    return part;
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace

struct CollectFile::State {
    std::string finalPath;
    std::string tempPath;
    FILE* stream = nullptr;
    bool failed = false;  // a write or the creation failed
    bool finished = false;  // closeCollect or discardCollect ran

    void removeTemp() {
        if (stream != nullptr) {
            std::fclose(stream);
            stream = nullptr;
        }
        if (!tempPath.empty()) unlink(tempPath.c_str());
    }
};

CollectFile::CollectFile(const char* source, const char* /*version*/, bool /*xml*/, const char* /*schema*/,
                         const char* address, const char* /*target*/, int /*flags*/)
    : _state(new State) {
    const char* directory = std::getenv("PELMORA_COLLECT_DIR");
    std::string dir = (directory != nullptr && *directory != '\0') ? directory : ".";
    if (dir.back() != '/') dir += '/';
    std::string name = fileNamePart(source, "collect") + "_" + fileNamePart(address, "unknown") + "_" + utcStamp() +
                       "_" + std::to_string(getpid()) + "-" + std::to_string(++sequence) + ".xml";
    _state->finalPath = dir + name;
    std::string temp = dir + "." + name + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        _state->failed = true;
        return;
    }
    _state->tempPath = temp;
    fchmod(fd, 0644);  // independent of the process umask
    _state->stream = fdopen(fd, "w");
    if (_state->stream == nullptr) {
        ::close(fd);
        _state->removeTemp();
        _state->tempPath.clear();
        _state->failed = true;
    }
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
    if (_state->finished || _state->stream == nullptr || format == nullptr) return -1;
    int written = std::vfprintf(_state->stream, format, arguments);
    if (written < 0 || std::ferror(_state->stream)) {
        _state->failed = true;
        return -1;
    }
    return written;
}

bool CollectFile::closeCollect() {
    if (_state->finished) return false;
    _state->finished = true;
    if (_state->stream == nullptr) return false;
    bool ok = !_state->failed && std::fflush(_state->stream) == 0 && !std::ferror(_state->stream);
    ok = (std::fclose(_state->stream) == 0) && ok;
    _state->stream = nullptr;
    if (ok) ok = std::rename(_state->tempPath.c_str(), _state->finalPath.c_str()) == 0;
    if (!ok) {
        _state->removeTemp();
        return false;
    }
    std::lock_guard<std::mutex> lock(lastClosedMutex);
    lastClosed = _state->finalPath;
    return true;
}

bool CollectFile::discardCollect() {
    if (_state->finished) return false;
    _state->finished = true;
    _state->removeTemp();
    return true;
}

const char* CollectFile::lastClosedPath() {
    std::lock_guard<std::mutex> lock(lastClosedMutex);
    return lastClosed.c_str();
}

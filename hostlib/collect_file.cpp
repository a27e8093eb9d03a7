// CollectFile: one collection file, streamed to a hidden temporary file in
// the output directory and given its final name only by closeCollect.
//
// Directory: PELMORA_COLLECT_DIR, else the current directory. Final name:
// <source>_<address>_<UTC yyyymmddThhmmssZ>_<pid>-<sequence>.xml, where every
// character of source and address other than a letter, a digit, '.' or '-'
// becomes '_' (a null address is "unknown"). The temporary file is
// ".<final name>.tmp", created exclusively with mode 0644. Discarding, a
// destructor without close, or any failed write leave no file behind;
// closeCollect then reports false.
//
// A trap listener makes one small file per trap, so the cost of a file on top
// of creating, writing and renaming it is kept small: the folder of an
// absolute PELMORA_COLLECT_DIR is held open and files are made and renamed
// relative to it (only the file's own name is looked up), the text is
// formatted into a buffer of this object and written with one write for a
// small file (a large one is written whenever 32 KB have gathered, so memory
// does not grow with the file), and the time-stamp and pid part of the name
// is formatted once per second, not for every file.
#include "hostapi/collect_file.h"
#include "hostlib/collect_file_outcomes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

namespace {

constexpr size_t kWriteThreshold = 32 * 1024;

std::atomic<unsigned> sequence{0};
std::mutex lastClosedMutex;
std::string lastClosed;

std::atomic<uint64_t> keptFiles{0};
std::atomic<uint64_t> failedFiles{0};

void appendFileNamePart(std::string& name, const char* text, const char* fallback) {
    const char* part = (text != nullptr) ? text : fallback;
    for (const char* p = part; *p != '\0'; ++p) {
        const char c = *p;
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                          c == '-';
        name += kept ? c : '_';
    }
}

// "_<UTC yyyymmddThhmmssZ>_<pid>-": formatted again only when the second or
// the process (after a fork) changed.
std::string stampAndPid() {
    thread_local std::time_t cachedSecond = -1;
    thread_local pid_t cachedPid = -1;
    thread_local std::string cached;
    const std::time_t now = std::time(nullptr);
    const pid_t pid = getpid();
    if (now != cachedSecond || pid != cachedPid) {
        std::tm utc{};
        gmtime_r(&now, &utc);
        char text[64];
        const size_t length = std::strftime(text, sizeof text, "_%Y%m%dT%H%M%SZ_", &utc);
        cached.assign(text, length);
        cached += std::to_string(pid);
        cached += '-';
        cachedSecond = now;
        cachedPid = pid;
    }
    return cached;
}

// An open handle on an output folder. Files are created and renamed relative
// to it. A relative folder is not held open (the process may change its
// working directory); its names carry the folder instead.
struct Folder {
    std::string path;  // as configured, ending in '/'
    int fd = AT_FDCWD;
    ~Folder() {
        if (fd >= 0) ::close(fd);
    }
};

std::mutex folderMutex;
std::shared_ptr<Folder> currentFolder;

// The handle of the folder `path` (ending in '/'); opened again when the
// configured folder changed or when `reopen` asks (the held one was removed
// or replaced since).
std::shared_ptr<Folder> folderFor(const std::string& path, bool reopen) {
    std::lock_guard<std::mutex> lock(folderMutex);
    if (!reopen && currentFolder && currentFolder->path == path) return currentFolder;
    auto folder = std::make_shared<Folder>();
    folder->path = path;
    if (path[0] == '/') {
        folder->fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder->fd < 0) return folder;  // the creation fails and reports it
    }
    currentFolder = folder;
    return folder;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

struct CollectFile::State {
    std::shared_ptr<Folder> folder;
    std::string name;      // final name, relative to the folder handle
    std::string tempName;  // temporary name, relative to the folder handle
    std::string buffer;    // text not yet written
    int fd = -1;
    bool failed = false;    // a write or the creation failed
    bool finished = false;  // closeCollect or discardCollect ran

    // The name as the folder handle sees it: relative folders keep their path.
    std::string relative(const std::string& fileName) const {
        return folder->fd == AT_FDCWD ? folder->path + fileName : fileName;
    }

    bool flush() {
        if (!failed && !buffer.empty() && !writeAll(fd, buffer.data(), buffer.size())) failed = true;
        buffer.clear();
        return !failed;
    }

    void removeTemp() {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
        if (!tempName.empty()) unlinkat(folder->fd, relative(tempName).c_str(), 0);
    }
};

CollectFile::CollectFile(const char* source, const char* /*version*/, bool /*xml*/, const char* /*schema*/,
                         const char* address, const char* /*target*/, int /*flags*/)
    : _state(new State) {
    const char* directory = std::getenv("PELMORA_COLLECT_DIR");
    std::string dir = (directory != nullptr && *directory != '\0') ? directory : ".";
    if (dir.back() != '/') dir += '/';
    std::string& name = _state->name;
    name.reserve(96);
    appendFileNamePart(name, source, "collect");
    name += '_';
    appendFileNamePart(name, address, "unknown");
    name += stampAndPid();
    name += std::to_string(++sequence);
    name += ".xml";
    std::string temp;
    temp.reserve(name.size() + 5);
    temp += '.';
    temp += name;
    temp += ".tmp";

    // A held folder that was removed (or removed and made again) since it
    // was opened refuses new files: look the folder up once more then.
    int fd = -1;
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
        _state->folder = folderFor(dir, attempt > 0);
        if (_state->folder->fd == -1) break;
        fd = ::openat(_state->folder->fd, _state->relative(temp).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                      0644);
        if (fd < 0 && (errno != ENOENT || _state->folder->fd == AT_FDCWD)) break;
    }
    if (fd < 0) {
        _state->failed = true;
        return;
    }
    _state->fd = fd;
    _state->tempName = std::move(temp);
    fchmod(fd, 0644);  // independent of the process umask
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
    if (_state->finished || _state->fd < 0 || format == nullptr) return -1;
    if (_state->failed) return -1;
    std::string& buffer = _state->buffer;
    const size_t used = buffer.size();
    // Most texts fit a small room; a longer one is formatted again into a
    // buffer made large enough.
    size_t room = buffer.capacity() - used;
    if (room < 256) room = 256;
    if (room > 2048) room = 2048;
    buffer.resize(used + room);
    va_list copy;
    va_copy(copy, arguments);
    int length = std::vsnprintf(buffer.data() + used, room + 1, format, copy);
    va_end(copy);
    if (length >= 0 && static_cast<size_t>(length) > room) {
        buffer.resize(used + static_cast<size_t>(length));
        length = std::vsnprintf(buffer.data() + used, static_cast<size_t>(length) + 1, format, arguments);
    }
    if (length < 0) {
        buffer.resize(used);
        _state->failed = true;
        return -1;
    }
    buffer.resize(used + static_cast<size_t>(length));
    if (buffer.size() >= kWriteThreshold && !_state->flush()) return -1;
    return length;
}

bool CollectFile::closeCollect() {
    if (_state->finished) return false;
    _state->finished = true;
    if (_state->fd < 0) {
        ++failedFiles;
        return false;
    }
    bool ok = _state->flush();
    ok = (::close(_state->fd) == 0) && ok;
    _state->fd = -1;
    if (ok) {
        const int folder = _state->folder->fd;
        ok = renameat(folder, _state->relative(_state->tempName).c_str(), folder,
                      _state->relative(_state->name).c_str()) == 0;
    }
    if (!ok) {
        _state->removeTemp();
        ++failedFiles;
        return false;
    }
    ++keptFiles;
    std::lock_guard<std::mutex> lock(lastClosedMutex);
    lastClosed.assign(_state->folder->path).append(_state->name);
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

CollectFileOutcomes collectFileOutcomes() { return CollectFileOutcomes{keptFiles.load(), failedFiles.load()}; }

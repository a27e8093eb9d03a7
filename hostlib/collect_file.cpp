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
// behind; closeCollect then reports false, and the failure is logged.
//
// Durability: closeCollect flushes the file to disk (fsync) before it gives
// it its final name, and the folder after, so a file reported kept survives
// a crash of the machine. A process killed outright leaves at most its
// hidden temporary file; the first file this process makes in a folder
// removes the temporary files there whose process no longer runs. A host
// that handles SIGTERM/SIGINT calls removeCollectTemporaries()
// (collect_file_cleanup.h) from its handler.
#include "hostapi/collect_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string>

#include "hostapi/log.h"
#include "hostlib/collect_file_cleanup.h"

namespace {

constexpr int kHostCategory = 1;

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

// The temporary files of this process, for a signal handler: fixed slots
// that need neither locks nor allocation to read. A slot is Free, Claimed
// while its path is copied in, or Holding a path.
enum SlotState : int { Free, Claimed, Holding };
constexpr int kTemporarySlots = 64;
struct TemporarySlot {
    std::atomic<int> state{Free};
    char path[PATH_MAX];
};
TemporarySlot temporaries[kTemporarySlots];

int registerTemporary(const std::string& path) {
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kTemporarySlots; ++i) {
        int expected = Free;
        if (temporaries[i].state.compare_exchange_strong(expected, Claimed)) {
            std::memcpy(temporaries[i].path, path.c_str(), path.size() + 1);
            temporaries[i].state.store(Holding);
            return i;
        }
    }
    return -1;  // more open files than slots: such a file is not removed by a signal
}

void releaseTemporary(int slot) {
    if (slot >= 0) temporaries[slot].state.store(Free);
}

// ".<source>_<address>_<stamp>_<pid>-<sequence>.xml.tmp": the pid of the
// process that wrote it, or 0 when the name is not one of ours.
pid_t writerOf(const std::string& name) {
    const std::string suffix = ".xml.tmp";
    if (name.size() < suffix.size() + 2 || name[0] != '.' ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const size_t dash = name.rfind('-', name.size() - suffix.size());
    const size_t underscore = name.rfind('_', dash);
    if (dash == std::string::npos || underscore == std::string::npos || dash <= underscore + 1) return 0;
    const std::string digits = name.substr(underscore + 1, dash - underscore - 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) return 0;
    return static_cast<pid_t>(std::stol(digits));
}

// Removes the temporary files of processes that no longer run (killed
// outright, or a crash of the machine), once per folder and process.
void sweepStaleTemporaries(const std::string& dir) {
    static std::mutex sweptMutex;
    static std::set<std::string> swept;
    {
        std::lock_guard<std::mutex> lock(sweptMutex);
        if (!swept.insert(dir).second) return;
    }
    DIR* folder = opendir(dir.c_str());
    if (folder == nullptr) return;
    while (dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        const pid_t writer = writerOf(name);
        if (writer <= 0 || writer == getpid()) continue;
        if (kill(writer, 0) == 0 || errno != ESRCH) continue;  // still running (or not ours to ask)
        if (unlinkat(dirfd(folder), name.c_str(), 0) == 0)
            logMessage(1000, kHostCategory, "CollectFile: removed %s%s left by process %d, which no longer runs",
                       dir.c_str(), name.c_str(), static_cast<int>(writer));
    }
    closedir(folder);
}

// Flushes a folder's entries (a rename into it) to disk.
bool syncFolder(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0 || errno == EINVAL;  // EINVAL: a file system without folder sync
    ::close(fd);
    return synced;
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
    std::string directory;
    std::string finalPath;
    std::string tempPath;
    FILE* stream = nullptr;
    int slot = -1;          // in temporaries, while the temporary file exists
    bool failed = false;    // a write or the creation failed
    bool finished = false;  // closeCollect or discardCollect ran

    void removeTemp() {
        if (stream != nullptr) {
            std::fclose(stream);
            stream = nullptr;
        }
        if (!tempPath.empty()) unlink(tempPath.c_str());
        releaseTemporary(slot);
        slot = -1;
    }
    // The first failure of a file is logged, with the reason.
    void fail(const char* what, int error) {
        if (!failed)
            logMessage(3000, kHostCategory, "CollectFile: %s %s failed: %s", what,
                       tempPath.empty() ? finalPath.c_str() : tempPath.c_str(), std::strerror(error));
        failed = true;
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
    _state->directory = dir;
    _state->finalPath = dir + name;
    sweepStaleTemporaries(dir);
    std::string temp = dir + "." + name + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        _state->fail("creating", errno);
        return;
    }
    _state->tempPath = temp;
    _state->slot = registerTemporary(temp);
    fchmod(fd, 0644);  // independent of the process umask
    _state->stream = fdopen(fd, "w");
    if (_state->stream == nullptr) {
        const int error = errno;
        ::close(fd);
        _state->fail("opening", error);
        _state->removeTemp();
        _state->tempPath.clear();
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
        _state->fail("writing", errno);
        return -1;
    }
    return written;
}

bool CollectFile::closeCollect() {
    if (_state->finished) return false;
    _state->finished = true;
    if (_state->stream == nullptr) return false;
    bool ok = !_state->failed;
    if (ok && (std::fflush(_state->stream) != 0 || std::ferror(_state->stream))) {
        _state->fail("writing", errno);
        ok = false;
    }
    if (ok && fsync(fileno(_state->stream)) != 0) {
        _state->fail("flushing to disk", errno);
        ok = false;
    }
    if (std::fclose(_state->stream) != 0 && ok) {
        _state->fail("closing", errno);
        ok = false;
    }
    _state->stream = nullptr;
    if (ok && std::rename(_state->tempPath.c_str(), _state->finalPath.c_str()) != 0) {
        _state->fail("renaming", errno);
        ok = false;
    }
    if (!ok) {
        _state->removeTemp();
        return false;
    }
    releaseTemporary(_state->slot);
    _state->slot = -1;
    if (!syncFolder(_state->directory)) {
        // The file is complete under its final name; only its folder entry
        // may not have reached the disk yet. Kept, and said so.
        logMessage(3000, kHostCategory, "CollectFile: flushing the folder %s to disk failed: %s",
                   _state->directory.c_str(), std::strerror(errno));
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

void removeCollectTemporaries() {
    for (TemporarySlot& slot : temporaries)
        if (slot.state.load() == Holding) unlink(slot.path);
}

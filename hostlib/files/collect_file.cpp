// CollectFile: one collection file, streamed to a hidden temporary file in
// the output directory and given its final name only by closeCollect.
//
// Directory: PELMORA_COLLECT_DIR, else the current directory. Final name:
// <source>_<address>_<UTC yyyymmddThhmmssZ>_<pid>-<sequence>.xml, where every
// character of source and address other than a letter, a digit, '.' or '-'
// becomes '_' (a null address is "unknown"). The temporary file is
// ".<final name>.tmp", created exclusively with mode 0644. Discarding, a
// destructor without close, or any failed write leave no file behind;
// closeCollect then reports false, and the failure is logged.
//
// Durability: closeCollect flushes the file to disk (fsync) before it gives
// it its final name, and the folder after, so a file reported kept survives
// a crash of the machine (a trap listener may turn this off, see
// collect_file_sync.h). A process killed outright leaves at most its hidden
// temporary file; the first file this process makes in a folder removes the
// temporary files there whose process no longer runs. A host that handles
// SIGTERM/SIGINT calls removeCollectTemporaries() (collect_file_cleanup.h)
// from its handler.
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
#include "hostlib/files/collect_file_outcomes.h"
#include "hostlib/files/collect_file_cleanup.h"
#include "hostlib/files/collect_file_companion.h"
#include "hostlib/files/collect_file_sync.h"
#include "hostlib/files/collect_file_name.h"
#include "hostapi/log.h"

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
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace {

constexpr size_t kWriteThreshold = 32 * 1024;
constexpr int kHostCategory = 1;

std::atomic<bool> syncedFiles{true};

std::atomic<unsigned> sequence{0};

struct Companion {
    std::string suffix;
    CompanionText text = nullptr;
    void* context = nullptr;
};
std::mutex companionMutex;
Companion companion;

Companion currentCompanion() {
    std::lock_guard<std::mutex> lock(companionMutex);
    return companion;
}

// "X.xml" -> "X" + suffix.
std::string companionName(const std::string& name, const std::string& suffix) {
    const std::string xml = ".xml";
    std::string stem = name;
    if (stem.size() >= xml.size() && stem.compare(stem.size() - xml.size(), xml.size(), xml) == 0)
        stem.resize(stem.size() - xml.size());
    return stem + suffix;
}
std::mutex lastClosedMutex;
std::string lastClosed;

std::atomic<uint64_t> keptFiles{0};
std::atomic<uint64_t> failedFiles{0};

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

// The temporary files of this process, for a signal handler: fixed slots
// that need neither locks nor allocation to read. A slot is Free, Claimed
// while its path is copied in, or Holding a path.
enum SlotState : int { Free, Claimed, Holding };
constexpr int kTemporarySlots = 64;
struct TemporarySlot {
    std::atomic<int> state{Free};
    char path[PATH_MAX];
    // A companion's path is removed only while its collection file, this
    // path, does not exist: the two are kept together or not at all.
    char unlessPresent[PATH_MAX];
};
TemporarySlot temporaries[kTemporarySlots];

int registerTemporary(const std::string& path, const std::string& unlessPresent = std::string()) {
    if (path.size() >= PATH_MAX || unlessPresent.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kTemporarySlots; ++i) {
        int expected = Free;
        if (temporaries[i].state.compare_exchange_strong(expected, Claimed)) {
            std::memcpy(temporaries[i].path, path.c_str(), path.size() + 1);
            std::memcpy(temporaries[i].unlessPresent, unlessPresent.c_str(), unlessPresent.size() + 1);
            temporaries[i].state.store(Holding);
            return i;
        }
    }
    return -1;  // more open files than slots: such a file is not removed by a signal
}

void releaseTemporary(int slot) {
    if (slot >= 0) temporaries[slot].state.store(Free);
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The names this process gives: "<source>_<address>_<stamp>_<pid>-<sequence>"
// and then ".xml" or a companion's suffix; written as "." NAME ".tmp" until
// kept. The pid of the writer and the length of the part up to <sequence>,
// or 0 when the name is not one of ours.
struct WrittenName {
    pid_t writer = 0;
    size_t stem = 0;
};
WrittenName writtenName(const std::string& name) {
    const size_t underscore = name.rfind('_');
    if (underscore == std::string::npos) return {};
    const size_t dash = name.find('-', underscore);
    if (dash == std::string::npos || dash == underscore + 1 || dash - underscore - 1 > 9) return {};
    const std::string digits = name.substr(underscore + 1, dash - underscore - 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos) return {};
    const size_t dot = name.find('.', dash);
    if (dot == std::string::npos || dot == dash + 1 ||
        name.find_first_not_of("0123456789", dash + 1) != dot)
        return {};
    return {static_cast<pid_t>(std::stol(digits)), dot};
}

bool runs(pid_t pid) { return kill(pid, 0) == 0 || errno != ESRCH; }  // EPERM: runs, not ours to ask

// Removes what processes that no longer run (killed outright, or a crash of
// the machine) left in a folder, once per folder and process: temporary
// files, and companions (suffix, e.g. ".record.json") whose collection file
// never took its final name.
void sweepStaleTemporaries(const std::string& dir, const std::string& companionSuffix) {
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
        const bool temporary = name.size() > 5 && name[0] == '.' && endsWith(name, ".tmp");
        const bool companion = !temporary && !companionSuffix.empty() && endsWith(name, companionSuffix);
        if (!temporary && !companion) continue;
        const WrittenName written = writtenName(name);
        if (written.writer <= 0 || written.writer == getpid() || runs(written.writer)) continue;
        if (companion) {
            struct stat status {};
            const std::string collectionFile = name.substr(0, written.stem) + ".xml";
            if (fstatat(dirfd(folder), collectionFile.c_str(), &status, 0) == 0 || errno != ENOENT) continue;
        }
        const pid_t writer = written.writer;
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
    int slot = -1;          // in temporaries, while the temporary file exists
    int companionSlot = -1; // in temporaries, while the companion waits for the file
    bool failed = false;    // a write or the creation failed
    bool finished = false;  // closeCollect or discardCollect ran

    // The name as the folder handle sees it: relative folders keep their path.
    std::string relative(const std::string& fileName) const {
        return folder->fd == AT_FDCWD ? folder->path + fileName : fileName;
    }

    bool flush() {
        if (!failed && !buffer.empty() && !writeAll(fd, buffer.data(), buffer.size())) fail("writing", errno);
        buffer.clear();
        return !failed;
    }

    // The first failure of a file is logged, with the reason.
    void fail(const char* what, int error) {
        if (!failed)
            logMessage(3000, kHostCategory, "CollectFile: %s %s%s failed: %s", what, folder ? folder->path.c_str() : "",
                       tempName.empty() ? name.c_str() : tempName.c_str(), std::strerror(error));
        failed = true;
    }

    // Writes text to a temporary file, then renames it to `finalName`;
    // false (logged) when any step failed, leaving nothing behind.
    // Until the collection file takes its final name, a signal removes the
    // companion (temporary or final) with it: `companionSlot`.
    bool writeCompanion(const std::string& text, const std::string& finalName, bool synced) {
        const std::string temp = "." + finalName + ".tmp";
        const std::string collectionFile = folder->path + name;
        companionSlot = registerTemporary(folder->path + temp, collectionFile);
        const int companionFd = ::openat(folder->fd, relative(temp).c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (companionFd < 0) {
            fail("creating the companion of", errno);
            releaseCompanion();
            return false;
        }
        fchmod(companionFd, 0644);
        bool written = writeAll(companionFd, text.data(), text.size()) && (!synced || fsync(companionFd) == 0);
        const int writeError = errno;
        written = ::close(companionFd) == 0 && written;
        // The final name is held before the rename: a signal in between
        // finds one of the two names.
        const int finalSlot = registerTemporary(folder->path + finalName, collectionFile);
        if (written && renameat(folder->fd, relative(temp).c_str(), folder->fd, relative(finalName).c_str()) == 0) {
            releaseTemporary(companionSlot);
            companionSlot = finalSlot;
            return true;
        }
        fail("writing the companion of", written ? errno : writeError);
        releaseTemporary(finalSlot);
        unlinkat(folder->fd, relative(temp).c_str(), 0);
        releaseCompanion();
        return false;
    }

    void releaseCompanion() {
        releaseTemporary(companionSlot);
        companionSlot = -1;
    }

    void removeTemp() {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
        if (!tempName.empty()) unlinkat(folder->fd, relative(tempName).c_str(), 0);
        releaseTemporary(slot);
        slot = -1;
    }
};

void removeStaleCollectTemporaries() {
    const char* directory = std::getenv("PELMORA_COLLECT_DIR");
    std::string dir = (directory != nullptr && *directory != '\0') ? directory : ".";
    if (dir.back() != '/') dir += '/';
    sweepStaleTemporaries(dir, currentCompanion().suffix);
}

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

    sweepStaleTemporaries(dir, currentCompanion().suffix);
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
        _state->tempName.clear();
        _state->fail("creating", errno);
        return;
    }
    _state->fd = fd;
    _state->tempName = std::move(temp);
    _state->slot = registerTemporary(dir + _state->tempName);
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
        _state->fail("formatting for", errno);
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
    const bool synced = syncedFiles.load(std::memory_order_relaxed);
    bool ok = _state->flush();
    if (ok && synced && fsync(_state->fd) != 0) {
        _state->fail("flushing to disk", errno);
        ok = false;
    }
    if (::close(_state->fd) != 0 && ok) {
        _state->fail("closing", errno);
        ok = false;
    }
    _state->fd = -1;
    const Companion beside = currentCompanion();
    std::string companionFinal;
    if (ok && beside.text != nullptr) {
        companionFinal = companionName(_state->name, beside.suffix);
        ok = _state->writeCompanion(beside.text(beside.context), companionFinal, synced);
        if (!ok) companionFinal.clear();
    }
    if (ok) {
        const int folder = _state->folder->fd;
        if (renameat(folder, _state->relative(_state->tempName).c_str(), folder,
                     _state->relative(_state->name).c_str()) != 0) {
            _state->fail("renaming", errno);
            ok = false;
        }
    }
    if (!ok && !companionFinal.empty()) unlinkat(_state->folder->fd, _state->relative(companionFinal).c_str(), 0);
    _state->releaseCompanion();
    if (!ok) {
        _state->removeTemp();
        ++failedFiles;
        return false;
    }
    releaseTemporary(_state->slot);
    _state->slot = -1;
    if (synced && !syncFolder(_state->folder->path)) {
        // The file is complete under its final name; only its folder entry
        // may not have reached the disk yet. Kept, and said so.
        logMessage(3000, kHostCategory, "CollectFile: flushing the folder %s to disk failed: %s",
                   _state->folder->path.c_str(), std::strerror(errno));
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

void setCollectCompanion(const char* suffix, CompanionText text, void* context) {
    std::lock_guard<std::mutex> lock(companionMutex);
    companion = Companion{suffix != nullptr ? suffix : "", text, context};
}

CollectFileOutcomes collectFileOutcomes() { return CollectFileOutcomes{keptFiles.load(), failedFiles.load()}; }

int removeCollectTemporaries() {
    int removed = 0;
    for (TemporarySlot& slot : temporaries) {
        if (slot.state.load() != Holding) continue;
        if (slot.unlessPresent[0] != '\0' && access(slot.unlessPresent, F_OK) == 0) continue;
        if (unlink(slot.path) == 0) ++removed;
    }
    return removed;
}

void setCollectFilesSynced(bool synced) { syncedFiles.store(synced); }

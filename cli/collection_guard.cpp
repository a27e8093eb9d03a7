// The collection guard of `pelmora` (see collection_guard.h).
#include "cli/collection_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cli/commands/module_request.h"
#include "hostapi/collect_file.h"
#include "hostlib/files/collect_file_cleanup.h"

namespace {

// Said on standard error when a signal ends a collection: what was removed
// and that nothing was kept (files completed before stay where they are).
// write(2) only: this runs in a signal handler.
void sayWhatWasRemoved(int signalNumber, int removed) {
    // The cause starts with a newline so the message begins on a line of its own after whatever
    // was already on the terminal; any signal other than SIGINT is reported as SIGTERM, the only
    // other signal whose handler is installed here.
    const char* const cause = signalNumber == SIGINT ? "\npelmora: interrupted (Ctrl-C): " : "\npelmora: stopped (SIGTERM): ";
    // The count comes from removeCollectTemporaries, so a positive count selects the first text,
    // and zero or a negative value selects the second.
    const char* const what = removed > 0
                                 ? "the unfinished collection file was removed; no new collection file was kept\n"
                                 : "no collection file had been begun; nothing was written\n";
    // Each text gets its own write(2) because stdio is not allowed in a signal handler; a short or
    // failed write is ignored, since nothing useful can be done about it here.
    for (const char* text : {cause, what}) {
        const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
        (void)ignored;
    }
}

// Restoring SIG_DFL and raising the same signal ends the process as the signal would have. The
// signal stays blocked while the handler runs, so it is delivered once the handler returns, and a
// shell then sees the signal's status (128 + 2 = 130 for SIGINT).
void onTermination(int signalNumber) {
    const int removed = removeCollectTemporaries();
    sayWhatWasRemoved(signalNumber, removed);
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

}  // namespace

// An empty dir falls back to the environment, and an empty PELMORA_COLLECT_DIR counts as unset, so
// the result is never empty.
std::string collectionFolder(const std::string& dir) {
    if (!dir.empty()) return dir;
    const char* fromEnvironment = std::getenv("PELMORA_COLLECT_DIR");
    return (fromEnvironment != nullptr && *fromEnvironment != '\0') ? fromEnvironment : ".";
}

// An empty folder fails stat first, so folder.back() below is reached only on a non-empty path.
bool folderTakesFiles(const std::string& folder, std::string& reason) {
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        reason = "not a directory";
        return false;
    }
    // Permission bits do not tell (root, read-only mounts, ACLs): a real file
    // is made and removed.
    std::string probe = folder + (folder.back() == '/' ? "" : "/") + ".pelmora-probe-XXXXXX";
    // mkostemp needs a writable, NUL-terminated buffer ending in XXXXXX, and it replaces those six
    // characters in place.
    std::vector<char> name(probe.begin(), probe.end());
    name.push_back('\0');
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    ::close(fd);
    // The probe is removed at once; on success reason is left untouched.
    unlink(name.data());
    return true;
}

void removeTemporariesOnTermination() {
    struct sigaction action {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// This reads PELMORA_COLLECT_DIR, so a prepare step that sets it from -o must do so before calling
// here.
bool guardCollection(std::string& error) {
    const std::string folder = collectionFolder("");
    std::string reason;
    if (!folderTakesFiles(folder, reason)) {
        error = "output directory '" + folder + "' cannot take files: " + reason;
        return false;
    }
    // The handler is installed only once the folder has been shown to take files.
    removeTemporariesOnTermination();
    return true;
}

// A new kept file is detected by lastClosedPath changing; if the request returns true but the path
// is unchanged, no file was closed. A false result is passed through without a message.
bool callRequestKeepingAFile(RequestFn request, const std::vector<std::string>& parameters) {
    const std::string lastBefore = CollectFile::lastClosedPath();
    const bool result = callRequest(request, parameters);
    if (result && lastBefore == CollectFile::lastClosedPath()) {
        std::fprintf(stderr, "pelmora: the collection file could not be written (the log says why)\n");
        return false;
    }
    return result;
}

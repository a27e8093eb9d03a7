// `pelmora view` and `pelmora diff`: read the collection files, build the
// models, write the page, the JSON or the changes.
#include "viewer/commands.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "hostlib/text/terminal_text.h"
#include "viewer/collection_diff.h"
#include "viewer/collection_diff_partial.h"
#include "viewer/collection_record.h"
#include "viewer/collection_record_banner.h"
#include "viewer/collection_file.h"
#include "viewer/model_json.h"
#include "viewer/switch_model.h"
#include "viewer/view_page.h"

bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error) {
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::string pattern = folder + "/.pelmora-page-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        error = "cannot write in " + folder + ": " + std::strerror(errno);
        return false;
    }
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = "cannot write " + pattern + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(pattern.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // Pages are for reading by anyone who may read the folder, as other files.
    fchmod(fd, 0644);
    if (::close(fd) != 0 || std::rename(pattern.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ::unlink(pattern.c_str());
        return false;
    }
    return true;
}

namespace {

// What stands in the way of reading `path` as one collection file when it
// is not a regular file, or "" when nothing does: a folder is named as such
// (and whether it holds collection files at all) instead of the reader's
// "cannot read" at byte 0.
std::string notAFileProblem(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return "";
    bool holdsXml = false;
    if (DIR* folder = opendir(path.c_str())) {
        while (const dirent* entry = readdir(folder)) {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0) holdsXml = true;
        }
        closedir(folder);
    }
    if (!holdsXml) return "no collection file in " + path;
    return path + " is a folder, not a collection file: name one of its .xml files";
}

// Reads one collection file for view or diff, keeping the rows of the
// blocks the switch model reads (all of them with `everything`); a trap
// record (the listener's file of one notification) is refused as what it is.
bool readCollection(const std::string& path, CollectionFile& file, std::string& error, bool everything = false) {
    error = notAFileProblem(path);
    if (!error.empty()) return false;
    const bool read = everything ? loadCollectionFile(path, file, error)
                                 : loadCollectionFileFor(path, file, error,
                                                         [](const CollectionFile& kept) { buildSwitchModel(kept); });
    if (!read) return false;
    if (!file.trapName.empty()) {
        error = path + " is a trap record (" + file.trapName + "), not a collection of a switch's configuration";
        return false;
    }
    return true;
}

// An output path (-o, --html) that names a folder: refused before any work.
bool outputIsAFolder(const std::string& path, std::string& error) {
    struct stat status {};
    if (path.empty() || path == "-" || stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    error = "the output " + path + " is a folder, not a file: give the file's name";
    return true;
}

// A message that holds names from files and the command line, printed with
// its control characters shown.
void report(FILE* err, const char* command, const std::string& message) {
    std::fprintf(err, "pelmora %s: %s\n", command, visibleControls(message).c_str());
}

std::string besideInput(const std::string& input, const std::string& extension) {
    const size_t slash = input.rfind('/');
    const size_t dot = input.rfind('.');
    const std::string stem = (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? input.substr(0, dot) : input;
    return stem + extension;
}

}  // namespace

int runView(const ViewOptions& options, FILE* out, FILE* err) {
    CollectionFile file;
    std::string error;
    if (outputIsAFolder(options.output, error)) {
        report(err, "view", error);
        return 2;
    }
    if (!readCollection(options.input, file, error)) {
        report(err, "view", error);
        return 2;
    }
    const SwitchModel model = buildSwitchModel(file);
    if (options.json) {
        const std::string json = switchModelJson(model);
        if (options.output.empty() || options.output == "-") {
            std::fwrite(json.data(), 1, json.size(), out);
            return std::fflush(out) == 0 ? 0 : 2;
        }
        if (!writeFileAtomically(options.output, json, error)) {
            report(err, "view", error);
            return 2;
        }
        std::fprintf(out, "View JSON: %s\n", visibleControls(options.output).c_str());
        return 0;
    }
    const std::string page = options.output.empty() ? besideInput(options.input, ".html") : options.output;
    if (page == options.input) {
        report(err, "view", "the page would overwrite the collection file " + page + "; give -o PAGE.html");
        return 2;
    }
    const size_t slash = options.input.rfind('/');
    std::string text = switchViewPage(model, slash == std::string::npos ? options.input : options.input.substr(slash + 1));
    // The record beside the file says when it was collected and what is
    // missing; a file from another host has none and shows as it is.
    CollectionRecord record;
    switch (readCollectionRecord(options.input, record, error)) {
    case RecordLookup::Read:
        text = withCompleteness(text, record);
        if (!record.complete) report(err, "view", "incomplete collection: " + record.reason);
        break;
    case RecordLookup::Unusable:
        report(err, "view", "note: " + error);
        break;
    case RecordLookup::Absent:
        break;
    }
    if (!writeFileAtomically(page, text, error)) {
        report(err, "view", error);
        return 2;
    }
    std::fprintf(out, "View page: %s\n", visibleControls(page).c_str());
    return 0;
}

int runDiff(const DiffOptions& options, FILE* out, FILE* err) {
    CollectionFile before, after;
    std::string error;
    if (outputIsAFolder(options.htmlPage, error)) {
        report(err, "diff", error);
        return 2;
    }
    // Without --all the changes are the models'; --all compares every row.
    if (!readCollection(options.before, before, error, options.all) ||
        !readCollection(options.after, after, error, options.all)) {
        report(err, "diff", error);
        return 2;
    }
    if (before.kind != after.kind)
        report(err, "diff", "note: " + options.before + " holds an " + before.kind + " switch, " + options.after + " a " +
                                after.kind + " switch");
    else if (before.header.get("wwn") != after.header.get("wwn"))
        report(err, "diff", "note: the files hold different switches (WWN " + before.header.get("wwn") + " and " +
                                after.header.get("wwn") + ")");
    // Blocks a record says were not read (or were cut) are compared in
    // neither file: their missing rows are no removal.
    CollectionRecord beforeRecord, afterRecord;
    const bool hasBefore = readCollectionRecord(options.before, beforeRecord, error) == RecordLookup::Read;
    const bool hasAfter = readCollectionRecord(options.after, afterRecord, error) == RecordLookup::Read;
    const std::vector<std::string> notCompared =
        blocksNotCompared(hasBefore ? &beforeRecord : nullptr, hasAfter ? &afterRecord : nullptr);
    dropBlocks(before, notCompared);
    dropBlocks(after, notCompared);
    if (!notCompared.empty()) {
        std::string names;
        for (const std::string& name : notCompared) names += (names.empty() ? "" : ", ") + name;
        report(err, "diff", "partial comparison: " + std::to_string(notCompared.size()) + " block" +
                                (notCompared.size() == 1 ? "" : "s") + " not read in one of the files, not compared: " +
                                names);
    }
    const std::vector<Change> changes = diffCollections(before, after, options.all);
    const bool colour = options.colour == DiffOptions::Colour::Always ||
                        (options.colour == DiffOptions::Colour::Auto && isatty(fileno(out)) && !std::getenv("NO_COLOR"));
    const std::string text = changesText(changes, colour);
    std::fwrite(text.data(), 1, text.size(), out);
    if (!options.htmlPage.empty()) {
        if (!writeFileAtomically(options.htmlPage, changesPage(changes, options.before, options.after), error)) {
            report(err, "diff", error);
            return 2;
        }
        std::fprintf(out, "Diff page: %s\n", visibleControls(options.htmlPage).c_str());
    }
    if (std::fflush(out) != 0) return 2;
    if (!notCompared.empty()) return 4;
    return changes.empty() ? 0 : 1;
}

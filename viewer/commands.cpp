// `pelmora view` and `pelmora diff`: read the collection files, build the
// models, write the page, the JSON or the changes.
#include "viewer/commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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
    if (!loadCollectionFile(options.input, file, error)) {
        std::fprintf(err, "pelmora view: %s\n", error.c_str());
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
            std::fprintf(err, "pelmora view: %s\n", error.c_str());
            return 2;
        }
        std::fprintf(out, "View JSON: %s\n", options.output.c_str());
        return 0;
    }
    const std::string page = options.output.empty() ? besideInput(options.input, ".html") : options.output;
    if (page == options.input) {
        std::fprintf(err, "pelmora view: the page would overwrite the collection file %s; give -o PAGE.html\n", page.c_str());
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
        if (!record.complete) std::fprintf(err, "pelmora view: incomplete collection: %s\n", record.reason.c_str());
        break;
    case RecordLookup::Unusable:
        std::fprintf(err, "pelmora view: note: %s\n", error.c_str());
        break;
    case RecordLookup::Absent:
        break;
    }
    if (!writeFileAtomically(page, text, error)) {
        std::fprintf(err, "pelmora view: %s\n", error.c_str());
        return 2;
    }
    std::fprintf(out, "View page: %s\n", page.c_str());
    return 0;
}

int runDiff(const DiffOptions& options, FILE* out, FILE* err) {
    CollectionFile before, after;
    std::string error;
    if (!loadCollectionFile(options.before, before, error) || !loadCollectionFile(options.after, after, error)) {
        std::fprintf(err, "pelmora diff: %s\n", error.c_str());
        return 2;
    }
    if (before.kind != after.kind)
        std::fprintf(err, "pelmora diff: note: %s holds an %s switch, %s a %s switch\n", options.before.c_str(),
                     before.kind.c_str(), options.after.c_str(), after.kind.c_str());
    else if (before.header.get("wwn") != after.header.get("wwn"))
        std::fprintf(err, "pelmora diff: note: the files hold different switches (WWN %s and %s)\n",
                     before.header.get("wwn").c_str(), after.header.get("wwn").c_str());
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
        std::fprintf(err, "pelmora diff: partial comparison: %zu block%s not read in one of the files, not compared: %s\n",
                     notCompared.size(), notCompared.size() == 1 ? "" : "s", names.c_str());
    }
    const std::vector<Change> changes = diffCollections(before, after, options.all);
    const bool colour = options.colour == DiffOptions::Colour::Always ||
                        (options.colour == DiffOptions::Colour::Auto && isatty(fileno(out)) && !std::getenv("NO_COLOR"));
    const std::string text = changesText(changes, colour);
    std::fwrite(text.data(), 1, text.size(), out);
    if (!options.htmlPage.empty()) {
        if (!writeFileAtomically(options.htmlPage, changesPage(changes, options.before, options.after), error)) {
            std::fprintf(err, "pelmora diff: %s\n", error.c_str());
            return 2;
        }
        std::fprintf(out, "Diff page: %s\n", options.htmlPage.c_str());
    }
    if (std::fflush(out) != 0) return 2;
    if (!notCompared.empty()) return 4;
    return changes.empty() ? 0 : 1;
}

// The SAN commands: expand the paths into collection files, build the SAN,
// run the audit, write the pages or the report.
#include "san/san_commands.h"

#include <sys/stat.h>

#include "san/audit.h"
#include "san/index_page.h"
#include "san/san_diff.h"
#include "san/san_model.h"
#include "viewer/commands.h"
#include "viewer/view_page.h"

// True only when stat succeeds and reports a directory, so a path that does not exist gives false.
bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {

// Expands the paths into collection files, then builds the SAN. The first failure is printed once,
// prefixed with the command name, and the caller then returns 2.
bool loadPaths(const char* command, const std::vector<std::string>& paths, SanModel& san, FILE* err) {
    std::vector<std::string> files;
    std::string error;
    if (!collectionPaths(paths, files, error) || !loadSan(files, san, error)) {
        std::fprintf(err, "pelmora %s: %s\n", command, error.c_str());
        return false;
    }
    return true;
}

// The folder part of a path: "runs/a.xml" gives "runs", "/a.xml" gives "/", and "a.xml" gives ".".
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// The file name without its last extension: "runs/sw1.xml" gives "sw1" and "sw1.v2.xml" gives
// "sw1.v2". A name with no dot is kept whole.
std::string stemOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

int runAudit(const AuditOptions& options, FILE* out, FILE* err) {
    SanModel san;
    if (!loadPaths("audit", options.paths, san, err)) return 2;
    std::vector<Finding> findings = auditSan(san);
    std::string error;
    // Accepted findings are marked before the report is built, so the report shows them as
    // accepted and they no longer decide the exit status.
    if (!options.acceptFile.empty() && !applyAccepted(options.acceptFile, findings, error)) {
        std::fprintf(err, "pelmora audit: %s\n", error.c_str());
        return 2;
    }
    const std::string text = options.json ? findingsJson(findings) : findingsText(findings);
    std::fwrite(text.data(), 1, text.size(), out);
    // A failed flush means the report may not have been written, which counts as trouble.
    if (std::fflush(out) != 0) return 2;
    // Any unaccepted error finding gives 1, even though the full report has been printed.
    for (const Finding& finding : findings)
        if (finding.severity == Severity::Error && !finding.accepted) return 1;
    return 0;
}

int runSanView(const SanViewOptions& options, FILE* out, FILE* err) {
    SanModel san;
    if (!loadPaths("view", options.paths, san, err)) return 2;
    const std::vector<Finding> findings = auditSan(san);
    // The -o page when given; otherwise index.html inside the first path if it is a folder, or
    // beside it if it is a file. Switch pages go in the index's folder.
    const std::string index = !options.output.empty()     ? options.output
                              : isFolder(options.paths[0]) ? options.paths[0] + "/index.html"
                                                           : folderOf(options.paths[0]) + "/index.html";
    const std::string folder = folderOf(index);
    // Each switch's page beside the index, named after its collection file.
    std::vector<std::string> pageOf;
    std::string error;
    for (const SanSwitch& sw : san.switches) {
        std::string name = stemOf(sw.path) + ".html";
        pageOf.push_back(name);
        // When the path holds no slash, rfind gives npos and npos + 1 wraps to 0, so the whole
        // path becomes the shown name.
        std::string page = switchViewPage(sw.model, sw.path.substr(sw.path.rfind('/') + 1));
        // The switch's findings go before the page's last script tag, or else before the body's
        // end. A page with neither gets no findings section.
        size_t at = page.rfind("<script>");
        if (at == std::string::npos) at = page.rfind("</body>");
        if (at != std::string::npos) page.insert(at, findingsSection(findingsOfSwitch(findings, sw)));
        // Switch pages are written before the index. The first failed write stops the command and
        // leaves the index unwritten.
        if (!writeFileAtomically(folder + "/" + name, page, error)) {
            std::fprintf(err, "pelmora view: %s\n", error.c_str());
            return 2;
        }
    }
    if (!writeFileAtomically(index, sanIndexPage(san, findings, pageOf), error)) {
        std::fprintf(err, "pelmora view: %s\n", error.c_str());
        return 2;
    }
    std::fprintf(out, "View page: %s (%zu switch pages beside it)\n", index.c_str(), san.switches.size());
    return std::fflush(out) == 0 ? 0 : 2;
}

int runSanDiff(const SanDiffOptions& options, FILE* out, FILE* err) {
    SanModel before, after;
    // Both runs are loaded and audited on their own; no accepted list applies here.
    if (!loadPaths("diff", {options.before}, before, err) || !loadPaths("diff", {options.after}, after, err)) return 2;
    const SanDiff diff = diffSans(before, auditSan(before), after, auditSan(after));
    const std::string text = sanDiffText(diff);
    std::fwrite(text.data(), 1, text.size(), out);
    if (!options.htmlPage.empty()) {
        std::string error;
        if (!writeFileAtomically(options.htmlPage, sanDiffPage(diff, options.before, options.after), error)) {
            std::fprintf(err, "pelmora diff: %s\n", error.c_str());
            return 2;
        }
        std::fprintf(out, "Diff page: %s\n", options.htmlPage.c_str());
    }
    if (std::fflush(out) != 0) return 2;
    // Only changes decide the exit status; notes about parts not compared do not.
    return diff.changes.empty() ? 0 : 1;
}

// `pelmora audit`, `pelmora view` of a fleet run (or of several files) and
// `pelmora diff` of two runs: read the collection files, build the SAN,
// print or write the result.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct AuditOptions {
    std::vector<std::string> paths;  // collection files and folders
    std::string acceptFile;          // --accept FILE
    bool json = false;
};

struct SanViewOptions {
    std::vector<std::string> paths;
    std::string output;  // -o PAGE; empty: index.html in the (first) folder, or beside the first file
};

struct SanDiffOptions {
    std::string before, after;  // two folders (or files)
    std::string htmlPage;
};

// Exit status 0 no error finding, 1 an error finding, 2 trouble.
int runAudit(const AuditOptions& options, FILE* out, FILE* err);
// Writes the index page and, beside it, each switch's own page. 0 or 2.
int runSanView(const SanViewOptions& options, FILE* out, FILE* err);
// 0 no change, 1 changes, 2 trouble.
int runSanDiff(const SanDiffOptions& options, FILE* out, FILE* err);

// True when `path` is a folder.
bool isFolder(const std::string& path);

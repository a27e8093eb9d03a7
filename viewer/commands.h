// The two commands of the viewer behind plain entry functions; the command
// line (cli/) only fills the options. Exit statuses: view 0 done, 2 trouble;
// diff 0 no change, 1 changes, 2 trouble (as diff(1)).
#pragma once

#include <cstdio>
#include <string>

struct ViewOptions {
    std::string input;   // the collection file
    std::string output;  // -o PAGE; empty: beside the input (.html), or standard output with --json
    bool json = false;   // --json: the model as JSON instead of the page
};

struct DiffOptions {
    std::string before, after;  // OLD.xml NEW.xml
    std::string htmlPage;       // --html PAGE; empty: no page
    bool all = false;           // --all: counters and time stamps too
    enum class Colour { Auto, Always, Never } colour = Colour::Auto;
};

int runView(const ViewOptions& options, FILE* out, FILE* err);
int runDiff(const DiffOptions& options, FILE* out, FILE* err);

// Writes `text` to `path` through a temporary file in the same folder that
// is renamed over it, so a reader never sees half a page. False with a
// message in `error`.
bool writeFileAtomically(const std::string& path, const std::string& text, std::string& error);

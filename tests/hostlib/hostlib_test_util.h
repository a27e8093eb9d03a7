// Small helpers of the host-library tests: a scoped environment variable,
// a private output directory, and capturing what an SNMPInt writes into a
// collection file.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CollectFile;

// Sets (or, with a null value, unsets) an environment variable for the
// lifetime of the object and restores the previous state afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string _name;
    std::string _old;
    bool _had;
};

// A temporary directory, removed with its content at scope end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return _path; }
    std::vector<std::string> entries() const;  // names, sorted, hidden ones included

private:
    std::string _path;
};

std::string readFile(const std::string& path);

// True when `text` has the given shape: '#' stands for one digit, '+' for one
// or more digits, every other character for itself.
bool shapeMatches(const std::string& shape, const std::string& text);

// Runs `write` on a fresh CollectFile in a private directory, closes it and
// returns the file's content ("<close failed>" when closeCollect failed).
std::string captureCollect(const std::function<void(CollectFile*)>& write);

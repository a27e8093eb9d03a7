// An environment variable set (or unset) for a scope: tests set what they
// need themselves, so a test binary gives the same result run directly as
// under ctest.
#pragma once

#include <string>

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

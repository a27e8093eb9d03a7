#include "fuzz/fuzz_support.h"

#include <libxml/parser.h>

#include <cstdio>
#include <cstdlib>

namespace {

void ignoreXmlError(void*, const char*, ...) {}

// The console flushes after every print; a sink without a file descriptor
// keeps that from costing a system call per dot.
ssize_t discard(void*, const char*, size_t size) { return static_cast<ssize_t>(size); }

// No callbacks: libxml2 checks well-formedness without building a tree.
xmlSAXHandler checkOnly{};

}  // namespace

void quietModule() {
    // Level above every level the module logs at: the log writes nothing.
    setenv("PELMORA_LOG_LEVEL", "1000000", 1);
    // The console goes to standard output; libFuzzer reports on standard error.
    cookie_io_functions_t sink{};
    sink.write = discard;
    FILE* nowhere = fopencookie(nullptr, "w", sink);
    if (nowhere == nullptr) std::abort();
    stdout = nowhere;
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, ignoreXmlError);
}

bool wellFormedXml(const std::string& text) {
    return xmlSAXUserParseMemory(&checkOnly, nullptr, text.data(), static_cast<int>(text.size())) == 0;
}

void requireWellFormedDocuments() {
    for (const std::string& document : takeKeptDocuments()) {
        if (!wellFormedXml(document)) {
            std::fprintf(stderr, "collection document is not well-formed XML:\n%s\n", document.c_str());
            std::abort();
        }
    }
}

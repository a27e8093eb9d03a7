#include "fuzz/fuzz_support.h"

#include <libxml/parser.h>

#include <cstdio>
#include <cstdlib>

namespace {

void ignoreXmlError(void*, const char*, ...) {}

// The console flushes after every print; a sink without a file descriptor
// keeps that from costing a system call per dot.
ssize_t discard(void*, const char*, size_t size) { return static_cast<ssize_t>(size); }

xmlParserCtxtPtr parser = nullptr;  // one parser, reset for every document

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
    parser = xmlNewParserCtxt();
    if (parser == nullptr) std::abort();
}

bool wellFormedXml(const std::string& text) {
    xmlDocPtr document = xmlCtxtReadMemory(parser, text.data(), static_cast<int>(text.size()), "collect.xml", nullptr,
                                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    const bool wellFormed = document != nullptr && parser->wellFormed;
    if (document != nullptr) xmlFreeDoc(document);
    return wellFormed;
}

void requireWellFormedDocuments() {
    for (const std::string& document : takeKeptDocuments()) {
        if (!wellFormedXml(document)) {
            std::fprintf(stderr, "collection document is not well-formed XML:\n%s\n", document.c_str());
            std::abort();
        }
    }
}

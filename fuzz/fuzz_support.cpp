#include "fuzz/fuzz_support.h"

#include <libxml/parser.h>

#include <cstdio>
#include <cstdlib>

namespace {

void ignoreXmlError(void*, const char*, ...) {}

}  // namespace

void quietModule() {
    // Level above every level the module logs at: the log writes nothing.
    setenv("PELMORA_LOG_LEVEL", "1000000", 1);
    // The console goes to standard output; libFuzzer reports on standard error.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    xmlInitParser();
    xmlSetGenericErrorFunc(nullptr, ignoreXmlError);
}

bool wellFormedXml(const std::string& text) {
    xmlDocPtr document = xmlReadMemory(text.data(), static_cast<int>(text.size()), "collect.xml", nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    if (document == nullptr) return false;
    xmlFreeDoc(document);
    return true;
}

void requireWellFormedDocuments() {
    for (const std::string& document : takeKeptDocuments()) {
        if (!wellFormedXml(document)) {
            std::fprintf(stderr, "collection document is not well-formed XML:\n%s\n", document.c_str());
            std::abort();
        }
    }
}

// Character references for the four characters that would break an
// attribute value of a collection file: & < > ".
//
// The classic form of this routine makes one pass per character, ampersand
// first, so that the ampersands of the references written by the later
// passes are never replaced again: every character of the incoming text is
// replaced at most once and nothing else changes. One pass over the text
// mapping each character on its own gives exactly that result, and stays
// linear for the long octet strings a trap may carry.
#include "module/xml_escape.h"

namespace {

struct Replacement {
    char character;
    const char* reference;
};

const Replacement kReplacements[] = {
    {'&', "&#38;"},
    {'<', "&#60;"},
    {'>', "&#62;"},
    {'"', "&#34;"},
};

const char* referenceFor(char character) {
    for (const Replacement& replacement : kReplacements) {
        if (replacement.character == character) return replacement.reference;
    }
    return nullptr;
}

}  // namespace

void xmlEscape(std::string& text) {
    if (text.find_first_of("&<>\"") == std::string::npos) return;
    std::string escaped;
    escaped.reserve(text.size() + text.size() / 4 + 16);
    for (char character : text) {
        if (const char* reference = referenceFor(character)) {
            escaped += reference;
        } else {
            escaped += character;
        }
    }
    text.swap(escaped);
}

// The input filter of the collection reader (see xml_input_filter.h).
#include "viewer/xml_input_filter.h"

#include <cstdint>
#include <cstdio>

#include "hostlib/text/utf8.h"

namespace {

const char kReplacement[] = "\xef\xbf\xbd";  // U+FFFD

// A character reference is at most "&#x10FFFF;" long; longer digit runs
// are still read to their end, up to this many bytes.
constexpr size_t kLongestReference = 16;

bool xmlAllows(uint32_t c) {
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd) ||
           (c >= 0x10000 && c <= 0x10ffff);
}

void appendVisibleControl(uint32_t c, std::string& out) {
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02x", static_cast<unsigned>(c));
    out += text;
}

// A character XML does not allow, as this filter writes it.
void appendDisallowed(uint32_t c, std::string& out) {
    if (c < 0x20) {
        appendVisibleControl(c, out);
    } else {
        out += kReplacement;
    }
}

bool isDigit(char c, bool hex) {
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

enum class Scan { kDone, kNeedMore, kNotThis };

// At text[at] == '&': a numeric character reference. kDone with its length
// and code point; kNeedMore when the text ends inside one; kNotThis when it
// is no numeric reference (an entity, or malformed: the parser reports it).
Scan characterReference(std::string_view text, size_t at, size_t& length, uint32_t& codePoint) {
    size_t i = at + 1;
    if (i >= text.size()) return Scan::kNeedMore;
    if (text[i] != '#') return Scan::kNotThis;
    if (++i >= text.size()) return Scan::kNeedMore;
    const bool hex = text[i] == 'x';
    if (hex && ++i >= text.size()) return Scan::kNeedMore;
    uint64_t value = 0;
    const size_t digits = i;
    for (; i < text.size() && isDigit(text[i], hex); ++i) {
        if (i - at > kLongestReference) return Scan::kNotThis;
        const char c = text[i];
        const unsigned digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * (hex ? 16 : 10) + digit;
        if (value > 0x10ffff) value = 0x110000;  // beyond Unicode: kept beyond, without overflow
    }
    if (i >= text.size()) return Scan::kNeedMore;
    if (i == digits || text[i] != ';') return Scan::kNotThis;
    length = i + 1 - at;
    codePoint = static_cast<uint32_t>(value);
    return Scan::kDone;
}

// At text[at] >= 0x80: a UTF-8 sequence. kDone with its length and code
// point; kNeedMore when the text ends inside one; kNotThis for a byte that
// starts no valid sequence.
Scan utf8Sequence(std::string_view text, size_t at, size_t& length, uint32_t& codePoint) {
    switch (readUtf8(text, at, length, codePoint)) {
    case Utf8Sequence::Valid: return Scan::kDone;
    case Utf8Sequence::Truncated: return Scan::kNeedMore;
    case Utf8Sequence::Invalid: break;
    }
    return Scan::kNotThis;
}

}  // namespace

size_t XmlInputFilter::filter(std::string_view text, bool atEnd, std::string& out) {
    size_t at = 0;
    size_t plain = 0;  // start of the run of bytes that pass unchanged
    auto flushPlain = [&] { out.append(text.substr(plain, at - plain)); };
    while (at < text.size()) {
        const auto c = static_cast<uint8_t>(text[at]);
        if (c >= 0x20 && c < 0x80 && c != '&') {
            ++at;
            continue;
        }
        size_t length = 1;
        uint32_t codePoint = c;
        Scan scan = Scan::kDone;
        if (c == '&') {
            scan = characterReference(text, at, length, codePoint);
            if (scan == Scan::kNotThis || (scan == Scan::kDone && xmlAllows(codePoint))) {
                ++at;  // an entity or an allowed reference: the parser reads it
                continue;
            }
        } else if (c >= 0x80) {
            scan = utf8Sequence(text, at, length, codePoint);
            if (scan == Scan::kNotThis) {
                flushPlain();
                out += kReplacement;
                plain = ++at;
                continue;
            }
            if (scan == Scan::kDone && xmlAllows(codePoint)) {
                at += length;
                continue;
            }
        } else if (xmlAllows(c)) {
            ++at;  // tab, newline, carriage return
            continue;
        }
        if (scan == Scan::kNeedMore) {
            if (!atEnd) break;
            // The input ends inside it: the bytes as they are (a lone lead
            // byte becomes U+FFFD, a cut reference is the parser's to report).
            if (c == '&') {
                ++at;
                continue;
            }
            flushPlain();
            for (; at < text.size(); ++at) out += kReplacement;
            plain = at;
            break;
        }
        flushPlain();
        appendDisallowed(codePoint, out);
        at += length;
        plain = at;
    }
    flushPlain();
    return at;
}

void XmlInputFilter::feed(std::string_view bytes, std::string& out) {
    if (_held.empty()) {
        const size_t used = filter(bytes, false, out);
        _held.assign(bytes.substr(used));
        return;
    }
    _held.append(bytes);
    const std::string text = std::move(_held);
    const size_t used = filter(text, false, out);
    _held.assign(text, used, std::string::npos);
}

void XmlInputFilter::finish(std::string& out) {
    const std::string text = std::move(_held);
    _held.clear();
    filter(text, true, out);
}

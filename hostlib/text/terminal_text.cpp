// Control characters made visible and invalid UTF-8 replaced (see
// terminal_text.h). One decoder of UTF-8 serves both.
#include "hostlib/text/terminal_text.h"

#include "hostlib/text/utf8.h"

#include <cstdint>
#include <cstdio>

namespace {

// The length of the valid UTF-8 sequence that starts at text[at] and its
// code point, or 0 when the byte there starts none.
size_t validSequence(std::string_view text, size_t at, uint32_t& codePoint) {
    // Both Truncated and Invalid become 0, so a sequence cut off at the end of the text is handled
    // one byte at a time.
    size_t length = 0;
    return readUtf8(text, at, length, codePoint) == Utf8Sequence::Valid ? length : 0;
}

// An unusable byte is escaped and only one byte is skipped, so the next byte is tried as a new
// start. A trailing "\xe2\x82" comes out as "\x82"'s two escapes, "\xe2" then "\x82".
std::string visible(std::string_view text, bool keepLines) {
    std::string out;
    out.reserve(text.size());
    char escape[8];
    for (size_t at = 0; at < text.size();) {
        uint32_t codePoint = 0;
        const size_t length = validSequence(text, at, codePoint);
        if (length == 0) {
            std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<uint8_t>(text[at]));
            out += escape;
            ++at;
            continue;
        }
        // Only newline and tab are exempt; a carriage return is still escaped.
        const bool line = keepLines && (codePoint == '\n' || codePoint == '\t');
        if (!line && (codePoint < 0x20 || codePoint == 0x7f)) {
            std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(codePoint));
            out += escape;
        } else if (codePoint >= 0x80 && codePoint <= 0x9f) {
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(codePoint));
            out += escape;
        } else {
            out.append(text.substr(at, length));
        }
        at += length;
    }
    return out;
}

}  // namespace

std::string visibleControls(std::string_view text) { return visible(text, false); }

std::string visibleControlsKeepingLines(std::string_view text) { return visible(text, true); }

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        uint32_t codePoint = 0;
        const size_t length = validSequence(text, at, codePoint);
        if (length == 0) {
            // These are the three UTF-8 bytes of U+FFFD. Because `at` moves by one, a truncated
            // "\xe2\x82" gives two replacements.
            out += "\xef\xbf\xbd";
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

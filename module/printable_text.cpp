/*
 * Decides whether a text can go unchanged into a collection file's XML, otherwise turns it into
 * colon-joined lowercase hex pairs; xmlAttributeText converts first, then escapes.
 */
#include "module/printable_text.h"

#include "module/xml_escape.h"

namespace {

bool printableByte(unsigned char byte) {
    return (byte >= 0x20 && byte <= 0x7e) || byte == '\t' || byte == '\n' || byte == '\r';
}

}  // namespace

bool isPrintableText(const std::string& text) {
    for (char character : text)
        if (!printableByte(static_cast<unsigned char>(character))) return false;
    return true;
}

std::string printableOrHex(const std::string& text) {
    if (isPrintableText(text)) return text;
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(text.size() * 3);
    for (char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        // The colon goes before every byte but the first, so the bytes 0x1b and 'A' give "1b:41".
        // An empty text never gets here, since it counts as printable.
        if (!hex.empty()) hex += ':';
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0f];
    }
    return hex;
}

std::string xmlAttributeText(const std::string& text) {
    std::string value = printableOrHex(text);
    xmlEscape(value);
    return value;
}

/*
 * Decodes one UTF-8 sequence at `at`, which must lie inside `text`. The lead byte fixes the length
 * and the smallest code point allowed; the continuation bytes are checked and folded in; then
 * overlong, surrogate and out-of-range results are refused.
 */
#include "hostlib/text/utf8.h"

Utf8Sequence readUtf8(std::string_view text, size_t at, size_t& length, uint32_t& codePoint) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[at + i]); };
    const uint8_t lead = byte(0);
    uint32_t minimum = 0;
    if (lead < 0x80) {
        length = 1, codePoint = lead;
        return Utf8Sequence::Valid;
    } else if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2, minimum = 0x80, codePoint = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3, minimum = 0x800, codePoint = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4, minimum = 0x10000, codePoint = lead & 0x07;
    } else {
        return Utf8Sequence::Invalid;
    }
    for (size_t i = 1; i < length; ++i) {
        if (at + i >= text.size()) return Utf8Sequence::Truncated;
        if ((byte(i) & 0xc0) != 0x80) return Utf8Sequence::Invalid;
        codePoint = (codePoint << 6) | (byte(i) & 0x3f);
    }
    // For example, E0 80 80 decodes to 0, below 0x800; ED A0 80 gives surrogate 0xD800; and F4 90
    // 80 80 gives 0x110000. All three are Invalid.
    if (codePoint < minimum || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
        return Utf8Sequence::Invalid;
    return Utf8Sequence::Valid;
}

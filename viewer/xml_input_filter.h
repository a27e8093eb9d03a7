// The bytes of a collection file made into characters an XML parser takes,
// as they stream past: the module writes printable ASCII only, but a file
// from elsewhere may hold what XML does not allow, and the viewer shows such
// a file rather than refuse it.
//
// - a control character XML does not allow (ESC, BEL, NUL: any C0 control
//   but tab, newline and carriage return), raw or as a character reference
//   (&#27; &#x1b;), becomes the visible text \xNN (\x1b);
// - a byte that is not part of valid UTF-8, a character reference to a code
//   point XML does not allow otherwise (surrogates, U+FFFE, U+FFFF, beyond
//   U+10FFFF), and the non-characters U+FFFE and U+FFFF become U+FFFD.
// Everything else passes unchanged, so a file of the module reads as before.
#pragma once

#include <string>
#include <string_view>

class XmlInputFilter {
public:
    // Appends the filtered form of `bytes`, the next part of the input, to
    // `out`. A UTF-8 sequence or a character reference cut by the end of
    // `bytes` is held back until the next part (or finish()).
    void feed(std::string_view bytes, std::string& out);
    // The end of the input: what was held back, filtered, appended to `out`.
    void finish(std::string& out);

private:
    // Filters `text` into `out`; returns how many bytes it used (the rest is
    // a sequence cut by the end, unless atEnd).
    size_t filter(std::string_view text, bool atEnd, std::string& out);
    std::string _held;
};

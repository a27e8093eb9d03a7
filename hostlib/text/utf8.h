// One UTF-8 sequence read, as RFC 3629 has it: no overlong forms, no
// surrogates, nothing above U+10FFFF. The terminal-safe text and the
// collection reader's input filter both read text with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

enum class Utf8Sequence {
    Valid,      // length and codePoint are set
    Truncated,  // the text ends inside a sequence that is valid so far
    Invalid,    // the byte at `at` starts no valid sequence
};

Utf8Sequence readUtf8(std::string_view text, size_t at, size_t& length, uint32_t& codePoint);

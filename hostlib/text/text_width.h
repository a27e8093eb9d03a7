// Fitting lines to a terminal's width. Widths are counted in characters
// (UTF-8 sequences), which is what a terminal shows for the texts printed
// here (addresses, paths, messages made visible by terminal_text.h).
#pragma once

#include <string>
#include <vector>

// The number of characters of UTF-8 `text`.
size_t textColumns(const std::string& text);

// `text` shortened to `width` characters by replacing its middle with "...",
// so both the start and the end (a path's file name) stay readable; text
// that fits, or a width below 5, is returned unchanged.
std::string shortenMiddle(const std::string& text, size_t width);

// `text` as lines of at most `width` characters, broken at blanks; a word
// longer than a line (a long path) is broken across lines, never cut.
// Lines after the first start with `indent`. A width of 0 (not a terminal,
// or one too narrow for the indent) returns the text as one line.
std::vector<std::string> wrapToWidth(const std::string& text, size_t width, const std::string& indent = "");

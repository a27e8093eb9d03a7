// Text that came from elsewhere (a switch, a collection file, a trap, a
// worker) made safe to print. Such text may hold control characters: an
// escape sequence in a zone name would retitle the terminal or forge a
// coloured line. Every place that prints foreign text to a terminal or a
// text output passes it through visibleControls; JSON output passes it
// through validUtf8 first.
#pragma once

#include <string>
#include <string_view>

// `text` with every control character shown as a visible escape: the C0
// controls (newline and tab too, since a name must stay on its line), DEL,
// the C1 controls U+0080..U+009F, and bytes that are not valid UTF-8, each
// as \xNN (a C1 control as \u0080..\u009f). Valid UTF-8 otherwise passes
// unchanged.
std::string visibleControls(std::string_view text);

// The same for multi-line text (a message of several lines, a whole report):
// newline and tab are kept, everything else as in visibleControls.
std::string visibleControlsKeepingLines(std::string_view text);

// `text` as valid UTF-8: every byte that does not start or belong to a valid
// sequence (overlong forms, surrogates and code points above U+10FFFF
// included) is replaced by U+FFFD, one replacement per byte.
std::string validUtf8(std::string_view text);

// Replaces & < > " by the character references &#38; &#60; &#62; &#34;,
// each character of the incoming text at most once.
#pragma once

#include <string>

void xmlEscape(std::string& text);

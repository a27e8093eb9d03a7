// Fitting lines to a terminal's width (see text_width.h).
#include "hostlib/text/text_width.h"

namespace {

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

// The byte offset of character number `column` of `text` (its size when the
// text is shorter).
size_t offsetOfColumn(const std::string& text, size_t column) {
    size_t at = 0;
    for (size_t seen = 0; at < text.size(); ++at) {
        if (continuationByte(text[at])) continue;
        if (seen++ == column) return at;
    }
    return text.size();
}

}  // namespace

size_t textColumns(const std::string& text) {
    size_t columns = 0;
    for (char c : text) columns += !continuationByte(c);
    return columns;
}

std::string shortenMiddle(const std::string& text, size_t width) {
    const size_t columns = textColumns(text);
    if (columns <= width || width < 5) return text;
    const size_t kept = width - 3;
    const size_t head = kept / 2, tail = kept - head;
    return text.substr(0, offsetOfColumn(text, head)) + "..." + text.substr(offsetOfColumn(text, columns - tail));
}

std::vector<std::string> wrapToWidth(const std::string& text, size_t width, const std::string& indent) {
    const size_t indentColumns = textColumns(indent);
    if (width == 0 || width <= indentColumns + 1 || textColumns(text) <= width) return {text};
    std::vector<std::string> lines;
    std::string line;
    size_t lineColumns = 0;
    bool first = true;          // the text's first word: its leading blanks are kept
    bool continuation = false;  // a continuation line with nothing on it yet
    auto startLine = [&] {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
        line = indent;
        lineColumns = indentColumns;
        continuation = true;
    };
    size_t at = 0;
    while (at <= text.size()) {
        const size_t blank = text.find(' ', at);
        const size_t end = blank == std::string::npos ? text.size() : blank;
        std::string word = text.substr(at, end - at);
        at = end + 1;
        size_t wordColumns = textColumns(word);
        if (!first && !continuation) {
            if (lineColumns + 1 + wordColumns > width) {
                startLine();
            } else {
                line += ' ';
                ++lineColumns;
            }
        }
        // A word wider than what is left: as much as fits, the rest below.
        while (lineColumns + wordColumns > width) {
            const size_t room = width - lineColumns;
            const size_t cut = offsetOfColumn(word, room);
            line += word.substr(0, cut);
            word.erase(0, cut);
            wordColumns -= room;
            startLine();
        }
        line += word;
        lineColumns += wordColumns;
        if (!word.empty()) continuation = false;
        first = false;
    }
    lines.push_back(line);
    return lines;
}

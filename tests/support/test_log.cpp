// The host's log reads its two variables at every call, so LogCapture
// setting them is enough.
#include "support/test_log.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/test_files.h"

std::vector<std::string> textLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each '\n'. A final line end adds no empty line, but blank lines in the middle
    // are kept.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> logLinesWithoutTime(const std::string& path) {
    std::vector<std::string> lines = textLines(readFile(path));
    for (std::string& line : lines) {
        // The time stamp is everything up to the first blank; a line without a blank is kept
        // whole.
        const size_t blank = line.find(' ');
        if (blank != std::string::npos) line.erase(0, blank + 1);
    }
    return lines;
}

std::vector<std::string> linesContaining(const std::vector<std::string>& lines, const std::string& piece) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.find(piece) != std::string::npos) found.push_back(line);
    return found;
}

size_t countOf(const std::string& text, const std::string& piece) {
    size_t count = 0;
    // The search resumes after the end of each hit, so "aa" occurs twice in "aaaa", not three
    // times.
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++count;
    return count;
}

// _path is built from _dir; this works because _dir is declared first and is therefore initialised
// first.
LogCapture::LogCapture(const char* level) : _dir(makeTempDir("pelmora-log")), _path(_dir + "/pelmora.log") {
    // The overwrite flag 1 replaces any value an earlier capture or the environment had set.
    setenv("PELMORA_LOG", _path.c_str(), 1);
    setenv("PELMORA_LOG_LEVEL", level, 1);
}

LogCapture::~LogCapture() {
    unsetenv("PELMORA_LOG");
    unsetenv("PELMORA_LOG_LEVEL");
    removeTree(_dir);
}

// A line reads "<time stamp> <level> <category> <text>".
std::vector<LogLine> LogCapture::lines() const {
    std::vector<LogLine> result;
    std::ifstream in(_path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string stamp;
        LogLine parsed;
        // level and category are read as integers. If a field does not parse, the stream fails,
        // and the line is still added with level 0, category 0 and empty text.
        fields >> stamp >> parsed.level >> parsed.category;
        // Only the single blank is consumed, so any further leading spaces stay part of the text.
        fields.get();  // the blank before the text
        std::getline(fields, parsed.text);
        result.push_back(parsed);
    }
    return result;
}

std::vector<LogLine> LogCapture::takeNew() {
    std::vector<LogLine> all = lines();
    // min keeps the start in range if the file now holds fewer lines than were seen. For example,
    // with _seen 5 and 3 lines the result is empty and _seen becomes 3.
    std::vector<LogLine> fresh(all.begin() + static_cast<long>(std::min(_seen, all.size())), all.end());
    _seen = all.size();
    return fresh;
}

std::string describe(const std::vector<LogLine>& lines) {
    std::string text;
    for (const LogLine& line : lines)
        text += std::to_string(line.level) + " " + std::to_string(line.category) + " " + line.text + "\n";
    return text;
}

// Log files and printed text as the tests read them: lines, lines without
// their time stamps, lines holding a piece, and LogCapture, which points
// the host's log at a private file for the life of the object.
#pragma once

#include <string>
#include <vector>

// The lines of `text` without their line ends (a last line end adds no
// empty line).
std::vector<std::string> textLines(const std::string& text);

// The log file's lines without their time stamps: "<level> <category> <text>".
std::vector<std::string> logLinesWithoutTime(const std::string& path);

// The lines that contain `piece`, in their order.
std::vector<std::string> linesContaining(const std::vector<std::string>& lines, const std::string& piece);

// How often `piece` stands in `text` (without overlaps).
size_t countOf(const std::string& text, const std::string& piece);

struct LogLine {
    int level = 0;
    int category = 0;
    std::string text;  // without the line end
    bool operator==(const LogLine& other) const {
        return level == other.level && category == other.category && text == other.text;
    }
};

// Points the host's log (PELMORA_LOG, PELMORA_LOG_LEVEL) at a private file
// for the life of the object, at `level` (by default 0: every line is kept),
// and reads the lines back as (level, category, text).
class LogCapture {
public:
    explicit LogCapture(const char* level = "0");
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::string& path() const { return _path; }
    // Every line written so far.
    std::vector<LogLine> lines() const;
    // The lines written since the previous call of takeNew().
    std::vector<LogLine> takeNew();
    // Forgets what was written so far (the next takeNew starts after it).
    void skip() { takeNew(); }

private:
    std::string _dir;
    std::string _path;
    size_t _seen = 0;
};

// For readable failure messages.
std::string describe(const std::vector<LogLine>& lines);

// LogCapture: points the host's log (PELMORA_LOG, PELMORA_LOG_LEVEL) at a
// private file for the life of the object, at level 0 so every line is
// kept, and reads the lines back as (level, category, text).
#pragma once

#include <string>
#include <vector>

struct LogLine {
    int level = 0;
    int category = 0;
    std::string text;  // without the line end
    bool operator==(const LogLine& other) const {
        return level == other.level && category == other.category && text == other.text;
    }
};

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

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

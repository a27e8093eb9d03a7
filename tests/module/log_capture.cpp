// LogCapture: a private log file per test (see log_capture.h). The host's
// log reads its two variables at every call, so setting them here is enough.
#include "log_capture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/snmpsim.h"

LogCapture::LogCapture() : _dir(makeTempDir("pelmora-log")), _path(_dir + "/pelmora.log") {
    setenv("PELMORA_LOG", _path.c_str(), 1);
    setenv("PELMORA_LOG_LEVEL", "0", 1);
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
        fields >> stamp >> parsed.level >> parsed.category;
        fields.get();  // the blank before the text
        std::getline(fields, parsed.text);
        result.push_back(parsed);
    }
    return result;
}

std::vector<LogLine> LogCapture::takeNew() {
    std::vector<LogLine> all = lines();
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

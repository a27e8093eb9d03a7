// What the log needs of the platform: the time stamp of a line and the write
// of a finished line. One file per platform: log_posix.cpp, log_win32.cpp.
#pragma once

#include <string>

// UTC time "yyyy-mm-ddThh:mm:ss.mmmZ".
std::string logTimeStamp();
// Appends the line to the file at path with one write (created when
// missing); false when the file cannot be opened.
bool appendLogLine(const char* path, const std::string& line);
void writeLogLineToStandardError(const std::string& line);

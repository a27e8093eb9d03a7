// The host's log library: one line per call, filtered by level.
#pragma once

// Levels the module uses: 1000 trace, 2000 and 3000 failures.
void logMessage(int level, int category, const char* format, ...) __attribute__((format(printf, 3, 4)));

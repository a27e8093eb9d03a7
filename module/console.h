// Operator progress on standard output (block names, dots, discovery lines),
// flushed at once so a slow switch still shows where the run is.
#pragma once

void consolePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

/*
 * Writes printf-style text to standard output, flushing after every call so partial lines appear
 * immediately.
 */
#include "module/console.h"

#include <cstdarg>
#include <cstdio>

void consolePrint(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stdout, format, arguments);
    va_end(arguments);
    std::fflush(stdout);
}

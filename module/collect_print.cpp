/*
 * Packs the variadic arguments into a va_list and passes them to the file's vprintCollect.
 */
#include "module/collect_print.h"

#include <cstdarg>

#include "hostapi/collect_file.h"

void collectPrint(CollectFile* file, const char* format, ...) {
    if (file == nullptr) return;
    va_list arguments;
    va_start(arguments, format);
    file->vprintCollect(format, arguments);
    va_end(arguments);
}

/*
 * Builds one part of a collection file name, keeping only ASCII letters, digits, '.' and '-' and
 * writing '_' for every other byte.
 */
#include "hostlib/files/collect_file_name.h"

void appendFileNamePart(std::string& name, const char* text, const char* fallback) {
    const char* part = (text != nullptr) ? text : fallback;
    for (const char* p = part; *p != '\0'; ++p) {
        const char c = *p;
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                          c == '-';
        name += kept ? c : '_';
    }
}

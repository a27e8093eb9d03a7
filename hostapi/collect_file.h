// The host's collection-file library: one result file of a request.
// Order of use: constructor; any number of writes; exactly one of
// closeCollect and discardCollect; destructor.
#pragma once

#include <cstdarg>

class CollectFile {
public:
    // source and address name the file; the other arguments are the host's
    // record of the request and do not change what is written.
    CollectFile(const char* source, const char* version, bool xml, const char* schema,
                const char* address, const char* target, int flags);
    ~CollectFile();
    CollectFile(const CollectFile&) = delete;
    CollectFile& operator=(const CollectFile&) = delete;

    int printCollect(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int vprintCollect(const char* format, va_list arguments);
    // Keeps the file under its final name; false when anything failed.
    bool closeCollect();
    // Throws the file away.
    bool discardCollect();

    // Path of the last file that closeCollect kept (empty when none).
    static const char* lastClosedPath();

private:
    struct State;
    State* _state;
};

// The module's printf-style write into a collection file; a null file (the
// table walker in discovery) makes it do nothing.
#pragma once

class CollectFile;

void collectPrint(CollectFile* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Closing a file the tools wrote, with what became of its writes.
#include <cstdio>

#include "tools/devutil/devutil.h"

bool closeWrittenFile(FILE* f) {
    // A full disk or a failed flush shows here, not in the fprintf calls before it.
    const bool written = std::ferror(f) == 0;
    return std::fclose(f) == 0 && written;
}

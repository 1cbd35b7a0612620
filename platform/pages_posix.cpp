#include "platform/pages.h"

#include <sys/mman.h>

namespace plat {

void* reservePages(size_t size) {
    if (size == 0) size = 1;
    // No swap is set aside up front: an arena's size is an upper bound, not a need.
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void releasePages(void* block, size_t size) {
    if (block == nullptr) return;
    munmap(block, size == 0 ? 1 : size);
}

}  // namespace plat

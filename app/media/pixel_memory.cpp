#include "media/pixel_memory.h"

#include <cstdlib>  // brings in the C library's own macros (__GLIBC__) before they are tested

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zorodiv {

void set_up_pixel_memory() {
#if defined(__GLIBC__)
    // A fixed bound also keeps the heaps' trim bound at its default (glibc raises it along with
    // the other), so the free space at the end of a heap goes back to the system too.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(LARGE_BLOCK_BYTES));
#endif
}

void return_freed_memory_to_system() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace zorodiv

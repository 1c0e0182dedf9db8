#include "media/pixel_memory.h"

#include <cstdlib>  // brings in the C library's own macros (__GLIBC__) before they are tested

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zorodiv {

void set_up_pixel_memory() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(LARGE_BLOCK_BYTES));
    // Fixing the bound above also stops glibc from raising the trim bound with it (to twice the
    // largest block freed); its default, 128 KiB, would hand back and fault in again the pages
    // of a decoder's passing buffers at every frame: a third slower decoding of move animations.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(HEAP_TRIM_BYTES));
#endif
}

void return_freed_memory_to_system() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace zorodiv

#include "media/pixel_memory.h"

#include <cstdlib>  // brings in the C library's own macros (__GLIBC__) before they are tested

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zorodiv {

void return_freed_memory_to_system() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace zorodiv

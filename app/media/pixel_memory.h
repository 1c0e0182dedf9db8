#pragma once

namespace zorodiv {

// Gives the memory freed by dropped pictures back to the system. Decoding a picture allocates
// many tile-sized blocks, also on vips' worker threads, each of which has its own heap; once the
// picture is dropped, the allocator keeps those pages for later use, and visiting a few
// controller profiles left tens of megabytes resident. Call it after dropping a large picture,
// not from the main loop's passes (it walks every heap). Elsewhere than glibc it does nothing.
void return_freed_memory_to_system();

}  // namespace zorodiv

#pragma once
#include <cstddef>

namespace zorodiv {

// Blocks of at least this many bytes get pages of their own from the system, which go back to
// it the moment the block is freed: decoded pictures, scaled controller pictures, animation
// frames of the preview, window backing stores.
inline constexpr std::size_t LARGE_BLOCK_BYTES = 256 * 1024;

// Sets the allocator up for a program that makes and drops pictures of megabytes. glibc's
// allocator starts by mapping large blocks on their own, but the first one freed raises that
// bound to its size (up to 32 MiB), and from then on every picture lands in the heaps of the
// threads that made it (the GUI thread, the decoding workers, vips' threads); a dropped picture
// leaves a hole there that stays resident, and each window opened at a new size or profile
// shown once more added megabytes that were never given back. A fixed bound keeps large blocks
// out of the heaps for good. It costs time where a decoder makes and drops frame-sized buffers in
// turn (each gets fresh pages): decoding a move animation takes about a third longer, on a
// worker thread. Call it once at start-up, before the first picture is decoded;
// calling it again changes nothing. Elsewhere than glibc it does nothing.
void set_up_pixel_memory();

// Gives the memory freed by dropped pictures back to the system. Decoding a picture allocates
// many tile-sized blocks, also on vips' worker threads, each of which has its own heap; once the
// picture is dropped, the allocator keeps those pages for later use, and visiting a few
// controller profiles left tens of megabytes resident. Call it after dropping a large picture,
// not from the main loop's passes (it walks every heap). Elsewhere than glibc it does nothing.
void return_freed_memory_to_system();

}  // namespace zorodiv

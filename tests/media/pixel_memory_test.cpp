#include "media/pixel_memory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define ZORODIV_OWN_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZORODIV_OWN_ALLOCATOR 1
#endif

namespace zorodiv {
namespace {

#if defined(__GLIBC__) && !defined(ZORODIV_OWN_ALLOCATOR)

// Bytes in blocks the allocator mapped on their own.
std::size_t mapped_bytes() {
    return mallinfo2().hblkhd;
}

// A block written through, so that neither the compiler nor the allocator can skip it.
void* touched_block(std::size_t bytes) {
    void* block = std::malloc(bytes);
    std::memset(block, 0x5A, bytes);
    asm volatile("" : : "r"(block) : "memory");
    return block;
}

// The checks below, in a process of their own: an allocator that already holds free space from
// earlier tests serves even large blocks from there. Prints what failed; exits with 1 then.
void check_large_blocks_in_a_fresh_process() {
    set_up_pixel_memory();
    set_up_pixel_memory();  // a second call changes nothing
    std::free(touched_block(24 << 20));

    struct Case {
        std::size_t bytes;
        bool own_pages;
    };
    const Case cases[] = {
        {LARGE_BLOCK_BYTES, true},
        {4 << 20, true},                 // a decoded controller picture
        {16 << 20, true},                // smaller than the one dropped above
        {LARGE_BLOCK_BYTES / 4, false},  // small blocks stay in the heap
    };
    bool failed = false;
    for (const Case& c : cases) {
        const std::size_t before = mapped_bytes();
        void* block = touched_block(c.bytes);
        const std::size_t held = mapped_bytes();
        std::free(block);
        const std::size_t after = mapped_bytes();
        if ((c.own_pages ? held < before + c.bytes : held != before) || after != before) {
            std::fprintf(stderr, "%zu bytes: mapped %zu before, %zu while held, %zu after\n", c.bytes, before,
                         held, after);
            failed = true;
        }
    }
    std::exit(failed ? 1 : 0);
}

// Without the set-up, freeing one large picture raises glibc's bound to that picture's size, so
// every smaller picture made afterwards stays in a heap and its pages stay resident after it is
// dropped.
TEST(PixelMemory, PicturesAfterALargerOneWasDroppedStillGoBackToTheSystem) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // runs the check in a freshly started process
    EXPECT_EXIT(check_large_blocks_in_a_fresh_process(), ::testing::ExitedWithCode(0), "");
}

#endif

}  // namespace
}  // namespace zorodiv

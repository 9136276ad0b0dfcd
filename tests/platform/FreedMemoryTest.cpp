// The allocator settings of keepFreedMemoryShort(): a large block freed goes back to the system
// instead of teaching glibc to keep the next ones in its heaps (where freed ones stay resident).
#include "platform/core/FreedMemory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define GH_OWN_ALLOCATOR 1  // the sanitizer's allocator, which keeps glibc's settings out of it
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GH_OWN_ALLOCATOR 1
#endif
#endif

namespace {

void* volatile held = nullptr;  // keeps the compiler from eliding the malloc and free

// Bytes of blocks the allocator mapped on their own, while a block of `size` is held.
std::size_t mappedWhileHolding(std::size_t size) {
    void* block = std::malloc(size);
    held = block;
    std::memset(block, 1, size);
    const std::size_t mapped = mallinfo2().hblkhd;
    std::free(block);
    return mapped;
}

TEST(FreedMemory, LargeBlocksStayMappedApartAfterOneIsFreed) {
#ifdef GH_OWN_ALLOCATOR
    GTEST_SKIP() << "glibc's allocator is replaced in this build";
#endif
    gh::keepFreedMemoryShort();
    constexpr std::size_t kRaster = 16u << 20, kLater = 4u << 20;
    const std::size_t before = mallinfo2().hblkhd;
    EXPECT_GE(mappedWhileHolding(kRaster), before + kRaster);
    EXPECT_GE(mappedWhileHolding(kLater), before + kLater);
    // Left to itself glibc would now serve a worker's blocks up to 16 MiB from its arena and keep
    // them there when freed.
    std::size_t onWorker = 0;
    std::thread([&] { onWorker = mappedWhileHolding(kLater); }).join();
    EXPECT_GE(onWorker, before + kLater);
}

}  // namespace
#endif

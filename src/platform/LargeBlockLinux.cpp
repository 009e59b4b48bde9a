#include "platform/LargeBlock.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace {
constexpr std::size_t kHugePage = std::size_t(2) << 20;
}

void* LDReserveLargeBlock() {
    // Map one huge page more than needed and trim both ends to a 2 MiB boundary.
    const std::size_t span = kLDLargeBlockSize + kHugePage;
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t(kHugePage) - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    const std::uintptr_t end = aligned + kLDLargeBlockSize;
    if (start + span > end)
        munmap(reinterpret_cast<void*>(end), start + span - end);
#ifdef MADV_HUGEPAGE
    // A hint: without huge pages the block works the same.
    madvise(reinterpret_cast<void*>(aligned), kLDLargeBlockSize, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

void LDReleaseLargeBlock(void* block) noexcept {
    if (block != nullptr)
        munmap(block, kLDLargeBlockSize);
}

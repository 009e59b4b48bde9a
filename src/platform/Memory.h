// Asks the system to back a range of memory with pages now, ahead of its first writes: one call
// instead of a fault for every page. A hint only: where the system cannot, nothing changes.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

inline void LDPrefaultMemory(void* memory, std::size_t size) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    static const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0)
        return;
    const auto mask = static_cast<std::uintptr_t>(page) - 1;
    const auto from = (reinterpret_cast<std::uintptr_t>(memory) + mask) & ~mask;
    const auto to = (reinterpret_cast<std::uintptr_t>(memory) + size) & ~mask;
    if (to > from)
        (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)memory;
    (void)size;
#endif
}

// Asks for the memory at an address ahead of its use, where the compiler can; a hint only.
#pragma once

#include <cstdint>

inline void LDPrefetch(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// Asks for the cache lines of [from, to) shifted `ahead` bytes further on: the memory of what
// lies between two objects placed one after the other (a rung and what it holds, up to the next
// rung), some objects ahead of a walk over them. Nothing is asked when the range is empty or
// `largest` bytes or more, where the next object lies elsewhere. Only addresses are computed;
// such a hint never faults, not even past the end of a block.
inline void LDPrefetchRangeAhead(const void* from, const void* to, std::uintptr_t ahead,
                                 std::uintptr_t largest) {
    constexpr std::uintptr_t kCacheLine = 64;
    const auto begin = reinterpret_cast<std::uintptr_t>(from);
    const auto end = reinterpret_cast<std::uintptr_t>(to);
    if (from == nullptr || to == nullptr || end <= begin || end - begin >= largest)
        return;
    for (std::uintptr_t line = begin + ahead; line < end + ahead; line += kCacheLine)
        LDPrefetch(reinterpret_cast<const void*>(line));
}

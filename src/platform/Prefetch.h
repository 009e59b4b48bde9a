// Asks for the memory at an address ahead of its use, where the compiler can; a hint only.
#pragma once

inline void LDPrefetch(const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

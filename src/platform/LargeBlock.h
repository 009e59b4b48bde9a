// Large blocks of memory for the program's arena, taken straight from the system. On Linux a
// block is aligned to 2 MiB and the kernel is asked to back it with huge pages, so that walking a
// large program misses the address cache far less often and filling it takes one page fault per
// 2 MiB instead of 512. Elsewhere a block is an ordinary allocation.
#pragma once

#include <cstddef>

// The size every large block has.
constexpr std::size_t kLDLargeBlockSize = std::size_t(4) << 20;

// A block of kLDLargeBlockSize bytes, uninitialised; throws std::bad_alloc when there is no memory.
void* LDReserveLargeBlock();
// Gives back a block of LDReserveLargeBlock (null does nothing).
void LDReleaseLargeBlock(void* block) noexcept;

#include "platform/LargeBlock.h"

#include <cstddef>
#include <new>

// Huge pages on Windows need a privilege the host does not have: an ordinary allocation.
void* LDReserveLargeBlock() {
    return ::operator new(kLDLargeBlockSize);
}

void LDReleaseLargeBlock(void* block) noexcept {
    ::operator delete(block);
}

// LDArena: memory for the elements of one program, handed out in the order they are created and
// given back all at once when the arena goes. A program holds millions of small elements; taking
// them from a few large blocks spares one allocation each, and keeps the elements of a rung next
// to each other in memory, in the order the walks over the model visit them.
//
// The arena only owns memory: whoever creates an object in it runs its destructor (Destroy), and
// every object must be destroyed before the arena is.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "platform/Memory.h"

class LDArena {
  public:
    LDArena() = default;
    LDArena(const LDArena&) = delete;
    LDArena& operator=(const LDArena&) = delete;

    // Room for size bytes at the given alignment (a power of two, at most that of max_align_t).
    void* Allocate(std::size_t size, std::size_t align) {
        std::size_t offset = (m_nUsed + align - 1) & ~(align - 1);
        if (m_pBlock == nullptr || offset + size > m_nBlockSize) {
            NewBlock(size);
            offset = 0;
        }
        m_nUsed = offset + size;
        return m_pBlock + offset;
    }

    template <class T, class... Args>
    T* Create(Args&&... args) {
        static_assert(alignof(T) <= alignof(std::max_align_t), "over-aligned type");
        void* room = Allocate(sizeof(T), alignof(T));
        return ::new (room) T(std::forward<Args>(args)...);
    }

    template <class T>
    static void Destroy(T* object) {
        if (object != nullptr)
            object->~T();
    }

    // Bytes taken from the system so far.
    std::size_t GetReserved() const { return m_nReserved; }

  private:
    // Blocks grow from 4 KiB to 1 MiB, so a small program takes little and a large one few
    // blocks; a request larger than the block size gets a block of its own size.
    void NewBlock(std::size_t atLeast) {
        std::size_t size = m_Blocks.empty() ? kFirstBlock : m_nBlockSize * 2;
        if (size > kLargestBlock)
            size = kLargestBlock;
        if (size < atLeast)
            size = atLeast;
        // Left uninitialised: every object is constructed in place.
        std::unique_ptr<std::max_align_t[]> block(
            new std::max_align_t[(size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t)]);
        m_Blocks.push_back(std::move(block)); // a failure here frees the block
        m_pBlock = reinterpret_cast<unsigned char*>(m_Blocks.back().get());
        m_nBlockSize = size;
        m_nUsed = 0;
        m_nReserved += size;
        // The blocks of a large program come fresh from the system: taking each one's pages at
        // once costs less than a fault on the first write to each page. A small program's
        // blocks are mostly memory the C library's heap holds already (reused from one program
        // to the next), where asking would only cost, so the first ones are left as they are.
        if (size == kLargestBlock && m_nReserved > kPrefaultFrom)
            LDPrefaultMemory(m_pBlock, size);
    }

    static constexpr std::size_t kFirstBlock = 4096;
    static constexpr std::size_t kLargestBlock = 1 << 20;
    static constexpr std::size_t kPrefaultFrom = std::size_t(16) << 20;

    std::vector<std::unique_ptr<std::max_align_t[]>> m_Blocks;
    unsigned char* m_pBlock = nullptr;
    std::size_t m_nBlockSize = 0;
    std::size_t m_nUsed = 0;
    std::size_t m_nReserved = 0;
};

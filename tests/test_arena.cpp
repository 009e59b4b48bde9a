// The program's arena: room handed out in order from blocks that grow, all given back with the
// arena.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "elements/Arena.h"
#include "platform/Memory.h"

namespace {

bool Aligned(const void* p, std::size_t align) {
    return reinterpret_cast<std::uintptr_t>(p) % align == 0;
}

// Room for many blocks of every size: every piece is aligned, writable and apart from every
// other, and little more is taken from the system than is handed out.
TEST(ArenaTest, RoomAcrossBlocksIsAlignedAndApart) {
    LDArena arena;
    constexpr std::size_t kPieces = 2000000;
    constexpr std::size_t kSize = 20; // 24 with the alignment
    std::vector<std::uint32_t*> pieces;
    pieces.reserve(kPieces);
    for (std::size_t i = 0; i < kPieces; ++i) {
        auto* p = static_cast<std::uint32_t*>(arena.Allocate(kSize, 8));
        ASSERT_TRUE(Aligned(p, 8));
        for (std::size_t w = 0; w < kSize / 4; ++w)
            p[w] = static_cast<std::uint32_t>(i * 5 + w);
        pieces.push_back(p);
    }
    for (std::size_t i = 0; i < kPieces; ++i)
        for (std::size_t w = 0; w < kSize / 4; ++w)
            ASSERT_EQ(pieces[i][w], static_cast<std::uint32_t>(i * 5 + w)) << i;
    const std::size_t used = kPieces * 24;
    EXPECT_GE(arena.GetReserved(), used);
    // At most the last block unused, and the small blocks' ends.
    EXPECT_LE(arena.GetReserved(), used + (std::size_t(8) << 20));
}

// Asking for a range's pages ahead keeps what the range holds, whatever its alignment and size,
// and the range stays writable.
TEST(ArenaTest, PrefaultingKeepsTheMemoryAsItWas) {
    constexpr std::size_t kSize = (std::size_t(3) << 20) + 123;
    std::vector<unsigned char> memory(kSize);
    for (std::size_t i = 0; i < kSize; ++i)
        memory[i] = static_cast<unsigned char>(i * 7 + 1);
    for (const auto& range : std::vector<std::pair<std::size_t, std::size_t>>{
             {0, kSize}, {1, 10}, {4095, 4097}, {100, 0}, {kSize - 1, 1}, {12345, 2 << 20}}) {
        LDPrefaultMemory(memory.data() + range.first, range.second);
        for (std::size_t i = 0; i < kSize; ++i)
            ASSERT_EQ(memory[i], static_cast<unsigned char>(i * 7 + 1)) << range.first << " " << i;
    }
    LDPrefaultMemory(nullptr, 0);
    std::memset(memory.data(), 0x3C, kSize);
    EXPECT_EQ(memory[kSize / 2], 0x3C);
}

// A request larger than any block gets a block of its own, and the arena goes on after it.
TEST(ArenaTest, ARequestLargerThanABlockGetsItsOwn) {
    LDArena arena;
    for (std::size_t size : {std::size_t(3) << 20, std::size_t(9) << 20, std::size_t(1)}) {
        SCOPED_TRACE(size);
        auto* big = static_cast<unsigned char*>(arena.Allocate(size, 16));
        ASSERT_TRUE(Aligned(big, 16));
        std::memset(big, 0xA5, size);
        auto* after = static_cast<unsigned char*>(arena.Allocate(64, 16));
        std::memset(after, 0x5A, 64);
        EXPECT_EQ(big[0], 0xA5);
        EXPECT_EQ(big[size - 1], 0xA5);
        EXPECT_TRUE(after + 64 <= big || after >= big + size);
    }
}

struct Counted {
    explicit Counted(int* live) : m_live(live) { ++*m_live; }
    ~Counted() { --*m_live; }
    int* m_live;
    char m_pad[40] = {};
};

// Objects created in the arena across its blocks are destroyed by whoever created them.
TEST(ArenaTest, ObjectsAcrossBlocksAreDestroyedOneByOne) {
    int live = 0;
    {
        LDArena arena;
        std::vector<Counted*> objects;
        for (int i = 0; i < 200000; ++i)
            objects.push_back(arena.Create<Counted>(&live));
        EXPECT_EQ(live, 200000);
        for (Counted* object : objects)
            LDArena::Destroy(object);
        EXPECT_EQ(live, 0);
    }
}

} // namespace

// LDCell: one cell of a row. A real element (contact, coil, block, jump, return) is held as a
// pointer to it; the wiring and padding between them (rails, links, fillers, the points and
// verticals of parallel groups, the end of rung) carry no text and nothing of their own, so
// they are held as a code in the same word instead of as objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#include "elements/Arena.h"

class CLDElt;

enum class LDWire : unsigned char {
    kRail = 1,
    kEndOfRung,
    kFillerBlank,
    kFillerWired,
    kLink,
    kConnect1,
    kConnect2,
    kConnect3,
    kConnectEnd1,
    kConnectEnd2,
    kConnectEnd3,
    kVertical,
};

class LDCell {
  public:
    LDCell() = default;
    static LDCell Of(CLDElt* element) {
        LDCell cell;
        cell.m_nValue = reinterpret_cast<std::uintptr_t>(element);
        return cell;
    }
    static LDCell Of(LDWire wire) {
        LDCell cell;
        cell.m_nValue = static_cast<std::uintptr_t>(wire) << 1 | 1;
        return cell;
    }
    // Elements are aligned, so a pointer never has its lowest bit set.
    bool IsWire() const { return (m_nValue & 1) != 0; }
    LDWire Wire() const { return static_cast<LDWire>(m_nValue >> 1); }
    CLDElt* Element() const { return IsWire() ? nullptr : reinterpret_cast<CLDElt*>(m_nValue); }
    bool operator==(LDCell other) const { return m_nValue == other.m_nValue; }

  private:
    std::uintptr_t m_nValue = 0;
};

// Connection types 1 to 3 of the opening and closing points.
inline LDWire ConnectWire(int type) {
    return type == 2 ? LDWire::kConnect2 : type == 3 ? LDWire::kConnect3 : LDWire::kConnect1;
}
inline LDWire ConnectEndWire(int type) {
    return type == 2 ? LDWire::kConnectEnd2 : type == 3 ? LDWire::kConnectEnd3 : LDWire::kConnectEnd1;
}

// LDCells: the cells of one row, left to right. Like a vector of cells, but a third smaller (a
// program has hundreds of thousands of rows), and able to hand its cells over to an arena once
// the row is final: they then sit with the program's elements, exactly as many as there are,
// without an allocation of their own. A row that grows after that moves them back to the heap.
class LDCells {
  public:
    LDCells() = default;
    LDCells(const LDCells&) = delete;
    LDCells& operator=(const LDCells&) = delete;
    ~LDCells() { Free(); }

    std::size_t size() const { return m_nSize; }
    bool empty() const { return m_nSize == 0; }
    std::size_t capacity() const { return m_nCapacity & kCapacityMask; }
    // The cells are in an arena (a row without cells has none anywhere).
    bool in_arena() const { return InArena(); }
    LDCell& operator[](std::size_t i) { return m_pCells[i]; }
    const LDCell& operator[](std::size_t i) const { return m_pCells[i]; }
    const LDCell& front() const { return m_pCells[0]; }
    LDCell& back() { return m_pCells[m_nSize - 1]; }
    const LDCell& back() const { return m_pCells[m_nSize - 1]; }
    const LDCell* begin() const { return m_pCells; }
    const LDCell* end() const { return m_pCells + m_nSize; }

    void push_back(LDCell cell) {
        if (m_nSize == capacity())
            reserve(m_nSize == 0 ? 4 : 2 * static_cast<std::size_t>(m_nSize));
        m_pCells[m_nSize++] = cell;
    }
    // Appends count cells, cellAt(i) giving the i-th, with room taken once for all of them.
    template <class CellAt>
    void append(std::size_t count, CellAt cellAt) {
        reserve(m_nSize + count);
        LDCell* const cells = m_pCells + m_nSize;
        for (std::size_t i = 0; i < count; ++i)
            cells[i] = cellAt(i);
        m_nSize += static_cast<std::uint32_t>(count);
    }
    // No cells any more; the room stays.
    void clear() { m_nSize = 0; }
    // Room for at least the given number of cells, on the heap.
    void reserve(std::size_t cells) {
        if (cells > capacity())
            MoveToHeap(cells);
    }
    // Room for exactly the given number of cells in the arena (which must outlive them), for a
    // row without cells that knows how many it gets: they are made where MoveTo would put them,
    // without passing through the heap. A row that grows past them moves them to the heap.
    void reserve_in(LDArena* arena, std::size_t cells) {
        if (arena == nullptr || m_nSize != 0 || cells <= capacity())
            return;
        if (cells > kCapacityMask)
            throw std::length_error("a row of more cells than it can count");
        // Cells are plain words, written before they are read, as those MoveTo copies.
        LDCell* room = static_cast<LDCell*>(
            arena->Allocate(cells * sizeof(LDCell), alignof(LDCell)));
        Free();
        m_pCells = room;
        m_nCapacity = static_cast<std::uint32_t>(cells) | kInArena;
    }
    // Gives back the room kept for more cells.
    void shrink_to_fit() {
        if (!InArena() && m_nSize < capacity())
            MoveToHeap(m_nSize);
    }
    // Moves the cells into the arena, which must outlive them, at exactly their number. Never
    // throws: when the arena cannot grow, the cells stay where they are.
    void MoveTo(LDArena* arena) noexcept {
        if (arena == nullptr || InArena() || m_nSize == 0)
            return;
        LDCell* cells = nullptr;
        try {
            cells = static_cast<LDCell*>(
                arena->Allocate(m_nSize * sizeof(LDCell), alignof(LDCell)));
        } catch (const std::bad_alloc&) {
            return;
        }
        std::memcpy(static_cast<void*>(cells), m_pCells, m_nSize * sizeof(LDCell));
        Free();
        m_pCells = cells;
        m_nCapacity = m_nSize | kInArena;
    }

  private:
    static constexpr std::uint32_t kInArena = 0x80000000u;
    static constexpr std::uint32_t kCapacityMask = 0x7FFFFFFFu;

    bool InArena() const { return (m_nCapacity & kInArena) != 0; }
    void MoveToHeap(std::size_t cells) {
        if (cells > kCapacityMask)
            throw std::length_error("a row of more cells than it can count");
        LDCell* moved = cells != 0 ? new LDCell[cells] : nullptr;
        if (m_nSize != 0)
            std::memcpy(static_cast<void*>(moved), m_pCells, m_nSize * sizeof(LDCell));
        Free();
        m_pCells = moved;
        m_nCapacity = static_cast<std::uint32_t>(cells);
    }
    void Free() {
        if (!InArena())
            delete[] m_pCells;
        m_pCells = nullptr;
        m_nCapacity = 0;
    }

    LDCell* m_pCells = nullptr;
    std::uint32_t m_nSize = 0;
    std::uint32_t m_nCapacity = 0; // the top bit set: the cells are in an arena
};

// LDCell: one cell of a row. A real element (contact, coil, block, jump, return) is held as a
// pointer to it; the wiring and padding between them (rails, links, fillers, the points and
// verticals of parallel groups, the end of rung) carry no text and nothing of their own, so
// they are held as a code in the same word instead of as objects.
#pragma once

#include <cstdint>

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

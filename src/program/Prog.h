// CLDProg: one loaded ladder program: its rungs in file order, its page constraint, the rings of
// elements that share an operand.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "elements/DrawContext.h"
#include "program/Constraint.h"
#include "program/Diagnostics.h"
#include "rung/Rung.h"

// Uses of operands in scan order (rung by rung, rows from the top, elements from the left), each
// with a number (for the program's rings, its ring: its index in the program's ring heads) and
// what its line in the cross-reference needs: its rung number and its symbol (the number the
// program gave to its class and kind). In 6 bytes a use: the number in 32 bits, and in 16 bits
// the rung's step from the use before (mostly none or one) beside the symbol; a step back or too
// long, or a symbol past the first few, takes a marked word and the whole line in a list apart.
class LDRingMembers {
  public:
    struct Line {
        std::int32_t rung;
        std::uint16_t symbol;
    };
    void Append(std::uint32_t number, std::int32_t rung, std::uint16_t symbol) {
        const std::int64_t step = std::int64_t{rung} - m_nLastRung;
        if (step >= 0 && step < kSteps && symbol < kSymbols) {
            m_Words.push_back(static_cast<std::uint16_t>(step << kSymbolBits | symbol));
        } else {
            m_Words.push_back(kApart);
            m_Apart.push_back(Line{rung, symbol});
        }
        m_Numbers.push_back(number);
        m_nLastRung = rung;
    }
    // Room for n uses in all.
    void Reserve(std::size_t n) {
        m_Words.reserve(n);
        m_Numbers.reserve(n);
    }
    std::size_t size() const { return m_Numbers.size(); }
    // The members of `uses` whose numbers are mapped to something other than `none`, in order,
    // with the mapped numbers; `count` is how many there are. Every member is written, the next
    // one over it when not kept, so that no branch has to guess which are kept.
    static LDRingMembers Select(const LDRingMembers& uses, const std::vector<std::uint32_t>& map,
                                std::uint32_t none, std::size_t count) {
        LDRingMembers kept;
        kept.m_Words.resize(count + 1);
        kept.m_Numbers.resize(count + 1);
        std::uint16_t* words = kept.m_Words.data();
        std::uint32_t* numbers = kept.m_Numbers.data();
        std::size_t n = 0;
        std::int32_t lastRung = 0;
        Cursor cursor(uses);
        for (std::size_t i = 0; i < uses.size() && n <= count; ++i) {
            const Line line = cursor.Next();
            const std::uint32_t number = map[uses.m_Numbers[i]];
            const std::size_t keep = static_cast<std::size_t>(number != none);
            const std::int64_t step = std::int64_t{line.rung} - lastRung;
            const bool fits = step >= 0 && step < kSteps && line.symbol < kSymbols;
            words[n] = fits ? static_cast<std::uint16_t>(step << kSymbolBits | line.symbol) : kApart;
            numbers[n] = number;
            if (!fits && keep != 0)
                kept.m_Apart.push_back(line);
            n += keep;
            // The last rung kept, without a branch: all ones or none of the mask.
            const std::int32_t mask = -static_cast<std::int32_t>(keep);
            lastRung = (line.rung & mask) | (lastRung & ~mask);
        }
        kept.m_Words.resize(n);
        kept.m_Numbers.resize(n);
        kept.m_nLastRung = lastRung;
        return kept;
    }
    std::uint32_t Number(std::size_t i) const { return m_Numbers[i]; }

    // The lines in turn, from the first; Next must not be called more than size() times.
    class Cursor {
      public:
        explicit Cursor(const LDRingMembers& list) : m_List(list) {}
        Line Next() {
            const std::uint16_t word = m_List.m_Words[m_nIndex++];
            if (word == kApart) {
                m_Line = m_List.m_Apart[m_nApart++];
            } else {
                m_Line.rung = static_cast<std::int32_t>(m_Line.rung + (word >> kSymbolBits));
                m_Line.symbol = static_cast<std::uint16_t>(word & (kSymbols - 1));
            }
            return m_Line;
        }

      private:
        const LDRingMembers& m_List;
        std::size_t m_nIndex = 0;
        std::size_t m_nApart = 0;
        Line m_Line{0, 0};
    };

  private:
    static constexpr unsigned kSymbolBits = 5;
    static constexpr std::uint16_t kSymbols = 1U << kSymbolBits;
    // Steps of 0 to 2,046 rungs: the word of all ones stays free for the mark.
    static constexpr std::int64_t kSteps = (1 << (16 - kSymbolBits)) - 1;
    static constexpr std::uint16_t kApart = 0xffff;
    std::vector<std::uint16_t> m_Words;
    std::vector<std::uint32_t> m_Numbers;
    std::vector<Line> m_Apart;
    std::int32_t m_nLastRung = 0;
};

class CLDProg {
  public:
    CLDProg();
    virtual ~CLDProg();
    CLDProg(const CLDProg&) = delete;
    CLDProg& operator=(const CLDProg&) = delete;

    int SetPath(const char* path);
    const char* GetPath() const { return TextOrNull(m_pszPath); }
    int SetNext(CLDProg* next) {
        m_pNext = next;
        return next != nullptr ? 1 : 0;
    }
    int SetPrev(CLDProg* prev) {
        m_pPrev = prev;
        return prev != nullptr ? 1 : 0;
    }
    CLDProg* GetNext() const { return m_pNext; }
    CLDProg* GetPrev() const { return m_pPrev; }
    CLDConstraint& GetConstraint() { return m_Constraint; }
    // What the reader did not understand while it read this program.
    LDDiagnostics& GetDiagnostics() { return m_Diagnostics; }
    const LDDiagnostics& GetDiagnostics() const { return m_Diagnostics; }
    CLDRung* GetFirstRung() const { return m_pFirstRung; }
    CLDRung* GetLastRung() const { return m_pLastRung; }
    void AddRung(const char* comment);
    // The emptied branch tree of the last rung completed, for the next rung read (may be null).
    std::unique_ptr<LDBranchTree> TakeSpareTree() { return std::move(m_pSpareTree); }
    void LinkOperands();

    // The drawing context for this program's constraint and a character width.
    LDDrawContext MakeDrawContext(int charWidth) const;

    // The rings' first uses in the order of first use, once the rings are closed; else null.
    const std::vector<CLDElt*>* GetRingHeads() const {
        return m_bRingHeadsKept ? &m_RingHeads : nullptr;
    }
    // The uses of the rings in scan order (rung by rung, rows from the top, elements from the
    // left), each with its ring, rung and symbol, as the rings were linked, every use marked
    // listed; null when they were not all linked in one pass from the first rung, or when an
    // element in a ring may have changed since (its ring, its rung or kind, its listed mark).
    const LDRingMembers* GetRingMembers() const {
        return m_bRingMembersKept && CLDElt::GetRingEdits() == m_nRingEditsAtLink ? &m_RingMembers
                                                                                  : nullptr;
    }
    // For each symbol of the ring members, a use of that class and kind in a ring, which draws it.
    const std::vector<CLDElt*>& GetSymbolElements() const { return m_SymbolElements; }
    void ClearListed();

  private:
    struct OperandIndex;
    // The operands of a complete rung wait for their lookups; LinkPendingOperands makes them.
    void CollectRungOperands(CLDRung* rung);
    void LinkPendingOperands();
    LDText m_pszPath;
    CLDProg* m_pNext = nullptr;
    CLDProg* m_pPrev = nullptr;
    CLDRung* m_pFirstRung = nullptr;
    CLDConstraint m_Constraint;
    LDDiagnostics m_Diagnostics;

    // Memory of the rungs, their rows and elements. The rung chain from m_pFirstRung owns the
    // rungs, in file order; they are destroyed before the arena goes.
    LDArena m_Arena;
    CLDRung* m_pLastRung = nullptr;
    // The tree of the rung completed last, passed on to the next rung read.
    std::unique_ptr<LDBranchTree> m_pSpareTree;
    // Operand uses while the program is read, up to the last rung already linked.
    std::unique_ptr<OperandIndex> m_pOperands;
    CLDRung* m_pLinkedRung = nullptr;
    // The first use of every operand used more than once, in the order of first use, kept once
    // the rings are closed: the cross-reference lists exactly these rings.
    std::vector<CLDElt*> m_RingHeads;
    // The rings' uses in scan order with what their lines need: the cross-reference lists the
    // rings from them, reading no element but the heads, instead of following each ring across
    // the program.
    LDRingMembers m_RingMembers;
    std::vector<CLDElt*> m_SymbolElements;
    // The count of changes to elements in rings when the linking began.
    std::uint64_t m_nRingEditsAtLink = 0;
    bool m_bRingHeadsKept = false;
    bool m_bRingMembersKept = false;
};

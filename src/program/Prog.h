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

// Elements in scan order, each with a number: for the program's rings, the elements that share
// an operand with another and the ring of each (its index in the program's ring heads). The
// elements lie in memory mostly in scan order, a short step apart: each is kept as its step from
// the one before in one 16-bit word (in 8-byte units), or, when the step goes back or is too
// long, a marked word and the address in a list apart.
class LDRingMembers {
  public:
    void Append(const CLDElt* element, std::uint32_t number) {
        const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(element);
        const std::uintptr_t step = address - m_nLast;
        if (address > m_nLast && step % 8 == 0 && step / 8 < kFar) {
            m_Steps.push_back(static_cast<std::uint16_t>(step / 8));
        } else {
            m_Steps.push_back(kFar);
            m_Far.push_back(address);
        }
        m_Numbers.push_back(number);
        m_nLast = address;
    }
    // Room for n elements in all.
    void Reserve(std::size_t n) {
        m_Steps.reserve(n);
        m_Numbers.reserve(n);
    }
    std::size_t size() const { return m_Numbers.size(); }
    std::uint32_t Number(std::size_t i) const { return m_Numbers[i]; }

    // The elements in turn, from the first; Next must not be called more than size() times.
    class Cursor {
      public:
        explicit Cursor(const LDRingMembers& list) : m_List(list) {}
        CLDElt* Next() {
            const std::uint16_t word = m_List.m_Steps[m_nIndex++];
            if (word < kFar)
                m_nAddress += std::uintptr_t{word} * 8;
            else
                m_nAddress = m_List.m_Far[m_nFar++];
            return reinterpret_cast<CLDElt*>(m_nAddress);
        }

      private:
        const LDRingMembers& m_List;
        std::size_t m_nIndex = 0;
        std::size_t m_nFar = 0;
        std::uintptr_t m_nAddress = 0;
    };

  private:
    static constexpr std::uint16_t kFar = 0x8000;
    std::vector<std::uint16_t> m_Steps;
    std::vector<std::uint32_t> m_Numbers;
    std::vector<std::uintptr_t> m_Far;
    std::uintptr_t m_nLast = 0;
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
    // The elements of the rings in scan order (rung by rung, rows from the top, elements from
    // the left), each with its ring, as the rings were linked; null when they were not all
    // linked in one pass from the first rung. The rings may have been changed since: a user
    // checks that they still match.
    const LDRingMembers* GetRingMembers() const {
        return m_bRingMembersKept ? &m_RingMembers : nullptr;
    }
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
    // The rings' elements in scan order, which is their order in memory: the cross-reference
    // reads them in that order instead of following each ring across the program.
    LDRingMembers m_RingMembers;
    bool m_bRingHeadsKept = false;
    bool m_bRingMembersKept = false;
};

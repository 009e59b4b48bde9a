#include "program/Prog.h"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// The pair of texts that identifies an operand.
struct OperandKey {
    std::string_view text1;
    std::string_view text2;
    bool operator==(const OperandKey& other) const {
        return text1 == other.text1 && text2 == other.text2;
    }
};

struct OperandKeyHash {
    std::size_t operator()(const OperandKey& key) const {
        const std::size_t a = std::hash<std::string_view>()(key.text1);
        const std::size_t b = std::hash<std::string_view>()(key.text2);
        return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
    }
};

} // namespace

// The uses of every operand met so far while the program is read, in the order of first use.
struct CLDProg::OperandIndex {
    struct Uses {
        CLDElt* first;
        CLDElt* last;
    };
    std::unordered_map<OperandKey, std::size_t, OperandKeyHash> byKey;
    std::vector<Uses> uses;
};

CLDProg::CLDProg() = default;

CLDProg::~CLDProg() {
    // Rungs are deleted first to last, then the path and the list links are cleared.
    for (auto& rung : m_Rungs)
        rung.reset();
    m_pFirstRung = nullptr;
    m_pLastRung = nullptr;
    m_pszPath.reset();
    m_pNext = nullptr;
    m_pPrev = nullptr;
}

int CLDProg::SetPath(const char* path) {
    if (path == nullptr || *path == '\0')
        return 0;
    m_pszPath = std::string(path);
    return 1;
}

void CLDProg::AddRung(const char* comment) {
    auto rung = std::make_unique<CLDRung>();
    CLDRung* added = rung.get();
    added->SetComment(comment);
    if (m_pLastRung != nullptr) {
        // The last rung is complete: link its operands now.
        if (!m_bRingHeadsKept) {
            LinkRungOperands(m_pLastRung);
            m_pLinkedRung = m_pLastRung;
        }
        m_pLastRung->SetNext(added);
        added->SetPrev(m_pLastRung);
    } else {
        m_pFirstRung = added;
        added->SetNumber(1);
    }
    m_pLastRung = added;
    m_Rungs.push_back(std::move(rung));
}

void CLDProg::LinkRungOperands(CLDRung* rung) {
    if (!m_pOperands)
        m_pOperands = std::make_unique<OperandIndex>();
    OperandIndex& index = *m_pOperands;
    for (CLDBranch* row = rung->GetFirstRow(); row != nullptr; row = row->GetNext()) {
        for (CLDElt* element = row->GetFirst(); element != nullptr; element = element->GetNext()) {
            const char* text1 = element->GetText1();
            const char* text2 = element->GetText2();
            if (text1 == nullptr || text2 == nullptr)
                continue;
            auto [slot, added] =
                index.byKey.try_emplace(OperandKey{text1, text2}, index.uses.size());
            if (added) {
                index.uses.push_back({element, element});
            } else {
                OperandIndex::Uses& uses = index.uses[slot->second];
                uses.last->LinkSameOperand(element);
                uses.last = element;
            }
        }
    }
}

void CLDProg::LinkOperands() {
    // Every use of an operand (both texts equal) joins its ring, in scan order: rung by rung,
    // rows from the top, elements from the left; the ring closes from the last use to the first.
    // Rungs are linked as soon as the next one is added (instructions only ever go to the last
    // rung), while they are still fresh in memory; this pass links the rest and closes the rings.
    for (CLDRung* rung = m_pLinkedRung != nullptr ? m_pLinkedRung->GetNext() : m_pFirstRung;
         rung != nullptr; rung = rung->GetNext()) {
        LinkRungOperands(rung);
        m_pLinkedRung = rung;
    }
    m_RingHeads.clear();
    if (m_pOperands) {
        for (const OperandIndex::Uses& uses : m_pOperands->uses) {
            if (uses.first == uses.last)
                continue;
            uses.last->LinkSameOperand(uses.first);
            m_RingHeads.push_back(uses.first);
        }
        m_pOperands.reset();
    }
    m_bRingHeadsKept = true;
}

LDDrawContext CLDProg::MakeDrawContext(int charWidth) const {
    LDDrawContext ctx;
    ctx.ShowText1 = m_Constraint.GetOption(0);
    ctx.ShowText2 = m_Constraint.GetOption(1);
    ctx.ShowSymbol = m_Constraint.GetOption(2);
    ctx.ShowReference = m_Constraint.GetOption(3);
    ctx.ShowComment = m_Constraint.m_bShowComment;
    ctx.CharWidth = charWidth;
    ctx.LineIndex = 0;
    ctx.CellWidth = 0;
    ctx.PinTextChoice = m_Constraint.m_nPinTextChoice;
    return ctx;
}

void CLDProg::ClearListed() {
    for (CLDRung* rung = m_pFirstRung; rung != nullptr; rung = rung->GetNext())
        rung->ClearListed();
}

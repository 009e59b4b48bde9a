#include "program/Prog.h"

#include <string_view>
#include <unordered_map>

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
        m_pLastRung->SetNext(added);
        added->SetPrev(m_pLastRung);
    } else {
        m_pFirstRung = added;
        added->SetNumber(1);
    }
    m_pLastRung = added;
    m_Rungs.push_back(std::move(rung));
}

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

void CLDProg::LinkOperands() {
    // Every use of an operand (both texts equal) joins its ring, in scan order: rung by rung,
    // rows from the top, elements from the left. The ring closes from the last use to the first.
    std::unordered_map<OperandKey, std::pair<CLDElt*, CLDElt*>, OperandKeyHash> rings;
    for (CLDRung* rung = m_pFirstRung; rung != nullptr; rung = rung->GetNext()) {
        for (CLDBranch* row = rung->GetFirstRow(); row != nullptr; row = row->GetNext()) {
            for (CLDElt* element = row->GetFirst(); element != nullptr;
                 element = element->GetNext()) {
                const char* text1 = element->GetText1();
                const char* text2 = element->GetText2();
                if (text1 == nullptr || text2 == nullptr)
                    continue;
                auto [slot, added] = rings.try_emplace(OperandKey{text1, text2}, element, element);
                if (!added) {
                    slot->second.second->LinkSameOperand(element);
                    slot->second.second = element;
                }
            }
        }
    }
    for (auto& [key, ends] : rings)
        if (ends.first != ends.second)
            ends.second->LinkSameOperand(ends.first);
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

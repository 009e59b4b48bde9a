#include "program/Prog.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

// The uses of every operand met so far while the program is read, in the order of first use.
// An operand is the pair (text 1, text 2) of an element that has both. The table is open
// addressing over the pairs' hashes: a slot holds 32 bits of the hash and the index of the uses,
// and the texts are compared only when those bits match, so a new operand costs no visit to the
// elements met before. The full hash stays with the uses, for growing the table without them.
struct CLDProg::OperandIndex {
    struct Uses {
        CLDElt* first;
        CLDElt* last;
        std::uint64_t hash;
    };
    struct Slot {
        std::uint32_t tag;
        std::uint32_t use; // index in `uses` plus one; 0: empty
    };
    // An element of the rung being linked, with its texts and their hash.
    struct Pending {
        CLDElt* element;
        std::string_view text1;
        std::string_view text2;
        std::uint64_t hash;
    };
    std::vector<Slot> slots;
    std::vector<Uses> uses;
    std::vector<Pending> pending;

    // Mixes a text into h eight characters at a time; the table's order of slots is all the hash
    // decides, so it only needs to spread the operands well.
    static std::uint64_t Mix(std::uint64_t h, std::string_view text) {
        constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15ULL;
        const char* p = text.data();
        std::size_t n = text.size();
        for (; n >= 8; p += 8, n -= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            h = (h ^ word) * kMultiplier;
            h ^= h >> 29;
        }
        std::uint64_t tail = n;
        for (std::size_t i = 0; i < n; ++i)
            tail = tail << 8 | static_cast<unsigned char>(p[i]);
        h = (h ^ tail) * kMultiplier;
        return h ^ (h >> 29);
    }

    static std::uint64_t Hash(std::string_view text1, std::string_view text2) {
        // Both texts in turn (the lengths of the tails keep "ab"+"c" apart from "a"+"bc"), then a
        // final mix for the low bits.
        std::uint64_t h = Mix(Mix(0xcbf29ce484222325ULL, text1), text2);
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return h;
    }
    static std::uint32_t Tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

    // Room for `more` new operands at a load of at most one half.
    void Reserve(std::size_t more) {
        if ((uses.size() + more) * 2 <= slots.size())
            return;
        std::size_t size = slots.size() < 2048 ? 2048 : slots.size();
        while ((uses.size() + more) * 2 > size)
            size *= 2;
        slots.assign(size, Slot{0, 0});
        const std::size_t mask = size - 1;
        for (std::size_t k = 0; k < uses.size(); ++k) {
            std::size_t i = static_cast<std::size_t>(uses[k].hash) & mask;
            while (slots[i].use != 0)
                i = (i + 1) & mask;
            slots[i] = Slot{Tag(uses[k].hash), static_cast<std::uint32_t>(k + 1)};
        }
    }

    void Prefetch(std::uint64_t hash) const {
#if defined(__GNUC__)
        __builtin_prefetch(&slots[static_cast<std::size_t>(hash) & (slots.size() - 1)]);
#else
        (void)hash;
#endif
    }

    // The uses of the pending element's operand; a new entry when it is new (then `added`).
    // Room must have been reserved.
    Uses& Find(const Pending& p, bool& added) {
        const std::size_t mask = slots.size() - 1;
        const std::uint32_t tag = Tag(p.hash);
        for (std::size_t i = static_cast<std::size_t>(p.hash) & mask;; i = (i + 1) & mask) {
            Slot& slot = slots[i];
            if (slot.use == 0) {
                uses.push_back({p.element, p.element, p.hash});
                slot = Slot{tag, static_cast<std::uint32_t>(uses.size())};
                added = true;
                return uses.back();
            }
            if (slot.tag == tag) {
                Uses& found = uses[slot.use - 1];
                // The last use is compared: it is the one linked to next, so it is read anyway.
                if (found.hash == p.hash && p.text1 == found.last->GetText1() &&
                    p.text2 == found.last->GetText2()) {
                    added = false;
                    return found;
                }
            }
        }
    }
};

namespace {

// Operands collected before they are looked up in the table.
constexpr std::size_t kLinkBatch = 64;

} // namespace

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
    m_pszPath = std::string_view(path);
    return 1;
}

void CLDProg::AddRung(const char* comment) {
    auto rung = std::make_unique<CLDRung>(&m_Arena);
    CLDRung* added = rung.get();
    added->SetComment(comment);
    if (m_pLastRung != nullptr) {
        // The last rung is complete: it keeps only its rows, and its operands are linked now.
        if (std::unique_ptr<LDBranchTree> spent = m_pLastRung->Complete())
            m_pSpareTree = std::move(spent);
        if (!m_bRingHeadsKept) {
            CollectRungOperands(m_pLastRung);
            m_pLinkedRung = m_pLastRung;
            if (m_pOperands->pending.size() >= kLinkBatch)
                LinkPendingOperands();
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

void CLDProg::CollectRungOperands(CLDRung* rung) {
    if (!m_pOperands)
        m_pOperands = std::make_unique<OperandIndex>();
    OperandIndex& index = *m_pOperands;
    // The rung's operands in scan order (rows from the top, elements from the left), with their
    // hashes, and their slots asked from memory ahead of the lookups.
    const std::size_t first = index.pending.size();
    for (CLDBranch* row = rung->GetFirstRow(); row != nullptr; row = row->GetNext()) {
        const int count = row->GetCount();
        for (int column = 0; column < count; ++column) {
            // Only real elements have operands; wiring cells have no texts.
            CLDElt* element = row->GetCellAt(column)->Element();
            if (element == nullptr)
                continue;
            const char* text1 = element->GetText1();
            const char* text2 = element->GetText2();
            if (text1 == nullptr || text2 == nullptr)
                continue;
            index.pending.push_back({element, text1, text2, 0});
        }
    }
    // Room for every operand waiting, were they all new, so that the slots prefetched stay.
    index.Reserve(index.pending.size());
    for (std::size_t k = first; k < index.pending.size(); ++k) {
        OperandIndex::Pending& p = index.pending[k];
        p.hash = OperandIndex::Hash(p.text1, p.text2);
        index.Prefetch(p.hash);
    }
}

void CLDProg::LinkPendingOperands() {
    if (!m_pOperands)
        return;
    OperandIndex& index = *m_pOperands;
    for (const OperandIndex::Pending& p : index.pending) {
        bool added = false;
        OperandIndex::Uses& uses = index.Find(p, added);
        if (!added) {
            uses.last->LinkSameOperand(p.element);
            uses.last = p.element;
        }
    }
    index.pending.clear();
}

void CLDProg::LinkOperands() {
    // Every use of an operand (both texts equal) joins its ring, in scan order: rung by rung,
    // rows from the top, elements from the left; the ring closes from the last use to the first.
    // Rungs are linked soon after the next one is added (instructions only ever go to the last
    // rung), while they are still fresh in memory: their operands wait until a batch of them is
    // collected, so that the table's slots asked from memory for the batch arrive while the ones
    // before are looked up. This pass links the rest and closes the rings.
    for (CLDRung* rung = m_pLinkedRung != nullptr ? m_pLinkedRung->GetNext() : m_pFirstRung;
         rung != nullptr; rung = rung->GetNext()) {
        rung->Complete();
        CollectRungOperands(rung);
        m_pLinkedRung = rung;
    }
    LinkPendingOperands();
    // The program is read: no rung will want the spare tree.
    m_pSpareTree.reset();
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

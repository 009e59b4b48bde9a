#include "program/Prog.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/Prefetch.h"

// The last use of every operand met so far while the program is read, in the order of first
// use. An operand is the pair (text 1, text 2) of an element that has both. The table is open
// addressing over the pairs' hashes: a slot holds the high 32 bits of the hash and the index of
// the operand, and the texts are compared only when those bits match, so a new operand costs no
// visit to the elements met before. A slot's home is the top bits of the hash, which the slot
// keeps, so the table grows without the hashes being kept or made again.
struct CLDProg::OperandIndex {
    struct Slot {
        std::uint32_t tag;
        std::uint32_t use; // index in `last` plus one; 0: empty
    };
    // An element of the rung being linked, with its texts and their hash.
    struct Pending {
        CLDElt* element;
        std::string_view text1;
        std::string_view text2;
        std::uint64_t hash;
    };
    std::vector<Slot> slots;
    unsigned shift = 32; // 32 minus the bits of a slot's index
    // Each operand's last use; the uses before it are in its ring, which is kept closed.
    std::vector<CLDElt*> last;
    // Every use linked, in scan order, each with its operand (index in `last`), and how many of
    // them were not their operand's first.
    LDRingMembers uses;
    std::size_t repeats = 0;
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
    std::size_t Home(std::uint32_t tag) const {
        return static_cast<std::size_t>(static_cast<std::uint64_t>(tag) >> shift);
    }

    // Room for `more` new operands at a load of at most one half.
    void Reserve(std::size_t more) {
        if ((last.size() + more) * 2 <= slots.size())
            return;
        std::size_t size = slots.size() < 2048 ? 2048 : slots.size();
        unsigned bits = 11;
        while ((std::size_t{1} << bits) < size)
            ++bits;
        while ((last.size() + more) * 2 > size) {
            size *= 2;
            ++bits;
        }
        std::vector<Slot> old(size, Slot{0, 0});
        old.swap(slots);
        shift = 32 - bits;
        const std::size_t mask = size - 1;
        for (const Slot& slot : old) {
            if (slot.use == 0)
                continue;
            std::size_t i = Home(slot.tag);
            while (slots[i].use != 0)
                i = (i + 1) & mask;
            slots[i] = slot;
        }
    }

    void Prefetch(std::uint64_t hash) const {
#if defined(__GNUC__)
        LDPrefetch(&slots[Home(Tag(hash))]);
#else
        (void)hash;
#endif
    }

    // The index in `last` of the pending element's operand; *known is false when the operand
    // is new (it is then entered with the element as its last use). Room must have been reserved.
    std::uint32_t Find(const Pending& p, bool* known) {
        const std::size_t mask = slots.size() - 1;
        const std::uint32_t tag = Tag(p.hash);
        for (std::size_t i = Home(tag);; i = (i + 1) & mask) {
            Slot& slot = slots[i];
            if (slot.use == 0) {
                last.push_back(p.element);
                slot = Slot{tag, static_cast<std::uint32_t>(last.size())};
                *known = false;
                return slot.use - 1;
            }
            if (slot.tag == tag) {
                const CLDElt* found = last[slot.use - 1];
                // The last use is compared: it is the one linked to next, so it is read anyway.
                if (p.text1 == found->GetText1View() && p.text2 == found->GetText2View()) {
                    *known = true;
                    return slot.use - 1;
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
    // Rungs are destroyed first to last (they live in the arena, which goes after them), then
    // the path and the list links are cleared.
    for (CLDRung* rung = m_pFirstRung; rung != nullptr;) {
        CLDRung* next = rung->GetNext();
        LDArena::Destroy(rung);
        rung = next;
    }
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
    }
    // The rung joins the chain, which owns it, before anything else can fail.
    CLDRung* added = m_Arena.Create<CLDRung>(&m_Arena);
    if (m_pLastRung != nullptr) {
        m_pLastRung->SetNext(added);
        added->SetPrev(m_pLastRung);
    } else {
        m_pFirstRung = added;
        added->SetNumber(1);
    }
    m_pLastRung = added;
    added->SetComment(comment);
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
            if (!element->HasText1() || !element->HasText2())
                continue;
            index.pending.push_back(
                {element, element->GetText1View(), element->GetText2View(), 0});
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
        bool known = false;
        const std::uint32_t operand = index.Find(p, &known);
        if (known) {
            CLDElt*& last = index.last[operand];
            last->AppendToRing(p.element);
            last = p.element;
            ++index.repeats;
        }
        index.uses.Append(p.element, operand);
    }
    index.pending.clear();
}

void CLDProg::LinkOperands() {
    // Every use of an operand (both texts equal) joins its ring, in scan order: rung by rung,
    // rows from the top, elements from the left; the last use leads back to the first.
    // Rungs are linked soon after the next one is added (instructions only ever go to the last
    // rung), while they are still fresh in memory: their operands wait until a batch of them is
    // collected, so that the table's slots asked from memory for the batch arrive while the ones
    // before are looked up. This pass links the rest.
    for (CLDRung* rung = m_pLinkedRung != nullptr ? m_pLinkedRung->GetNext() : m_pFirstRung;
         rung != nullptr; rung = rung->GetNext()) {
        rung->Complete();
        CollectRungOperands(rung);
        m_pLinkedRung = rung;
    }
    LinkPendingOperands();
    // The program is read: no rung will want the spare tree.
    m_pSpareTree.reset();
    // The rings of uses from the first rung on; a later pass links only the rungs added since.
    const bool fromFirstRung = !m_bRingHeadsKept;
    m_RingHeads.clear();
    m_RingMembers = LDRingMembers();
    if (m_pOperands) {
        // The table goes first, then the heads take the place of the last uses, in order: the
        // table, the last uses and the heads are never held all together.
        std::vector<CLDElt*> heads = std::move(m_pOperands->last);
        LDRingMembers uses = std::move(m_pOperands->uses);
        const std::size_t repeats = m_pOperands->repeats;
        m_pOperands.reset();
        // Each operand's ring number, the rings numbered in the order of first use.
        constexpr std::uint32_t kNoRing = 0xffffffffU;
        std::vector<std::uint32_t> ringOf(heads.size(), kNoRing);
        std::size_t kept = 0;
        for (std::size_t operand = 0; operand < heads.size(); ++operand) {
            // A ring is closed as it grows: the last use leads to the first.
            if (CLDElt* first = heads[operand]->GetSameOperand()) {
                ringOf[operand] = static_cast<std::uint32_t>(kept);
                heads[kept++] = first;
            }
        }
        heads.resize(kept);
        heads.shrink_to_fit();
        m_RingHeads = std::move(heads);
        if (fromFirstRung) {
            // The uses of operands used once drop out; the others take their rings' numbers.
            // A ring's members are its first use and its repeats.
            m_RingMembers.Reserve(kept + repeats);
            LDRingMembers::Cursor cursor(uses);
            for (std::size_t use = 0; use < uses.size(); ++use) {
                CLDElt* element = cursor.Next();
                const std::uint32_t ring = ringOf[uses.Number(use)];
                if (ring != kNoRing)
                    m_RingMembers.Append(element, ring);
            }
        }
    }
    m_bRingHeadsKept = true;
    m_bRingMembersKept = fromFirstRung;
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

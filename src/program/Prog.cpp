#include "program/Prog.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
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
    // An element of a complete rung waiting for its lookup, with the hash of its texts (which
    // are read again from the element when compared: it is still fresh in memory then).
    // The element's rung and symbol go with it, read while it is at hand.
    struct Pending {
        // Made in place: a copy of a braced pair is stored in halves and read back whole, and
        // that read waits on the stores.
        Pending(CLDElt* e, std::uint64_t h, std::int32_t r, std::uint16_t s)
            : element(e), hash(h), rung(r), symbol(s) {}
        CLDElt* element;
        std::uint64_t hash;
        std::int32_t rung;
        std::uint16_t symbol;
    };

    std::vector<Slot> slots;
    unsigned shift = 32; // 32 minus the bits of a slot's index
    // Each operand's last use; the uses before it are in its ring, which is kept closed. The
    // lowest bit (an element's address is even) marks an operand used more than once.
    std::vector<std::uintptr_t> last;
    static CLDElt* Element(std::uintptr_t word) {
        return reinterpret_cast<CLDElt*>(word & ~std::uintptr_t{1});
    }
    static std::uintptr_t Repeated(CLDElt* element) {
        return reinterpret_cast<std::uintptr_t>(element) | 1;
    }
    // Every use linked, in scan order, each with its operand (index in `last`), rung and
    // symbol, and how many of them were not their operand's first.
    LDRingMembers uses;
    std::size_t repeats = 0;
    std::vector<Pending> pending;
    // The cells of the rung being collected that hold elements, as their words (see
    // CollectRungOperands).
    std::vector<std::uintptr_t> rungElements;
    // The symbols: by class and kind, 1 + the symbol's number (0: none yet); for each, a use in
    // a ring, once one is met.
    std::vector<std::uint16_t> symbolOf = std::vector<std::uint16_t>(std::size_t{16} << 8, 0);
    std::vector<CLDElt*> symbolElements;

    std::uint16_t SymbolOf(const CLDElt* element) {
        const std::size_t key = static_cast<std::size_t>(element->GetClass()) << 8 |
                                static_cast<unsigned char>(element->GetKind());
        std::uint16_t& symbol = symbolOf[key];
        if (symbol == 0) {
            symbolElements.push_back(nullptr);
            symbol = static_cast<std::uint16_t>(symbolElements.size());
        }
        return static_cast<std::uint16_t>(symbol - 1);
    }
    void NoteInRing(CLDElt* element, std::uint16_t symbol) {
        element->SetListed(1);
        if (symbolElements[symbol] == nullptr)
            symbolElements[symbol] = element;
    }

    static std::uint64_t Load8(const char* p) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        return word;
    }
    static std::uint64_t Load4(const char* p) {
        std::uint32_t word;
        std::memcpy(&word, p, 4);
        return word;
    }
    static std::uint64_t Step(std::uint64_t h, std::uint64_t word) {
        h = (h ^ word) * 0x9e3779b97f4a7c15ULL;
        return h ^ (h >> 29);
    }
    // Mixes a text and its length into h; the table's order of slots is all the hash decides,
    // so it only needs to spread the operands well. The last characters are read as two words
    // that may overlap (no loop over single characters): with the length they are the whole
    // of a text of up to 16 characters.
    static std::uint64_t Mix(std::uint64_t h, std::string_view text) {
        const char* p = text.data();
        std::size_t n = text.size();
        for (; n > 16; p += 8, n -= 8)
            h = Step(h, Load8(p));
        std::uint64_t first = 0;
        std::uint64_t second = 0;
        if (n >= 8) {
            first = Load8(p);
            second = Load8(p + n - 8);
        } else if (n >= 4) {
            first = Load4(p);
            second = Load4(p + n - 4);
        } else if (n > 0) {
            first = static_cast<std::uint64_t>(static_cast<unsigned char>(p[0])) |
                    static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
                    static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
        }
        return Step(Step(h, first), second + text.size());
    }

    static std::uint64_t Hash(std::string_view text1, std::string_view text2) {
        // Each text apart (their lengths keep "ab"+"c" apart from "a"+"bc"), so that the two
        // are mixed side by side, then joined, the second turned so that swapped texts differ,
        // and a final mix for the top bits, which choose the slot.
        const std::uint64_t h1 = Mix(0xcbf29ce484222325ULL, text1);
        const std::uint64_t h2 = Mix(0x84222325cbf29ce4ULL, text2);
        std::uint64_t h = h1 ^ (h2 << 31 | h2 >> 33);
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        return h;
    }
    // The same for two texts both inline, from their inline forms' words (see
    // CLDElt::GetInlineTexts), which stand for the texts and their lengths: no branch on the
    // lengths. The words are mixed side by side, then joined and mixed for the top bits.
    static std::uint64_t HashWords(const unsigned long long words[4]) {
        const std::uint64_t a = (words[0] ^ 0xcbf29ce484222325ULL) * 0x9e3779b97f4a7c15ULL;
        const std::uint64_t b = (words[1] ^ 0x84222325cbf29ce4ULL) * 0xc2b2ae3d27d4eb4fULL;
        const std::uint64_t c = (words[2] ^ 0x27d4eb2f165667c5ULL) * 0x9e3779b97f4a7c15ULL;
        const std::uint64_t d = (words[3] ^ 0x165667b19e3779f9ULL) * 0xc2b2ae3d27d4eb4fULL;
        std::uint64_t h = (a ^ (b << 23 | b >> 41)) + (c ^ (d << 41 | d >> 23));
        h ^= h >> 32;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 29;
        h *= 0xc4ceb9fe1a85ec53ULL;
        h ^= h >> 32;
        return h;
    }
    static std::uint64_t HashOf(const CLDElt* element) {
        unsigned long long words[4];
        if (element->GetInlineTexts(words))
            return HashWords(words);
        return Hash(element->GetText1View(), element->GetText2View());
    }
    // Whether two elements have the same texts; both must have both texts.
    static bool SameTexts(const CLDElt* one, const CLDElt* other) {
        unsigned long long a[4];
        unsigned long long b[4];
        const bool inlineA = one->GetInlineTexts(a);
        const bool inlineB = other->GetInlineTexts(b);
        if (inlineA && inlineB)
            return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2]) | (a[3] ^ b[3])) == 0;
        // Equal texts are inline alike.
        return inlineA == inlineB && one->GetText1View() == other->GetText1View() &&
               one->GetText2View() == other->GetText2View();
    }
    static std::uint32_t Tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }
    std::size_t Home(std::uint32_t tag) const {
        return static_cast<std::size_t>(static_cast<std::uint64_t>(tag) >> shift);
    }

    // Room for `more` new operands at a load of at most one half.
    bool HasRoom(std::size_t more) const { return (last.size() + more) * 2 <= slots.size(); }
    void Reserve(std::size_t more) {
        if (HasRoom(more))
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
        // The old slots a run at a time: the used ones gathered first without a branch (about
        // half are empty, in no order a branch could guess), then entered in the new table.
        constexpr std::size_t kRun = 256;
        Slot used[kRun];
        for (std::size_t start = 0; start < old.size(); start += kRun) {
            const std::size_t end = start + kRun < old.size() ? start + kRun : old.size();
            std::size_t count = 0;
            for (std::size_t k = start; k < end; ++k) {
                used[count] = old[k];
                count += old[k].use != 0 ? 1 : 0;
            }
            for (std::size_t k = 0; k < count; ++k) {
                std::size_t i = Home(used[k].tag);
                while (slots[i].use != 0)
                    i = (i + 1) & mask;
                slots[i] = used[k];
            }
        }
    }

    void Prefetch(std::uint64_t hash) const { LDPrefetch(&slots[Home(Tag(hash))]); }

    // The index in `last` of the pending element's operand; *known is false when the operand
    // is new (it is then entered with the element as its last use). Room must have been reserved.
    std::uint32_t Find(const Pending& p, bool* known) {
        const std::size_t mask = slots.size() - 1;
        const std::uint32_t tag = Tag(p.hash);
        for (std::size_t i = Home(tag);; i = (i + 1) & mask) {
            Slot& slot = slots[i];
            if (slot.use == 0) {
                last.push_back(reinterpret_cast<std::uintptr_t>(p.element));
                slot = Slot{tag, static_cast<std::uint32_t>(last.size())};
                *known = false;
                return slot.use - 1;
            }
            if (slot.tag == tag) {
                const CLDElt* found = Element(last[slot.use - 1]);
                // The last use is compared: it is the one linked to next, so it is read anyway.
                if (SameTexts(p.element, found)) {
                    *known = true;
                    return slot.use - 1;
                }
            }
        }
    }
};

namespace {

static_assert(std::is_trivially_copyable<LDCell>::value && sizeof(LDCell) == sizeof(std::uintptr_t),
              "a cell is read as its word");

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
    if (!m_pOperands) {
        m_pOperands = std::make_unique<OperandIndex>();
        m_nRingEditsAtLink = CLDElt::GetRingEdits();
    }
    OperandIndex& index = *m_pOperands;
    // The rung's elements in scan order (rows from the top, elements from the left), gathered
    // without a branch per cell: wiring cells (which have no texts) and elements come in no
    // order a branch could guess.
    std::vector<std::uintptr_t>& elements = index.rungElements;
    std::size_t found = 0;
    for (CLDBranch* row = rung->GetFirstRow(); row != nullptr; row = row->GetNext()) {
        const int count = row->GetCount();
        if (count <= 0)
            continue;
        if (elements.size() < found + static_cast<std::size_t>(count))
            elements.resize(found + static_cast<std::size_t>(count));
        // A row's cells lie side by side.
        const LDCell* cells = row->GetCellAt(0);
        for (int column = 0; column < count; ++column) {
            // A cell is one word: an element's address, or a wiring code with its lowest bit
            // set. Every word is stored, only an element's counted.
            std::uintptr_t word;
            std::memcpy(&word, &cells[column], sizeof word);
            elements[found] = word;
            found += (word & 1) == 0 && word != 0 ? 1 : 0;
        }
    }
    // Their operands, hashed while their texts are at hand, their slots asked from memory ahead
    // of the lookups.
    for (std::size_t i = 0; i < found; ++i) {
        CLDElt* element = reinterpret_cast<CLDElt*>(elements[i]);
        if (!element->HasText1() || !element->HasText2())
            continue;
        // Room for every operand waiting, were they all new, so that the slots prefetched stay
        // where they are.
        if (!index.HasRoom(index.pending.size() + 1))
            index.Reserve(index.pending.size() + 1);
        const std::uint64_t hash = OperandIndex::HashOf(element);
        index.Prefetch(hash);
        index.pending.emplace_back(element, hash, element->GetRung(), index.SymbolOf(element));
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
            // The uses in rings are marked listed now, while they are at hand (the operand's
            // last use was read to compare its texts): the cross-reference lists exactly them.
            std::uintptr_t& last = index.last[operand];
            CLDElt* before = OperandIndex::Element(last);
            if ((last & 1) == 0) // the operand's first use
                index.NoteInRing(before, index.SymbolOf(before));
            before->JoinRing(p.element);
            index.NoteInRing(p.element, p.symbol);
            last = OperandIndex::Repeated(p.element);
            ++index.repeats;
        }
        index.uses.Append(operand, p.rung, p.symbol);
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
    m_RingHeads = std::vector<CLDElt*>();
    m_RingMembers = LDRingMembers();
    m_SymbolElements = std::vector<CLDElt*>();
    if (!m_pOperands)
        m_nRingEditsAtLink = CLDElt::GetRingEdits(); // nothing linked
    if (m_pOperands) {
        // The table goes first. The rings are numbered in the order of first use, which is the
        // order of the operands' numbers, from the marks of the repeated operands; each ring's
        // head is found from its last use; then the uses in scan order give the rings their
        // members, without a visit to any element.
        m_pOperands->slots = std::vector<OperandIndex::Slot>();
        constexpr std::uint32_t kNoRing = 0xffffffffU;
        const std::vector<std::uintptr_t>& lastUses = m_pOperands->last;
        std::vector<std::uint32_t> ringOf(lastUses.size());
        std::uint32_t rings = 0;
        for (std::size_t operand = 0; operand < ringOf.size(); ++operand) {
            // Without a branch, which could not guess the marks: all ones (no ring) unmarked.
            const std::uint32_t marked = static_cast<std::uint32_t>(lastUses[operand] & 1);
            ringOf[operand] = rings | (marked - 1);
            rings += marked;
        }
        // A ring's head is where its last use leads (the ring is closed). The rings' last uses
        // are gathered first (those of operands used once go to a place past the end), then
        // each is asked for a few rings ahead: they lie anywhere in the program. (Keeping the
        // heads while the program is read would raise the peak of the load.)
        m_RingHeads.resize(std::size_t{rings} + 1);
        for (std::size_t operand = 0; operand < lastUses.size(); ++operand) {
            const std::uint32_t ring = ringOf[operand];
            // kNoRing is past every ring.
            m_RingHeads[std::min<std::size_t>(ring, rings)] =
                OperandIndex::Element(lastUses[operand]);
        }
        m_RingHeads.resize(rings);
        m_pOperands->last = std::vector<std::uintptr_t>();
        constexpr std::size_t kAhead = 16;
        for (std::size_t ring = 0; ring < rings; ++ring) {
            if (ring + kAhead < rings)
                LDPrefetch(m_RingHeads[ring + kAhead]);
            m_RingHeads[ring] = m_RingHeads[ring]->GetSameOperand();
        }
        LDRingMembers uses = std::move(m_pOperands->uses);
        const std::size_t repeats = m_pOperands->repeats;
        if (fromFirstRung)
            m_SymbolElements = std::move(m_pOperands->symbolElements);
        m_pOperands.reset();
        // The uses of operands used once drop out; the others take their rings' numbers. A
        // ring's members are its first use and its repeats.
        if (fromFirstRung)
            m_RingMembers = LDRingMembers::Select(uses, ringOf, kNoRing, rings + repeats);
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

/*
 * Builds one row of a ladder rung cell by cell, left to right, and answers the drawing code's
 * questions about its heights, widths and text lines. The Add calls look at the row's last
 * element, and sometimes at its parent or the row below, to decide which wiring goes in; the
 * Append helpers then store the cells. Columns are cell indexes, so padding with fillers is what
 * keeps neighbouring rows aligned. A row either owns its elements or keeps another row's, and that
 * state decides what may be appended and what the destructor releases. CloseBranch pads and ends a
 * row, and AddConnect, AddConnectEnd and AddSynchro rely on the parent having been set beforehand.
 */
#include "rung/Branch.h"

#include <algorithm>

#include "elements/FBlock.h"
#include "elements/FlowElements.h"
#include "elements/Wiring.h"

namespace {

// Accepts null, so callers can pass the last element of an empty row without testing it first.
bool IsJumpOrReturn(const CLDElt* element) {
    return element != nullptr &&
           (element->GetKind() == kKindJump || element->GetKind() == kKindReturn);
}

} // namespace

// With -1 the row starts empty and its number stays -1; otherwise the rail takes column 0 and the
// first symbol can come no earlier than column 1.
CLDBranch::CLDBranch(int rungNumber, LDArena* arena)
    : m_pArena(arena), m_bOpen(true), m_bWired(false), m_bHolding(false), m_bKeeps(false),
      m_bSealed(false) {
    if (rungNumber != -1) {
        m_nRung = rungNumber;
        AppendWire(LDWire::kRail);
    }
}

CLDBranch::~CLDBranch() {
    // A sealed row's elements own nothing outside the arena, whose blocks take them.
    if (m_bKeeps || (m_bSealed && LDSeals::Intact()))
        return;
    // The cells are read from locals: a call destroying an element could, for all the compiler
    // knows, change the row.
    const LDCell* const end = m_Cells.end();
    // Elements have to go back the way AppendElement made them: those created in the arena through
    // Destroy, those made with new through Delete.
    if (m_pArena != nullptr) {
        for (const LDCell* cell = m_Cells.begin(); cell != end; ++cell)
            if (CLDElt* element = cell->Element())
                CLDElt::Destroy(element);
    } else {
        for (const LDCell* cell = m_Cells.begin(); cell != end; ++cell)
            if (CLDElt* element = cell->Element())
                CLDElt::Delete(element);
    }
}

bool CLDBranch::ResetKeepingRoom(std::size_t keep) {
    BreakSeal();
    // Kept elements do not count as owned, so clearing the cells below drops pointers to elements
    // that another row still has to destroy.
    if (OwnsElements() || m_Cells.capacity() > keep)
        return false;
    m_Cells.clear();
    m_pNext = nullptr;
    m_pLinks.reset();
    m_nRung = -1;
    m_bOpen = true;
    m_bWired = false;
    m_bHolding = false;
    m_bKeeps = false;
    return true;
}

bool CLDBranch::SealOverSealedElements() {
    // These conditions rule out what lives outside the arena or belongs elsewhere: heap cells, the
    // heap-made links and kept elements. If such a row were passed by on release, its heap memory
    // would leak.
    if (m_pArena == nullptr || m_bKeeps || m_pLinks || !m_Cells.in_arena())
        return false;
    m_bSealed = true;
    return true;
}

CLDElt* CLDBranch::GetFirst() const {
    return m_Cells.empty() ? nullptr : ElementOf(m_Cells.front());
}

void CLDBranch::Reserve() {
    // A sealed row has room for exactly its cells: only growing could take memory elsewhere.
    if (m_Cells.size() == m_Cells.capacity()) {
        BreakSeal();
        // Room is asked for in doubling steps, 4 cells, then 8, then 16, so a row that grows one
        // cell at a time seldom moves its cells.
        m_Cells.reserve(m_Cells.empty() ? 4 : 2 * m_Cells.size());
    }
}

template <class T>
T* CLDBranch::AppendElement() {
    // The destructor skips the elements of a keeping row, so one created here would never be
    // destroyed. Callers get null and must test for it before using the result.
    if (m_bKeeps)
        return nullptr;
    Reserve();
    T* added = m_pArena != nullptr ? m_pArena->Create<T>() : new T();
    added->SetRung(m_nRung);
    // The size before the push is the new element's column: after a rail and one contact it is 2.
    // A holding row sets no column, since its order is not yet a layout.
    if (!m_bHolding)
        added->SetColumn(static_cast<int>(m_Cells.size()));
    m_Cells.push_back(LDCell::Of(added));
    return added;
}

void CLDBranch::AppendWire(LDWire wire) {
    Reserve();
    m_Cells.push_back(LDCell::Of(wire));
}

// The last element decides whether a link goes in first. If it is of kind 5 in column 1, the link
// takes column 2 and the new element column 3.
template <class T>
T* CLDBranch::AppendLinked() {
    if (m_bKeeps)
        return nullptr;
    // Two symbols in series are separated by one horizontal link.
    if (!m_bHolding && NeedsLink(GetLastElement()) != 0)
        AppendWire(LDWire::kLink);
    return AppendElement<T>();
}

void CLDBranch::AppendSynchro(int wired) {
    AppendWire(wired == 0 ? LDWire::kFillerBlank : LDWire::kFillerWired);
}

void CLDBranch::AppendKept(CLDElt* element) {
    if (element == nullptr)
        return;
    BreakSeal();
    // A row that owns elements of its own keeps none of another row's.
    if (!m_bKeeps) {
        // Runs until the first element is kept; after that m_bKeeps spares the scan. Wires have no
        // owner, so a row holding nothing but wires may still become a keeping one.
        for (LDCell cell : m_Cells)
            if (!cell.IsWire())
                return;
        m_bKeeps = true;
    }
    Reserve();
    // Overwrites the place the element had in its former row, so it reports its column and rung in
    // the row that kept it last.
    element->SetColumn(static_cast<int>(m_Cells.size()));
    element->SetRung(m_nRung);
    m_Cells.push_back(LDCell::Of(element));
}

void CLDBranch::AppendKept(LDCell cell) {
    if (cell.IsWire())
        AppendWire(cell.Wire());
    else
        AppendKept(cell.Element());
}

void CLDBranch::AppendFiller(int wired) {
    AppendSynchro(wired);
}

void CLDBranch::AppendLink() {
    AppendWire(LDWire::kLink);
}

void CLDBranch::AppendConnect(int type) {
    AppendWire(ConnectWire(type));
}

void CLDBranch::AppendConnectEnd(int type) {
    AppendWire(ConnectEndWire(type));
}

// The range includes both ends: kinds 5 and 15 give 1. Null gives 0, so the first element of an
// empty row gets no link before it.
int CLDBranch::NeedsLink(CLDElt* element) {
    if (element == nullptr)
        return 0;
    const int kind = element->GetKind();
    return (kind >= 5 && kind <= 15) || kind == kKindConnectHor ? 1 : 0;
}

void CLDBranch::AddContact(int kind) {
    if (CLDElt* added = AppendLinked<CLDElt>())
        added->SetKind(kind);
}

void CLDBranch::AddCoil(int kind) {
    AddContact(kind);
}

void CLDBranch::AddFunctionBlock() {
    // The block's pins go where the block is.
    if (CLDFBlock* added = AppendLinked<CLDFBlock>())
        added->UseArena(m_pArena);
}

// Goes through AppendElement and not AppendLinked, so no link is put in before the jump, whatever
// precedes it.
void CLDBranch::AddJump() {
    AppendElement<CLDEltJump>();
}

void CLDBranch::AddReturn() {
    AppendElement<CLDEltReturn>();
}

void CLDBranch::AddConnectVert() {
    AppendWire(LDWire::kVertical);
}

// A jump or return already ends a drawn row, so nothing is added after it. A holding row records
// the end of the rung regardless.
void CLDBranch::AddEndOfRung() {
    if (!m_bHolding && IsJumpOrReturn(GetLastElement()))
        return;
    AppendWire(LDWire::kEndOfRung);
}

void CLDBranch::AddConnect(int type) {
    // A further row opened below a lowest row turns its connection into one that goes on below.
    CLDBranch* const parent = Parent();
    if (type == 2 && parent != nullptr) {
        CLDElt* parentLast = parent->GetLastElement();
        // The cell is replaced in place, so the parent's length and the columns of its other
        // elements stay as they are.
        if (parentLast != nullptr && parentLast->GetKind() == kKindConnect)
            parent->m_Cells.back() = LDCell::Of(LDWire::kConnect3);
    }
    CLDElt* last = GetLastElement();
    if (last == nullptr) {
        AppendConnect(type);
        m_bWired = true;
        return;
    }
    // Read before anything is appended, because m_bWired below depends on what the row ended with
    // on entry. After a vertical line the row counts as unwired, and the fillers AddSynchro adds
    // later are blank.
    const int kind = last->GetKind();
    if (kind != kKindConnect && kind != kKindConnectEnd && kind != kKindConnectVert) {
        if (type == 3 && NeedsLink(last) != 0)
            AppendLink();
        AppendConnect(type);
    }
    m_bWired = kind != kKindConnectVert;
}

void CLDBranch::AddConnectEnd(int flag) {
    // No closing when the row below, past its trailing fillers, ends with a jump or a return, or
    // holds fillers only.
    bool wanted = true;
    if (m_pNext != nullptr) {
        int index = m_pNext->GetCount() - 1;
        while (index >= 0 && m_pNext->GetElementAt(index)->GetKind() == kKindSynchro)
            --index;
        if (index < 0 || IsJumpOrReturn(m_pNext->GetElementAt(index)))
            wanted = false;
    }
    // A row without a parent gets type 1; below a parent, flag 0 gives 3 and any other flag 2.
    // CloseBranch passes 1, so the nested rows it closes get type 2.
    const int type = Parent() == nullptr ? 1 : (flag == 0 ? 3 : 2);
    CLDElt* last = GetLastElement();
    // An empty row is closed with type 2 whatever the row below holds; neither wanted nor type
    // matters here.
    if (last == nullptr) {
        AppendConnectEnd(2);
        return;
    }
    const int kind = last->GetKind();
    if (kind == kKindConnectEnd || IsJumpOrReturn(last) || IsBlankSynchro(last))
        return;
    if (wanted)
        AppendConnectEnd(type);
}

void CLDBranch::AddSynchro() {
    // A row is never longer than the rows it was opened from: lengthen the ancestors too.
    CLDBranch* row = this;
    row->AppendSynchro(row->m_bWired);
    // The climb stops at the first ancestor that is long enough. With row and parent both at 5
    // cells, the row grows to 6 and the parent follows; a parent of 7 is left alone, and so are
    // the rows above it.
    while (row->Parent() != nullptr && row->Parent()->GetCount() < row->GetCount()) {
        row = row->Parent();
        row->AppendSynchro(row->m_bWired);
    }
}

void CLDBranch::PadToNext() {
    // Stops one cell short of the row below: if that has 8 cells, a row of 5 gets two fillers and
    // ends at 7. The ancestors are not lengthened, unlike with AddSynchro.
    while (m_pNext != nullptr && m_pNext->GetCount() - 1 > GetCount())
        AppendSynchro(m_bOpen);
}

void CLDBranch::InsertBelow(CLDBranch* row) {
    if (row == nullptr)
        return;
    if (m_pNext != nullptr) {
        // Bring the new row into line with the row it is inserted above.
        int n = m_pNext->GetCount() - 1;
        CLDElt* last = m_pNext->GetLastElement();
        // A vertical line at the end of the row below should stand under the new one. If that row
        // has 6 cells ending in a vertical, n is 4, and an empty new row gets fillers in columns 0
        // to 3 and its own vertical in column 4.
        if (last != nullptr && last->GetKind() == kKindConnectVert)
            n -= 1;
        for (int i = 0; i < n; ++i)
            row->AddSynchro();
        row->AddConnectVert();
    }
    m_pNext = row;
}

// Finds the nearest open ancestor, then ends this row and the closed rows between the two. Without
// an open ancestor the walk goes on to the outermost row and pads nothing.
void CLDBranch::CloseBranch() {
    CLDBranch* top = Parent();
    while (top != nullptr && top->IsOpen() != 1)
        top = top->GetParent();
    for (CLDBranch* b = this; b != nullptr && b != top; b = b->GetParent()) {
        if (top != nullptr) {
            int target = top->GetCount();
            CLDElt* topLast = top->GetLastElement();
            // The new end should share the column of the ancestor's end. If top has 8 cells, the
            // last an end, target is 7: a row of 5 gets two fillers and its end lands in column 7.
            if (topLast != nullptr && topLast->GetKind() == kKindConnectEnd)
                target -= 1;
            const int filler = IsJumpOrReturn(b->GetLastElement()) ? 0 : b->IsOpen();
            while (b->GetCount() < target)
                b->AppendSynchro(filler);
            // Does nothing for this row itself. For the rows above, GetCount() already includes
            // the cells this row gained in the first pass, so they are brought up to its last
            // column.
            while (b->GetCount() < GetCount() - 1)
                b->AppendSynchro(b->IsOpen());
        }
        b->AddConnectEnd(1);
    }
    SetOpen(0);
}

void CLDBranch::SetOpen(int open) {
    // The count moves only when the state really changes, so closing a closed row does not count
    // it twice.
    if (m_pLinks && m_pLinks->closedRows != nullptr && (m_bOpen == 0) != (open == 0))
        *m_pLinks->closedRows += open == 0 ? 1 : -1;
    m_bOpen = open != 0;
}

int CLDBranch::HasFunctionBlock() {
    for (LDCell cell : m_Cells)
        if (cell.Element() != nullptr && cell.Element()->GetKind() == kKindFBlock)
            return 1;
    return 0;
}

// The result is one less than the number of columns found in from up to, but not including, to. In
// a row of 6 cells, 2 to 5 gives 2, and 2 to 10 gives 3 because columns past the end are not
// counted. A from outside the row gives -1, as does an empty range.
int CLDBranch::CountRange(int from, int to) {
    if (GetElementAt(from) == nullptr)
        return -1;
    int present = 0;
    for (int i = from; i < to; ++i)
        if (GetElementAt(i) != nullptr)
            ++present;
    return present - 1;
}

void CLDBranch::GetSymbolHeights(LDDrawContext ctx, std::vector<int>* heights) const {
    heights->clear();
    heights->reserve(m_Cells.size());
    for (LDCell cell : m_Cells)
        heights->push_back(cell.IsWire() ? 1 : cell.Element()->GetSymbolHeight(ctx));
    // Without a row below there are no vertical lines to reach down, so the elements keep their
    // own heights.
    if (m_pNext == nullptr)
        return;
    int groupStart = -1;
    int tallest = 0;
    const int count = static_cast<int>(m_Cells.size());
    for (int i = 0; i < count; ++i) {
        const int kind = ElementOf(m_Cells[static_cast<std::size_t>(i)])->GetKind();
        if (kind == kKindConnect)
            groupStart = i;
        if (groupStart != -1 || kind == kKindConnectEnd)
            tallest = std::max(tallest, (*heights)[static_cast<std::size_t>(i)]);
        if (kind == kKindConnectEnd) {
            // Raises the whole group, both connections included: heights 1, 3, 1, 2, 1 between a
            // connection in column 0 and its end in column 4 all become 3. A group with no end in
            // this row is left as it was.
            if (groupStart != -1)
                for (int k = groupStart; k <= i; ++k)
                    (*heights)[static_cast<std::size_t>(k)] = tallest;
            groupStart = -1;
            tallest = 0;
        }
    }
}

void CLDBranch::ClearListed() {
    for (LDCell cell : m_Cells)
        if (CLDElt* element = cell.Element())
            element->ClearListed();
}

CLDElt* CLDBranch::GetElementAt(int index) {
    return index >= 0 && index < static_cast<int>(m_Cells.size())
               ? ElementOf(m_Cells[static_cast<std::size_t>(index)])
               : nullptr;
}

// With blocksOnly set, other elements are passed over, so a row without function blocks gives 0,
// as an empty row does.
int CLDBranch::GetMaxText1Lines(int blocksOnly) const {
    int lines = 0;
    for (LDCell cell : m_Cells) {
        const CLDElt* element = ElementOf(cell);
        if (blocksOnly == 0 || element->GetKind() == kKindFBlock)
            lines = std::max(lines, element->GetText1Lines());
    }
    return lines;
}

int CLDBranch::GetMaxText2Lines(int blocksOnly) const {
    int lines = 0;
    for (LDCell cell : m_Cells) {
        const CLDElt* element = ElementOf(cell);
        if (blocksOnly == 0 || element->GetKind() == kKindFBlock)
            lines = std::max(lines, element->GetText2Lines());
    }
    return lines;
}

int CLDBranch::GetMaxSymbolHeight(LDDrawContext ctx, int* height) const {
    std::vector<int> heights;
    GetSymbolHeights(ctx, &heights);
    int tallest = 0;
    int index = 0;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        // The strict comparison keeps the leftmost of equals: 1, 3, 3 gives column 1. An empty row
        // gives column 0 with height 0, so the column alone does not prove that an element exists.
        if (heights[i] > tallest) {
            tallest = heights[i];
            index = static_cast<int>(i);
        }
    }
    if (height != nullptr)
        *height = tallest;
    return index;
}

// Wiring cells count too, through their shared elements, so links and fillers add to the width.
int CLDBranch::GetTotalWidth(LDDrawContext ctx) const {
    int width = 0;
    for (LDCell cell : m_Cells)
        width += ElementOf(cell)->GetWidth(ctx);
    return width;
}

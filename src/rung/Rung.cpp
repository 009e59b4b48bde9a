#include "rung/Rung.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "elements/ConnectElements.h"
#include "elements/FlowElements.h"
#include "platform/Prefetch.h"
#include "settings/GlyphSettings.h"

namespace {

// A program's rungs lie in its arena in the order they were read, each followed by what it holds
// (texts, elements, rows, cells), and they are destroyed in that order: each destructor walks
// chains of pointers, every load waiting for the one before once the program no longer fits the
// cache. Asking for the memory some rungs ahead by its address lets those loads overlap. Only the
// addresses are used; such a hint never faults, not even past an arena block.
//
// About eight rungs of a thousand bytes ahead of the rung being destroyed.
constexpr std::uintptr_t kDestroyAhead = 8192;
// A next rung further on (or before) lies in another block of the arena: nothing is guessed.
constexpr std::uintptr_t kLargestRungGap = 16384;

// Each character of a text preceded by charWidth - 1 CodeText glyphs.
template <class Text>
std::unique_ptr<std::string> SpreadText(const Text& text, int charWidth) {
    if (!text)
        return nullptr;
    if (charWidth < 1)
        charWidth = 1;
    auto cells = std::make_unique<std::string>();
    cells->reserve(text->size() * static_cast<std::size_t>(charWidth));
    for (char c : *text) {
        AppendGlyphs(cells.get(), charWidth - 1, g_Glyphs.CodeText);
        cells->push_back(c);
    }
    return cells;
}

} // namespace

CLDRung::CLDRung(LDArena* arena)
    : m_pArena(arena), m_bTreeChanged(false), m_bColumnsCounted(false), m_bRowsInArena(false),
      m_bChainOwned(false), m_bRowsSealed(false) {}

CLDRung::~CLDRung() {
    if (m_pArena != nullptr)
        LDPrefetchRangeAhead(this, m_pNext, kDestroyAhead, kLargestRungGap);
    if (!m_bChainOwned || (m_bRowsSealed && LDSeals::Intact()))
        return;
    for (CLDBranch* row = m_pFirstRow; row != nullptr;) {
        CLDBranch* next = row->GetNext();
        LDArena::Destroy(row);
        row = next;
    }
}

void CLDRung::SetOperandNumbers(int first, int second) {
    m_nOperand1 = first;
    m_nOperand2 = second;
}

CLDRung::RowState& CLDRung::Rows() {
    if (!m_pRowState)
        m_pRowState = std::make_unique<RowState>();
    return *m_pRowState;
}

CLDBranch* CLDRung::NewRow(int rungNumber) {
    RowState& state = Rows();
    m_bRowsSealed = false;
    // Every row made joins the chain, so once the chain owns the rows a new one is its too.
    CLDBranch* row;
    if (m_bChainOwned) {
        row = m_pArena->Create<CLDBranch>(rungNumber, m_pArena);
    } else {
        state.rows.emplace_back(new CLDBranch(rungNumber, m_pArena), LDRowDeleter{false});
        row = state.rows.back().get();
    }
    row->TrackClosedRows(&state.closedRows);
    return row;
}

CLDBranch* CLDRung::BottomRow() {
    CLDBranch*& low = Rows().low;
    if (low == nullptr)
        low = m_pFirstRow;
    while (low != nullptr && low->GetNext() != nullptr)
        low = low->GetNext();
    return low;
}

CLDBranch* CLDRung::CreateFirstRow() {
    CLDBranch* row = NewRow(m_nNumber);
    m_pFirstRow = row;
    Rows().current = row;
    return row;
}

void CLDRung::UseBranchTree(std::unique_ptr<LDBranchTree> spare) {
    if (m_pTree)
        return;
    m_bRowsSealed = false;
    if (spare && spare->GetArena() == m_pArena)
        m_pTree = std::move(spare);
    else
        m_pTree = std::make_unique<LDBranchTree>(m_pArena);
}

bool CLDRung::StartNextLeg() {
    m_bTreeChanged = true;
    return m_pTree && m_pTree->StartNextLeg();
}

bool CLDRung::CloseGroup() {
    m_bTreeChanged = true;
    return m_pTree && m_pTree->CloseGroup();
}

void CLDRung::CloseOpenGroups() {
    if (!m_pTree)
        return;
    m_bTreeChanged = true;
    m_pTree->CloseOpenGroups();
}

void CLDRung::LayOutTree(bool final) {
    if (!m_pTree)
        return;
    const bool toArena = final && m_pArena != nullptr;
    if (!m_bTreeChanged && !(toArena && !m_bRowsInArena))
        return;
    m_bTreeChanged = false;
    m_bRowsSealed = false;
    // The rows of the last layout go; until the new ones are complete the rung has none.
    // Rows made row by row before go too, with the row that received instructions.
    m_pFirstRow = nullptr;
    m_pRowState.reset();
    m_bRowsInArena = false;
    std::vector<LDRowPtr>& rows = m_pTree->GetRows();
    m_pTree->LayOut(m_nNumber, &rows, toArena);
    m_bRowsInArena = toArena;
    m_pFirstRow = rows.empty() ? nullptr : rows.front().get();
    if (m_bColumnsCounted) {
        int columns = 0;
        for (const auto& row : rows)
            columns = std::max(columns, row->GetCount());
        m_nColumnCount = columns;
    }
}

std::unique_ptr<LDBranchTree> CLDRung::Complete() {
    if (!m_pTree)
        return nullptr;
    LayOutTree(true);
    std::vector<LDRowPtr>& rows = m_pTree->GetRows();
    for (const auto& row : rows)
        row->TakeElements();
    m_pTree->GetInputRow()->ReleaseElements();
    if (m_bRowsInArena) {
        // The rows are in the arena and chained top to bottom: the chain owns them, and the
        // tree keeps the room of the list for the next rung.
        // When the layout sealed every element, rows that own nothing outside the arena are
        // sealed too, so that the release of the program need not read them again.
        bool sealed = m_pTree->SealedEveryElement();
        for (auto& row : rows) {
            if (sealed)
                sealed = row->SealOverSealedElements();
            static_cast<void>(row.release());
        }
        rows.clear();
        m_bChainOwned = true;
        m_bRowsSealed = sealed;
    } else {
        // Rows on the heap stay with the rung, not with the tree handed on.
        Rows().rows = std::move(rows);
        rows.clear();
    }
    std::unique_ptr<LDBranchTree> spent = std::move(m_pTree);
    m_bTreeChanged = false;
    spent->Reset();
    return spent;
}

CLDBranch* CLDRung::GetFirstRow() {
    LayOutTree();
    return m_pFirstRow;
}

CLDBranch* CLDRung::GetCurrentBuiltRow() {
    if (CLDBranch* current = CurrentRow())
        return current;
    if (m_pFirstRow != nullptr)
        return m_pFirstRow;
    return CreateFirstRow();
}

void CLDRung::SelectParentRow() {
    if (CLDBranch* current = CurrentRow())
        m_pRowState->current = current->GetParent();
}

void CLDRung::SelectOpenRow() {
    while (CurrentRow() != nullptr && CurrentRow()->IsOpen() == 0)
        SelectParentRow();
}

void CLDRung::SelectNextOpenRow() {
    CLDBranch* current = CurrentRow();
    if (current == nullptr)
        return;
    for (CLDBranch* row = current->GetNext(); row != nullptr; row = row->GetNext()) {
        if (row->IsOpen() == 1) {
            m_pRowState->current = row;
            return;
        }
    }
}

void CLDRung::OpenBranch() {
    if (m_pTree) {
        m_bTreeChanged = true;
        m_pTree->OpenGroup();
        return;
    }
    // A BND without its BST may have climbed past the top row: go on from the first row.
    RowState& state = Rows();
    if (state.current == nullptr && m_pFirstRow != nullptr)
        state.current = m_pFirstRow;

    // Reuse the first closed row below the current one.
    if (state.current != nullptr && state.closedRows > 0) {
        for (CLDBranch* reused = state.current->GetNext(); reused != nullptr;
             reused = reused->GetNext()) {
            if (reused->IsOpen() != 0)
                continue;
            CLDBranch* parent = reused->GetParent();
            reused->SetWired(0);
            if (parent != nullptr) {
                if (parent == m_pFirstRow) {
                    parent->AddConnect(1);
                } else {
                    parent->AddConnect(2);
                    parent->SetWired(0);
                }
                for (int n = parent->GetCount() - 1 - reused->GetCount(); n > 0; --n)
                    reused->AddSynchro();
                for (int n = state.current->GetCount() - parent->GetCount(); n > 0; --n)
                    parent->AddSynchro();
            }
            reused->SetOpen(1);
            reused->SetWired(1);
            return;
        }
    }

    CLDBranch* row = NewRow(-1);
    row->SetRungNumber(m_nNumber);
    if (m_pFirstRow == nullptr) {
        m_pFirstRow = NewRow(m_nNumber);
        state.current = m_pFirstRow;
    }
    CLDBranch* current = state.current;
    row->SetParent(current);

    CLDBranch* below = current->GetNext();
    if (below == nullptr) {
        current->InsertBelow(row);
    } else if (below->IsOpen() != 0) {
        CLDBranch* bottom = BottomRow();
        bottom->InsertBelow(row);
        row->SetParent(bottom);
    } else {
        below->SetParent(row);
        row->AddSynchro();
        row->InsertBelow(below);
        current->InsertBelow(row);
    }

    // The new row starts where the current row's group opens.
    int n = current->GetCount();
    CLDElt* last = current->GetLastElement();
    if (n > 0 && last != nullptr &&
        (last->GetKind() == kKindConnectEnd || last->GetKind() == kKindConnect))
        n -= 1;
    while (row->GetCount() < n)
        row->AddSynchro();
    row->AddConnect(2);
    current->AddConnect(1);
}

void CLDRung::UpdateColumnCount() {
    // The rows are laid out when they or the count are next asked for: a rung that goes on
    // past its EOR is laid out once, not at every EOR.
    if (m_pTree) {
        m_bColumnsCounted = true;
        m_bTreeChanged = true;
        return;
    }
    int columns = 0;
    for (CLDBranch* row = m_pFirstRow; row != nullptr; row = row->GetNext())
        columns = std::max(columns, row->GetCount());
    m_nColumnCount = columns;
}

int CLDRung::GetColumnCount() {
    LayOutTree();
    return m_nColumnCount;
}

// One line without a comment, two with a one-line comment and three as soon as it has a line
// break, however many there are.
int CLDRung::GetCommentHeaderLines() {
    if (!m_pszComment)
        return 1;
    return m_pszComment->find('\n') != std::string::npos ? 3 : 2;
}

int CLDRung::GetHeaderLines() {
    return 2;
}

// Null leaves the present label in place, so it cannot be used to remove one.
void CLDRung::SetLabel(const char* text) {
    if (text != nullptr)
        m_pszLabel = std::string_view(text);
}

std::unique_ptr<std::string> CLDRung::GetLabelCells(int charWidth) {
    return SpreadText(m_pszLabel, charWidth);
}

void CLDRung::SetComment(const char* text) {
    if (text != nullptr)
        m_pszComment.AssignIn(m_pArena, text);
}

std::unique_ptr<std::string> CLDRung::GetCommentCells(int charWidth) {
    return SpreadText(m_pszComment, charWidth);
}

// Links once: a second call, or a null rung, changes nothing and returns 0. The back link is not
// set, so SetPrev must be called on the next rung separately. Only the direct successor is
// numbered, from this rung's number at the time of the call.
int CLDRung::SetNext(CLDRung* next) {
    if (m_pNext != nullptr || next == nullptr)
        return 0;
    m_pNext = next;
    next->m_nNumber = m_nNumber + 1;
    return 1;
}

void CLDRung::WalkRows() {}

void CLDRung::ClearListed() {
    for (CLDBranch* row = m_pFirstRow; row != nullptr; row = row->GetNext())
        row->ClearListed();
}

// CLDBranch: one row of a rung, its cells from left to right. An element's column is its index
// in its row, the same in every row, so fillers and connection elements keep parallel rows aligned.
// A cell is a word (LDCell): a real element is held by pointer, the wiring and padding as a code.
#pragma once

#include <memory>
#include <vector>

#include "elements/Arena.h"
#include "elements/Cell.h"
#include "elements/DrawContext.h"
#include "elements/Element.h"
#include "elements/Sealed.h"
#include "elements/Wiring.h"

// No class derives from a row: the calls made through a row's pointer are bound at compile time.
class CLDBranch final {
  public:
    // A rung number other than -1 starts the row with the left power rail carrying that number.
    // The elements are created in the arena when one is given (it must outlive the row), else
    // each on the heap.
    explicit CLDBranch(int rungNumber, LDArena* arena = nullptr);
    virtual ~CLDBranch();
    CLDBranch(const CLDBranch&) = delete;
    CLDBranch& operator=(const CLDBranch&) = delete;

    virtual void AddContact(int kind);
    virtual void AddCoil(int kind);
    virtual void AddConnect(int type);
    virtual void AddConnectEnd(int flag);
    virtual void AddEndOfRung();
    virtual void AddConnectVert();
    virtual void CloseBranch();
    virtual void AddFunctionBlock();
    virtual void AddJump();
    virtual void AddReturn();
    virtual void AddSynchro();
    virtual void PadToNext();
    virtual int NeedsLink(CLDElt* element);
    virtual int HasFunctionBlock();
    virtual CLDBranch* GetNext() { return m_pNext; }
    virtual CLDBranch* GetParent() { return Parent(); }
    virtual int GetCount() { return static_cast<int>(m_Cells.size()); }
    virtual int CountRange(int from, int to);
    virtual int IsOpen() { return m_bOpen; }
    virtual void SetOpen(int open);
    virtual int IsWired() { return m_bWired; }
    virtual void SetWired(int wired) { m_bWired = wired != 0; }
    // The symbol lines of each element of the row, left to right: inside a parallel group
    // every element takes the height of the group's tallest one, so that the vertical lines
    // reach the bottom of the row's band.
    void GetSymbolHeights(LDDrawContext ctx, std::vector<int>* heights) const;
    virtual void ClearListed();
    // The element of a column: a real one, or the shared element of a wiring cell.
    virtual CLDElt* GetElementAt(int index);
    // The cell of a column; null past the row's end.
    const LDCell* GetCellAt(int index) const {
        return index >= 0 && index < static_cast<int>(m_Cells.size())
                   ? &m_Cells[static_cast<std::size_t>(index)]
                   : nullptr;
    }

    // Rows laid out from a rung's branch tree (LDBranchTree) are filled cell by cell: the layout
    // has decided every cell, so these append exactly what they say, with no link rule and no
    // lengthening of other rows.
    // An element kept by another row (the tree's input row), not owned by this one; a wiring
    // cell is appended as it is. A row either owns all its elements or keeps all of them: once
    // one is kept, those it created itself are not appended any more.
    void AppendKept(CLDElt* element);
    void AppendKept(LDCell cell);
    // AppendKept of count cells at once, cellAt(i) giving the i-th: a row laid out whole.
    template <class CellAt>
    void AppendKeptCells(std::size_t count, CellAt cellAt);
    // The same for cells whose elements already know their rung and their column in this row
    // (the layout sets them as it places them): the cells are copied as they are. None of them
    // is empty.
    template <class CellAt>
    void AppendPlacedCells(std::size_t count, CellAt cellAt);
    void AppendFiller(int wired);
    void AppendLink();
    void AppendConnect(int type);
    void AppendConnectEnd(int type);
    // A row that only holds the elements of a rung in program order, for a tree to lay out: its
    // elements are not linked to each other, and neither the link rule nor the end-of-rung rule
    // applies.
    void SetHolding() { m_bHolding = true; }
    // A row laid out whole at once takes room for exactly its cells.
    void ReserveCells(std::size_t cells) {
        BreakSeal();
        m_Cells.reserve(cells);
    }
    // The same in the row's arena, for a row whose cells are final once appended: they are made
    // where TakeElements would move them. Without an arena, as ReserveCells.
    void ReserveCellsInArena(std::size_t cells) {
        BreakSeal();
        if (m_pArena != nullptr)
            m_Cells.reserve_in(m_pArena, cells);
        else
            m_Cells.reserve(cells);
    }
    // Gives back the room kept for more cells.
    void ShrinkToFit() { m_Cells.shrink_to_fit(); }
    // A row whose elements were handed over (ReleaseElements), or that has none, made again as a
    // new row without a rung number would be, keeping the room of its cells: a row reused for
    // every rung spares an allocation each. False, and nothing done, while the row still owns
    // elements or has room for more than `keep` cells.
    bool ResetKeepingRoom(std::size_t keep);
    // Hands the row's real elements over: another row destroys them from now on (Release), or
    // this row takes over the elements it kept (Take). Each element has exactly one owner. A row
    // takes its elements once its rung is complete: its cells then move into the arena.
    void ReleaseElements() {
        BreakSeal();
        m_bKeeps = true;
    }
    void TakeElements() {
        BreakSeal();
        m_bKeeps = false;
        m_Cells.MoveTo(m_pArena);
    }

    // Seals a final row whose cells are in the arena and that owns its elements, every one of
    // them sealed already (see LDSeals; the layout seals the elements it places in the arena):
    // the release of its rung may then pass the row by. False, and nothing done, for any other
    // row. Anything that could make a sealed row own more (an element, room for cells, links)
    // breaks its seal.
    bool SealOverSealedElements();
    bool IsSealed() const { return m_bSealed; }

    CLDElt* GetFirst() const;
    // The element of the last cell (null for none): the reader asks for it at every operand.
    CLDElt* GetLastElement() const { return m_Cells.empty() ? nullptr : ElementOf(m_Cells.back()); }
    void SetParent(CLDBranch* parent) {
        if (parent != nullptr || m_pLinks)
            Links().parent = parent;
    }
    void InsertBelow(CLDBranch* row);
    void SetRungNumber(int rung) { m_nRung = rung; }
    int GetRungNumber() const { return m_nRung; }
    // Keeps a count of the closed rows of a rung up to date as this row opens and closes, so that
    // the rung knows without a walk whether it has a closed row to reuse.
    void TrackClosedRows(int* closedRows) {
        if (closedRows != nullptr || m_pLinks)
            Links().closedRows = closedRows;
    }
    int GetMaxText1Lines(int blocksOnly) const;
    int GetMaxText2Lines(int blocksOnly) const;
    // The column of the tallest symbol (the first of equals), its height in *height.
    int GetMaxSymbolHeight(LDDrawContext ctx, int* height) const;
    int GetTotalWidth(LDDrawContext ctx) const;

  private:
    // The row has elements of its own (it keeps none of another row's).
    bool OwnsElements() const {
        if (m_bKeeps)
            return false;
        for (LDCell cell : m_Cells)
            if (!cell.IsWire())
                return true;
        return false;
    }
    // Creates an element of type T and appends it to the row.
    template <class T>
    T* AppendElement();
    void AppendWire(LDWire wire);
    // Room for one more cell, so that an element is owned as soon as it exists.
    void Reserve();
    // Appends a filler built with the given wiring state, without lengthening the ancestors.
    void AppendSynchro(int wired);
    // Applies the link rule, then appends.
    template <class T>
    T* AppendLinked();

    // What only a row built row by row has: its parent, and the rung's count of closed rows,
    // which it keeps up to date. Rows laid out from a tree have neither, so these are kept
    // apart, made when first set.
    struct RowLinks {
        CLDBranch* parent = nullptr;
        int* closedRows = nullptr;
    };
    RowLinks& Links() {
        BreakSeal();
        if (!m_pLinks)
            m_pLinks = std::make_unique<RowLinks>();
        return *m_pLinks;
    }
    CLDBranch* Parent() const { return m_pLinks ? m_pLinks->parent : nullptr; }
    void BreakSeal() {
        if (m_bSealed) {
            m_bSealed = false;
            LDSeals::Break();
        }
    }

    CLDBranch* m_pNext = nullptr;
    std::unique_ptr<RowLinks> m_pLinks;
    LDArena* m_pArena = nullptr;
    // Index k holds the cell of column k, so column lookups are direct. Owns its real elements
    // (in the arena, or each on the heap) unless they are kept by another row.
    LDCells m_Cells;
    int m_nRung = -1;
    // Flags packed in one byte: a program holds hundreds of thousands of rows.
    bool m_bOpen : 1;
    bool m_bWired : 1;
    bool m_bHolding : 1;
    bool m_bKeeps : 1; // the elements are kept by another row
    bool m_bSealed : 1; // see SealIfArenaOnly
};

template <class CellAt>
void CLDBranch::AppendKeptCells(std::size_t count, CellAt cellAt) {
    BreakSeal();
    // A row with elements of its own keeps none of another row's: cell by cell, as AppendKept.
    if (OwnsElements()) {
        for (std::size_t i = 0; i < count; ++i)
            AppendKept(cellAt(i));
        return;
    }
    m_Cells.reserve(m_Cells.size() + count);
    for (std::size_t i = 0; i < count; ++i) {
        const LDCell cell = cellAt(i);
        if (!cell.IsWire()) {
            CLDElt* element = cell.Element();
            if (element == nullptr)
                continue;
            m_bKeeps = true;
            element->SetColumn(static_cast<int>(m_Cells.size()));
            element->SetRung(m_nRung);
        }
        m_Cells.push_back(cell);
    }
}

template <class CellAt>
void CLDBranch::AppendPlacedCells(std::size_t count, CellAt cellAt) {
    BreakSeal();
    // A row with elements of its own keeps none of another row's: cell by cell, as AppendKept.
    if (OwnsElements()) {
        for (std::size_t i = 0; i < count; ++i)
            AppendKept(cellAt(i));
        return;
    }
    bool keeps = false;
    m_Cells.append(count, [&keeps, &cellAt](std::size_t i) {
        const LDCell cell = cellAt(i);
        keeps |= !cell.IsWire();
        return cell;
    });
    if (keeps)
        m_bKeeps = true;
}

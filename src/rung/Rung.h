// CLDRung: one rung of a program: its number, comment, label and rows. It chooses the row that
// receives each instruction; the layout measures its rows and the writers draw them.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "elements/DrawContext.h"
#include "elements/Element.h"
#include "rung/Branch.h"
#include "rung/BranchTree.h"

// No class derives from a rung: the calls made through a rung's pointer are bound at compile time.
class CLDRung final {
  public:
    // Rows create their elements in the arena when one is given (it must outlive the rung).
    explicit CLDRung(LDArena* arena = nullptr);
    virtual ~CLDRung();
    CLDRung(const CLDRung&) = delete;
    CLDRung& operator=(const CLDRung&) = delete;

    virtual void SetOperandNumbers(int first, int second);
    virtual void OpenBranch();
    virtual CLDBranch* CreateFirstRow();
    virtual void SelectParentRow();
    virtual void SelectOpenRow();
    virtual void SelectNextOpenRow();
    virtual int GetCommentHeaderLines();
    virtual int GetHeaderLines();
    virtual int GetColumnCount();
    virtual CLDRung* GetPrev() { return m_pPrev; }
    virtual void SetPrev(CLDRung* prev) { m_pPrev = prev; }
    virtual CLDRung* GetNext() { return m_pNext; }
    virtual void SetLabel(const char* text);
    // Null when the rung has no label; else each character preceded by charWidth - 1 CodeText.
    virtual std::unique_ptr<std::string> GetLabelCells(int charWidth);
    virtual void SetComment(const char* text);
    virtual std::unique_ptr<std::string> GetCommentCells(int charWidth);
    virtual int SetNext(CLDRung* next);
    // The row receiving instructions: a rung read as a branch tree hands out the tree's input row
    // (asked for at every instruction and operand the reader reads, so done in place).
    virtual CLDBranch* GetCurrentRow() {
        if (m_pTree) {
            m_bTreeChanged = true;
            return m_pTree->GetInputRow();
        }
        return GetCurrentBuiltRow();
    }
    virtual void WalkRows();
    virtual CLDBranch* GetFirstRow();
    virtual void UpdateColumnCount();
    virtual void ClearListed();

    std::pair<int, int> GetOperandNumbers() const { return {m_nOperand1, m_nOperand2}; }
    int GetNumber() const { return m_nNumber; }
    // The arena the rung's rows and elements are made in (may be null).
    LDArena* GetArena() const { return m_pArena; }
    void SetNumber(int number) { m_nNumber = number; }
    const char* GetComment() const { return TextOrNull(m_pszComment); }
    const char* GetLabel() const { return TextOrNull(m_pszLabel); }
    CLDBranch* GetCurrentRowField() const { return CurrentRow(); }

    // From here on the rung is built as a branch tree (the instruction interpreter does this for
    // every rung it reads): elements go to the tree's input row, OpenBranch opens a group, and
    // the rows are laid out from the tree when they are first asked for after a change. A spare
    // tree of an earlier rung (see Complete) is taken when it works in the rung's arena.
    void UseBranchTree(std::unique_ptr<LDBranchTree> spare = nullptr);
    bool HasBranchTree() const { return m_pTree != nullptr; }
    // NXB: the next leg of the innermost open group; false (nothing done) outside any group.
    bool StartNextLeg();
    // BND: closes the innermost open group; false (nothing done) outside any group.
    bool CloseGroup();
    // Closes every group still open: EOR and SOR end them.
    void CloseOpenGroups();
    // The rung is read to its end: its rows are laid out from the tree a last time and take
    // over its elements, and the tree, only needed to lay them out again, goes: it is handed
    // back emptied, for the next rung to reuse its memory (null when the rung had none).
    std::unique_ptr<LDBranchTree> Complete();

  private:
    // GetCurrentRow of a rung built row by row (or complete).
    CLDBranch* GetCurrentBuiltRow();
    CLDBranch* NewRow(int rungNumber);
    CLDBranch* BottomRow();
    // Builds the rows from the tree when it changed since the last layout; for the last layout
    // (final) also when the rows are not yet in the arena.
    void LayOutTree(bool final = false);

    // What a rung built row by row keeps while it is built: the rows it owns (in creation
    // order), the row receiving instructions, a row at or above the bottom of the chain (the
    // bottom is found by walking on from it), the number of closed rows (a BST looks for one to
    // reuse only when there is one). A rung built as a tree needs none of it: made when first
    // needed.
    struct RowState {
        std::vector<LDRowPtr> rows;
        CLDBranch* current = nullptr;
        CLDBranch* low = nullptr;
        int closedRows = 0;
    };
    RowState& Rows();
    CLDBranch* CurrentRow() const { return m_pRowState ? m_pRowState->current : nullptr; }

    // Pointers, then texts, then the numbers and flags together: no padding between fields, as
    // a program holds a rung object for every rung.
    CLDRung* m_pNext = nullptr;
    CLDRung* m_pPrev = nullptr;
    CLDBranch* m_pFirstRow = nullptr;
    LDArena* m_pArena = nullptr;
    // The tree while the rung is read; it owns the rows it lays out until the rung is complete.
    std::unique_ptr<LDBranchTree> m_pTree;
    std::unique_ptr<RowState> m_pRowState;
    LDText m_pszComment;
    int m_nOperand1 = 0;
    int m_nOperand2 = 0;
    int m_nColumnCount = 0;
    int m_nNumber = -1;
    // The label (a short word mostly) in 14 bytes beside the flags, which share one byte.
    LDShortText m_pszLabel;
    bool m_bTreeChanged : 1;
    bool m_bColumnsCounted : 1; // EOR was read: the column count follows the layout
    bool m_bRowsInArena : 1;    // the rows were laid out from the tree into the arena
    // The rung is complete with its rows in the arena: the row chain owns them, and a row made
    // after that is made in the arena too.
    bool m_bChainOwned : 1;
    // The chain's rows were all sealed when the rung was complete (see LDSeals): while no seal
    // is broken, the rung's release passes them by. A row made or laid out after that clears it.
    bool m_bRowsSealed : 1;
};

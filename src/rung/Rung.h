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

class CLDRung {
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
    virtual CLDBranch* GetCurrentRow();
    virtual void WalkRows();
    virtual CLDBranch* GetFirstRow();
    virtual void UpdateColumnCount();
    virtual void ClearListed();

    std::pair<int, int> GetOperandNumbers() const { return {m_nOperand1, m_nOperand2}; }
    int GetNumber() const { return m_nNumber; }
    void SetNumber(int number) { m_nNumber = number; }
    const char* GetComment() const { return TextOrNull(m_pszComment); }
    const char* GetLabel() const { return TextOrNull(m_pszLabel); }
    CLDBranch* GetCurrentRowField() const { return m_pCurrentRow; }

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
    CLDBranch* NewRow(int rungNumber);
    CLDBranch* BottomRow();
    // Builds the rows from the tree when it changed since the last layout; for the last layout
    // (final) also when the rows are not yet in the arena.
    void LayOutTree(bool final = false);

    // Pointers, then texts, then the numbers and flags together: no padding between fields, as
    // a program holds a rung object for every rung.
    CLDRung* m_pNext = nullptr;
    CLDRung* m_pPrev = nullptr;
    CLDBranch* m_pFirstRow = nullptr;
    CLDBranch* m_pCurrentRow = nullptr;
    LDArena* m_pArena = nullptr;
    std::unique_ptr<LDBranchTree> m_pTree;
    // A row at or above the bottom of the chain: the bottom is found by walking on from it.
    CLDBranch* m_pLowRow = nullptr;
    LDText m_pszLabel;
    LDText m_pszComment;
    // Owns the rows, in creation order, until the rung is complete with its rows in the arena:
    // the row chain owns them from then on, and this is empty.
    std::vector<LDRowPtr> m_Rows;
    int m_nOperand1 = 0;
    int m_nOperand2 = 0;
    int m_nColumnCount = 0;
    int m_nNumber = -1;
    // Number of closed rows: a BST looks for one to reuse only when there is one.
    int m_nClosedRows = 0;
    bool m_bTreeChanged = false;
    bool m_bColumnsCounted = false; // EOR was read: the column count follows the layout
    bool m_bRowsInArena = false;  // the rows were laid out from the tree into the arena
    bool m_bChainOwned = false;   // the row chain owns the rows, all in the arena
};

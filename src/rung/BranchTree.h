// LDBranchTree: the logic of one rung as the program states it, a series-parallel tree. A series is
// a list of items; an item is an element or a group; a group is a list of legs, each a series. BST
// opens a group whose first leg goes on where the series was, NXB starts the next leg of the
// innermost open group, BND closes it. The rows of the rung are laid out from the tree, so every
// row, filler and vertical follows from the structure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "elements/Arena.h"
#include "rung/Branch.h"

// Owns a row that is either on the heap or in an arena (where only its destructor is run).
struct LDRowDeleter {
    bool inArena = false;
    void operator()(CLDBranch* row) const {
        if (inArena)
            LDArena::Destroy(row);
        else
            delete row;
    }
};
using LDRowPtr = std::unique_ptr<CLDBranch, LDRowDeleter>;

class LDBranchTree {
  public:
    explicit LDBranchTree(LDArena* arena = nullptr);
    ~LDBranchTree();
    LDBranchTree(const LDBranchTree&) = delete;
    LDBranchTree& operator=(const LDBranchTree&) = delete;

    // The row that receives the elements in program order; it only holds them, it is never drawn.
    // Every element appended since the last tree operation belongs to the current series.
    CLDBranch* GetInputRow() { return m_pInput.get(); }

    // BST: a new group in the current series; its first leg becomes the current series.
    void OpenGroup();
    // NXB: the next leg of the innermost open group. False, and nothing done, outside any group.
    bool StartNextLeg();
    // BND: closes the innermost open group. False, and nothing done, outside any group.
    bool CloseGroup();
    // Closes every group still open (EOR, or the end of the rung's text).
    void CloseOpenGroups();
    int GetOpenGroupCount() const { return m_nOpenGroups; }

    // The rows of the tree into *rows (what it held before goes), from the top; the first
    // carries the rail with the rung number. The rows refer to the input row's elements without
    // owning them. Groups still open are laid out as if closed at the end. The rows themselves
    // are created in the tree's arena when inArena is set and there is one: a rung's last
    // layout, whose rows stay as long as the program.
    void LayOut(int rungNumber, std::vector<LDRowPtr>* rows, bool inArena);
    // The last layout was made in the arena and sealed every element it placed (see LDSeals):
    // none of them owns anything outside the arena.
    bool SealedEveryElement() const { return m_bSealedEveryElement; }

    // Empties the tree for another rung in the same arena, with a new input row; the memory of
    // its lists and of the layout's grid stays, so that a program read rung by rung allocates
    // them once. The input row's elements must have been handed over (or be none).
    void Reset();
    LDArena* GetArena() const { return m_pArena; }
    // The rows of the rung being read, laid out from this tree (LayOut into it), which owns them
    // until the rung takes them over. Their room stays for the next rung.
    std::vector<LDRowPtr>& GetRows() { return m_Rows; }

  private:
    // The tree is kept as its items in program order, each group bracketed by its opening and
    // closing and its legs parted by kNextLeg: a walk from the left visits every series before
    // the groups it holds, and every leg after the one before it. The elements are the input
    // row's, in its order, so only the tree operations are listed, each with the number of
    // elements that come before it.
    enum Event : std::uint32_t { kOpen, kNextLeg, kClose };
    struct Operation {
        Event event;
        std::uint32_t elementsBefore;
    };

    void Add(Event event);

    // The grid and lists of the layout, kept from one layout to the next.
    struct Workspace;

    std::unique_ptr<CLDBranch> m_pInput;
    LDArena* m_pArena;
    std::vector<Operation> m_Operations;
    int m_nOpenGroups = 0;
    bool m_bSealedEveryElement = false;
    std::unique_ptr<Workspace> m_pWork;
    // Declared last, so the rows go before the input row whose elements they may refer to.
    std::vector<LDRowPtr> m_Rows;
};

#include "rung/BranchTree.h"

#include <algorithm>
#include <memory>

#include "elements/Wiring.h"

namespace {

// One cell of the grid the layout fills before it builds the rows: what stands at a column of a
// row. Connection cells learn at the end which vertical lines meet them, and take their type from
// that.
enum class CellKind : unsigned char { kRail, kElement, kLink, kFiller, kConnect, kConnectEnd, kVert };

constexpr unsigned char kUp = 1;
constexpr unsigned char kDown = 2;

struct Cell {
    // The row's cell: an element as the input row holds it, else the wiring code of the kind,
    // type, wiring and arms below, kept up to date as they change, so that a row is made from
    // the grid by copying these words.
    LDCell word;
    int elementKind;     // elements: the kind of the element (or of the wiring cell's element)
    CellKind kind;
    signed char type;    // connections: 1, 2 or 3
    unsigned char wired; // fillers
    unsigned char arms;  // connections: kUp, kDown
};

// The cells of one row of the grid, appended one at a time on every layout: the appending is kept
// small enough to be done in place, and only growing the room is a call.
class GridRow {
  public:
    GridRow() = default;
    GridRow(GridRow&&) noexcept = default;
    GridRow& operator=(GridRow&&) noexcept = default;

    std::size_t size() const { return m_nSize; }
    bool empty() const { return m_nSize == 0; }
    std::size_t capacity() const { return m_nCapacity; }
    Cell& operator[](std::size_t i) { return m_pCells[i]; }
    const Cell& operator[](std::size_t i) const { return m_pCells[i]; }
    Cell& back() { return m_pCells[m_nSize - 1]; }
    const Cell& back() const { return m_pCells[m_nSize - 1]; }
    void clear() { m_nSize = 0; }
    void push_back(const Cell& cell) {
        if (m_nSize == m_nCapacity)
            Grow(m_nSize + 1);
        m_pCells[m_nSize++] = cell;
    }
    // Appends copies of cell up to count cells (none when the row has as many).
    void FillTo(std::size_t count, const Cell& cell) {
        if (count > m_nCapacity)
            Grow(count);
        while (m_nSize < count)
            m_pCells[m_nSize++] = cell;
    }

  private:
    void Grow(std::size_t atLeast) {
        const std::size_t capacity = std::max({atLeast, 2 * m_nCapacity, std::size_t{16}});
        std::unique_ptr<Cell[]> cells(new Cell[capacity]);
        std::copy(m_pCells.get(), m_pCells.get() + m_nSize, cells.get());
        m_pCells = std::move(cells);
        m_nCapacity = capacity;
    }

    std::unique_ptr<Cell[]> m_pCells;
    std::size_t m_nSize = 0;
    std::size_t m_nCapacity = 0;
};

bool IsJumpOrReturnKind(int kind) {
    return kind == kKindJump || kind == kKindReturn;
}

// The link rule: contacts, coils, function blocks and links want a link before the next symbol.
bool WantsLinkAfter(const Cell& cell) {
    if (cell.kind == CellKind::kLink)
        return true;
    if (cell.kind != CellKind::kElement)
        return false;
    return cell.elementKind >= 5 && cell.elementKind <= 15;
}

// Contacts, coils and function blocks are appended behind a link when the row wants one.
bool TakesLink(int kind) {
    return kind >= 5 && kind <= 16;
}

bool IsConnection(const Cell& cell) {
    return cell.kind == CellKind::kConnect || cell.kind == CellKind::kConnectEnd ||
           cell.kind == CellKind::kVert;
}

// A leg that ends in a jump or a return, or in a group none of whose legs reach its end, does not
// reach the closing of its group.
bool EndsOpen(const GridRow& row) {
    if (row.empty())
        return false;
    const Cell& last = row.back();
    if (last.kind == CellKind::kElement)
        return IsJumpOrReturnKind(last.elementKind);
    return last.kind == CellKind::kFiller && last.wired == 0;
}

// The wiring code of a grid cell that is not an element, from its kind, type, wiring and arms:
// a connection takes the type the vertical lines that meet it call for.
constexpr LDWire WireOf(CellKind kind, int type, bool wired, unsigned arms) {
    switch (kind) {
    case CellKind::kRail: return LDWire::kRail;
    case CellKind::kLink: return LDWire::kLink;
    case CellKind::kFiller: return wired ? LDWire::kFillerWired : LDWire::kFillerBlank;
    case CellKind::kConnect: {
        if ((arms & kUp) != 0)
            type = (arms & kDown) != 0 ? 3 : 2;
        return type == 2 ? LDWire::kConnect2 : type == 3 ? LDWire::kConnect3 : LDWire::kConnect1;
    }
    case CellKind::kConnectEnd: {
        if (type == 2 && (arms & kDown) != 0)
            type = 3;
        return type == 2   ? LDWire::kConnectEnd2
               : type == 3 ? LDWire::kConnectEnd3
                           : LDWire::kConnectEnd1;
    }
    case CellKind::kElement:
    case CellKind::kVert: break;
    }
    return LDWire::kVertical;
}

// Every wiring code looked up by the cell's fields packed in a byte, so that a cell's word is
// worked out without a branch on its kind.
struct WireTable {
    LDWire code[256] = {};
    static constexpr unsigned IndexOf(CellKind kind, int type, bool wired, unsigned arms) {
        return static_cast<unsigned>(kind) << 5 | (static_cast<unsigned>(type) & 3u) << 3 |
               (wired ? 4u : 0u) | (arms & 3u);
    }
    constexpr WireTable() {
        for (unsigned kind = 0; kind <= static_cast<unsigned>(CellKind::kVert); ++kind)
            for (int type = 0; type < 4; ++type)
                for (unsigned wired = 0; wired < 2; ++wired)
                    for (unsigned arms = 0; arms < 4; ++arms)
                        code[IndexOf(static_cast<CellKind>(kind), type, wired != 0, arms)] =
                            WireOf(static_cast<CellKind>(kind), type, wired != 0, arms);
    }
};

constexpr WireTable kWireTable;

// The word of a wiring cell of the grid, from its fields.
LDCell WordOf(const Cell& cell) {
    return LDCell::Of(
        kWireTable.code[WireTable::IndexOf(cell.kind, cell.type, cell.wired != 0, cell.arms)]);
}

Cell Wiring(CellKind kind, int type, int wired) {
    Cell cell{LDCell(), 0, kind, static_cast<signed char>(type), static_cast<unsigned char>(wired),
              0};
    cell.word = WordOf(cell);
    return cell;
}

Cell Filler(int wired) {
    return Wiring(CellKind::kFiller, 0, wired);
}

Cell Connection(CellKind kind, int type) {
    return Wiring(kind, type, 0);
}

void PadTo(GridRow* row, std::size_t column, int wired) {
    if (row->size() < column)
        row->FillTo(column, Filler(wired));
}

// A vertical line of a group: at its opening or closing column, from its top row down to the row
// of the last leg it joins.
struct Vertical {
    std::size_t column;
    std::size_t top;
    std::size_t bottom;
};

// A group being laid out: its top row, the column where it opens, where the first rows of its
// legs start in the list of legs (the open groups' legs are kept there innermost last), and the
// lowest row its legs have taken.
struct GroupFrame {
    std::size_t top;
    std::size_t column;
    std::size_t firstLeg;
    std::size_t lowest;
};

// Lists that grew past this many entries for one very large rung are given back after it.
constexpr std::size_t kKeptCapacity = 4096;

// Cells an input row starts with room for.
constexpr std::size_t kInputCells = 16;

template <class T>
void ClearKeepingLittle(std::vector<T>* list) {
    if (list->capacity() > kKeptCapacity)
        std::vector<T>().swap(*list);
    else
        list->clear();
}

void ClearKeepingLittle(GridRow* row) {
    if (row->capacity() > kKeptCapacity)
        *row = GridRow();
    else
        row->clear();
}

} // namespace

struct LDBranchTree::Workspace {
    std::vector<GridRow> grid; // rows [0, rows) are those of the layout under way
    std::size_t rows = 0;
    std::size_t taken = 0; // the most rows a layout took since the last Reset
    std::vector<Vertical> verticals;
    std::vector<GroupFrame> groups; // the open groups, innermost last
    std::vector<std::size_t> legs;  // the first row of each leg of the open groups
};

LDBranchTree::LDBranchTree(LDArena* arena)
    : m_pInput(std::make_unique<CLDBranch>(-1, arena)), m_pArena(arena) {
    m_pInput->SetHolding();
}

LDBranchTree::~LDBranchTree() = default;

void LDBranchTree::Add(Event event) {
    m_Operations.push_back({event, static_cast<std::uint32_t>(m_pInput->GetCount())});
}

void LDBranchTree::OpenGroup() {
    Add(kOpen);
    ++m_nOpenGroups;
}

bool LDBranchTree::StartNextLeg() {
    if (m_nOpenGroups == 0)
        return false;
    Add(kNextLeg);
    return true;
}

bool LDBranchTree::CloseGroup() {
    if (m_nOpenGroups == 0)
        return false;
    Add(kClose);
    --m_nOpenGroups;
    return true;
}

void LDBranchTree::CloseOpenGroups() {
    while (CloseGroup()) {
    }
}

void LDBranchTree::Reset() {
    // The input row is emptied for the next rung; one that still owns elements goes with them,
    // and one grown for a very large rung is given back.
    if (!m_pInput->ResetKeepingRoom(kKeptCapacity))
        m_pInput = std::make_unique<CLDBranch>(-1, m_pArena);
    m_pInput->SetHolding();
    // Room for a rung of common size at once, instead of growing to it step by step.
    m_pInput->ReserveCells(kInputCells);
    ClearKeepingLittle(&m_Operations);
    m_nOpenGroups = 0;
    m_bSealedEveryElement = false;
    if (m_pWork) {
        Workspace& work = *m_pWork;
        if (work.grid.size() > kKeptCapacity)
            work.grid.resize(kKeptCapacity);
        // Only the rows the rung's layouts took can have grown: the others were given back
        // their room at an earlier rung's end, and are emptied when next taken.
        const std::size_t taken = std::min(work.taken, work.grid.size());
        for (std::size_t row = 0; row < taken; ++row)
            ClearKeepingLittle(&work.grid[row]);
        work.rows = 0;
        work.taken = 0;
        ClearKeepingLittle(&work.verticals);
        ClearKeepingLittle(&work.groups);
        ClearKeepingLittle(&work.legs);
    }
}

void LDBranchTree::LayOut(int rungNumber, std::vector<LDRowPtr>* rows, bool inArena) {
    rows->clear();
    // The elements of a layout in the arena (the rung's last) are final: each is sealed as it
    // is placed, while it is at hand, when it owns nothing outside the arena.
    const bool seal = inArena && m_pArena != nullptr;
    bool sealedEvery = seal;
    m_bSealedEveryElement = false;
    const LDCell* const input = m_pInput->GetCellAt(0);
    const std::size_t inputCount = static_cast<std::size_t>(m_pInput->GetCount());
    // A rung that received no instruction has no row.
    if (m_Operations.empty() && inputCount == 0)
        return;
    if (!m_pWork)
        m_pWork = std::make_unique<Workspace>();
    Workspace& work = *m_pWork;
    std::vector<GridRow>& grid = work.grid;
    std::vector<Vertical>& verticals = work.verticals;
    std::vector<GroupFrame>& groups = work.groups;
    std::vector<std::size_t>& legs = work.legs;
    verticals.clear();
    groups.clear();
    legs.clear();
    work.rows = 0;
    std::size_t current = 0; // the row of the series being laid out

    // The grid's rows from an earlier layout are emptied as they are taken again.
    auto rowAt = [&](std::size_t row) -> GridRow& {
        while (work.rows <= row) {
            if (work.rows == grid.size())
                grid.emplace_back();
            else
                grid[work.rows].clear();
            ++work.rows;
            work.taken = std::max(work.taken, work.rows);
        }
        return grid[row];
    };

    rowAt(0).push_back(Wiring(CellKind::kRail, 0, 0));

    // An element's column is final once it is placed: cells are only ever appended behind it.
    auto place = [&](GridRow& row, LDCell source) {
        CLDElt* const element = ElementOf(source);
        const int kind = element->GetKind();
        if (kind == kKindEndOfRung) {
            if (!row.empty() && row.back().kind == CellKind::kElement &&
                IsJumpOrReturnKind(row.back().elementKind))
                return;
        } else if (TakesLink(kind) && !row.empty() && WantsLinkAfter(row.back())) {
            row.push_back(Connection(CellKind::kLink, 0));
        }
        if (!source.IsWire()) {
            element->SetColumn(static_cast<int>(row.size()));
            element->SetRung(rungNumber);
            if (seal)
                sealedEvery &= element->SealIfArenaOnly();
        }
        row.push_back({source, kind, CellKind::kElement, 0, 0, 0});
    };

    auto open = [&](std::size_t rowIndex) {
        GridRow& row = rowAt(rowIndex);
        GroupFrame opened{rowIndex, row.size(), legs.size(), rowIndex};
        // A group that follows a group's closing, or opens a leg, opens in that same column.
        if (!row.empty() && IsConnection(row.back()))
            opened.column = row.size() - 1;
        else
            row.push_back(Connection(CellKind::kConnect, 1));
        legs.push_back(rowIndex);
        groups.push_back(opened);
    };

    // The next leg of the innermost group goes on the row below the lowest one the legs before it
    // took.
    auto startLeg = [&](GroupFrame& group) {
        const std::size_t rowIndex = group.lowest + 1;
        legs.push_back(rowIndex);
        group.lowest = rowIndex;
        GridRow& row = rowAt(rowIndex);
        // The row may already end in this column with the closing or the vertical of the group
        // before: the leg starts from it.
        if (!(row.size() == group.column + 1 && IsConnection(row.back()))) {
            PadTo(&row, group.column, 0);
            row.push_back(Connection(CellKind::kConnect, 2));
        }
        return rowIndex;
    };

    // Closes the innermost group, whose legs are the last of the list.
    auto close = [&](const GroupFrame& group) {
        const std::size_t* legRows = legs.data() + group.firstLeg;
        const std::size_t legCount = legs.size() - group.firstLeg;
        // The closing column: behind the longest leg; a leg that ends with a closing of its own
        // closes in that column.
        std::size_t column = group.column + 1;
        for (std::size_t i = 0; i < legCount; ++i) {
            const GridRow& row = grid[legRows[i]];
            const bool closed = row.back().kind == CellKind::kConnectEnd;
            column = std::max(column, row.size() - (closed ? 1 : 0));
        }
        // The closing vertical runs down to the lowest leg that reaches the closing.
        std::size_t bottom = group.top;
        for (std::size_t i = legCount; i-- > 1;) {
            if (!EndsOpen(grid[legRows[i]])) {
                bottom = legRows[i];
                break;
            }
        }
        auto closeRow = [&](std::size_t rowIndex, int type, bool reaches) {
            GridRow& row = grid[rowIndex];
            if (row.size() == column + 1 && row.back().kind == CellKind::kConnectEnd)
                return;
            PadTo(&row, column, reaches ? 1 : 0);
            // When no lower leg reaches the closing, the top row goes on without one.
            if (rowIndex == group.top && bottom == group.top && legCount > 1)
                return;
            if (rowIndex <= bottom)
                row.push_back(reaches || rowIndex == group.top
                                  ? Connection(CellKind::kConnectEnd, type)
                                  : Connection(CellKind::kVert, 0));
        };
        // The top row closes with type 1 when it is the rung's first row, else with type 3.
        closeRow(group.top, group.top == 0 ? 1 : 3, !EndsOpen(grid[group.top]));
        // The rows the closing vertical crosses get their vertical element with the others, at
        // the end: a group nested in a first leg shares the rows of the groups around it.
        for (std::size_t i = 1; i < legCount; ++i)
            closeRow(legRows[i], 2, !EndsOpen(grid[legRows[i]]));
        if (legRows[legCount - 1] > group.top)
            verticals.push_back({group.column, group.top, legRows[legCount - 1]});
        if (bottom > group.top)
            verticals.push_back({column, group.top, bottom});
    };

    // A group closed: the series that holds it goes on, and the group's rows count for the
    // leg that holds it.
    auto closeInnermost = [&]() {
        const GroupFrame group = groups.back();
        close(group);
        legs.resize(group.firstLeg);
        groups.pop_back();
        if (!groups.empty())
            groups.back().lowest = std::max(groups.back().lowest, group.lowest);
        current = group.top;
    };

    // The elements go to the row of the current series, which only a group's opening, next leg
    // or closing changes (and only they add rows to the grid, moving its rows): the row and the
    // input row's cells are held at hand between them.
    std::size_t placed = 0; // the input row's elements placed so far
    auto placeUpTo = [&](std::size_t count, GridRow& row) {
        for (const std::size_t end = std::min(count, inputCount); placed < end; ++placed)
            place(row, input[placed]);
    };
    GridRow* currentRow = &rowAt(current);
    for (const Operation& operation : m_Operations) {
        placeUpTo(operation.elementsBefore, *currentRow);
        switch (operation.event) {
        case kOpen: open(current); break;
        case kNextLeg:
            if (!groups.empty())
                current = startLeg(groups.back());
            break;
        case kClose:
            if (!groups.empty())
                closeInnermost();
            break;
        }
        currentRow = &rowAt(current);
    }
    placeUpTo(inputCount, *currentRow);
    // Groups still open close at the end.
    while (!groups.empty())
        closeInnermost();

    // Where vertical lines meet a connection it takes the type that draws them; a row the line
    // crosses without a connection gets a vertical element. Lines of one column that meet or
    // overlap are one line, walked once. The lines mostly come in that order already (groups
    // in series, one after another): only other orders are sorted.
    auto before = [](const Vertical& a, const Vertical& b) {
        return a.column != b.column ? a.column < b.column : a.top < b.top;
    };
    if (!std::is_sorted(verticals.begin(), verticals.end(), before))
        std::sort(verticals.begin(), verticals.end(), before);
    for (std::size_t first = 0; first < verticals.size();) {
        Vertical line = verticals[first];
        std::size_t next = first + 1;
        for (; next < verticals.size() && verticals[next].column == line.column &&
               verticals[next].top <= line.bottom;
             ++next)
            line.bottom = std::max(line.bottom, verticals[next].bottom);
        first = next;
        for (std::size_t rowIndex = line.top; rowIndex <= line.bottom; ++rowIndex) {
            GridRow& row = grid[rowIndex];
            if (row.size() <= line.column) {
                PadTo(&row, line.column, 0);
                row.push_back(Connection(CellKind::kVert, 0));
            }
            Cell& cell = row[line.column];
            if (cell.kind == CellKind::kFiller && cell.wired == 0)
                cell = Connection(CellKind::kVert, 0);
            if (rowIndex > line.top)
                cell.arms |= kUp;
            if (rowIndex < line.bottom)
                cell.arms |= kDown;
            if (cell.kind != CellKind::kElement)
                cell.word = WordOf(cell);
        }
    }

    const std::size_t rowCount = work.rows;
    rows->reserve(rowCount);
    for (std::size_t r = 0; r < rowCount; ++r) {
        // Every row is created bare and takes room for exactly its cells; the first row's rail
        // is its first cell, so that it needs no room before that.
        // A row of the last layout has its cells in the arena at once, where the rung would
        // move them when it takes its elements.
        const bool rowInArena = inArena && m_pArena != nullptr;
        if (rowInArena)
            rows->emplace_back(m_pArena->Create<CLDBranch>(-1, m_pArena), LDRowDeleter{true});
        else
            rows->emplace_back(new CLDBranch(-1, m_pArena), LDRowDeleter{false});
        CLDBranch& row = *rows->back();
        row.SetRungNumber(rungNumber);
        const GridRow& cells = grid[r];
        if (rowInArena)
            row.ReserveCellsInArena(cells.size());
        else
            row.ReserveCells(cells.size());
        const Cell* const words = &cells[0];
        row.AppendPlacedCells(cells.size(), [words](std::size_t i) { return words[i].word; });
        if (r > 0)
            (*rows)[r - 1]->InsertBelow(&row);
    }
    m_bSealedEveryElement = sealedEvery;
}

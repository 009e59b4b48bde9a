#include "rung/BranchTree.h"

#include <algorithm>

#include "elements/Wiring.h"

namespace {

// One cell of the grid the layout fills before it builds the rows: what stands at a column of a
// row. Connection cells learn at the end which vertical lines meet them, and take their type from
// that.
enum class CellKind : unsigned char { kRail, kElement, kLink, kFiller, kConnect, kConnectEnd, kVert };

constexpr unsigned char kUp = 1;
constexpr unsigned char kDown = 2;

struct Cell {
    CLDElt* element; // a real element, or the shared element of a wiring cell of the input
    LDCell source;   // elements: the input row's cell
    CellKind kind;
    signed char type;    // connections: 1, 2 or 3
    unsigned char wired; // fillers
    unsigned char arms;  // connections: kUp, kDown
};

using GridRow = std::vector<Cell>;

bool IsJumpOrReturn(const CLDElt* element) {
    return element != nullptr &&
           (element->GetKind() == kKindJump || element->GetKind() == kKindReturn);
}

// The link rule: contacts, coils, function blocks and links want a link before the next symbol.
bool WantsLinkAfter(const Cell& cell) {
    if (cell.kind == CellKind::kLink)
        return true;
    if (cell.kind != CellKind::kElement)
        return false;
    const int kind = cell.element->GetKind();
    return kind >= 5 && kind <= 15;
}

// Contacts, coils and function blocks are appended behind a link when the row wants one.
bool TakesLink(const CLDElt* element) {
    const int kind = element->GetKind();
    return (kind >= 5 && kind <= 16);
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
        return IsJumpOrReturn(last.element);
    return last.kind == CellKind::kFiller && last.wired == 0;
}

Cell Filler(int wired) {
    return {nullptr, LDCell(), CellKind::kFiller, 0, static_cast<unsigned char>(wired), 0};
}

Cell Connection(CellKind kind, int type) {
    return {nullptr, LDCell(), kind, static_cast<signed char>(type), 0, 0};
}

void PadTo(GridRow* row, std::size_t column, int wired) {
    while (row->size() < column)
        row->push_back(Filler(wired));
}

// A vertical line of a group: at its opening or closing column, from its top row down to the row
// of the last leg it joins.
struct Vertical {
    std::size_t column;
    std::size_t top;
    std::size_t bottom;
};

// A group being laid out: its top row, the column where it opens, the first row of each leg
// started so far, and the lowest row its legs have taken.
struct GroupFrame {
    std::size_t top;
    std::size_t column;
    std::vector<std::size_t> legRows;
    std::size_t lowest;
};

} // namespace

LDBranchTree::LDBranchTree(LDArena* arena)
    : m_pInput(std::make_unique<CLDBranch>(-1, arena)), m_pArena(arena) {
    m_pInput->SetHolding();
}

LDBranchTree::~LDBranchTree() = default;

void LDBranchTree::Absorb() {
    const int count = m_pInput->GetCount();
    for (; m_nAbsorbed < count; ++m_nAbsorbed)
        m_Events.push_back(m_nAbsorbed);
}

void LDBranchTree::OpenGroup() {
    Absorb();
    m_Events.push_back(kOpen);
    ++m_nOpenGroups;
}

bool LDBranchTree::StartNextLeg() {
    if (m_nOpenGroups == 0)
        return false;
    Absorb();
    m_Events.push_back(kNextLeg);
    return true;
}

bool LDBranchTree::CloseGroup() {
    if (m_nOpenGroups == 0)
        return false;
    Absorb();
    m_Events.push_back(kClose);
    --m_nOpenGroups;
    return true;
}

void LDBranchTree::CloseOpenGroups() {
    while (CloseGroup()) {
    }
}

std::vector<std::unique_ptr<CLDBranch>> LDBranchTree::LayOut(int rungNumber) {
    Absorb();
    // A rung that received no instruction has no row.
    if (m_Events.empty())
        return {};
    // A rung is laid out once it is read: it keeps no room for more items.
    m_Events.shrink_to_fit();
    m_pInput->ShrinkToFit();

    std::vector<GridRow> grid(1);
    grid[0].push_back({nullptr, LDCell(), CellKind::kRail, 0, 0, 0});
    std::vector<Vertical> verticals;
    std::vector<GroupFrame> groups; // the open groups, innermost last
    std::size_t current = 0;        // the row of the series being laid out

    auto rowAt = [&](std::size_t row) -> GridRow& {
        while (grid.size() <= row)
            grid.emplace_back();
        return grid[row];
    };

    auto place = [&](std::size_t rowIndex, LDCell source) {
        CLDElt* element = ElementOf(source);
        GridRow& row = rowAt(rowIndex);
        if (element->GetKind() == kKindEndOfRung) {
            if (!row.empty() && row.back().kind == CellKind::kElement &&
                IsJumpOrReturn(row.back().element))
                return;
        } else if (TakesLink(element) && !row.empty() && WantsLinkAfter(row.back())) {
            row.push_back(Connection(CellKind::kLink, 0));
        }
        row.push_back({element, source, CellKind::kElement, 0, 0, 0});
    };

    auto open = [&](std::size_t rowIndex) {
        GridRow& row = rowAt(rowIndex);
        GroupFrame opened{rowIndex, row.size(), {rowIndex}, rowIndex};
        // A group that follows a group's closing, or opens a leg, opens in that same column.
        if (!row.empty() && IsConnection(row.back()))
            opened.column = row.size() - 1;
        else
            row.push_back(Connection(CellKind::kConnect, 1));
        groups.push_back(std::move(opened));
    };

    // The next leg goes on the row below the lowest one the legs before it took.
    auto startLeg = [&](GroupFrame& group) {
        const std::size_t rowIndex = group.lowest + 1;
        group.legRows.push_back(rowIndex);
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

    auto close = [&](const GroupFrame& group) {
        const std::vector<std::size_t>& legRows = group.legRows;
        // The closing column: behind the longest leg; a leg that ends with a closing of its own
        // closes in that column.
        std::size_t column = group.column + 1;
        for (std::size_t rowIndex : legRows) {
            const GridRow& row = grid[rowIndex];
            const bool closed = row.back().kind == CellKind::kConnectEnd;
            column = std::max(column, row.size() - (closed ? 1 : 0));
        }
        // The closing vertical runs down to the lowest leg that reaches the closing.
        std::size_t bottom = group.top;
        for (std::size_t i = legRows.size(); i-- > 1;) {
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
            if (rowIndex == group.top && bottom == group.top && legRows.size() > 1)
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
        for (std::size_t i = 1; i < legRows.size(); ++i)
            closeRow(legRows[i], 2, !EndsOpen(grid[legRows[i]]));
        if (legRows.back() > group.top)
            verticals.push_back({group.column, group.top, legRows.back()});
        if (bottom > group.top)
            verticals.push_back({column, group.top, bottom});
    };

    // A group closed: the series that holds it goes on, and the group's rows count for the
    // leg that holds it.
    auto closeInnermost = [&]() {
        const GroupFrame group = std::move(groups.back());
        groups.pop_back();
        close(group);
        if (!groups.empty())
            groups.back().lowest = std::max(groups.back().lowest, group.lowest);
        current = group.top;
    };

    for (const std::int32_t event : m_Events) {
        switch (event) {
        case kOpen: open(current); break;
        case kNextLeg:
            if (!groups.empty())
                current = startLeg(groups.back());
            break;
        case kClose:
            if (!groups.empty())
                closeInnermost();
            break;
        default: place(current, *m_pInput->GetCellAt(event)); break;
        }
    }
    // Groups still open close at the end.
    while (!groups.empty())
        closeInnermost();

    // Where vertical lines meet a connection it takes the type that draws them; a row the line
    // crosses without a connection gets a vertical element. Lines of one column that meet or
    // overlap are one line, walked once.
    std::sort(verticals.begin(), verticals.end(), [](const Vertical& a, const Vertical& b) {
        return a.column != b.column ? a.column < b.column : a.top < b.top;
    });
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
        }
    }

    std::vector<std::unique_ptr<CLDBranch>> rows;
    rows.reserve(grid.size());
    for (std::size_t r = 0; r < grid.size(); ++r) {
        rows.push_back(std::make_unique<CLDBranch>(r == 0 ? rungNumber : -1, m_pArena));
        CLDBranch& row = *rows.back();
        row.ReserveCells(grid[r].size());
        if (r != 0)
            row.SetRungNumber(rungNumber);
        for (const Cell& cell : grid[r]) {
            switch (cell.kind) {
            case CellKind::kRail: break; // the first row's constructor gave it the rail
            case CellKind::kElement: row.AppendKept(cell.source); break;
            case CellKind::kLink: row.AppendLink(); break;
            case CellKind::kFiller: row.AppendFiller(cell.wired); break;
            case CellKind::kVert: row.AddConnectVert(); break;
            case CellKind::kConnect: {
                int type = cell.type;
                if ((cell.arms & kUp) != 0)
                    type = (cell.arms & kDown) != 0 ? 3 : 2;
                row.AppendConnect(type);
                break;
            }
            case CellKind::kConnectEnd: {
                int type = cell.type;
                if (type == 2 && (cell.arms & kDown) != 0)
                    type = 3;
                row.AppendConnectEnd(type);
                break;
            }
            }
        }
        if (r > 0)
            rows[r - 1]->InsertBelow(&row);
    }
    return rows;
}

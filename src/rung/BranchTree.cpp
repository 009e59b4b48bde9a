#include "rung/BranchTree.h"

#include <algorithm>

#include "elements/ConnectElements.h"
#include "elements/FlowElements.h"

namespace {

// One cell of the grid the layout fills before it builds the rows: what stands at a column of a
// row. Connection cells learn at the end which vertical lines meet them, and take their type from
// that.
enum class CellKind : unsigned char { kRail, kElement, kLink, kFiller, kConnect, kConnectEnd, kVert };

constexpr unsigned char kUp = 1;
constexpr unsigned char kDown = 2;

struct Cell {
    CLDElt* element;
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
    return {nullptr, CellKind::kFiller, 0, static_cast<unsigned char>(wired), 0};
}

Cell Connection(CellKind kind, int type) {
    return {nullptr, kind, static_cast<signed char>(type), 0, 0};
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

// A group being laid out: its top row, the column where it opens and the first row of each leg
// started so far.
struct GroupFrame {
    int group;
    std::size_t top;
    std::size_t column;
    std::size_t nextLegRow;
    std::vector<std::size_t> legRows;
};

// A series being laid out, on its row, with the next of its items.
struct SeriesFrame {
    int series;
    std::size_t next;
    std::size_t row;
    int leg; // index of the series among its group's legs; -1 for the rung's own series
};

} // namespace

LDBranchTree::LDBranchTree(LDArena* arena)
    : m_pInput(std::make_unique<CLDBranch>(-1, arena)), m_pArena(arena), m_Series(1) {
    m_pInput->SetHolding();
}

LDBranchTree::~LDBranchTree() = default;

void LDBranchTree::Absorb() {
    const int count = m_pInput->GetCount();
    std::vector<Item>& series = m_Series[static_cast<std::size_t>(m_nCurrentSeries)];
    for (; m_nAbsorbed < count; ++m_nAbsorbed)
        series.push_back({m_nAbsorbed, false});
}

void LDBranchTree::OpenGroup() {
    Absorb();
    const int group = static_cast<int>(m_Groups.size());
    const int leg = static_cast<int>(m_Series.size());
    m_Series[static_cast<std::size_t>(m_nCurrentSeries)].push_back({group, true});
    m_Groups.push_back({{leg}});
    m_Series.emplace_back();
    m_OpenGroups.push_back(group);
    m_nCurrentSeries = leg;
}

bool LDBranchTree::StartNextLeg() {
    if (m_OpenGroups.empty())
        return false;
    Absorb();
    const int leg = static_cast<int>(m_Series.size());
    m_Groups[static_cast<std::size_t>(m_OpenGroups.back())].legs.push_back(leg);
    m_Series.emplace_back();
    m_nCurrentSeries = leg;
    return true;
}

bool LDBranchTree::CloseGroup() {
    if (m_OpenGroups.empty())
        return false;
    Absorb();
    m_OpenGroups.pop_back();
    // The series that holds the group goes on: the last leg of the next group out, or the rung's.
    m_nCurrentSeries =
        m_OpenGroups.empty()
            ? 0
            : m_Groups[static_cast<std::size_t>(m_OpenGroups.back())].legs.back();
    return true;
}

void LDBranchTree::CloseOpenGroups() {
    while (CloseGroup()) {
    }
}

std::vector<std::unique_ptr<CLDBranch>> LDBranchTree::LayOut(int rungNumber) {
    Absorb();
    // A rung that received no instruction has no row.
    if (m_Series[0].empty())
        return {};

    // Rows each series and group takes: a group stacks its legs, a series is as tall as its
    // tallest item. Every group is created after the series that holds it, and its legs after
    // it, so walking the groups backwards meets every group after those it holds.
    std::vector<std::size_t> groupHeight(m_Groups.size(), 1);
    auto seriesHeight = [&](int series) {
        std::size_t height = 1;
        for (const Item& item : m_Series[static_cast<std::size_t>(series)])
            if (item.group)
                height = std::max(height, groupHeight[static_cast<std::size_t>(item.index)]);
        return height;
    };
    std::vector<std::size_t> legHeight(m_Series.size(), 1);
    for (std::size_t g = m_Groups.size(); g-- > 0;) {
        std::size_t height = 0;
        for (int leg : m_Groups[g].legs) {
            legHeight[static_cast<std::size_t>(leg)] = seriesHeight(leg);
            height += legHeight[static_cast<std::size_t>(leg)];
        }
        groupHeight[g] = height;
    }

    std::vector<GridRow> grid(1);
    grid[0].push_back({nullptr, CellKind::kRail, 0, 0, 0});
    std::vector<Vertical> verticals;
    std::vector<GroupFrame> groups;
    std::vector<SeriesFrame> frames;
    frames.push_back({0, 0, 0, -1});

    auto rowAt = [&](std::size_t row) -> GridRow& {
        while (grid.size() <= row)
            grid.emplace_back();
        return grid[row];
    };

    auto place = [&](std::size_t rowIndex, CLDElt* element) {
        GridRow& row = rowAt(rowIndex);
        if (element->GetKind() == kKindEndOfRung) {
            if (!row.empty() && row.back().kind == CellKind::kElement &&
                IsJumpOrReturn(row.back().element))
                return;
        } else if (TakesLink(element) && !row.empty() && WantsLinkAfter(row.back())) {
            row.push_back(Connection(CellKind::kLink, 0));
        }
        row.push_back({element, CellKind::kElement, 0, 0, 0});
    };

    auto open = [&](std::size_t rowIndex, int group) {
        GridRow& row = rowAt(rowIndex);
        GroupFrame opened{group, rowIndex, row.size(), rowIndex, {rowIndex}};
        // A group that follows a group's closing, or opens a leg, opens in that same column.
        if (!row.empty() && IsConnection(row.back()))
            opened.column = row.size() - 1;
        else
            row.push_back(Connection(CellKind::kConnect, 1));
        const int first = m_Groups[static_cast<std::size_t>(group)].legs.front();
        opened.nextLegRow = rowIndex + legHeight[static_cast<std::size_t>(first)];
        groups.push_back(std::move(opened));
        frames.push_back({first, 0, rowIndex, 0});
    };

    auto startLeg = [&](GroupFrame& group, int leg) {
        const std::size_t rowIndex = group.nextLegRow;
        const int series = m_Groups[static_cast<std::size_t>(group.group)]
                               .legs[static_cast<std::size_t>(leg)];
        group.nextLegRow += legHeight[static_cast<std::size_t>(series)];
        group.legRows.push_back(rowIndex);
        GridRow& row = rowAt(rowIndex);
        // The row may already end in this column with the closing or the vertical of the group
        // before: the leg starts from it.
        if (!(row.size() == group.column + 1 && IsConnection(row.back()))) {
            PadTo(&row, group.column, 0);
            row.push_back(Connection(CellKind::kConnect, 2));
        }
        frames.push_back({series, 0, rowIndex, leg});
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
        std::size_t leg = 1;
        for (std::size_t rowIndex = group.top + 1; rowIndex <= std::max(bottom, legRows.back());
             ++rowIndex) {
            if (leg < legRows.size() && legRows[leg] == rowIndex) {
                closeRow(rowIndex, 2, !EndsOpen(grid[rowIndex]));
                ++leg;
            } else if (rowIndex < bottom) {
                GridRow& row = grid[rowIndex];
                if (row.size() == column + 1 && IsConnection(row.back()))
                    continue;
                PadTo(&row, column, 0);
                row.push_back(Connection(CellKind::kVert, 0));
            }
        }
        if (legRows.back() > group.top)
            verticals.push_back({group.column, group.top, legRows.back()});
        if (bottom > group.top)
            verticals.push_back({column, group.top, bottom});
    };

    while (!frames.empty()) {
        SeriesFrame& frame = frames.back();
        const std::vector<Item>& items = m_Series[static_cast<std::size_t>(frame.series)];
        if (frame.next < items.size()) {
            const Item item = items[frame.next++];
            const std::size_t rowIndex = frame.row;
            if (item.group)
                open(rowIndex, item.index);
            else
                place(rowIndex, m_pInput->GetElementAt(item.index));
            continue;
        }
        const int leg = frame.leg;
        frames.pop_back();
        if (leg < 0)
            break;
        GroupFrame& group = groups.back();
        const std::size_t legs = m_Groups[static_cast<std::size_t>(group.group)].legs.size();
        if (static_cast<std::size_t>(leg) + 1 < legs) {
            startLeg(group, leg + 1);
        } else {
            close(group);
            groups.pop_back();
        }
    }

    // Where vertical lines meet a connection it takes the type that draws them; a row the line
    // crosses without a connection gets a vertical element.
    for (const Vertical& line : verticals) {
        for (std::size_t rowIndex = line.top; rowIndex <= line.bottom; ++rowIndex) {
            GridRow& row = grid[rowIndex];
            PadTo(&row, line.column + 1, 0);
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
        if (r != 0)
            row.SetRungNumber(rungNumber);
        for (const Cell& cell : grid[r]) {
            switch (cell.kind) {
            case CellKind::kRail: break; // the first row's constructor gave it the rail
            case CellKind::kElement: row.AppendKept(cell.element); break;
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

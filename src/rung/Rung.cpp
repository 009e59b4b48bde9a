#include "rung/Rung.h"

#include <algorithm>
#include <cstdio>

#include "elements/ConnectElements.h"
#include "elements/FlowElements.h"
#include "settings/GlyphSettings.h"

namespace {

// A folio number zero-padded to `digits` digits, in the marker's own format.
std::string FormatFolio(const char* pattern, int digits, int folio) {
    char format[32];
    std::snprintf(format, sizeof format, pattern, digits);
    char text[300];
    std::snprintf(text, sizeof text, format, folio);
    return text;
}

// Each character of a text preceded by charWidth - 1 CodeText glyphs.
std::unique_ptr<std::string> SpreadText(const LDText& text, int charWidth) {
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

CLDRung::CLDRung(LDArena* arena) : m_pArena(arena) {}

CLDRung::~CLDRung() = default;

void CLDRung::SetOperandNumbers(int first, int second) {
    m_nOperand1 = first;
    m_nOperand2 = second;
}

CLDBranch* CLDRung::NewRow(int rungNumber) {
    m_Rows.push_back(std::make_unique<CLDBranch>(rungNumber, m_pArena));
    InvalidateWidths();
    CLDBranch* row = m_Rows.back().get();
    row->TrackClosedRows(&m_nClosedRows);
    return row;
}

CLDBranch* CLDRung::BottomRow() {
    if (m_pLowRow == nullptr)
        m_pLowRow = m_pFirstRow;
    while (m_pLowRow != nullptr && m_pLowRow->GetNext() != nullptr)
        m_pLowRow = m_pLowRow->GetNext();
    return m_pLowRow;
}

CLDBranch* CLDRung::CreateFirstRow() {
    CLDBranch* row = NewRow(m_nNumber);
    m_pFirstRow = row;
    m_pCurrentRow = row;
    return row;
}

void CLDRung::UseBranchTree() {
    if (!m_pTree)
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

void CLDRung::LayOutTree() {
    if (!m_pTree || !m_bTreeChanged)
        return;
    m_bTreeChanged = false;
    std::vector<std::unique_ptr<CLDBranch>> rows = m_pTree->LayOut(m_nNumber);
    m_Rows = std::move(rows);
    m_pFirstRow = m_Rows.empty() ? nullptr : m_Rows.front().get();
    m_pLowRow = nullptr;
    InvalidateWidths();
    if (m_bColumnsCounted) {
        int columns = 0;
        for (const auto& row : m_Rows)
            columns = std::max(columns, row->GetCount());
        m_nColumnCount = columns;
    }
}

CLDBranch* CLDRung::GetFirstRow() {
    LayOutTree();
    return m_pFirstRow;
}

CLDBranch* CLDRung::GetCurrentRow() {
    InvalidateWidths();
    if (m_pTree) {
        m_bTreeChanged = true;
        return m_pTree->GetInputRow();
    }
    if (m_pCurrentRow != nullptr)
        return m_pCurrentRow;
    if (m_pFirstRow != nullptr)
        return m_pFirstRow;
    return CreateFirstRow();
}

void CLDRung::SelectParentRow() {
    if (m_pCurrentRow != nullptr)
        m_pCurrentRow = m_pCurrentRow->GetParent();
}

void CLDRung::SelectOpenRow() {
    while (m_pCurrentRow != nullptr && m_pCurrentRow->IsOpen() == 0)
        SelectParentRow();
}

void CLDRung::SelectNextOpenRow() {
    if (m_pCurrentRow == nullptr)
        return;
    for (CLDBranch* row = m_pCurrentRow->GetNext(); row != nullptr; row = row->GetNext()) {
        if (row->IsOpen() == 1) {
            m_pCurrentRow = row;
            return;
        }
    }
}

void CLDRung::OpenBranch() {
    InvalidateWidths();
    if (m_pTree) {
        m_bTreeChanged = true;
        m_pTree->OpenGroup();
        return;
    }
    // A BND without its BST may have climbed past the top row: go on from the first row.
    if (m_pCurrentRow == nullptr && m_pFirstRow != nullptr)
        m_pCurrentRow = m_pFirstRow;

    // Reuse the first closed row below the current one.
    if (m_pCurrentRow != nullptr && m_nClosedRows > 0) {
        for (CLDBranch* reused = m_pCurrentRow->GetNext(); reused != nullptr;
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
                for (int n = m_pCurrentRow->GetCount() - parent->GetCount(); n > 0; --n)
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
        m_pCurrentRow = m_pFirstRow;
    }
    CLDBranch* current = m_pCurrentRow;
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
    if (m_pTree) {
        m_bColumnsCounted = true;
        m_bTreeChanged = true;
        LayOutTree();
        return;
    }
    int columns = 0;
    for (CLDBranch* row = m_pFirstRow; row != nullptr; row = row->GetNext())
        columns = std::max(columns, row->GetCount());
    m_nColumnCount = columns;
}

void CLDRung::Measure(LDDrawContext ctx) {
    LayOutTree();
    int columns = 0;
    for (CLDBranch* row = m_pFirstRow; row != nullptr; row = row->GetNext()) {
        row->Measure(ctx);
        columns = std::max(columns, row->GetCount());
    }
    m_ColumnWidths.assign(static_cast<std::size_t>(columns), -1);
    for (CLDBranch* row = m_pFirstRow; row != nullptr; row = row->GetNext()) {
        for (int i = 0; i < row->GetCount(); ++i) {
            int& width = m_ColumnWidths[static_cast<std::size_t>(i)];
            width = std::max(width, row->GetElementAt(i)->GetWidth());
        }
    }
    m_bWidthsKept = true;
}

int CLDRung::ComputeColumnWidth(int column) {
    int width = -1;
    for (CLDBranch* row = m_pFirstRow; row != nullptr; row = row->GetNext())
        if (CLDElt* element = row->GetElementAt(column))
            width = std::max(width, element->GetWidth());
    return width;
}

int CLDRung::GetColumnWidth(int column) {
    if (m_bWidthsKept && column >= 0 && column < static_cast<int>(m_ColumnWidths.size()))
        return m_ColumnWidths[static_cast<std::size_t>(column)];
    return ComputeColumnWidth(column);
}

int CLDRung::GetWidth() {
    int width = 0;
    for (CLDBranch* row = m_pFirstRow; row != nullptr; row = row->GetNext())
        width = std::max(width, row->GetTotalWidth());
    return width;
}

int CLDRung::GetColumnHeight(int column, int showReference) {
    if (column < 0 || column >= m_nColumnCount)
        return -1;
    int height = 0;
    for (CLDBranch* row = m_pFirstRow; row != nullptr; row = row->GetNext()) {
        CLDElt* element = row->GetElementAt(column);
        if (element == nullptr)
            continue;
        // A blank filler at the bottom of a column stands below everything drawn there.
        if (row->GetNext() == nullptr && IsBlankSynchro(element))
            continue;
        height += row->MeasuredText1Lines() + row->MeasuredText2Lines() +
                  (showReference != 0 ? 1 : 0) + element->GetSymbolHeight();
    }
    return height;
}

int CLDRung::GetHeight(int showReference) {
    int height = 0;
    for (int column = 0; column < m_nColumnCount; ++column)
        height = std::max(height, GetColumnHeight(column, showReference));
    return height;
}

int CLDRung::GetHeightBetween(CLDBranch* from, int allText1, int allText2, int showReference,
                              CLDBranch* until) {
    int height = 0;
    for (int column = 0; column < m_nColumnCount; ++column) {
        int total = 0;
        for (CLDBranch* row = from; row != nullptr && row != until; row = row->GetNext()) {
            total += allText1 != 0 ? row->MeasuredText1Lines() : row->GetMaxText1Lines(1);
            total += allText2 != 0 ? row->MeasuredText2Lines() : row->GetMaxText2Lines(1);
            total += showReference != 0 ? 1 : 0;
            CLDElt* element = row->GetElementAt(column);
            if (element != nullptr && !(row->GetNext() == nullptr && IsBlankSynchro(element)))
                total += element->GetSymbolHeight();
        }
        height = std::max(height, total);
    }
    return height;
}

int CLDRung::GetCommentHeaderLines() {
    if (!m_pszComment)
        return 1;
    return m_pszComment->find('\n') != std::string::npos ? 3 : 2;
}

int CLDRung::GetHeaderLines() {
    return 2;
}

int CLDRung::GetTotalSymbolHeight() {
    int height = 0;
    for (CLDBranch* row = m_pFirstRow; row != nullptr; row = row->GetNext())
        height += row->MeasuredSymbolHeight();
    return height;
}

int CLDRung::GetRowMeasure(CLDBranch* row, int what, int blocksOnly, int* index) {
    switch (what) {
    case 0:
    case 1:
        if (index != nullptr)
            *index = 0;
        if (row == nullptr)
            return 0;
        return what == 0 ? row->GetMaxText1Lines(blocksOnly) : row->GetMaxText2Lines(blocksOnly);
    case 2: {
        if (row == nullptr) {
            if (index != nullptr)
                *index = 0;
            return 0;
        }
        int height = 0;
        const int tallest = row->GetMaxSymbolHeight(&height);
        if (index != nullptr)
            *index = tallest;
        return height;
    }
    default: return 0;
    }
}

int CLDRung::GetMinSymbolWidthOf(CLDElt* element) {
    return element != nullptr ? element->GetMinSymbolWidth() : 0;
}

int CLDRung::GetFollowFolio(CLDElt* element) {
    if (element == nullptr || element->GetNext() == nullptr)
        return -1;
    if (element->GetKind() == kKindConnectEnd &&
        static_cast<CLDEltConnectEnd*>(element)->GetConnectType() != 0)
        return -1;
    if (IsBlankSynchro(element))
        return -1;
    return element->GetNext()->GetFolio();
}

int CLDRung::GetMarkerFolio(CLDElt* element) {
    if (element == nullptr || element->GetKind() == kKindConnect || IsBlankSynchro(element))
        return -1;
    return element->GetFolio();
}

int CLDRung::SetColumnFolio(int folio, int column) {
    int set = 0;
    for (CLDBranch* row = m_pFirstRow; row != nullptr; row = row->GetNext()) {
        if (CLDElt* element = row->GetElementAt(column)) {
            element->SetFolio(folio);
            ++set;
        }
    }
    return set;
}

std::string CLDRung::DrawCell(CLDBranch* row, LDDrawContext ctx, int firstColumn, int column,
                              int lastColumn, int line, int folio) {
    std::string cell;
    const int digits = g_Glyphs.DigitForFollowPrevious;

    // Which row, and which line of it, lies at this line of the column.
    CLDBranch* found = nullptr;
    bool blankRow = false;
    int kind = -1;
    int index = 0;
    int s = 0;
    for (CLDBranch* b = row; b != nullptr && found == nullptr; b = b->GetNext()) {
        const int t1 = b->MeasuredText1Lines();
        if (line < s + t1) {
            found = b, kind = kLineText1, index = line - s;
            break;
        }
        s += t1;
        const int t2 = b->MeasuredText2Lines();
        if (line < s + t2) {
            found = b, kind = kLineText2, index = line - s;
            break;
        }
        s += t2;
        if (CLDElt* element = b->GetElementAt(column)) {
            const int height = element->GetSymbolHeight();
            if (line < s + height) {
                found = b, kind = kLineSymbol, index = line - s;
                break;
            }
            s += height;
        } else {
            const int height = b->MeasuredSymbolHeight();
            if (line < s + height) {
                found = b, blankRow = true;
                break;
            }
            s += height;
        }
        if (ctx.ShowReference != 0) {
            if (line < s + 1) {
                found = b, kind = kLineReference, index = line - s;
                break;
            }
            s += 1;
        }
    }

    const int width = GetColumnWidth(column);
    CLDElt* element = found != nullptr && !blankRow ? found->GetElementAt(column) : nullptr;
    if (element == nullptr || element->GetFolio() != folio) {
        CLDElt* writer = m_pFirstRow != nullptr ? m_pFirstRow->GetFirst() : nullptr;
        if (writer == nullptr)
            writer = element;
        if (writer != nullptr)
            writer->AppendCells(&cell, nullptr, ctx.CharWidth, ctx.CharWidth * width);
        return cell;
    }

    ctx.LineIndex = index;
    ctx.CellWidth = width;
    const bool wireLine = kind == kLineSymbol && index == 0;
    bool marked = false;
    if (column == firstColumn && column != 0) {
        if (wireLine && GetMarkerFolio(element) != -1) {
            // The rung comes from the folio of the element to the left.
            CLDElt* left = found->GetElementAt(column - 1);
            cell += FormatFolio("%%0%dd ", digits, left != nullptr ? left->GetFolio() : -1);
            AppendGlyph(&cell, g_Glyphs.Previous);
            AppendGlyph(&cell, g_Glyphs.Link);
            marked = true;
        } else {
            element->AppendCells(&cell, nullptr, ctx.CharWidth, ctx.CharWidth * (digits + 1));
        }
    }
    if (!marked && kind == kLineReference) {
        // A connection below carries its vertical line up through the reference line.
        CLDBranch* below = found->GetNext();
        if (CLDElt* under = below != nullptr ? below->GetElementAt(column) : nullptr)
            ctx.CellWidth -= under->DrawVerticalLink(&cell);
    }
    element->DrawLine(ctx, &cell, kind);
    if (wireLine && column == lastColumn) {
        const int follow = GetFollowFolio(element);
        if (follow >= 0) {
            AppendGlyph(&cell, g_Glyphs.Follow);
            cell += FormatFolio(" %%0%dd", digits, follow);
        }
    }
    return cell;
}

void CLDRung::SetLabel(const char* text) {
    if (text != nullptr)
        m_pszLabel = std::string_view(text);
}

std::unique_ptr<std::string> CLDRung::GetLabelCells(int charWidth) {
    return SpreadText(m_pszLabel, charWidth);
}

void CLDRung::SetComment(const char* text) {
    if (text != nullptr)
        m_pszComment = std::string_view(text);
}

std::unique_ptr<std::string> CLDRung::GetCommentCells(int charWidth) {
    return SpreadText(m_pszComment, charWidth);
}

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

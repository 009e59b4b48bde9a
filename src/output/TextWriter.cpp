#include "output/TextWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "elements/ConnectElements.h"
#include "elements/FlowElements.h"
#include "elements/Wiring.h"
#include "output/PieceColumn.h"
#include "output/Sink.h"
#include "rung/Rung.h"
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

// Where a line of a piece lies in one column: its row, the kind of line and the index within
// that kind; row -1 below the piece's rows. `beyond` marks the lines between the bottom of the
// row's element and the top of the next row.
struct LinePlace {
    int row = -1;
    int kind = kLineText1;
    int index = 0;
    bool beyond = false;
};

// Walks the rows of a piece, column by column, as its lines are drawn top to bottom.
class PieceCursor {
  public:
    PieceCursor(const RungMeasure& rung, const FolioPiece& piece, int showReference)
        : m_Rung(rung), m_Piece(piece) {
        const int columns = piece.firstColumn >= 0 ? piece.endColumn - piece.firstColumn : 0;
        m_Columns.reserve(static_cast<std::size_t>(columns));
        for (int k = 0; k < columns; ++k)
            m_Columns.emplace_back(rung, piece, piece.firstColumn + k, showReference);
        m_nReference = showReference != 0 ? 1 : 0;
    }

    LinePlace Find(int column, int line) {
        LDPieceColumn& at = m_Columns[static_cast<std::size_t>(column - m_Piece.firstColumn)];
        while (at.HasNext() && line >= at.NextStart())
            at.Next();
        LinePlace place;
        if (at.AtEnd() || line < at.Start())
            return place;
        const auto r = static_cast<std::size_t>(at.Row());
        long long offset = line - at.Start();
        place.row = at.Row();
        if (offset < m_Rung.text1[r]) {
            place.kind = kLineText1;
        } else if ((offset -= m_Rung.text1[r]) < m_Rung.text2[r]) {
            place.kind = kLineText2;
        } else if ((offset -= m_Rung.text2[r]) < at.Symbol()) {
            place.kind = kLineSymbol;
        } else if ((offset -= at.Symbol()) < m_nReference) {
            place.kind = kLineReference;
        } else {
            place.kind = kLineSymbol;
            place.beyond = true;
            offset += at.Symbol();
        }
        place.index = static_cast<int>(offset);
        return place;
    }

    const RungMeasure& Rung() const { return m_Rung; }

  private:
    const RungMeasure m_Rung; // a view of the plan
    const FolioPiece& m_Piece;
    int m_nReference = 0;
    std::vector<LDPieceColumn> m_Columns;
};

// The piece of a vertical line that comes up from the element below into a line above it: the
// points of a group draw their own, and a vertical run crossing the row below goes on up too.
int DrawLinkFromBelow(CLDElt* under, std::string* cell) {
    if (under == nullptr)
        return 0;
    if (under->GetKind() == kKindConnectVert) {
        AppendGlyph(cell, g_Glyphs.ConnectVertical);
        return 1;
    }
    return under->DrawVerticalLink(cell);
}

void AppendCell(const FolioPlan& plan, const RungMeasure& m, const FolioPiece& piece,
                const LinePlace& at, int column, std::string* cell) {
    LDDrawContext ctx = plan.GetContext();
    const int digits = g_Glyphs.DigitForFollowPrevious;
    const int width = m.width[static_cast<std::size_t>(column)];
    CLDBranch* row = at.row >= 0 ? m.rows[static_cast<std::size_t>(at.row)] : nullptr;
    const LDCell* here = row != nullptr ? row->GetCellAt(column) : nullptr;
    if (here == nullptr) {
        if (!m.rows.empty() && m.rows.front()->GetFirst() != nullptr)
            CLDElt::AppendCells(cell, nullptr, ctx.CharWidth, ctx.CharWidth * width);
        return;
    }
    ctx.LineIndex = at.index;
    ctx.CellWidth = width;
    ctx.SymbolHeight = m.SymbolAt(at.row, column);
    ctx.FollowedBy = FollowerOf(row->GetCellAt(column + 1));
    const bool wireLine = at.kind == kLineSymbol && at.index == 0;
    const FolioMarker* markers = wireLine ? piece.MarkersOf(at.row) : nullptr;
    bool marked = false;
    if (column == piece.firstColumn && column != 0) {
        if (markers != nullptr && markers->previous != FolioMarker::kNone) {
            *cell += FormatFolio("%%0%dd ", digits, markers->previous);
            AppendGlyph(cell, g_Glyphs.Previous);
            AppendGlyph(cell, g_Glyphs.Link);
            marked = true;
        } else {
            CLDElt::AppendCells(cell, nullptr, ctx.CharWidth, ctx.CharWidth * (digits + 1));
        }
    }
    // The element of this column in the row below, whose vertical line may come up into this one.
    auto under = [&]() -> CLDElt* {
        CLDBranch* below = at.row + 1 < static_cast<int>(m.rows.size())
                               ? m.rows[static_cast<std::size_t>(at.row) + 1]
                               : nullptr;
        return below != nullptr ? below->GetElementAt(column) : nullptr;
    };
    if (at.beyond) {
        // Below a symbol shorter than its row: a vertical line from the row below goes on up
        // through it, the rest is blank.
        const int link = at.row + 1 < piece.endRow ? DrawLinkFromBelow(under(), cell) : 0;
        CLDElt::AppendCells(cell, nullptr, ctx.CharWidth, ctx.CharWidth * (width - link));
        return;
    }
    if (!marked && at.kind == kLineReference)
        ctx.CellWidth -= DrawLinkFromBelow(under(), cell);
    if (here->IsWire())
        DrawWireLine(here->Wire(), ctx, cell, at.kind);
    else
        here->Element()->DrawLine(ctx, cell, at.kind);
    if (markers != nullptr && column + 1 == piece.endColumn && markers->follow >= 0) {
        AppendGlyph(cell, g_Glyphs.Follow);
        *cell += FormatFolio(" %%0%dd", digits, markers->follow);
    }
}

void DrawLine(const FolioPlan& plan, const FolioPiece& piece, PieceCursor* cursor, int line,
              std::string* text) {
    text->clear();
    for (int column = piece.firstColumn; column >= 0 && column < piece.endColumn; ++column)
        AppendCell(plan, cursor->Rung(), piece, cursor->Find(column, line), column, text);
}

void WriteRungHeader(const FolioPlan& plan, const FolioPiece& piece, LDSink* sink) {
    CLDRung* rung = plan.GetRung(piece.rung).rung;
    sink->Write("", 0, true);
    char number[32];
    const int length = std::snprintf(number, sizeof number, "R%d\t", rung->GetNumber());
    sink->Write(number, static_cast<std::size_t>(length), false);
    switch (piece.header) {
    case LDRungHeader::kReduced: sink->Write("", 0, true); break;
    case LDRungHeader::kFull: {
        const int charWidth = plan.GetContext().CharWidth;
        if (plan.GetShowComment() != 0) {
            sink->Write("(*", 2, false);
            if (auto comment = rung->GetCommentCells(charWidth))
                sink->Write(*comment, false);
            sink->Write("*)", 2, false);
        }
        if (auto label = rung->GetLabelCells(charWidth))
            sink->Write(*label, false);
        sink->Write("", 0, true);
        break;
    }
    case LDRungHeader::kNone: break; // the first drawing line follows on the same line
    }
}

void WriteFolios(const FolioPlan& plan, LDSink* sink) {
    std::string line;
    const int showReference = plan.GetContext().ShowReference;
    for (int folio = 1; folio <= plan.GetFolioCount(); ++folio) {
        char header[32];
        const int length = std::snprintf(header, sizeof header, "###FOLIO %d", folio);
        sink->Write(header, static_cast<std::size_t>(length), true);
        for (const FolioPiece& piece : plan.GetPieces(folio)) {
            WriteRungHeader(plan, piece, sink);
            PieceCursor cursor(plan.GetRung(piece.rung), piece, showReference);
            for (int v = 0; v < piece.lines; ++v) {
                DrawLine(plan, piece, &cursor, v, &line);
                sink->Write(line, true);
            }
            if (!sink->Outcome().Ok())
                return;
        }
        sink->Flush();
    }
}

} // namespace

std::string DrawPieceLine(const FolioPlan& plan, const FolioPiece& piece, int line) {
    PieceCursor cursor(plan.GetRung(piece.rung), piece, plan.GetContext().ShowReference);
    std::string text;
    DrawLine(plan, piece, &cursor, line, &text);
    return text;
}

LDOutcome WriteTextFile(const FolioPlan& plan, std::FILE* sink) {
    LDSink out(sink);
    WriteFolios(plan, &out);
    out.Flush();
    return out.Outcome();
}

LDOutcome WriteTextFile(const FolioPlan& plan, const char* path) {
    std::FILE* file = nullptr;
    const LDOutcome opened = OpenOutputFile(path, &file);
    if (!opened.Ok())
        return opened;
    LDSink out(file, true);
    WriteFolios(plan, &out);
    return out.Close();
}

int WriteLine(const char* text, std::FILE* file, int newline) {
    if (file == nullptr)
        return -1;
    int written = -1;
    if (text != nullptr) {
        const std::size_t length = std::strlen(text);
        std::fwrite(text, 1, length, file);
        written = static_cast<int>(length);
    }
    if (newline != 0) {
        std::fputc('\n', file);
        written += 1;
    }
    std::fflush(file);
    return written;
}

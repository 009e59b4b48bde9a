#include "output/TextWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "elements/ConnectElements.h"
#include "elements/FlowElements.h"
#include "elements/Wiring.h"
#include "output/PieceColumn.h"
#include "output/Sink.h"
#include "rung/Rung.h"
#include "settings/GlyphSettings.h"

namespace {

// Appends a folio number of a marker as printf's "%0<digits>d" prints it: zero-padded to digits
// characters (the sign first), or, for a negative count, padded on the right with blanks to
// -digits characters. Written by hand: two formatted prints per marker took a sixth of the
// drawing's instructions.
void AppendFolioNumber(std::string* out, int digits, int folio) {
    char text[12];
    std::size_t n = 0;
    long long value = folio;
    const bool negative = value < 0;
    if (negative)
        value = -value;
    do {
        text[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    const long long length = static_cast<long long>(n) + (negative ? 1 : 0);
    if (negative)
        out->push_back('-');
    if (digits > length)
        out->append(static_cast<std::size_t>(digits - length), '0');
    while (n > 0)
        out->push_back(text[--n]);
    if (-static_cast<long long>(digits) > length)
        out->append(static_cast<std::size_t>(-static_cast<long long>(digits) - length), ' ');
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

// A cell of a line, worked out before the line is drawn. The contexts of all the line's cells
// are written before the first of them is passed on: a call that copies a context just written
// waits until the writes reach the cache, and that wait was most of the drawing's time.
// What depends only on the row and the column (the cell, its width, symbol height and follower)
// is worked out as the walk enters the row, not again for each of its lines.
struct CellPlan {
    LinePlace at;
    int row = kNoRow;             // the row the rest was worked out for
    int width = 0;                // of the column, in cells
    const LDCell* here = nullptr; // null past the end of the row
    LDDrawContext ctx;

    static constexpr int kNoRow = -2; // before the first line
};

// The columns' walks and the cells' plans of a piece, kept from piece to piece so that their
// memory is taken once for the whole drawing.
struct PieceRoom {
    std::vector<LDPieceColumn> columns;
    std::vector<CellPlan> cells;
};

// Walks the rows of a piece, column by column, as its lines are drawn top to bottom, and keeps
// what every cell of the piece shares.
class PieceCursor {
  public:
    PieceCursor(const FolioPlan& plan, const FolioPiece& piece, PieceRoom* room)
        : m_Rung(plan.GetRung(piece.rung)), m_Piece(piece), m_Context(plan.GetContext()),
          m_Columns(room->columns), m_Cells(room->cells) {
        const int showReference = m_Context.ShowReference;
        const int columns = piece.firstColumn >= 0 ? piece.endColumn - piece.firstColumn : 0;
        m_Columns.clear();
        m_Columns.reserve(static_cast<std::size_t>(columns));
        for (int k = 0; k < columns; ++k)
            m_Columns.emplace_back(m_Rung, piece, piece.firstColumn + k, showReference);
        m_nReference = showReference != 0 ? 1 : 0;
        m_bBlankPastRow = !m_Rung.rows.empty() && m_Rung.rows.front()->GetFirst() != nullptr;
        m_Cells.assign(static_cast<std::size_t>(columns), CellPlan());
    }
    // The columns' walks refer to this cursor's measures.
    PieceCursor(const PieceCursor&) = delete;
    PieceCursor& operator=(const PieceCursor&) = delete;

    // Where line `line` lies in the column. Written field by field into the caller's place: a
    // returned record was moved through the stack in pieces that the reads then waited for.
    // True when the column draws this line and every later one alike: past its rows, or below
    // the bottom of its last row by more than a line (no longer on a line of index 0).
    bool Find(int column, int line, LinePlace* place) {
        LDPieceColumn& at = m_Columns[static_cast<std::size_t>(column - m_Piece.firstColumn)];
        while (line >= at.NextStart())
            at.Next();
        place->beyond = false;
        if (at.AtEnd() || line < at.Start()) {
            place->row = -1;
            place->kind = kLineText1;
            place->index = 0;
            return at.AtEnd();
        }
        const auto r = static_cast<std::size_t>(at.Row());
        long long offset = line - at.Start();
        place->row = at.Row();
        if (offset < m_Rung.text1[r]) {
            place->kind = kLineText1;
        } else if ((offset -= m_Rung.text1[r]) < m_Rung.text2[r]) {
            place->kind = kLineText2;
        } else if ((offset -= m_Rung.text2[r]) < at.Symbol()) {
            place->kind = kLineSymbol;
        } else if ((offset -= at.Symbol()) < m_nReference) {
            place->kind = kLineReference;
        } else {
            place->kind = kLineSymbol;
            place->beyond = true;
            offset += at.Symbol();
        }
        place->index = static_cast<int>(offset);
        return !at.HasNext() && line > at.Bottom();
    }

    const RungMeasure& Rung() const { return m_Rung; }
    const FolioPiece& Piece() const { return m_Piece; }
    // The plan's drawing context.
    const LDDrawContext& Context() const { return m_Context; }
    // A column past the end of a row is drawn blank where the rung has a first element.
    bool BlankPastRow() const { return m_bBlankPastRow; }
    // Room for the cells of one line.
    std::vector<CellPlan>& Cells() { return m_Cells; }

  private:
    const RungMeasure m_Rung; // a view of the plan
    const FolioPiece& m_Piece;
    const LDDrawContext m_Context;
    int m_nReference = 0;
    bool m_bBlankPastRow = false;
    std::vector<LDPieceColumn>& m_Columns; // the room's
    std::vector<CellPlan>& m_Cells;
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

// The next use of an operand, named on the reference line, lies anywhere in the program: it is
// asked for into the cache from the wire line above, a few hundred cells before it is read.
inline void PrefetchNextUse(const LDCell* here) {
#if defined(__GNUC__)
    if (!here->IsWire())
        __builtin_prefetch(here->Element()->GetSameOperand());
#else
    (void)here;
#endif
}

void PlanCell(const PieceCursor& cursor, int column, CellPlan* cell) {
    const LinePlace& at = cell->at;
    if (at.row != cell->row) {
        const RungMeasure& m = cursor.Rung();
        cell->row = at.row;
        cell->width = m.width[static_cast<std::size_t>(column)];
        CLDBranch* row = at.row >= 0 ? m.rows[static_cast<std::size_t>(at.row)] : nullptr;
        cell->here = row != nullptr ? row->GetCellAt(column) : nullptr;
        if (cell->here != nullptr) {
            LDDrawContext& ctx = cell->ctx;
            ctx = cursor.Context();
            ctx.CellWidth = cell->width;
            ctx.SymbolHeight = m.SymbolAt(at.row, column);
            ctx.FollowedBy = FollowerOf(row->GetCellAt(column + 1));
        }
    }
    if (cell->here == nullptr || at.beyond)
        return;
    cell->ctx.LineIndex = at.index;
    if (cell->ctx.ShowReference != 0 && at.kind == kLineSymbol && at.index == 0)
        PrefetchNextUse(cell->here);
}

void DrawCellLine(const LDCell* here, const LDDrawContext& ctx, int lineKind, std::string* cell) {
    if (here->IsWire())
        DrawWireLineIn(here->Wire(), ctx, cell, lineKind);
    else
        here->Element()->DrawLineIn(ctx, cell, lineKind);
}

void AppendCell(const PieceCursor& cursor, const CellPlan* plan, int column, std::string* cell) {
    const RungMeasure& m = cursor.Rung();
    const FolioPiece& piece = cursor.Piece();
    const LinePlace& at = plan->at;
    const LDCell* here = plan->here;
    const int charWidth = cursor.Context().CharWidth;
    const int width = plan->width;
    if (here == nullptr) {
        if (cursor.BlankPastRow())
            CLDElt::AppendCells(cell, nullptr, charWidth, charWidth * width);
        return;
    }
    const int digits = g_Glyphs.DigitForFollowPrevious;
    // The markers stand on the wire line, before the first column and after the last.
    const bool wireLine = at.kind == kLineSymbol && at.index == 0;
    const bool edge = column == piece.firstColumn || column + 1 == piece.endColumn;
    const FolioMarker* markers = wireLine && edge ? piece.MarkersOf(at.row) : nullptr;
    bool marked = false;
    if (column == piece.firstColumn && column != 0) {
        if (markers != nullptr && markers->previous != FolioMarker::kNone) {
            AppendFolioNumber(cell, digits, markers->previous);
            cell->push_back(' ');
            AppendGlyph(cell, g_Glyphs.Previous);
            AppendGlyph(cell, g_Glyphs.Link);
            marked = true;
        } else {
            CLDElt::AppendCells(cell, nullptr, charWidth, charWidth * (digits + 1));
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
        CLDElt::AppendCells(cell, nullptr, charWidth, charWidth * (width - link));
        return;
    }
    const int link = !marked && at.kind == kLineReference ? DrawLinkFromBelow(under(), cell) : 0;
    if (link != 0) {
        // The rare cell narrowed by a link: its own copy, so the row's context stays whole.
        LDDrawContext narrowed = plan->ctx;
        narrowed.CellWidth -= link;
        DrawCellLine(here, narrowed, at.kind, cell);
    } else {
        DrawCellLine(here, plan->ctx, at.kind, cell);
    }
    if (markers != nullptr && column + 1 == piece.endColumn && markers->follow >= 0) {
        AppendGlyph(cell, g_Glyphs.Follow);
        cell->push_back(' ');
        AppendFolioNumber(cell, digits, markers->follow);
    }
}

// Appends line v of the piece, without its line end. True when every later line of the piece
// is the same as this one: each column is past its rows or well below its last row, as are the
// blank lines that fill a folio below its last rung.
bool DrawLine(PieceCursor* cursor, int line, std::string* text) {
    const FolioPiece& piece = cursor->Piece();
    if (piece.firstColumn < 0 || piece.endColumn <= piece.firstColumn)
        return true;
    std::vector<CellPlan>& cells = cursor->Cells();
    bool same = true;
    for (int column = piece.firstColumn; column < piece.endColumn; ++column) {
        CellPlan& cell = cells[static_cast<std::size_t>(column - piece.firstColumn)];
        same &= cursor->Find(column, line, &cell.at);
        PlanCell(*cursor, column, &cell);
        AppendCell(*cursor, &cell, column, text);
    }
    return same;
}

// Appends the rung header of a piece: a blank line, then "R<n>\t" and, for a full header, the
// comment and the label on the same line.
void AppendRungHeader(const FolioPlan& plan, const FolioPiece& piece, std::string* out) {
    CLDRung* rung = plan.GetRung(piece.rung).rung;
    *out += "\nR";
    *out += std::to_string(rung->GetNumber());
    *out += '\t';
    switch (piece.header) {
    case LDRungHeader::kReduced: *out += '\n'; break;
    case LDRungHeader::kFull: {
        const int charWidth = plan.GetContext().CharWidth;
        if (plan.GetShowComment() != 0) {
            *out += "(*";
            if (auto comment = rung->GetCommentCells(charWidth))
                *out += *comment;
            *out += "*)";
        }
        if (auto label = rung->GetLabelCells(charWidth))
            *out += *label;
        *out += '\n';
        break;
    }
    case LDRungHeader::kNone: break; // the first drawing line follows on the same line
    }
}

// A file the writer opens itself gets a buffer of this size, and is flushed at the end of a folio
// once half of it is written: a few large write calls instead of some for every folio.
constexpr std::size_t kFileBuffer = 256 * 1024;

// Writes every folio. flushAt: the folio's end flushes the sink once it holds that many bytes
// (0: at the end of every folio).
// The drawing lines are collected up to this size and handed to the sink in one write.
constexpr std::size_t kLinesBatch = 64 * 1024;

// Writes every folio. flushAt: the folio's end flushes the sink once it holds that many bytes
// (0: at the end of every folio).
void WriteFolios(const FolioPlan& plan, LDSink* sink, std::size_t flushAt) {
    // The folio header, each piece's rung header and lines are collected and written together.
    std::string lines;
    std::string repeated; // a line that every later line of its piece repeats, its end included
    PieceRoom room;
    for (int folio = 1; folio <= plan.GetFolioCount(); ++folio) {
        lines += "###FOLIO ";
        lines += std::to_string(folio);
        lines += '\n';
        for (const FolioPiece& piece : plan.GetPieces(folio)) {
            AppendRungHeader(plan, piece, &lines);
            PieceCursor cursor(plan, piece, &room);
            bool same = false;
            for (int v = 0; v < piece.lines; ++v) {
                if (same) {
                    lines += repeated;
                } else {
                    const std::size_t start = lines.size();
                    same = DrawLine(&cursor, v, &lines);
                    lines.push_back('\n');
                    if (same)
                        repeated.assign(lines, start, std::string::npos);
                }
                if (lines.size() >= kLinesBatch) {
                    sink->Write(lines, false);
                    lines.clear();
                }
            }
            sink->Write(lines, false);
            lines.clear();
            if (!sink->Outcome().Ok())
                return;
        }
        sink->Write(lines, false); // the header of a folio without pieces
        lines.clear();
        if (sink->Pending() >= flushAt)
            sink->Flush();
    }
}

} // namespace

std::string DrawPieceLine(const FolioPlan& plan, const FolioPiece& piece, int line) {
    PieceRoom room;
    PieceCursor cursor(plan, piece, &room);
    std::string text;
    DrawLine(&cursor, line, &text);
    return text;
}

LDOutcome WriteTextFile(const FolioPlan& plan, std::FILE* sink) {
    LDSink out(sink);
    WriteFolios(plan, &out, 0);
    out.Flush();
    return out.Outcome();
}

LDOutcome WriteTextFile(const FolioPlan& plan, const char* path) {
    std::FILE* file = nullptr;
    const LDOutcome opened = OpenOutputFile(path, &file);
    if (!opened.Ok())
        return opened;
    // The buffer outlives the sink, which closes the file.
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kFileBuffer]);
    LDSink out(file, true);
    if (buffer != nullptr)
        std::setvbuf(file, buffer.get(), _IOFBF, kFileBuffer);
    WriteFolios(plan, &out, buffer != nullptr ? kFileBuffer / 2 : 0);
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

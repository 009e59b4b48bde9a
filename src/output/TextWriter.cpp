#include "output/TextWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "elements/ConnectElements.h"
#include "elements/FlowElements.h"
#include "elements/WireDraw.h"
#include "elements/Wiring.h"
#include "output/PieceColumn.h"
#include "output/Sink.h"
#include "rung/Rung.h"
#include "settings/GlyphSettings.h"

#if defined(__GNUC__)
#define LD_ALWAYS_INLINE __attribute__((always_inline)) inline
#elif defined(_MSC_VER)
#define LD_ALWAYS_INLINE __forceinline
#else
#define LD_ALWAYS_INLINE inline
#endif

namespace {

// Appends a folio number of a marker as printf's "%0<digits>d" prints it: zero-padded to digits
// characters (the sign first), or, for a negative count, padded on the right with blanks to
// -digits characters. Written by hand: two formatted prints per marker took a sixth of the
// drawing's instructions.
template <class Out>
void AppendFolioNumber(Out* out, int digits, int folio) {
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
// What depends only on the column (its width and room) is worked out once for the piece, what
// depends on the row and the column (the cell, its symbol height and follower) as the walk
// enters the row, not again for each of its lines.
struct CellPlan {
    LinePlace at;
    int row = kNoRow;             // the row the rest was worked out for
    int width = 0;                // of the column, in cells
    const LDCell* here = nullptr; // null past the end of the row
    long long room = 0;           // LDCellLineRoom of the context, the same for every row
    LDDrawContext ctx;

    static constexpr int kNoRow = -2; // before the first line
};

// The bytes of a batch of lines. Wiring cells, contacts and coils are drawn straight into it
// through a line cursor, room made for them first; the rest (blocks, the other elements, the
// markers) into a string copied in after them.
class LineBuffer {
  public:
    explicit LineBuffer(std::size_t size) : m_Bytes(size) {}
    LineBuffer(const LineBuffer&) = delete;
    LineBuffer& operator=(const LineBuffer&) = delete;

    // A cursor at the end with room for n bytes; Took keeps what was written through it.
    LDLineCursor Room(std::size_t n) {
        if (m_Bytes.size() - m_nUsed < n)
            m_Bytes.resize(std::max(m_Bytes.size() * 2, m_nUsed + n));
        return LDLineCursor{m_Bytes.data() + m_nUsed};
    }
    void Took(const LDLineCursor& end) {
        m_nUsed = static_cast<std::size_t>(end.at - m_Bytes.data());
    }
    void Add(const char* text, std::size_t n) {
        if (n == 0)
            return;
        LDLineCursor end = Room(n);
        end.append(text, n);
        Took(end);
    }
    void Add(const std::string& text) { Add(text.data(), text.size()); }
    void Add(char c) {
        LDLineCursor end = Room(1);
        end.push_back(c);
        Took(end);
    }
    // An empty string to draw into, then added by AddScratch.
    std::string* Scratch() {
        m_Scratch.clear();
        return &m_Scratch;
    }
    void AddScratch() { Add(m_Scratch); }

    const char* Data() const { return m_Bytes.data(); }
    std::size_t Size() const { return m_nUsed; }
    void Clear() { m_nUsed = 0; }

  private:
    std::vector<char> m_Bytes;
    std::size_t m_nUsed = 0;
    std::string m_Scratch;
};

// A cell whose line could take more room than this is drawn through the scratch string.
constexpr long long kMostCellRoom = 1 << 20;

// The output of one line: a cursor with room for every cell of the line made once, through
// which most cells are drawn without a check of their own; markers, blocks and cells too wide
// for the room are added to the buffer, the cursor taken up again after them.
class LineOut {
  public:
    LineOut(LineBuffer* buffer, std::size_t room)
        : m_pBuffer(buffer), m_nRoom(room), m_End(buffer->Room(room)) {}
    LineOut(const LineOut&) = delete;
    LineOut& operator=(const LineOut&) = delete;

    LDLineCursor* Cursor() { return &m_End; }
    // The buffer, with what the cursor wrote; Resume must follow the writes to it.
    LineBuffer* Buffer() {
        m_pBuffer->Took(m_End);
        return m_pBuffer;
    }
    void Resume() { m_End = m_pBuffer->Room(m_nRoom); }
    // Keeps what was written through the cursor.
    void Close() { m_pBuffer->Took(m_End); }

  private:
    LineBuffer* m_pBuffer;
    std::size_t m_nRoom;
    LDLineCursor m_End;
};

// The columns' walks and the cells' plans of a piece, kept from piece to piece so that their
// memory is taken once for the whole drawing.
struct PieceRoom {
    explicit PieceRoom(const FolioPlan& plan) : wires(plan.GetContext(), WireTextWidths()) {}
    std::vector<LDPieceColumn> columns;
    std::vector<CellPlan> cells;
    LDWireLines wires; // the wiring codes' lines of the drawing
};

// Walks the rows of a piece, column by column, as its lines are drawn top to bottom, and keeps
// what every cell of the piece shares.
class PieceCursor {
  public:
    PieceCursor(const FolioPlan& plan, const FolioPiece& piece, PieceRoom* room)
        : m_Rung(plan.GetRung(piece.rung)), m_Piece(piece), m_Context(plan.GetContext()),
          m_Wires(room->wires) {
        const int showReference = m_Context.ShowReference;
        const int columns = piece.firstColumn >= 0 ? piece.endColumn - piece.firstColumn : 0;
        std::vector<LDPieceColumn>& walks = room->columns;
        walks.clear();
        walks.reserve(static_cast<std::size_t>(columns));
        m_nReference = showReference != 0 ? 1 : 0;
        // The plans keep their memory from piece to piece: a plan's cell and context are
        // worked out as the walk enters its first row (its row is none before that), so only
        // the column's own fields are set here.
        if (room->cells.size() < static_cast<std::size_t>(columns))
            room->cells.resize(static_cast<std::size_t>(columns));
        m_pCells = room->cells.data();
        // The room of a line drawn through a cursor: each cell's, but for the cells too wide
        // for one, which are drawn through the scratch string.
        LDDrawContext ctx = m_Context;
        std::size_t lineRoom = 8;
        for (int k = 0; k < columns; ++k) {
            const int column = piece.firstColumn + k;
            walks.emplace_back(m_Rung, piece, column, showReference);
            CellPlan& cell = m_pCells[k];
            cell.row = CellPlan::kNoRow;
            cell.width = m_Rung.width[static_cast<std::size_t>(column)];
            ctx.CellWidth = cell.width;
            cell.room = LDCellLineRoom(ctx);
            if (cell.room <= kMostCellRoom)
                lineRoom += static_cast<std::size_t>(cell.room);
        }
        m_pColumns = walks.data();
        m_nLineRoom = lineRoom;
    }
    // The columns' walks refer to this cursor's measures.
    PieceCursor(const PieceCursor&) = delete;
    PieceCursor& operator=(const PieceCursor&) = delete;

    // Where line `line` lies in the column. Written field by field into the caller's place: a
    // returned record was moved through the stack in pieces that the reads then waited for.
    // True when the column draws this line and every later one alike: past its rows, or below
    // the bottom of its last row by more than a line (no longer on a line of index 0).
    bool Find(LDPieceColumn& at, int line, LinePlace* place) {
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
    // Asked for only when a column has no cell: the first row is not read for every piece.
    bool BlankPastRow() const {
        if (m_nBlankPastRow < 0)
            m_nBlankPastRow =
                !m_Rung.rows.empty() && m_Rung.rows.front()->GetFirst() != nullptr ? 1 : 0;
        return m_nBlankPastRow != 0;
    }
    // Room for the cells of one line, and the columns' walks, one of each a column.
    CellPlan* Cells() { return m_pCells; }
    LDPieceColumn* Columns() { return m_pColumns; }
    // The bytes a line's cells may take through a line cursor.
    std::size_t LineRoom() const { return m_nLineRoom; }
    // The lines of the wiring codes.
    const LDWireLines& Wires() const { return m_Wires; }

  private:
    const RungMeasure m_Rung; // a view of the plan
    const FolioPiece& m_Piece;
    const LDDrawContext m_Context;
    const LDWireLines& m_Wires;
    int m_nReference = 0;
    mutable int m_nBlankPastRow = -1; // -1 until asked for
    LDPieceColumn* m_pColumns = nullptr; // the room's walks and plans, one of each a column
    CellPlan* m_pCells = nullptr;
    std::size_t m_nLineRoom = 0;
};

// The piece of a vertical line that comes up from the cell below into a line above it: the
// points of a group that a line arrives at from above draw their own, and a vertical run
// crossing the row below goes on up too. The wiring codes are told apart here, without their
// shared elements; an element of the row draws its own.
int DrawLinkFromBelow(const LDCell* under, LineOut* out) {
    if (under == nullptr)
        return 0;
    if (under->IsWire()) {
        switch (under->Wire()) {
        case LDWire::kVertical:
        case LDWire::kConnect2:
        case LDWire::kConnect3:
        case LDWire::kConnectEnd2:
        case LDWire::kConnectEnd3: LDPutGlyph(out->Cursor(), g_Glyphs.ConnectVertical); return 1;
        default: return 0;
        }
    }
    CLDElt* element = under->Element();
    if (element == nullptr)
        return 0;
    if (element->GetKind() == kKindConnectVert) {
        LDPutGlyph(out->Cursor(), g_Glyphs.ConnectVertical);
        return 1;
    }
    // Only the points draw a link of their own.
    if (element->GetClass() != LDEltClass::kConnect &&
        element->GetClass() != LDEltClass::kConnectEnd)
        return 0;
    LineBuffer* buffer = out->Buffer();
    const int link = element->DrawVerticalLink(buffer->Scratch());
    buffer->AddScratch();
    out->Resume();
    return link;
}

// The next use of an operand, named on the reference line, lies anywhere in the program: its
// rung number is asked for into the cache as the drawing enters the row, the row's lines
// before it is read.
inline void PrefetchNextUse(const LDCell* here) {
#if defined(__GNUC__)
    if (here->IsWire())
        return;
    if (const CLDElt* same = here->Element()->GetSameOperand())
        __builtin_prefetch(same->RungAddress());
#else
    (void)here;
#endif
}

void PlanCell(const PieceCursor& cursor, int column, CellPlan* cell) {
    const LinePlace& at = cell->at;
    if (at.row != cell->row) {
        const RungMeasure& m = cursor.Rung();
        cell->row = at.row;
        CLDBranch* row = at.row >= 0 ? m.rows[static_cast<std::size_t>(at.row)] : nullptr;
        cell->here = row != nullptr ? row->GetCellAt(column) : nullptr;
        if (cell->here != nullptr) {
            LDDrawContext& ctx = cell->ctx;
            ctx = cursor.Context();
            ctx.CellWidth = cell->width;
            ctx.SymbolHeight = m.SymbolAt(at.row, column);
            ctx.FollowedBy = FollowerOf(row->GetCellAt(column + 1));
            if (ctx.ShowReference != 0)
                PrefetchNextUse(cell->here);
        }
    }
    if (cell->here == nullptr || at.beyond)
        return;
    cell->ctx.LineIndex = at.index;
}

// A blank run of span positions, as CLDElt::AppendCells writes it without a text: one Space
// glyph for every two positions at width 2, else for one. The cursor has room for span
// positions and 8 bytes more.
inline void AppendBlankRun(LDLineCursor* out, int charWidth, int span) {
    if (charWidth < 1 || span <= 0)
        return;
    const int blanks = charWidth == 2 ? span / 2 + span % 2 : span;
    LDPutGlyphs(out, blanks, g_Glyphs.Space);
}

// The same into the buffer, which makes the room.
void AppendBlankRun(LineBuffer* out, int charWidth, int span) {
    if (charWidth < 1 || span <= 0)
        return;
    const long long step = charWidth == 2 ? 2 : 1;
    const long long blanks = (static_cast<long long>(span) + step - 1) / step;
    LDLineCursor end = out->Room(static_cast<std::size_t>(blanks) + 8);
    LDPutGlyphs(&end, static_cast<int>(blanks), g_Glyphs.Space);
    out->Took(end);
}

// Inline, as the wiring cells' drawing is: most cells of a line are drawn without a call (left
// to itself the compiler kept a call, whose saving and restoring of registers cost a tenth of
// the drawing's instructions).
LD_ALWAYS_INLINE void DrawCellLine(const LDCell* here, const LDDrawContext& ctx, long long room,
                                   int lineKind, const LDWireLines& wires, LineOut* out) {
    if (room <= kMostCellRoom) {
        if (here->IsWire()) {
            wires.Draw(here->Wire(), ctx, out->Cursor(), lineKind);
            return;
        }
        if (here->Element()->DrawPlainLineIn(ctx, out->Cursor(), lineKind))
            return;
    }
    LineBuffer* buffer = out->Buffer();
    std::string* cell = buffer->Scratch();
    if (here->IsWire())
        DrawWireLineIn(here->Wire(), ctx, cell, lineKind);
    else
        here->Element()->DrawLineIn(ctx, cell, lineKind);
    buffer->AddScratch();
    out->Resume();
}

// Appends a cell of a line. Edge: the cell is in the piece's first or last column, where the
// markers stand; the cells between them skip those checks.
template <bool Edge>
void AppendCell(const PieceCursor& cursor, const CellPlan* plan, int column, LineOut* out) {
    const RungMeasure& m = cursor.Rung();
    const FolioPiece& piece = cursor.Piece();
    const LinePlace& at = plan->at;
    const LDCell* here = plan->here;
    const int charWidth = cursor.Context().CharWidth;
    const int width = plan->width;
    // A blank run over the cell fits its room, unless the cell is too wide for one.
    auto blankRun = [&](int span) {
        if (plan->room <= kMostCellRoom) {
            AppendBlankRun(out->Cursor(), charWidth, span);
        } else {
            AppendBlankRun(out->Buffer(), charWidth, span);
            out->Resume();
        }
    };
    if (here == nullptr) {
        if (cursor.BlankPastRow())
            blankRun(charWidth * width);
        return;
    }
    const int digits = Edge ? g_Glyphs.DigitForFollowPrevious : 0;
    // The markers stand on the wire line, before the first column and after the last.
    const bool wireLine = at.kind == kLineSymbol && at.index == 0;
    const FolioMarker* markers = Edge && wireLine ? piece.MarkersOf(at.row) : nullptr;
    bool marked = false;
    if (Edge && column == piece.firstColumn && column != 0) {
        LineBuffer* buffer = out->Buffer();
        if (markers != nullptr && markers->previous != FolioMarker::kNone) {
            std::string* cell = buffer->Scratch();
            AppendFolioNumber(cell, digits, markers->previous);
            cell->push_back(' ');
            AppendGlyph(cell, g_Glyphs.Previous);
            AppendGlyph(cell, g_Glyphs.Link);
            buffer->AddScratch();
            marked = true;
        } else {
            AppendBlankRun(buffer, charWidth, charWidth * (digits + 1));
        }
        out->Resume();
    }
    // The cell of this column in the row below, whose vertical line may come up into this one.
    auto under = [&]() -> const LDCell* {
        CLDBranch* below = at.row + 1 < static_cast<int>(m.rows.size())
                               ? m.rows[static_cast<std::size_t>(at.row) + 1]
                               : nullptr;
        return below != nullptr ? below->GetCellAt(column) : nullptr;
    };
    if (at.beyond) {
        // Below a symbol shorter than its row: a vertical line from the row below goes on up
        // through it, the rest is blank.
        int link = 0;
        if (at.row + 1 < piece.endRow)
            link = DrawLinkFromBelow(under(), out);
        blankRun(charWidth * (width - link));
        return;
    }
    int link = 0;
    if (!marked && at.kind == kLineReference)
        link = DrawLinkFromBelow(under(), out);
    if (link != 0) {
        // The rare cell narrowed by a link: its own copy, so the row's context stays whole.
        LDDrawContext narrowed = plan->ctx;
        narrowed.CellWidth -= link;
        DrawCellLine(here, narrowed, LDCellLineRoom(narrowed), at.kind, cursor.Wires(), out);
    } else {
        DrawCellLine(here, plan->ctx, plan->room, at.kind, cursor.Wires(), out);
    }
    if (Edge && markers != nullptr && column + 1 == piece.endColumn && markers->follow >= 0) {
        LineBuffer* buffer = out->Buffer();
        std::string* cell = buffer->Scratch();
        AppendGlyph(cell, g_Glyphs.Follow);
        cell->push_back(' ');
        AppendFolioNumber(cell, digits, markers->follow);
        buffer->AddScratch();
        out->Resume();
    }
}

// Appends line v of the piece, without its line end. True when every later line of the piece
// is the same as this one: each column is past its rows or well below its last row, as are the
// blank lines that fill a folio below its last rung.
bool DrawLine(PieceCursor* cursor, int line, LineBuffer* text) {
    const FolioPiece& piece = cursor->Piece();
    if (piece.firstColumn < 0 || piece.endColumn <= piece.firstColumn)
        return true;
    CellPlan* cell = cursor->Cells();
    LDPieceColumn* walk = cursor->Columns();
    LineOut out(text, cursor->LineRoom());
    bool same = true;
    const int first = piece.firstColumn;
    const int last = piece.endColumn - 1;
    for (int column = first; column <= last; ++column, ++cell, ++walk) {
        same &= cursor->Find(*walk, line, &cell->at);
        PlanCell(*cursor, column, cell);
        if (column == first || column == last)
            AppendCell<true>(*cursor, cell, column, &out);
        else
            AppendCell<false>(*cursor, cell, column, &out);
    }
    out.Close();
    return same;
}

// Appends a rung's comment or label as the rung spreads it over the output positions: each
// character preceded by charWidth - 1 CodeText glyphs (none when that glyph is 0).
void AppendSpreadText(LineBuffer* out, const char* text, int charWidth) {
    if (text == nullptr)
        return;
    const std::size_t n = std::strlen(text);
    const char code = g_Glyphs.CodeText;
    const std::size_t codes =
        code != '\0' && charWidth > 1 ? static_cast<std::size_t>(charWidth - 1) : 0;
    if (codes == 0) {
        out->Add(text, n);
        return;
    }
    LDLineCursor end = out->Room(n * (codes + 1));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t c = 0; c < codes; ++c)
            end.push_back(code);
        end.push_back(text[i]);
    }
    out->Took(end);
}

// Appends the rung header of a piece: a blank line, then "R<n>\t" and, for a full header, the
// comment and the label on the same line. Written straight into the batch of lines.
void AppendRungHeader(const FolioPlan& plan, const FolioPiece& piece, const CLDRung* rung,
                      LineBuffer* out) {
    LDLineCursor number = out->Room(24);
    number.append("\nR", 2);
    AppendFolioNumber(&number, 0, rung->GetNumber());
    number.push_back('\t');
    out->Took(number);
    switch (piece.header) {
    case LDRungHeader::kReduced: out->Add('\n'); break;
    case LDRungHeader::kFull: {
        const int charWidth = plan.GetContext().CharWidth;
        if (plan.GetShowComment() != 0) {
            out->Add("(*", 2);
            AppendSpreadText(out, rung->GetComment(), charWidth);
            out->Add("*)", 2);
        }
        AppendSpreadText(out, rung->GetLabel(), charWidth);
        out->Add('\n');
        break;
    }
    case LDRungHeader::kNone: break; // the first drawing line follows on the same line
    }
}

// A file the writer opens itself gets a buffer of this size, and is flushed at the end of a folio
// once half of it is written: a few large write calls instead of some for every folio.
constexpr std::size_t kFileBuffer = 256 * 1024;

// The drawing lines are collected up to this size and handed to the sink in one write.
constexpr std::size_t kLinesBatch = 64 * 1024;

// Writes every folio. flushAt: the folio's end flushes the sink once it holds that many bytes
// (0: at the end of every folio).
void WriteFolios(const FolioPlan& plan, LDSink* sink, std::size_t flushAt) {
    // The folio header, each piece's rung header and lines are collected and written together.
    LineBuffer lines(kLinesBatch + 4096);
    std::string repeated; // a line that every later line of its piece repeats, its end included
    PieceRoom room(plan);
    for (int folio = 1; folio <= plan.GetFolioCount(); ++folio) {
        LDLineCursor header = lines.Room(32);
        header.append("###FOLIO ", 9);
        AppendFolioNumber(&header, 0, folio);
        header.push_back('\n');
        lines.Took(header);
        for (const FolioPiece& piece : plan.GetPieces(folio)) {
            PieceCursor cursor(plan, piece, &room);
            AppendRungHeader(plan, piece, cursor.Rung().rung, &lines);
            bool same = false;
            for (int v = 0; v < piece.lines; ++v) {
                if (same) {
                    lines.Add(repeated);
                } else {
                    const std::size_t start = lines.Size();
                    same = DrawLine(&cursor, v, &lines);
                    lines.Add('\n');
                    if (same)
                        repeated.assign(lines.Data() + start, lines.Size() - start);
                }
                if (lines.Size() >= kLinesBatch) {
                    sink->Write(lines.Data(), lines.Size(), false);
                    lines.Clear();
                }
            }
            sink->Write(lines.Data(), lines.Size(), false);
            lines.Clear();
            if (!sink->Outcome().Ok())
                return;
        }
        sink->Write(lines.Data(), lines.Size(), false); // the header of a folio without pieces
        lines.Clear();
        if (sink->Pending() >= flushAt)
            sink->Flush();
    }
}

} // namespace

std::string DrawPieceLine(const FolioPlan& plan, const FolioPiece& piece, int line) {
    PieceRoom room(plan);
    PieceCursor cursor(plan, piece, &room);
    LineBuffer text(256);
    DrawLine(&cursor, line, &text);
    return std::string(text.Data(), text.Size());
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

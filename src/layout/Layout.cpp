// The folio layout: the bands, and in every band the folios with the pieces of rungs they print.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <utility>

#include "elements/FlowElements.h"
#include "elements/Wiring.h"
#include "layout/FolioPlan.h"
#include "platform/Memory.h"
#include "platform/Prefetch.h"
#include "program/Prog.h"
#include "settings/GlyphSettings.h"

namespace {

long long BandStart(long long band, long long usable, long long charWidth, long long margin) {
    return band == 0 ? 0 : band * usable - (2 * band - 1) * charWidth * margin;
}

long long BandEnd(long long band, long long bands, long long usable, long long charWidth,
                  long long margin) {
    return bands == 1 ? usable : (band + 1) * usable - (2 * band + 1) * charWidth * margin;
}

// An array of the plan at least this large comes from fresh pages of the system (the heap
// recycles smaller ones from one layout to the next): they are backed in one call instead of a
// fault on each page as the values are written.
constexpr std::size_t kFreshBytes = std::size_t{32} << 20;
void PrefaultLarge(void* memory, std::size_t bytes) {
    if (bytes >= kFreshBytes)
        LDPrefaultMemory(memory, bytes);
}

// Sizes a vector that takes all its values at once.
template <class T> void SizeAtOnce(std::vector<T>* values, std::size_t n, const T& value = T()) {
    values->clear();
    values->reserve(n);
    PrefaultLarge(values->data(), n * sizeof(T));
    values->resize(n, value);
}

int Clamp(long long value) {
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}

// The model lies in its arena in the order it was read: a rung, then what it holds (texts,
// elements, rows, cells), then the next rung. The walks over it follow chains of pointers, each
// load waiting for the one before; once the model no longer fits the cache, asking for the
// memory ahead by its address lets the loads of many lines overlap. Only the addresses are
// used: nothing is read there, and such a hint never faults, not even past an arena block.
//
// How far ahead of the rung it is at the walk over the rungs' rows asks for memory: some
// rungs, as each takes about a thousand bytes.
constexpr std::uintptr_t kRowWalkAhead = 8192;
// A rung that follows further on (or before) lies in another block of the arena: where its
// memory lies is not guessed.
constexpr std::uintptr_t kLargestRungGap = 16384;

// Asks for the lines from `from` to `to` (the memory of a rung, up to the next one), shifted
// `ahead` bytes further on.
void PrefetchRungMemory(const void* from, const void* to, std::uintptr_t ahead) {
    LDPrefetchRangeAhead(from, to, ahead, kLargestRungGap);
}

// The first column of a rung whose right edge is at least `edge` (FirstEdgeAtLeast) or past it
// (FirstEdgePast), the column count when none is: a binary search over the edges, which rise
// left to right, answered at once when the edge lies before the first column's or from the last
// one's on, as it does for most rungs on most bands.
int FirstEdgeAtLeast(LDPlanSpan<int> right, long long edge) {
    if (right.empty() || right.back() < edge)
        return static_cast<int>(right.size());
    if (right.front() >= edge)
        return 0;
    return static_cast<int>(std::lower_bound(right.begin(), right.end(), edge) - right.begin());
}

int FirstEdgePast(LDPlanSpan<int> right, long long edge) {
    if (right.empty() || right.back() <= edge)
        return static_cast<int>(right.size());
    if (right.front() > edge)
        return 0;
    return static_cast<int>(std::upper_bound(right.begin(), right.end(), edge) - right.begin());
}

unsigned char FlagsOf(const CLDElt* element) {
    if (element == nullptr)
        return kCellNone;
    const int kind = element->GetKind();
    // Only a synchro can be a blank filler: the others are not asked.
    const bool blank = kind == kKindSynchro && IsBlankSynchro(element);
    return static_cast<unsigned char>((blank ? kCellBlank : 0) |
                                      (kind == kKindConnect ? kCellConnect : 0) |
                                      (kind == kKindConnectEnd ? kCellConnectEnd : 0));
}

// Values appended one by one and read by index, kept in blocks that never move: growing copies
// none of them, and there is never more room than one block beyond them. The layout keeps a
// placement per rung per band this way (tens of megabytes for a large program, which an array
// growing by doubling would copy and then copy again to give its slack back).
template <class T> class LDBlockList {
  public:
    void push_back(const T& value) {
        if (m_nSize == m_Blocks.size() * kBlock)
            m_Blocks.emplace_back(new T[kBlock]);
        (*this)[m_nSize++] = value;
    }
    T& operator[](std::size_t i) { return m_Blocks[i / kBlock][i % kBlock]; }
    const T& operator[](std::size_t i) const { return m_Blocks[i / kBlock][i % kBlock]; }
    std::size_t size() const { return m_nSize; }
    // Keeps the first n values.
    void truncate(std::size_t n) {
        if (n >= m_nSize)
            return;
        m_nSize = n;
        m_Blocks.resize((n + kBlock - 1) / kBlock);
    }
    // Frees the blocks that lie wholly before value i: no value before it is read again (nor
    // are values taken off the end once blocks are freed).
    void ReleaseBefore(std::size_t i) {
        for (; m_nReleased < i / kBlock && m_nReleased < m_Blocks.size(); ++m_nReleased)
            m_Blocks[m_nReleased].reset();
    }
    // Frees every block.
    void clear() {
        m_nReleased = 0;
        std::vector<std::unique_ptr<T[]>>().swap(m_Blocks);
        m_nSize = 0;
    }

  private:
    static constexpr std::size_t kBlock = 4096;
    std::vector<std::unique_ptr<T[]>> m_Blocks;
    std::size_t m_nSize = 0;
    std::size_t m_nReleased = 0; // blocks freed at the front
};

// Per column, while rows are stacked: the bottom of what is drawn so far, the bottom after the
// lowest drawn element with the text lines of the rows below it, and the text lines of the rows
// it skips.
struct ColumnStack {
    long long bottom;
    long long drawn;
    long long skipped;
    long long skippedAtDrawn;
    long long textsAtDrawn;
};

// StackRowsInto for one row (most rungs have one, and so have many pieces): it starts at the
// top, every column's bottom is its own, and no column keeps a state from a row above.
void StackOneRow(const RungMeasure& m, int row, int showReference, RowStack* stack) {
    const auto i = static_cast<std::size_t>(row);
    const std::size_t columns = m.width.size();
    const std::size_t rowStart = m.rowStart[i];
    const unsigned char* flags = m.flags.begin() + rowStart;
    const unsigned char* heights = m.heights.begin() + rowStart;
    stack->tops.push_back(0);
    const long long texts =
        static_cast<long long>(m.text1[i]) + m.text2[i] + (showReference != 0 ? 1 : 0);
    if (columns == 0) {
        stack->lines = texts;
        return;
    }
    const unsigned char notDrawn = static_cast<unsigned char>(
        kCellNone | (row + 1 == static_cast<int>(m.rows.size()) ? kCellBlank : 0));
    const auto own = std::min(static_cast<std::size_t>(std::max(0, m.count[i])), columns);
    long long lines = 0;
    long long columnLines = 0;
    // A column's lines are the row's texts, and its element's symbol where one is drawn there
    // (a bottom that is not below the top counts as none).
    bool undrawn = own < columns;
    for (std::size_t c = 0; c < own; ++c) {
        const unsigned char cell = flags[c];
        if ((cell & notDrawn) != 0) {
            undrawn = true;
            continue;
        }
        const unsigned char h = heights[c];
        const long long bottom =
            texts + (h != kTallCell ? h : m.TallAt(m.firstCell + rowStart + c));
        if (bottom < 0) {
            undrawn = true;
            continue;
        }
        lines = std::max(lines, bottom);
        columnLines = std::max(columnLines, bottom);
    }
    stack->lines = undrawn ? std::max(lines, texts) : lines;
    stack->columnLines = columnLines;
}

// StackRows into *stack, with the columns' state in *columnsAt: the layout stacks rows for every
// rung and many pieces, and keeps both from one call to the next.
void StackRowsInto(const RungMeasure& m, int first, int end, int showReference,
                   std::vector<ColumnStack>* columnsAt, RowStack* stack) {
    stack->lines = 0;
    stack->columnLines = 0;
    stack->tops.clear();
    const std::size_t columns = m.width.size();
    const long long reference = showReference != 0 ? 1 : 0;
    if (end == first + 1) {
        StackOneRow(m, first, showReference, stack);
        return;
    }
    columnsAt->assign(columns, ColumnStack{0, -1, 0, 0, 0});
    ColumnStack* at = columnsAt->data();
    long long texts = 0;
    long long top = 0;
    const int rows = static_cast<int>(m.rows.size());
    for (int r = first; r < end; ++r) {
        const auto i = static_cast<std::size_t>(r);
        const int count = m.count[i];
        const std::size_t rowStart = m.rowStart[i];
        const unsigned char* flags = m.flags.begin() + rowStart;
        const unsigned char* heights = m.heights.begin() + rowStart;
        if (r > first) {
            // The row starts below the lowest bottom among the columns where it draws.
            long long start = -1;
            long long any = -1;
            for (int c = 0; c < count; ++c) {
                any = std::max(any, at[c].bottom);
                if ((flags[c] & kCellBlank) == 0)
                    start = std::max(start, at[c].bottom);
            }
            top = start >= 0 ? start : any >= 0 ? any : top;
        }
        stack->tops.push_back(top);
        const long long lineTexts = static_cast<long long>(m.text1[i]) + m.text2[i] + reference;
        const long long full = lineTexts + m.symbol[i];
        texts += lineTexts;
        // An element is drawn unless it is a blank filler in the bottom row, which stands below
        // everything drawn in its column.
        const unsigned char notDrawn =
            static_cast<unsigned char>(kCellNone | (r + 1 == rows ? kCellBlank : 0));
        // The row's own columns, then those past its end, where it has no element.
        const auto own = static_cast<std::size_t>(std::max(0, count));
        std::size_t c = 0;
        for (; c < own && c < columns; ++c) {
            ColumnStack& column = at[c];
            const long long start = std::max(top, column.bottom);
            const unsigned char cell = flags[c];
            if ((cell & kCellNone) != 0) {
                column.bottom = start + full;
                column.skipped += lineTexts;
                continue;
            }
            const unsigned char h = heights[c];
            column.bottom =
                start + lineTexts + (h != kTallCell ? h : m.TallAt(m.firstCell + rowStart + c));
            if ((cell & notDrawn) == 0) {
                column.drawn = column.bottom;
                column.textsAtDrawn = texts;
                column.skippedAtDrawn = column.skipped;
            }
        }
        for (; c < columns; ++c) {
            ColumnStack& column = at[c];
            column.bottom = std::max(top, column.bottom) + full;
            column.skipped += lineTexts;
        }
    }
    for (std::size_t c = 0; c < columns; ++c) {
        const ColumnStack& column = at[c];
        if (column.drawn < 0) {
            stack->lines = std::max(stack->lines, texts);
            continue;
        }
        stack->lines = std::max(stack->lines, column.drawn + texts - column.textsAtDrawn);
        stack->columnLines = std::max(stack->columnLines, column.drawn - column.skippedAtDrawn);
    }
    if (columns == 0)
        stack->lines = texts;
}

} // namespace

RowStack StackRows(const RungMeasure& m, int first, int end, int showReference) {
    RowStack stack;
    std::vector<ColumnStack> columns;
    StackRowsInto(m, first, end, showReference, &columns, &stack);
    return stack;
}

const FolioMarker* FolioPiece::MarkersOf(int row) const {
    auto found = std::partition_point(markers.begin(), markers.end(),
                                      [row](const FolioMarker& m) { return m.row < row; });
    return found != markers.end() && found->row == row ? &*found : nullptr;
}

RungMeasure FolioPlan::GetRung(int rung) const {
    // A piece of no rung (a plan with no folio hands out one) measures nothing.
    if (rung < 0 || static_cast<std::size_t>(rung) >= m_Rungs.size())
        return RungMeasure();
    const auto at = static_cast<std::size_t>(rung);
    // The last rung's measures end at the arrays' ends.
    if (at + 1 == m_Rungs.size())
        return MeasureOf(at, m_Text1.size(), m_Right.size(), m_Heights.size());
    const RungRecord& next = m_Rungs[at + 1];
    return MeasureOf(at, next.firstRow, next.firstColumn, next.firstCell);
}

RungMeasure FolioPlan::MeasureOf(std::size_t at, std::size_t rowEnd, std::size_t columnEnd,
                                 std::size_t cellEnd) const {
    const RungRecord& k = m_Rungs[at];
    const std::size_t rows = rowEnd - k.firstRow;
    const std::size_t columns = columnEnd - k.firstColumn;
    const std::size_t cells = cellEnd - k.firstCell;
    RungMeasure m;
    m.rung = k.rung;
    m.rows = LDPlanSpan<CLDBranch*>(m_RowOf.data() + k.firstRow, rows);
    m.text1 = LDPlanSpan<int>(m_Text1.data() + k.firstRow, rows);
    m.text2 = LDPlanSpan<int>(m_Text2.data() + k.firstRow, rows);
    m.symbol = LDPlanSpan<int>(m_Symbol.data() + k.firstRow, rows);
    m.count = LDPlanSpan<int>(m_Count.data() + k.firstRow, rows);
    m.rowStart = LDPlanSpan<std::uint32_t>(m_RowStart.data() + k.firstRow, rows);
    m.heights = LDPlanSpan<unsigned char>(m_Heights.data() + k.firstCell, cells);
    m.tall = LDPlanSpan<TallCell>(m_Tall.data(), m_Tall.size());
    m.firstCell = k.firstCell;
    m.flags = LDPlanSpan<unsigned char>(m_Flags.data() + k.firstCell, cells);
    m.right = LDPlanSpan<int>(m_Right.data() + k.firstColumn, columns);
    m.width = LDPlanSpan<int>(m_Width.data() + k.firstColumn, columns);
    m.lines = k.lines;
    m.header = k.header;
    m.widest = k.widest;
    return m;
}

int FolioPlan::GetWidestRung() const {
    int widest = 0;
    for (const RungRecord& k : m_Rungs)
        widest = std::max(widest, k.widest);
    return widest;
}

int FolioPlan::FolioOf(int rung, int row, int column) const {
    if (rung < 0 || static_cast<std::size_t>(rung) + 1 >= m_SpanFirst.size())
        return -1;
    const auto k = static_cast<std::size_t>(rung);
    const LDPlanSpan<Span> spans(m_Spans.data() + m_SpanFirst[k],
                                 m_SpanFirst[k + 1] - m_SpanFirst[k]);
    // Spans are band by band (columns rising), rows top to bottom within a band.
    auto band = std::partition_point(spans.begin(), spans.end(),
                                     [column](const Span& s) { return s.endColumn <= column; });
    if (band == spans.end() || band->firstColumn > column)
        return -1;
    const int which = band->band;
    auto bandEnd =
        std::partition_point(band, spans.end(), [which](const Span& s) { return s.band == which; });
    auto span =
        std::partition_point(band, bandEnd, [row](const Span& s) { return s.endRow <= row; });
    if (span == bandEnd || span->firstRow > row)
        return -1;
    return span->folio;
}

class FolioPlanBuilder {
  public:
    FolioPlanBuilder(FolioPlan* plan, const CLDConstraint& constraint)
        : m_Plan(*plan), m_Constraint(constraint) {}

    LDOutcome Build(CLDProg& program, LDDrawContext ctx);

  private:
    struct Placement {
        int rung;
        int firstRow;
        int endRow;
        int folio;
        bool cut;   // placed row by row: the band's column at its start is passed over
        bool blank; // placed whole with no column on the band: it gets no span
    };
    // The rows of a rung that does not fit, cut where a row does not fit in some column of the
    // band: that row and the rows below go to the next folio in every column.
    int PlaceRungByRows(int rung, long long start, long long end, int height, int* folio,
                        int* fill);
    void Add(int rung, int firstRow, int endRow, int folio, bool cut, bool blank = false) {
        m_Placements.push_back(Placement{rung, firstRow, endRow, folio, cut, blank});
    }
    int ElementsIn(int rung, int firstRow, int endRow, int lo, int hi) const;
    void FinishBand(int band, long long start, long long end, int lastFolio, bool lastUsed);
    // The spans of every rung and the pieces of every folio, once every band is laid out.
    void MakePieces(int folios);
    // The spans of every rung, gathered rung by rung in the plan, once every band is laid out;
    // a rung placed whole on a band where it has no column goes to m_Blanks instead.
    void MakeSpans();
    // Moves the spans of whole rungs left without a column (their last column drawn on the band
    // after) out of the plan into m_Blanks.
    void SetTurnedBlanksApart();
    // The previous and follow markers of every row of a piece, once every span is known.
    void AddMarkers(FolioPiece* piece);
    // On a folio of a later band, rungs with nothing on the band are written (as their header
    // and blank lines) only within the first band's folio starts around the rungs drawn there:
    // the rungs around those drawn by pieces [begin, end) of one folio, and whether a piece of
    // that folio is left out.
    struct Around {
        int low;   // the first rung drawn, -1 when none is
        int start; // the rungs written are [start, after)
        int after;
    };
    Around DrawnAround(std::size_t begin, std::size_t end) const;
    // The rungs written around the rungs [low, high] drawn on a folio (low -1: none is).
    Around AroundRungs(int low, int high) const;
    static bool LeftOut(const FolioPiece& piece, const Around& around) {
        return piece.firstColumn < 0 &&
               (around.low < 0 || piece.rung < around.start || piece.rung >= around.after);
    }

    // A band laid out: its placements are [first, last) in m_Placements.
    struct LaidBand {
        int band;
        long long start;
        long long end;
        std::size_t first;
        std::size_t last;
    };
    std::vector<LaidBand> m_Laid;
    std::size_t m_nBands = 0; // bands laid out, once their placements are made into spans
    // A rung placed whole on a band where it has no column: it has no span in the plan (no
    // element of it lies there), and is kept here until its piece is made.
    struct BlankPlacement {
        int rung;
        int folio;
    };
    // Band by band, rungs in order; band b's are [m_BlankFirst[b], m_BlankFirst[b + 1]). A deque,
    // so that those made into pieces are freed as the pieces are made.
    std::deque<BlankPlacement> m_Blanks;
    std::vector<std::size_t> m_BlankFirst;
    // Visits the spans of all rungs, and the blank placements as spans without columns, in the
    // order they were placed, band by band, as visit(rung, span); consume frees the blank
    // placements on the way.
    template <class Visit> void ForEachSpanByBand(bool consume, Visit&& visit);
    std::vector<std::uint32_t> m_SpanAt; // per rung: its next span, while visiting
    // The columns [first, end) a span's piece draws on its band; (-1, -1) when none.
    std::pair<int, int> PieceColumns(int rung, const FolioPlan::Span& span) const;

    FolioPlan& m_Plan;
    const CLDConstraint& m_Constraint;
    // The placements of all bands laid out, band by band, and where the band being laid out
    // began among them.
    LDBlockList<Placement> m_Placements;
    std::size_t m_nBandFirst = 0;
    // Kept from one rung placed row by row to the next.
    std::vector<long long> m_UsedLines;
    std::vector<std::pair<int, int>> m_Cuts;
    std::vector<char> m_HeaderWritten;
    // The folio of each piece made, should folios come out of order.
    std::vector<int> m_PieceFolio;
    // The measures of the shared element of each wiring code, taken once per layout.
    struct WireMeasure {
        int width;
        int text1;
        int text2;
        unsigned char flags;
    };
    static constexpr std::size_t kWireCodes = static_cast<std::size_t>(LDWire::kVertical) + 1;
    WireMeasure m_Wires[kWireCodes] = {};
    void MeasureWires(LDDrawContext ctx);
    // The measures of a rung, appended to the plan's arrays.
    // What the walk over the rungs found of each, while measuring: its rows' pointers and
    // counts are in the plan already.
    struct RungFound {
        CLDRung* rung;
        int rows;
        int columns; // its widest row's element count
        int header;  // header lines
    };
    void MeasureRung(const RungFound& found, LDDrawContext ctx, int showReference);
    std::vector<RungFound> m_Found;
    std::vector<const LDCell*> m_RowCells; // per row: its cells, while measuring
    std::vector<int> m_RowHeights;         // the symbol lines of the row being measured
    // Where the next rung's measures go in the plan's arrays, while measuring.
    std::size_t m_nRowAt = 0;
    std::size_t m_nColumnAt = 0;
    std::size_t m_nCellAt = 0;
    // Kept from one stacking of rows to the next.
    std::vector<ColumnStack> m_ColumnStacks;
    RowStack m_RowStack;
    long long m_nLastEdge = 0;          // the right edge of the last column measured
    bool m_bEdgeOutOfRange = false;     // a column's right edge does not fit an int
    bool m_bRowStartOutOfRange = false; // a row starts past 2^32 - 1 cells into its rung
    // The row tops and lines of rows [firstRow, endRow) of a rung, stacked once for every piece
    // of those rows (a wide rung has a piece of the same rows on every band): its index in
    // m_Stacked.
    struct StackedRows {
        const long long* tops; // in the plan's m_WholeTops or m_Tops
        int lines;
    };
    StackedRows Stack(int rung, int firstRow, int endRow, int showReference);
    // Per rung: the lines of its rows stacked whole, which every rung measured is, kept for its
    // pieces of all its rows (most pieces are) with the row tops in the plan's m_WholeTops.
    std::vector<int> m_WholeLines;

    // Stacked row ranges; those of one rung are linked in the order of their first rows. There
    // are at most as many as spans, which a layout keeps below kNoRange (it refuses more), so
    // they are counted in 32 bits.
    using RangeIndex = std::uint32_t;
    static constexpr RangeIndex kNoRange = 0xFFFFFFFFu;
    struct Stacked {
        const long long* tops; // its row tops, in the plan's m_Tops
        RangeIndex next;       // the rung's next range, kNoRange at the end
        int firstRow;
        int endRow;
        int lines;
    };
    // A deque: it grows by blocks, without copying, and keeps no doubling slack.
    std::deque<Stacked> m_Stacked;
    std::vector<RangeIndex> m_FirstStacked; // per rung: its first range
    std::vector<RangeIndex> m_LastFound;    // per rung: the range found last
};

void FolioPlanBuilder::MeasureWires(LDDrawContext ctx) {
    for (std::size_t code = 0; code < kWireCodes; ++code) {
        // Codes outside the list stand for a blank filler, as their shared element does.
        const CLDElt* element = WireElement(static_cast<LDWire>(code));
        m_Wires[code] = WireMeasure{element->GetWidth(ctx), element->GetText1Lines(),
                                    element->GetText2Lines(), FlagsOf(element)};
    }
}

void FolioPlanBuilder::MeasureRung(const RungFound& found, LDDrawContext ctx, int showReference) {
    CLDRung* const rung = found.rung;
    const int rows = found.rows;
    const auto columns = static_cast<std::size_t>(found.columns);
    FolioPlan& plan = m_Plan;
    FolioPlan::RungRecord record{rung, m_nRowAt, m_nColumnAt, m_nCellAt, 0, 0, 0};
    // The plan's arrays are sized for all rungs already: the measures are written in place,
    // through pointers that the stores of flags and heights (bytes, which may alias anything)
    // do not make the compiler load again.
    int* const width = plan.m_Width.data() + record.firstColumn; // -1 until measured
    int* const text1Of = plan.m_Text1.data() + record.firstRow;
    int* const text2Of = plan.m_Text2.data() + record.firstRow;
    int* const symbolOf = plan.m_Symbol.data() + record.firstRow;
    std::uint32_t* const rowStartOf = plan.m_RowStart.data() + record.firstRow;
    const int* const countOf = plan.m_Count.data() + record.firstRow;
    const LDCell* const* const cellsOf = m_RowCells.data() + record.firstRow;
    unsigned char* const allFlags = plan.m_Flags.data();
    unsigned char* const allHeights = plan.m_Heights.data();
    if (m_RowHeights.size() < columns)
        m_RowHeights.resize(columns);
    int* const heights = m_RowHeights.data(); // the symbol lines of the row being measured
    const WireMeasure* const wires = m_Wires;
    std::size_t rowFirst = record.firstCell;
    bool rowStartOutOfRange = false;
    // One walk over the rows and their cells, left to right: everything later passes need of
    // an element is kept in the plan's arrays, and a wiring cell is measured by its code.
    int widest = 0;
    for (int r = 0; r < rows; ++r) {
        const int count = countOf[r];
        const LDCell* const cells = cellsOf[r];
        unsigned char* const flags = allFlags + rowFirst;
        const bool bottom = r + 1 == rows;
        int text1 = 0;
        int text2 = 0;
        int symbol = 0;
        int lowest = INT_MAX; // the row's lowest symbol
        long long total = 0;
        unsigned char* const rowHeights = allHeights + rowFirst;
        for (int c = 0; c < count; ++c) {
            const LDCell cell = cells[c];
            int cellWidth;
            int height;
            unsigned char cellFlags;
            if (cell.IsWire()) {
                const auto code = static_cast<std::size_t>(cell.Wire());
                const WireMeasure& w = wires[code < kWireCodes ? code : 0];
                cellWidth = w.width;
                text1 = std::max(text1, w.text1);
                text2 = std::max(text2, w.text2);
                height = 1;
                cellFlags = w.flags;
            } else {
                const CLDElt* element = cell.Element();
                const LDEltMeasures e = element->GetMeasures(ctx);
                cellWidth = e.width;
                text1 = std::max(text1, e.text1Lines);
                text2 = std::max(text2, e.text2Lines);
                height = e.symbolHeight;
                cellFlags = FlagsOf(element);
            }
            heights[c] = height;
            // Right when it fits in 8 bits, as it mostly does; made again below when not.
            rowHeights[c] = static_cast<unsigned char>(height);
            flags[c] = cellFlags;
            symbol = std::max(symbol, height);
            lowest = std::min(lowest, height);
            width[c] = std::max(width[c], cellWidth);
            total += cellWidth;
        }
        // All of the row's symbols of one height, not below zero: its groups raise none. Heights
        // from 0 to symbol, symbol below kTallCell, are kept as they are.
        const bool even = lowest >= 0 && lowest == symbol;
        const bool narrow = lowest >= 0 && symbol < kTallCell;
        const bool raised = !bottom && !even;
        // Inside a parallel group (a row with rows below it) every element takes the height of
        // the group's tallest one, so that the vertical lines reach the bottom of the row.
        if (raised) {
            int groupStart = -1;
            int tallest = 0;
            for (int i = 0; i < count; ++i) {
                const bool opens = (flags[i] & kCellConnect) != 0;
                const bool closes = (flags[i] & kCellConnectEnd) != 0;
                if (opens)
                    groupStart = i;
                if (groupStart != -1 || closes)
                    tallest = std::max(tallest, heights[i]);
                if (closes) {
                    if (groupStart != -1)
                        std::fill(heights + groupStart, heights + i + 1, tallest);
                    groupStart = -1;
                    tallest = 0;
                }
            }
        }
        for (int c = 0; (raised || !narrow) && c < count; ++c) {
            const int height = heights[c];
            if (height >= 0 && height < kTallCell) {
                rowHeights[c] = static_cast<unsigned char>(height);
            } else {
                plan.m_Tall.push_back(TallCell{rowFirst + static_cast<std::size_t>(c), height});
                rowHeights[c] = kTallCell;
            }
        }
        text1Of[r] = text1;
        text2Of[r] = text2;
        symbolOf[r] = symbol;
        const std::size_t rowStart = rowFirst - record.firstCell;
        rowStartOutOfRange = rowStartOutOfRange || rowStart > 0xFFFFFFFFu;
        rowStartOf[r] = static_cast<std::uint32_t>(rowStart);
        widest = std::max(widest, Clamp(total));
        rowFirst += static_cast<std::size_t>(count);
    }
    m_bRowStartOutOfRange = m_bRowStartOutOfRange || rowStartOutOfRange;
    int* const right = plan.m_Right.data() + record.firstColumn;
    long long edge = 0;
    bool edgeOutOfRange = false;
    for (std::size_t c = 0; c < columns; ++c) {
        edge += width[c];
        right[c] = Clamp(edge);
        edgeOutOfRange = edgeOutOfRange || right[c] != edge;
    }
    m_bEdgeOutOfRange = m_bEdgeOutOfRange || edgeOutOfRange;
    m_nLastEdge = edge;
    m_nRowAt += static_cast<std::size_t>(rows);
    m_nColumnAt += columns;
    m_nCellAt = rowFirst;
    record.widest = widest;
    record.header = found.header;
    plan.m_Rungs.push_back(record);
    const RungMeasure m =
        plan.MeasureOf(plan.m_Rungs.size() - 1, m_nRowAt, m_nColumnAt, m_nCellAt);
    FolioPlan::RungRecord& kept = plan.m_Rungs.back();
    StackRowsInto(m, 0, rows, showReference, &m_ColumnStacks, &m_RowStack);
    kept.lines = m_RowStack.columnLines + kept.header;
    // The pieces are stacked with the drawing context's reference line.
    const int pieceReference = plan.m_Context.ShowReference != 0 ? 1 : 0;
    if (pieceReference != (showReference != 0 ? 1 : 0))
        StackRowsInto(m, 0, rows, pieceReference, &m_ColumnStacks, &m_RowStack);
    std::copy(m_RowStack.tops.begin(), m_RowStack.tops.end(),
              plan.m_WholeTops.begin() + static_cast<std::ptrdiff_t>(record.firstRow));
    m_WholeLines.push_back(Clamp(m_RowStack.lines));
}

FolioPlanBuilder::StackedRows FolioPlanBuilder::Stack(int rung, int firstRow, int endRow,
                                                      int showReference) {
    const auto k = static_cast<std::size_t>(rung);
    if (firstRow == 0 && static_cast<std::size_t>(endRow) == m_Plan.RowsOf(k))
        return StackedRows{m_Plan.m_WholeTops.data() + m_Plan.m_Rungs[k].firstRow,
                           m_WholeLines[k]};
    // A rung's pieces come in the order of their rows within a band: the search goes on from
    // the range found last, or starts again at the first when the rows lie above it.
    RangeIndex before = kNoRange;
    RangeIndex at = m_FirstStacked[k];
    const RangeIndex last = m_LastFound[k];
    if (last != kNoRange &&
        (m_Stacked[last].firstRow < firstRow ||
         (m_Stacked[last].firstRow == firstRow && m_Stacked[last].endRow <= endRow)))
        at = last;
    while (at != kNoRange &&
           (m_Stacked[at].firstRow < firstRow ||
            (m_Stacked[at].firstRow == firstRow && m_Stacked[at].endRow < endRow))) {
        before = at;
        at = m_Stacked[at].next;
    }
    if (at != kNoRange && m_Stacked[at].firstRow == firstRow && m_Stacked[at].endRow == endRow) {
        m_LastFound[k] = at;
        return StackedRows{m_Stacked[at].tops, m_Stacked[at].lines};
    }
    RowStack& stack = m_RowStack;
    StackRowsInto(m_Plan.GetRung(rung), firstRow, endRow, showReference, &m_ColumnStacks, &stack);
    const auto added = static_cast<RangeIndex>(m_Stacked.size());
    long long* tops = m_Plan.m_Tops.Open(stack.tops.size());
    std::copy(stack.tops.begin(), stack.tops.end(), tops);
    m_Plan.m_Tops.Close(stack.tops.size());
    m_Stacked.push_back(Stacked{tops, at, firstRow, endRow, Clamp(stack.lines)});
    if (before == kNoRange)
        m_FirstStacked[k] = added;
    else
        m_Stacked[before].next = added;
    m_LastFound[k] = added;
    return StackedRows{tops, m_Stacked.back().lines};
}

int FolioPlanBuilder::ElementsIn(int rung, int firstRow, int endRow, int lo, int hi) const {
    // No column on the band (most rungs on a later band): no row has an element there.
    if (lo >= hi)
        return 0;
    const LDPlanSpan<int> count = m_Plan.CountOf(static_cast<std::size_t>(rung));
    int elements = 0;
    for (int r = firstRow; r < endRow; ++r)
        elements += std::max(0, std::min(hi, count[static_cast<std::size_t>(r)]) - lo);
    return elements;
}

int FolioPlanBuilder::PlaceRungByRows(int rung, long long start, long long end, int height,
                                      int* folio, int* fill) {
    // A rung without a column on the band is not cut: its other measures are not needed.
    const LDPlanSpan<int> right = m_Plan.RightOf(static_cast<std::size_t>(rung));
    const int lo = FirstEdgePast(right, start);
    const int hi = FirstEdgePast(right, end);
    if (lo >= hi)
        return 0;
    const RungMeasure m = m_Plan.GetRung(rung);
    const int startFolio = *folio;
    int f = startFolio;
    const int header = m.header;
    // Per column of the band: the lines used on the folio so far.
    std::vector<long long>& used = m_UsedLines;
    used.assign(static_cast<std::size_t>(hi - lo), static_cast<long long>(*fill) + header);
    std::vector<std::pair<int, int>>& cuts = m_Cuts; // (first row, folio)
    cuts.clear();
    int count = 0;
    const int rows = static_cast<int>(m.rows.size());
    for (int r = 0; r < rows; ++r) {
        const long long a = m.text1[static_cast<std::size_t>(r)];
        const long long b = m.text2[static_cast<std::size_t>(r)];
        const long long g = a + b + m.symbol[static_cast<std::size_t>(r)];
        const int columnEnd = std::min(hi, m.count[static_cast<std::size_t>(r)]);
        if (columnEnd <= lo)
            continue;
        bool fits = true;
        // The row's text lines count twice in this test, once within its height.
        for (int c = lo; c < columnEnd && fits; ++c)
            fits = used[static_cast<std::size_t>(c - lo)] + g + a + b <= height;
        if (!fits) {
            f += 1;
            cuts.emplace_back(r, f);
            std::fill(used.begin(), used.end(), static_cast<long long>(header));
            count = 0;
            for (int c = lo; c < columnEnd; ++c)
                used[static_cast<std::size_t>(c - lo)] += g + a + b;
        } else {
            for (int c = lo; c < columnEnd; ++c)
                used[static_cast<std::size_t>(c - lo)] += m.SymbolAt(r, c) + a + b;
        }
        count += columnEnd - lo;
    }
    if (cuts.empty())
        return 0;
    int firstRow = 0;
    int pieceFolio = startFolio;
    for (const auto& cut : cuts) {
        if (cut.first > firstRow)
            Add(rung, firstRow, cut.first, pieceFolio, true);
        firstRow = cut.first;
        pieceFolio = cut.second;
    }
    Add(rung, firstRow, rows, pieceFolio, true);
    *folio = f;
    // The continuation's fill is its tallest column.
    *fill = Clamp(*std::max_element(used.begin(), used.end()));
    return std::max(count, 1);
}

void FolioPlanBuilder::FinishBand(int band, long long start, long long end, int lastFolio,
                                  bool lastUsed) {
    // A band whose last folio received no element leaves that folio to the next band: what it
    // stacked there prints nothing.
    if (!lastUsed) {
        std::size_t kept = m_nBandFirst;
        for (std::size_t i = m_nBandFirst; i < m_Placements.size(); ++i)
            if (m_Placements[i].folio != lastFolio)
                m_Placements[kept++] = m_Placements[i];
        m_Placements.truncate(kept);
    }
    // Kept until the pieces are made.
    m_Laid.push_back(LaidBand{band, start, end, m_nBandFirst, m_Placements.size()});
    m_nBandFirst = m_Placements.size();
}

void FolioPlanBuilder::AddMarkers(FolioPiece* piece) {
    if (piece->firstColumn < 0)
        return;
    const RungMeasure m = m_Plan.GetRung(piece->rung);
    // At most one marker per row.
    FolioMarker* markers =
        m_Plan.m_Markers.Open(static_cast<std::size_t>(piece->endRow - piece->firstRow));
    std::size_t count = 0;
    const int firstColumn = piece->firstColumn;
    const int last = piece->endColumn - 1;
    for (int r = piece->firstRow; r < piece->endRow; ++r) {
        FolioMarker marker;
        marker.row = r;
        // The rung comes from the folio of the element to the left; a branch opening or a blank
        // filler at the edge carries no wire in.
        const unsigned char left = firstColumn > 0 ? m.FlagsAt(r, firstColumn) : kCellNone;
        if ((left & (kCellNone | kCellConnect | kCellBlank)) == 0)
            marker.previous = m_Plan.FolioOf(piece->rung, r, firstColumn - 1);
        // The wire goes on where the row does: not past a blank filler, nor from a closing point
        // whose next element is one.
        const unsigned char right = m.FlagsAt(r, last);
        const unsigned char next = (right & kCellNone) == 0 ? m.FlagsAt(r, last + 1) : kCellNone;
        if ((next & kCellNone) == 0 && (right & kCellBlank) == 0 &&
            !((right & kCellConnectEnd) != 0 && (next & kCellBlank) != 0))
            marker.follow = m_Plan.FolioOf(piece->rung, r, last + 1);
        if (marker.previous != FolioMarker::kNone || marker.follow != FolioMarker::kNone)
            markers[count++] = marker;
    }
    m_Plan.m_Markers.Close(count);
    piece->markers = LDPlanSpan<FolioMarker>(markers, count);
}

void FolioPlanBuilder::MakeSpans() {
    FolioPlan& plan = m_Plan;
    const std::size_t rungs = plan.m_Rungs.size();
    // On the later bands most rungs have no column: their spans would be most of the plan's,
    // though no element lies in them. Those placements are kept apart, band by band in the
    // order they were placed, and take no room among the spans.
    // The spans of a rung lie together, in the order they are made: counted first, each is
    // stored where it stays, and those made before it for its rung are the ones just before.
    std::vector<std::uint32_t> first(rungs + 1, 0);
    for (std::size_t i = 0; i < m_Placements.size(); ++i)
        first[static_cast<std::size_t>(m_Placements[i].rung) + 1] += m_Placements[i].blank ? 0 : 1;
    for (std::size_t k = 0; k < rungs; ++k)
        first[k + 1] += first[k];
    SizeAtOnce(&plan.m_Spans, first[rungs]);
    std::vector<std::uint32_t> next(first.begin(), first.end() - 1);
    m_Blanks.clear();
    m_BlankFirst.assign(m_nBands + 1, 0);
    bool turnedBlank = false; // a span of all a rung's rows left without a column
    // The band's columns of each rung: those whose right edge lies on the band (a column whose
    // right edge is the band's start belongs to the band before when the rung is cut by rows
    // here, else to this band).
    for (std::size_t b = 0; b < m_Laid.size(); ++b) {
        const LaidBand& laid = m_Laid[b];
        m_BlankFirst[b] = m_Blanks.size();
        for (std::size_t i = laid.first; i < laid.last; ++i) {
            // The placements are freed as they are made into spans, and the blank ones kept
            // apart take their room.
            m_Placements.ReleaseBefore(i);
            const Placement& p = m_Placements[i];
            const LDPlanSpan<int> right = plan.RightOf(static_cast<std::size_t>(p.rung));
            const int lo = p.cut ? FirstEdgePast(right, laid.start)
                                 : FirstEdgeAtLeast(right, laid.start);
            const int hi = std::max(lo, FirstEdgePast(right, laid.end));
            const auto k = static_cast<std::size_t>(p.rung);
            // A column shared with the band before is drawn on this band only. The bands start
            // further right one after the other, so a rung's first column on a band is never
            // left of its first column on a band before: an earlier span that ends past this
            // band's first column ends at it, and those before it end there already (a span
            // without columns would end no later, and is not among them).
            const int band = static_cast<int>(b);
            for (std::size_t s = next[k]; s-- > first[k];) {
                FolioPlan::Span& span = plan.m_Spans[s];
                if (span.band == band)
                    continue;
                if (span.endColumn <= lo)
                    break;
                span.endColumn = std::max(span.firstColumn, lo);
                turnedBlank = turnedBlank ||
                              (span.firstColumn >= span.endColumn && span.firstRow == 0 &&
                               static_cast<std::size_t>(span.endRow) == plan.RowsOf(k));
            }
            if (p.blank)
                m_Blanks.push_back(BlankPlacement{p.rung, p.folio});
            else
                plan.m_Spans[next[k]++] =
                    FolioPlan::Span{band, lo, hi, p.firstRow, p.endRow, p.folio};
        }
    }
    m_BlankFirst[m_nBands] = m_Blanks.size();
    plan.m_SpanFirst.swap(first);
    if (turnedBlank)
        SetTurnedBlanksApart();
}

void FolioPlanBuilder::SetTurnedBlanksApart() {
    FolioPlan& plan = m_Plan;
    const std::size_t rungs = plan.m_Rungs.size();
    const auto isBlank = [&plan](std::size_t k, const FolioPlan::Span& span) {
        return span.firstColumn >= span.endColumn && span.firstRow == 0 &&
               static_cast<std::size_t>(span.endRow) == plan.RowsOf(k);
    };
    // The spans left blank, rungs in order, then band by band.
    struct Turned {
        std::size_t band;
        BlankPlacement placement;
    };
    std::vector<Turned> turned;
    std::uint32_t kept = 0;
    for (std::size_t k = 0; k < rungs; ++k) {
        const std::uint32_t end = plan.m_SpanFirst[k + 1];
        const std::uint32_t begin = plan.m_SpanFirst[k];
        plan.m_SpanFirst[k] = kept;
        for (std::uint32_t s = begin; s < end; ++s) {
            const FolioPlan::Span span = plan.m_Spans[s];
            if (isBlank(k, span))
                turned.push_back(Turned{static_cast<std::size_t>(span.band),
                                        BlankPlacement{static_cast<int>(k), span.folio}});
            else
                plan.m_Spans[kept++] = span;
        }
    }
    if (rungs > 0)
        plan.m_SpanFirst[rungs] = kept;
    plan.m_Spans.resize(kept);
    plan.m_Spans.shrink_to_fit();
    std::stable_sort(turned.begin(), turned.end(),
                     [](const Turned& x, const Turned& y) { return x.band < y.band; });
    // Merged into each band's blank placements by rung: a rung has one placement of all its
    // rows on a band, so it is in one list or the other.
    std::deque<BlankPlacement> blanks;
    std::vector<std::size_t> blankFirst(m_nBands + 1, 0);
    std::size_t t = 0;
    for (std::size_t b = 0; b < m_nBands; ++b) {
        blankFirst[b] = blanks.size();
        std::size_t i = m_BlankFirst[b];
        const std::size_t iEnd = m_BlankFirst[b + 1];
        while (i < iEnd || (t < turned.size() && turned[t].band == b)) {
            const bool fromTurned = t < turned.size() && turned[t].band == b &&
                                    (i == iEnd || turned[t].placement.rung < m_Blanks[i].rung);
            blanks.push_back(fromTurned ? turned[t++].placement : m_Blanks[i++]);
        }
    }
    blankFirst[m_nBands] = blanks.size();
    m_Blanks.swap(blanks);
    m_BlankFirst.swap(blankFirst);
}

FolioPlanBuilder::Around FolioPlanBuilder::DrawnAround(std::size_t begin, std::size_t end) const {
    const FolioPlan& plan = m_Plan;
    int low = -1;
    int high = -1;
    for (std::size_t i = begin; i < end; ++i)
        if (plan.m_Pieces[i].firstColumn >= 0) {
            if (low < 0)
                low = plan.m_Pieces[i].rung;
            high = plan.m_Pieces[i].rung;
        }
    return AroundRungs(low, high);
}

FolioPlanBuilder::Around FolioPlanBuilder::AroundRungs(int low, int high) const {
    const FolioPlan& plan = m_Plan;
    int start = low;
    while (start > 0 && plan.m_FolioStart[static_cast<std::size_t>(start)] == 0)
        --start;
    int after = high + 1;
    while (high >= 0 && after < static_cast<int>(plan.m_FolioStart.size()) &&
           plan.m_FolioStart[static_cast<std::size_t>(after)] == 0)
        ++after;
    return Around{low, start, after};
}

template <class Visit> void FolioPlanBuilder::ForEachSpanByBand(bool consume, Visit&& visit) {
    FolioPlan& plan = m_Plan;
    const std::size_t rungs = plan.m_Rungs.size();
    // Within a band the rungs were placed in order, each rung's rows top to bottom, and a
    // rung's spans are band by band in that order: walking the rungs once per band, each from
    // where its spans were left, meets the spans in the order they were placed. A rung placed
    // blank on a band has no other placement there.
    m_SpanAt.assign(plan.m_SpanFirst.begin(), plan.m_SpanFirst.end() - 1);
    std::size_t blank = 0;
    for (std::size_t b = 0; b < m_nBands; ++b) {
        const int band = static_cast<int>(b);
        for (std::size_t k = 0; k < rungs; ++k) {
            if (blank < m_BlankFirst[b + 1]) {
                const BlankPlacement& p = consume ? m_Blanks.front() : m_Blanks[blank];
                if (static_cast<std::size_t>(p.rung) == k) {
                    const FolioPlan::Span span{band, 0, 0, 0, static_cast<int>(plan.RowsOf(k)),
                                               p.folio};
                    blank += 1;
                    if (consume)
                        m_Blanks.pop_front();
                    visit(static_cast<int>(k), span);
                    continue;
                }
            }
            std::uint32_t& at = m_SpanAt[k];
            for (; at < plan.m_SpanFirst[k + 1] && plan.m_Spans[at].band == band; ++at)
                visit(static_cast<int>(k), plan.m_Spans[at]);
        }
    }
}

std::pair<int, int> FolioPlanBuilder::PieceColumns(int rung, const FolioPlan::Span& span) const {
    // A span without columns (most of a later band's) makes a piece without any.
    if (span.endColumn <= span.firstColumn)
        return std::make_pair(-1, -1);
    const auto k = static_cast<std::size_t>(rung);
    // The piece spans the columns of all its rows on the band: of a whole rung, all of them.
    int widest = 0;
    if (span.firstRow == 0 && static_cast<std::size_t>(span.endRow) == m_Plan.RowsOf(k)) {
        widest = static_cast<int>(m_Plan.RightOf(k).size());
    } else {
        const LDPlanSpan<int> count = m_Plan.CountOf(k);
        for (int r = span.firstRow; r < span.endRow; ++r)
            widest = std::max(widest, count[static_cast<std::size_t>(r)]);
    }
    const int hi = std::min(span.endColumn, widest);
    return hi > span.firstColumn ? std::make_pair(span.firstColumn, hi) : std::make_pair(-1, -1);
}

void FolioPlanBuilder::MakePieces(int folios) {
    FolioPlan& plan = m_Plan;
    m_nBands = m_Laid.size();
    MakeSpans();
    // The spans and the blank placements hold all the pieces need of the placements.
    std::vector<LaidBand>().swap(m_Laid);
    m_Placements.clear();

    // Pieces come folio by folio: then the pieces a folio of a later band leaves out are
    // dropped as soon as the folio is complete, and never held beside all the others.
    bool inOrder = true;
    int last = 0;
    std::size_t placed = 0; // spans on a folio
    // The room the pieces need, counted first so that they take no more: the pieces kept
    // before a folio and all of that folio's, which are made before those left out are
    // dropped. Out of order, at most one piece per span on a folio. Both are counted in one
    // walk.
    std::size_t room = 0;
    {
        std::size_t pieces = 0; // kept on the folios before
        int folioNow = 0;
        bool folioLater = false;
        int low = -1;
        int high = -1;
        std::size_t drawing = 0; // pieces of the folio with columns on the band
        std::vector<int> blank;  // the rungs of its pieces without
        const auto completeFolio = [&] {
            std::size_t kept = drawing + blank.size();
            room = std::max(room, pieces + kept);
            if (folioLater) {
                const Around around = AroundRungs(low, high);
                kept = drawing;
                for (int rung : blank)
                    kept += around.low >= 0 && rung >= around.start && rung < around.after;
            }
            pieces += kept;
            drawing = 0;
            blank.clear();
            low = -1;
            high = -1;
        };
        ForEachSpanByBand(false, [&](int rung, const FolioPlan::Span& span) {
            if (span.folio > folios)
                return;
            inOrder = inOrder && span.folio >= last;
            last = span.folio;
            placed += 1;
            if (!inOrder)
                return;
            if (span.folio != folioNow) {
                completeFolio();
                folioNow = span.folio;
                folioLater = span.band > 0;
            }
            if (PieceColumns(rung, span).first >= 0) {
                drawing += 1;
                if (low < 0)
                    low = rung;
                high = rung;
            } else {
                blank.push_back(rung);
            }
        });
        if (inOrder)
            completeFolio();
    }
    if (!inOrder)
        room = placed;
    plan.m_Pieces.reserve(room);
    PrefaultLarge(plan.m_Pieces.data(), room * sizeof(FolioPiece));
    // In order, each folio's pieces are counted as it is complete; out of order, each piece's
    // folio is kept to sort them.
    plan.m_FolioFirst.assign(static_cast<std::size_t>(folios) + 1, 0);
    if (!inOrder)
        m_PieceFolio.reserve(room);

    const int showReference = plan.m_Context.ShowReference != 0 ? 1 : 0;
    std::vector<int> laterBand; // folios of bands after the first, out of order
    std::size_t folioBegin = 0; // the first piece of the folio being made
    int folioNow = 0;
    bool folioLater = false; // the folio belongs to a later band
    const auto completeFolio = [&] {
        if (!inOrder)
            return;
        if (folioLater) {
            const Around around = DrawnAround(folioBegin, plan.m_Pieces.size());
            std::size_t kept = folioBegin;
            for (std::size_t i = folioBegin; i < plan.m_Pieces.size(); ++i)
                if (!LeftOut(plan.m_Pieces[i], around))
                    plan.m_Pieces[kept++] = plan.m_Pieces[i];
            plan.m_Pieces.resize(kept);
        }
        plan.m_FolioFirst[static_cast<std::size_t>(folioNow)] +=
            static_cast<std::uint32_t>(plan.m_Pieces.size() - folioBegin);
    };
    ForEachSpanByBand(true, [&](int rung, const FolioPlan::Span& span) {
        FolioPiece piece;
        piece.rung = rung;
        piece.firstRow = span.firstRow;
        piece.endRow = span.endRow;
        const std::pair<int, int> columns = PieceColumns(rung, span);
        piece.firstColumn = columns.first;
        piece.endColumn = columns.second;
        const StackedRows stacked = Stack(rung, span.firstRow, span.endRow, showReference);
        piece.lines = stacked.lines;
        piece.rowTops = LDPlanSpan<long long>(
            stacked.tops, static_cast<std::size_t>(span.endRow - span.firstRow));
        char& written = m_HeaderWritten[static_cast<std::size_t>(rung)];
        piece.header = written != 0         ? LDRungHeader::kReduced
                       : span.firstRow == 0 ? LDRungHeader::kFull
                                            : LDRungHeader::kNone;
        written = 1;
        if (span.folio > folios)
            return;
        if (span.folio != folioNow) {
            completeFolio();
            folioBegin = plan.m_Pieces.size();
            folioNow = span.folio;
            folioLater = span.band > 0;
        }
        AddMarkers(&piece);
        if (!inOrder)
            m_PieceFolio.push_back(span.folio);
        plan.m_Pieces.push_back(piece);
        if (!inOrder && span.band > 0 && (laterBand.empty() || laterBand.back() != span.folio))
            laterBand.push_back(span.folio);
    });
    completeFolio();
    std::vector<std::uint32_t>().swap(m_SpanAt);
    std::deque<BlankPlacement>().swap(m_Blanks);
    std::vector<std::size_t>().swap(m_BlankFirst);
    std::deque<Stacked>().swap(m_Stacked);
    std::vector<RangeIndex>().swap(m_FirstStacked);
    std::vector<RangeIndex>().swap(m_LastFound);
    std::vector<int>().swap(m_WholeLines);
    std::vector<ColumnStack>().swap(m_ColumnStacks);
    std::vector<long long>().swap(m_RowStack.tops);
    // Pieces are made folio by folio; should a folio ever come out of order, a stable sort puts
    // it back in place.
    if (!std::is_sorted(m_PieceFolio.begin(), m_PieceFolio.end())) {
        std::vector<std::size_t> order(plan.m_Pieces.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [this](std::size_t x, std::size_t y) {
            return m_PieceFolio[x] < m_PieceFolio[y];
        });
        std::vector<FolioPiece> pieces;
        std::vector<int> folioOf;
        for (std::size_t i : order) {
            pieces.push_back(plan.m_Pieces[i]);
            folioOf.push_back(m_PieceFolio[i]);
        }
        plan.m_Pieces.swap(pieces);
        m_PieceFolio.swap(folioOf);
    }
    for (int folio : m_PieceFolio)
        plan.m_FolioFirst[static_cast<std::size_t>(folio)] += 1;
    for (std::size_t f = 1; f < plan.m_FolioFirst.size(); ++f)
        plan.m_FolioFirst[f] += plan.m_FolioFirst[f - 1];
    // The pieces of later bands' folios left out: out of order, they are found here; in order
    // they are gone already, and this finds no more (a folio still draws the same rungs).
    std::sort(laterBand.begin(), laterBand.end());
    laterBand.erase(std::unique(laterBand.begin(), laterBand.end()), laterBand.end());
    m_PieceFolio.clear();
    // With no such folio, every piece is kept where it is (no piece lies on a folio 0).
    if (laterBand.empty())
        return;
    std::vector<char> dropped(plan.m_Pieces.size(), 0);
    for (int folio : laterBand) {
        const std::size_t begin = plan.m_FolioFirst[static_cast<std::size_t>(folio - 1)];
        const std::size_t end = plan.m_FolioFirst[static_cast<std::size_t>(folio)];
        const Around around = DrawnAround(begin, end);
        for (std::size_t i = begin; i < end; ++i)
            dropped[i] = LeftOut(plan.m_Pieces[i], around);
    }
    // The pieces kept, folio by folio.
    std::size_t kept = 0;
    std::size_t folio = 0;
    std::vector<std::uint32_t> first(plan.m_FolioFirst.size(), 0);
    for (std::size_t i = 0; i < plan.m_Pieces.size(); ++i) {
        while (plan.m_FolioFirst[folio + 1] <= i)
            first[++folio] = static_cast<std::uint32_t>(kept);
        if (dropped[i] != 0)
            continue;
        plan.m_Pieces[kept++] = plan.m_Pieces[i];
    }
    while (folio + 1 < first.size())
        first[++folio] = static_cast<std::uint32_t>(kept);
    plan.m_Pieces.resize(kept);
    plan.m_FolioFirst.swap(first);
}

LDOutcome FolioPlanBuilder::Build(CLDProg& program, LDDrawContext ctx) {
    m_Plan.m_Context = ctx;
    m_Plan.m_bShowComment = m_Constraint.m_bShowComment;
    CLDRung* first = program.GetFirstRung();
    const long long margin = first != nullptr ? g_Glyphs.DigitForFollowPrevious + 2LL : 0;
    const long long usable = static_cast<long long>(m_Constraint.GetWidth()) - 2 * margin;
    const long long cw = ctx.CharWidth;
    // Constraints that cannot be laid out are refused rather than divided by.
    if (usable <= 0 || usable > INT_MAX)
        return LDOutcome::Failed(
            LDCause::kPageRefused, 0,
            "the width leaves no room for the drawing between the folio margins");
    if (m_Constraint.GetHeight(1) <= 0 || m_Constraint.GetHeight(2) <= 0)
        return LDOutcome::Failed(LDCause::kPageRefused, 0, "a folio height is not positive");
    if (cw < 1)
        return LDOutcome::Failed(LDCause::kBadCharWidth);

    const int showReference = m_Constraint.GetOption(3);
    long long widest = 0;
    long long drawn = 0;
    // The arrays take exactly what they will hold: a large program's plan is a good part of the
    // memory of a drawing, and growing them by doubling would leave up to half of it unused.
    // The rows are gathered on the way, so that measuring finds them without chasing the links.
    std::size_t cells = 0;
    std::size_t columns = 0;
    const int showComment = m_Constraint.m_bShowComment;
    // The rungs and rows are linked lists spread over the model: while a rung's rows are read,
    // the first row of the next rung and the rung after it are fetched.
    CLDBranch* firstRow = first != nullptr ? first->GetFirstRow() : nullptr;
    CLDRung* nextRung = first != nullptr ? first->GetNext() : nullptr;
    for (CLDRung* rung = first; rung != nullptr;) {
        CLDBranch* const rowsFrom = firstRow;
        firstRow = nullptr;
        CLDRung* afterNext = nullptr;
        if (nextRung != nullptr) {
            firstRow = nextRung->GetFirstRow();
            afterNext = nextRung->GetNext();
            LDPrefetch(firstRow);
            LDPrefetch(afterNext);
            // The rung and rows a few rungs on, fetched as the walk comes near.
            PrefetchRungMemory(rung, nextRung, kRowWalkAhead);
        }
        int widest = 0;
        int rowsOfRung = 0;
        for (CLDBranch* row = rowsFrom; row != nullptr; row = row->GetNext()) {
            const int count = row->GetCount();
            m_Plan.m_RowOf.push_back(row);
            m_Plan.m_Count.push_back(count);
            m_RowCells.push_back(count > 0 ? row->GetCellAt(0) : nullptr);
            rowsOfRung += 1;
            cells += static_cast<std::size_t>(count);
            widest = std::max(widest, count);
        }
        columns += static_cast<std::size_t>(widest);
        m_Found.push_back(RungFound{
            rung, rowsOfRung, widest,
            showComment != 0 ? rung->GetCommentHeaderLines() : rung->GetHeaderLines()});
        rung = nextRung;
        nextRung = afterNext;
    }
    m_Plan.m_RowOf.shrink_to_fit();
    m_Plan.m_Count.shrink_to_fit();
    const std::size_t rows = m_Plan.m_RowOf.size();
    m_Plan.m_Rungs.reserve(m_Found.size());
    SizeAtOnce(&m_Plan.m_WholeTops, rows);
    m_WholeLines.reserve(m_Found.size());
    // Sized at once, and written in place rung by rung.
    for (auto* perRow : {&m_Plan.m_Text1, &m_Plan.m_Text2, &m_Plan.m_Symbol})
        SizeAtOnce(perRow, rows);
    SizeAtOnce(&m_Plan.m_RowStart, rows);
    SizeAtOnce(&m_Plan.m_Heights, cells);
    SizeAtOnce(&m_Plan.m_Flags, cells);
    SizeAtOnce(&m_Plan.m_Right, columns);
    SizeAtOnce(&m_Plan.m_Width, columns, -1);
    MeasureWires(ctx);
    for (std::size_t i = 0; i < m_Found.size(); ++i) {
        const RungFound& found = m_Found[i];
        // While a rung is measured, the memory of the next one (its elements, their texts, its
        // cells) is fetched.
        if (i + 2 < m_Found.size())
            PrefetchRungMemory(m_Found[i + 1].rung, m_Found[i + 2].rung, 0);
        MeasureRung(found, ctx, showReference);
        const FolioPlan::RungRecord& k = m_Plan.m_Rungs.back();
        widest = std::max<long long>(widest, k.widest);
        drawn = std::max(drawn, m_nLastEdge);
    }
    std::vector<RungFound>().swap(m_Found);
    std::vector<const LDCell*>().swap(m_RowCells);
    std::vector<int>().swap(m_RowHeights);
    if (m_bRowStartOutOfRange)
        return LDOutcome::Failed(LDCause::kPageRefused, 0,
                                 "a rung has too many elements to be laid out");
    const std::size_t rungs = m_Plan.m_Rungs.size();
    m_Plan.m_FolioStart.assign(rungs, 0);
    m_HeaderWritten.assign(rungs, 0);
    m_FirstStacked.assign(rungs, kNoRange);
    m_LastFound.assign(rungs, kNoRange);

    long long bands = widest / usable + (widest % usable != 0 ? 1 : 0);
    drawn = std::max(drawn, widest);
    // Every position of a line must be countable: a character width so large that the widest
    // line with its markers passes the range of the cell counts cannot be drawn.
    const long long digits = std::max<long long>(g_Glyphs.DigitForFollowPrevious, 0);
    if (m_bEdgeOutOfRange || cw * (drawn + 2 * (2 * digits + 3)) > INT_MAX)
        return LDOutcome::Failed(LDCause::kBadCharWidth);
    // Every column is printed: bands are added until the last one reaches the right edge of the
    // widest rung's last column.
    if (bands == 1 && drawn > usable)
        bands = 2;
    if (bands > 1) {
        if (usable - 2 * cw * margin <= 0)
            return LDOutcome::Failed(LDCause::kPageRefused, 0,
                                     "the bands after the first have no width");
        while (BandEnd(bands - 1, bands, usable, cw, margin) < drawn)
            ++bands;
    }

    int folio = 1;
    int bandFirst = 0;
    for (long long j = 0; j < bands; ++j) {
        const long long start = BandStart(j, usable, cw, margin);
        const long long end = BandEnd(j, bands, usable, cw, margin);
        m_Plan.m_Bands.push_back(FolioBand{Clamp(start), Clamp(end), folio});
        if (j == 0 && rungs > 0)
            m_Plan.m_FolioStart[0] = 1;
        int fill = 0;
        int placed = 0;
        for (std::size_t k = 0; k < rungs; ++k) {
            // Of the rung's measures, only its lines, rows and column edges are needed here.
            const LDPlanSpan<int> right = m_Plan.RightOf(k);
            const int rung = static_cast<int>(k);
            const long long inBand = folio - j * m_Plan.m_nBandFolios;
            const int height = m_Constraint.GetHeight(inBand == 1 ? 1 : 2);
            const long long lines = m_Plan.m_Rungs[k].lines;
            const int rows = static_cast<int>(m_Plan.RowsOf(k));
            if (lines + fill > height) {
                if (j == 0)
                    m_Plan.m_FolioStart[k] = 1;
                const int count = PlaceRungByRows(rung, start, end, height, &folio, &fill);
                if (count > 0) {
                    placed = count;
                    continue;
                }
                // No row moved on: the rung goes whole to the next folio when it has columns
                // in this band, so that its drawing is not lost.
                const int lo = FirstEdgeAtLeast(right, start);
                const int hi = FirstEdgePast(right, end);
                const int moved = ElementsIn(rung, 0, rows, lo, hi);
                if (moved > 0) {
                    Add(rung, 0, rows, folio + 1, false);
                    placed = moved;
                    fill = Clamp(lines);
                } else {
                    // Nothing of it lies on the band: it stays where it began, and the next
                    // rung goes on the next folio.
                    Add(rung, 0, rows, folio, false, lo >= hi);
                    placed = 0;
                    fill = static_cast<int>((fill + lines) % height);
                }
                folio += 1;
            } else {
                fill = Clamp(fill + lines);
                const int lo = FirstEdgeAtLeast(right, start);
                const int hi = FirstEdgePast(right, end);
                Add(rung, 0, rows, folio, false, lo >= hi);
                placed += ElementsIn(rung, 0, rows, lo, hi);
            }
        }
        if (folio - bandFirst > m_Plan.m_nBandFolios)
            m_Plan.m_nBandFolios = folio - bandFirst;
        bandFirst = folio;
        FinishBand(static_cast<int>(j), start, end, folio, placed != 0);
        if (placed != 0)
            folio += 1;
    }
    std::vector<long long>().swap(m_UsedLines);
    std::vector<std::pair<int, int>>().swap(m_Cuts);
    // Every span is stacked at most once: their count must leave room for the ranges' end mark.
    const std::size_t placements = m_Placements.size();
    if (placements >= kNoRange)
        return LDOutcome::Failed(LDCause::kPageRefused, 0,
                                 "the program has too many pieces to be laid out");
    MakePieces(folio - 1);
    return LDOutcome::Done();
}

LDOutcome LayoutFolios(CLDProg& program, LDDrawContext ctx, FolioPlan* plan) {
    *plan = FolioPlan();
    FolioPlanBuilder builder(plan, program.GetConstraint());
    const LDOutcome outcome = builder.Build(program, ctx);
    if (!outcome.Ok())
        *plan = FolioPlan();
    return outcome;
}

// FolioPlan: the layout of a program for one constraint and one character width, as plain data.
// Across, the columns of all rungs are cut into bands printed on folios of their own; down,
// within a band, rungs are stacked and a rung that does not fit is cut between rows. Every
// writer prints this plan and decides nothing about where a folio starts or ends.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "elements/DrawContext.h"
#include "platform/Outcome.h"

class CLDProg;
class CLDRung;
class CLDBranch;

// A read-only run of values that the plan keeps (valid while the plan is neither changed nor
// moved): the plan stores each kind of measure of all rungs in one array, and a rung or a piece
// sees its part of it.
template <class T> class LDPlanSpan {
  public:
    LDPlanSpan() = default;
    LDPlanSpan(const T* data, std::size_t size) : m_pData(data), m_nSize(size) {}
    const T& operator[](std::size_t i) const { return m_pData[i]; }
    std::size_t size() const { return m_nSize; }
    bool empty() const { return m_nSize == 0; }
    const T* begin() const { return m_pData; }
    const T* end() const { return m_pData + m_nSize; }
    const T& front() const { return m_pData[0]; }
    const T& back() const { return m_pData[m_nSize - 1]; }

  private:
    const T* m_pData = nullptr;
    std::size_t m_nSize = 0;
};

// Runs of values that stay where they are stored: the plan hands out views of them while it is
// still adding more, so they are taken from chunks that never move, without the slack of an
// array that grows by doubling. A run is contiguous; one larger than a chunk gets its own.
template <class T> class LDPlanRuns {
  public:
    // Room for a run of at most n values at the end: valid until the next Open.
    T* Open(std::size_t n) {
        if (m_Chunks.empty() || m_nUsed + n > m_nChunkSize) {
            const std::size_t size = n > kChunk ? n : kChunk;
            m_Chunks.emplace_back(new T[size]);
            m_nChunkSize = size;
            m_nUsed = 0;
        }
        return m_Chunks.back().get() + m_nUsed;
    }
    // Keeps the first n values of the run opened last.
    void Close(std::size_t n) { m_nUsed += n; }

  private:
    static constexpr std::size_t kChunk = 8192;
    std::vector<std::unique_ptr<T[]>> m_Chunks;
    std::size_t m_nChunkSize = 0;
    std::size_t m_nUsed = 0;
};

// The row tops of a piece, one per row of it: a view of the plan's, as a run of values is, that
// keeps no size of its own (the piece's rows give it).
class LDRowTops {
  public:
    LDRowTops() = default;
    LDRowTops(LDPlanSpan<long long> tops) : m_pData(tops.begin()) {}
    const long long& operator[](std::size_t i) const { return m_pData[i]; }

  private:
    const long long* m_pData = nullptr;
};

// How a piece's rung header is written.
enum class LDRungHeader : unsigned char {
    kFull,    // number, comment and label: the rung's first appearance, from its first row
    kReduced, // number alone: the header was written on an earlier folio
    kNone,    // number, then the first drawing line on the same line: first met below the top
};

// The markers of one row of a piece, on its wire line: the folio the rung comes from (at the
// piece's first column) and the folio where it goes on (at its last column).
struct FolioMarker {
    static constexpr int kNone = -2147483647 - 1;
    int row = 0;
    int previous = kNone; // kNone: no previous marker
    int follow = kNone;   // kNone: no follow marker
};

// The markers of a piece: a view of the plan's, as a run of values is, kept in 12 bytes (its
// start, unaligned, beside a 32-bit count: a piece has fewer rows than that) so that the piece
// takes 48.
class LDMarkerRun {
  public:
    LDMarkerRun() : LDMarkerRun(LDPlanSpan<FolioMarker>()) {}
    LDMarkerRun(LDPlanSpan<FolioMarker> run) : m_nSize(static_cast<std::uint32_t>(run.size())) {
        const FolioMarker* data = run.begin();
        std::memcpy(m_Data, &data, sizeof data);
    }
    const FolioMarker* begin() const {
        const FolioMarker* data;
        std::memcpy(&data, m_Data, sizeof data);
        return data;
    }
    const FolioMarker* end() const { return begin() + m_nSize; }
    std::size_t size() const { return m_nSize; }
    bool empty() const { return m_nSize == 0; }

  private:
    unsigned char m_Data[sizeof(const FolioMarker*)];
    std::uint32_t m_nSize;
};

// One rung, or the rows of it, printed on one folio of one band.
struct FolioPiece {
    int rung = -1;    // index of the rung in the plan's rungs (rung number - 1)
    int firstRow = 0; // rows [firstRow, endRow) of the rung, top to bottom
    int endRow = 0;
    int firstColumn = -1; // columns [firstColumn, endColumn) drawn; -1 when none lies here
    int endColumn = -1;
    int lines = 0; // drawing lines
    // The line where each of its rows starts, from its first row's top: a row starts below the
    // lowest bottom of the rows above it in the columns where it draws, so it is drawn at one
    // height in all its columns. Pieces of the same rows share them.
    LDRowTops rowTops;
    LDMarkerRun markers; // rows with a marker, top to bottom
    // The markers of a row of the piece; null when it has none.
    const FolioMarker* MarkersOf(int row) const;
    LDRungHeader header = LDRungHeader::kFull;
};

struct FolioBand {
    int start = 0;      // left edge, in cells
    int end = 0;        // right edge, in cells
    int firstFolio = 1; // number of its first folio
};

// The measures of one rung for the drawing context, taken once per layout: a view of the plan's
// arrays (keep it by value; it is valid while the plan is).
// What the layout needs to know of a cell's element, taken once when the rung is measured so
// that stacking rows and placing markers never go back to the rows.
constexpr unsigned char kCellBlank = 1;      // a blank filler
constexpr unsigned char kCellConnect = 2;    // a branch opening
constexpr unsigned char kCellConnectEnd = 4; // a branch closing
constexpr unsigned char kCellNone = 8;       // no element: past the row's end

// A cell whose symbol lines do not fit in 8 bits (a block of many pins, a negative height): its
// place among all the plan's cells and its height.
constexpr unsigned char kTallCell = 0xFF;
struct TallCell {
    std::size_t cell;
    int height;
};

struct RungMeasure {
    CLDRung* rung = nullptr;
    LDPlanSpan<CLDBranch*> rows; // top to bottom
    LDPlanSpan<int> text1;       // per row: its largest text-1 lines
    LDPlanSpan<int> text2;       // per row: its largest text-2 lines
    LDPlanSpan<int> symbol;      // per row: its tallest symbol
    LDPlanSpan<int> count;       // per row: its element count
    // The symbol lines of every element, row by row: an element of a parallel group is as tall
    // as the group's tallest. rowStart gives each row's first element in heights. Heights are
    // kept in 8 bits; one that does not fit reads kTallCell there and lies in tall.
    LDPlanSpan<unsigned char> heights;
    LDPlanSpan<std::uint32_t> rowStart;
    LDPlanSpan<TallCell> tall; // of the whole plan, by cell
    std::size_t firstCell = 0; // the rung's first element among the plan's cells
    LDPlanSpan<unsigned char> flags; // per element, like heights: its kCell flags
    LDPlanSpan<int> right;           // right edge of each column, in cells
    LDPlanSpan<int> width;           // width of each column, in cells
    long long lines = 0; // rung lines: its height and its header lines
    int header = 0;      // header lines
    int widest = 0;      // its widest row, in cells

    // The symbol lines of the element at (row, column), which must exist.
    int SymbolAt(int row, int column) const {
        const std::size_t at =
            rowStart[static_cast<std::size_t>(row)] + static_cast<std::size_t>(column);
        const unsigned char h = heights[at];
        return h != kTallCell ? h : TallAt(firstCell + at);
    }
    // The symbol lines of a cell of the plan kept in tall.
    int TallAt(std::size_t cell) const {
        const TallCell* t = std::lower_bound(
            tall.begin(), tall.end(), cell,
            [](const TallCell& x, std::size_t c) { return x.cell < c; });
        return t != tall.end() && t->cell == cell ? t->height : 0;
    }
    // The lowest row whose element in the column is drawn (a blank filler in the bottom row is
    // not); -1 when none. Rows above it are drawn at their full height in that column. Worked
    // out from the flags when asked: the layout itself needs it of no column.
    int LowestAt(int column) const {
        const int rows = static_cast<int>(count.size());
        for (int r = rows - 1; r >= 0; --r) {
            const unsigned char f = FlagsAt(r, column);
            if (f != kCellNone && !(r + 1 == rows && (f & kCellBlank) != 0))
                return r;
        }
        return -1;
    }
    // The kCell flags of the element at (row, column); kCellNone past the row's ends.
    unsigned char FlagsAt(int row, int column) const {
        const auto r = static_cast<std::size_t>(row);
        return column >= 0 && column < count[r]
                   ? flags[rowStart[r] + static_cast<std::size_t>(column)]
                   : kCellNone;
    }
};

class FolioPlan {
  public:
    // The pieces and rungs see the plan's arrays: a plan moves, it is not copied.
    FolioPlan() = default;
    FolioPlan(const FolioPlan&) = delete;
    FolioPlan& operator=(const FolioPlan&) = delete;
    FolioPlan(FolioPlan&&) = default;
    FolioPlan& operator=(FolioPlan&&) = default;

    int GetFolioCount() const {
        return m_FolioFirst.empty() ? 0 : static_cast<int>(m_FolioFirst.size() - 1);
    }
    int GetBandCount() const { return static_cast<int>(m_Bands.size()); }
    // The largest number of folios one band has used.
    int GetBandFolios() const { return m_nBandFolios; }
    const FolioBand& GetBand(int band) const { return m_Bands[static_cast<std::size_t>(band)]; }
    // The pieces of folio 1 .. GetFolioCount(), in print order.
    LDPlanSpan<FolioPiece> GetPieces(int folio) const {
        const std::size_t first = m_FolioFirst[static_cast<std::size_t>(folio - 1)];
        return LDPlanSpan<FolioPiece>(m_Pieces.data() + first,
                                      m_FolioFirst[static_cast<std::size_t>(folio)] - first);
    }
    // The measures of a rung; empty for an index that names no rung.
    RungMeasure GetRung(int rung) const;
    int GetRungCount() const { return static_cast<int>(m_Rungs.size()); }
    // The widest row of all rungs, in cells.
    int GetWidestRung() const;
    // Whether the rung opens a folio of the first band.
    bool IsFolioStart(int rung) const { return m_FolioStart[static_cast<std::size_t>(rung)] != 0; }
    // The folio the element at (row, column) of the rung is printed on; -1 when none.
    int FolioOf(int rung, int row, int column) const;
    const LDDrawContext& GetContext() const { return m_Context; }
    int GetShowComment() const { return m_bShowComment; }

  private:
    friend class FolioPlanBuilder;
    // The measures of a rung that exists, ending where the given ends of the per-row, per-column
    // and per-cell arrays say (the next rung's beginnings).
    RungMeasure MeasureOf(std::size_t rung, std::size_t rowEnd, std::size_t columnEnd,
                          std::size_t cellEnd) const;
    // The number of rows of a rung that exists.
    std::size_t RowsOf(std::size_t rung) const {
        return (rung + 1 == m_Rungs.size() ? m_Text1.size() : m_Rungs[rung + 1].firstRow) -
               m_Rungs[rung].firstRow;
    }
    // The right edges of a rung's columns, and the element counts of its rows: what placing it
    // on a band needs, without the rest of its measures.
    LDPlanSpan<int> RightOf(std::size_t rung) const {
        const std::size_t first = m_Rungs[rung].firstColumn;
        const std::size_t end =
            rung + 1 == m_Rungs.size() ? m_Right.size() : m_Rungs[rung + 1].firstColumn;
        return LDPlanSpan<int>(m_Right.data() + first, end - first);
    }
    LDPlanSpan<int> CountOf(std::size_t rung) const {
        return LDPlanSpan<int>(m_Count.data() + m_Rungs[rung].firstRow, RowsOf(rung));
    }
    // Where the rows of a rung lie in one band: rows [firstRow, endRow) on the folio, columns
    // [firstColumn, endColumn) of the band.
    struct Span {
        int band;
        int firstColumn;
        int endColumn;
        int firstRow;
        int endRow;
        int folio;
    };
    // Where a rung's measures lie in the arrays below: they end where the next rung's begin
    // (the last rung's, at the arrays' ends).
    struct RungRecord {
        CLDRung* rung;
        std::size_t firstRow;
        std::size_t firstColumn;
        std::size_t firstCell; // of its first row in m_Heights
        long long lines;
        int header;
        int widest;
    };
    LDDrawContext m_Context;
    int m_bShowComment = 1;
    int m_nBandFolios = 0;
    std::vector<FolioBand> m_Bands;
    std::vector<RungRecord> m_Rungs;
    // Per row of every rung, rungs in order.
    std::vector<CLDBranch*> m_RowOf;
    std::vector<int> m_Text1;
    std::vector<int> m_Text2;
    std::vector<int> m_Symbol;
    std::vector<int> m_Count;
    // Each row's first cell in m_Heights, from the rung's: a layout of a rung with a row that
    // starts further in is refused.
    std::vector<std::uint32_t> m_RowStart;
    // Per cell of every row, rows in order.
    std::vector<unsigned char> m_Heights; // kTallCell: the height is in m_Tall
    std::vector<unsigned char> m_Flags;
    std::vector<TallCell> m_Tall; // by cell
    // Per column of every rung, rungs in order. A right edge is kept in an int: the layout of
    // a rung whose edges do not fit one is refused, as its lines could not be counted.
    std::vector<int> m_Right;
    std::vector<int> m_Width;
    // The pieces of all folios in print order; folio f's are [m_FolioFirst[f - 1],
    // m_FolioFirst[f]). A layout keeps fewer spans than 2^32 - 1 (it refuses more), and no more
    // pieces than spans: both are counted in 32 bits.
    std::vector<FolioPiece> m_Pieces;
    std::vector<std::uint32_t> m_FolioFirst;
    std::vector<long long> m_WholeTops; // per row of every rung: its top, the rung stacked whole
    LDPlanRuns<long long> m_Tops;       // the row tops of the pieces of some of a rung's rows
    LDPlanRuns<FolioMarker> m_Markers;  // the pieces' markers
    std::vector<char> m_FolioStart;
    // The spans of rung k are [m_SpanFirst[k], m_SpanFirst[k + 1]): band by band, rows top to
    // bottom. A rung placed whole on a band where it has no column has no span there.
    std::vector<Span> m_Spans;
    std::vector<std::uint32_t> m_SpanFirst;
};

// Lays the program out for the drawing context and its constraint. Refuses (kPageRefused, the
// reason in detail; kBadCharWidth) a constraint that cannot be laid out; *plan is then empty.
LDOutcome LayoutFolios(CLDProg& program, LDDrawContext ctx, FolioPlan* plan);

// How rows [first, end) of a measured rung stack up.
struct RowStack {
    long long lines = 0;         // drawing lines: the tallest column
    long long columnLines = 0;   // the same, without the text lines of rows a column skips
    std::vector<long long> tops; // per row of the range: its top line
};
RowStack StackRows(const RungMeasure& rung, int first, int end, int showReference);

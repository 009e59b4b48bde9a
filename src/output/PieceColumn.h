// Where the rows of a piece of a rung lie in one of its columns, for every writer that draws the
// piece: a row starts at its top line, or lower in a column where the row above reaches further
// down. The text drawing and the SVG drawing walk the same rows with it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>

#include "layout/FolioPlan.h"
#include "rung/Branch.h"

class LDPieceColumn {
  public:
    // The walk keeps the rung's measures and the piece by reference: they must outlive it.
    LDPieceColumn(const RungMeasure& rung, const FolioPiece& piece, int column, int showReference)
        : m_Rung(rung), m_Piece(piece), m_nColumn(column),
          m_nReference(showReference != 0 ? 1 : 0) {
        Enter(piece.firstRow, 0);
    }

    // The row the walk stands on; past the piece's rows at the end.
    int Row() const { return m_nRow; }
    bool AtEnd() const { return m_nRow >= m_Piece.endRow; }
    bool HasNext() const { return m_nRow + 1 < m_Piece.endRow; }
    // The first line of the row in this column, and the line below its reference line.
    long long Start() const { return m_nStart; }
    long long Bottom() const { return m_nBottom; }
    // The symbol lines of the row in this column: its element's, or the row's tallest where it
    // has none there.
    int Symbol() const { return m_nSymbol; }
    // The first line of the next row in this column; past every line when there is none.
    long long NextStart() const { return m_nNextStart; }
    void Next() { Enter(m_nRow + 1, HasNext() ? NextStart() : m_nBottom); }

  private:
    void Enter(int row, long long start) {
        m_nRow = row;
        m_nStart = start;
        m_nNextStart = std::numeric_limits<long long>::max();
        if (AtEnd())
            return;
        const auto r = static_cast<std::size_t>(row);
        m_nSymbol = m_nColumn < m_Rung.count[r] ? m_Rung.SymbolAt(row, m_nColumn) : m_Rung.symbol[r];
        m_nBottom = start + m_Rung.text1[r] + m_Rung.text2[r] + m_nSymbol + m_nReference;
        if (HasNext()) {
            const auto next = static_cast<std::size_t>(row + 1 - m_Piece.firstRow);
            m_nNextStart = std::max(m_Piece.rowTops[next], m_nBottom);
        }
    }

    const RungMeasure& m_Rung; // the caller's, which outlives the walk
    const FolioPiece& m_Piece;
    int m_nColumn;
    int m_nReference;
    int m_nRow = 0;
    long long m_nStart = 0;
    long long m_nBottom = 0;
    long long m_nNextStart = 0; // worked out as the walk enters a row
    int m_nSymbol = 0;
};

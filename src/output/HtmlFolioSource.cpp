// Where the HTML and SVG writers get their pieces from: a walk over the last layout's element
// folios that finds, folio by folio, the same rungs, rows and columns that the text drawing
// prints. It is kept in this one file so that the writers do not depend on how it is found.
#include <algorithm>

#include "output/HtmlFolios.h"
#include "program/Prog.h"

namespace {

// Whether the row is one of the rung's rows (the layout numbered every row of the program).
bool HasRow(CLDRung* rung, CLDBranch* row) {
    // A null row or one with a negative order belongs to no rung; for the others the rung number
    // on the row decides.
    return row != nullptr && row->GetOrder() >= 0 && row->GetRungNumber() == rung->GetNumber();
}

// Orders two places by rung number, then by row order within the rung. A null row counts as -1 and
// so comes before row 0; two equal places are not before each other, which Collect relies on.
bool IsBefore(CLDRung* rung, CLDBranch* row, CLDRung* other, CLDBranch* otherRow) {
    if (rung->GetNumber() != other->GetNumber())
        return rung->GetNumber() < other->GetNumber();
    const int order = row != nullptr ? row->GetOrder() : -1;
    const int otherOrder = otherRow != nullptr ? otherRow->GetOrder() : -1;
    return order < otherOrder;
}

// Moves a place back to the nearest rung that starts a folio. A rung that already does keeps its
// row; otherwise the row becomes the first row of the rung reached, and both end up null when the
// rungs run out.
void WalkBackToFolioStart(CLDRung** rung, CLDBranch** row) {
    while (*rung != nullptr && (*rung)->IsFolioStart() == 0) {
        *rung = (*rung)->GetPrev();
        *row = *rung != nullptr ? (*rung)->GetFirstRow() : nullptr;
    }
}

// The constructor scans the program once for each folio's last rung. Collect must then be called
// with ascending folio numbers, since m_introduced carries over from folio to folio and decides
// which piece gets the full header.
class FolioWalk {
  public:
    explicit FolioWalk(CLDProg& program) : m_prog(program) {
        const int folios = std::max(program.GetFolioCount(), 0);
        // Folio numbers from 1 to the count index the table directly; entry 0 stays null.
        m_lastRung.assign(static_cast<std::size_t>(folios) + 2, nullptr);
        int rungs = 0;
        for (CLDRung* rung = program.GetFirstRung(); rung != nullptr; rung = rung->GetNext()) {
            rungs = std::max(rungs, rung->GetNumber());
            for (CLDBranch* row = rung->GetFirstRow(); row != nullptr; row = row->GetNext())
                for (CLDElt* e = row->GetFirst(); e != nullptr; e = e->GetNext()) {
                    const int folio = e->GetFolio();
                    // Elements with a folio outside the count are passed over, so that the index
                    // stays inside the table. Later rungs overwrite earlier ones, which leaves the
                    // last.
                    if (folio >= 1 && folio <= folios)
                        m_lastRung[static_cast<std::size_t>(folio)] = rung;
                }
        }
        m_introduced.assign(static_cast<std::size_t>(rungs) + 1, 0);
    }

    void Collect(LDHtmlFolio* folio) {
        const int f = folio->number;
        CLDRung* rung = nullptr;
        CLDBranch* row = nullptr;
        m_prog.FindFolioStart(f, &rung, &row);
        WalkBackToFolioStart(&rung, &row);
        CLDRung* endRung = nullptr;
        CLDBranch* endRow = nullptr;
        // The last folio of a band has no end place: both end pointers stay null, and the walk
        // stops at the next folio start instead.
        if (!m_prog.IsLastFolioOfBand(f))
            m_prog.FindFolioStart(f + 1, &endRung, &endRow);
        CLDRung* const nextRung = endRung;
        CLDBranch* const nextRow = endRow;
        WalkBackToFolioStart(&endRung, &endRow);
        if (rung == nullptr)
            return;
        // Walking back can bring the end onto the start, for example when both reach the first row
        // of R4. The walk would then begin at its own end, so the end as first found, say R5, is
        // used again.
        if (endRung != nullptr && !IsBefore(rung, row, endRung, endRow)) {
            endRung = nextRung;
            endRow = nextRow;
        }
        CLDRung* const lastRung = m_lastRung[static_cast<std::size_t>(f)];
        // True while the rung is not past the last one with an element on this folio; it carries
        // the walk beyond the computed end.
        auto mustGoOn = [lastRung](CLDRung* r) {
            return lastRung != nullptr && r != nullptr && r->GetNumber() <= lastRung->GetNumber();
        };
        const int showReference = m_prog.GetConstraint().GetOption(3);
        bool extended = false;
        for (;;) {
            LDHtmlPiece piece;
            piece.rung = rung;
            piece.row = row;
            // Once extended, the piece is no longer cut at the next folio's first row.
            piece.lines = rung->GetHeightBetween(row, 1, 1, showReference, extended ? nullptr : endRow);
            piece.firstColumn = rung->GetFolioColumnStart(row, f);
            piece.endColumn = rung->GetFolioColumnEnd(row, f);
            auto& introduced = m_introduced[static_cast<std::size_t>(std::max(rung->GetNumber(), 0))];
            piece.header = !introduced && row == rung->GetFirstRow() ? LDHeaderKind::kFull
                                                                      : LDHeaderKind::kReduced;
            // Set for reduced headers too, so a rung first met below its first row gets no full
            // header later.
            introduced = 1;
            folio->pieces.push_back(piece);
            if (extended) {
                if (rung == lastRung)
                    break;
            } else if (rung == endRung && HasRow(rung, endRow)) {
                if (!mustGoOn(rung->GetNext()))
                    break;
                extended = true;
            }
            rung = rung->GetNext();
            if (rung == nullptr)
                break;
            if (!extended) {
                // The end row opens this rung, so the folio ends cleanly before it.
                const bool next = endRow != nullptr && rung->GetFirstRow() == endRow;
                const bool last = endRow == nullptr && rung->IsFolioStart() != 0;
                if (next || last) {
                    if (!mustGoOn(rung))
                        break;
                    extended = true;
                }
            }
            row = rung->GetFirstRow();
        }
    }

  private:
    CLDProg& m_prog;
    std::vector<CLDRung*> m_lastRung;  // by folio: the last rung holding one of its elements
    std::vector<char> m_introduced;    // by rung number: its full header was given
};

} // namespace

std::vector<LDHtmlFolio> CollectHtmlFolios(CLDProg& program) {
    std::vector<LDHtmlFolio> folios;
    const int count = program.GetFolioCount();
    if (count <= 0)
        return folios;
    folios.reserve(static_cast<std::size_t>(count));
    FolioWalk walk(program);
    const CLDConstraint& constraint = program.GetConstraint();
    int band = 0;
    bool firstOfBand = true;
    // A band of folios 1 to 3 gets GetHeight(1) for folio 1 and GetHeight(2) for 2 and 3; folio 4
    // then opens the next band with GetHeight(1) again.
    for (int f = 1; f <= count; ++f) {
        LDHtmlFolio folio;
        folio.number = f;
        folio.band = band;
        folio.height = constraint.GetHeight(firstOfBand ? 1 : 2);
        walk.Collect(&folio);
        folios.push_back(std::move(folio));
        firstOfBand = program.IsLastFolioOfBand(f);
        if (firstOfBand)
            ++band;
    }
    return folios;
}

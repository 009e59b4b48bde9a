// The folio layout: which folio every element is printed on. Across, the columns of all rungs are
// cut into bands printed on folios of their own; down, within a band, rungs are stacked and a new
// folio opens when the next rung, or the next row of a rung, does not fit.
#include <algorithm>
#include <climits>

#include "program/Prog.h"
#include "settings/GlyphSettings.h"

namespace {

// Header lines of a rung for the constraint.
int HeaderLinesOf(CLDRung* rung, const CLDConstraint& constraint) {
    return constraint.m_bShowComment != 0 ? rung->GetCommentHeaderLines() : rung->GetHeaderLines();
}

long long BandStart(int band, long long usable, long long charWidth, long long margin) {
    return band == 0 ? 0 : band * usable - (2LL * band - 1) * charWidth * margin;
}

long long BandEnd(int band, int bands, long long usable, long long charWidth, long long margin) {
    return bands == 1 ? usable : (band + 1LL) * usable - (2LL * band + 1) * charWidth * margin;
}

int Clamp(long long value) {
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}

} // namespace

void CLDProg::ResetLayout() {
    for (CLDRung* rung = m_pFirstRung; rung != nullptr; rung = rung->GetNext()) {
        rung->SetFolioStart(0);
        for (CLDBranch* row = rung->GetFirstRow(); row != nullptr; row = row->GetNext())
            row->ClearFolios();
    }
}

int CLDProg::GetWidestRung() {
    int widest = 0;
    for (CLDRung* rung = m_pFirstRung; rung != nullptr; rung = rung->GetNext())
        widest = std::max(widest, rung->GetWidth());
    return widest;
}

int CLDProg::GetBandStart(int band) const {
    return band >= 0 && band < static_cast<int>(m_BandStart.size())
               ? m_BandStart[static_cast<std::size_t>(band)]
               : -1;
}

int CLDProg::GetBandEnd(int band) const {
    return band >= 0 && band < static_cast<int>(m_BandEnd.size())
               ? m_BandEnd[static_cast<std::size_t>(band)]
               : -1;
}

int CLDProg::PlaceRungInBand(CLDRung* rung, int start, int end, int folio) {
    // The columns whose right edge lies from start to end, found by their edges (which grow
    // column by column) rather than by a walk from the first column for every band.
    const std::vector<long long>& right = rung->GetColumnRightEdges();
    int placed = 0;
    auto i = std::lower_bound(right.begin(), right.end(), static_cast<long long>(start));
    for (; i != right.end() && *i <= end; ++i)
        placed += rung->SetColumnFolio(folio, static_cast<int>(i - right.begin()));
    return placed;
}

int CLDProg::PlaceRungByRows(CLDRung* rung, int start, int end, int height, int* folio, int* fill) {
    const int startFolio = *folio;
    const int startFill = *fill;
    int resultFolio = startFolio;
    int resultFill = startFill;
    int count = 0;
    const int header = HeaderLinesOf(rung, m_Constraint);
    // Here a column whose right edge equals the band's start is passed over.
    const std::vector<long long>& right = rung->GetColumnRightEdges();
    const auto first = std::upper_bound(right.begin(), right.end(), static_cast<long long>(start));
    for (auto edge = first; edge != right.end() && *edge <= end; ++edge) {
        const int i = static_cast<int>(edge - right.begin());
        // Each column of the band moves to the next folio at the first row that does not fit.
        int f = startFolio;
        long long s = static_cast<long long>(startFill) + header;
        for (CLDBranch* row = rung->GetFirstRow(); row != nullptr; row = row->GetNext()) {
            CLDElt* element = row->GetElementAt(i);
            if (element == nullptr)
                continue;
            const int a = row->MeasuredText1Lines();
            const int b = row->MeasuredText2Lines();
            const int g = row->GetHeight();
            if (s + g + a + b > height) {
                f += 1;
                s = header;
                count = 0;
                s += g + a + b;
            } else {
                s += element->GetSymbolHeight() + a + b;
            }
            count += 1;
            element->SetFolio(f);
        }
        if (f > resultFolio) {
            resultFolio = f;
            resultFill = Clamp(s);
        }
    }
    *folio = resultFolio;
    *fill = resultFill;
    return count;
}

int CLDProg::LayoutFolios(LDDrawContext ctx) {
    ResetLayout();
    m_BandStart.clear();
    m_BandEnd.clear();
    m_BandFirstFolio.clear();
    m_FolioStarts.clear();
    m_FolioLastRung.clear();
    m_nBandCount = 0;
    m_nBandFolios = 0;
    m_nFolioEnd = 1;

    const long long margin = m_pFirstRung != nullptr ? g_Glyphs.DigitForFollowPrevious + 2LL : 0;
    const long long usable = static_cast<long long>(m_Constraint.GetWidth()) - 2 * margin;
    const long long cw = ctx.CharWidth;
    // Constraints that cannot be laid out are refused rather than divided by.
    if (usable <= 0 || usable > INT_MAX || m_Constraint.GetHeight(1) <= 0 ||
        m_Constraint.GetHeight(2) <= 0) {
        m_nFolioEnd = -1;
        return 0;
    }

    for (CLDRung* rung = m_pFirstRung; rung != nullptr; rung = rung->GetNext()) {
        rung->SetHeaderWritten(0);
        rung->Measure(ctx);
    }

    const long long widest = GetWidestRung();
    long long bands = widest / usable + (widest % usable != 0 ? 1 : 0);
    // Every column is printed: add bands until the last one reaches the right edge of the widest
    // rung's last column (its columns are as wide as their widest rows, so that edge can lie
    // beyond the rung's widest row).
    long long drawn = widest;
    for (CLDRung* rung = m_pFirstRung; rung != nullptr; rung = rung->GetNext()) {
        long long right = 0;
        for (int i = 0; i < rung->GetColumnCount(); ++i)
            right += std::max(rung->GetColumnWidth(i), 0);
        drawn = std::max(drawn, right);
    }
    // Every position of a line must be countable: a character width so large that the widest
    // line with its markers passes the range of the cell counts cannot be drawn.
    const long long digits = std::max<long long>(g_Glyphs.DigitForFollowPrevious, 0);
    if (cw < 1 || cw * (drawn + 2 * (2 * digits + 3)) > INT_MAX) {
        m_nFolioEnd = -1;
        return 0;
    }
    if (bands == 1 && drawn > usable)
        bands = 2;
    if (bands > 1) {
        // Bands after the first lose the margins on both sides: they must keep some width.
        if (usable - 2 * cw * margin <= 0) {
            m_nFolioEnd = -1;
            return 0;
        }
        while (BandEnd(static_cast<int>(bands - 1), static_cast<int>(bands), usable, cw, margin) <
               drawn)
            ++bands;
    }
    m_nBandCount = static_cast<int>(bands);
    for (int j = 0; j < m_nBandCount; ++j) {
        m_BandStart.push_back(Clamp(BandStart(j, usable, cw, margin)));
        m_BandEnd.push_back(Clamp(BandEnd(j, m_nBandCount, usable, cw, margin)));
    }

    const int showReference = m_Constraint.GetOption(3);
    int folio = 1;
    int bandFirst = 0;
    for (int j = 0; j < m_nBandCount; ++j) {
        m_BandFirstFolio.push_back(folio);
        const int start = m_BandStart[static_cast<std::size_t>(j)];
        const int end = m_BandEnd[static_cast<std::size_t>(j)];
        if (j == 0)
            m_pFirstRung->SetFolioStart(1);
        int fill = 0;
        int placed = 0;
        for (CLDRung* rung = m_pFirstRung; rung != nullptr; rung = rung->GetNext()) {
            const long long inBand =
                static_cast<long long>(folio) - static_cast<long long>(j) * m_nBandFolios;
            const int height = m_Constraint.GetHeight(inBand == 1 ? 1 : 2);
            const long long lines = static_cast<long long>(rung->GetHeight(showReference)) +
                                    HeaderLinesOf(rung, m_Constraint);
            if (lines + fill > height) {
                if (j == 0)
                    rung->SetFolioStart(1);
                const int before = folio;
                const int count = PlaceRungByRows(rung, start, end, height, &folio, &fill);
                if (folio == before) {
                    // No row moved on: the rung goes whole to the next folio when it has columns
                    // in this band, so that its drawing is not lost.
                    const int moved = PlaceRungInBand(rung, start, end, folio + 1);
                    if (moved > 0) {
                        placed = moved;
                        fill = Clamp(lines);
                    } else {
                        placed = 0;
                        fill = static_cast<int>((fill + lines) % height);
                    }
                    folio += 1;
                } else {
                    placed = count;
                }
            } else {
                fill = Clamp(fill + lines);
                placed += PlaceRungInBand(rung, start, end, folio);
            }
        }
        if (folio - bandFirst > m_nBandFolios)
            m_nBandFolios = folio - bandFirst;
        bandFirst = folio;
        if (placed != 0)
            folio += 1;
    }
    m_nFolioEnd = folio;
    IndexFolioStarts();
    return 1;
}

void CLDProg::IndexFolioStarts() {
    // Where each folio's first element lies (rungs in order, rows from the top, elements from the
    // left), so that the writer does not rescan the program for every folio.
    m_FolioStarts.assign(static_cast<std::size_t>(std::max(m_nFolioEnd + 1, 1)), FolioStart{});
    m_FolioLastRung.assign(m_FolioStarts.size(), nullptr);
    for (CLDRung* rung = m_pFirstRung; rung != nullptr; rung = rung->GetNext()) {
        int order = 0;
        for (CLDBranch* row = rung->GetFirstRow(); row != nullptr; row = row->GetNext()) {
            row->SetOrder(order++);
            row->IndexFolios();
            for (CLDElt* element = row->GetFirst(); element != nullptr;
                 element = element->GetNext()) {
                const int folio = element->GetFolio();
                if (folio < 0 || folio >= static_cast<int>(m_FolioStarts.size()))
                    continue;
                FolioStart& start = m_FolioStarts[static_cast<std::size_t>(folio)];
                if (start.rung == nullptr)
                    start = FolioStart{rung, row};
                m_FolioLastRung[static_cast<std::size_t>(folio)] = rung;
            }
        }
    }
}

CLDRung* CLDProg::LastRungOnFolio(int folio) const {
    return folio >= 0 && folio < static_cast<int>(m_FolioLastRung.size())
               ? m_FolioLastRung[static_cast<std::size_t>(folio)]
               : nullptr;
}

bool CLDProg::IsLastFolioOfBand(int folio) const {
    for (std::size_t j = 0; j < m_BandFirstFolio.size(); ++j) {
        const bool lastBand = j + 1 == m_BandFirstFolio.size();
        const int next = lastBand ? m_nFolioEnd : m_BandFirstFolio[j + 1];
        if (m_BandFirstFolio[j] <= folio && folio < next)
            return folio + 1 >= next;
    }
    return false;
}

int CLDProg::FindFolioStart(int folio, CLDRung** rung, CLDBranch** row) {
    *rung = nullptr;
    *row = nullptr;
    if (folio < 0 || folio >= static_cast<int>(m_FolioStarts.size()))
        return 0;
    const FolioStart& start = m_FolioStarts[static_cast<std::size_t>(folio)];
    if (start.rung == nullptr)
        return 0;
    *rung = start.rung;
    *row = start.row;
    return 1;
}

// The text diagram: every folio of the last layout, its header line, then the rungs drawn on it,
// each with its header and its drawing lines, one cell per column.
#include <cstdio>
#include <cstring>

#include "program/Prog.h"

namespace {

// Closes a file and tells whether everything written reached it.
bool CloseChecked(std::FILE* file) {
    const bool written = std::ferror(file) == 0;
    return std::fclose(file) == 0 && written;
}

// Whether the row is one of the rung's rows (the layout numbered every row of the program).
bool HasRow(CLDRung* rung, CLDBranch* row) {
    return row != nullptr && row->GetOrder() >= 0 && row->GetRungNumber() == rung->GetNumber();
}

} // namespace

bool CLDProg::IsBefore(CLDRung* rung, CLDBranch* row, CLDRung* other, CLDBranch* otherRow) {
    if (rung->GetNumber() != other->GetNumber())
        return rung->GetNumber() < other->GetNumber();
    // A rung without rows is drawn from no row: its place is its top.
    const int order = row != nullptr ? row->GetOrder() : -1;
    const int otherOrder = otherRow != nullptr ? otherRow->GetOrder() : -1;
    return order < otherOrder;
}

int CLDProg::WriteLine(const char* text, std::FILE* file, int newline) {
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

int CLDProg::WriteLine(const std::string& text, std::FILE* file, int newline) {
    if (file == nullptr)
        return -1;
    std::fwrite(text.data(), 1, text.size(), file);
    int written = static_cast<int>(text.size());
    if (newline != 0) {
        std::fputc('\n', file);
        written += 1;
    }
    std::fflush(file);
    return written;
}

void CLDProg::WriteFolioHeader(int folio, std::FILE* file) {
    char header[32];
    std::snprintf(header, sizeof header, "###FOLIO %d", folio);
    WriteLine(header, file, 1);
}

int CLDProg::WriteRungHeader(CLDRung* rung, CLDBranch* row, std::FILE* file, int charWidth) {
    if (rung == nullptr)
        return 0;
    WriteLine("", file, 1);
    char number[32];
    std::snprintf(number, sizeof number, "R%d\t", rung->GetNumber());
    WriteLine(number, file, 0);
    int full = 0;
    if (rung->IsHeaderWritten() != 0) {
        WriteLine("", file, 1);
    } else if (row == rung->GetFirstRow()) {
        // The full header, once per file, where the rung is drawn from its first row.
        if (m_Constraint.m_bShowComment != 0) {
            WriteLine("(*", file, 0);
            if (auto comment = rung->GetCommentCells(charWidth))
                WriteLine(*comment, file, 0);
            WriteLine("*)", file, 0);
        }
        if (auto label = rung->GetLabelCells(charWidth))
            WriteLine(*label, file, 0);
        WriteLine("", file, 1);
        full = 1;
    }
    // A rung first met below its first row gets no line end: its first drawing line follows.
    rung->SetHeaderWritten(1);
    return full;
}

void CLDProg::WriteFolio(int folio, std::FILE* file, LDDrawContext ctx) {
    CLDRung* rung = nullptr;
    CLDBranch* row = nullptr;
    FindFolioStart(folio, &rung, &row);
    while (rung != nullptr && rung->IsFolioStart() == 0) {
        rung = rung->GetPrev();
        row = rung != nullptr ? rung->GetFirstRow() : nullptr;
    }
    // The folio ends where the next one starts, unless the next one opens another band: the
    // last folio of a band goes on to the end of the band's pagination.
    CLDRung* endRung = nullptr;
    CLDBranch* endRow = nullptr;
    if (!IsLastFolioOfBand(folio))
        FindFolioStart(folio + 1, &endRung, &endRow);
    CLDRung* const nextRung = endRung;
    CLDBranch* const nextRow = endRow;
    while (endRung != nullptr && endRung->IsFolioStart() == 0) {
        endRung = endRung->GetPrev();
        endRow = endRung != nullptr ? endRung->GetFirstRow() : nullptr;
    }
    if (rung == nullptr)
        return;
    // A later band can break its folios elsewhere than the first band: when the walk back from
    // the next folio's first element lands at or before this folio's start, this folio ends at
    // that element itself, so that it is not left empty.
    if (endRung != nullptr && !IsBefore(rung, row, endRung, endRow)) {
        endRung = nextRung;
        endRow = nextRow;
    }
    // Nor does the folio end before the last rung holding one of its elements.
    CLDRung* const lastRung = LastRungOnFolio(folio);
    auto mustGoOn = [lastRung](CLDRung* r) {
        return lastRung != nullptr && r != nullptr && r->GetNumber() <= lastRung->GetNumber();
    };

    const int showReference = m_Constraint.GetOption(3);
    std::string line;
    // Once the folio has to go on past where the next one starts, every further rung is drawn
    // whole, up to the last rung holding one of the folio's elements.
    bool extended = false;
    for (;;) {
        CLDBranch* until = extended ? nullptr : endRow;
        const int lines = rung->GetHeightBetween(row, 1, 1, showReference, until);
        const int first = rung->GetFolioColumnStart(row, folio);
        const int end = rung->GetFolioColumnEnd(row, folio);
        WriteRungHeader(rung, row, file, ctx.CharWidth);
        for (int v = 0; v < lines; ++v) {
            ctx.LineIndex = v;
            line.clear();
            for (int column = first; column < end; ++column)
                line += rung->DrawCell(row, ctx, first, column, end - 1, v, folio);
            WriteLine(line, file, 1);
        }
        if (extended) {
            if (rung == lastRung)
                break;
        } else if (rung == endRung && HasRow(rung, endRow)) {
            // The next folio starts inside this rung.
            if (!mustGoOn(rung->GetNext()))
                break;
            extended = true;
        }
        rung = rung->GetNext();
        if (rung == nullptr)
            break;
        if (!extended) {
            // The next folio starts with this rung; or, on the last folio of a band, the first
            // band's pagination opens a new folio here.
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

int CLDProg::WriteTextFile(const char* path, LDDrawContext ctx) {
    if (path == nullptr)
        return 0;
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr)
        return 0;
    for (int folio = 1; folio < m_nFolioEnd; ++folio) {
        WriteFolioHeader(folio, file);
        WriteFolio(folio, file, ctx);
    }
    return CloseChecked(file) ? 1 : -1;
}

namespace {

// What the element's symbol appends to an empty string.
void AppendText(std::string* record, const char* text) {
    record->append(text != nullptr ? text : "(null)");
}

// "\tOn rung R<rung> <symbol>" and a line end.
void AppendUse(std::string* record, CLDElt* use) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", use->GetRung());
    record->append("\tOn rung R");
    record->append(number);
    record->push_back(' ');
    use->GetMinSymbolWidth();
    use->DrawSymbol(record);
    record->push_back('\n');
}

} // namespace

void CLDProg::WriteOperandUses(CLDElt* first, std::FILE* file) {
    // The record is built whole, then written and flushed in one go.
    std::string record;
    AppendText(&record, first->GetText1());
    record.append(" - ");
    AppendText(&record, first->GetText2());
    record.append(" \n");
    AppendUse(&record, first);
    for (CLDElt* use = first->GetSameOperand(); use != nullptr && use != first;
         use = use->GetSameOperand()) {
        AppendUse(&record, use);
        use->SetListed(1);
    }
    first->SetListed(1);
    std::fwrite(record.data(), 1, record.size(), file);
    std::fflush(file);
}

int CLDProg::WriteCrossReference(const char* path) {
    if (path == nullptr)
        return 0;
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr)
        return 0;
    if (m_bRingHeadsKept) {
        // The rings' first uses, in the order of first use, are the listed operands: only their
        // uses are visited, and the listed marks are not needed to find them.
        for (CLDElt* head : m_RingHeads)
            WriteOperandUses(head, file);
        return CloseChecked(file) ? 1 : -1;
    }
    // A second listing gives the same file.
    ClearListed();
    for (CLDRung* rung = m_pFirstRung; rung != nullptr; rung = rung->GetNext()) {
        for (CLDBranch* row = rung->GetFirstRow(); row != nullptr; row = row->GetNext()) {
            for (CLDElt* element = row->GetFirst(); element != nullptr;
                 element = element->GetNext()) {
                if (element->GetSameOperand() != nullptr && element->IsListed() == 0)
                    WriteOperandUses(element, file);
                element->SetListed(1);
            }
        }
    }
    return CloseChecked(file) ? 1 : -1;
}

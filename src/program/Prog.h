// CLDProg: one loaded ladder program: its rungs in file order, its page constraint, the rings of
// elements that share an operand, and the results of the last folio layout.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "elements/DrawContext.h"
#include "program/Constraint.h"
#include "program/Diagnostics.h"
#include "rung/Rung.h"

class CLDProg {
  public:
    CLDProg();
    virtual ~CLDProg();
    CLDProg(const CLDProg&) = delete;
    CLDProg& operator=(const CLDProg&) = delete;

    int SetPath(const char* path);
    const char* GetPath() const { return TextOrNull(m_pszPath); }
    int SetNext(CLDProg* next) {
        m_pNext = next;
        return next != nullptr ? 1 : 0;
    }
    int SetPrev(CLDProg* prev) {
        m_pPrev = prev;
        return prev != nullptr ? 1 : 0;
    }
    CLDProg* GetNext() const { return m_pNext; }
    CLDProg* GetPrev() const { return m_pPrev; }
    CLDConstraint& GetConstraint() { return m_Constraint; }
    // What the reader did not understand while it read this program.
    LDDiagnostics& GetDiagnostics() { return m_Diagnostics; }
    const LDDiagnostics& GetDiagnostics() const { return m_Diagnostics; }
    CLDRung* GetFirstRung() const { return m_pFirstRung; }
    CLDRung* GetLastRung() const { return m_pLastRung; }
    void AddRung(const char* comment);
    void LinkOperands();

    // The drawing context for this program's constraint and a character width.
    LDDrawContext MakeDrawContext(int charWidth) const;

    // Folio layout. Returns 1 when laid out, 0 when the constraint cannot be laid out (a usable
    // width or a height that is not positive, or bands after the first without width).
    int LayoutFolios(LDDrawContext ctx);
    void ResetLayout();
    int GetWidestRung();
    int PlaceRungInBand(CLDRung* rung, int start, int end, int folio);
    int PlaceRungByRows(CLDRung* rung, int start, int end, int height, int* folio, int* fill);
    int GetFolioCount() const { return m_nFolioEnd - 1; }
    int GetBandCount() const { return m_nBandCount; }
    int GetBandFolios() const { return m_nBandFolios; }
    // Bounds of band j (in cells) of the last layout.
    int GetBandStart(int band) const;
    int GetBandEnd(int band) const;
    // Whether the next folio belongs to another band (or there is none).
    bool IsLastFolioOfBand(int folio) const;

    // Text diagram. Returns 1 when written, 0 when the file cannot be opened (nothing written),
    // -1 when a write, flush or close failed.
    int WriteTextFile(const char* path, LDDrawContext ctx);
    void WriteFolioHeader(int folio, std::FILE* file);
    int WriteRungHeader(CLDRung* rung, CLDBranch* row, std::FILE* file, int charWidth);
    void WriteFolio(int folio, std::FILE* file, LDDrawContext ctx);
    int FindFolioStart(int folio, CLDRung** rung, CLDBranch** row);
    static int WriteLine(const char* text, std::FILE* file, int newline);
    static int WriteLine(const std::string& text, std::FILE* file, int newline);

    // Cross-reference. Returns 1 when written, 0 when the file cannot be opened, -1 when a write,
    // flush or close failed.
    int WriteCrossReference(const char* path);
    void ClearListed();

  private:
    struct OperandIndex;
    void LinkRungOperands(CLDRung* rung);
    // Writes the record of an operand and the lines of its further uses, marking them listed.
    void WriteOperandUses(CLDElt* first, std::FILE* file);
    void IndexFolioStarts();
    // The last rung, in program order, holding an element of the folio; null when none.
    CLDRung* LastRungOnFolio(int folio) const;
    // Whether the first position (rung, row) comes before the second in program order.
    static bool IsBefore(CLDRung* rung, CLDBranch* row, CLDRung* other, CLDBranch* otherRow);

    LDText m_pszPath;
    CLDProg* m_pNext = nullptr;
    CLDProg* m_pPrev = nullptr;
    int m_nFolioEnd = -1;
    CLDRung* m_pFirstRung = nullptr;
    CLDConstraint m_Constraint;
    LDDiagnostics m_Diagnostics;
    int m_nBandCount = 0;
    int m_nBandFolios = 0;

    // Memory of the elements of every rung; declared before the rungs, so it outlives them.
    LDArena m_Arena;
    std::vector<std::unique_ptr<CLDRung>> m_Rungs; // owns the rungs, in file order
    CLDRung* m_pLastRung = nullptr;
    // Band bounds of the last layout.
    std::vector<int> m_BandStart;
    std::vector<int> m_BandEnd;
    // First folio of each band of the last layout.
    std::vector<int> m_BandFirstFolio;
    // Where the first element of each folio lies, by folio number, kept per layout.
    struct FolioStart {
        CLDRung* rung = nullptr;
        CLDBranch* row = nullptr;
    };
    std::vector<FolioStart> m_FolioStarts;
    std::vector<CLDRung*> m_FolioLastRung;
    // Operand uses while the program is read, up to the last rung already linked.
    std::unique_ptr<OperandIndex> m_pOperands;
    CLDRung* m_pLinkedRung = nullptr;
    // The first use of every operand used more than once, in the order of first use, kept once
    // the rings are closed: the cross-reference lists exactly these rings.
    std::vector<CLDElt*> m_RingHeads;
    bool m_bRingHeadsKept = false;
};

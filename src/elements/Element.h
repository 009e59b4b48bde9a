// CLDElt: one cell of one row of a rung. The base class of every element, and itself the class of
// contacts and coils. Lines are drawn by appending to a line buffer; a null buffer does nothing.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "elements/DrawContext.h"
#include "elements/Text.h"


// Output positions of a number of cells at a character width, held within the range of int (a
// width so large that a line passes it is refused by the layout before anything is drawn).
inline int SpanOf(int charWidth, int cells) {
    const long long span = static_cast<long long>(charWidth) * cells;
    return span > 2147483647LL ? 2147483647 : span < -2147483647LL ? -2147483647
                                                                     : static_cast<int>(span);
}

// Number of 32-character text lines of a text of the given length.
inline int TextLinesOf(std::size_t length) {
    return static_cast<int>((length + 31) / 32);
}

class CLDElt {
  public:
    CLDElt();
    virtual ~CLDElt();
    CLDElt(const CLDElt&) = delete;
    CLDElt& operator=(const CLDElt&) = delete;

    virtual void DrawText1Line(LDDrawContext ctx, std::string* line);
    virtual void DrawText2Line(LDDrawContext ctx, std::string* line);
    virtual int DrawSymbolLine(LDDrawContext ctx, std::string* line);
    virtual int DrawVerticalLink(std::string* line);
    virtual void DrawBlank(LDDrawContext ctx, std::string* line);
    virtual void DrawReference(LDDrawContext ctx, std::string* line);
    virtual int DrawSymbol(std::string* line);
    virtual int DrawLine(LDDrawContext ctx, std::string* line, int lineKind);

    // The measures follow from the kind and the texts alone (a text keeps its length), so they
    // are computed when asked for and nothing is kept. A block's also depend on the context.
    // The symbol lines of the element alone; a row raises the elements of a parallel group to
    // the group's tallest (CLDBranch::GetSymbolHeights).
    virtual int GetSymbolHeight(LDDrawContext ctx) const;
    int GetSymbolHeight() const { return GetSymbolHeight(LDDrawContext()); }
    virtual int GetText2Lines() const;
    virtual int GetText1Lines() const;
    virtual int GetText1Width() const;
    virtual int GetText2Width() const;
    int GetHeight() const { return GetText2Lines() + GetText1Lines() + GetSymbolHeight(); }
    // Cells of the element's column: its widest text or symbol, and one cell after it.
    virtual int GetWidth(LDDrawContext ctx) const;
    int GetWidth() const { return GetWidth(LDDrawContext()); }
    virtual int GetMinSymbolWidth() const;
    // Output positions of the texts' widths at a character width.
    int GetText1Span(int charWidth) const { return SpanOf(charWidth, GetText1Width()); }
    int GetText2Span(int charWidth) const { return SpanOf(charWidth, GetText2Width()); }
    virtual int SetText1(const char* text);
    const char* GetText1() const { return TextOrNull(m_pszText1); }
    virtual int SetText2(const char* text);
    // As the base SetText2, a long text kept in the arena (which must outlive the element).
    int SetText2In(LDArena* arena, const char* text);
    const char* GetText2() const { return TextOrNull(m_pszText2); }
    // The texts with their lengths, empty when absent.
    bool HasText1() const { return static_cast<bool>(m_pszText1); }
    bool HasText2() const { return static_cast<bool>(m_pszText2); }
    std::string_view GetText1View() const { return *m_pszText1; }
    std::string_view GetText2View() const { return *m_pszText2; }
    // The generic cell writer: span output positions; text characters take charWidth positions
    // each (CodeText glyphs first), blanks one Space glyph each (worth two positions at width 2).
    static int AppendCells(std::string* line, const char* text, int charWidth, int span);

    int SetKind(int kind);
    void SetColumn(int column) { m_nColumn = column; }
    void SetRung(int rung) { m_nRung = rung; }
    int SetOperandNumbers(int first, int second);
    int GetKind() const { return m_nKind; }
    int GetColumn() const { return m_nColumn; }
    int GetRung() const { return m_nRung; }
    std::pair<int, int> GetOperandNumbers() const { return {m_nOperand1, m_nOperand2}; }
    CLDElt* GetSameOperand() const { return m_pSameOperand; }
    int IsListed() const { return m_bListed ? 1 : 0; }
    void SetListed(int listed) { m_bListed = listed != 0; }
    void ClearListed() { m_bListed = false; }
    int LinkSameOperand(CLDElt* other);
    // This element is the last use of its operand so far, alone or in a closed ring: `next`, in
    // no ring yet, comes after it, and the ring stays closed (next leads back to the first use).
    void AppendToRing(CLDElt* next) {
        next->m_pSameOperand = m_pSameOperand != nullptr ? m_pSameOperand : this;
        m_pSameOperand = next;
    }

  protected:
    // Blank run of n cells: AppendCells with no text, span charWidth x n.
    static void AppendBlanks(std::string* line, LDDrawContext ctx, int n);

    // A program holds millions of elements: the fields are ordered so that none pads another,
    // the first text (an operand name, mostly short) in 14 bytes beside the one-byte fields.
    CLDElt* m_pSameOperand = nullptr;
    LDText m_pszText2;
    int m_nOperand1 = 0;
    int m_nOperand2 = 0;
    int m_nRung = -1;
    int m_nColumn = 0;
    LDShortText m_pszText1;
    signed char m_nKind = -1;
    bool m_bListed = false;
};

#include "elements/FlowElements.h"

#include <algorithm>

#include "settings/GlyphSettings.h"

namespace {

// A mark at the head of the wire line, then the rest of the cell as wire or as blanks; the symbol
// lines below it (a height raised inside a group) stay blank.
int DrawMark(char mark, bool wire, LDDrawContext ctx, std::string* line) {
    if (line == nullptr)
        return 0;
    if (ctx.LineIndex != 0) {
        CLDElt::AppendCells(line, nullptr, ctx.CharWidth, SpanOf(ctx.CharWidth, ctx.CellWidth));
        return 0;
    }
    AppendGlyph(line, mark);
    if (wire)
        AppendGlyphs(line, ctx.CellWidth - 1, g_Glyphs.Link);
    else
        CLDElt::AppendCells(line, nullptr, ctx.CharWidth, SpanOf(ctx.CharWidth, ctx.CellWidth - 1));
    return 0;
}

} // namespace

bool IsBlankSynchro(const CLDElt* element) {
    return element != nullptr && element->GetKind() == kKindSynchro &&
           static_cast<const CLDEltSynchro*>(element)->IsBlank() != 0;
}

// ---- CLDEltPowerLeft

CLDEltPowerLeft::CLDEltPowerLeft() : CLDElt(kClass) {
    m_nKind = kKindPowerLeft;
}

int CLDEltPowerLeft::DoDrawSymbolLine(LDDrawContext ctx, std::string* line) {
    return DrawMark(g_Glyphs.PowerLeft, true, ctx, line);
}

int CLDEltPowerLeft::DoGetMinSymbolWidth() const {
    return 2;
}

// ---- CLDEndOfRung

CLDEndOfRung::CLDEndOfRung() : CLDElt(kClass) {
    m_nKind = kKindEndOfRung;
}

int CLDEndOfRung::DoDrawSymbolLine(LDDrawContext ctx, std::string* line) {
    return DrawMark(g_Glyphs.EndOfRung, false, ctx, line);
}

// ---- CLDEltReturn

CLDEltReturn::CLDEltReturn() : CLDElt(kClass) {
    m_nKind = kKindReturn;
}

int CLDEltReturn::DoDrawSymbolLine(LDDrawContext ctx, std::string* line) {
    return DrawMark(g_Glyphs.Return, false, ctx, line);
}

// ---- CLDEltSynchro

CLDEltSynchro::CLDEltSynchro(int wired) : CLDElt(kClass), m_bBlank(wired == 0 ? 1 : 0) {
    m_nKind = kKindSynchro;
}

int CLDEltSynchro::DoDrawSymbolLine(LDDrawContext ctx, std::string* line) {
    if (line == nullptr)
        return 0;
    if (ctx.LineIndex == 0 && m_bBlank == 0)
        AppendGlyphs(line, ctx.CellWidth, g_Glyphs.Link);
    else
        AppendBlanks(line, ctx, ctx.CellWidth);
    return 0;
}

int CLDEltSynchro::DoGetMinSymbolWidth() const {
    return 2;
}

// ---- CLDEltJump

CLDEltJump::CLDEltJump() : CLDElt(kClass) {
    m_nKind = kKindJump;
}

void CLDEltJump::DoDrawText1Line(LDDrawContext ctx, std::string* line) {
    // The label's lines are reserved above the symbol but the label is drawn on the wire line.
    AppendBlanks(line, ctx, ctx.CellWidth);
}

int CLDEltJump::DoDrawSymbolLine(LDDrawContext ctx, std::string* line) {
    if (line == nullptr)
        return 0;
    if (ctx.LineIndex != 0) {
        AppendBlanks(line, ctx, ctx.CellWidth);
        return 0;
    }
    AppendGlyph(line, g_Glyphs.Jump);
    AppendGlyph(line, g_Glyphs.Space);
    if (m_pszText1) {
        const int span =
            std::max(GetText1Span(ctx.CharWidth), ctx.CharWidth * ctx.CellWidth) - 2 * ctx.CharWidth;
        AppendCells(line, m_pszText1->c_str(), ctx.CharWidth, span);
    } else {
        AppendBlanks(line, ctx, ctx.CellWidth - 2);
    }
    return 0;
}

int CLDEltJump::DoGetWidth(LDDrawContext) const {
    return DoGetMinSymbolWidth() + DoGetText1Width() + 1;
}

int CLDEltJump::DoGetMinSymbolWidth() const {
    return 2;
}

int CLDEltJump::DoSetText1(const char* text) {
    if (text == nullptr)
        return 0;
    m_pszText1 = std::string_view(text);
    return 1;
}

int CLDEltJump::DoSetText1(std::string_view text) {
    m_pszText1 = text;
    return 1;
}

int CLDEltJump::DoGetText1Lines() const {
    return m_pszText1 ? TextLinesOf(m_pszText1->size() + 1) : 1;
}

int CLDEltJump::DoGetText1Width() const {
    if (!m_pszText1)
        return 1;
    const std::size_t length = m_pszText1->size() + 1;
    return std::max(length <= 32 ? static_cast<int>(length) : 32, DoGetMinSymbolWidth());
}

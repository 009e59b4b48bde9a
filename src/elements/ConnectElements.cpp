#include "elements/ConnectElements.h"

#include "settings/GlyphSettings.h"

namespace {

char ConnectGlyph(int type) {
    switch (type) {
    case 1: return g_Glyphs.Connect1;
    case 2: return g_Glyphs.Connect2;
    case 3: return g_Glyphs.Connect3;
    default: return '\0';
    }
}

// As in ConnectGlyph, a type outside 1 to 3 yields a null character rather than a glyph.
char ConnectEndGlyph(int type) {
    switch (type) {
    case 1: return g_Glyphs.ConnectEnd1;
    case 2: return g_Glyphs.ConnectEnd2;
    case 3: return g_Glyphs.ConnectEnd3;
    default: return '\0';
    }
}

// Types 2 and 3 have a line arriving from above.
bool HasLineFromAbove(int type) {
    return type == 2 || type == 3;
}

// The blank run of an opening or closing point: where a line arrives from above, the vertical
// line runs through it.
void DrawPointBlank(int type, LDDrawContext ctx, std::string* line) {
    if (line == nullptr)
        return;
    int blanks = ctx.CellWidth;
    if (HasLineFromAbove(type)) {
        AppendGlyph(line, g_Glyphs.ConnectVertical);
        blanks -= 1;
    }
    CLDElt::AppendCells(line, nullptr, ctx.CharWidth, SpanOf(ctx.CharWidth, blanks));
}

// The symbol lines of an opening or closing point below its wire, where the branch has made it as
// tall as its group: the vertical line goes on down to the lower legs from the top row and from a
// row between; the lowest row of the group (type 2) has none below it, so its lines stay blank
// (else a vertical would hang below the corner into rows of other groups).
void DrawPointBelowWire(int type, LDDrawContext ctx, std::string* line) {
    int blanks = ctx.CellWidth;
    if (type != 2) {
        AppendGlyph(line, g_Glyphs.ConnectVertical);
        blanks -= 1;
    }
    CLDElt::AppendCells(line, nullptr, ctx.CharWidth, SpanOf(ctx.CharWidth, blanks));
}

// The piece of the vertical line that an opening or closing point draws in the reference line
// above it.
int DrawPointVerticalLink(int type, std::string* line) {
    // The result is the number of glyphs appended, 0 or 1, so a caller can tell whether the place
    // in the reference line has been filled.
    if (line == nullptr || !HasLineFromAbove(type))
        return 0;
    AppendGlyph(line, g_Glyphs.ConnectVertical);
    return 1;
}

} // namespace

// ---- CLDEltConnect

CLDEltConnect::CLDEltConnect(int type) : CLDElt(kClass), m_nConnectType(type) {
    m_nKind = kKindConnect;
}

void CLDEltConnect::DoDrawText1Line(LDDrawContext ctx, std::string* line) {
    DoDrawBlank(ctx, line);
}
void CLDEltConnect::DoDrawText2Line(LDDrawContext ctx, std::string* line) {
    DoDrawBlank(ctx, line);
}

void CLDEltConnect::DoDrawBlank(LDDrawContext ctx, std::string* line) {
    DrawPointBlank(m_nConnectType, ctx, line);
}

int CLDEltConnect::DoDrawSymbolLine(LDDrawContext ctx, std::string* line) {
    if (line == nullptr)
        return 0;
    if (ctx.LineIndex == 0) {
        AppendGlyph(line, ConnectGlyph(m_nConnectType));
        AppendGlyphs(line, ctx.CellWidth - 1, g_Glyphs.Link);
    } else {
        DrawPointBelowWire(m_nConnectType, ctx, line);
    }
    return 0;
}

int CLDEltConnect::DoDrawVerticalLink(std::string* line) {
    return DrawPointVerticalLink(m_nConnectType, line);
}

int CLDEltConnect::DoGetMinSymbolWidth() const {
    return 1;
}

// The type is looked up at each draw, so a change shows from the next line drawn; the sizes set in
// the constructor do not depend on it.
void CLDEltConnect::SetConnectType(int type) {
    m_nConnectType = type;
}

// ---- CLDEltConnectEnd

CLDEltConnectEnd::CLDEltConnectEnd(int type) : CLDElt(kClass), m_nConnectType(type) {
    m_nKind = kKindConnectEnd;
}

void CLDEltConnectEnd::DoDrawText1Line(LDDrawContext ctx, std::string* line) {
    DoDrawBlank(ctx, line);
}
void CLDEltConnectEnd::DoDrawText2Line(LDDrawContext ctx, std::string* line) {
    DoDrawBlank(ctx, line);
}

void CLDEltConnectEnd::DoDrawBlank(LDDrawContext ctx, std::string* line) {
    DrawPointBlank(m_nConnectType, ctx, line);
}

int CLDEltConnectEnd::DoDrawSymbolLine(LDDrawContext ctx, std::string* line) {
    if (line == nullptr)
        return 0;
    if (ctx.LineIndex == 0) {
        AppendGlyph(line, ConnectEndGlyph(m_nConnectType));
        // The wire goes on to the right only where the row does.
        if (ctx.FollowedBy != kFollowNone && ctx.FollowedBy != kFollowBlank)
            AppendGlyphs(line, ctx.CellWidth - 1, g_Glyphs.Link);
        else
            AppendBlanks(line, ctx, ctx.CellWidth - 1);
    } else {
        DrawPointBelowWire(m_nConnectType, ctx, line);
    }
    return 0;
}

int CLDEltConnectEnd::DoDrawVerticalLink(std::string* line) {
    return DrawPointVerticalLink(m_nConnectType, line);
}

int CLDEltConnectEnd::DoGetMinSymbolWidth() const {
    return 2;
}

void CLDEltConnectEnd::SetConnectType(int type) {
    m_nConnectType = type;
}

int CLDEltConnectEnd::GetConnectType() {
    return m_nConnectType;
}

// ---- CLDEltConnectHor

CLDEltConnectHor::CLDEltConnectHor() : CLDElt(kClass) {
    m_nKind = kKindConnectHor;
}

int CLDEltConnectHor::DoDrawSymbolLine(LDDrawContext ctx, std::string* line) {
    if (line == nullptr)
        return 0;
    if (ctx.LineIndex == 0)
        AppendGlyphs(line, ctx.CellWidth, g_Glyphs.Link);
    else
        AppendBlanks(line, ctx, ctx.CellWidth);
    return 0;
}

int CLDEltConnectHor::DoGetMinSymbolWidth() const {
    return 4;
}

// ---- CLDEltConnectVert

CLDEltConnectVert::CLDEltConnectVert() : CLDElt(kClass) {
    m_nKind = kKindConnectVert;
}

void CLDEltConnectVert::DoDrawText1Line(LDDrawContext ctx, std::string* line) {
    DoDrawBlank(ctx, line);
}
void CLDEltConnectVert::DoDrawText2Line(LDDrawContext ctx, std::string* line) {
    DoDrawBlank(ctx, line);
}

void CLDEltConnectVert::DoDrawBlank(LDDrawContext ctx, std::string* line) {
    if (line == nullptr)
        return;
    AppendGlyph(line, g_Glyphs.ConnectVertical);
    AppendBlanks(line, ctx, ctx.CellWidth - 1);
}

int CLDEltConnectVert::DoDrawSymbolLine(LDDrawContext ctx, std::string* line) {
    if (line == nullptr)
        return 0;
    AppendGlyph(line, g_Glyphs.ConnectVertical);
    // On the wire line the vertical run branches into the row's wire when an element follows.
    if (ctx.LineIndex == 0 && ctx.FollowedBy == kFollowOther)
        AppendGlyphs(line, ctx.CellWidth - 1, g_Glyphs.Link);
    else
        AppendBlanks(line, ctx, ctx.CellWidth - 1);
    return 0;
}

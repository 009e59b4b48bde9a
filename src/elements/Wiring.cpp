#include "elements/Wiring.h"

#include <algorithm>
#include <cstddef>

#include "elements/ConnectElements.h"
#include "elements/FlowElements.h"
#include "settings/GlyphSettings.h"

namespace {

// Built on first use and never changed: the rows only refer to them.
struct WireElements {
    CLDEltPowerLeft rail;
    CLDEndOfRung endOfRung;
    CLDEltSynchro blank{0};
    CLDEltSynchro wired{1};
    CLDEltConnectHor link;
    CLDEltConnect connect1{1};
    CLDEltConnect connect2{2};
    CLDEltConnect connect3{3};
    CLDEltConnectEnd connectEnd1{1};
    CLDEltConnectEnd connectEnd2{2};
    CLDEltConnectEnd connectEnd3{3};
    CLDEltConnectVert vertical;
};

WireElements& Elements() {
    static WireElements elements;
    return elements;
}

} // namespace

namespace {

// The drawing of the wiring codes, each as the element of its code draws it (CLDElt::DrawLine
// over the classes of ConnectElements.h and FlowElements.h), here without a call per cell that
// copies the context: rows are mostly wiring.

// A blank run of span positions, as CLDElt::AppendCells writes it without a text: one Space glyph
// for every two positions at width 2, else for one.
template <class Out>
void BlankSpan(const LDDrawContext& ctx, int span, Out* line) {
    if (ctx.CharWidth < 1 || span <= 0)
        return;
    LDPutGlyphs(line, ctx.CharWidth == 2 ? span / 2 + span % 2 : span, g_Glyphs.Space);
}

template <class Out>
void Blanks(const LDDrawContext& ctx, int cells, Out* line) {
    BlankSpan(ctx, ctx.CharWidth * cells, line);
}

// The blank run of an opening or closing point: a line arriving from above (types 2 and 3) runs
// through it.
template <class Out>
void PointBlank(int type, const LDDrawContext& ctx, Out* line) {
    int blanks = ctx.CellWidth;
    if (type == 2 || type == 3) {
        LDPutGlyph(line, g_Glyphs.ConnectVertical);
        blanks -= 1;
    }
    BlankSpan(ctx, SpanOf(ctx.CharWidth, blanks), line);
}

// The symbol lines of a point below its wire: the vertical goes on down, except from the lowest
// row of the group (type 2).
template <class Out>
void PointBelowWire(int type, const LDDrawContext& ctx, Out* line) {
    int blanks = ctx.CellWidth;
    if (type != 2) {
        LDPutGlyph(line, g_Glyphs.ConnectVertical);
        blanks -= 1;
    }
    BlankSpan(ctx, SpanOf(ctx.CharWidth, blanks), line);
}

// A mark at the head of the wire line, then wire or blanks; blank below it.
template <class Out>
void Mark(char mark, bool wire, const LDDrawContext& ctx, Out* line) {
    if (ctx.LineIndex != 0) {
        BlankSpan(ctx, SpanOf(ctx.CharWidth, ctx.CellWidth), line);
        return;
    }
    LDPutGlyph(line, mark);
    if (wire)
        LDPutGlyphs(line, ctx.CellWidth - 1, g_Glyphs.Link);
    else
        BlankSpan(ctx, SpanOf(ctx.CharWidth, ctx.CellWidth - 1), line);
}

int PointType(LDWire wire) {
    switch (wire) {
    case LDWire::kConnect2:
    case LDWire::kConnectEnd2: return 2;
    case LDWire::kConnect3:
    case LDWire::kConnectEnd3: return 3;
    default: return 1;
    }
}

// In a text line or a blank line, the points and the vertical run draw their vertical line:
// true when the wire is one of them, drawn; false, with nothing drawn, for the others.
template <class Out>
bool WireVerticalPart(LDWire wire, const LDDrawContext& ctx, Out* line) {
    switch (wire) {
    case LDWire::kConnect1:
    case LDWire::kConnect2:
    case LDWire::kConnect3:
    case LDWire::kConnectEnd1:
    case LDWire::kConnectEnd2:
    case LDWire::kConnectEnd3: PointBlank(PointType(wire), ctx, line); return true;
    case LDWire::kVertical:
        LDPutGlyph(line, g_Glyphs.ConnectVertical);
        Blanks(ctx, ctx.CellWidth - 1, line);
        return true;
    default: return false;
    }
}

// A text line of a code: the other wires are blank over the cell, or over their element's text
// width where that is wider.
template <class Out>
void WireTextLine(LDWire wire, const LDDrawContext& ctx, int textSpan, Out* line) {
    if (!WireVerticalPart(wire, ctx, line))
        BlankSpan(ctx, std::max(ctx.CharWidth * ctx.CellWidth, textSpan), line);
}

// A blank line of a code (the text switch off).
template <class Out>
void WireBlankLine(LDWire wire, const LDDrawContext& ctx, Out* line) {
    if (!WireVerticalPart(wire, ctx, line))
        Blanks(ctx, ctx.CellWidth, line);
}

template <class Out>
void WireSymbolLine(LDWire wire, const LDDrawContext& ctx, Out* line) {
    const LDGlyphTable& g = g_Glyphs;
    switch (wire) {
    case LDWire::kRail: Mark(g.PowerLeft, true, ctx, line); return;
    case LDWire::kEndOfRung: Mark(g.EndOfRung, false, ctx, line); return;
    case LDWire::kFillerWired:
    case LDWire::kLink:
        if (ctx.LineIndex == 0)
            LDPutGlyphs(line, ctx.CellWidth, g.Link);
        else
            Blanks(ctx, ctx.CellWidth, line);
        return;
    case LDWire::kConnect1:
    case LDWire::kConnect2:
    case LDWire::kConnect3:
        if (ctx.LineIndex != 0) {
            PointBelowWire(PointType(wire), ctx, line);
            return;
        }
        LDPutGlyph(line, wire == LDWire::kConnect1   ? g.Connect1
                          : wire == LDWire::kConnect2 ? g.Connect2
                                                      : g.Connect3);
        LDPutGlyphs(line, ctx.CellWidth - 1, g.Link);
        return;
    case LDWire::kConnectEnd1:
    case LDWire::kConnectEnd2:
    case LDWire::kConnectEnd3:
        if (ctx.LineIndex != 0) {
            PointBelowWire(PointType(wire), ctx, line);
            return;
        }
        LDPutGlyph(line, wire == LDWire::kConnectEnd1   ? g.ConnectEnd1
                          : wire == LDWire::kConnectEnd2 ? g.ConnectEnd2
                                                         : g.ConnectEnd3);
        // The wire goes on to the right only where the row does.
        if (ctx.FollowedBy != kFollowNone && ctx.FollowedBy != kFollowBlank)
            LDPutGlyphs(line, ctx.CellWidth - 1, g.Link);
        else
            Blanks(ctx, ctx.CellWidth - 1, line);
        return;
    case LDWire::kVertical:
        LDPutGlyph(line, g.ConnectVertical);
        // On the wire line the vertical run branches into the row's wire when an element follows.
        if (ctx.LineIndex == 0 && ctx.FollowedBy == kFollowOther)
            LDPutGlyphs(line, ctx.CellWidth - 1, g.Link);
        else
            Blanks(ctx, ctx.CellWidth - 1, line);
        return;
    case LDWire::kFillerBlank: Blanks(ctx, ctx.CellWidth, line); return;
    }
}

// The text widths of the codes' elements, by code: a text line is as wide as the larger of the
// cell and the element's text width.
struct WireTextWidths {
    int text1[static_cast<std::size_t>(LDWire::kVertical) + 1] = {};
    int text2[static_cast<std::size_t>(LDWire::kVertical) + 1] = {};
};

const WireTextWidths& TextWidths() {
    static const WireTextWidths widths = [] {
        WireTextWidths w;
        for (std::size_t code = 0; code <= static_cast<std::size_t>(LDWire::kVertical); ++code) {
            const CLDElt* element = WireElement(static_cast<LDWire>(code));
            w.text1[code] = element->GetText1Width();
            w.text2[code] = element->GetText2Width();
        }
        return w;
    }();
    return widths;
}

} // namespace

namespace {

template <class Out>
int DrawWire(LDWire wire, const LDDrawContext& ctx, Out* line, int lineKind) {
    if (line == nullptr || wire < LDWire::kRail || wire > LDWire::kVertical)
        return lineKind;
    const auto code = static_cast<std::size_t>(wire);
    switch (lineKind) {
    case kLineText1:
        if (ctx.ShowText1 != 0)
            WireTextLine(wire, ctx, SpanOf(ctx.CharWidth, TextWidths().text1[code]), line);
        else
            WireBlankLine(wire, ctx, line);
        break;
    case kLineText2:
        if (ctx.ShowText2 != 0)
            WireTextLine(wire, ctx, SpanOf(ctx.CharWidth, TextWidths().text2[code]), line);
        else
            WireBlankLine(wire, ctx, line);
        break;
    case kLineSymbol:
        if (ctx.ShowSymbol != 0)
            WireSymbolLine(wire, ctx, line);
        break;
    case kLineReference: Blanks(ctx, ctx.CellWidth, line); break; // no operand: blank
    default: break;
    }
    return lineKind;
}

} // namespace

int DrawWireLine(LDWire wire, LDDrawContext ctx, std::string* line, int lineKind) {
    return DrawWire(wire, ctx, line, lineKind);
}

int DrawWireLineIn(LDWire wire, const LDDrawContext& ctx, std::string* line, int lineKind) {
    return DrawWire(wire, ctx, line, lineKind);
}

int DrawWireLineIn(LDWire wire, const LDDrawContext& ctx, LDLineCursor* line, int lineKind) {
    return DrawWire(wire, ctx, line, lineKind);
}

CLDElt* WireElement(LDWire wire) {
    // Indexed by code; a code outside the list stands for a blank filler.
    static CLDElt* const table[] = {
        &Elements().blank,       &Elements().rail,        &Elements().endOfRung,
        &Elements().blank,       &Elements().wired,       &Elements().link,
        &Elements().connect1,    &Elements().connect2,    &Elements().connect3,
        &Elements().connectEnd1, &Elements().connectEnd2, &Elements().connectEnd3,
        &Elements().vertical,
    };
    static_assert(sizeof(table) / sizeof(table[0]) == static_cast<std::size_t>(LDWire::kVertical) + 1,
                  "one element per wiring code");
    const auto code = static_cast<std::size_t>(wire);
    return code < sizeof(table) / sizeof(table[0]) ? table[code] : table[0];
}

int FollowerOf(const LDCell* next) {
    if (next == nullptr)
        return kFollowNone;
    if (next->IsWire()) {
        if (next->Wire() == LDWire::kFillerBlank)
            return kFollowBlank;
        if (next->Wire() == LDWire::kFillerWired)
            return kFollowFiller;
    }
    return kFollowOther;
}

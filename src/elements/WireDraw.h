// The drawing of the wiring codes, each as the element of its code draws it (CLDElt::DrawLine
// over the classes of ConnectElements.h and FlowElements.h), without a call per cell that copies
// the context: rows are mostly wiring. Inline, so that the text writer draws a wiring cell without
// a call; DrawWireLine and DrawWireLineIn (Wiring.h) draw through the same templates.
#pragma once

#include <algorithm>
#include <cstddef>

#include "elements/Cell.h"
#include "elements/DrawContext.h"
#include "elements/Element.h"
#include "settings/GlyphSettings.h"

// The text widths of the codes' elements, by code: a text line is as wide as the larger of the
// cell and the element's text width.
struct LDWireTextWidths {
    int text1[static_cast<std::size_t>(LDWire::kVertical) + 1] = {};
    int text2[static_cast<std::size_t>(LDWire::kVertical) + 1] = {};
};

// The codes' text widths, worked out on first use.
const LDWireTextWidths& WireTextWidths();

namespace ldwire {

// The drawing of the wiring codes, each as the element of its code draws it (CLDElt::DrawLine
// over the classes of ConnectElements.h and FlowElements.h), here without a call per cell that
// copies the context: rows are mostly wiring.

// A blank run of span positions, as CLDElt::AppendCells writes it without a text: one Space glyph
// for every two positions at width 2, else for one.
template <class Out>
inline void BlankSpan(const LDDrawContext& ctx, int span, Out* line) {
    if (ctx.CharWidth < 1 || span <= 0)
        return;
    LDPutGlyphs(line, ctx.CharWidth == 2 ? span / 2 + span % 2 : span, g_Glyphs.Space);
}

template <class Out>
inline void Blanks(const LDDrawContext& ctx, int cells, Out* line) {
    BlankSpan(ctx, ctx.CharWidth * cells, line);
}

// The blank run of an opening or closing point: a line arriving from above (types 2 and 3) runs
// through it.
template <class Out>
inline void PointBlank(int type, const LDDrawContext& ctx, Out* line) {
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
inline void PointBelowWire(int type, const LDDrawContext& ctx, Out* line) {
    int blanks = ctx.CellWidth;
    if (type != 2) {
        LDPutGlyph(line, g_Glyphs.ConnectVertical);
        blanks -= 1;
    }
    BlankSpan(ctx, SpanOf(ctx.CharWidth, blanks), line);
}

// A mark at the head of the wire line, then wire or blanks; blank below it.
template <class Out>
inline void Mark(char mark, bool wire, const LDDrawContext& ctx, Out* line) {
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

inline int PointType(LDWire wire) {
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
inline bool WireVerticalPart(LDWire wire, const LDDrawContext& ctx, Out* line) {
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
inline void WireTextLine(LDWire wire, const LDDrawContext& ctx, int textSpan, Out* line) {
    if (!WireVerticalPart(wire, ctx, line))
        BlankSpan(ctx, std::max(ctx.CharWidth * ctx.CellWidth, textSpan), line);
}

// A blank line of a code (the text switch off).
template <class Out>
inline void WireBlankLine(LDWire wire, const LDDrawContext& ctx, Out* line) {
    if (!WireVerticalPart(wire, ctx, line))
        Blanks(ctx, ctx.CellWidth, line);
}

template <class Out>
inline void WireSymbolLine(LDWire wire, const LDDrawContext& ctx, Out* line) {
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

template <class Out>
inline int DrawWire(LDWire wire, const LDDrawContext& ctx, Out* line, int lineKind,
                    const LDWireTextWidths& widths) {
    if (line == nullptr || wire < LDWire::kRail || wire > LDWire::kVertical)
        return lineKind;
    const auto code = static_cast<std::size_t>(wire);
    switch (lineKind) {
    case kLineText1:
        if (ctx.ShowText1 != 0)
            WireTextLine(wire, ctx, SpanOf(ctx.CharWidth, widths.text1[code]), line);
        else
            WireBlankLine(wire, ctx, line);
        break;
    case kLineText2:
        if (ctx.ShowText2 != 0)
            WireTextLine(wire, ctx, SpanOf(ctx.CharWidth, widths.text2[code]), line);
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

} // namespace ldwire

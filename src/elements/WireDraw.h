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

// The lines of the wiring codes for one drawing, as a table: every line of a code is a head glyph
// (or none) and a run of one glyph over the rest of the cell, which DrawWire works out through a
// switch on the line kind, one on the code and the drawing's switches at every cell. Here that
// is done once for every code, line kind, first symbol line or not and follower; a cell's line
// is then one lookup and two writes. The table holds for every context with the switches and
// character width of the one it was made for, and for the glyphs of when it was made.
class LDWireLines {
  public:
    LDWireLines(const LDDrawContext& drawing, const LDWireTextWidths& widths)
        : m_nCharWidth(drawing.CharWidth) {
        for (unsigned code = 0; code < kCodes; ++code)
            for (int kind = 0; kind < kKinds; ++kind)
                for (int first = 0; first < 2; ++first)
                    for (int follower = 0; follower < kFollowers; ++follower)
                        m_Lines[Index(code, kind, first != 0, follower)] =
                            Make(static_cast<LDWire>(code), kind, first != 0, follower, drawing,
                                 widths);
    }

    // Draws line lineKind of a wiring code as DrawWire does, for a context of this drawing.
    void Draw(LDWire wire, const LDDrawContext& ctx, LDLineCursor* line, int lineKind) const {
        const auto code = static_cast<unsigned>(wire);
        if (code >= kCodes || lineKind < 0 || lineKind >= kKinds)
            return;
        const Line& l =
            m_Lines[Index(code, lineKind, ctx.LineIndex == 0, FollowerIndex(ctx.FollowedBy))];
        if (l.head != '\0')
            line->push_back(l.head);
        long long n = 0;
        switch (l.run) {
        case kNoRun: return;
        case kLinkRun: n = static_cast<long long>(ctx.CellWidth) - l.less; break;
        case kBlankRun:
            n = Blanks(static_cast<long long>(m_nCharWidth) * (ctx.CellWidth - l.less));
            break;
        case kTextBlankRun:
            n = Blanks(std::max<long long>(
                static_cast<long long>(m_nCharWidth) * ctx.CellWidth, l.textSpan));
            break;
        }
        if (l.glyph != '\0' && n > 0)
            line->append(static_cast<std::size_t>(n), l.glyph);
    }

  private:
    enum Run : unsigned char { kNoRun, kLinkRun, kBlankRun, kTextBlankRun };
    struct Line {
        char head = '\0';  // none when 0
        char glyph = '\0'; // of the run
        Run run = kNoRun;
        unsigned char less = 0; // the run covers the cell but for this many cells
        int textSpan = 0;       // a text line's span where it is wider than the cell
    };
    static constexpr unsigned kCodes = 16; // the codes fit 4 bits; the others draw nothing
    static constexpr int kKinds = 4;
    static constexpr int kFollowers = 4;

    static std::size_t Index(unsigned code, int kind, bool first, int follower) {
        return ((static_cast<std::size_t>(code) * kKinds + static_cast<std::size_t>(kind)) * 2 +
                (first ? 1 : 0)) *
                   kFollowers +
               static_cast<std::size_t>(follower);
    }
    // The followers the drawing tells apart: a value outside them draws as a filler does.
    static int FollowerIndex(int follower) {
        return follower >= kFollowNone && follower <= kFollowOther ? follower : kFollowFiller;
    }
    // BlankSpan's count of Space glyphs for a span.
    long long Blanks(long long span) const {
        if (m_nCharWidth < 1 || span <= 0)
            return 0;
        return m_nCharWidth == 2 ? span / 2 + span % 2 : span;
    }

    static Line Links(char head, int less) {
        Line l;
        l.head = head;
        l.glyph = g_Glyphs.Link;
        l.run = kLinkRun;
        l.less = static_cast<unsigned char>(less);
        return l;
    }
    static Line BlankLine(char head, int less) {
        Line l;
        l.head = head;
        l.glyph = g_Glyphs.Space;
        l.run = kBlankRun;
        l.less = static_cast<unsigned char>(less);
        return l;
    }
    // A point's blank line: a line arriving from above (types 2 and 3) runs through it.
    static Line PointBlankLine(int type) {
        return type == 2 || type == 3 ? BlankLine(g_Glyphs.ConnectVertical, 1) : BlankLine('\0', 0);
    }
    // A point's symbol lines below its wire: the vertical goes on down but from type 2.
    static Line PointBelowWireLine(int type) {
        return type != 2 ? BlankLine(g_Glyphs.ConnectVertical, 1) : BlankLine('\0', 0);
    }

    static Line Make(LDWire wire, int kind, bool first, int follower, const LDDrawContext& drawing,
                     const LDWireTextWidths& widths) {
        const LDGlyphTable& g = g_Glyphs;
        if (wire < LDWire::kRail || wire > LDWire::kVertical)
            return Line();
        const auto code = static_cast<std::size_t>(wire);
        const bool point = wire >= LDWire::kConnect1 && wire <= LDWire::kConnectEnd3;
        switch (kind) {
        case kLineText1:
        case kLineText2: {
            if (point)
                return PointBlankLine(ldwire::PointType(wire));
            if (wire == LDWire::kVertical)
                return BlankLine(g.ConnectVertical, 1);
            const bool shown = kind == kLineText1 ? drawing.ShowText1 != 0 : drawing.ShowText2 != 0;
            if (!shown)
                return BlankLine('\0', 0);
            Line l = BlankLine('\0', 0);
            l.run = kTextBlankRun;
            l.textSpan = SpanOf(drawing.CharWidth,
                                kind == kLineText1 ? widths.text1[code] : widths.text2[code]);
            return l;
        }
        case kLineSymbol: break;
        default: return BlankLine('\0', 0); // a reference line: no operand, blank
        }
        if (drawing.ShowSymbol == 0)
            return Line();
        switch (wire) {
        case LDWire::kRail: return first ? Links(g.PowerLeft, 1) : BlankLine('\0', 0);
        case LDWire::kEndOfRung: return first ? BlankLine(g.EndOfRung, 1) : BlankLine('\0', 0);
        case LDWire::kFillerWired:
        case LDWire::kLink: return first ? Links('\0', 0) : BlankLine('\0', 0);
        case LDWire::kConnect1:
        case LDWire::kConnect2:
        case LDWire::kConnect3:
            if (!first)
                return PointBelowWireLine(ldwire::PointType(wire));
            return Links(wire == LDWire::kConnect1   ? g.Connect1
                         : wire == LDWire::kConnect2 ? g.Connect2
                                                     : g.Connect3,
                         1);
        case LDWire::kConnectEnd1:
        case LDWire::kConnectEnd2:
        case LDWire::kConnectEnd3: {
            if (!first)
                return PointBelowWireLine(ldwire::PointType(wire));
            const char head = wire == LDWire::kConnectEnd1   ? g.ConnectEnd1
                              : wire == LDWire::kConnectEnd2 ? g.ConnectEnd2
                                                             : g.ConnectEnd3;
            // The wire goes on to the right only where the row does.
            return follower != kFollowNone && follower != kFollowBlank ? Links(head, 1)
                                                                       : BlankLine(head, 1);
        }
        case LDWire::kVertical:
            // On the wire line the vertical run branches into the row's wire when an element
            // follows.
            return first && follower == kFollowOther ? Links(g.ConnectVertical, 1)
                                                     : BlankLine(g.ConnectVertical, 1);
        case LDWire::kFillerBlank: return BlankLine('\0', 0);
        }
        return Line();
    }

    int m_nCharWidth;
    Line m_Lines[kCodes * kKinds * 2 * kFollowers];
};

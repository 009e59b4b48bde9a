// The drawing of the wiring codes of rows (DrawWireLine): each line of every code as the shared
// element of the code draws it, and a few lines of each worked out by hand; the wiring codes,
// contacts and coils drawn through a line cursor as into a string, the codes also from the
// table of a drawing.
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "elements/DrawContext.h"
#include "elements/Element.h"
#include "elements/WireDraw.h"
#include "elements/Wiring.h"
#include "settings/GlyphSettings.h"
#include "support/TestSupport.h"

namespace {

constexpr LDWire kCodes[] = {
    LDWire::kRail,        LDWire::kEndOfRung,   LDWire::kFillerBlank, LDWire::kFillerWired,
    LDWire::kLink,        LDWire::kConnect1,    LDWire::kConnect2,    LDWire::kConnect3,
    LDWire::kConnectEnd1, LDWire::kConnectEnd2, LDWire::kConnectEnd3, LDWire::kVertical,
};

LDDrawContext Context(int charWidth, int cellWidth, int lineIndex, int follower) {
    LDDrawContext ctx;
    ctx.CharWidth = charWidth;
    ctx.CellWidth = cellWidth;
    ctx.LineIndex = lineIndex;
    ctx.FollowedBy = follower;
    return ctx;
}

struct WireCase {
    const char* name;
    LDWire wire;
    int lineKind;
    int lineIndex;
    int charWidth;
    int cellWidth;
    int follower;
    std::string expected;
};

// Test names in ctest instead of a byte dump.
void PrintTo(const WireCase& c, std::ostream* os) {
    *os << c.name;
}

std::string PrintWireCase(const testing::TestParamInfo<WireCase>& info) {
    return info.param.name;
}

class WireLineTest : public testing::TestWithParam<WireCase> {
  protected:
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
};

TEST_P(WireLineTest, DefaultGlyphs) {
    const WireCase& c = GetParam();
    std::string line = "|";
    EXPECT_EQ(DrawWireLine(c.wire, Context(c.charWidth, c.cellWidth, c.lineIndex, c.follower),
                           &line, c.lineKind),
              c.lineKind);
    EXPECT_EQ(line, "|" + c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, WireLineTest,
    testing::Values(
        // The rail: its mark and the wire on the wire line; its text lines as wide as its text
        // width (2) where the column is narrower.
        WireCase{"RailWire", LDWire::kRail, kLineSymbol, 0, 1, 4, kFollowOther, "\xD1---"},
        WireCase{"RailBelowWire", LDWire::kRail, kLineSymbol, 1, 1, 4, kFollowOther, "    "},
        WireCase{"RailText1", LDWire::kRail, kLineText1, 0, 1, 3, kFollowOther, "   "},
        WireCase{"RailText1NarrowColumn", LDWire::kRail, kLineText1, 0, 1, 1, kFollowOther, "  "},
        WireCase{"WideRailText2NarrowColumn", LDWire::kRail, kLineText2, 0, 2, 1, kFollowOther,
                 "  "},
        WireCase{"RailReference", LDWire::kRail, kLineReference, 0, 1, 3, kFollowOther, "   "},
        // The end of rung: its mark, then blanks (one Space per two positions at width 2).
        WireCase{"EndOfRung", LDWire::kEndOfRung, kLineSymbol, 0, 1, 3, kFollowNone, "#  "},
        WireCase{"WideEndOfRung", LDWire::kEndOfRung, kLineSymbol, 0, 2, 5, kFollowNone, "#    "},
        WireCase{"FillerWired", LDWire::kFillerWired, kLineSymbol, 0, 1, 3, kFollowOther, "---"},
        WireCase{"FillerWiredBelowWire", LDWire::kFillerWired, kLineSymbol, 1, 1, 3, kFollowOther,
                 "   "},
        WireCase{"FillerBlank", LDWire::kFillerBlank, kLineSymbol, 0, 1, 3, kFollowOther, "   "},
        WireCase{"Link", LDWire::kLink, kLineSymbol, 0, 2, 4, kFollowOther, "----"},
        // The points: their glyph, the vertical line through the text lines of types 2 and 3 and
        // below the wire of types 1 and 3, the closing's wire only where the row goes on.
        WireCase{"Connect1", LDWire::kConnect1, kLineSymbol, 0, 1, 3, kFollowOther, "+--"},
        WireCase{"Connect1Text1", LDWire::kConnect1, kLineText1, 0, 1, 3, kFollowOther, "   "},
        WireCase{"Connect1BelowWire", LDWire::kConnect1, kLineSymbol, 2, 1, 3, kFollowOther, "?  "},
        WireCase{"Connect2", LDWire::kConnect2, kLineSymbol, 0, 1, 3, kFollowOther, "\xDF--"},
        WireCase{"WideConnect2Text2", LDWire::kConnect2, kLineText2, 0, 2, 5, kFollowOther,
                 "?    "},
        WireCase{"Connect2BelowWire", LDWire::kConnect2, kLineSymbol, 1, 1, 3, kFollowOther, "   "},
        WireCase{"Connect3Text1", LDWire::kConnect3, kLineText1, 0, 1, 3, kFollowOther, "?  "},
        WireCase{"ConnectEnd1Last", LDWire::kConnectEnd1, kLineSymbol, 0, 1, 3, kFollowNone,
                 "\xAA  "},
        WireCase{"ConnectEnd2BeforeFiller", LDWire::kConnectEnd2, kLineSymbol, 0, 1, 3,
                 kFollowFiller, "=--"},
        WireCase{"ConnectEnd3BeforeBlank", LDWire::kConnectEnd3, kLineSymbol, 0, 1, 3, kFollowBlank,
                 "~  "},
        WireCase{"ConnectEnd2Reference", LDWire::kConnectEnd2, kLineReference, 0, 1, 3,
                 kFollowOther, "   "},
        // The vertical run branches into the wire only before an element.
        WireCase{"VerticalBeforeElement", LDWire::kVertical, kLineSymbol, 0, 1, 4, kFollowOther,
                 "?---"},
        WireCase{"VerticalBeforeFiller", LDWire::kVertical, kLineSymbol, 0, 1, 4, kFollowFiller,
                 "?   "},
        WireCase{"WideVerticalText1", LDWire::kVertical, kLineText1, 0, 2, 5, kFollowOther,
                 "?    "},
        // No line of an unknown kind.
        WireCase{"UnknownLineKind", LDWire::kLink, 9, 0, 1, 3, kFollowOther, ""}),
    PrintWireCase);

// Contexts over the given line indexes, widths and followers, with every mix of the switches.
std::vector<LDDrawContext> ContextsOver(std::initializer_list<int> lineIndexes,
                                        std::initializer_list<int> charWidths,
                                        std::initializer_list<int> cellWidths,
                                        std::initializer_list<int> followers) {
    std::vector<LDDrawContext> contexts;
    for (int lineIndex : lineIndexes)
        for (int charWidth : charWidths)
            for (int cellWidth : cellWidths)
                for (int follower : followers)
                    for (int show = 0; show < 8; ++show) {
                        LDDrawContext ctx = Context(charWidth, cellWidth, lineIndex, follower);
                        ctx.ShowText1 = show & 1;
                        ctx.ShowText2 = (show >> 1) & 1;
                        ctx.ShowSymbol = (show >> 2) & 1;
                        contexts.push_back(ctx);
                    }
    return contexts;
}

// Contexts over widths, line indexes, followers and the switches.
std::vector<LDDrawContext> Contexts() {
    return ContextsOver({0, 1, 3}, {1, 2, 3}, {-1, 0, 1, 2, 5},
                        {kFollowNone, kFollowBlank, kFollowFiller, kFollowOther});
}

// Every line of every code in every context (and a line kind that is none) as its shared
// element draws it.
void ExpectEveryLineAsItsElement() {
    const std::vector<LDDrawContext> contexts = Contexts();
    for (LDWire wire : kCodes)
        for (int lineKind : {0, 1, 2, 3, 5})
            for (const LDDrawContext& ctx : contexts) {
                std::string expected = "|";
                WireElement(wire)->DrawLine(ctx, &expected, lineKind);
                std::string line = "|";
                EXPECT_EQ(DrawWireLine(wire, ctx, &line, lineKind), lineKind);
                ASSERT_EQ(line, expected)
                    << "code " << static_cast<int>(wire) << " kind " << lineKind << " index "
                    << ctx.LineIndex << " width " << ctx.CharWidth << " cells " << ctx.CellWidth
                    << " follower " << ctx.FollowedBy << " switches " << ctx.ShowText1
                    << ctx.ShowText2 << ctx.ShowSymbol;
            }
}

class WireAsElementTest : public testing::Test {
  protected:
    void TearDown() override { ldtest::UseDefaultGlyphs(); }
};

TEST_F(WireAsElementTest, DefaultGlyphs) {
    ldtest::UseDefaultGlyphs();
    ExpectEveryLineAsItsElement();
}

TEST_F(WireAsElementTest, GlyphsFromTheSettingsFile) {
    ldtest::UseGlyphsFromIni("[Ladder]\n"
                             "Space=x.\n"
                             "Connect1=xa\n"
                             "Connect2=xb\n"
                             "Connect3=xc\n"
                             "ConnectEnd1=xd\n"
                             "ConnectEnd2=xe\n"
                             "ConnectEnd3=xf\n"
                             "ConnectVertical=xi\n"
                             "EndOfRung=xg\n"
                             "PowerLeft=xh\n"
                             "Link=x_\n");
    ExpectEveryLineAsItsElement();
}

TEST(WireLine, NullLineDrawsNothing) {
    for (LDWire wire : kCodes)
        for (int lineKind : {0, 1, 2, 3})
            EXPECT_EQ(DrawWireLine(wire, Context(1, 4, 0, kFollowOther), nullptr, lineKind),
                      lineKind);
}

// ---------------------------------------------------------------------------------------------
// Cells drawn through a line cursor: the text writer draws wiring codes, contacts and coils
// straight into its buffer, with LDCellLineRoom(ctx) bytes of room for each. Every line drawn so
// must be the line the string drawing gives, and fit the room with its 8 spare bytes (the buffer
// is allocated at exactly the room, so a write past it is an overflow the sanitizer reports).

std::vector<LDDrawContext> CursorContexts() {
    return ContextsOver({0, 1, 3}, {0, 1, 2, 3}, {-1, 0, 1, 5, 40, 41, 77},
                        {kFollowNone, kFollowBlank, kFollowOther});
}

// Draws one line through a cursor into a buffer of exactly the room; the line drawn, or a note
// of what went wrong.
template <class Draw>
std::string DrawThroughCursor(const LDDrawContext& ctx, Draw draw) {
    const long long room = LDCellLineRoom(ctx);
    std::vector<char> buffer(static_cast<std::size_t>(room));
    LDLineCursor cursor{buffer.data()};
    if (!draw(&cursor))
        return "<not drawn>";
    const long long written = cursor.at - buffer.data();
    if (written + 8 > room)
        return "<" + std::to_string(written) + " bytes in a room of " + std::to_string(room) + ">";
    return std::string(buffer.data(), static_cast<std::size_t>(written));
}

std::string Describe(const LDDrawContext& ctx, int lineKind) {
    return "kind " + std::to_string(lineKind) + " index " + std::to_string(ctx.LineIndex) +
           " width " + std::to_string(ctx.CharWidth) + " cells " + std::to_string(ctx.CellWidth) +
           " follower " + std::to_string(ctx.FollowedBy) + " switches " +
           std::to_string(ctx.ShowText1) + std::to_string(ctx.ShowText2) +
           std::to_string(ctx.ShowSymbol);
}

class LineCursorTest : public testing::Test {
  protected:
    void TearDown() override { ldtest::UseDefaultGlyphs(); }
};

TEST_F(LineCursorTest, WiringCodesDrawTheirStringLinesWithinTheRoom) {
    ldtest::UseGlyphsFromIni("[Ladder]\nSpace=x.\nConnectVertical=xi\nLink=x_\n");
    for (const LDDrawContext& ctx : CursorContexts())
        for (LDWire wire : kCodes)
            for (int lineKind : {0, 1, 2, 3, 5}) {
                std::string expected;
                DrawWireLineIn(wire, ctx, &expected, lineKind);
                const std::string drawn = DrawThroughCursor(ctx, [&](LDLineCursor* cursor) {
                    return DrawWireLineIn(wire, ctx, cursor, lineKind) == lineKind;
                });
                ASSERT_EQ(drawn, expected)
                    << "code " << static_cast<int>(wire) << " " << Describe(ctx, lineKind);
            }
}

TEST_F(LineCursorTest, WiringCodesDrawFromTheDrawingsTableAsFromTheirElements) {
    // The text writer makes a table of the codes' lines once for a drawing (its switches and
    // character width, the glyphs of the moment) and draws each cell from it. Every code, the
    // codes past the list among them, in every line kind, first line or not, width, follower
    // and switch, with glyphs of code 0 (none drawn, the rest of the cell still narrowed).
    const char* const glyphSets[] = {
        "[Ladder]\nSpace=x.\nConnectVertical=xi\nLink=x_\n",
        "[Ladder]\nSpace=x.\nLink==\nConnectVertical==\nPowerLeft==\nConnectEnd2==\n",
    };
    for (const char* ini : glyphSets) {
        ldtest::UseGlyphsFromIni(ini);
        for (int charWidth : {0, 1, 2, 3})
            for (int show = 0; show < 8; ++show) {
                LDDrawContext drawing;
                drawing.CharWidth = charWidth;
                drawing.ShowText1 = show & 1;
                drawing.ShowText2 = (show >> 1) & 1;
                drawing.ShowSymbol = (show >> 2) & 1;
                const LDWireLines lines(drawing, WireTextWidths());
                for (int code = 0; code < 16; ++code)
                    for (int lineIndex : {-1, 0, 1, 3})
                        for (int cellWidth : {-1, 0, 1, 2, 5, 40, 77})
                            // The followers (LDFollower) and a value past them.
                            for (int follower : {0, 1, 2, 3, 7})
                                for (int lineKind : {-1, 0, 1, 2, 3, 4}) {
                                    LDDrawContext ctx = drawing;
                                    ctx.LineIndex = lineIndex;
                                    ctx.CellWidth = cellWidth;
                                    ctx.FollowedBy = follower;
                                    const auto wire = static_cast<LDWire>(code);
                                    std::string expected;
                                    DrawWireLineIn(wire, ctx, &expected, lineKind);
                                    const std::string drawn =
                                        DrawThroughCursor(ctx, [&](LDLineCursor* cursor) {
                                            lines.Draw(wire, ctx, cursor, lineKind);
                                            return true;
                                        });
                                    ASSERT_EQ(drawn, expected)
                                        << ini << " code " << code << " "
                                        << Describe(ctx, lineKind);
                                }
            }
    }
}

TEST_F(LineCursorTest, ContactsAndCoilsDrawTheirStringLinesWithinTheRoom) {
    const std::string long1(40, 'a'); // two text lines, the second of 8 characters
    const std::string full2(32, 'b'); // the widest second text: 33 cells
    CLDElt next;
    next.SetRung(-2147483647 - 1); // the longest reference: "*R-2147483648"
    for (const char* ini : {"[Ladder]\nSpace=x.\nCodeText=x\"\n", "[Ladder]\nCodeText=x\n"}) {
        ldtest::UseGlyphsFromIni(ini);
        for (int kind : {-1, 5, 10, 11, 14, 16}) {
            for (int texts = 0; texts < 3; ++texts) {
                CLDElt element;
                element.SetKind(kind);
                if (texts == 1) {
                    element.SetText1("A");
                    element.SetText2("x");
                } else if (texts == 2) {
                    element.SetText1(long1.c_str());
                    element.SetText2(full2.c_str());
                    element.LinkSameOperand(&next);
                }
                for (const LDDrawContext& ctx : CursorContexts())
                    for (int lineKind : {0, 1, 2, 3, 5}) {
                        std::string expected;
                        element.DrawLine(ctx, &expected, lineKind);
                        const std::string drawn =
                            DrawThroughCursor(ctx, [&](LDLineCursor* cursor) {
                                return element.DrawPlainLineIn(ctx, cursor, lineKind);
                            });
                        ASSERT_EQ(drawn, expected) << ini << " element kind " << kind
                                                   << " texts " << texts << " "
                                                   << Describe(ctx, lineKind);
                    }
            }
        }
    }
}

TEST_F(LineCursorTest, OtherElementsAreLeftToTheStringDrawing) {
    // The wiring codes' shared elements are of their own classes: nothing is drawn for them.
    LDDrawContext ctx = Context(1, 5, 0, kFollowOther);
    for (LDWire wire : kCodes) {
        char buffer[64] = {};
        LDLineCursor cursor{buffer};
        EXPECT_FALSE(WireElement(wire)->DrawPlainLineIn(ctx, &cursor, kLineSymbol))
            << static_cast<int>(wire);
        EXPECT_EQ(cursor.at, buffer);
    }
}

} // namespace

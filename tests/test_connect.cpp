// The connection elements: opening and closing points of parallel groups, the vertical run
// through an inserted row and the horizontal link. Sizes, every line kind at both character
// widths, the pieces of the vertical line, with the default glyphs and glyphs from a file.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "elements/ConnectElements.h"
#include "elements/FlowElements.h"
#include "settings/GlyphSettings.h"
#include "support/TestSupport.h"

namespace {

// The digit in a name is the connect type given to the constructor, and the glyph tables show its
// meaning: type 1 has the vertical line below its wire, type 2 above it, type 3 on both sides.
// Connect2Then3 reaches type 3 through the setter, so a type changed after construction is drawn
// too. Failure messages of the vertical link test print these values as numbers, counted from 0,
// so 3 there means Connect2Then3.
enum class Shape { Connect1, Connect2, Connect3, Connect2Then3, End1, End2, End3, Hor, Vert };
// Stands for the right-hand neighbour without building one: the elements learn what follows them
// from a flag in the draw context, so a test needs no row.
enum class Next { None, Contact, WiredFiller, BlankFiller };

// Builds a fresh element for each call, so a type changed in one case cannot leak into the next. A
// new Shape needs its own case here: without one the function falls through to nullptr, and the
// tests call methods on the result without checking it.
LDEltPtr MakeShape(Shape shape) {
    switch (shape) {
    case Shape::Connect1: return NewElement<CLDEltConnect>(1);
    case Shape::Connect2: return NewElement<CLDEltConnect>(2);
    case Shape::Connect3: return NewElement<CLDEltConnect>(3);
    case Shape::Connect2Then3: {
        // Made as type 2 on purpose. Building it with 3 would repeat Connect3 and leave the setter
        // out of the drawing tests.
        auto connect = NewElement<CLDEltConnect>(2);
        connect->SetConnectType(3);
        return connect;
    }
    case Shape::End1: return NewElement<CLDEltConnectEnd>(1);
    case Shape::End2: return NewElement<CLDEltConnectEnd>(2);
    case Shape::End3: return NewElement<CLDEltConnectEnd>(3);
    case Shape::Hor: return NewElement<CLDEltConnectHor>();
    case Shape::Vert: return NewElement<CLDEltConnectVert>();
    }
    // Reached for a value outside the enumerators, since each named shape returns from its case.
    return nullptr;
}

// What the row holds after the element, as the writers tell it in the context.
int FollowerFor(Next next) {
    switch (next) {
    case Next::None: return kFollowNone;
    // A contact stands here for any neighbour that is no filler. The null line test passes this
    // same flag directly.
    case Next::Contact: return kFollowOther;
    case Next::WiredFiller: return kFollowFiller;
    case Next::BlankFiller: return kFollowBlank;
    }
    return kFollowNone;
}

// Fills the three fields that the tests vary most. SymbolHeight, FollowedBy and the text switches
// keep what LDDrawContext starts with, so a test that depends on them has to set them after this
// call.
LDDrawContext Context(int charWidth, int cellWidth, int lineIndex = 0) {
    LDDrawContext ctx;
    ctx.CharWidth = charWidth;
    ctx.CellWidth = cellWidth;
    ctx.LineIndex = lineIndex;
    return ctx;
}

// The tables fill this struct by position, and five ints stand side by side in it. Two of them
// swapped, or a field inserted between them, would still compile and would test something else, so
// keep the order here and in both tables together.
struct LineCase {
    // Becomes the last part of the test name. GoogleTest wants such names unique within one
    // instantiation and made of letters, digits and underscores, so no blanks or dashes.
    const char* name;
    Shape shape;
    Next next;
    // Height of the symbol part in lines. In the tables it stays greater than lineIndex: height 5
    // goes with index 4 for the last symbol line.
    int symbolHeight;
    // The wide cases set 2 here and still expect cellWidth bytes, so the character width does not
    // multiply the output of these elements.
    int charWidth;
    // Equals the length of expected in each case: 3 for an opening or closing point, 5 for the
    // wider column, 7 for the horizontal link and 6 for the vertical run.
    int cellWidth;
    // Kinds 0 and 1 are the two text lines, 2 is a line of the symbol and 3 the reference line.
    // DrawLine has to hand the same number back.
    int lineKind;
    int lineIndex;
    // What the element adds, without the bar that DrawCase puts in front.
    std::string expected;
};

// Test names in ctest instead of a byte dump.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

// GoogleTest calls this once for each parameter to build the test name, as in
// Lines/ConnectLineTest.DefaultGlyphs/Connect1Symbol. Without it the cases would be numbered, and
// adding one in the middle would rename those after it.
std::string PrintLineCase(const testing::TestParamInfo<LineCase>& info) {
    return info.param.name;
}

// Draws one line of one element and returns it with its leading bar. For Connect1Symbol the string
// goes from "|" to "|+--": width 3, one corner glyph and two link glyphs, because a contact
// follows.
std::string DrawCase(const LineCase& c) {
    auto elt = MakeShape(c.shape);
    LDDrawContext ctx = Context(c.charWidth, c.cellWidth, c.lineIndex);
    // Context leaves these two fields alone, so they have to be set before drawing. FollowedBy
    // decides between wire and blanks to the right of a closing point.
    ctx.SymbolHeight = c.symbolHeight;
    ctx.FollowedBy = FollowerFor(c.next);
    // The string starts with a bar so that a DrawLine which assigned to it, instead of appending,
    // would lose the bar and fail.
    std::string line = "|";
    // EXPECT_EQ and not ASSERT_EQ: the fatal form returns without a value and does not compile in
    // a function that returns a string.
    EXPECT_EQ(elt->DrawLine(ctx, &line, c.lineKind), c.lineKind);
    return line;
}

class ConnectLineTest : public testing::TestWithParam<LineCase> {
  protected:
    // Glyph settings outlive a single test, so each case loads the defaults instead of relying on
    // what ran before it.
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
};

TEST_P(ConnectLineTest, DefaultGlyphs) {
    EXPECT_EQ(DrawCase(GetParam()), "|" + GetParam().expected);
}

// Neighbouring cases differ in one thing, which makes a failure easy to place. End2 gives "=--"
// before a wired filler and "=  " before a blank one, while the vertical run branches before a
// contact but not before a wired filler. An escape such as \xDF takes in every hex digit after it,
// so the character that follows it in a literal must not be 0-9 or a-f; the dashes and blanks used
// here end it.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConnectLineTest,
    testing::Values(
        // Opening on the top row: no line from above.
        LineCase{"Connect1Text1", Shape::Connect1, Next::Contact, 1, 1, 3, 0, 0, "   "},
        LineCase{"Connect1Text2", Shape::Connect1, Next::Contact, 1, 1, 3, 1, 0, "   "},
        LineCase{"Connect1Symbol", Shape::Connect1, Next::Contact, 1, 1, 3, 2, 0, "+--"},
        LineCase{"Connect1Reference", Shape::Connect1, Next::Contact, 1, 1, 3, 3, 0, "   "},
        LineCase{"Connect1LowerSymbolLine", Shape::Connect1, Next::Contact, 5, 1, 3, 2, 1, "?  "},
        LineCase{"Connect1LastSymbolLine", Shape::Connect1, Next::Contact, 5, 1, 3, 2, 4, "?  "},
        LineCase{"WideConnect1Text1", Shape::Connect1, Next::Contact, 1, 2, 3, 0, 0, "   "},
        LineCase{"WideConnect1Symbol", Shape::Connect1, Next::Contact, 1, 2, 3, 2, 0, "+--"},
        // Opening on the lowest row: the line arrives from above through the text lines.
        LineCase{"Connect2Text1", Shape::Connect2, Next::Contact, 1, 1, 3, 0, 0, "?  "},
        LineCase{"Connect2Text2", Shape::Connect2, Next::Contact, 1, 1, 3, 1, 0, "?  "},
        LineCase{"Connect2Symbol", Shape::Connect2, Next::Contact, 1, 1, 3, 2, 0, "\xDF--"},
        // Below the wire of the lowest row nothing goes on down: no vertical hangs there.
        LineCase{"Connect2LowerSymbolLine", Shape::Connect2, Next::Contact, 2, 1, 3, 2, 1, "   "},
        LineCase{"WideConnect2Text1", Shape::Connect2, Next::Contact, 1, 2, 3, 0, 0, "?  "},
        LineCase{"WideConnect2Text2", Shape::Connect2, Next::Contact, 1, 2, 3, 1, 0, "?  "},
        LineCase{"WideConnect2Symbol", Shape::Connect2, Next::Contact, 1, 2, 3, 2, 0, "\xDF--"},
        LineCase{"Connect3Text1", Shape::Connect3, Next::Contact, 1, 1, 3, 0, 0, "?  "},
        LineCase{"Connect3Symbol", Shape::Connect3, Next::Contact, 1, 1, 3, 2, 0, "*--"},
        LineCase{"Connect3LowerSymbolLine", Shape::Connect3, Next::Contact, 2, 1, 3, 2, 1, "?  "},
        LineCase{"Connect2TurnedInto3", Shape::Connect2Then3, Next::Contact, 1, 1, 3, 2, 0, "*--"},
        LineCase{"Connect1WiderColumn", Shape::Connect1, Next::Contact, 1, 1, 5, 2, 0, "+----"},
        // Closing: the wire goes on to the right only where the row does.
        LineCase{"End1Text1", Shape::End1, Next::Contact, 1, 1, 3, 0, 0, "   "},
        LineCase{"End1Text2", Shape::End1, Next::Contact, 1, 1, 3, 1, 0, "   "},
        LineCase{"End1FollowedByContact", Shape::End1, Next::Contact, 1, 1, 3, 2, 0, "\xAA--"},
        LineCase{"End1Last", Shape::End1, Next::None, 1, 1, 3, 2, 0, "\xAA  "},
        LineCase{"End1Reference", Shape::End1, Next::Contact, 1, 1, 3, 3, 0, "   "},
        LineCase{"End1LowerSymbolLine", Shape::End1, Next::Contact, 5, 1, 3, 2, 3, "?  "},
        LineCase{"End2Text1", Shape::End2, Next::None, 1, 1, 3, 0, 0, "?  "},
        LineCase{"End2Text2", Shape::End2, Next::None, 1, 1, 3, 1, 0, "?  "},
        LineCase{"End2Last", Shape::End2, Next::None, 1, 1, 3, 2, 0, "=  "},
        LineCase{"End2FollowedByBlankFiller", Shape::End2, Next::BlankFiller, 1, 1, 3, 2, 0, "=  "},
        LineCase{"End2FollowedByWiredFiller", Shape::End2, Next::WiredFiller, 1, 1, 3, 2, 0, "=--"},
        LineCase{"End2FollowedByContact", Shape::End2, Next::Contact, 1, 1, 3, 2, 0, "=--"},
        LineCase{"End2LowerSymbolLine", Shape::End2, Next::None, 2, 1, 3, 2, 1, "   "},
        LineCase{"WideEnd2Text1", Shape::End2, Next::None, 1, 2, 3, 0, 0, "?  "},
        LineCase{"WideEnd2FollowedByWiredFiller", Shape::End2, Next::WiredFiller, 1, 2, 3, 2, 0,
                 "=--"},
        LineCase{"WideEnd1Last", Shape::End1, Next::None, 1, 2, 3, 2, 0, "\xAA  "},
        LineCase{"End3Text1", Shape::End3, Next::Contact, 1, 1, 3, 0, 0, "?  "},
        LineCase{"End3FollowedByContact", Shape::End3, Next::Contact, 1, 1, 3, 2, 0, "~--"},
        LineCase{"End3LowerSymbolLine", Shape::End3, Next::Contact, 2, 1, 3, 2, 1, "?  "},
        LineCase{"End3FollowedByBlankFiller", Shape::End3, Next::BlankFiller, 1, 1, 3, 2, 0, "~  "},
        // Horizontal link: the wire on line 0, blanks everywhere else.
        LineCase{"HorText1", Shape::Hor, Next::None, 1, 1, 7, 0, 0, "       "},
        LineCase{"HorText2", Shape::Hor, Next::None, 1, 1, 7, 1, 0, "       "},
        LineCase{"HorSymbol", Shape::Hor, Next::None, 3, 1, 7, 2, 0, "-------"},
        LineCase{"HorLowerSymbolLine1", Shape::Hor, Next::None, 3, 1, 7, 2, 1, "       "},
        LineCase{"HorLowerSymbolLine2", Shape::Hor, Next::None, 3, 1, 7, 2, 2, "       "},
        LineCase{"HorReference", Shape::Hor, Next::None, 1, 1, 7, 3, 0, "       "},
        LineCase{"WideHorText1", Shape::Hor, Next::None, 1, 2, 7, 0, 0, "       "},
        LineCase{"WideHorSymbol", Shape::Hor, Next::None, 1, 2, 7, 2, 0, "-------"},
        // Vertical run: the line passes every line and branches into the row's wire.
        LineCase{"VertText1", Shape::Vert, Next::Contact, 1, 1, 6, 0, 0, "?     "},
        LineCase{"VertText2", Shape::Vert, Next::Contact, 1, 1, 6, 1, 0, "?     "},
        LineCase{"VertFollowedByContact", Shape::Vert, Next::Contact, 1, 1, 6, 2, 0, "?-----"},
        LineCase{"VertLast", Shape::Vert, Next::None, 1, 1, 6, 2, 0, "?     "},
        LineCase{"VertFollowedByWiredFiller", Shape::Vert, Next::WiredFiller, 1, 1, 6, 2, 0,
                 "?     "},
        LineCase{"VertFollowedByBlankFiller", Shape::Vert, Next::BlankFiller, 1, 1, 6, 2, 0,
                 "?     "},
        LineCase{"VertLowerSymbolLine", Shape::Vert, Next::Contact, 2, 1, 6, 2, 1, "?     "},
        LineCase{"WideVertText1", Shape::Vert, Next::Contact, 1, 2, 6, 0, 0, "?     "},
        LineCase{"WideVertText2", Shape::Vert, Next::Contact, 1, 2, 6, 1, 0, "?     "},
        LineCase{"WideVertFollowedByContact", Shape::Vert, Next::Contact, 1, 2, 6, 2, 0, "?-----"}),
    PrintLineCase);

// The same lines with every glyph read from a settings file.
class ConnectCustomLineTest : public testing::TestWithParam<LineCase> {
  protected:
    // Each glyph gets a value of its own, so a mixed-up setting shows at once in the output. The
    // values hold two characters, and the expected lines show the second: "Space=x." gives dots,
    // and an x in the output would mean the wrong half was taken. This holds at both character
    // widths.
    void SetUp() override {
        ldtest::UseGlyphsFromIni("[Ladder]\n"
                                 "Space=x.\n"
                                 "Connect1=xa\n"
                                 "Connect2=xb\n"
                                 "Connect3=xc\n"
                                 "ConnectEnd1=xd\n"
                                 "ConnectEnd2=xe\n"
                                 "ConnectEnd3=xf\n"
                                 "ConnectVertical=xi\n"
                                 "Link=x_\n");
    }
    // Puts the defaults back, because the glyphs read from the settings text would otherwise stay
    // loaded for later tests in the same process.
    void TearDown() override { ldtest::UseDefaultGlyphs(); }
};

TEST_P(ConnectCustomLineTest, GlyphsFromTheSettingsFile) {
    EXPECT_EQ(DrawCase(GetParam()), "|" + GetParam().expected);
}

// A smaller set than the default one, enough to bring each of the nine configured glyphs into a
// line. The prefix Lines and the case names may repeat those above because the fixture differs.
// Example: End1 with nothing after it gives "d..", its own glyph and two configured spaces.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConnectCustomLineTest,
    testing::Values(
        LineCase{"Connect1Text1", Shape::Connect1, Next::Contact, 1, 1, 3, 0, 0, "..."},
        LineCase{"Connect1Symbol", Shape::Connect1, Next::Contact, 1, 1, 3, 2, 0, "a__"},
        LineCase{"Connect1LowerSymbolLine", Shape::Connect1, Next::Contact, 3, 1, 3, 2, 2, "i.."},
        LineCase{"Connect2Text1", Shape::Connect2, Next::Contact, 1, 1, 3, 0, 0, "i.."},
        LineCase{"WideConnect2Text2", Shape::Connect2, Next::Contact, 1, 2, 3, 1, 0, "i.."},
        LineCase{"Connect2Symbol", Shape::Connect2, Next::Contact, 1, 1, 3, 2, 0, "b__"},
        LineCase{"Connect3Symbol", Shape::Connect3, Next::Contact, 1, 2, 3, 2, 0, "c__"},
        LineCase{"End1FollowedByContact", Shape::End1, Next::Contact, 1, 1, 3, 2, 0, "d__"},
        LineCase{"End1Last", Shape::End1, Next::None, 1, 1, 3, 2, 0, "d.."},
        LineCase{"End2Last", Shape::End2, Next::None, 1, 1, 3, 2, 0, "e.."},
        LineCase{"End2Text1", Shape::End2, Next::None, 1, 2, 3, 0, 0, "i.."},
        LineCase{"End3FollowedByWiredFiller", Shape::End3, Next::WiredFiller, 1, 1, 3, 2, 0, "f__"},
        LineCase{"End3LowerSymbolLine", Shape::End3, Next::WiredFiller, 2, 1, 3, 2, 1, "i.."},
        LineCase{"HorSymbol", Shape::Hor, Next::None, 3, 1, 7, 2, 0, "_______"},
        LineCase{"HorLowerSymbolLine", Shape::Hor, Next::None, 3, 1, 7, 2, 1, "......."},
        LineCase{"HorText1", Shape::Hor, Next::None, 1, 2, 7, 0, 0, "......."},
        LineCase{"VertFollowedByContact", Shape::Vert, Next::Contact, 1, 1, 6, 2, 0, "i_____"},
        LineCase{"VertFollowedByBlankFiller", Shape::Vert, Next::BlankFiller, 1, 1, 6, 2, 0,
                 "i....."},
        LineCase{"WideVertText1", Shape::Vert, Next::Contact, 1, 2, 6, 0, 0, "i....."}),
    PrintLineCase);

// Loads the defaults on both sides of a test, since the vertical link test switches to its own
// glyph part of the way through.
class ConnectTest : public testing::Test {
  protected:
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
    void TearDown() override { ldtest::UseDefaultGlyphs(); }
};

// Takes one shape for each of the four classes. The connect type is 2 where there is one, so the
// sizes of types 1 and 3 are not pinned here.
TEST_F(ConnectTest, SizesOfEachClass) {
    struct Case {
        Shape shape;
        int kind;
        int minSymbolWidth;
        int width;
        int wideSpan; // both text spans at CharWidth 2
    };
    const Case cases[] = {
        {Shape::Connect2, 30, 1, 3, 4},
        {Shape::End2, 35, 2, 3, 4},
        {Shape::Hor, 32, 4, 5, 0},
        {Shape::Vert, 31, 5, 6, 4},
    };
    for (const Case& c : cases) {
        auto elt = MakeShape(c.shape);
        // Adds the kind to failure messages from the loop, which would otherwise all point at the
        // same lines.
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(elt->GetKind(), c.kind);
        EXPECT_EQ(elt->GetText1(), nullptr);
        EXPECT_EQ(elt->GetText2(), nullptr);
        // The width is asked for before and after GetMinSymbolWidth, so a minimum that altered the
        // width as a side effect would show.
        EXPECT_EQ(elt->GetWidth(), c.width);
        EXPECT_EQ(elt->GetMinSymbolWidth(), c.minSymbolWidth);
        EXPECT_EQ(elt->GetWidth(), c.width);
        EXPECT_EQ(elt->GetText1Lines(), 1);
        EXPECT_EQ(elt->GetText2Lines(), 1);
        EXPECT_EQ(elt->GetSymbolHeight(), 1);
        // Height 3 agrees with the three parts checked above: one line for each text and one for
        // the symbol.
        EXPECT_EQ(elt->GetHeight(), 3);
        // At character width 2 the spans are 4 for the elements with a vertical line and 0 for the
        // horizontal link.
        EXPECT_EQ(elt->GetText1Span(2), c.wideSpan);
        EXPECT_EQ(elt->GetText2Span(2), c.wideSpan);
    }
}

// The result tells whether a glyph was appended: 1 with one glyph for types 2 and 3, whose line
// arrives from above, and 0 with the string untouched for the rest. The vertical run answers 0 as
// well, although it draws the line in its own lines.
TEST_F(ConnectTest, VerticalLinkIntoTheReferenceLineAbove) {
    struct Case {
        Shape shape;
        int result;
        std::string line;
    };
    const Case cases[] = {
        {Shape::Connect1, 0, ""},       {Shape::Connect2, 1, "?"}, {Shape::Connect3, 1, "?"},
        {Shape::Connect2Then3, 1, "?"}, {Shape::End1, 0, ""},      {Shape::End2, 1, "?"},
        {Shape::End3, 1, "?"},          {Shape::Hor, 0, ""},       {Shape::Vert, 0, ""},
    };
    for (const Case& c : cases) {
        auto elt = MakeShape(c.shape);
        std::string line = "|";
        // An enum class has no stream output, hence the cast. The number is the position in Shape.
        EXPECT_EQ(elt->DrawVerticalLink(&line), c.result) << static_cast<int>(c.shape);
        EXPECT_EQ(line, "|" + c.line) << static_cast<int>(c.shape);
    }
    // With ConnectVertical set, the link has to use the configured glyph. The string starts empty
    // this time, so the glyph is its whole content.
    ldtest::UseGlyphsFromIni("[Ladder]\nConnectVertical=xi\n");
    CLDEltConnectEnd end(3);
    std::string line;
    EXPECT_EQ(end.DrawVerticalLink(&line), 1);
    EXPECT_EQ(line, "i");
}

// Covers the setter in both directions, from 3 down to 2 and from 2 up to 3, on the two classes
// that have a connect type.
TEST_F(ConnectTest, ConnectTypeCanChange) {
    CLDEltConnectEnd end(3);
    EXPECT_EQ(end.GetConnectType(), 3);
    end.SetConnectType(2);
    EXPECT_EQ(end.GetConnectType(), 2);

    CLDEltConnect connect(2);
    EXPECT_EQ(connect.GetConnectType(), 2);
    connect.SetConnectType(3);
    EXPECT_EQ(connect.GetConnectType(), 3);
    std::string line;
    // Types 2 and 3 both have a line from above, so the link must still be drawn after the change.
    connect.DrawVerticalLink(&line);
    EXPECT_EQ(line, "?");
}

// Runs through three values of the switches and expects the same output each time. Cutting the
// text lines when texts are hidden would leave gaps in the vertical line.
TEST_F(ConnectTest, TextLinesIgnoreTheSwitches) {
    // The vertical line runs through the text lines whether or not texts are shown.
    for (int show : {0, 1, 2}) {
        LDDrawContext ctx = Context(1, 3);
        ctx.ShowText1 = show;
        ctx.ShowText2 = show;
        CLDEltConnect connect(2);
        CLDEltConnectEnd end(3);
        CLDEltConnectVert vert;
        // One string collects all six draws. Each adds a 3-byte cell "?  ", which makes the 18
        // bytes expected below.
        std::string line;
        connect.DrawLine(ctx, &line, 0);
        connect.DrawLine(ctx, &line, 1);
        end.DrawLine(ctx, &line, 0);
        end.DrawLine(ctx, &line, 1);
        vert.DrawLine(ctx, &line, 0);
        vert.DrawLine(ctx, &line, 1);
        EXPECT_EQ(line, "?  ?  ?  ?  ?  ?  ") << show;
    }
}

// Passes by not crashing: apart from the vertical link there is no result to compare.
TEST_F(ConnectTest, NullLineDrawsNothing) {
    for (Shape shape :
         {Shape::Connect1, Shape::Connect2, Shape::End1, Shape::End3, Shape::Hor, Shape::Vert}) {
        auto elt = MakeShape(shape);
        for (int index : {0, 1}) {
            // Indexes 0 and 1 with a symbol height of 2 reach both the wire line and a line below
            // it, and the follower asks for the wire to the right, so each of these paths meets
            // the null string.
            LDDrawContext ctx = Context(1, 5, index);
            ctx.SymbolHeight = 2;
            ctx.FollowedBy = kFollowOther;
            // The drawing methods are called directly first and then through DrawLine with kinds 0
            // to 3, so a null check in DrawLine alone would not be enough.
            elt->DrawText1Line(ctx, nullptr);
            elt->DrawText2Line(ctx, nullptr);
            elt->DrawBlank(ctx, nullptr);
            elt->DrawSymbolLine(ctx, nullptr);
            for (int kind = 0; kind < 4; ++kind)
                elt->DrawLine(ctx, nullptr, kind);
        }
        // Connect2 and End3 answer 1 when they have a string to write to. Without one they must
        // answer 0, since nothing was drawn.
        EXPECT_EQ(elt->DrawVerticalLink(nullptr), 0);
    }
}

} // namespace

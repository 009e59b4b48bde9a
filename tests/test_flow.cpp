// The rail and flow-control elements: left power rail, end of rung, jump with its label, return
// and the wired and blank fillers. Sizes, every line kind at both character widths, with the
// default glyphs and with glyphs from a settings file.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "elements/FlowElements.h"
#include "settings/GlyphSettings.h"
#include "support/TestSupport.h"

namespace {

// LineIndex counts within one kind of line, not over the whole element. The row's symbol height
// keeps its default here; tests that need another set it on the result.
LDDrawContext Context(int charWidth, int cellWidth, int lineIndex = 0) {
    LDDrawContext ctx;
    ctx.CharWidth = charWidth;
    ctx.CellWidth = cellWidth;
    ctx.LineIndex = lineIndex;
    return ctx;
}

// Longer than one slice of 32 characters, so as a jump's label it takes two lines and brings the
// jump to its largest width.
const char* const k40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";

// A test case names a shape instead of holding an element, so it stays plain data that can be
// copied, and each test makes a new element from it.
enum class Shape {
    PowerLeft,
    EndOfRung,
    Return,
    Wired,
    Blank,
    Jump,
    JumpNoLabel,
    JumpLong,
    JumpWithText2
};

// The elements come back as LDEltPtr, so the tests draw and measure them all through the same
// calls. The argument of CLDEltSynchro makes the difference between the wired filler, 1, and the
// blank one, 0.
LDEltPtr MakeShape(Shape shape) {
    switch (shape) {
    case Shape::PowerLeft: return NewElement<CLDEltPowerLeft>();
    case Shape::EndOfRung: return NewElement<CLDEndOfRung>();
    case Shape::Return: return NewElement<CLDEltReturn>();
    case Shape::Wired: return NewElement<CLDEltSynchro>(1);
    case Shape::Blank: return NewElement<CLDEltSynchro>(0);
    case Shape::Jump: {
        auto jump = NewElement<CLDEltJump>();
        jump->SetText1("LABEL");
        return jump;
    }
    case Shape::JumpNoLabel: return NewElement<CLDEltJump>();
    case Shape::JumpLong: {
        auto jump = NewElement<CLDEltJump>();
        jump->SetText1(k40);
        return jump;
    }
    case Shape::JumpWithText2: {
        auto jump = NewElement<CLDEltJump>();
        jump->SetText1("LABEL");
        jump->SetText2("Skip");
        return jump;
    }
    }
    // Each shape above returns inside the switch; this gives the function a result for a value
    // that is none of them.
    return nullptr;
}

// The tables fill these fields by position. symbolHeight is the height of the whole row: 3 puts
// the one-line element in a taller row, where it must fill the lower symbol lines too. lineKind is
// 0 for first text, 1 for second text, 2 for the symbol and 3 for the reference line.
struct LineCase {
    const char* name;
    Shape shape;
    int symbolHeight;
    int charWidth;
    int cellWidth;
    int lineKind;
    int lineIndex;
    std::string expected;
};

// Test names in ctest instead of a byte dump.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

// googletest puts this into the test's name, so each name must occur once in its suite and hold no
// spaces or punctuation.
std::string PrintLineCase(const testing::TestParamInfo<LineCase>& info) {
    return info.param.name;
}

std::string DrawCase(const LineCase& c) {
    auto elt = MakeShape(c.shape);
    LDDrawContext ctx = Context(c.charWidth, c.cellWidth, c.lineIndex);
    ctx.SymbolHeight = c.symbolHeight;
    // The line does not start empty, to show that DrawLine appends to it: clearing or overwriting
    // it would lose the bar that the tests expect in front.
    std::string line = "|";
    EXPECT_EQ(elt->DrawLine(ctx, &line, c.lineKind), c.lineKind);
    return line;
}

class FlowLineTest : public testing::TestWithParam<LineCase> {
  protected:
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
};

TEST_P(FlowLineTest, DefaultGlyphs) {
    EXPECT_EQ(DrawCase(GetParam()), "|" + GetParam().expected);
}

// As wide as a jump with a long label, so it stands for a whole blank column.
const std::string k35Blanks(35, ' ');

// Character width 2 changes just the cells that hold text: LABEL takes 10 bytes, while glyphs,
// wire and blanks keep one byte each. The long jump fills its 35 cells with the glyph, a blank and
// the first 33 characters of its label. Its two first-text lines are counted in the height but
// stay blank.
INSTANTIATE_TEST_SUITE_P(
    Lines, FlowLineTest,
    testing::Values(
        LineCase{"PowerLeftText1", Shape::PowerLeft, 1, 1, 3, 0, 0, "   "},
        LineCase{"PowerLeftText2", Shape::PowerLeft, 1, 1, 3, 1, 0, "   "},
        LineCase{"PowerLeftSymbol", Shape::PowerLeft, 1, 1, 3, 2, 0, "\xD1--"},
        LineCase{"PowerLeftReference", Shape::PowerLeft, 1, 1, 3, 3, 0, "   "},
        LineCase{"PowerLeftLowerSymbolLine", Shape::PowerLeft, 3, 1, 3, 2, 1, "   "},
        LineCase{"WidePowerLeftText1", Shape::PowerLeft, 1, 2, 3, 0, 0, "   "},
        LineCase{"WidePowerLeftSymbol", Shape::PowerLeft, 1, 2, 3, 2, 0, "\xD1--"},
        LineCase{"WidePowerLeftLowerSymbolLine", Shape::PowerLeft, 3, 2, 3, 2, 2, "   "},
        LineCase{"EndOfRungText1", Shape::EndOfRung, 1, 1, 6, 0, 0, "      "},
        LineCase{"EndOfRungText2", Shape::EndOfRung, 1, 1, 6, 1, 0, "      "},
        LineCase{"EndOfRungSymbol", Shape::EndOfRung, 1, 1, 6, 2, 0, "#     "},
        LineCase{"EndOfRungReference", Shape::EndOfRung, 1, 1, 6, 3, 0, "      "},
        LineCase{"EndOfRungLowerSymbolLine", Shape::EndOfRung, 3, 1, 6, 2, 2, "      "},
        LineCase{"WideEndOfRungText1", Shape::EndOfRung, 1, 2, 6, 0, 0, "      "},
        LineCase{"WideEndOfRungSymbol", Shape::EndOfRung, 1, 2, 6, 2, 0, "#     "},
        LineCase{"ReturnText1", Shape::Return, 1, 1, 6, 0, 0, "      "},
        LineCase{"ReturnText2", Shape::Return, 1, 1, 6, 1, 0, "      "},
        LineCase{"ReturnSymbol", Shape::Return, 1, 1, 6, 2, 0, "\xA5     "},
        LineCase{"ReturnLowerSymbolLine", Shape::Return, 3, 1, 6, 2, 1, "      "},
        LineCase{"WideReturnSymbol", Shape::Return, 1, 2, 6, 2, 0, "\xA5     "},
        LineCase{"WideReturnText2", Shape::Return, 1, 2, 6, 1, 0, "      "},
        LineCase{"WiredFillerText1", Shape::Wired, 1, 1, 6, 0, 0, "      "},
        LineCase{"WiredFillerText2", Shape::Wired, 1, 1, 6, 1, 0, "      "},
        LineCase{"WiredFillerSymbol", Shape::Wired, 1, 1, 6, 2, 0, "------"},
        LineCase{"WiredFillerLowerSymbolLine", Shape::Wired, 3, 1, 6, 2, 1, "      "},
        LineCase{"WideWiredFillerSymbol", Shape::Wired, 1, 2, 6, 2, 0, "------"},
        LineCase{"WideWiredFillerText1", Shape::Wired, 1, 2, 6, 0, 0, "      "},
        LineCase{"BlankFillerText1", Shape::Blank, 1, 1, 6, 0, 0, "      "},
        LineCase{"BlankFillerSymbol", Shape::Blank, 1, 1, 6, 2, 0, "      "},
        LineCase{"WideBlankFillerSymbol", Shape::Blank, 1, 2, 6, 2, 0, "      "},
        LineCase{"BlankFillerLowerSymbolLine", Shape::Blank, 3, 1, 6, 2, 2, "      "},
        // A jump: its label is drawn on the wire line only.
        LineCase{"JumpText1", Shape::Jump, 1, 1, 9, 0, 0, "         "},
        LineCase{"JumpText2", Shape::Jump, 1, 1, 9, 1, 0, "         "},
        LineCase{"JumpSymbol", Shape::Jump, 1, 1, 9, 2, 0, "\xB5 LABEL  "},
        LineCase{"JumpReference", Shape::Jump, 1, 1, 9, 3, 0, "         "},
        LineCase{"JumpLowerSymbolLine", Shape::Jump, 3, 1, 9, 2, 1, "         "},
        LineCase{"JumpInAWiderColumn", Shape::Jump, 1, 1, 12, 2, 0, "\xB5 LABEL     "},
        LineCase{"WideJumpText1", Shape::Jump, 1, 2, 9, 0, 0, "         "},
        LineCase{"WideJumpSymbol", Shape::Jump, 1, 2, 9, 2, 0, "\xB5 \"L\"A\"B\"E\"L  "},
        LineCase{"JumpSecondText", Shape::JumpWithText2, 1, 1, 9, 1, 0, "Skip     "},
        LineCase{"WideJumpSecondText", Shape::JumpWithText2, 1, 2, 9, 1, 0, "\"S\"k\"i\"p     "},
        LineCase{"JumpWithoutLabel", Shape::JumpNoLabel, 1, 1, 4, 2, 0, "\xB5   "},
        LineCase{"WideJumpWithoutLabel", Shape::JumpNoLabel, 1, 2, 4, 2, 0, "\xB5   "},
        LineCase{"LongJumpText1Line0", Shape::JumpLong, 1, 1, 35, 0, 0, k35Blanks},
        LineCase{"LongJumpText1Line1", Shape::JumpLong, 1, 1, 35, 0, 1, k35Blanks},
        LineCase{"LongJumpSymbol", Shape::JumpLong, 1, 1, 35, 2, 0,
                 "\xB5 ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefg"}),
    PrintLineCase);

class FlowCustomLineTest : public testing::TestWithParam<LineCase> {
  protected:
    void SetUp() override {
        // As drawn, the glyph is the second character of each value: Jump=xj gives j. The second
        // characters all differ, so one glyph drawn in place of another changes the expected
        // bytes.
        ldtest::UseGlyphsFromIni("[Ladder]\n"
                                 "CodeText=xQ\n"
                                 "Space=x.\n"
                                 "EndOfRung=xg\n"
                                 "Link=x_\n"
                                 "PowerLeft=xH\n"
                                 "Return=xX\n"
                                 "Jump=xj\n");
    }
    // The glyphs are not part of the element or the context, so they have to be put back for the
    // tests that run after this one.
    void TearDown() override { ldtest::UseDefaultGlyphs(); }
};

TEST_P(FlowCustomLineTest, GlyphsFromTheSettingsFile) {
    EXPECT_EQ(DrawCase(GetParam()), "|" + GetParam().expected);
}

// With blanks drawn as dots, the expected lines show which cells were filled: in j.LABEL.. one dot
// parts the glyph from the label and two fill up the 9 cells.
INSTANTIATE_TEST_SUITE_P(
    Lines, FlowCustomLineTest,
    testing::Values(LineCase{"PowerLeftText1", Shape::PowerLeft, 1, 1, 3, 0, 0, "..."},
                    LineCase{"PowerLeftSymbol", Shape::PowerLeft, 1, 1, 3, 2, 0, "H__"},
                    LineCase{"WidePowerLeftSymbol", Shape::PowerLeft, 1, 2, 3, 2, 0, "H__"},
                    LineCase{"EndOfRungSymbol", Shape::EndOfRung, 1, 1, 6, 2, 0, "g....."},
                    LineCase{"WideEndOfRungSymbol", Shape::EndOfRung, 1, 2, 6, 2, 0, "g....."},
                    LineCase{"EndOfRungLowerSymbolLine", Shape::EndOfRung, 3, 1, 6, 2, 1, "......"},
                    LineCase{"ReturnSymbol", Shape::Return, 1, 1, 6, 2, 0, "X....."},
                    LineCase{"ReturnText2", Shape::Return, 1, 2, 6, 1, 0, "......"},
                    LineCase{"WiredFillerSymbol", Shape::Wired, 1, 1, 6, 2, 0, "______"},
                    LineCase{"BlankFillerSymbol", Shape::Blank, 1, 1, 6, 2, 0, "......"},
                    LineCase{"WiredFillerText1", Shape::Wired, 1, 2, 6, 0, 0, "......"},
                    LineCase{"JumpSymbol", Shape::Jump, 1, 1, 9, 2, 0, "j.LABEL.."},
                    LineCase{"WideJumpSymbol", Shape::Jump, 1, 2, 9, 2, 0, "j.QLQAQBQEQL.."},
                    LineCase{"JumpText1", Shape::Jump, 1, 2, 9, 0, 0, "........."},
                    LineCase{"WideJumpSecondText", Shape::JumpWithText2, 1, 2, 9, 1, 0,
                             "QSQkQiQp....."}),
    PrintLineCase);

class FlowTest : public testing::Test {
  protected:
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
    void TearDown() override { ldtest::UseDefaultGlyphs(); }
};

TEST_F(FlowTest, SizesOfEachClass) {
    struct Case {
        Shape shape;
        int kind;
        int minSymbolWidth;
        int width;
    };
    // After the shape come the kind, the smallest symbol width and the width. The width is one
    // more than the symbol width, except for the jump without a label, which has 4 for 2. Both
    // fillers share kind 50 and their sizes, so these values do not tell them apart.
    const Case cases[] = {
        {Shape::PowerLeft, 20, 2, 3}, {Shape::EndOfRung, 40, 5, 6}, {Shape::Return, 1, 5, 6},
        {Shape::Wired, 50, 2, 3},     {Shape::Blank, 50, 2, 3},     {Shape::JumpNoLabel, 2, 2, 4},
    };
    for (const Case& c : cases) {
        auto elt = MakeShape(c.shape);
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(elt->GetKind(), c.kind);
        EXPECT_EQ(elt->GetMinSymbolWidth(), c.minSymbolWidth);
        EXPECT_EQ(elt->GetWidth(), c.width);
        EXPECT_EQ(elt->GetText1Lines(), 1);
        EXPECT_EQ(elt->GetText2Lines(), 1);
        EXPECT_EQ(elt->GetSymbolHeight(), 1);
        // The sum of one line each for first text, second text and symbol.
        EXPECT_EQ(elt->GetHeight(), 3);
    }
}

TEST_F(FlowTest, FillerBlankState) {
    EXPECT_EQ(CLDEltSynchro(0).IsBlank(), 1);
    EXPECT_EQ(CLDEltSynchro(1).IsBlank(), 0);
    // Blank means exactly 0; another value, even a negative one, makes a wired filler.
    EXPECT_EQ(CLDEltSynchro(-7).IsBlank(), 0);
}

// setLabel separates a jump that was given no label from one given an empty string: the first is 4
// wide and the second 5.
struct JumpSizeCase {
    const char* name;
    std::string label;
    bool setLabel;
    int text1Lines;
    int width;
    int wideSpan; // GetText1Span at CharWidth 2
};

// Test names in ctest instead of a byte dump.
void PrintTo(const JumpSizeCase& c, std::ostream* os) {
    *os << c.name;
}

std::string PrintJumpSizeCase(const testing::TestParamInfo<JumpSizeCase>& info) {
    return info.param.name;
}

class JumpSizeTest : public testing::TestWithParam<JumpSizeCase> {};

// The extra cell goes into the lines, the width and the span alike. LABEL counts as 5 + 1 = 6
// cells, so the width is 6 + 3 = 9 and the span at character width 2 is 6 * 2 = 12.
TEST_P(JumpSizeTest, MeasuresTheLabelWithOneExtraCell) {
    const JumpSizeCase& c = GetParam();
    CLDEltJump jump;
    if (c.setLabel) {
        EXPECT_EQ(jump.SetText1(c.label.c_str()), 1);
    }
    EXPECT_EQ(jump.GetText1Lines(), c.text1Lines);
    EXPECT_EQ(jump.GetText2Lines(), 1);
    EXPECT_EQ(jump.GetWidth(), c.width);
    EXPECT_EQ(jump.GetText1Span(2), c.wideSpan);
}

// The cells stop at 32, so from 31 characters on the width stays at 32 + 3 = 35 and the span at
// 64. The lines go on growing: 31 + 1 = 32 fits in one, 32 + 1 = 33 needs two and 64 + 1 = 65
// needs three. An empty label measures like a label of one character.
INSTANTIATE_TEST_SUITE_P(
    Labels, JumpSizeTest,
    testing::Values(JumpSizeCase{"NoLabel", "", false, 1, 4, 2},
                    JumpSizeCase{"EmptyLabel", "", true, 1, 5, 4},
                    JumpSizeCase{"OneCharacter", "A", true, 1, 5, 4},
                    JumpSizeCase{"FiveCharacters", "LABEL", true, 1, 9, 12},
                    JumpSizeCase{"ThirtyOne", std::string(31, 'L'), true, 1, 35, 64},
                    JumpSizeCase{"ThirtyTwoTakesTwoLines", std::string(32, 'L'), true, 2, 35, 64},
                    JumpSizeCase{"Forty", k40, true, 2, 35, 64},
                    JumpSizeCase{"SixtyFour", std::string(64, 'L'), true, 3, 35, 64}),
    PrintJumpSizeCase);

TEST_F(FlowTest, JumpLabelRules) {
    CLDEltJump jump;
    EXPECT_EQ(jump.SetText1(nullptr), 0);
    EXPECT_EQ(jump.GetText1(), nullptr);
    EXPECT_EQ(jump.SetText1("L1"), 1);
    // Null is refused whether or not a label is set, and the label that is there stays.
    EXPECT_EQ(jump.SetText1(nullptr), 0);
    EXPECT_STREQ(jump.GetText1(), "L1");
    // An empty label is accepted (unlike a contact's text).
    EXPECT_EQ(jump.SetText1(""), 1);
    // The stored label is an empty string and not null, which is why the jump is now 5 wide
    // instead of 4.
    ASSERT_NE(jump.GetText1(), nullptr);
    EXPECT_STREQ(jump.GetText1(), "");
    EXPECT_EQ(jump.GetWidth(), 5);
    std::string line;
    // An empty label adds no characters, so the glyph is followed by 4 blanks up to the 5 cells of
    // the column.
    jump.DrawLine(Context(1, 5), &line, 2);
    EXPECT_EQ(line, "\xB5    ");
}

TEST_F(FlowTest, JumpSecondTextIsNotMeasured) {
    CLDEltJump jump;
    jump.SetText1("LABEL");
    // These 35 characters would need more than one line and more room than the label. The second
    // text still counts as one line with a span of 0, and the width of 9 comes from LABEL alone.
    jump.SetText2("A second text longer than the label");
    EXPECT_EQ(jump.GetText2Lines(), 1);
    EXPECT_EQ(jump.GetText2Span(2), 0);
    EXPECT_EQ(jump.GetWidth(), 9);
}

TEST_F(FlowTest, NullLineDrawsNothing) {
    for (Shape shape : {Shape::PowerLeft, Shape::EndOfRung, Shape::Return, Shape::Wired,
                        Shape::Blank, Shape::Jump, Shape::JumpNoLabel}) {
        auto elt = MakeShape(shape);
        for (int index : {0, 1}) {
            LDDrawContext ctx = Context(2, 9, index);
            // In a row of height 2, index 0 is the wire line and index 1 a line below it, so both
            // are asked for without a target. Nothing is compared; the test is that no call
            // crashes.
            ctx.SymbolHeight = 2;
            elt->DrawText1Line(ctx, nullptr);
            elt->DrawText2Line(ctx, nullptr);
            elt->DrawSymbolLine(ctx, nullptr);
            for (int kind = 0; kind < 4; ++kind)
                elt->DrawLine(ctx, nullptr, kind);
        }
    }
}

} // namespace

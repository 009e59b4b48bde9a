// The element base with contacts and coils: texts, kinds, sizes, the cell writer, every line kind
// at both character widths with the default glyphs and with glyphs from a settings file, the
// reference line and the rings of equal operands.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "elements/ConnectElements.h"
#include "elements/Element.h"
#include "elements/FBlock.h"
#include "elements/FlowElements.h"
#include "settings/GlyphSettings.h"
#include "support/TestSupport.h"

namespace {

// Exercises the element base class from its stored data up to finished lines of text, using
// contacts, coils and elements without a kind. Most drawing tests follow one path: MakeElement
// sets kind and texts and measures, Context describes the column, and Draw or DrawLine appends one
// line that is compared character by character. Tables drive the size, cell writer and line cases,
// and single tests cover text ownership, linking, switches and the reference line. The glyphs are
// shared state read at drawing time, so fixtures whose tests draw reset them first, and
// ElementTest does so afterwards as well.
LDDrawContext Context(int charWidth, int cellWidth, int lineIndex = 0) {
    LDDrawContext ctx;
    ctx.CharWidth = charWidth;
    ctx.CellWidth = cellWidth;
    ctx.LineIndex = lineIndex;
    return ctx;
}

// The context comes by value and the line is new for each call, so calls do not affect one
// another. The return value of DrawLine is dropped here and checked in the tests that call it
// directly.
std::string Draw(CLDElt& elt, LDDrawContext ctx, int lineKind) {
    std::string line;
    elt.DrawLine(ctx, &line, lineKind);
    return line;
}

// A contact or coil with its texts.
std::unique_ptr<CLDElt> MakeElement(int kind, const char* text1, const char* text2) {
    auto elt = std::make_unique<CLDElt>();
    elt->SetKind(kind);
    if (text1 != nullptr)
        elt->SetText1(text1);
    if (text2 != nullptr)
        elt->SetText2(text2);
    return elt;
}

// Glyphs of the settings file used by the tests with non-default glyphs: every glyph that these
// elements draw is a printable character of its own.
const char* const kCustomIni = "[Ladder]\n"
                               "CodeText=xQ\n"
                               "Space=x.\n"
                               "Link=x_\n"
                               "ContactBorder=xk\n"
                               "ContactDirect=xD\n"
                               "ContactInvert=xV\n"
                               "ContactRising=xU\n"
                               "ContactFalling=xW\n"
                               "CoilBorderLeft=x[\n"
                               "CoilBorderRight=x]\n"
                               "CoilDirect=xo\n"
                               "CoilInvert=xv\n"
                               "CoilRising=xr\n"
                               "CoilFalling=xq\n"
                               "CoilSet=xs\n"
                               "CoilReset=xt\n";

// As wide as the column of a contact with "Hello World!": 12 characters, one more for a second
// text, one more for the column. It must stay above the parameter tables that copy it, since
// objects at file level are built in the order in which they are written.
const std::string k14Blanks(14, ' ');

class ElementTest : public testing::Test {
  protected:
    // Needed before and after: several tests load kCustomIni or a shorter settings text, and the
    // change would otherwise reach the tests that follow.
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
    void TearDown() override { ldtest::UseDefaultGlyphs(); }
};

// ---------------------------------------------------------------------------------------------
// Texts, kinds, links

TEST_F(ElementTest, ConstructorDefaults) {
    CLDElt elt;
    EXPECT_EQ(elt.GetKind(), -1);
    EXPECT_EQ(elt.GetColumn(), 0);
    EXPECT_EQ(elt.GetRung(), -1);
    EXPECT_EQ(elt.GetSameOperand(), nullptr);
    EXPECT_EQ(elt.GetText1(), nullptr);
    EXPECT_EQ(elt.GetText2(), nullptr);
    EXPECT_EQ(elt.GetOperandNumbers(), std::make_pair(0, 0));
    EXPECT_EQ(elt.GetSymbolHeight(), 1);
    EXPECT_EQ(elt.GetText1Lines(), 0);
    EXPECT_EQ(elt.GetText2Lines(), 0);
    EXPECT_EQ(elt.IsListed(), 0);
}

TEST_F(ElementTest, SetTextKeepsACopyAndRefusesNullOrEmpty) {
    CLDElt elt;
    // An array and not a pointer to a literal, because the next step changes its first character
    // to show that the element holds its own copy.
    char source[] = "I0.1";
    EXPECT_EQ(elt.SetText1(source), 1);
    source[0] = 'Q';
    EXPECT_STREQ(elt.GetText1(), "I0.1");
    // A refused text leaves the earlier one in place. A caller therefore cannot remove a text by
    // passing null or an empty string.
    EXPECT_EQ(elt.SetText1(nullptr), 0);
    EXPECT_EQ(elt.SetText1(""), 0);
    EXPECT_STREQ(elt.GetText1(), "I0.1");
    EXPECT_EQ(elt.SetText1("M7"), 1);
    EXPECT_STREQ(elt.GetText1(), "M7");

    EXPECT_EQ(elt.SetText2(nullptr), 0);
    EXPECT_EQ(elt.SetText2(""), 0);
    EXPECT_EQ(elt.GetText2(), nullptr);
    EXPECT_EQ(elt.SetText2("Motor"), 1);
    EXPECT_EQ(elt.SetText2(""), 0);
    EXPECT_STREQ(elt.GetText2(), "Motor");
    EXPECT_STREQ(elt.GetText1(), "M7");
}

TEST_F(ElementTest, TextsGivenWithTheirLengthAreKeptAsTheSameCString) {
    // The reader hands its tokens over with their lengths: a contact and a jump keep the same
    // texts as from the C string, the jump an empty label too, a contact no empty text.
    struct Case {
        std::string text;
        int kept;     // what a contact's SetText1 and SetText2In return
        int jumpKept; // what a jump's SetText1 returns
    };
    const Case cases[] = {{"", 0, 1},
                          {"I", 1, 1},
                          {"ManualMode_12", 1, 1},
                          {"ManualMode_123", 1, 1},
                          {"a second text of twenty-six", 1, 1}};
    LDArena arena;
    for (const Case& c : cases) {
        CLDElt byString;
        CLDElt byView;
        EXPECT_EQ(byString.SetText1(c.text.c_str()), c.kept) << c.text;
        EXPECT_EQ(byView.SetText1(std::string_view(c.text)), c.kept) << c.text;
        EXPECT_EQ(byString.SetText2In(&arena, c.text.c_str()), c.kept) << c.text;
        EXPECT_EQ(byView.SetText2In(&arena, std::string_view(c.text)), c.kept) << c.text;
        EXPECT_EQ(byView.HasText1(), c.kept == 1);
        EXPECT_EQ(byView.HasText2(), c.kept == 1);
        if (c.kept == 1) {
            EXPECT_STREQ(byView.GetText1(), c.text.c_str());
            EXPECT_STREQ(byView.GetText2(), c.text.c_str());
            EXPECT_EQ(byView.GetText1View(), byString.GetText1View());
            EXPECT_EQ(byView.GetText2View(), byString.GetText2View());
            EXPECT_EQ(byView.GetText1Width(), byString.GetText1Width());
        }
        CLDEltJump jumpByString;
        CLDEltJump jumpByView;
        EXPECT_EQ(jumpByString.SetText1(c.text.c_str()), c.jumpKept) << c.text;
        EXPECT_EQ(jumpByView.SetText1(std::string_view(c.text)), c.jumpKept) << c.text;
        EXPECT_STREQ(jumpByView.GetText1(), c.text.c_str());
        EXPECT_EQ(jumpByView.GetText1Width(), jumpByString.GetText1Width()) << c.text;
        EXPECT_EQ(jumpByView.GetText1Lines(), jumpByString.GetText1Lines()) << c.text;
    }
}

TEST_F(ElementTest, FirstTextsAroundTheInsideLimitReadBackWhole) {
    // A first text of up to 13 characters is kept inside the element, a longer one apart: the
    // element reads both the same, with the width of the text or of the symbol (5), whichever
    // is wider, and one line per 32 characters.
    struct Case {
        std::string text;
        int width;
        int lines;
    };
    const Case cases[] = {{"I0", 5, 1},
                          {"ManualMode_12", 13, 1},
                          {"ManualMode_123", 14, 1},
                          {"Conveyor_Belt_01", 16, 1},
                          {std::string(32, 'n'), 32, 1},
                          {std::string(33, 'n'), 32, 2}};
    for (const Case& c : cases) {
        CLDElt elt;
        ASSERT_EQ(elt.SetKind(11), 1);
        ASSERT_EQ(elt.SetText2("Motor"), 1);
        ASSERT_EQ(elt.SetText1(c.text.c_str()), 1);
        EXPECT_STREQ(elt.GetText1(), c.text.c_str());
        EXPECT_EQ(elt.GetText1View(), c.text);
        EXPECT_EQ(elt.GetText1Width(), c.width) << c.text;
        EXPECT_EQ(elt.GetText1Lines(), c.lines) << c.text;
        EXPECT_STREQ(elt.GetText2(), "Motor");
        EXPECT_EQ(elt.GetKind(), 11);
        // Replaced by a text on the other side of the limit, the old one leaves nothing behind.
        const std::string other = c.text.size() <= 13 ? std::string(20, 'o') : "Q1";
        ASSERT_EQ(elt.SetText1(other.c_str()), 1);
        EXPECT_EQ(elt.GetText1View(), other);
    }
}

TEST_F(ElementTest, ListedMarkIsSetAndCleared) {
    CLDElt elt;
    elt.SetListed(1);
    EXPECT_EQ(elt.IsListed(), 1);
    elt.ClearListed();
    EXPECT_EQ(elt.IsListed(), 0);
    elt.SetListed(1);
    elt.SetListed(0);
    EXPECT_EQ(elt.IsListed(), 0);
}

TEST_F(ElementTest, SetKindAcceptsContactsAndCoilsOnly) {
    struct Case {
        int kind;
        int result;
    };
    // The accepted range is tested at both ends: 4 fails and 5 passes, 16 passes and 17 fails.
    // Kind -1, the value of a new element, cannot be set again once a kind has been chosen.
    const Case cases[] = {{-1, 0}, {0, 0},  {1, 0},  {4, 0},  {5, 1},  {10, 1},
                          {11, 1}, {14, 1}, {15, 1}, {16, 1}, {17, 0}, {20, 0}};
    for (const Case& c : cases) {
        CLDElt elt;
        // Starting from 12 makes a refusal visible: the kind must still be 12, not -1 and not the
        // refused value.
        ASSERT_EQ(elt.SetKind(12), 1);
        EXPECT_EQ(elt.SetKind(c.kind), c.result) << c.kind;
        EXPECT_EQ(elt.GetKind(), c.result == 1 ? c.kind : 12) << c.kind;
    }
}

TEST_F(ElementTest, ColumnAndRungAreStored) {
    CLDElt elt;
    elt.SetColumn(4);
    elt.SetRung(7);
    EXPECT_EQ(elt.GetColumn(), 4);
    EXPECT_EQ(elt.GetRung(), 7);
}

TEST_F(ElementTest, OperandNumbersAreStored) {
    CLDElt elt;
    // A negative number is kept as it is, without a range check.
    EXPECT_EQ(elt.SetOperandNumbers(12, -3), 1);
    EXPECT_EQ(elt.GetOperandNumbers(), std::make_pair(12, -3));
}

// Every ordered pair of the group, in the order in which a program links them: the outer element
// in scan order, the inner one over all others.
void LinkGroup(const std::vector<CLDElt*>& group) {
    // For a group of a, b and c the calls are a-b, a-c, b-a, b-c, c-a, c-b. Each pair is thus
    // offered in both directions, and the elements have to build one ring out of these overlapping
    // requests.
    for (CLDElt* a : group)
        for (CLDElt* b : group)
            if (a != b)
                a->LinkSameOperand(b);
}

TEST_F(ElementTest, ThreeEqualOperandsFormOneRingInAnyOrder) {
    // Must begin sorted: next_permutation stops after the last order, so starting from 0, 1, 2 is
    // what makes the loop visit all six.
    std::array<int, 3> order = {0, 1, 2};
    do {
        // New elements for each order, because a ring left over from the previous pass would hide
        // a failure in this one.
        CLDElt elts[3];
        std::vector<CLDElt*> group;
        for (int i : order)
            group.push_back(&elts[i]);
        LinkGroup(group);
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);

        // One ring through all three: each has a neighbour, all neighbours differ, three steps
        // lead back.
        CLDElt* a = &elts[0];
        // The assertions stop the test when a neighbour is missing. With EXPECT the following
        // lines would call a method through a null pointer.
        ASSERT_NE(a->GetSameOperand(), nullptr);
        CLDElt* b = a->GetSameOperand();
        ASSERT_NE(b->GetSameOperand(), nullptr);
        CLDElt* c = b->GetSameOperand();
        ASSERT_NE(c->GetSameOperand(), nullptr);
        EXPECT_NE(a, b);
        EXPECT_NE(b, c);
        EXPECT_NE(a, c);
        // A ring, not a chain: the last element leads back to the first. A pair linked only with
        // each other would leave the third outside and fail one of the comparisons above.
        EXPECT_EQ(c->GetSameOperand(), a);

        // Linking again changes nothing.
        CLDElt* before[3] = {elts[0].GetSameOperand(), elts[1].GetSameOperand(),
                             elts[2].GetSameOperand()};
        LinkGroup(group);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(elts[i].GetSameOperand(), before[i]);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(ElementTest, RingFollowsTheLinkingOrder) {
    CLDElt a, b, c;
    // The test above accepts either direction round the ring. This one fixes it: each element
    // points to the next one in the order of linking, which decides which rung its reference line
    // names.
    LinkGroup({&a, &b, &c});
    EXPECT_EQ(a.GetSameOperand(), &b);
    EXPECT_EQ(b.GetSameOperand(), &c);
    EXPECT_EQ(c.GetSameOperand(), &a);
}

TEST_F(ElementTest, LinkingAnElementToItselfDoesNothing) {
    CLDElt a;
    // The call reports 1 but sets no neighbour. A single use of an operand therefore has a blank
    // reference line and never refers to itself.
    EXPECT_EQ(a.LinkSameOperand(&a), 1);
    EXPECT_EQ(a.GetSameOperand(), nullptr);
}

TEST_F(ElementTest, TwoElementsLinkEachOther) {
    CLDElt a, b;
    EXPECT_EQ(a.LinkSameOperand(&b), 1);
    EXPECT_EQ(b.LinkSameOperand(&a), 1);
    EXPECT_EQ(a.GetSameOperand(), &b);
    EXPECT_EQ(b.GetSameOperand(), &a);
}

// ---------------------------------------------------------------------------------------------
// Sizes

struct SizeCase {
    const char* name;
    int kind;          // -1: no kind set
    std::string text1; // empty: none
    std::string text2; // empty: none
    int text1Lines;
    int text2Lines;
    // One cell more than the widest of the first text, the second text and the symbol. A second
    // text that fits on one line counts one character extra, so texts of 7 and 12 give max(7, 13,
    // 5) + 1 = 14.
    int width;
    // The lines of both texts plus one symbol line, so two texts of 40 characters give 2 + 1 + 2 =
    // 5.
    int height;
};

// Test names in ctest instead of a byte dump.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

std::string PrintSizeCase(const testing::TestParamInfo<SizeCase>& info) {
    return info.param.name;
}

class ElementSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(ElementSizeTest, MeasuresLinesAndWidth) {
    const SizeCase& c = GetParam();
    CLDElt elt;
    if (c.kind != -1)
        elt.SetKind(c.kind);
    if (!c.text1.empty())
        elt.SetText1(c.text1.c_str());
    if (!c.text2.empty())
        elt.SetText2(c.text2.c_str());
    EXPECT_EQ(elt.GetText1Lines(), c.text1Lines);
    EXPECT_EQ(elt.GetText2Lines(), c.text2Lines);
    EXPECT_EQ(elt.GetWidth(), c.width);
    EXPECT_EQ(elt.GetHeight(), c.height);
}

// A text line holds 32 characters. This is the longest text that fits on one line, and the one
// below is the shortest that needs two.
const std::string k32(32, 'a');
const std::string k33(33, 'b');
// Its 40 different letters show where a text is split. It has to be defined before the table
// below, which copies it while the program starts.
const std::string k40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";

// At 32 characters the two texts differ: the first gives 32 + 1 = 33, the second with its extra
// cell 33 + 1 = 34. From 33 characters on both are held to 32, and the column is 33 wide again.
// Kind 16 draws a single character but still has the symbol minimum of 5, hence a width of 6.
INSTANTIATE_TEST_SUITE_P(
    Widths, ElementSizeTest,
    testing::Values(SizeCase{"ContactWithoutTexts", 11, "", "", 0, 0, 6, 1},
                    SizeCase{"TextsOf7And12", 11, "ABCDEFG", "Hello World!", 1, 1, 14, 3},
                    SizeCase{"Text1Of3RaisedToSymbol", 11, "I01", "", 1, 0, 6, 2},
                    SizeCase{"Text2Of3RaisedToSymbol", 5, "", "abc", 0, 1, 6, 2},
                    SizeCase{"Text2Of5IsOneWider", 11, "", "Motor", 0, 1, 7, 2},
                    SizeCase{"Text1Of32", 11, k32, "", 1, 0, 33, 2},
                    SizeCase{"Text2Of32IsOneWider", 11, "", k32, 0, 1, 34, 2},
                    SizeCase{"Text1Of33TakesTwoLines", 11, k33, "", 2, 0, 33, 3},
                    SizeCase{"Text2Of33TakesTwoLines", 11, "", k33, 0, 2, 33, 3},
                    SizeCase{"Text1Of40", 12, k40, "", 2, 0, 33, 3},
                    SizeCase{"BothTextsOf40", 7, k40, k40, 2, 2, 33, 5},
                    SizeCase{"XilHasTheContactMinimum", 16, "X", "", 1, 0, 6, 2},
                    // Without a kind there is no symbol minimum.
                    SizeCase{"NoKindNoMinimum", -1, "abc", "", 1, 0, 4, 2}),
    PrintSizeCase);

TEST_F(ElementTest, SpansAreTextWidthsTimesCharWidth) {
    CLDElt elt;
    elt.SetKind(11);
    elt.SetText1("ABCDEFG");
    elt.SetText2("Hello World!");
    EXPECT_EQ(elt.GetText1Span(2), 14);
    EXPECT_EQ(elt.GetText2Span(2), 26);
    EXPECT_EQ(elt.GetText1Span(1), 7);
    EXPECT_EQ(elt.GetText2Span(1), 13);
}

TEST_F(ElementTest, MinimumSymbolWidthOfAContact) {
    CLDElt elt;
    // The minimum depends on the kind and is available without calling Measure, 0 before a kind is
    // set and 5 after.
    EXPECT_EQ(elt.GetMinSymbolWidth(), 0);
    elt.SetKind(9);
    EXPECT_EQ(elt.GetMinSymbolWidth(), 5);
}

// ---------------------------------------------------------------------------------------------
// The cell writer

struct CellsCase {
    const char* name;
    // Null means no text at all. It gives the same blanks as an empty text.
    const char* text;
    int charWidth;
    // Counted in character positions, not in cells: with a charWidth of 2 a span of 8 covers four
    // cells.
    int span;
    std::string expected;
};

// Test names in ctest instead of a byte dump.
void PrintTo(const CellsCase& c, std::ostream* os) {
    *os << c.name;
}

std::string PrintCellsCase(const testing::TestParamInfo<CellsCase>& info) {
    return info.param.name;
}

class AppendCellsTest : public testing::TestWithParam<CellsCase> {
  protected:
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
};

TEST_P(AppendCellsTest, WritesSpanPositions) {
    const CellsCase& c = GetParam();
    CLDElt elt;
    std::string line = "<";
    // The result is 1 even if nothing was written, as for a span of zero or below, and 0 is kept
    // for a null line.
    EXPECT_EQ(elt.AppendCells(&line, c.text, c.charWidth, c.span), 1);
    EXPECT_EQ(line, "<" + c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, AppendCellsTest,
    testing::Values(
        CellsCase{"TextPadded", "AB", 1, 4, "AB  "}, CellsCase{"TextCut", "ABCDEF", 1, 3, "ABC"},
        CellsCase{"TextExact", "ABC", 1, 3, "ABC"}, CellsCase{"NoText", nullptr, 1, 3, "   "},
        CellsCase{"EmptyText", "", 1, 2, "  "}, CellsCase{"WideText", "AB", 2, 8, "\"A\"B  "},
        CellsCase{"WideTextCut", "ABCDEF", 2, 4, "\"A\"B"},
        CellsCase{"WideNoTextIsOneSpacePerCell", nullptr, 2, 6, "   "},
        CellsCase{"WideOddSpan", "AB", 2, 5, "\"A\"B "},
        CellsCase{"WideOddSpanEndsInText", "ABC", 2, 3, "\"A\""},
        // At width 3 two CodeText glyphs come before every character, a span ending inside a
        // character ends on them, and blanks are one Space per position.
        CellsCase{"Width3Text", "AB", 3, 7, "\"\"A\"\"B "},
        CellsCase{"Width3SpanEndsInText", "ABC", 3, 5, "\"\"A\"\""},
        CellsCase{"ZeroSpan", "AB", 1, 0, ""}, CellsCase{"NegativeSpan", "AB", 2, -4, ""}),
    PrintCellsCase);

TEST_F(ElementTest, NullLineDrawsNothing) {
    auto elt = MakeElement(11, "ABC", "DEF");
    LDDrawContext ctx = Context(1, 6);
    EXPECT_EQ(elt->AppendCells(nullptr, "AB", 1, 4), 0);
    EXPECT_EQ(elt->DrawSymbol(nullptr), 0);
    EXPECT_EQ(elt->DrawSymbolLine(ctx, nullptr), 0);
    EXPECT_EQ(elt->DrawVerticalLink(nullptr), 0);
    elt->DrawText1Line(ctx, nullptr);
    elt->DrawText2Line(ctx, nullptr);
    elt->DrawBlank(ctx, nullptr);
    elt->DrawReference(ctx, nullptr);
    for (int kind = 0; kind < 4; ++kind)
        elt->DrawLine(ctx, nullptr, kind);
}

TEST_F(ElementTest, BadCharWidthOrLineIndexGivesNoTextAndNoCrash) {
    // Character widths below 1 leave no position for a character; a negative line index names
    // no text line.
    CLDElt elt;
    for (int charWidth : {0, -1}) {
        std::string line;
        EXPECT_EQ(elt.AppendCells(&line, "AB", charWidth, 4), 1);
        EXPECT_LE(line.size(), 4u);
    }
    auto contact = MakeElement(11, "ABCDEFG", "Hello World!");
    EXPECT_EQ(Draw(*contact, Context(1, 14, -1), 0), k14Blanks);
    EXPECT_EQ(Draw(*contact, Context(1, 14, -1), 1), k14Blanks);
}

// ---------------------------------------------------------------------------------------------
// Symbols

struct SymbolCase {
    int kind;
    std::string symbol;       // DrawSymbol, default glyphs
    std::string customSymbol; // DrawSymbol, glyphs of kCustomIni
};

// Kind 15 is accepted by SetKind but has an empty symbol, and kind 16 is a single Link glyph. The
// other symbols are five glyphs long, with the Link glyph at both ends.
const SymbolCase kSymbols[] = {
    {11, "-| |-", "_kDk_"}, {12, "-|\\|-", "_kVk_"}, {13, "-|p|-", "_kUk_"}, {14, "-|n|-", "_kWk_"},
    {16, "-", "_"},         {5, "-( )-", "_[o]_"},   {6, "-(\\)-", "_[v]_"}, {7, "-(R)-", "_[r]_"},
    {8, "-(N)-", "_[q]_"},  {9, "-(S)-", "_[s]_"},   {10, "-(P)-", "_[t]_"}, {15, "", ""},
};

TEST_F(ElementTest, SymbolOfEveryKind) {
    for (const SymbolCase& c : kSymbols) {
        CLDElt elt;
        elt.SetKind(c.kind);
        std::string line;
        // The count is the number of glyphs in the symbol. It equals the length of the string here
        // because none of these glyphs is the zero character, unlike in ZeroGlyphsAppendNothing.
        EXPECT_EQ(elt.DrawSymbol(&line), static_cast<int>(c.symbol.size())) << c.kind;
        EXPECT_EQ(line, c.symbol) << c.kind;
    }
    CLDElt noKind;
    std::string line;
    EXPECT_EQ(noKind.DrawSymbol(&line), 0);
    EXPECT_EQ(line, "");
}

TEST_F(ElementTest, SymbolOfEveryKindWithGlyphsFromTheSettingsFile) {
    // The same table is run again, this time against its last column, so both glyph sets cover the
    // same kinds.
    ldtest::UseGlyphsFromIni(kCustomIni);
    for (const SymbolCase& c : kSymbols) {
        CLDElt elt;
        elt.SetKind(c.kind);
        std::string line;
        EXPECT_EQ(elt.DrawSymbol(&line), static_cast<int>(c.customSymbol.size())) << c.kind;
        EXPECT_EQ(line, c.customSymbol) << c.kind;
    }
}

TEST_F(ElementTest, SymbolLinePadsWithLiteralHyphens) {
    struct Case {
        int kind;
        int cellWidth;
        // Number of symbol glyphs, without the padding. Kind 11 in 8 cells returns 5 although 8
        // characters are written.
        int result;
        std::string line;       // default glyphs
        std::string customLine; // kCustomIni: the padding stays "-", the Link glyph is "_"
    };
    // The padding fills the cells the symbol leaves free: 8 - 5 = 3 hyphens. Kind 15 has no symbol
    // and gives hyphens only, so the wire is not broken. With 3 cells for a symbol of 5 nothing is
    // cut, and the line comes out longer than its column.
    const Case cases[] = {
        {11, 8, 5, "-| |----", "_kDk_---"}, {11, 6, 5, "-| |--", "_kDk_-"},
        {16, 6, 1, "------", "_-----"},     {5, 6, 5, "-( )--", "_[o]_-"},
        {15, 4, 0, "----", "----"},         {11, 3, 5, "-| |-", "_kDk_"},
    };
    for (const Case& c : cases) {
        CLDElt elt;
        elt.SetKind(c.kind);
        for (int charWidth : {1, 2}) {
            ldtest::UseDefaultGlyphs();
            std::string line;
            EXPECT_EQ(elt.DrawSymbolLine(Context(charWidth, c.cellWidth), &line), c.result);
            EXPECT_EQ(line, c.line) << c.kind << " in " << c.cellWidth << " cells";
            // The element already exists when the glyphs change, and the next drawing must show
            // the new ones. Nothing may therefore store a glyph when the element is built.
            ldtest::UseGlyphsFromIni(kCustomIni);
            // Drawing appends, so without this the first result would still stand in front of the
            // second.
            line.clear();
            elt.DrawSymbolLine(Context(charWidth, c.cellWidth), &line);
            EXPECT_EQ(line, c.customLine) << c.kind << " in " << c.cellWidth << " cells";
        }
    }
}

TEST_F(ElementTest, LowerSymbolLinesAreBlank) {
    CLDElt elt;
    elt.SetKind(11);
    for (int charWidth : {1, 2}) {
        std::string line;
        EXPECT_EQ(elt.DrawSymbolLine(Context(charWidth, 6, 1), &line), 0);
        EXPECT_EQ(line, "      ") << charWidth;
        line.clear();
        elt.DrawSymbolLine(Context(charWidth, 6, 2), &line);
        EXPECT_EQ(line, "      ") << charWidth;
    }
}

// ---------------------------------------------------------------------------------------------
// Every line kind of a contact and a coil

struct BandCase {
    const char* name;
    int kind;
    // Null stands for a text that is not set. MakeElement passes over it and the matching line is
    // drawn blank.
    const char* text1;
    const char* text2;
    int charWidth;
    // Column width in cells. At charWidth 2 a line may hold more bytes than this: seven characters
    // in 14 cells are 14 bytes of text and 7 blanks.
    int cellWidth;
    int lineKind;
    int lineIndex;
    std::string expected;
};

// Test names in ctest instead of a byte dump.
void PrintTo(const BandCase& c, std::ostream* os) {
    *os << c.name;
}

std::string PrintBandCase(const testing::TestParamInfo<BandCase>& info) {
    return info.param.name;
}

class ElementBandTest : public testing::TestWithParam<BandCase> {
  protected:
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
};

TEST_P(ElementBandTest, DrawsTheLine) {
    const BandCase& c = GetParam();
    auto elt = MakeElement(c.kind, c.text1, c.text2);
    std::string line = "|";
    EXPECT_EQ(elt->DrawLine(Context(c.charWidth, c.cellWidth, c.lineIndex), &line, c.lineKind),
              c.lineKind);
    EXPECT_EQ(line, "|" + c.expected);
}

// The second line of a 40 character text starts at character 32: "ghijklmn" has 8 characters, and
// 25 blanks fill the 33 cells. A line index past the last text line, or past the first symbol
// line, gives a full column of blanks, while an unknown line kind adds nothing at all. Code glyphs
// appear in text lines only, so symbol and reference lines look the same at both widths here.
INSTANTIATE_TEST_SUITE_P(
    Lines, ElementBandTest,
    testing::Values(
        // XIC with a first text of 7 and a second text of 12 characters in its 14-cell column.
        BandCase{"Text1", 11, "ABCDEFG", "Hello World!", 1, 14, 0, 0, "ABCDEFG       "},
        BandCase{"Text2", 11, "ABCDEFG", "Hello World!", 1, 14, 1, 0, "Hello World!  "},
        BandCase{"Symbol", 11, "ABCDEFG", "Hello World!", 1, 14, 2, 0, "-| |----------"},
        BandCase{"Reference", 11, "ABCDEFG", "Hello World!", 1, 14, 3, 0, k14Blanks},
        BandCase{"Text1PastItsLines", 11, "ABCDEFG", "Hello World!", 1, 14, 0, 1, k14Blanks},
        BandCase{"Text2PastItsLines", 11, "ABCDEFG", "Hello World!", 1, 14, 1, 1, k14Blanks},
        BandCase{"SecondSymbolLine", 11, "ABCDEFG", "Hello World!", 1, 14, 2, 1, k14Blanks},
        BandCase{"WideText1", 11, "ABCDEFG", "Hello World!", 2, 14, 0, 0,
                 "\"A\"B\"C\"D\"E\"F\"G       "},
        BandCase{"WideText2", 11, "ABCDEFG", "Hello World!", 2, 14, 1, 0,
                 "\"H\"e\"l\"l\"o\" \"W\"o\"r\"l\"d\"!  "},
        BandCase{"WideSymbolIsNotWidened", 11, "ABCDEFG", "Hello World!", 2, 14, 2, 0,
                 "-| |----------"},
        BandCase{"WideReference", 11, "ABCDEFG", "Hello World!", 2, 14, 3, 0, k14Blanks},
        BandCase{"WideSecondSymbolLine", 11, "ABCDEFG", "Hello World!", 2, 14, 2, 1, k14Blanks},
        // A coil with a short first text only, in its 6-cell column.
        BandCase{"CoilText1", 5, "Y1", nullptr, 1, 6, 0, 0, "Y1    "},
        BandCase{"CoilText2Absent", 5, "Y1", nullptr, 1, 6, 1, 0, "      "},
        BandCase{"CoilSymbol", 5, "Y1", nullptr, 1, 6, 2, 0, "-( )--"},
        BandCase{"CoilReference", 5, "Y1", nullptr, 1, 6, 3, 0, "      "},
        BandCase{"WideCoilText1", 5, "Y1", nullptr, 2, 6, 0, 0, "\"Y\"1    "},
        BandCase{"WideCoilText2Absent", 5, "Y1", nullptr, 2, 6, 1, 0, "      "},
        BandCase{"WideCoilSymbol", 5, "Y1", nullptr, 2, 6, 2, 0, "-( )--"},
        BandCase{"WideCoilReference", 5, "Y1", nullptr, 2, 6, 3, 0, "      "},
        // A contact's text of two letters in a column of 6 cells: 6 cells at either width.
        BandCase{"WideShortText", 12, "AB", nullptr, 2, 6, 0, 0, "\"A\"B    "},
        // A text of 40 characters: two lines of 32 and 8, padded to the column.
        BandCase{"LongText1Line0", 11, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn", nullptr, 1, 33,
                 0, 0, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef "},
        BandCase{"LongText1Line1", 11, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn", nullptr, 1, 33,
                 0, 1, "ghijklmn                         "},
        BandCase{"LongText1Line2", 11, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn", nullptr, 1, 33,
                 0, 2, "                                 "},
        BandCase{"LongText2Line1", 11, nullptr, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn", 1, 33,
                 1, 1, "ghijklmn                         "},
        // An unknown line kind draws nothing.
        BandCase{"LineKind4", 11, "ABCDEFG", "Hello World!", 1, 14, 4, 0, ""},
        BandCase{"LineKindMinus1", 11, "ABCDEFG", "Hello World!", 1, 14, -1, 0, ""}),
    PrintBandCase);

TEST_F(ElementTest, LinesWithGlyphsFromTheSettingsFile) {
    ldtest::UseGlyphsFromIni(kCustomIni);
    auto contact = MakeElement(13, "AB", "Pump");
    LDDrawContext ctx = Context(2, 6);
    EXPECT_EQ(Draw(*contact, ctx, 0), "QAQB....");
    EXPECT_EQ(Draw(*contact, ctx, 1), "QPQuQmQp..");
    EXPECT_EQ(Draw(*contact, ctx, 2), "_kUk_-");
    EXPECT_EQ(Draw(*contact, ctx, 3), "......");
    ctx.LineIndex = 1;
    EXPECT_EQ(Draw(*contact, ctx, 0), "......");
    EXPECT_EQ(Draw(*contact, ctx, 2), "......");

    auto coil = MakeElement(9, "AB", "Pump");
    ctx = Context(1, 6);
    EXPECT_EQ(Draw(*coil, ctx, 0), "AB....");
    EXPECT_EQ(Draw(*coil, ctx, 1), "Pump..");
    EXPECT_EQ(Draw(*coil, ctx, 2), "_[s]_-");
    EXPECT_EQ(Draw(*coil, ctx, 3), "......");
}

// ---------------------------------------------------------------------------------------------
// What the switches select

TEST_F(ElementTest, TextsAreDrawnOnlyWhenTheirSwitchIsOne) {
    auto elt = MakeElement(11, "ABCDEFG", "Hello World!");
    for (int show : {0, 2, -1}) {
        LDDrawContext ctx = Context(1, 14);
        ctx.ShowText1 = show;
        ctx.ShowText2 = show;
        EXPECT_EQ(Draw(*elt, ctx, 0), k14Blanks) << show;
        EXPECT_EQ(Draw(*elt, ctx, 1), k14Blanks) << show;
        EXPECT_EQ(Draw(*elt, ctx, 2), "-| |----------") << show;
    }
    LDDrawContext ctx = Context(1, 14);
    ctx.ShowText1 = 0;
    EXPECT_EQ(Draw(*elt, ctx, 1), "Hello World!  ");
}

TEST_F(ElementTest, SwitchedOffTextIsAColumnOfBlanks) {
    // With the switch at 0 the line is the blank run of the column, not of the text's span.
    auto elt = MakeElement(11, "ABCDEFGHIJKLMNOPQRST", nullptr);
    LDDrawContext ctx = Context(1, 10);
    ctx.ShowText1 = 0;
    EXPECT_EQ(Draw(*elt, ctx, 0), "          ");
}

TEST_F(ElementTest, NoSymbolLineWhenSymbolsAreOff) {
    auto elt = MakeElement(11, "A", nullptr);
    LDDrawContext ctx = Context(1, 6);
    ctx.ShowSymbol = 0;
    std::string line;
    EXPECT_EQ(elt->DrawLine(ctx, &line, 2), 2);
    EXPECT_EQ(line, "");
}

TEST_F(ElementTest, LinesAreAppendedToWhatTheLineHolds) {
    auto elt = MakeElement(11, "AB", nullptr);
    std::string line = "xyz";
    elt->DrawLine(Context(1, 6), &line, 0);
    elt->DrawLine(Context(1, 6), &line, 2);
    EXPECT_EQ(line, "xyzAB    -| |--");
}

// ---------------------------------------------------------------------------------------------
// Reference line

TEST_F(ElementTest, ReferenceNamesTheRungOfTheNextUse) {
    CLDElt a, b;
    a.SetKind(11);
    b.SetKind(11);
    a.SetRung(3);
    b.SetRung(12);
    // Linked in both directions, so each of the two names the rung of the other and not its own.
    a.LinkSameOperand(&b);
    b.LinkSameOperand(&a);
    // An asterisk, the letter R and the neighbour's rung, filled with blanks to the column: "*R12"
    // takes 4 of the 6 cells.
    EXPECT_EQ(Draw(a, Context(1, 6), 3), "*R12  ");
    EXPECT_EQ(Draw(b, Context(1, 6), 3), "*R3   ");
    EXPECT_EQ(Draw(a, Context(2, 6), 3), "\"*\"R\"1\"2  ");

    ldtest::UseGlyphsFromIni(kCustomIni);
    // The asterisk and the R are fixed characters and stay the same. Of the glyphs in the
    // settings, only Space and, at width 2, CodeText show up in this line.
    EXPECT_EQ(Draw(a, Context(1, 6), 3), "*R12..");
    EXPECT_EQ(Draw(a, Context(2, 6), 3), "Q*QRQ1Q2..");
}

TEST_F(ElementTest, ReferenceIsCutToTheColumn) {
    CLDElt a, b;
    // "*R123456" would need 8 cells, so the last two digits are lost in a column of 6. A symbol in
    // a narrow column is not cut in this way.
    b.SetRung(123456);
    // One direction is enough for this test, because only the element being drawn needs a
    // neighbour. No kind is set either, and the reference is drawn all the same.
    a.LinkSameOperand(&b);
    EXPECT_EQ(Draw(a, Context(1, 6), 3), "*R1234");
}

TEST_F(ElementTest, ReferenceNumbersInFull) {
    // Every number in decimal with its sign, up to the ends of the range of int.
    const struct {
        int rung;
        std::string expected;
    } cases[] = {
        {0, "*R0           "},
        {7, "*R7           "},
        {10, "*R10          "},
        {2147483647, "*R2147483647  "},
        {-1, "*R-1          "},
        {-2147483647 - 1, "*R-2147483648 "},
    };
    for (const auto& c : cases) {
        CLDElt a, b;
        b.SetRung(c.rung);
        a.LinkSameOperand(&b);
        EXPECT_EQ(Draw(a, Context(1, 14), 3), c.expected) << c.rung;
    }
}

TEST_F(ElementTest, ReferenceWithoutNeighbourIsBlank) {
    CLDElt a;
    a.SetKind(11);
    // Its own rung is set on purpose: it must not appear when there is no other use to refer to.
    a.SetRung(3);
    EXPECT_EQ(Draw(a, Context(1, 6), 3), "      ");
    EXPECT_EQ(Draw(a, Context(2, 6), 3), "      ");
}

// ---------------------------------------------------------------------------------------------
// Glyphs whose value is the zero character

TEST_F(ElementTest, ZeroGlyphsAppendNothing) {
    // A one-character value gives the zero character: a glyph that adds nothing to the line,
    // while the counts stay those of the full symbol.
    ldtest::UseGlyphsFromIni("[Ladder]\nLink==\nCodeText=x\nSpace=x\n");
    CLDElt contact;
    contact.SetKind(11);
    std::string line;
    EXPECT_EQ(contact.DrawSymbolLine(Context(1, 8), &line), 5);
    EXPECT_EQ(line, "| |---");

    CLDElt xil;
    xil.SetKind(16);
    line.clear();
    EXPECT_EQ(xil.DrawSymbolLine(Context(1, 6), &line), 1);
    EXPECT_EQ(line, "-----");

    line.clear();
    EXPECT_EQ(contact.AppendCells(&line, "AB", 2, 8), 1);
    EXPECT_EQ(line, "AB");
    // A span that ends inside a character ends on its CodeText glyph: nothing either.
    line.clear();
    EXPECT_EQ(contact.AppendCells(&line, "ABC", 2, 5), 1);
    EXPECT_EQ(line, "AB");
}

// ---------------------------------------------------------------------------------------------
// The class of an element: what ElementAs finds, and the destruction as the element's own class

// An owned element of each class, with what makes its destruction matter: a block with pins and
// long texts, a contact with a long second text.
std::vector<LDEltPtr> OneOfEachClass() {
    std::vector<LDEltPtr> elements;
    auto contact = NewElement<CLDElt>();
    contact->SetKind(11);
    contact->SetText2("a second text longer than any inline text");
    elements.push_back(std::move(contact));
    elements.push_back(NewElement<CLDEltConnect>(1));
    elements.push_back(NewElement<CLDEltConnectEnd>(2));
    elements.push_back(NewElement<CLDEltConnectHor>());
    elements.push_back(NewElement<CLDEltConnectVert>());
    elements.push_back(NewElement<CLDEltPowerLeft>());
    elements.push_back(NewElement<CLDEndOfRung>());
    elements.push_back(NewElement<CLDEltJump>());
    elements.push_back(NewElement<CLDEltReturn>());
    elements.push_back(NewElement<CLDEltSynchro>(1));
    auto block = NewElement<CLDFBlock>();
    block->SetText1("a block name longer than any inline text");
    block->AddInput();
    block->SetPinLabel("IN:a label longer than any inline text", 1);
    block->AddOutput();
    block->SetPinText1("an outside text longer than any inline text", 0);
    elements.push_back(std::move(block));
    return elements;
}

// Whether ElementAs finds the element as each class, in the order of OneOfEachClass.
std::vector<bool> FoundAs(CLDElt* e) {
    return {ElementAs<CLDElt>(e) != nullptr,
            ElementAs<CLDEltConnect>(e) != nullptr,
            ElementAs<CLDEltConnectEnd>(e) != nullptr,
            ElementAs<CLDEltConnectHor>(e) != nullptr,
            ElementAs<CLDEltConnectVert>(e) != nullptr,
            ElementAs<CLDEltPowerLeft>(e) != nullptr,
            ElementAs<CLDEndOfRung>(e) != nullptr,
            ElementAs<CLDEltJump>(e) != nullptr,
            ElementAs<CLDEltReturn>(e) != nullptr,
            ElementAs<CLDEltSynchro>(e) != nullptr,
            ElementAs<CLDFBlock>(e) != nullptr};
}

TEST_F(ElementTest, ElementAsFindsAnElementAsItsOwnClassOnly) {
    std::vector<LDEltPtr> elements = OneOfEachClass();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        std::vector<bool> expected(elements.size(), false);
        expected[i] = true;
        EXPECT_EQ(FoundAs(elements[i].get()), expected) << i;
    }
    EXPECT_EQ(ElementAs<CLDFBlock>(static_cast<CLDElt*>(nullptr)), nullptr);
    // Through a pointer to a constant element too.
    const CLDElt* block = elements.back().get();
    EXPECT_NE(ElementAs<CLDFBlock>(block), nullptr);
    EXPECT_EQ(ElementAs<CLDEltJump>(block), nullptr);
    // The owners free every element as its own class (the sanitizers see a mismatch or a leak).
}

TEST_F(ElementTest, ElementsInAnArenaAreDestroyedAsTheirOwnClass) {
    LDArena arena;
    std::vector<CLDElt*> elements;
    // Blocks with a pin of its own allocation and with a pin in the arena.
    for (LDArena* pins : {static_cast<LDArena*>(nullptr), &arena}) {
        CLDFBlock* block = arena.Create<CLDFBlock>();
        ASSERT_EQ(block->UseArena(pins), 1);
        block->AddInput();
        block->SetPinLabel("IN:a label longer than any inline text", 1);
        block->SetPinText2("an outside text longer than any inline text", 1);
        block->SetText2("a block comment longer than any inline text");
        elements.push_back(block);
    }
    CLDEltJump* jump = arena.Create<CLDEltJump>();
    jump->SetText1("a jump label longer than any inline text");
    elements.push_back(jump);
    CLDElt* coil = arena.Create<CLDElt>();
    coil->SetKind(5);
    coil->SetText2("a coil comment longer than any inline text");
    elements.push_back(coil);
    for (CLDElt* e : elements)
        CLDElt::Destroy(e); // the pins and the texts' allocations go with them
    CLDElt::Destroy(nullptr);
    CLDElt::Delete(nullptr);
}

TEST_F(ElementTest, AContactWithTheBlockKindCodeStaysAContact) {
    // The kind code may be set to the block's; the element still measures and draws as a
    // contact of that code: no symbol of its own, the wire through its five cells and one more.
    CLDElt elt;
    ASSERT_EQ(elt.SetKind(kKindFBlock), 1);
    elt.SetText1("AB");
    EXPECT_EQ(ElementAs<CLDFBlock>(&elt), nullptr);
    EXPECT_EQ(elt.GetWidth(), 6);
    EXPECT_EQ(elt.GetText1Lines(), 1);
    EXPECT_EQ(elt.GetText2Lines(), 0);
    EXPECT_EQ(elt.GetSymbolHeight(), 1);
    EXPECT_EQ(Draw(elt, Context(1, 6), kLineSymbol), "------");
    EXPECT_EQ(Draw(elt, Context(1, 6), kLineText1), "AB    ");
    EXPECT_EQ(Draw(elt, Context(1, 6), kLineText2), "      ");
}

} // namespace

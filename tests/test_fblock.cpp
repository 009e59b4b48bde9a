// Function blocks: building pins, measuring, the pin rows, and every line of the box, byte for
// byte, with the default glyphs and glyphs from a settings file, at both character widths.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "elements/FBlock.h"
#include "settings/GlyphSettings.h"
#include "support/TestSupport.h"

namespace {

// CharWidth is the number of positions a text character takes (1 or 2 here), and CellWidth is the
// number of cells a drawn line must fill. Calls that measure pass 0 for the column, because
// GetWidth works from the block's texts and pins. PinTextChoice picks the part of a pin label that
// is measured and drawn: 0 the tail after the colon, 1 the head before it, any other value the
// whole label.
LDDrawContext Context(int charWidth, int cellWidth, int pinTextChoice = 0) {
    LDDrawContext ctx;
    ctx.CharWidth = charWidth;
    ctx.CellWidth = cellWidth;
    ctx.PinTextChoice = pinTextChoice;
    return ctx;
}

std::string Blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

// The context comes by value, so setting LineIndex here does not reach the caller, and one context
// can serve a whole band. DrawLine must hand back the kind it was asked for; a mismatch is
// reported, but the line is still returned so that the caller can compare its bytes.
std::string DrawOne(CLDFBlock& fb, LDDrawContext ctx, int lineKind, int lineIndex) {
    ctx.LineIndex = lineIndex;
    std::string line;
    EXPECT_EQ(fb.DrawLine(ctx, &line, lineKind), lineKind);
    return line;
}

// The block's own band, top to bottom: its first-text lines, second-text lines, symbol lines.
std::vector<std::string> DrawBand(CLDFBlock& fb, LDDrawContext ctx) {
    std::vector<std::string> band;
    // Kind 0 asks for the lines above the box, where the block's second text goes. Kind 1 gives
    // the top border and then the first text inside the box, and kind 2 the pin rows and the
    // bottom border. The worked example has 1 + 2 + 5 = 8 lines.
    for (int i = 0; i < fb.GetText1Lines(); ++i)
        band.push_back(DrawOne(fb, ctx, 0, i));
    for (int i = 0; i < fb.GetText2Lines(); ++i)
        band.push_back(DrawOne(fb, ctx, 1, i));
    for (int i = 0; i < fb.GetSymbolHeight(ctx); ++i)
        band.push_back(DrawOne(fb, ctx, 2, i));
    return band;
}

void ExpectBand(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    // The sizes must agree before the loop, which would otherwise read past the end of a shorter
    // band. ASSERT_EQ needs a void function and leaves just this helper: the calling test records
    // the failure and goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "line " << i << " of the band";
}

// First text of 3 characters, second text of 6 beginning with a letter; inputs P (label of 2,
// first text of 4) and Q (label of 2, first text of 3); output R (label of 1, first text of 5).
void BuildWorkedExample(CLDFBlock& fb) {
    fb.SetText1("MUX");
    fb.SetText2("Mixer7");
    // The SetPin calls act on the last pin of a side, so each pin must be added before its own
    // label and text are set. The last argument picks the side, 1 for inputs and 0 for outputs.
    fb.AddInput();
    fb.SetPinLabel("IN", 1);
    fb.SetPinText1("X005", 1);
    fb.AddInput();
    fb.SetPinLabel("PV", 1);
    fb.SetPinText1("K#5", 1);
    fb.AddOutput();
    fb.SetPinLabel("O", 0);
    fb.SetPinText1("Y0007", 0);
}

// Each value holds two characters, and the second is the glyph that shows up in drawn lines:
// Link=x_ draws the wire as _ and Space=x. draws blanks as dots. The second characters all differ,
// so a border or corner drawn with the wrong glyph changes the bytes.
const char* const kBoxIni = "[Ladder]\n"
                            "CodeText=xQ\n"
                            "Space=x.\n"
                            "Link=x_\n"
                            "CornerLeftTop=x1\n"
                            "CornerRightTop=x2\n"
                            "CornerLeftBottom=x3\n"
                            "CornerRightBottom=x4\n"
                            "BorderLeft=xL\n"
                            "BorderRight=xJ\n"
                            "BorderTop=xT\n"
                            "BorderBottom=xB\n"
                            "Input=xy\n"
                            "Output=xz\n";

// The glyphs belong neither to the block nor to the context, so a test that loads its own would
// change what later tests draw. Resetting them before and after each test keeps the expected bytes
// independent of the order of the tests.
class FBlockTest : public testing::Test {
  protected:
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
    void TearDown() override { ldtest::UseDefaultGlyphs(); }
};

// ---------------------------------------------------------------------------------------------
// The worked example

TEST_F(FBlockTest, WorkedExampleMeasures) {
    CLDFBlock fb;
    BuildWorkedExample(fb);
    EXPECT_EQ(fb.GetKind(), 15);
    // A side is as wide as its longest first text plus one spare cell: X005 gives 4 + 1 = 5 and
    // Y0007 gives 5 + 1 = 6.
    EXPECT_EQ(fb.GetInputSideWidth(), 5);
    EXPECT_EQ(fb.GetOutputSideWidth(), 6);
    // The box takes the largest of first text + 2, second text + 2, and both label columns plus a
    // gap of one: 3 + 2, 6 + 2 and 2 + 1 + 1, so 8. Two borders and a two-cell link on either side
    // add 6, and with the pin sides the width is 5 + 8 + 6 + 6 = 25.
    EXPECT_EQ(fb.GetWidth(Context(1, 0)), 25);
    EXPECT_EQ(fb.GetBoxWidth(0), 8);
    EXPECT_EQ(fb.GetText1Lines(), 1);
    // One line for the top border and one for MUX. The symbol height is two input pins of two rows
    // each plus the bottom border, 5, and the whole height is 1 + 2 + 5 = 8.
    EXPECT_EQ(fb.GetText2Lines(), 2);
    EXPECT_EQ(fb.GetSymbolHeight(), 5);
    EXPECT_EQ(fb.GetHeight(), 8);
}

// The worked example's band at character width 1 in a column of 25.
const std::vector<std::string> kWorkedExampleBand1 = {
    "         Mixer7          ",
    "       \xBF!!!!!!!!\xAC        ",
    "       \xA3  MUX   \xA7        ",
    "-X005--\xA3IN     O\xA7--Y0007-",
    "       \xA3        \xA7        ",
    "  K#5{{\xA3PV      \xA7        ",
    "       \xA3        \xA7        ",
    "       \xBD\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xBC        ",
};

// Input texts are right-aligned and output texts left-aligned. On the wire row the spare cells are
// filled with wire, so X005 in 5 cells becomes -X005 and Y0007 in 6 becomes Y0007-. The second
// input has {{ in place of the link, and its spare cells stay blank. MUX leaves 5 of the 8 box
// cells free, 2 before it and 3 after it.
TEST_F(FBlockTest, WorkedExampleCharWidth1) {
    CLDFBlock fb;
    BuildWorkedExample(fb);
    ASSERT_EQ(fb.GetWidth(Context(1, 0)), 25);
    ExpectBand(DrawBand(fb, Context(1, 25)), kWorkedExampleBand1);
}

TEST_F(FBlockTest, WorkedExampleWithPinsInAnArena) {
    LDArena arena;
    CLDFBlock* fb = arena.Create<CLDFBlock>();
    // The arena must be set before the first pin is added. Where the pins live must not show in
    // the drawing, so the band is compared with the same expected lines as for a block without an
    // arena.
    ASSERT_EQ(fb->UseArena(&arena), 1);
    BuildWorkedExample(*fb);
    EXPECT_EQ(fb->GetArena(), &arena);
    ASSERT_EQ(fb->GetWidth(Context(1, 0)), 25);
    ExpectBand(DrawBand(*fb, Context(1, 25)), kWorkedExampleBand1);
    // Once the block has pins, they stay where they are.
    EXPECT_EQ(fb->UseArena(nullptr), 0);
    EXPECT_EQ(fb->GetArena(), &arena);
    // The block was made in the arena, so it is ended through Destroy and not with delete, while
    // the arena is still alive.
    CLDElt::Destroy(fb);
}

TEST_F(FBlockTest, PinTextsInAnArenaAreCopies) {
    // Labels and outside texts too long to sit inside a pin: the arena keeps copies of them.
    std::string label = std::string(20, 'h') + ":" + std::string(18, 't');
    std::string text1 = std::string(34, 'a');
    std::string text2 = std::string(17, 'b');
    LDArena arena;
    CLDFBlock* fb = arena.Create<CLDFBlock>();
    ASSERT_EQ(fb->UseArena(&arena), 1);
    fb->AddInput();
    ASSERT_EQ(fb->SetPinLabel(label.c_str(), 1), 1);
    ASSERT_EQ(fb->SetPinText1(text1.c_str(), 1), 1);
    ASSERT_EQ(fb->SetPinText2(text2.c_str(), 1), 1);
    fb->AddOutput();
    ASSERT_EQ(fb->SetPinLabel(label.c_str(), 0), 1);
    // An assign of the same length overwrites the characters in the buffers that were handed to
    // the pins. A pin that had kept a pointer instead of a copy would now read x's.
    label.assign(label.size(), 'x');
    text1.assign(text1.size(), 'x');
    text2.assign(text2.size(), 'x');
    for (CLDInputOutput* pin : {fb->GetInput(0), fb->GetOutput(0)}) {
        ASSERT_NE(pin, nullptr);
        EXPECT_EQ(std::string(pin->GetLabel(1)), std::string(20, 'h'));
        EXPECT_EQ(std::string(pin->GetLabel(0)), std::string(18, 't'));
        EXPECT_EQ(std::string(pin->GetLabel(2)), std::string(20, 'h') + ":" + std::string(18, 't'));
        // With no argument the width is that of the tail, 18, and not of the whole label, which is
        // 20 + 1 + 18 = 39.
        EXPECT_EQ(pin->GetLabelWidth(), 18);
        EXPECT_EQ(pin->GetLabelLines(), 1);
    }
    CLDInputOutput* input = fb->GetInput(0);
    EXPECT_EQ(std::string(input->GetText1()), std::string(34, 'a'));
    // Texts are cut into slices of 32 characters: 34 make two lines, of 32 and 2, and the width is
    // that of the longer slice. The second text of 17 fits in one.
    EXPECT_EQ(input->GetText1Lines(), 2);
    EXPECT_EQ(input->GetText1Width(), 32);
    EXPECT_EQ(std::string(input->GetText2()), std::string(17, 'b'));
    EXPECT_EQ(input->GetText2Width(), 17);
    // A new label replaces the old one in full.
    input->SetLabel("EN");
    EXPECT_EQ(input->GetLabel(1), nullptr);
    EXPECT_STREQ(input->GetLabel(0), "EN");
    CLDElt::Destroy(fb);
}

TEST_F(FBlockTest, WorkedExampleCharWidth2) {
    // Text characters take two positions (CodeText first); glyphs and blanks one each.
    CLDFBlock fb;
    // The layout is worked out in characters and not in bytes: Mixer7 still has 9 blanks before it
    // and 10 after it, although its 6 characters now take 12 bytes. The expected lines with text
    // are therefore longer than 25 bytes.
    BuildWorkedExample(fb);
    ASSERT_EQ(fb.GetWidth(Context(1, 0)), 25);
    const std::vector<std::string> expectedWide = {
        "         \"M\"i\"x\"e\"r\"7          ",
        "       \xBF!!!!!!!!\xAC        ",
        "       \xA3  \"M\"U\"X   \xA7        ",
        "-\"X\"0\"0\"5--\xA3\"I\"N     \"O\xA7--\"Y\"0\"0\"0\"7-",
        "       \xA3        \xA7        ",
        "  \"K\"#\"5{{\xA3\"P\"V      \xA7        ",
        "       \xA3        \xA7        ",
        "       \xBD\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xBC        ",
    };
    ExpectBand(DrawBand(fb, Context(2, 25)), expectedWide);
}

TEST_F(FBlockTest, WorkedExampleInAColumnOf30) {
    // The wire goes on to the column's end on symbol line 0; every other line gets blanks.
    CLDFBlock fb;
    // The 5 extra cells go after the block's own 25 and nothing is centred again, so Mixer7 still
    // starts after 9 blanks.
    BuildWorkedExample(fb);
    ASSERT_EQ(fb.GetWidth(Context(1, 0)), 25);
    const std::vector<std::string> expected = {
        "         Mixer7               ",
        "       \xBF!!!!!!!!\xAC             ",
        "       \xA3  MUX   \xA7             ",
        "-X005--\xA3IN     O\xA7--Y0007------",
        "       \xA3        \xA7             ",
        "  K#5{{\xA3PV      \xA7             ",
        "       \xA3        \xA7             ",
        "       \xBD\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xBC             ",
    };
    ExpectBand(DrawBand(fb, Context(1, 30)), expected);
}

TEST_F(FBlockTest, WorkedExampleWithGlyphsFromTheSettingsFile) {
    // The layout is the one expected with the default glyphs, with dots that make each blank
    // countable. At character width 2 the Q stands before each text character, but not before
    // borders, markers, wire or blanks.
    ldtest::UseGlyphsFromIni(kBoxIni);
    CLDFBlock fb;
    BuildWorkedExample(fb);
    // clang-format off
    const std::vector<std::string> expected = {
        ".........Mixer7..........",
        ".......1TTTTTTTT2........",
        ".......L..MUX...J........",
        "_X005__LIN.....OJ__Y0007_",
        ".......L........J........",
        "..K#5yyLPV......J........",
        ".......L........J........",
        ".......3BBBBBBBB4........",
    };
    // clang-format on
    ExpectBand(DrawBand(fb, Context(1, 25)), expected);
    // clang-format off
    const std::vector<std::string> expectedWide = {
        ".........QMQiQxQeQrQ7..........",
        ".......1TTTTTTTT2........",
        ".......L..QMQUQX...J........",
        "_QXQ0Q0Q5__LQIQN.....QOJ__QYQ0Q0Q0Q7_",
        ".......L........J........",
        "..QKQ#Q5yyLQPQV......J........",
        ".......L........J........",
        ".......3BBBBBBBB4........",
    };
    // clang-format on
    ExpectBand(DrawBand(fb, Context(2, 25)), expectedWide);
}

TEST_F(FBlockTest, LinesPastTheBlockAreBlank) {
    // A row whose other elements need more lines of a kind than the block: the extra lines are
    // blank (above the box) or show the sides of the box (first-text lines inside it).
    CLDFBlock fb;
    BuildWorkedExample(fb);
    LDDrawContext ctx = Context(1, 25);
    EXPECT_EQ(DrawOne(fb, ctx, 0, 1), Blanks(25));
    EXPECT_EQ(DrawOne(fb, ctx, 0, 2), Blanks(25));
    EXPECT_EQ(DrawOne(fb, ctx, 1, 2), "       \xA3        \xA7        ");
    EXPECT_EQ(DrawOne(fb, ctx, 2, 5), Blanks(25));
    // The block has nothing to show on a line of kind 3, but it must still fill its column to keep
    // the elements to its right in place.
    EXPECT_EQ(DrawOne(fb, ctx, 3, 0), Blanks(25));
}

TEST_F(FBlockTest, SymbolHeightRaisedByTheRow) {
    CLDFBlock fb;
    BuildWorkedExample(fb);
    LDDrawContext ctx = Context(1, 25);
    ctx.SymbolHeight = 7;
    EXPECT_EQ(DrawOne(fb, ctx, 2, 3), "       \xA3        \xA7        ");
    EXPECT_EQ(DrawOne(fb, ctx, 2, 4), "       \xA3        \xA7        ");
    EXPECT_EQ(DrawOne(fb, ctx, 2, 5), "       \xA3        \xA7        ");
    EXPECT_EQ(DrawOne(fb, ctx, 2, 6), "       \xBD\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xBC        ");
    EXPECT_EQ(DrawOne(fb, ctx, 2, 7), Blanks(25));
}

TEST_F(FBlockTest, FirstTextsOff) {
    // The box and the labels stay; the block's first text and the pins' first texts go, and the
    // wire runs through the empty outer text places.
    CLDFBlock fb;
    BuildWorkedExample(fb);
    LDDrawContext ctx = Context(1, 25);
    ctx.ShowText1 = 0;
    ASSERT_EQ(fb.GetWidth(Context(1, 0)), 25);
    ASSERT_EQ(fb.GetSymbolHeight(ctx), 5);
    const std::vector<std::string> expected = {
        "         Mixer7          ",
        "       \xBF!!!!!!!!\xAC        ",
        "       \xA3        \xA7        ",
        "-------\xA3IN     O\xA7--------",
        "       \xA3        \xA7        ",
        "     {{\xA3PV      \xA7        ",
        "       \xA3        \xA7        ",
        "       \xBD\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xBC        ",
    };
    ExpectBand(DrawBand(fb, ctx), expected);
}

TEST_F(FBlockTest, SecondTextsOffLeaveNothingAboveTheBox) {
    CLDFBlock fb;
    BuildWorkedExample(fb);
    LDDrawContext ctx = Context(1, 25);
    ctx.ShowText2 = 0;
    EXPECT_EQ(fb.GetText1Lines(), 1);
    // The line count does not depend on the switch, so the line above the box is still there,
    // filled with blanks. MUX is a first text and stays, on index 1 because index 0 is the top
    // border.
    EXPECT_EQ(DrawOne(fb, ctx, 0, 0), Blanks(25));
    EXPECT_EQ(DrawOne(fb, ctx, 1, 1), "       \xA3  MUX   \xA7        ");
}

TEST_F(FBlockTest, SecondTextBeginningWithADigitIsNotDrawnButCounts) {
    CLDFBlock fb;
    BuildWorkedExample(fb);
    // Drawing looks at the first character, measuring at the length: 7Mixer has 6 characters like
    // Mixer7, so the line count and the width of 25 do not change.
    fb.SetText2("7Mixer");
    EXPECT_EQ(fb.GetText1Lines(), 1);
    EXPECT_EQ(fb.GetWidth(Context(1, 0)), 25);
    EXPECT_EQ(DrawOne(fb, Context(1, 25), 0, 0), Blanks(25));

    // Its length still sets the box width.
    CLDFBlock wide;
    wide.SetText2("123456789");
    // The box is 9 + 2 = 11, and with no pins the borders and links add 6, which gives 17.
    EXPECT_EQ(wide.GetWidth(Context(1, 0)), 17);
    EXPECT_EQ(wide.GetBoxWidth(0), 11);
    EXPECT_EQ(DrawOne(wide, Context(1, 17), 0, 0), Blanks(17));
}

TEST_F(FBlockTest, PinSecondTexts) {
    CLDFBlock block;
    BuildWorkedExample(block);
    // Side 0 must reach the output alone, so the last input still has no second text. Run is set
    // on the first input directly, because SetPinText2 would put it on the second.
    EXPECT_EQ(block.SetPinText2("Done", 0), 1);
    EXPECT_EQ(block.GetLastInput()->GetText2(), nullptr);
    block.GetInput(0)->SetText2("Run");
    ASSERT_EQ(block.GetWidth(Context(1, 0)), 25);
    LDDrawContext ctx = Context(1, 25);
    EXPECT_EQ(DrawOne(block, ctx, 2, 1), "  Run  \xA3        \xA7  Done  ");
    EXPECT_EQ(DrawOne(block, ctx, 2, 3), "       \xA3        \xA7        ");
    ctx.ShowText2 = 0;
    EXPECT_EQ(DrawOne(block, ctx, 2, 1), "       \xA3        \xA7        ");
}

TEST_F(FBlockTest, OutputPinsBelowTheInputs) {
    // More outputs than inputs: output markers, right-aligned labels and the output texts.
    CLDFBlock fb;
    fb.AddInput();
    fb.SetPinLabel("I", 1);
    fb.SetPinText1("A", 1);
    fb.AddOutput();
    fb.SetPinLabel("Q1", 0);
    fb.SetPinText1("B", 0);
    fb.AddOutput();
    fb.SetPinLabel("Q2", 0);
    fb.SetPinText1("CC", 0);
    // The sides are 1 + 1 = 2 and 2 + 1 = 3, and the box is 1 + 2 + 1 = 4 from the labels, so the
    // width is 2 + 4 + 3 + 6 = 15. The side with more rows sets the height: two outputs of two
    // rows plus the border make 5.
    ASSERT_EQ(fb.GetWidth(Context(1, 0)), 15);
    ASSERT_EQ(fb.GetSymbolHeight(), 5);
    const std::vector<std::string> expected = {
        "               ",
        "    \xBF!!!!\xAC     ",
        "-A--\xA3I Q1\xA7--B--",
        "    \xA3    \xA7     ",
        "    \xA3  Q2\xA7}}CC ",
        "    \xA3    \xA7     ",
        "    \xBD\xA1\xA1\xA1\xA1\xBC     ",
    };
    ExpectBand(DrawBand(fb, Context(1, 15)), expected);
}

TEST_F(FBlockTest, LongPinTextTakesSeveralRows) {
    // A first text of 40 characters: two label rows, slice 0 on the first, slice 1 on the next.
    const std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    CLDFBlock fb;
    fb.AddInput();
    fb.SetPinLabel("IN", 1);
    fb.SetPinText1(text.c_str(), 1);
    // A side holds at most one slice of 32, and a full slice gets no spare cell. The box is 2 + 0
    // + 1 = 3, so the width is 32 + 3 + 6 = 41. The height of 4 is two rows of first text, one
    // second-text row and the border.
    ASSERT_EQ(fb.GetInputSideWidth(), 32);
    ASSERT_EQ(fb.GetWidth(Context(1, 0)), 41);
    ASSERT_EQ(fb.GetBoxWidth(0), 3);
    ASSERT_EQ(fb.GetSymbolHeight(), 4);
    LDDrawContext ctx = Context(1, 41);
    EXPECT_EQ(DrawOne(fb, ctx, 2, 0), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef--\xA3IN \xA7--");
    EXPECT_EQ(DrawOne(fb, ctx, 2, 1), Blanks(24) + "ghijklmn{{\xA3IN \xA7  ");
    EXPECT_EQ(DrawOne(fb, ctx, 2, 2), Blanks(34) + "\xA3   \xA7  ");
    EXPECT_EQ(DrawOne(fb, ctx, 2, 3), Blanks(34) + "\xBD\xA1\xA1\xA1\xBC  ");
}

// ---------------------------------------------------------------------------------------------
// Label choice

void BuildChoiceBlock(CLDFBlock& fb) {
    // One label has a colon and the other has none, so each choice gives a different pair: A and
    // nothing for the head, IN and OUT for the tail, A:IN and OUT for the whole label.
    fb.AddInput();
    fb.SetPinLabel("A:IN", 1);
    fb.SetPinText1("X1", 1);
    fb.AddOutput();
    fb.SetPinLabel("OUT", 0);
    fb.SetPinText1("Y1", 0);
}

TEST_F(FBlockTest, ChoiceHeadDropsLabelsWithoutColon) {
    CLDFBlock fb;
    BuildChoiceBlock(fb);
    // OUT has no head and adds 0, so the box is 1 + 0 + 1 = 2. Each side is 2 + 1 = 3, which makes
    // the width 3 + 2 + 3 + 6 = 14.
    EXPECT_EQ(fb.GetMaxInputLabelLength(1), 1);
    EXPECT_EQ(fb.GetMaxOutputLabelLength(1), 0);
    ASSERT_EQ(fb.GetWidth(Context(1, 0, 1)), 14);
    ASSERT_EQ(fb.GetBoxWidth(1), 2);
    // (The literal is split after \xA3 so that the label A is not read into the escape.)
    const std::vector<std::string> expected = {
        "              ",
        "     \xBF!!\xAC     ",
        "-X1--\xA3"
        "A \xA7--Y1-",
        "     \xA3  \xA7     ",
        "     \xBD\xA1\xA1\xBC     ",
    };
    ExpectBand(DrawBand(fb, Context(1, 14, 1)), expected);
}

TEST_F(FBlockTest, ChoiceTailShowsTheTextAfterTheColon) {
    CLDFBlock fb;
    BuildChoiceBlock(fb);
    // A label without a colon counts as its own tail, so OUT is kept here. The box is 2 + 3 + 1 =
    // 6 and the width 3 + 6 + 3 + 6 = 18.
    ASSERT_EQ(fb.GetWidth(Context(1, 0)), 18);
    ASSERT_EQ(fb.GetBoxWidth(0), 6);
    LDDrawContext ctx = Context(1, 18, 0);
    EXPECT_EQ(DrawOne(fb, ctx, 1, 0), "     \xBF!!!!!!\xAC     ");
    EXPECT_EQ(DrawOne(fb, ctx, 2, 0), "-X1--\xA3IN OUT\xA7--Y1-");
}

TEST_F(FBlockTest, OtherChoiceShowsTheWholeLabel) {
    CLDFBlock fb;
    BuildChoiceBlock(fb);
    ASSERT_EQ(fb.GetWidth(Context(1, 0, 2)), 20);
    ASSERT_EQ(fb.GetBoxWidth(2), 8);
    EXPECT_EQ(DrawOne(fb, Context(1, 20, 2), 2, 0), "-X1--\xA3"
                                                    "A:IN OUT\xA7--Y1-");
    // A negative choice also means the whole label and measures like 2: the box is 4 + 3 + 1 = 8
    // and the width 3 + 8 + 3 + 6 = 20.
    EXPECT_EQ(fb.GetWidth(Context(1, 0, -1)), 20);
    EXPECT_EQ(fb.GetBoxWidth(-1), 8);
}

// ---------------------------------------------------------------------------------------------
// Blocks without pins and with long texts

TEST_F(FBlockTest, BlockWithoutPinsHasOnlyItsBottomBorder) {
    CLDFBlock fb;
    fb.SetText1("MUX");
    fb.SetText2("Mixer7");
    ASSERT_EQ(fb.GetSymbolHeight(), 1);
    ASSERT_EQ(fb.GetWidth(Context(1, 0)), 14);
    const std::vector<std::string> expected = {
        "    Mixer7    ",
        "  \xBF!!!!!!!!\xAC  ",
        "  \xA3  MUX   \xA7  ",
        "  \xBD\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xA1\xBC  ",
    };
    ExpectBand(DrawBand(fb, Context(1, 14)), expected);
    EXPECT_EQ(DrawOne(fb, Context(1, 14), 2, 1), Blanks(14));
}

TEST_F(FBlockTest, EmptyBlock) {
    CLDFBlock fb;
    // A missing second text still takes one line above the box, while a missing first text takes
    // none, so kind 1 has just the top border. The single box cell is the gap between two empty
    // label columns, and 1 + 6 gives the width of 7.
    EXPECT_EQ(fb.GetText1Lines(), 1);
    EXPECT_EQ(fb.GetText2Lines(), 1);
    EXPECT_EQ(fb.GetSymbolHeight(), 1);
    EXPECT_EQ(fb.GetWidth(Context(1, 0)), 7);
    EXPECT_EQ(fb.GetBoxWidth(0), 1);
    ExpectBand(DrawBand(fb, Context(1, 7)), {"       ", "  \xBF!\xAC  ", "  \xBD\xA1\xBC  "});
}

const std::string k40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";

TEST_F(FBlockTest, FirstTextOf40Characters) {
    CLDFBlock fb;
    fb.SetText1(k40.c_str());
    EXPECT_EQ(fb.GetText1Lines(), 1);
    EXPECT_EQ(fb.GetText2Lines(), 3);
    ASSERT_EQ(fb.GetWidth(Context(1, 0)), 48);
    // The box is measured from all 40 characters, 40 + 2, although the text is drawn in slices of
    // 32. Each slice is centred in the 42 cells by itself: (42 - 32) / 2 = 5 blanks for the first
    // and (42 - 8) / 2 = 17 for the second.
    ASSERT_EQ(fb.GetBoxWidth(0), 42);
    LDDrawContext ctx = Context(1, 48);
    const std::vector<std::string> expected = {
        Blanks(48),
        "  \xBF" + std::string(42, '!') + "\xAC  ",
        "  \xA3" + Blanks(5) + "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef" + Blanks(5) + "\xA7  ",
        "  \xA3" + Blanks(17) + "ghijklmn" + Blanks(17) + "\xA7  ",
        "  \xBD" + std::string(42, '\xA1') + "\xBC  ",
    };
    ExpectBand(DrawBand(fb, ctx), expected);
    // A row with more second-text lines: the sides of the box with nothing inside.
    EXPECT_EQ(DrawOne(fb, ctx, 1, 3), "  \xA3" + Blanks(42) + "\xA7  ");
}

TEST_F(FBlockTest, SecondTextOf40CharactersShowsBothSlices) {
    // Each line above the box carries the slice of its index, centred: no slice is dropped.
    CLDFBlock fb;
    fb.SetText2(k40.c_str());
    EXPECT_EQ(fb.GetText1Lines(), 2);
    EXPECT_EQ(fb.GetText2Lines(), 1);
    ASSERT_EQ(fb.GetWidth(Context(1, 0)), 48);
    LDDrawContext ctx = Context(1, 48);
    // Above the box the slices are centred in the block's 48 cells, which gives (48 - 32) / 2 = 8
    // and (48 - 8) / 2 = 20 blanks on each side.
    EXPECT_EQ(DrawOne(fb, ctx, 0, 0), Blanks(8) + k40.substr(0, 32) + Blanks(8));
    EXPECT_EQ(DrawOne(fb, ctx, 0, 1), Blanks(20) + "ghijklmn" + Blanks(20));
}

// ---------------------------------------------------------------------------------------------
// Pins and their queries

TEST_F(FBlockTest, PinOperationsOnAnEmptySideChangeNothing) {
    CLDFBlock fb;
    // A set call for a side without pins returns 0 and makes no pin, so the counts below stay 0
    // and the first and last pins stay null.
    EXPECT_EQ(fb.SetPinText1("A", 1), 0);
    EXPECT_EQ(fb.SetPinLabel("A", 1), 0);
    EXPECT_EQ(fb.SetPinText2("A", 1), 0);
    EXPECT_EQ(fb.SetPinText1("A", 0), 0);
    EXPECT_EQ(fb.SetPinLabel("A", 0), 0);
    EXPECT_EQ(fb.SetPinText2("A", 0), 0);
    EXPECT_EQ(fb.GetLastInput(), nullptr);
    EXPECT_EQ(fb.GetLastOutput(), nullptr);
    EXPECT_EQ(fb.GetInputCount(), 0);
    EXPECT_EQ(fb.GetOutputCount(), 0);
    EXPECT_EQ(fb.GetInput(0), nullptr);
    EXPECT_EQ(fb.GetOutput(0), nullptr);

    // Inputs only: the output side is still empty.
    fb.AddInput();
    // A call for the missing output must not fall back to the input, whose label and text are
    // checked to be still null.
    EXPECT_EQ(fb.SetPinLabel("IN", 0), 0);
    EXPECT_EQ(fb.SetPinText1("X", 0), 0);
    EXPECT_EQ(fb.GetOutputCount(), 0);
    EXPECT_EQ(fb.GetLastInput()->GetLabel(2), nullptr);
    EXPECT_EQ(fb.GetLastInput()->GetText1(), nullptr);
}

TEST_F(FBlockTest, PinOperationsGoToTheLastPinOfTheSide) {
    CLDFBlock fb;
    // The output added between the two inputs shows that each side keeps its own last pin: the
    // label Q lands on the output although an input was added after it.
    fb.AddInput();
    fb.AddOutput();
    fb.AddInput();
    EXPECT_EQ(fb.SetPinLabel("EN:IN", 1), 1);
    EXPECT_EQ(fb.SetPinText1("X1", 1), 1);
    EXPECT_EQ(fb.SetPinText2("Start", 1), 1);
    EXPECT_EQ(fb.SetPinLabel("Q", 0), 1);
    // Null is refused with 0 and leaves the earlier value alone: X1, Start and Q are read back
    // further down.
    EXPECT_EQ(fb.SetPinText1(nullptr, 1), 0);
    EXPECT_EQ(fb.SetPinLabel(nullptr, 0), 0);
    EXPECT_EQ(fb.SetPinText2(nullptr, 1), 0);

    ASSERT_EQ(fb.GetInputCount(), 2);
    ASSERT_EQ(fb.GetOutputCount(), 1);
    CLDInputOutput* first = fb.GetInput(0);
    CLDInputOutput* second = fb.GetInput(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(fb.GetFirstInput(), first);
    EXPECT_EQ(first->GetNext(), second);
    EXPECT_EQ(second->GetNext(), nullptr);
    EXPECT_EQ(fb.GetLastInput(), second);
    EXPECT_EQ(first->GetLabel(2), nullptr);
    EXPECT_STREQ(second->GetLabel(0), "IN");
    EXPECT_STREQ(second->GetText1(), "X1");
    EXPECT_STREQ(second->GetText2(), "Start");
    EXPECT_EQ(fb.GetLastOutput(), fb.GetOutput(0));
    EXPECT_EQ(fb.GetFirstOutput(), fb.GetOutput(0));
    EXPECT_STREQ(fb.GetOutput(0)->GetLabel(2), "Q");
    EXPECT_EQ(fb.GetInput(2), nullptr);
    EXPECT_EQ(fb.GetInput(-1), nullptr);
    EXPECT_EQ(fb.GetOutput(1), nullptr);
    EXPECT_EQ(fb.GetOutput(-1), nullptr);
}

TEST_F(FBlockTest, LabelAndTextWidthQueries) {
    CLDFBlock fb;
    EXPECT_EQ(fb.GetMaxInputLabelLength(0), 0);
    EXPECT_EQ(fb.GetMaxOutputText1Width(), 0);
    EXPECT_EQ(fb.GetInputSideWidth(), 0);
    BuildWorkedExample(fb);
    // A second text gets no spare cell: Preset7 needs 7, which is more than the 5 of the first
    // texts, so it sets the width of the input side.
    fb.GetInput(1)->SetText2("Preset7");
    EXPECT_EQ(fb.GetMaxInputLabelLength(0), 2);
    // None of the labels has a colon, so there is no head to measure, while the tail and the whole
    // label are both 2 long.
    EXPECT_EQ(fb.GetMaxInputLabelLength(1), 0);
    EXPECT_EQ(fb.GetMaxInputLabelLength(2), 2);
    EXPECT_EQ(fb.GetMaxOutputLabelLength(0), 1);
    EXPECT_EQ(fb.GetMaxInputText1Width(), 5);
    EXPECT_EQ(fb.GetMaxOutputText1Width(), 6);
    EXPECT_EQ(fb.GetMaxInputText2Width(), 7);
    EXPECT_EQ(fb.GetMaxOutputText2Width(), 0);
    EXPECT_EQ(fb.GetInputSideWidth(), 7);
    EXPECT_EQ(fb.GetOutputSideWidth(), 6);
}

TEST_F(FBlockTest, WidthFollowsAChangeOfAnEarlierPin) {
    CLDFBlock fb;
    BuildWorkedExample(fb);
    ASSERT_EQ(fb.GetWidth(Context(1, 0)), 25);
    fb.GetInput(0)->SetText1("X0000000001"); // 11 characters: input side 12
    // The changed pin is not the last one and was changed directly, not through the block, so the
    // width must be worked out from all pins again: 12 + 8 + 6 + 6 = 32.
    EXPECT_EQ(fb.GetWidth(Context(1, 0)), 32);
    // The rows of the changed pin move the bands of the pins below it.
    fb.GetInput(0)->SetText1Lines(3);
    // The first pin now takes 3 + 1 rows and the second 1 + 1, and with the bottom border that
    // makes 7.
    EXPECT_EQ(fb.GetSymbolHeight(), 7);
}

struct PinsHeightCase {
    const char* name;
    int showText1;
    int showText2;
    int defaultPin; // rows of a pin without texts
    int labelPin;   // rows of a pin with a short label only
    int tallPin;    // rows of a pin with a 2-line label tail, 3-line first and 2-line second text
};

// Test names in ctest instead of a byte dump.
void PrintTo(const PinsHeightCase& c, std::ostream* os) {
    *os << c.name;
}

class PinsHeightTest : public testing::TestWithParam<PinsHeightCase> {};

// googletest makes this part of the test's name, so the case names must be unique within the suite
// and hold no spaces or punctuation.
std::string PrintPinsHeightCase(const testing::TestParamInfo<PinsHeightCase>& info) {
    return info.param.name;
}

TEST_P(PinsHeightTest, SumsTheRowsOfEachPin) {
    const PinsHeightCase& c = GetParam();
    LDDrawContext ctx = Context(1, 0);
    ctx.ShowText1 = c.showText1;
    ctx.ShowText2 = c.showText2;
    CLDFBlock fb;
    // These pins are not added to the block: GetPinsHeight sums the chain that starts at the pin
    // it is given, and null is an empty chain.
    CLDInputOutput plain, label, tall;
    label.SetLabel("IN");
    // With slices of 32, the label tail takes 2 lines, the 70 characters of first text 3 and the
    // 40 of second text 2. The label part needs the larger of 2 and 3, so the pin has 3 + 2 = 5
    // rows. A pin without texts still has one row for each part.
    const std::string tallLabel = "H:" + std::string(40, 't');
    tall.SetLabel(tallLabel.c_str());
    tall.SetText1(std::string(70, 'a').c_str());
    tall.SetText2(std::string(40, 'b').c_str());
    EXPECT_EQ(fb.GetPinsHeight(ctx, nullptr), 0);
    EXPECT_EQ(fb.GetPinsHeight(ctx, &plain), c.defaultPin);
    EXPECT_EQ(fb.GetPinsHeight(ctx, &label), c.labelPin);
    EXPECT_EQ(fb.GetPinsHeight(ctx, &tall), c.tallPin);
    // From here on a walk from label reaches tall as well, so the height of label alone has to be
    // checked before this call.
    label.Append(&tall);
    EXPECT_EQ(fb.GetPinsHeight(ctx, &label), c.labelPin + c.tallPin);
}

INSTANTIATE_TEST_SUITE_P(Switches, PinsHeightTest,
                         // A hidden text still takes the rows its pin's band gives it (its
                         // label part, then its second-text lines), so the box never ends above
                         // its last pin: hiding a text shrinks no pin.
                         testing::Values(PinsHeightCase{"BothTexts", 1, 1, 2, 2, 5},
                                         PinsHeightCase{"NoFirstTexts", 0, 1, 2, 2, 5},
                                         PinsHeightCase{"NoSecondTexts", 1, 0, 2, 2, 5},
                                         PinsHeightCase{"FirstTextsAt2", 2, 1, 2, 2, 5}),
                         PrintPinsHeightCase);

TEST_F(FBlockTest, FindPinAtRowWalksTheBands) {
    CLDFBlock fb;
    fb.AddInput(); // label part 3 rows (its first text), second-text part 2 rows
    fb.SetPinLabel(("H:" + std::string(40, 't')).c_str(), 1);
    fb.SetPinText1(std::string(70, 'a').c_str(), 1);
    fb.SetPinText2(std::string(40, 'b').c_str(), 1);
    fb.AddInput(); // one row each
    fb.SetPinLabel("IN", 1);
    struct Case {
        int row;
        int result;
        int index;
        int part;
    };
    // The values are row, result, pin index and part, where part 1 is the label part and 0 the
    // second-text part. The first pin covers rows 0 to 4, the second rows 5 and 6, and row 7 is
    // past both.
    const Case cases[] = {{0, 1, 0, 1}, {1, 1, 0, 1}, {2, 1, 0, 1}, {3, 1, 0, 0},
                          {4, 1, 0, 0}, {5, 1, 1, 1}, {6, 1, 1, 0}, {7, 0, -1, -7}};
    for (const Case& c : cases) {
        LDDrawContext ctx = Context(1, 0);
        ctx.LineIndex = c.row;
        // The start value 99 is no index in the table, so the check shows that the call writes -1
        // when it finds no pin. The part is compared on a hit only.
        int index = 99;
        int part = -7;
        EXPECT_EQ(fb.FindPinAtRow(ctx, 1, &index, &part), c.result) << c.row;
        EXPECT_EQ(index, c.index) << c.row;
        if (c.result == 1) {
            EXPECT_EQ(part, c.part) << c.row;
        }
    }
    // The empty output side covers no row.
    LDDrawContext ctx = Context(1, 0);
    int index = 99;
    int part = 0;
    EXPECT_EQ(fb.FindPinAtRow(ctx, 0, &index, &part), 0);
    EXPECT_EQ(index, -1);
}

TEST_F(FBlockTest, NullLineDrawsNothing) {
    CLDFBlock fb;
    BuildWorkedExample(fb);
    for (int index = 0; index < 6; ++index) {
        LDDrawContext ctx = Context(2, 25);
        ctx.LineIndex = index;
        fb.DrawText1Line(ctx, nullptr);
        fb.DrawText2Line(ctx, nullptr);
        fb.DrawSymbolLine(ctx, nullptr);
        for (int kind = 0; kind < 4; ++kind)
            fb.DrawLine(ctx, nullptr, kind);
    }
}

TEST_F(FBlockTest, EveryLineFillsTheColumnWhateverTheLineIndex) {
    // Also for line indexes that no row asks for (negative, far past the block): one column of
    // cells, no crash.
    CLDFBlock fb;
    BuildWorkedExample(fb);
    for (int kind = 0; kind < 4; ++kind) {
        for (int index : {-1, -40, 0, 1, 2, 3, 4, 5, 40, 1000}) {
            // At character width 1 each cell is one byte, so the size of the line is the width of
            // the column.
            EXPECT_EQ(DrawOne(fb, Context(1, 25), kind, index).size(), 25u)
                << "kind " << kind << " line " << index;
        }
    }
}

TEST_F(FBlockTest, NoSymbolLinesWhenSymbolsAreOff) {
    CLDFBlock fb;
    BuildWorkedExample(fb);
    LDDrawContext ctx = Context(1, 25);
    ctx.ShowSymbol = 0;
    // The line stays empty instead of being filled with 25 blanks, but DrawLine must still return
    // its kind, which DrawOne checks.
    EXPECT_EQ(DrawOne(fb, ctx, 2, 0), "");
}

} // namespace

// Texts longer than one 32-character line: golden drawings of contacts, coils and function blocks
// whose texts are 32, 33, 40 and 64 characters long, and the lines of texts of a hundred thousand
// characters, each of which must show its own slice of the text.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>

#include "elements/Element.h"
#include "elements/FBlock.h"
#include "program/Prog.h"
#include "reader/Parser.h"
#include "settings/GlyphSettings.h"
#include "support/KeptLayout.h"
#include "support/TestSupport.h"

namespace {

// ---- Golden drawings

struct LongTextGolden {
    const char* name;     // test name
    const char* input;    // the .lad fixture of tests/data/golden
    const char* expected; // the expected drawing
    int pinTextChoice;
    int charWidth;
};

std::string PrintLongTextGolden(const testing::TestParamInfo<LongTextGolden>& info) {
    return info.param.name;
}

class LongTextGoldens : public testing::TestWithParam<LongTextGolden> {
  protected:
    void SetUp() override {
        SetGlyphSettingsPath(ldtest::DataPath("golden/readable-glyphs.ini"));
        LoadGlyphSettings();
    }
    void TearDown() override { SetGlyphSettingsPath(""); }
};

TEST_P(LongTextGoldens, WritesTheExpectedDrawing) {
    const LongTextGolden& c = GetParam();
    const std::string path = ldtest::DataPath(std::string("golden/") + c.input);
    CLDParser parser;
    std::FILE* file = nullptr;
    ASSERT_EQ(parser.OpenProgramFile(path.c_str(), &file), 1) << path;
    const int read = parser.ReadProgram(file);
    parser.CloseProgramFile(file);
    ASSERT_EQ(read, 1) << path << " was not read up to its EOF";
    CLDProg* prog = parser.FindProgram(path.c_str());
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    // One band of 120 cells, one folio of 60 lines: every rung is drawn whole.
    prog->GetConstraint().Set(132, 60, 60, 1, 1, 1, 0, c.pinTextChoice);
    LDDrawContext ctx = prog->MakeDrawContext(c.charWidth);
    ASSERT_EQ(layout.LayoutFolios(ctx), 1);
    EXPECT_EQ(layout.GetFolioCount(), 1);
    const std::string out = ldtest::TempDir() + "/" + c.name + ".txt";
    ASSERT_EQ(layout.WriteTextFile(out.c_str(), ctx), 1);
    const std::string expected =
        ldtest::ReadFile(ldtest::DataPath(std::string("golden/") + c.expected));
    ASSERT_FALSE(expected.empty()) << c.expected;
    EXPECT_EQ(ldtest::ReadTextFile(out), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Golden, LongTextGoldens,
    testing::Values(
        // First texts of 32, 33 and 64 characters, second texts of 33, 32 and 40: each cut into
        // lines of 32, a second text of exactly 32 one cell wider than its length.
        LongTextGolden{"LongTexts", "long-texts.lad", "long-texts.txt", 1, 1},
        LongTextGolden{"LongTextsCharWidth2", "long-texts.lad", "long-texts-cw2.txt", 1, 2},
        // Block types of 33, 64 and 32 characters inside the box, instances of 64, 32 and 33
        // above it: the box as wide as the full texts, every slice of both shown once.
        LongTextGolden{"LongBlockTexts", "long-block-texts.lad", "long-block-texts.txt", 0, 1}),
    PrintLongTextGolden);

// ---- Texts of a hundred thousand characters

// A text whose every 32-character line differs from its neighbours.
std::string VaryingText(std::size_t n) {
    std::string text(n, 'a');
    for (std::size_t i = 0; i < n; ++i)
        text[i] = static_cast<char>('!' + (i * 7 + i / 32) % 90);
    return text;
}

std::string Slice(const std::string& text, std::size_t line) {
    return line * 32 < text.size() ? text.substr(line * 32, 32) : std::string();
}

std::string Padded(const std::string& text, std::size_t width) {
    return text + std::string(width - text.size(), ' ');
}

LDDrawContext Context(int charWidth, int cellWidth, int lineIndex) {
    LDDrawContext ctx;
    ctx.CharWidth = charWidth;
    ctx.CellWidth = cellWidth;
    ctx.LineIndex = lineIndex;
    ctx.PinTextChoice = 0;
    return ctx;
}

class HugeTexts : public testing::Test {
  protected:
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
};

TEST_F(HugeTexts, EveryLineOfAContactShowsItsOwnSlice) {
    const std::string text1 = VaryingText(100000); // 3125 full lines
    const std::string text2 = VaryingText(100001); // 3125 full lines and one of 1 character
    CLDElt contact;
    ASSERT_EQ(contact.SetKind(11), 1);
    ASSERT_EQ(contact.SetText1(text1.c_str()), 1);
    ASSERT_EQ(contact.SetText2(text2.c_str()), 1);
    EXPECT_EQ(contact.GetText1Lines(), 3125);
    EXPECT_EQ(contact.GetText2Lines(), 3126);
    ASSERT_EQ(contact.GetWidth(), 33);

    // Every line in order: read back, the slices are the texts.
    std::string shown1;
    std::string shown2;
    for (int k = 0; k < 3126; ++k) {
        std::string line1;
        contact.DrawLine(Context(1, 33, k), &line1, kLineText1);
        std::string line2;
        contact.DrawLine(Context(1, 33, k), &line2, kLineText2);
        const std::size_t at = static_cast<std::size_t>(k);
        ASSERT_EQ(line1, Padded(Slice(text1, at), 33)) << "first-text line " << k;
        ASSERT_EQ(line2, Padded(Slice(text2, at), 33)) << "second-text line " << k;
        shown1 += Slice(text1, at);
        shown2 += Slice(text2, at);
    }
    EXPECT_TRUE(shown1 == text1 && shown2 == text2);

    // Lines before the first and far past the last are blank.
    for (int k : {-1, 3126, 1 << 30, INT_MAX}) {
        std::string line;
        contact.DrawLine(Context(1, 33, k), &line, kLineText1);
        EXPECT_EQ(line, std::string(33, ' ')) << k;
    }
    // At character width 2 a slice far into the text is still its own: CodeText glyph first.
    std::string wide;
    contact.DrawLine(Context(2, 33, 3000), &wide, kLineText1);
    std::string expected;
    for (char c : Slice(text1, 3000))
        expected += std::string("\"") + c;
    EXPECT_EQ(wide, expected + " ");
}

// A block's second text longer than one line: each line above the box carries its own slice,
// centred, from the top down; none is dropped.
TEST_F(HugeTexts, EveryLineAboveABlockShowsItsOwnSliceOfTheSecondText) {
    const std::string second = VaryingText(100); // 3 full lines and one of 4 characters
    CLDFBlock fb;
    ASSERT_EQ(fb.SetText1("TON"), 1);
    ASSERT_EQ(fb.SetText2(second.c_str()), 1);
    ASSERT_EQ(fb.GetText1Lines(), 4);
    // The box is as wide as the whole second text: B 102, no pins, so 102 + 2 + 2 + 2 cells.
    ASSERT_EQ(fb.GetWidth(), 108);
    const std::string side(3, ' ');
    for (int r = 0; r < 4; ++r) {
        const std::string part = Slice(second, static_cast<std::size_t>(r));
        const std::size_t left = (102 - part.size()) / 2;
        std::string line;
        fb.DrawLine(Context(1, 110, r), &line, kLineText1);
        EXPECT_EQ(line, side + std::string(left, ' ') + Padded(part, 102 - left) + side + "  ")
            << "line " << r << " above the box";
    }
    // A row with more first-text lines than the block: the lines below its text are blank.
    std::string below;
    fb.DrawLine(Context(1, 110, 4), &below, kLineText1);
    EXPECT_EQ(below, std::string(110, ' '));

    // A second text that begins with a digit is shown on none of its lines.
    CLDFBlock numbered;
    numbered.SetText2(("7" + second).c_str());
    ASSERT_EQ(numbered.GetText1Lines(), 4);
    for (int r = 0; r < 4; ++r) {
        std::string line;
        numbered.DrawLine(Context(1, numbered.GetWidth(), r), &line, kLineText1);
        EXPECT_EQ(line, std::string(static_cast<std::size_t>(numbered.GetWidth()), ' ')) << r;
    }
}

// A pin's first text of 100,000 characters takes 3125 rows beside the box; each row shows its
// own slice, right-aligned against the input markers.
TEST_F(HugeTexts, EveryPinRowShowsItsOwnSliceOfThePinText) {
    const std::string text = VaryingText(100000);
    CLDFBlock fb;
    fb.SetText1("T");
    fb.AddInput();
    fb.SetPinLabel("IN", 1);
    fb.SetPinText1(text.c_str(), 1);
    // The label part of the pin: max(3125 text lines, 1 label line); then one second-text row.
    ASSERT_EQ(fb.GetSymbolHeight(), 3125 + 1 + 1);
    const int width = fb.GetWidth(); // W_in 32: B 3, 3 + 2 + 34 + 2
    ASSERT_EQ(width, 41);
    std::string shown;
    for (int r = 0; r < 3125; ++r) {
        std::string line;
        fb.DrawLine(Context(1, width, r), &line, kLineSymbol);
        const std::string part = Slice(text, static_cast<std::size_t>(r));
        ASSERT_GE(line.size(), 34u) << r;
        ASSERT_EQ(line.substr(0, 32), part) << "row " << r;
        shown += line.substr(0, 32);
    }
    EXPECT_TRUE(shown == text);
}

} // namespace

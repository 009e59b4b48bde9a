// Drawing a rung cell by cell: whole rungs drawn line by line through DrawCell and compared byte
// for byte, with the previous and follow markers where a rung is cut between folios.
//
// The expected drawings use the default glyphs. The defaults that are no printable character are
// written with a stand-in, which Pic() turns into the glyph's byte before the comparison:
//   [ PowerLeft   % Connect2   ] ConnectEnd1   $ Jump   @ Return
//   / CornerLeftTop   ^ CornerRightTop   . CornerLeftBottom   ' CornerRightBottom
//   : BorderLeft   ; BorderRight   _ BorderBottom
// The printable defaults stand for themselves: - Link, + Connect1, * Connect3, = ConnectEnd2,
// ~ ConnectEnd3, ? ConnectVertical, # EndOfRung, | ContactBorder, ( ) coil borders, ! BorderTop,
// { Input, } Output, > Follow, < Previous, " CodeText.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "elements/FBlock.h"
#include "rung/Branch.h"
#include "rung/Rung.h"
#include "support/RungBuilder.h"
#include "support/TestSupport.h"

namespace {

using ldtest::Build;
using ldtest::Rows;

std::string Pic(const std::string& picture) {
    std::string bytes = picture;
    for (char& c : bytes) {
        switch (c) {
        case '[': c = '\xD1'; break;
        case '%': c = '\xDF'; break;
        case ']': c = '\xAA'; break;
        case '$': c = '\xB5'; break;
        case '@': c = '\xA5'; break;
        case '/': c = '\xBF'; break;
        case '^': c = '\xAC'; break;
        case '.': c = '\xBD'; break;
        case '\'': c = '\xBC'; break;
        case ':': c = '\xA3'; break;
        case ';': c = '\xA7'; break;
        case '_': c = '\xA1'; break;
        default: break;
        }
    }
    return bytes;
}

std::vector<std::string> Pic(const std::vector<std::string>& pictures) {
    std::vector<std::string> lines;
    for (const std::string& p : pictures)
        lines.push_back(Pic(p));
    return lines;
}

std::string Blanks(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

// Puts every column on folio 1.
void OneFolio(CLDRung& rung) {
    for (int c = 0; c < rung.GetColumnCount(); ++c)
        rung.SetColumnFolio(1, c);
}

// Draws lines 0 to count - 1 from the given row, columns first to last, for the folio.
std::vector<std::string> Draw(CLDRung& rung, CLDBranch* row, const LDDrawContext& ctx, int first,
                              int last, int folio, std::size_t count) {
    std::vector<std::string> lines;
    for (std::size_t line = 0; line < count; ++line) {
        std::string text;
        for (int c = first; c <= last; ++c)
            text += rung.DrawCell(row, ctx, first, c, last, static_cast<int>(line), folio);
        lines.push_back(text);
    }
    return lines;
}

// The whole rung on folio 1, from its first row; also checks the rung's own line count.
void ExpectDrawing(CLDRung& rung, const LDDrawContext& ctx,
                   const std::vector<std::string>& pictures) {
    std::vector<std::string> expected = Pic(pictures);
    EXPECT_EQ(rung.GetHeightBetween(rung.GetFirstRow(), 1, 1, ctx.ShowReference, nullptr),
              static_cast<int>(expected.size()));
    std::vector<std::string> drawn =
        Draw(rung, rung.GetFirstRow(), ctx, 0, rung.GetColumnCount() - 1, 1, expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(drawn[i], expected[i]) << "line " << i;
}

// The block of the drawings: first text TON, second text T4, input IN with first text A,
// output Q with first text Y. Input side 2, box 5, output side 2: 15 cells; one line above the
// box, the top border and one line of TON; pin row, second-text row and bottom border.
void SmallBlock(CLDFBlock& fb) {
    fb.SetText1("TON");
    fb.SetText2("T4");
    fb.AddInput();
    fb.SetPinLabel("IN", 1);
    fb.SetPinText1("A", 1);
    fb.AddOutput();
    fb.SetPinLabel("Q", 0);
    fb.SetPinText1("Y", 0);
}

class RungDrawTest : public ::testing::Test {
  protected:
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
    void TearDown() override { ldtest::UseDefaultGlyphs(); }
};

// ---------------------------------------------------------------------------------------------
// Whole rungs on one folio

TEST_F(RungDrawTest, SeriesRung) {
    // Columns: rail 3, contact 7 (second text "Start" is 6 wide), link 5, coil 6, end 6.
    CLDRung rung;
    rung.SetNumber(1);
    Build(rung, {"XIC A Start", "OTE Y", "EOR"});
    LDDrawContext ctx;
    rung.Measure(ctx);
    OneFolio(rung);
    ExpectDrawing(rung, ctx,
                  {
                      "   A           Y           ",
                      "   Start                   ",
                      "[---| |---------( )--#     ",
                  });
}

TEST_F(RungDrawTest, SeriesRungAtCharWidthTwo) {
    // Text characters take two positions (CodeText first); blanks, glyphs and the symbol line
    // keep one per cell.
    CLDRung rung;
    rung.SetNumber(1);
    Build(rung, {"XIC A Start", "OTE Y", "EOR"});
    LDDrawContext ctx;
    ctx.CharWidth = 2;
    rung.Measure(ctx);
    OneFolio(rung);
    ExpectDrawing(rung, ctx,
                  {
                      "   \"A           \"Y           ",
                      "   \"S\"t\"a\"r\"t                   ",
                      "[---| |---------( )--#     ",
                  });
}

TEST_F(RungDrawTest, TextOfTwoLinesGivesTheRowTwoTextLines) {
    // A first text of 40 characters: the contact's column is 33 wide and the row has two
    // text-1 lines; the coil's one line leaves its second line blank.
    CLDRung rung;
    rung.SetNumber(1);
    Build(rung, {"XIC abcdefghijklmnopqrstuvwxyz012345ABCDEFGH", "OTE Y", "EOR"});
    LDDrawContext ctx;
    rung.Measure(ctx);
    OneFolio(rung);
    ExpectDrawing(rung, ctx,
                  {
                      "   abcdefghijklmnopqrstuvwxyz012345      Y           ",
                      "   ABCDEFGH                                          ",
                      "                                                     ",
                      "[---| |-----------------------------------( )--#     ",
                  });
}

TEST_F(RungDrawTest, TwoRowGroup) {
    // Columns 3, 3, 6, 3, 6, 6. The lower row's vertical line runs through its text lines to
    // its connect glyph; its connect-end has nothing after it, so no wire follows it.
    CLDRung rung;
    rung.SetNumber(1);
    Build(rung, {"BST", "XIC A", "NXB", "XIC B", "BND", "OTE Y", "EOR"});
    LDDrawContext ctx;
    rung.Measure(ctx);
    OneFolio(rung);
    ExpectDrawing(rung, ctx,
                  {
                      "      A        Y           ",
                      "                           ",
                      "[--+---| |--]---( )--#     ",
                      "   ?  B     ?              ",
                      "   ?        ?              ",
                      "   %---| |--=              ",
                  });
}

TEST_F(RungDrawTest, NestedGroup) {
    CLDRung rung;
    rung.SetNumber(1);
    Build(rung,
          {"BST", "XIC A", "NXB", "BST", "XIC B", "NXB", "XIC C", "BND", "BND", "OTE Y", "EOR"});
    LDDrawContext ctx;
    rung.Measure(ctx);
    OneFolio(rung);
    // clang-format off
    const std::vector<std::string> pictures = {
        "      A        Y           ",
        "                           ",
        "[--+---| |--]---( )--#     ",
        "   ?  B     ?              ",
        "   ?        ?              ",
        "   *---| |--~              ",
        "   ?  C     ?              ",
        "   ?        ?              ",
        "   %---| |--=              ",
    };
    // clang-format on
    ExpectDrawing(rung, ctx, pictures);

    // A folio that starts at the middle row draws from that row's top line.
    std::vector<CLDBranch*> rows = Rows(rung);
    ASSERT_EQ(rows.size(), 3u);
    std::vector<std::string> fromMiddle(pictures.begin() + 3, pictures.end());
    EXPECT_EQ(rung.GetHeightBetween(rows[1], 1, 1, 0, nullptr), 6);
    EXPECT_EQ(Draw(rung, rows[1], ctx, 0, 5, 1, fromMiddle.size()), Pic(fromMiddle));
}

TEST_F(RungDrawTest, GroupHoldingAFunctionBlock) {
    // Columns 3, 3, 15, 3, 6, 6. The connect and connect-end of the group take the block's
    // three symbol lines, so the vertical lines run beside it down to the lower row.
    CLDRung rung;
    rung.SetNumber(1);
    Build(rung, {"BST", "FB", "NXB", "XIC B", "BND", "OTE Y", "EOR"}, SmallBlock);
    LDDrawContext ctx;
    ctx.PinTextChoice = 0;
    rung.Measure(ctx);
    OneFolio(rung);
    ExpectDrawing(rung, ctx,
                  {
                      "            T4          Y           ",
                      "          /!!!!!^                   ",
                      "          : TON ;                   ",
                      "[--+---A--:IN  Q;--Y-]---( )--#     ",
                      "   ?      :     ;    ?              ",
                      "   ?      ._____'    ?              ",
                      "   ?  B              ?              ",
                      "   ?                 ?              ",
                      "   %---| |-----------=              ",
                  });
}

TEST_F(RungDrawTest, RungWithReferenceLines) {
    // Every row gets a reference line below its symbol lines. A names the rung of its next
    // use; the lower row's connect and connect-end carry their vertical line up through the
    // reference line of the row above.
    CLDRung rung;
    rung.SetNumber(3);
    Build(rung, {"BST", "XIC A", "NXB", "XIC B", "BND", "OTE Y", "EOR"});
    std::vector<CLDBranch*> rows = Rows(rung);
    ASSERT_EQ(rows.size(), 2u);
    CLDElt useOfA;
    useOfA.SetRung(12);
    CLDElt useOfB;
    useOfB.SetRung(7);
    rows[0]->GetElementAt(2)->LinkSameOperand(&useOfA);
    rows[1]->GetElementAt(2)->LinkSameOperand(&useOfB);
    LDDrawContext ctx;
    ctx.ShowReference = 1;
    rung.Measure(ctx);
    OneFolio(rung);
    ExpectDrawing(rung, ctx,
                  {
                      "      A        Y           ",
                      "                           ",
                      "[--+---| |--]---( )--#     ",
                      "   ?  *R12  ?              ",
                      "   ?  B     ?              ",
                      "   ?        ?              ",
                      "   %---| |--=              ",
                      "      *R7                  ",
                  });
}

TEST_F(RungDrawTest, NestedGroupWithReferenceLines) {
    // The vertical line reaches each lower row through the reference line above it, drawn by
    // the lower row's connect and connect-end; the bottom row's reference line stays blank.
    CLDRung rung;
    rung.SetNumber(1);
    Build(rung,
          {"BST", "XIC A", "NXB", "BST", "XIC B", "NXB", "XIC C", "BND", "BND", "OTE Y", "EOR"});
    LDDrawContext ctx;
    ctx.ShowReference = 1;
    rung.Measure(ctx);
    OneFolio(rung);
    ExpectDrawing(rung, ctx,
                  {
                      "      A        Y           ",
                      "                           ",
                      "[--+---| |--]---( )--#     ",
                      "   ?        ?              ",
                      "   ?  B     ?              ",
                      "   ?        ?              ",
                      "   *---| |--~              ",
                      "   ?        ?              ",
                      "   ?  C     ?              ",
                      "   ?        ?              ",
                      "   %---| |--=              ",
                      "                           ",
                  });
}

TEST_F(RungDrawTest, JumpAndReturnInBranches) {
    // A branch ending with a jump or a return gets no connect-end, and the row above none
    // either. The second BST reopens the lower row: a new connect follows the jump there.
    // Columns 3, 3, 7 (the jump: label LBL of 3, + 1, + 3), 3, 6, 6. The jump's label is drawn
    // on its wire line; its label line above stays blank.
    CLDRung rung;
    rung.SetNumber(1);
    Build(rung,
          {"BST", "XIC A", "NXB", "JMP LBL", "BND", "BST", "XIC B", "NXB", "RET", "BND", "EOR"});
    ASSERT_EQ(Rows(rung).size(), 2u);
    ASSERT_EQ(rung.GetColumnCount(), 6);
    LDDrawContext ctx;
    rung.Measure(ctx);
    OneFolio(rung);
    ExpectDrawing(rung, ctx,
                  {
                      "      A         B           ",
                      "                            ",
                      "[--+---| |---+---| |--#     ",
                      "   ?         ?              ",
                      "   ?         ?              ",
                      "   %--$ LBL  %--@           ",
                  });
}

// ---------------------------------------------------------------------------------------------
// Previous and follow markers

TEST_F(RungDrawTest, SeriesRungCutBetweenTwoFolios) {
    // Columns: rail 3, A 6, link 5 on folio 1; B 6, link 5, Y 6, end 6 on folio 2. Where the
    // piece goes on, the symbol line ends with Follow and the next folio; where it comes from
    // another folio, the symbol line starts with that folio, Previous and Link, and the other
    // lines of that column with DigitForFollowPrevious + 1 blanks.
    const std::string digits3 = "[Ladder]\nDigitForFollowPrevious=x\x03\n";
    const struct {
        const char* name;
        int charWidth;
        std::string ini; // empty: default glyphs
        std::vector<std::string> first, second;
    } kCases[] = {
        {"CharWidth 1, four digits",
         1,
         "",
         {"   A          ", Blanks(14), "[---| |-------> 0002"},
         {"     B          Y           ", Blanks(28), "0001 <--| |--------( )--#     "}},
        {"CharWidth 2, four digits",
         2,
         "",
         {"   \"A          ", Blanks(14), "[---| |-------> 0002"},
         {"     \"B          \"Y           ", Blanks(28), "0001 <--| |--------( )--#     "}},
        {"CharWidth 1, three digits",
         1,
         digits3,
         {"   A          ", Blanks(14), "[---| |-------> 002"},
         {"    B          Y           ", Blanks(27), "001 <--| |--------( )--#     "}},
        {"CharWidth 2, three digits",
         2,
         digits3,
         {"   \"A          ", Blanks(14), "[---| |-------> 002"},
         {"    \"B          \"Y           ", Blanks(27), "001 <--| |--------( )--#     "}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.ini.empty())
            ldtest::UseDefaultGlyphs();
        else
            ldtest::UseGlyphsFromIni(c.ini);
        CLDRung rung;
        rung.SetNumber(1);
        Build(rung, {"XIC A", "XIC B", "OTE Y", "EOR"});
        ASSERT_EQ(rung.GetColumnCount(), 7);
        LDDrawContext ctx;
        ctx.CharWidth = c.charWidth;
        rung.Measure(ctx);
        for (int col = 0; col < 7; ++col)
            rung.SetColumnFolio(col < 3 ? 1 : 2, col);
        EXPECT_EQ(Draw(rung, rung.GetFirstRow(), ctx, 0, 2, 1, 3), Pic(c.first));
        EXPECT_EQ(Draw(rung, rung.GetFirstRow(), ctx, 3, 6, 2, 3), Pic(c.second));
    }
}

TEST_F(RungDrawTest, GroupCutAcrossThreeFolios) {
    // Folio 1: column 0; folio 2: columns 1 to 3 (the group); folio 3: columns 4 and 5.
    // A connect gets no previous marker and a connect-end or a blank filler no follow marker;
    // columns where the lower row has no element stay blank, without the marker's room.
    CLDRung rung;
    rung.SetNumber(1);
    Build(rung, {"BST", "XIC A", "NXB", "XIC B", "BND", "OTE Y", "EOR"});
    LDDrawContext ctx;
    rung.Measure(ctx);
    for (int col = 0; col < 6; ++col)
        rung.SetColumnFolio(col == 0 ? 1 : col <= 3 ? 2 : 3, col);
    CLDBranch* top = rung.GetFirstRow();

    EXPECT_EQ(Draw(rung, top, ctx, 0, 0, 1, 6), Pic({
                                                    "   ",
                                                    "   ",
                                                    "[--> 0002",
                                                    "   ",
                                                    "   ",
                                                    "   ",
                                                }));
    EXPECT_EQ(Draw(rung, top, ctx, 1, 3, 2, 6), Pic({
                                                    "        A        ",
                                                    "                 ",
                                                    "     +---| |--]--",
                                                    "     ?  B     ?  ",
                                                    "     ?        ?  ",
                                                    "     %---| |--=  ",
                                                }));
    EXPECT_EQ(Draw(rung, top, ctx, 4, 5, 3, 6), Pic({
                                                    "     Y           ",
                                                    Blanks(17),
                                                    "0002 <--( )--#     ",
                                                    Blanks(12),
                                                    Blanks(12),
                                                    Blanks(12),
                                                }));
}

TEST_F(RungDrawTest, ConnectEndAtTheCutGetsThePreviousMarker) {
    // Cut after the contacts: the connect-ends open the second piece. A connect-end is not a
    // connect, so both rows get the previous marker on their symbol line.
    CLDRung rung;
    rung.SetNumber(1);
    Build(rung, {"BST", "XIC A", "NXB", "XIC B", "BND", "OTE Y", "EOR"});
    LDDrawContext ctx;
    rung.Measure(ctx);
    for (int col = 0; col < 6; ++col)
        rung.SetColumnFolio(col < 3 ? 1 : 2, col);
    CLDBranch* top = rung.GetFirstRow();
    EXPECT_EQ(Draw(rung, top, ctx, 0, 2, 1, 6), Pic({
                                                    "      A     ",
                                                    Blanks(12),
                                                    "[--+---| |--> 0002",
                                                    "   ?  B     ",
                                                    "   ?        ",
                                                    "   %---| |--> 0002",
                                                }));
    EXPECT_EQ(Draw(rung, top, ctx, 3, 5, 2, 6), Pic({
                                                    "        Y           ",
                                                    Blanks(20),
                                                    "0001 <-]---( )--#     ",
                                                    "     ?              ",
                                                    "     ?              ",
                                                    "0001 <-=              ",
                                                }));
}

// ---------------------------------------------------------------------------------------------
// Single cells

TEST_F(RungDrawTest, CellsThatStayBlank) {
    CLDRung rung;
    rung.SetNumber(1);
    Build(rung, {"BST", "XIC A", "NXB", "XIC B", "BND", "OTE Y", "EOR"});
    for (int charWidth : {1, 2}) {
        SCOPED_TRACE(charWidth);
        LDDrawContext ctx;
        ctx.CharWidth = charWidth;
        rung.Measure(ctx);
        OneFolio(rung);
        CLDBranch* top = rung.GetFirstRow();
        // An element on another folio: one blank per cell of the column, whatever CharWidth.
        EXPECT_EQ(rung.DrawCell(top, ctx, 0, 2, 5, 0, 2), Blanks(6));
        EXPECT_EQ(rung.DrawCell(top, ctx, 0, 2, 5, 2, 2), Blanks(6));
        // Below the rung's lines.
        EXPECT_EQ(rung.DrawCell(top, ctx, 0, 4, 5, 6, 1), Blanks(6));
        EXPECT_EQ(rung.DrawCell(top, ctx, 0, 1, 5, 100, 1), Blanks(3));
        // The symbol line of a row without element in the column.
        EXPECT_EQ(rung.DrawCell(top, ctx, 0, 4, 5, 5, 1), Blanks(6));
        // A blank cell at the first column of a piece gets no marker room.
        EXPECT_EQ(rung.DrawCell(top, ctx, 4, 4, 5, 3, 1), Blanks(6));
    }
}

TEST_F(RungDrawTest, RungWithoutRowsDrawsNothing) {
    CLDRung rung;
    LDDrawContext ctx;
    rung.Measure(ctx);
    EXPECT_EQ(rung.DrawCell(rung.GetFirstRow(), ctx, 0, 0, 0, 0, 1), "");
}

TEST_F(RungDrawTest, WideRungDrawsInTimeProportionalToItsCells) {
    // 20,000 contacts in series: 40,001 columns on one row.
    const int contacts = 20000;
    auto start = std::chrono::steady_clock::now();
    CLDRung rung;
    rung.SetNumber(1);
    CLDBranch* row = rung.GetCurrentRow();
    for (int i = 0; i < contacts; ++i) {
        row->AddContact(11);
        row->GetLastElement()->SetText1("A");
    }
    row->AddEndOfRung();
    rung.UpdateColumnCount();
    ASSERT_EQ(rung.GetColumnCount(), 2 * contacts + 1);
    LDDrawContext ctx;
    rung.Measure(ctx);
    OneFolio(rung);
    const std::size_t width = 3 + 6 * contacts + 5 * (contacts - 1) + 6;
    EXPECT_EQ(rung.GetWidth(), static_cast<int>(width));
    std::vector<std::string> lines =
        Draw(rung, rung.GetFirstRow(), ctx, 0, rung.GetColumnCount() - 1, 1, 3);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const std::string& line : lines)
        EXPECT_EQ(line.size(), width);
    EXPECT_EQ(lines[2].substr(0, 20), Pic("[---| |--------| |--"));
    EXPECT_EQ(lines[2].substr(width - 12), "-| |--#     ");
    EXPECT_EQ(lines[0].substr(0, 17), "   A          A  ");
    EXPECT_LT(seconds, 5.0);
}

} // namespace

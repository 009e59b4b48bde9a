// Drawing a rung: whole rungs laid out on one folio and drawn line by line through the text
// writer's piece drawing, compared byte for byte, with the previous and follow markers where a
// piece of a rung is cut between folios.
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

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "elements/FBlock.h"
#include "layout/FolioPlan.h"
#include "output/TextWriter.h"
#include "rung/Branch.h"
#include "rung/Rung.h"
#include "support/OneRung.h"
#include "support/RungBuilder.h"
#include "support/TestSupport.h"

namespace {

using ldtest::Build;
using ldtest::OneRung;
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

// Lines 0 to count - 1 of a piece.
std::vector<std::string> Draw(const FolioPlan& plan, const FolioPiece& piece, std::size_t count) {
    std::vector<std::string> lines;
    for (std::size_t line = 0; line < count; ++line)
        lines.push_back(DrawPieceLine(plan, piece, static_cast<int>(line)));
    return lines;
}

// The whole rung on folio 1, from its first row; also checks the piece's line count.
void ExpectDrawing(OneRung& one, const LDDrawContext& ctx,
                   const std::vector<std::string>& pictures) {
    std::vector<std::string> expected = Pic(pictures);
    const FolioPiece& piece = one.Lay(ctx);
    EXPECT_EQ(piece.lines, static_cast<int>(expected.size()));
    std::vector<std::string> drawn = Draw(one.Plan(), piece, expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(drawn[i], expected[i]) << "line " << i;
}

// The rows [firstRow, endRow) of a laid-out piece, as a folio that starts below its first rows
// would print them; *tops keeps their row tops while the piece is drawn.
FolioPiece RowsOf(const FolioPlan& plan, const FolioPiece& piece, int firstRow, int endRow,
                  std::vector<long long>* tops) {
    FolioPiece part = piece;
    RowStack stack = StackRows(plan.GetRung(piece.rung), firstRow, endRow,
                               plan.GetContext().ShowReference);
    part.firstRow = firstRow;
    part.endRow = endRow;
    part.lines = static_cast<int>(stack.lines);
    *tops = std::move(stack.tops);
    part.rowTops = LDPlanSpan<long long>(tops->data(), tops->size());
    part.markers = LDPlanSpan<FolioMarker>();
    return part;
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

// The default glyphs for an empty text, else those of the given settings file.
void UseGlyphs(const std::string& ini) {
    if (ini.empty())
        ldtest::UseDefaultGlyphs();
    else
        ldtest::UseGlyphsFromIni(ini);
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
    OneRung one;
    CLDRung& rung = one.Rung();
    Build(rung, {"XIC A Start", "OTE Y", "EOR"});
    LDDrawContext ctx;
    ExpectDrawing(one, ctx,
                  {
                      "   A           Y           ",
                      "   Start                   ",
                      "[---| |---------( )--#     ",
                  });
}

TEST_F(RungDrawTest, SeriesRungAtCharWidthTwo) {
    // Text characters take two positions (CodeText first); blanks, glyphs and the symbol line
    // keep one per cell.
    OneRung one;
    CLDRung& rung = one.Rung();
    Build(rung, {"XIC A Start", "OTE Y", "EOR"});
    LDDrawContext ctx;
    ctx.CharWidth = 2;
    ExpectDrawing(one, ctx,
                  {
                      "   \"A           \"Y           ",
                      "   \"S\"t\"a\"r\"t                   ",
                      "[---| |---------( )--#     ",
                  });
}

TEST_F(RungDrawTest, TextOfTwoLinesGivesTheRowTwoTextLines) {
    // A first text of 40 characters: the contact's column is 33 wide and the row has two
    // text-1 lines; the coil's one line leaves its second line blank.
    OneRung one;
    CLDRung& rung = one.Rung();
    Build(rung, {"XIC abcdefghijklmnopqrstuvwxyz012345ABCDEFGH", "OTE Y", "EOR"});
    LDDrawContext ctx;
    ExpectDrawing(one, ctx,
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
    OneRung one;
    CLDRung& rung = one.Rung();
    Build(rung, {"BST", "XIC A", "NXB", "XIC B", "BND", "OTE Y", "EOR"});
    LDDrawContext ctx;
    ExpectDrawing(one, ctx,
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
    OneRung one;
    CLDRung& rung = one.Rung();
    Build(rung,
          {"BST", "XIC A", "NXB", "BST", "XIC B", "NXB", "XIC C", "BND", "BND", "OTE Y", "EOR"});
    LDDrawContext ctx;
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
    ExpectDrawing(one, ctx, pictures);

    // A folio that starts at the middle row draws from that row's top line.
    ASSERT_EQ(Rows(rung).size(), 3u);
    std::vector<std::string> fromMiddle(pictures.begin() + 3, pictures.end());
    std::vector<long long> tops;
    const FolioPiece lower = RowsOf(one.Plan(), one.Plan().GetPieces(1).front(), 1, 3, &tops);
    EXPECT_EQ(lower.lines, 6);
    EXPECT_EQ(Draw(one.Plan(), lower, fromMiddle.size()), Pic(fromMiddle));
}

// A group whose upper leg is a small block and whose lower leg a contact, then a coil, drawn at
// a character width.
void ExpectGroupHoldingABlock(int charWidth, const std::vector<std::string>& pictures) {
    OneRung one;
    CLDRung& rung = one.Rung();
    Build(rung, {"BST", "FB", "NXB", "XIC B", "BND", "OTE Y", "EOR"}, SmallBlock);
    LDDrawContext ctx;
    ctx.PinTextChoice = 0;
    ctx.CharWidth = charWidth;
    ExpectDrawing(one, ctx, pictures);
}

TEST_F(RungDrawTest, GroupHoldingAFunctionBlock) {
    // Columns 3, 3, 15, 3, 6, 6. The connect and connect-end of the group take the block's
    // three symbol lines, so the vertical lines run beside it down to the lower row.
    ExpectGroupHoldingABlock(1,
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

TEST_F(RungDrawTest, GroupHoldingAFunctionBlockAtCharWidthTwo) {
    // The rung above at character width 2: the block's texts, its pins' labels and outside
    // texts and the coil's text take two positions a character (CodeText first); the borders,
    // the wires and the blanks keep one a cell, so the lines without text stay as they were.
    ExpectGroupHoldingABlock(2,
                  {
                      "            \"T\"4          \"Y           ",
                      "          /!!!!!^                   ",
                      "          : \"T\"O\"N ;                   ",
                      "[--+---\"A--:\"I\"N  \"Q;--\"Y-]---( )--#     ",
                      "   ?      :     ;    ?              ",
                      "   ?      ._____'    ?              ",
                      "   ?  \"B              ?              ",
                      "   ?                 ?              ",
                      "   %---| |-----------=              ",
                  });
}

TEST_F(RungDrawTest, RungWithReferenceLines) {
    // Every row gets a reference line below its symbol lines. A names the rung of its next
    // use; the lower row's connect and connect-end carry their vertical line up through the
    // reference line of the row above.
    OneRung one;
    CLDRung& rung = one.Rung();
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
    // At character width 2 the texts and references take two positions a character and the
    // blanks one a cell, the vertical lines still one position before the cell's narrowed rest.
    const struct {
        int charWidth;
        std::vector<std::string> pictures;
    } cases[] = {
        {1,
         {
             "      A        Y           ",
             "                           ",
             "[--+---| |--]---( )--#     ",
             "   ?  *R12  ?              ",
             "   ?  B     ?              ",
             "   ?        ?              ",
             "   %---| |--=              ",
             "      *R7                  ",
         }},
        {2,
         {
             "      \"A        \"Y           ",
             "                           ",
             "[--+---| |--]---( )--#     ",
             "   ?  \"*\"R\"1\"2  ?              ",
             "   ?  \"B     ?              ",
             "   ?        ?              ",
             "   %---| |--=              ",
             "      \"*\"R\"7                  ",
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.charWidth);
        LDDrawContext ctx;
        ctx.ShowReference = 1;
        ctx.CharWidth = c.charWidth;
        ExpectDrawing(one, ctx, c.pictures);
    }
}

TEST_F(RungDrawTest, NestedGroupWithReferenceLines) {
    // The vertical line reaches each lower row through the reference line above it, drawn by
    // the lower row's connect and connect-end; the bottom row's reference line stays blank.
    OneRung one;
    CLDRung& rung = one.Rung();
    Build(rung,
          {"BST", "XIC A", "NXB", "BST", "XIC B", "NXB", "XIC C", "BND", "BND", "OTE Y", "EOR"});
    LDDrawContext ctx;
    ctx.ShowReference = 1;
    ExpectDrawing(one, ctx,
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
    OneRung one;
    CLDRung& rung = one.Rung();
    Build(rung,
          {"BST", "XIC A", "NXB", "JMP LBL", "BND", "BST", "XIC B", "NXB", "RET", "BND", "EOR"});
    ASSERT_EQ(Rows(rung).size(), 2u);
    ASSERT_EQ(rung.GetColumnCount(), 6);
    LDDrawContext ctx;
    ExpectDrawing(one, ctx,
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

constexpr int kNoMarker = FolioMarker::kNone;

// The columns [first, end) of a laid-out piece, with the markers the layout gives such a piece
// (rows top to bottom; kept by the caller while the piece is drawn).
FolioPiece ColumnsOf(const FolioPiece& piece, int first, int end,
                     const std::vector<FolioMarker>& markers) {
    FolioPiece part = piece;
    part.firstColumn = first;
    part.endColumn = end;
    part.markers = LDPlanSpan<FolioMarker>(markers.data(), markers.size());
    return part;
}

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
        UseGlyphs(c.ini);
        OneRung one;
        Build(one.Rung(), {"XIC A", "XIC B", "OTE Y", "EOR"});
        ASSERT_EQ(one.Rung().GetColumnCount(), 7);
        LDDrawContext ctx;
        ctx.CharWidth = c.charWidth;
        const FolioPiece& piece = one.Lay(ctx);
        EXPECT_EQ(Draw(one.Plan(), ColumnsOf(piece, 0, 3, {{0, kNoMarker, 2}}), 3), Pic(c.first));
        EXPECT_EQ(Draw(one.Plan(), ColumnsOf(piece, 3, 7, {{0, 1, kNoMarker}}), 3), Pic(c.second));
    }
}

TEST_F(RungDrawTest, MarkerFolioNumbersFollowTheDigitCount) {
    // The folio numbers of the markers on the wire line, as "%0<digits>d" prints them: zero
    // padded to DigitForFollowPrevious characters, the sign first; never cut when longer; a
    // negative count pads on the right with blanks instead.
    const struct {
        const char* name;
        std::string ini; // empty: default glyphs (four digits)
        int follow, previous;
        std::string followText, previousText;
    } kCases[] = {
        {"four digits, longer numbers", "", 123456, 10000, "123456", "10000"},
        {"four digits, a negative number", "", 2, -7, "0002", "-007"},
        {"one digit", "[Ladder]\nDigitForFollowPrevious=x\x01\n", 12, 3, "12", "3"},
        {"no digit", "[Ladder]\nDigitForFollowPrevious=7\n", 5, 40, "5", "40"},
        {"six digits", "[Ladder]\nDigitForFollowPrevious=x\x06\n", 123, 99999, "000123", "099999"},
        {"minus three", "[Ladder]\nDigitForFollowPrevious=x\xFD\n", 5, 1234, "5  ", "1234"},
        {"minus three, a negative number", "[Ladder]\nDigitForFollowPrevious=x\xFD\n", 0, -1,
         "0  ", "-1 "},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        UseGlyphs(c.ini);
        OneRung one;
        Build(one.Rung(), {"XIC A", "XIC B", "OTE Y", "EOR"});
        LDDrawContext ctx;
        const FolioPiece& piece = one.Lay(ctx);
        const std::vector<FolioMarker> first = {{0, kNoMarker, c.follow}};
        const std::vector<FolioMarker> second = {{0, c.previous, kNoMarker}};
        EXPECT_EQ(DrawPieceLine(one.Plan(), ColumnsOf(piece, 0, 3, first), 2),
                  Pic("[---| |-------> " + c.followText));
        EXPECT_EQ(DrawPieceLine(one.Plan(), ColumnsOf(piece, 3, 7, second), 2),
                  c.previousText + " <--| |--------( )--#     ");
    }
}

TEST_F(RungDrawTest, GroupCutAcrossThreeFolios) {
    // Folio 1: column 0; folio 2: columns 1 to 3 (the group); folio 3: columns 4 and 5. The
    // layout gives the connect no previous marker and the connect-end no follow marker; the
    // first column of a piece keeps the marker's room on the lines without one, and columns
    // where the lower row has no element stay blank, without that room.
    OneRung one;
    Build(one.Rung(), {"BST", "XIC A", "NXB", "XIC B", "BND", "OTE Y", "EOR"});
    LDDrawContext ctx;
    const FolioPiece& piece = one.Lay(ctx);
    EXPECT_EQ(Draw(one.Plan(), ColumnsOf(piece, 0, 1, {{0, kNoMarker, 2}}), 6), Pic({
                                                                                 "   ",
                                                                                 "   ",
                                                                                 "[--> 0002",
                                                                                 "   ",
                                                                                 "   ",
                                                                                 "   ",
                                                                             }));
    EXPECT_EQ(Draw(one.Plan(), ColumnsOf(piece, 1, 4, {}), 6), Pic({
                                                                   "        A        ",
                                                                   "                 ",
                                                                   "     +---| |--]--",
                                                                   "     ?  B     ?  ",
                                                                   "     ?        ?  ",
                                                                   "     %---| |--=  ",
                                                               }));
    EXPECT_EQ(Draw(one.Plan(), ColumnsOf(piece, 4, 6, {{0, 2, kNoMarker}}), 6), Pic({
                                                                                  "     Y           ",
                                                                                  Blanks(17),
                                                                                  "0002 <--( )--#     ",
                                                                                  Blanks(12),
                                                                                  Blanks(12),
                                                                                  Blanks(12),
                                                                              }));
}

TEST_F(RungDrawTest, ConnectEndAtTheCutGetsThePreviousMarker) {
    // Cut after the contacts: the connect-ends open the second piece, and both rows carry the
    // markers on their symbol line.
    OneRung one;
    Build(one.Rung(), {"BST", "XIC A", "NXB", "XIC B", "BND", "OTE Y", "EOR"});
    LDDrawContext ctx;
    const FolioPiece& piece = one.Lay(ctx);
    EXPECT_EQ(Draw(one.Plan(), ColumnsOf(piece, 0, 3, {{0, kNoMarker, 2}, {1, kNoMarker, 2}}), 6),
              Pic({
                  "      A     ",
                  Blanks(12),
                  "[--+---| |--> 0002",
                  "   ?  B     ",
                  "   ?        ",
                  "   %---| |--> 0002",
              }));
    EXPECT_EQ(Draw(one.Plan(), ColumnsOf(piece, 3, 6, {{0, 1, kNoMarker}, {1, 1, kNoMarker}}), 6),
              Pic({
                  "        Y           ",
                  Blanks(20),
                  "0001 <-]---( )--#     ",
                  "     ?              ",
                  "     ?              ",
                  "0001 <-=              ",
              }));
}

// ---------------------------------------------------------------------------------------------
// Lines that stay blank

TEST_F(RungDrawTest, CellsThatStayBlank) {
    OneRung one;
    Build(one.Rung(), {"BST", "XIC A", "NXB", "XIC B", "BND", "OTE Y", "EOR"});
    for (int charWidth : {1, 2}) {
        SCOPED_TRACE(charWidth);
        LDDrawContext ctx;
        ctx.CharWidth = charWidth;
        const FolioPiece& piece = one.Lay(ctx);
        ASSERT_EQ(piece.lines, 6);
        // Below the rung's lines: one blank per cell, whatever CharWidth.
        EXPECT_EQ(DrawPieceLine(one.Plan(), piece, 6), Blanks(27));
        EXPECT_EQ(DrawPieceLine(one.Plan(), piece, 100), Blanks(27));
        // A blank cell at the first column of a piece gets no marker room.
        EXPECT_EQ(DrawPieceLine(one.Plan(), ColumnsOf(piece, 4, 6, {}), 3), Blanks(12));
    }
}

TEST_F(RungDrawTest, RungWithoutRowsDrawsNothing) {
    OneRung one;
    LDDrawContext ctx;
    const FolioPiece& piece = one.Lay(ctx);
    EXPECT_EQ(one.Plan().GetFolioCount(), 0);
    EXPECT_EQ(piece.firstColumn, -1);
    EXPECT_EQ(DrawPieceLine(one.Plan(), piece, 0), "");
}

TEST_F(RungDrawTest, WideRungDrawsEveryCell) {
    // 20,000 contacts in series: 40,001 columns on one row.
    const int contacts = 20000;
    OneRung one;
    CLDRung& rung = one.Rung();
    CLDBranch* row = rung.GetCurrentRow();
    for (int i = 0; i < contacts; ++i) {
        row->AddContact(11);
        row->GetLastElement()->SetText1("A");
    }
    row->AddEndOfRung();
    rung.UpdateColumnCount();
    ASSERT_EQ(rung.GetColumnCount(), 2 * contacts + 1);
    LDDrawContext ctx;
    const FolioPiece& piece = one.Lay(ctx);
    const std::size_t width = 3 + 6 * contacts + 5 * (contacts - 1) + 6;
    EXPECT_EQ(one.Plan().GetRung(0).widest, static_cast<int>(width));
    std::vector<std::string> lines = Draw(one.Plan(), piece, 3);
    for (const std::string& line : lines)
        EXPECT_EQ(line.size(), width);
    EXPECT_EQ(lines[2].substr(0, 20), Pic("[---| |--------| |--"));
    EXPECT_EQ(lines[2].substr(width - 12), "-| |--#     ");
    EXPECT_EQ(lines[0].substr(0, 17), "   A          A  ");
}

} // namespace

// The folio layout: band bounds, the folio of every element, folio starts, and the constraints
// that cannot be laid out.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "elements/ConnectElements.h"
#include "elements/Element.h"
#include "elements/FBlock.h"
#include "elements/FlowElements.h"
#include "program/Prog.h"
#include "reader/Parser.h"
#include "settings/GlyphSettings.h"
#include "support/KeptLayout.h"
#include "support/TestSupport.h"

namespace {

// Reads a ladder text into the parser; the program is keyed by the temporary file's path.
CLDProg* LoadText(CLDParser* parser, const std::string& name, const std::string& text) {
    return ldtest::LoadProgram(parser, ldtest::WriteTempFile(name, text));
}

using ldtest::LoadGolden;

std::string Program(const std::vector<std::string>& rungs) {
    std::string text = "BOF\n";
    for (const std::string& rung : rungs)
        text += rung + " \n";
    return text + "EOF \n";
}

// A rung of one row: the rail, one contact per length (a first text of that many characters and
// the second text x, so L + 1 cells from 5 characters on), links between them, the end: its width
// is 9 + the sum of (L + 1) + 5 per link.
std::string RungOfContacts(int number, const std::vector<int>& lengths) {
    std::string rung = "(*c*) SOR (0," + std::to_string(number) + ") L x";
    char letter = 'a';
    for (int length : lengths) {
        rung += " XIC (1,1) " + std::string(static_cast<std::size_t>(length), letter) + " x";
        ++letter;
    }
    return rung + " EOR 1";
}

CLDElt* ElementAt(CLDProg* prog, int rung, int row, int column) {
    CLDRung* r = prog->GetFirstRung();
    for (int i = 1; i < rung && r != nullptr; ++i)
        r = r->GetNext();
    if (r == nullptr)
        return nullptr;
    CLDBranch* b = r->GetFirstRow();
    for (int i = 0; i < row && b != nullptr; ++i)
        b = b->GetNext();
    return b != nullptr ? b->GetElementAt(column) : nullptr;
}

// The folios of the elements of one row, left to right.
std::vector<int> RowFolios(CLDProg* prog, const ldtest::KeptLayout& layout, int rung, int row) {
    std::vector<int> folios;
    for (int column = 0;; ++column) {
        CLDElt* e = ElementAt(prog, rung, row, column);
        if (e == nullptr)
            return folios;
        folios.push_back(layout.GetFolioPlan()->FolioOf(rung - 1, row, column));
    }
}

// Whether rung (from 1) opens a folio of the first band in the last layout.
int FolioStart(const ldtest::KeptLayout& layout, int rung) {
    return layout.GetFolioPlan()->IsFolioStart(rung - 1) ? 1 : 0;
}

class Layout : public testing::Test {
  protected:
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
    void TearDown() override { SetGlyphSettingsPath(""); }

    // Sets the geometry with every switch at its default and lays out.
    static int LayOut(CLDProg* prog, ldtest::KeptLayout& layout, int width, int height,
                      int firstHeight, int charWidth, int showReference = 0) {
        prog->GetConstraint().Set(width, height, firstHeight, 1, 1, 1, showReference, 1);
        return layout.LayoutFolios(prog->MakeDrawContext(charWidth));
    }
};

struct BandCase {
    const char* name;
    std::vector<int> lengths; // contact first-text lengths of the only rung
    int rungWidth;
    int width;
    int charWidth;
    std::vector<int> bounds; // start, end of every band
    std::vector<int> folios; // of the row's elements
};

std::string PrintBandCase(const testing::TestParamInfo<BandCase>& info) {
    return info.param.name;
}

class BandBounds : public Layout, public testing::WithParamInterface<BandCase> {};

TEST_P(BandBounds, CutsTheColumnsIntoBands) {
    const BandCase& c = GetParam();
    CLDParser parser;
    CLDProg* prog =
        LoadText(&parser, std::string(c.name) + ".lad", Program({RungOfContacts(1, c.lengths)}));
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    ASSERT_EQ(LayOut(prog, layout, c.width, 50, 50, c.charWidth), 1);
    EXPECT_EQ(layout.GetFolioPlan()->GetWidestRung(), c.rungWidth);
    ASSERT_EQ(layout.GetBandCount(), static_cast<int>(c.bounds.size() / 2));
    for (int band = 0; band < layout.GetBandCount(); ++band) {
        EXPECT_EQ(layout.GetBandStart(band), c.bounds[2 * band]) << "band " << band;
        EXPECT_EQ(layout.GetBandEnd(band), c.bounds[2 * band + 1]) << "band " << band;
    }
    EXPECT_EQ(RowFolios(prog, layout, 1, 0), c.folios);
    EXPECT_EQ(layout.GetFolioCount(), c.folios.back());
}

// With the default 4 digits the margin is 6 cells: W 80 leaves 68 usable cells.
INSTANTIATE_TEST_SUITE_P(
    W80, BandBounds,
    testing::Values(
        // Right edges 3, 30, 35, 62, 68: everything on one band 0..68.
        BandCase{"Width68OneBand", {26, 26}, 68, 80, 1, {0, 68}, {1, 1, 1, 1, 1}},
        // Right edges 3, 30, 35, 63, 69: bands 0..62 and 62..118.
        BandCase{"Width69TwoBands", {26, 27}, 69, 80, 1, {0, 62, 62, 118}, {1, 1, 1, 2, 2}},
        // CharWidth 2 moves the bounds: 0..56 and 56..100; the widths stay in cells.
        BandCase{"Width69CharWidth2", {26, 27}, 69, 80, 2, {0, 56, 56, 100}, {1, 1, 1, 2, 2}},
        // Right edges 3, 30, 35, 62, 67, 73, 79: the column ending at 62 is taken by both bands
        // and keeps the second band's folio.
        BandCase{"EdgeOnTheBoundGoesToTheNextBand",
                 {26, 26, 5},
                 79,
                 80,
                 1,
                 {0, 62, 62, 118},
                 {1, 1, 1, 2, 2, 2, 2}},
        // 130 cells: the division gives 2 bands, but the second ends at 118; a third band
        // (118..174) takes the last two columns (right edges 124 and 130).
        BandCase{"BandsAddedUntilTheWidestRungIsCovered",
                 {32, 32, 32, 6},
                 130,
                 80,
                 1,
                 {0, 62, 62, 118, 118, 174},
                 {1, 1, 1, 2, 2, 2, 2, 3, 3}},
        // 156 cells need 3 bands by the division, and the third (118..174) covers them.
        BandCase{"ThreeBandsByTheDivision",
                 {32, 32, 32, 32},
                 156,
                 80,
                 1,
                 {0, 62, 62, 118, 118, 174},
                 {1, 1, 1, 2, 2, 2, 2, 3, 3}}),
    PrintBandCase);

// Columns are as wide as their widest row: here the top row's long contact and the lower row's
// long contact stand in different columns, so the right edge of the last column (92) lies far
// beyond both rows' widths (60 and 53). Every column is still printed: the bands cover 92.
TEST_F(Layout, BandsCoverTheLastColumnsRightEdge) {
    std::string a(32, 'a'), c(32, 'c');
    CLDParser parser;
    CLDProg* prog =
        LoadText(&parser, "crossed-widths.lad",
                 Program({"(*x*) SOR (0,1) L1 x BST XIC (1,1) " + a +
                          " x NXB XIC (1,2) b x XIC (1,3) " + c + " x BND OTE (2,1) y x EOR 1"}));
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    ASSERT_EQ(LayOut(prog, layout, 80, 50, 50, 1), 1);
    // Upper row: rail, connect, a (33), two fillers, connect-end, y, end. Lower row: filler,
    // connect, b, link, c (33), connect-end. Right edges 3, 6, 39, 44, 77, 80, 86, 92.
    ASSERT_EQ(layout.GetBandCount(), 2);
    EXPECT_EQ(layout.GetBandEnd(1), 118);
    EXPECT_EQ(RowFolios(prog, layout, 1, 0), (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2}));
    EXPECT_EQ(RowFolios(prog, layout, 1, 1), (std::vector<int>{1, 1, 1, 1, 2, 2}));
    EXPECT_EQ(layout.GetFolioCount(), 2);
}

// Part of the three-rung example: 10 rung lines each (8 drawing lines and 2 header lines), H1 25,
// H 30. Rungs 1 and 2 fill 20 lines of folio 1; rung 3 (30 > 25) opens folio 2.
TEST_F(Layout, ThreeRungsOfTenLinesOnTwoFolios) {
    CLDParser parser;
    CLDProg* prog = LoadGolden(&parser, "three-rungs-two-folios.lad");
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    ASSERT_EQ(LayOut(prog, layout, 80, 30, 25, 1), 1);
    const RungMeasure& first = layout.GetFolioPlan()->GetRung(0);
    EXPECT_EQ(first.lines - first.header, 8);
    EXPECT_EQ(layout.GetFolioCount(), 2);
    EXPECT_EQ(layout.GetBandCount(), 1);
    EXPECT_EQ(layout.GetBandFolios(), 2);
    EXPECT_EQ(RowFolios(prog, layout, 1, 0), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(RowFolios(prog, layout, 2, 0), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(RowFolios(prog, layout, 3, 0), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(FolioStart(layout, 1), 1);
    EXPECT_EQ(FolioStart(layout, 2), 0);
    EXPECT_EQ(FolioStart(layout, 3), 1);
}

// A second layout starts from scratch: a taller first folio takes all three rungs.
TEST_F(Layout, EveryLayoutStartsAfresh) {
    CLDParser parser;
    CLDProg* prog = LoadGolden(&parser, "three-rungs-two-folios.lad");
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    ASSERT_EQ(LayOut(prog, layout, 80, 30, 25, 1), 1);
    ASSERT_EQ(layout.GetFolioCount(), 2);
    ASSERT_EQ(LayOut(prog, layout, 80, 30, 30, 1), 1);
    EXPECT_EQ(layout.GetFolioCount(), 1);
    EXPECT_EQ(RowFolios(prog, layout, 3, 0), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(FolioStart(layout, 3), 0);
}

// Rung 2 (8 lines) does not fit the 7 lines left of folio 1: its upper row stays, its lower row
// moves to folio 2, and the rung is marked as a folio start.
TEST_F(Layout, RungCutBetweenRows) {
    CLDParser parser;
    CLDProg* prog = LoadGolden(&parser, "rung-cut-between-rows.lad");
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    ASSERT_EQ(LayOut(prog, layout, 80, 30, 12, 1), 1);
    EXPECT_EQ(layout.GetFolioCount(), 2);
    EXPECT_EQ(RowFolios(prog, layout, 1, 0), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(RowFolios(prog, layout, 2, 0), (std::vector<int>{1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(RowFolios(prog, layout, 2, 1), (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(FolioStart(layout, 2), 1);
}

// Seven rungs of 5 lines, H1 10, H 15. A rung moved row by row leaves a fill of 7 (its row's text
// lines count twice), so folios 2 and 3 take two rungs each. Every rung is 81 cells wide, and the
// second band (first folio 5, which has H1 again) repeats the same pagination.
TEST_F(Layout, FirstFolioOfEachBandUsesTheFirstHeight) {
    std::vector<std::string> rungs;
    for (int i = 1; i <= 7; ++i)
        rungs.push_back(RungOfContacts(i, {5, 5, 5, 5, 5, 5, 5}));
    CLDParser parser;
    CLDProg* prog = LoadText(&parser, "seven-rungs.lad", Program(rungs));
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    ASSERT_EQ(LayOut(prog, layout, 80, 15, 10, 1), 1);
    // Right edges 3, 9, 14, ... 53, 58, 64, 69, 75, 81: columns 0 to 10 on the first band.
    ASSERT_EQ(layout.GetBandCount(), 2);
    const int firstBand[7] = {1, 1, 2, 2, 3, 3, 4};
    for (int rung = 1; rung <= 7; ++rung) {
        std::vector<int> folios = RowFolios(prog, layout, rung, 0);
        ASSERT_EQ(folios.size(), 15u);
        for (int column = 0; column < 15; ++column)
            EXPECT_EQ(folios[column], column <= 10 ? firstBand[rung - 1] : firstBand[rung - 1] + 4)
                << "rung " << rung << " column " << column;
    }
    EXPECT_EQ(layout.GetBandFolios(), 4);
    EXPECT_EQ(layout.GetFolioCount(), 8);
}

// Reference lines make a rung of three rows 14 lines high, while its rows pass the row test
// (8 + 5, 11 + 5, 14 + 5 <= 19): the whole rung goes to folio 2 rather than staying on folio 1.
TEST_F(Layout, RungWhoseRowsAllFitMovesWholeToTheNextFolio) {
    CLDParser parser;
    CLDProg* prog =
        LoadText(&parser, "three-rows-references.lad",
                 Program({"(*a*) SOR (0,1) L1 x XIC (1,1) Go Cmd EOR 1",
                          "(*b*) SOR (0,2) L2 x BST XIC (1,2) A1 Sig NXB BST XIC (1,3) B1 Sig NXB "
                          "XIC (1,4) C1 Sig BND BND OTE (2,1) Y1 Out EOR 2"}));
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    ASSERT_EQ(LayOut(prog, layout, 80, 30, 19, 1, 1), 1);
    const RungMeasure& laid = layout.GetFolioPlan()->GetRung(1);
    EXPECT_EQ(laid.lines - laid.header, 12);
    EXPECT_EQ(layout.GetFolioCount(), 2);
    EXPECT_EQ(RowFolios(prog, layout, 1, 0), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(RowFolios(prog, layout, 2, 0), (std::vector<int>{2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(RowFolios(prog, layout, 2, 1), (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(RowFolios(prog, layout, 2, 2), (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(FolioStart(layout, 2), 1);

    // The drawing holds rung 2 on folio 2, with its full header.
    LDDrawContext ctx = prog->MakeDrawContext(1);
    std::string out = ldtest::TempDir() + "/three-rows-references.txt";
    ASSERT_EQ(layout.WriteTextFile(out.c_str(), ctx), 1);
    std::string text = ldtest::ReadTextFile(out);
    std::size_t second = text.find("###FOLIO 2\n");
    ASSERT_NE(second, std::string::npos);
    for (const char* name : {"A1", "B1", "C1", "Y1"}) {
        EXPECT_EQ(text.find(name), text.rfind(name)) << name << " drawn more than once";
        EXPECT_GT(text.find(name), second) << name << " not on folio 2";
    }
    EXPECT_NE(text.find("R2\t(*b*)L2\n", second), std::string::npos);
}

// In the second band only the top row of rung 2 has columns; that row fits, the rung does not:
// its columns of the second band go to the next folio, where the writer draws the rung.
TEST_F(Layout, LaterBandRungWhoseTopRowFitsMovesToTheNextFolio) {
    CLDParser parser;
    CLDProg* prog = LoadText(
        &parser, "later-band-top-row.lad",
        Program({RungOfContacts(1, {5, 5, 5, 5, 5, 5, 5}),
                 "(*b*) SOR (0,2) L2 x BST XIC (1,2) a Sig NXB XIC (1,3) b Sig BND XIC (1,4) c1 x "
                 "XIC (1,5) c2 x XIC (1,6) c3 x XIC (1,7) c4 x XIC (1,8) c5 x OTE (2,1) q x "
                 "EOR 2"}));
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    ASSERT_EQ(LayOut(prog, layout, 80, 30, 12, 1), 1);
    ASSERT_EQ(layout.GetBandCount(), 2);
    // Rung 2, upper row: rail, connect, a, connect-end, c1, link, c2, ... c5 (column 12, right
    // edge 65), link, q, end: columns 0 to 11 on the first band.
    std::vector<int> upper(16, 1);
    for (int column = 12; column < 16; ++column)
        upper[column] = 4;
    EXPECT_EQ(RowFolios(prog, layout, 2, 0), upper);
    EXPECT_EQ(RowFolios(prog, layout, 2, 1), (std::vector<int>{2, 2, 2, 2}));
    std::vector<int> first(15, 1);
    for (int column = 11; column < 15; ++column)
        first[column] = 3;
    EXPECT_EQ(RowFolios(prog, layout, 1, 0), first);
    EXPECT_EQ(layout.GetFolioCount(), 4);
}

// In a band after the first, a rung with no column there still takes its lines: rung 3 does not
// fit the rest of folio 3 and opens folio 4, which then holds nothing and is not counted.
TEST_F(Layout, RungWithoutColumnsInALaterBandStillTakesItsLines) {
    CLDParser parser;
    CLDProg* prog = LoadGolden(&parser, "two-bands-markers.lad");
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    ASSERT_EQ(LayOut(prog, layout, 80, 40, 10, 1), 1);
    EXPECT_EQ(layout.GetFolioCount(), 3);
    EXPECT_EQ(RowFolios(prog, layout, 1, 0), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(RowFolios(prog, layout, 2, 0),
              (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 3, 3}));
    EXPECT_EQ(RowFolios(prog, layout, 3, 0), (std::vector<int>{2, 2, 2, 2, 2}));
    EXPECT_EQ(FolioStart(layout, 3), 1);
}

TEST_F(Layout, ProgramWithoutRungsHasNoFolioAndAnEmptyDrawing) {
    CLDParser parser;
    CLDProg* prog = LoadText(&parser, "no-rungs.lad", "BOF\nEOF \n");
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    ASSERT_EQ(LayOut(prog, layout, 80, 30, 30, 1), 1);
    EXPECT_EQ(layout.GetFolioCount(), 0);
    std::string out = ldtest::TempDir() + "/no-rungs.txt";
    ASSERT_EQ(layout.WriteTextFile(out.c_str(), prog->MakeDrawContext(1)), 1);
    EXPECT_TRUE(ldtest::FileExists(out));
    EXPECT_EQ(ldtest::ReadTextFile(out), "");
}

struct RefusalCase {
    const char* name;
    int width, height, firstHeight;
    int charWidth;
    std::vector<int> lengths; // the only rung's contacts
    int result;
};

std::string PrintRefusalCase(const testing::TestParamInfo<RefusalCase>& info) {
    return info.param.name;
}

class Refusal : public Layout, public testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, LayoutAcceptsOrRefusesTheConstraint) {
    const RefusalCase& c = GetParam();
    CLDParser parser;
    CLDProg* prog =
        LoadText(&parser, std::string(c.name) + ".lad", Program({RungOfContacts(1, c.lengths)}));
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    EXPECT_EQ(LayOut(prog, layout, c.width, c.height, c.firstHeight, c.charWidth), c.result);
}

// The margin is 6 cells on each side; a rung with no contact is 9 cells wide, one with a contact
// of 20 characters 30.
INSTANTIATE_TEST_SUITE_P(
    Constraints, Refusal,
    testing::Values(RefusalCase{"NoUsableWidth", 12, 30, 30, 1, {}, 0},
                    RefusalCase{"NegativeUsableWidth", 11, 30, 30, 1, {}, 0},
                    RefusalCase{"NegativeWidth", -80, 30, 30, 1, {}, 0},
                    // U 9 holds the 9 cells on one band; U 8 needs later bands, which would
                    // have no width.
                    RefusalCase{"OneBandJustWideEnough", 21, 30, 30, 1, {}, 1},
                    RefusalCase{"OneCellShortOfOneBand", 20, 30, 30, 1, {}, 0},
                    RefusalCase{"ZeroHeight", 80, 0, 30, 1, {}, 0},
                    RefusalCase{"ZeroFirstHeight", 80, 30, 0, 1, {}, 0},
                    RefusalCase{"NegativeHeight", 80, -1, 30, 1, {}, 0},
                    RefusalCase{"NegativeFirstHeight", 80, 30, -5, 1, {}, 0},
                    RefusalCase{"HeightsOfOneLine", 80, 1, 1, 1, {}, 1},
                    // U 12: one band for 9 cells; bands after the first would be 12 - 12 = 0.
                    RefusalCase{"OneBandNeedsNoLaterBandWidth", 24, 30, 30, 1, {}, 1},
                    RefusalCase{"LaterBandsWithoutWidth", 24, 30, 30, 1, {20}, 0},
                    RefusalCase{"LaterBandsOneCellWide", 25, 30, 30, 1, {20}, 1},
                    // U 24: later bands are 24 - 12 = 12 wide at CharWidth 1, 24 - 24 = 0 at 2.
                    RefusalCase{"LaterBandsWideEnoughAtCharWidth1", 36, 30, 30, 1, {20}, 1},
                    RefusalCase{"LaterBandsWithoutWidthAtCharWidth2", 36, 30, 30, 2, {20}, 0}),
    PrintRefusalCase);

// A constraint that was never set has no geometry and is refused.
TEST_F(Layout, NeverSetConstraintIsRefused) {
    CLDParser parser;
    CLDProg* prog = LoadGolden(&parser, "one-band-one-folio.lad");
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    EXPECT_EQ(layout.LayoutFolios(prog->MakeDrawContext(1)), 0);
}

// The context carries the constraint's switches, and the character width asked for.
TEST_F(Layout, DrawContextFromTheConstraint) {
    CLDProg prog;
    prog.GetConstraint().Set(80, 30, 25, 0, 2, 0, 1, 7);
    LDDrawContext ctx = prog.MakeDrawContext(2);
    EXPECT_EQ(ctx.ShowText1, 0);
    EXPECT_EQ(ctx.ShowText2, 2);
    EXPECT_EQ(ctx.ShowSymbol, 1);
    EXPECT_EQ(ctx.ShowReference, 1);
    EXPECT_EQ(ctx.ShowComment, 0);
    EXPECT_EQ(ctx.CharWidth, 2);
    EXPECT_EQ(ctx.LineIndex, 0);
    EXPECT_EQ(ctx.CellWidth, 0);
    EXPECT_EQ(ctx.PinTextChoice, 7);
}

// The measures the layout takes of an element in one call. A contact's, derived by hand: a first
// text shows at most 32 characters a line, a second text a cell more, at least the symbol's 5
// cells, and one cell after it; an element of no kind has no symbol.
struct MeasureCase {
    int kind;
    std::string text1;
    std::string text2;
    LDEltMeasures expected; // width, text-1 lines, text-2 lines, symbol lines
};

TEST_F(Layout, ContactMeasuresInOneCall) {
    const std::vector<MeasureCase> cases = {
        {11, "", "", {6, 0, 0, 1}},
        {11, "abc", "", {6, 1, 0, 1}},
        {11, "abcdefgh", "", {9, 1, 0, 1}},
        {11, "", "x", {6, 0, 1, 1}},
        {11, "", std::string(12, 'y'), {14, 0, 1, 1}},
        {11, std::string(40, 'a'), "", {33, 2, 0, 1}},
        {11, "", std::string(32, 'b'), {34, 0, 1, 1}},
        {11, "", std::string(33, 'b'), {33, 0, 2, 1}},
        {16, std::string(65, 'c'), std::string(10, 'd'), {33, 3, 1, 1}},
        {-1, "ab", "", {3, 1, 0, 1}},
    };
    for (const MeasureCase& c : cases) {
        CLDElt element;
        if (c.kind != -1) {
            ASSERT_EQ(element.SetKind(c.kind), 1) << c.kind;
        }
        if (!c.text1.empty())
            element.SetText1(c.text1.c_str());
        if (!c.text2.empty())
            element.SetText2(c.text2.c_str());
        for (int charWidth : {1, 2}) {
            LDDrawContext ctx;
            ctx.CharWidth = charWidth;
            const LDEltMeasures m = element.GetMeasures(ctx);
            const std::string what = std::to_string(c.kind) + " '" + c.text1 + "' '" + c.text2 +
                                     "' at " + std::to_string(charWidth);
            EXPECT_EQ(m.width, c.expected.width) << what;
            EXPECT_EQ(m.text1Lines, c.expected.text1Lines) << what;
            EXPECT_EQ(m.text2Lines, c.expected.text2Lines) << what;
            EXPECT_EQ(m.symbolHeight, c.expected.symbolHeight) << what;
        }
    }
}

// Every other class's measures in one call are those its own measures give one by one (a
// block's depend on the context: its pins' texts and the choice among them).
TEST_F(Layout, EveryClassMeasuresInOneCallAsOneByOne) {
    std::vector<LDEltPtr> elements;
    elements.push_back(NewElement<CLDEltConnect>(1));
    elements.push_back(NewElement<CLDEltConnectEnd>(2));
    elements.push_back(NewElement<CLDEltConnectHor>());
    elements.push_back(NewElement<CLDEltConnectVert>());
    elements.push_back(NewElement<CLDEltPowerLeft>());
    elements.push_back(NewElement<CLDEndOfRung>());
    auto jump = NewElement<CLDEltJump>();
    jump->SetText1("a label of a jump longer than a line");
    elements.push_back(std::move(jump));
    elements.push_back(NewElement<CLDEltReturn>());
    elements.push_back(NewElement<CLDEltSynchro>(0));
    elements.push_back(NewElement<CLDEltSynchro>(1));
    auto block = NewElement<CLDFBlock>();
    block->SetText1("TON");
    block->SetText2("a block's second text");
    block->AddInput();
    block->SetPinLabel("IN:a long input label", 1);
    block->SetPinText1("an outside text of the input", 1);
    block->AddInput();
    block->AddOutput();
    block->SetPinText2("out", 0);
    elements.push_back(std::move(block));
    for (std::size_t i = 0; i < elements.size(); ++i)
        for (int charWidth : {1, 2})
            for (int choice : {0, 1, 2}) {
                LDDrawContext ctx;
                ctx.CharWidth = charWidth;
                ctx.PinTextChoice = choice;
                const CLDElt& e = *elements[i];
                const LDEltMeasures m = e.GetMeasures(ctx);
                const std::string what = std::to_string(i) + " at " +
                                         std::to_string(charWidth) + ", " +
                                         std::to_string(choice);
                EXPECT_EQ(m.width, e.GetWidth(ctx)) << what;
                EXPECT_EQ(m.text1Lines, e.GetText1Lines()) << what;
                EXPECT_EQ(m.text2Lines, e.GetText2Lines()) << what;
                EXPECT_EQ(m.symbolHeight, e.GetSymbolHeight(ctx)) << what;
            }
}

} // namespace

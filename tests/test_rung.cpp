// The rung: links and numbering, comment and label, the choice of the row that receives each
// instruction (BST, NXB, BND), and what the layout measures in it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "elements/ConnectElements.h"
#include "elements/FBlock.h"
#include "elements/FlowElements.h"
#include "rung/Branch.h"
#include "rung/BranchTree.h"
#include "rung/Rung.h"
#include "layout/FolioPlan.h"
#include "support/OneRung.h"
#include "support/RungBuilder.h"
#include "support/TestSupport.h"

namespace {

// The values of one of a plan's measures, to compare them whole.
template <class T>
std::vector<T> Values(LDPlanSpan<T> values) {
    return std::vector<T>(values.begin(), values.end());
}


using ldtest::Build;
using ldtest::OneRung;
using ldtest::Rows;

// One word per element, left to right: "rail", "C1".."C3" (connect and its type), "E1".."E3"
// (connect-end), "link", "vert", "blank"/"wired" (fillers), "eor", "ret", "jump:L", "fb", and
// "kind:text" for contacts and coils.
std::string Describe(CLDBranch& row) {
    std::ostringstream out;
    int index = 0;
    for (; index < row.GetCount(); ++index) {
        CLDElt* e = row.GetElementAt(index);
        // A real element knows its column; a wiring cell is only a code in the row.
        if (!row.GetCellAt(index)->IsWire() && e->GetColumn() != index)
            ADD_FAILURE() << "element " << index << " is out of line";
        if (index > 0)
            out << ' ';
        switch (e->GetKind()) {
        case kKindPowerLeft: out << "rail"; break;
        case kKindConnect: out << 'C' << static_cast<CLDEltConnect*>(e)->GetConnectType(); break;
        case kKindConnectEnd:
            out << 'E' << static_cast<CLDEltConnectEnd*>(e)->GetConnectType();
            break;
        case kKindConnectHor: out << "link"; break;
        case kKindConnectVert: out << "vert"; break;
        case kKindSynchro:
            out << (static_cast<CLDEltSynchro*>(e)->IsBlank() != 0 ? "blank" : "wired");
            break;
        case kKindEndOfRung: out << "eor"; break;
        case kKindReturn: out << "ret"; break;
        case kKindJump: out << "jump"; break;
        case kKindFBlock: out << "fb"; break;
        default:
            out << e->GetKind();
            if (e->GetText1() != nullptr)
                out << ':' << e->GetText1();
        }
    }
    if (row.GetCount() != index)
        ADD_FAILURE() << "GetCount() is " << row.GetCount() << " for " << index << " elements";
    return out.str();
}

std::vector<std::string> DescribeRows(CLDRung& rung) {
    std::vector<std::string> rows;
    for (CLDBranch* r : Rows(rung))
        rows.push_back(Describe(*r));
    return rows;
}

// Builds "rail C1 11:A E1 5:Y eor" over "blank C2 11:B E2". The rows differ in length, 6 and 4
// elements, so columns 4 and 5 exist in the first row only; several tests below count on that.
const std::vector<std::string> kTwoRowGroup = {"BST", "XIC A", "NXB", "XIC B",
                                               "BND", "OTE Y", "EOR"};

// A block 15 cells wide (input side 2, box 5, output side 2) and 3 symbol lines high, with
// one line above its box and two for the top border and its first text (PinTextChoice 0).
void SmallBlock(CLDFBlock& fb) {
    // The pin calls take 1 after AddInput and 0 after AddOutput, so the last argument tells the
    // two sides apart.
    fb.SetText1("TON");
    fb.SetText2("T4");
    fb.AddInput();
    fb.SetPinLabel("IN", 1);
    fb.SetPinText1("A", 1);
    fb.AddOutput();
    fb.SetPinLabel("Q", 0);
    fb.SetPinText1("Y", 0);
}

// Goes with SmallBlock, whose expected sizes hold for PinTextChoice 0. The tests without
// SmallBlock measure with a default context.
LDDrawContext BlockContext() {
    LDDrawContext ctx;
    ctx.PinTextChoice = 0;
    return ctx;
}

// The glyphs are shared by the whole program, so they are put back to the defaults before each
// test; otherwise a result could depend on which test ran earlier.
class RungTest : public ::testing::Test {
  protected:
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
};

// ---------------------------------------------------------------------------------------------
// Construction, links, comment and label

TEST_F(RungTest, NewRungIsEmpty) {
    CLDRung rung;
    EXPECT_EQ(rung.GetNumber(), -1);
    EXPECT_EQ(rung.GetColumnCount(), 0);
    EXPECT_EQ(rung.GetFirstRow(), nullptr);
    EXPECT_EQ(rung.GetCurrentRowField(), nullptr);
    EXPECT_EQ(rung.GetNext(), nullptr);
    EXPECT_EQ(rung.GetPrev(), nullptr);
    EXPECT_EQ(rung.GetComment(), nullptr);
    EXPECT_EQ(rung.GetLabel(), nullptr);
    EXPECT_EQ(rung.GetOperandNumbers(), std::make_pair(0, 0));
}

TEST_F(RungTest, OperandNumbers) {
    CLDRung rung;
    rung.SetOperandNumbers(3, 4);
    EXPECT_EQ(rung.GetOperandNumbers(), std::make_pair(3, 4));
}

TEST_F(RungTest, SetNextNumbersTheFollowingRungOnce) {
    CLDRung first, second, third;
    first.SetNumber(1);
    // Linking also numbers: the following rung gets this rung's number plus one, so first must
    // have its number before the call. From 1 follow 2 and then 3.
    EXPECT_EQ(first.SetNext(&second), 1);
    EXPECT_EQ(first.GetNext(), &second);
    EXPECT_EQ(second.GetNumber(), 2);
    EXPECT_EQ(second.SetNext(&third), 1);
    EXPECT_EQ(third.GetNumber(), 3);

    // A rung that already has a next rung refuses another: the result is 0, the old link stays,
    // and the refused rung keeps its number of -1.
    CLDRung stranger;
    EXPECT_EQ(first.SetNext(&stranger), 0);
    EXPECT_EQ(first.GetNext(), &second);
    EXPECT_EQ(stranger.GetNumber(), -1);
    EXPECT_EQ(second.GetNumber(), 2);

    second.SetPrev(&first);
    EXPECT_EQ(second.GetPrev(), &first);
}

TEST_F(RungTest, CommentAndLabelAreCopied) {
    CLDRung rung;
    std::string text = "Start pump";
    rung.SetComment(text.c_str());
    rung.SetLabel("L1");
    // Changing the caller's buffer after the call shows that the rung holds its own copy and not
    // the pointer.
    text[0] = 'X';
    EXPECT_STREQ(rung.GetComment(), "Start pump");
    EXPECT_STREQ(rung.GetLabel(), "L1");
    // Null means no change and does not erase the text. An empty string, further down, does
    // replace it, and the result is then an empty text and not null.
    rung.SetComment(nullptr);
    rung.SetLabel(nullptr);
    EXPECT_STREQ(rung.GetComment(), "Start pump");
    EXPECT_STREQ(rung.GetLabel(), "L1");
    rung.SetComment("");
    rung.SetLabel("");
    EXPECT_STREQ(rung.GetComment(), "");
    EXPECT_STREQ(rung.GetLabel(), "");
}

TEST_F(RungTest, LabelsAroundTheInsideLimitReadBackWhole) {
    // Up to 13 characters a label is kept inside the rung, a longer one apart; either way it
    // reads back whole, and its cells at width 2 put the CodeText glyph (") before each letter.
    const struct {
        const char* label;
        const char* cells;
    } kCases[] = {
        {"L", "\"L"},
        {"LBL1234567890", "\"L\"B\"L\"1\"2\"3\"4\"5\"6\"7\"8\"9\"0"},
        {"LBL12345678901", "\"L\"B\"L\"1\"2\"3\"4\"5\"6\"7\"8\"9\"0\"1"},
        {"Start_of_the_filling_sequence",
         "\"S\"t\"a\"r\"t\"_\"o\"f\"_\"t\"h\"e\"_\"f\"i\"l\"l\"i\"n\"g\"_\"s\"e\"q\"u\"e\"n\"c\"e"},
    };
    for (const auto& c : kCases) {
        CLDRung rung;
        rung.SetComment("pump");
        rung.SetLabel("old label, long enough to be kept apart");
        rung.SetLabel(c.label);
        EXPECT_STREQ(rung.GetLabel(), c.label);
        std::unique_ptr<std::string> cells = rung.GetLabelCells(2);
        ASSERT_NE(cells, nullptr);
        EXPECT_EQ(*cells, c.cells) << c.label;
        EXPECT_STREQ(rung.GetComment(), "pump");
    }
}

TEST_F(RungTest, CommentHeaderLines) {
    // The count is one line plus the lines of the comment, and each line break adds a line even
    // with nothing after it: "first\nsecond" gives 1 + 2 = 3, and "\n" gives 3 as well. An empty
    // comment still takes one line, unlike a missing one.
    const struct {
        const char* comment; // null: no comment
        int lines;
    } kCases[] = {{nullptr, 1}, {"Start pump", 2}, {"", 2}, {"first\nsecond", 3}, {"\n", 3}};
    // Each case needs a new rung, because SetComment(nullptr) keeps an earlier comment and the
    // null case would then depend on its place in the table.
    for (const auto& c : kCases) {
        CLDRung rung;
        rung.SetComment(c.comment);
        EXPECT_EQ(rung.GetCommentHeaderLines(), c.lines)
            << (c.comment != nullptr ? c.comment : "(none)");
        EXPECT_EQ(rung.GetHeaderLines(), 2);
    }
}

TEST_F(RungTest, CommentAndLabelCells) {
    CLDRung rung;
    // Without a text there is no string at all, so callers must test the pointer. An empty
    // comment, checked at the end, gives a string of length zero instead.
    EXPECT_EQ(rung.GetCommentCells(1), nullptr);
    EXPECT_EQ(rung.GetLabelCells(2), nullptr);
    rung.SetComment("AB");
    rung.SetLabel("L7");
    // Each character is preceded by charWidth - 1 quote marks, so that it fills charWidth
    // positions: at width 3, "AB" becomes two marks, A, two marks, B, which is 6 positions.
    const struct {
        bool comment;
        int charWidth;
        const char* cells;
    } kCases[] = {
        {true, 1, "AB"},  {true, 2, "\"A\"B"},  {true, 3, "\"\"A\"\"B"},
        {false, 1, "L7"}, {false, 2, "\"L\"7"},
    };
    for (const auto& c : kCases) {
        std::unique_ptr<std::string> cells =
            c.comment ? rung.GetCommentCells(c.charWidth) : rung.GetLabelCells(c.charWidth);
        ASSERT_NE(cells, nullptr);
        EXPECT_EQ(*cells, c.cells) << (c.comment ? "comment" : "label") << " at " << c.charWidth;
    }
    rung.SetComment("");
    std::unique_ptr<std::string> empty = rung.GetCommentCells(2);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(*empty, "");
}

// ---------------------------------------------------------------------------------------------
// Choosing the row

TEST_F(RungTest, GetCurrentRowCreatesTheFirstRowWithTheRail) {
    CLDRung rung;
    rung.SetNumber(6);
    CLDBranch* row = rung.GetCurrentRow();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(rung.GetFirstRow(), row);
    EXPECT_EQ(rung.GetCurrentRowField(), row);
    EXPECT_EQ(Describe(*row), "rail");
    EXPECT_EQ(row->GetRungNumber(), 6); // the rail is a wiring cell: the row carries the number
    EXPECT_EQ(rung.GetCurrentRow(), row);
}

TEST_F(RungTest, CreateFirstRowIsFirstAndCurrent) {
    CLDRung rung;
    rung.SetNumber(2);
    CLDBranch* row = rung.CreateFirstRow();
    EXPECT_EQ(rung.GetFirstRow(), row);
    EXPECT_EQ(rung.GetCurrentRowField(), row);
    EXPECT_EQ(row->GetRungNumber(), 2); // the rail is a wiring cell: the row carries the number
}

TEST_F(RungTest, ClimbingPastTheTopLeavesNoCurrentRow) {
    CLDRung rung;
    rung.SetNumber(1);
    Build(rung, {"XIC A", "BND"});
    // The first row has no parent, so BND climbs to nothing and the field becomes null.
    EXPECT_EQ(rung.GetCurrentRowField(), nullptr);
    // GetCurrentRow falls back to the first row in this state but does not store it, so the field
    // is still null afterwards. The row is also closed, and yet it goes on taking instructions.
    EXPECT_EQ(rung.GetCurrentRow(), rung.GetFirstRow());
    EXPECT_EQ(rung.GetCurrentRowField(), nullptr);
    EXPECT_EQ(rung.GetFirstRow()->IsOpen(), 0);
    // The following instructions still go to the first row.
    Build(rung, {"OTE Y", "EOR"});
    EXPECT_EQ(DescribeRows(rung), (std::vector<std::string>{"rail 11:A E1 5:Y eor"}));
}

TEST_F(RungTest, SelectNextOpenRowWithoutOpenRowBelowKeepsTheCurrentRow) {
    CLDRung rung;
    rung.SetNumber(1);
    Build(rung, {"BST", "XIC A", "NXB", "XIC B", "BND"});
    CLDBranch* first = rung.GetFirstRow();
    // BND has closed the lower row and climbed back to the first one, which is the starting point
    // this test needs.
    ASSERT_EQ(rung.GetCurrentRowField(), first);
    rung.SelectNextOpenRow(); // the only row below is closed
    EXPECT_EQ(rung.GetCurrentRowField(), first);
}

TEST_F(RungTest, RowSelectionWithoutRowsDoesNothing) {
    CLDRung rung;
    // Unlike GetCurrentRow, these three calls never create a row, and they must accept a rung that
    // has none.
    rung.SelectNextOpenRow();
    rung.SelectOpenRow();
    rung.SelectParentRow();
    EXPECT_EQ(rung.GetFirstRow(), nullptr);
    EXPECT_EQ(rung.GetCurrentRowField(), nullptr);
}

TEST_F(RungTest, NxbMovesToTheFirstOpenRowBelow) {
    CLDRung rung;
    rung.SetNumber(1);
    // The second BST is given while the middle row is current, so it adds a third row below. XIC B
    // still goes to the middle row, since BST does not move down; NXB does that.
    Build(rung, {"BST", "XIC A", "NXB", "BST", "XIC B"});
    std::vector<CLDBranch*> rows = Rows(rung);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rung.GetCurrentRowField(), rows[1]);
    rung.SelectNextOpenRow();
    EXPECT_EQ(rung.GetCurrentRowField(), rows[2]);
    // Climbing follows the parent links one row at a time: from row 2 to row 1, then to row 0.
    rung.SelectParentRow();
    EXPECT_EQ(rung.GetCurrentRowField(), rows[1]);
    rung.SelectParentRow();
    EXPECT_EQ(rung.GetCurrentRowField(), rows[0]);
}

TEST_F(RungTest, OpenBranchCreatesTheRowsWhenTheRungHasNone) {
    CLDRung rung;
    rung.SetNumber(4);
    rung.OpenBranch();
    std::vector<CLDBranch*> rows = Rows(rung);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Describe(*rows[0]), "rail C1");
    EXPECT_EQ(Describe(*rows[1]), "blank C2");
    EXPECT_EQ(rung.GetCurrentRowField(), rows[0]);
    EXPECT_EQ(rows[1]->GetParent(), rows[0]);
    EXPECT_EQ(rows[1]->IsOpen(), 1);
    EXPECT_EQ(rows[1]->IsWired(), 1);
    // The new row's elements carry the rung number like the first row's.
    for (int c = 0; c < rows[1]->GetCount(); ++c)
        if (CLDElt* e = rows[1]->GetCellAt(c)->Element()) {
            EXPECT_EQ(e->GetRung(), 4);
        }
}

TEST_F(RungTest, OpenBranchBelowAnOpenRowGoesToTheBottom) {
    // The second BST finds an open row below the current one: the new row goes below the
    // bottom row, which becomes its parent, and that row's type 2 connect turns to type 3.
    CLDRung rung;
    rung.SetNumber(1);
    Build(rung, {"BST", "BST"});
    std::vector<CLDBranch*> rows = Rows(rung);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(DescribeRows(rung), (std::vector<std::string>{"rail C1", "blank C3", "blank C2"}));
    EXPECT_EQ(rows[2]->GetParent(), rows[1]);
    EXPECT_EQ(rung.GetCurrentRowField(), rows[0]);

    // The first BND closes the middle row and returns to the top row, so the next NXB skips the
    // closed row and lands on the bottom one. The last BND climbs over the closed middle row, and
    // OTE Y ends up in the top row.
    Build(rung, {"XIC A", "NXB", "XIC B", "BND", "NXB", "XIC C", "BND", "OTE Y", "EOR"});
    EXPECT_EQ(DescribeRows(rung),
              (std::vector<std::string>{"rail C1 11:A E1 5:Y eor", "blank C3 11:B E2",
                                        "blank C2 11:C E2"}));
}

TEST_F(RungTest, CloseBranchFillsClosedRowsBetweenTheRowAndTheOpenAncestor) {
    // The last BND climbs from the bottom row over its closed parent: that parent is brought
    // to the bottom row's length less one with blank fillers (it is closed).
    CLDRung rung;
    rung.SetNumber(1);
    // The bottom row ends with 6 elements, so the closed middle row grows from 4 to 5, which is
    // one blank. The bottom row gets no connect-end after its jump, and the top row keeps its 4
    // elements.
    Build(rung,
          {"BST", "BST", "XIC A", "NXB", "XIC B", "BND", "NXB", "XIC C", "XIC D", "JMP L", "BND"});
    EXPECT_EQ(DescribeRows(rung),
              (std::vector<std::string>{"rail C1 11:A E1", "blank C3 11:B E2 blank",
                                        "blank C2 11:C link 11:D jump"}));
}

TEST_F(RungTest, OpenBranchReusesAClosedRowBelow) {
    // Two groups in series: the second BST reopens the lower row of the first group.
    CLDRung rung;
    rung.SetNumber(1);
    Build(rung, {"BST", "XIC A", "NXB", "XIC B", "BND", "BST"});
    std::vector<CLDBranch*> rows = Rows(rung);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1]->IsOpen(), 1);
    EXPECT_EQ(rows[1]->IsWired(), 1);
    EXPECT_EQ(rung.GetCurrentRowField(), rows[0]);

    // No second C1 appears in the first row: the E1 that ends the first group also begins the next
    // one, so 11:C follows it directly. The lower row does the same with its E2.
    Build(rung, {"XIC C", "NXB", "XIC D", "BND", "OTE Y", "EOR"});
    EXPECT_EQ(Rows(rung).size(), 2u);
    EXPECT_EQ(DescribeRows(rung), (std::vector<std::string>{"rail C1 11:A E1 11:C E1 5:Y eor",
                                                            "blank C2 11:B E2 11:D E2"}));
    // The first row counts rail, C1, 11:A, E1, 11:C, E1, 5:Y and eor, which makes 8; the reused
    // row has only 6.
    EXPECT_EQ(rung.GetColumnCount(), 8);
}

TEST_F(RungTest, ReusedRowIsFilledWithBlanksUpToTheNewGroup) {
    CLDRung rung;
    rung.SetNumber(1);
    // XIC C, the link and XIC D fill columns 4 to 6 of the first row, so the reused row gets three
    // blanks there. Its new C2 then stands in column 7, right below the C1 of the second group.
    Build(rung, {"BST", "XIC A", "NXB", "XIC B", "BND", "XIC C", "XIC D", "BST", "XIC E", "NXB",
                 "XIC F", "BND"});
    EXPECT_EQ(DescribeRows(rung),
              (std::vector<std::string>{"rail C1 11:A E1 11:C link 11:D C1 11:E E1",
                                        "blank C2 11:B E2 blank blank blank C2 11:F E2"}));
}

TEST_F(RungTest, ReusingARowWhoseParentIsNotTheFirstRow) {
    CLDRung rung;
    rung.SetNumber(1);
    Build(rung, {"BST", "XIC A", "NXB", "BST", "XIC B", "NXB", "XIC C", "BND", "BST"});
    std::vector<CLDBranch*> rows = Rows(rung);
    // The third BST added no row: it took the closed bottom row again, so there are still three.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rung.GetCurrentRowField(), rows[1]);
    // The parent gets no second connect (it ends with its connect-end) and is left unwired;
    // the reused row is open and wired again.
    EXPECT_EQ(Describe(*rows[1]), "blank C3 11:B E3");
    EXPECT_EQ(rows[1]->IsWired(), 0);
    EXPECT_EQ(rows[2]->IsOpen(), 1);
    EXPECT_EQ(rows[2]->IsWired(), 1);

    // The middle row goes on after its E3 with 11:D and a new E3, and so has 6 elements. The first
    // row, with only 3, gets two wired fillers so that its E1 falls in column 5, below which the
    // other two connect-ends stand.
    Build(rung, {"XIC D", "NXB", "XIC E", "BND", "BND"});
    EXPECT_EQ(DescribeRows(rung),
              (std::vector<std::string>{"rail C1 11:A wired wired E1", "blank C3 11:B E3 11:D E3",
                                        "blank C2 11:C E2 11:E E2"}));
}

TEST_F(RungTest, OpenBranchAfterClimbingPastTheTopStartsFromTheFirstRow) {
    CLDRung rung;
    rung.SetNumber(1);
    // BND leaves no current row, so the BST that follows has to start again from the first row and
    // must not use the null field.
    Build(rung, {"XIC A", "BND", "BST"});
    std::vector<CLDBranch*> rows = Rows(rung);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rung.GetCurrentRowField(), rows[0]);
    EXPECT_EQ(rows[1]->GetParent(), rows[0]);
    // The new row is aligned with the first row, less its last connect-end.
    EXPECT_EQ(Describe(*rows[0]), "rail 11:A E1");
    EXPECT_EQ(Describe(*rows[1]), "blank blank C2");

    // The first row holds 3 elements when the new row is made, so that row gets 3 - 1 = 2 blanks
    // and its C2 stands in column 2, below E1. Both branches then close in column 4.
    Build(rung, {"XIC B", "NXB", "XIC C", "BND", "EOR"});
    EXPECT_EQ(DescribeRows(rung),
              (std::vector<std::string>{"rail 11:A E1 11:B E1 eor", "blank blank C2 11:C E2"}));
    EXPECT_EQ(rung.GetColumnCount(), 6);
}

TEST_F(RungTest, UpdateColumnCountTakesTheLongestRow) {
    // A rung without rows must give 0 and not follow a null first row.
    CLDRung empty;
    empty.UpdateColumnCount();
    EXPECT_EQ(empty.GetColumnCount(), 0);

    CLDRung rung;
    rung.SetNumber(1);
    Build(rung, kTwoRowGroup); // rows of 6 and 4 elements
    EXPECT_EQ(rung.GetColumnCount(), 6);
}

// Builds depth nested BST followed by one two-branch group and checks the rows.
void CheckNestedBst(int depth) {
    {
        OneRung one;
        CLDRung& rung = one.Rung();
        for (int i = 1; i <= depth; ++i)
            rung.OpenBranch();
        Build(rung, {"XIC A", "NXB", "XIC B", "BND", "EOR"});
        std::vector<CLDBranch*> rows = Rows(rung);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(depth) + 1);
        EXPECT_EQ(Describe(*rows[0]), "rail C1 11:A E1 eor");
        EXPECT_EQ(Describe(*rows[1]), "blank C3 11:B E2");
        EXPECT_EQ(Describe(*rows[2]), "blank C3");
        EXPECT_EQ(Describe(*rows.back()), "blank C2");
        EXPECT_EQ(rows.back()->GetParent(), rows[rows.size() - 2]);
        EXPECT_EQ(rung.GetColumnCount(), 5);
        // Three lines per row; the bottom row's blank filler does not count in column 0.
        one.Lay(LDDrawContext());
        const RungMeasure& m = one.Measure();
        EXPECT_EQ(m.LowestAt(0), depth - 1);
        EXPECT_EQ(m.LowestAt(1), depth);
        EXPECT_EQ(m.lines - m.header, 3 * depth + 3);
    }
}

TEST_F(RungTest, NestedBstChainTheirRows) {
    CheckNestedBst(1000);
}

TEST_F(RungTest, AHundredThousandNestedBstChainTheirRows) {
    CheckNestedBst(100000);
}

// ---------------------------------------------------------------------------------------------
// Measures (taken by the layout)

TEST_F(RungTest, MeasuresOfATwoRowGroup) {
    OneRung one;
    Build(one.Rung(), kTwoRowGroup);
    ASSERT_EQ(Rows(one.Rung()).size(), 2u);
    for (int reference : {0, 1}) {
        SCOPED_TRACE(reference);
        LDDrawContext ctx;
        ctx.ShowReference = reference;
        one.Lay(ctx);
        const RungMeasure& m = one.Measure();
        EXPECT_EQ(Values(m.width), (std::vector<int>{3, 3, 6, 3, 6, 6}));
        EXPECT_EQ(m.widest, 27);
        // Each row: one text-1 line, one text-2 line, one symbol line (and one reference line).
        EXPECT_EQ(Values(m.text1), (std::vector<int>{1, 1}));
        EXPECT_EQ(Values(m.text2), (std::vector<int>{1, 1}));
        EXPECT_EQ(Values(m.symbol), (std::vector<int>{1, 1}));
        EXPECT_EQ(Values(m.count), (std::vector<int>{6, 4}));
        // Column 0 of the bottom row holds a blank filler, which is not drawn.
        std::vector<int> lowest;
        for (int column = 0; column < static_cast<int>(m.width.size()); ++column)
            lowest.push_back(m.LowestAt(column));
        EXPECT_EQ(lowest, (std::vector<int>{0, 1, 1, 1, 0, 0}));
        EXPECT_EQ(m.lines - m.header, reference != 0 ? 8 : 6);
    }
}

TEST_F(RungTest, HeightOfRowRanges) {
    OneRung one;
    Build(one.Rung(), kTwoRowGroup);
    one.Lay(LDDrawContext());
    const RungMeasure& m = one.Measure();
    const struct {
        int first, end, showReference;
        long long lines;
    } kCases[] = {
        {0, 2, 0, 6}, {0, 2, 1, 8}, {0, 1, 0, 3}, {0, 1, 1, 4}, {1, 2, 0, 3}, {1, 2, 1, 4},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(StackRows(m, c.first, c.end, c.showReference).lines, c.lines)
            << "rows " << c.first << " to " << c.end << ", reference " << c.showReference;
}

TEST_F(RungTest, RowsBelowADrawnElementAddTheirTextLinesToThePiece) {
    // Column 4 holds only a block 5 symbol lines high, after the group; the second row has no
    // element there. The rung measures its tallest column (the block's 7 lines); a piece of
    // both rows is drawn down to the second row's text lines below the block too.
    OneRung one;
    Build(one.Rung(), {"BST", "XIC A", "NXB", "XIC B", "BND", "FB", "EOR"}, [](CLDFBlock& fb) {
        fb.AddInput();
        fb.SetPinLabel("IN1", 1);
        fb.AddInput();
        fb.SetPinLabel("IN2", 1);
    });
    ASSERT_EQ(DescribeRows(one.Rung()),
              (std::vector<std::string>{"rail C1 11:A E1 fb eor", "blank C2 11:B E2"}));
    for (int reference : {0, 1}) {
        SCOPED_TRACE(reference);
        LDDrawContext ctx;
        ctx.ShowReference = reference;
        const FolioPiece& piece = one.Lay(ctx);
        const RungMeasure& m = one.Measure();
        EXPECT_EQ(m.lines - m.header, reference != 0 ? 8 : 7);
        EXPECT_EQ(piece.lines, reference != 0 ? 11 : 9);
        const RowStack stack = StackRows(m, 0, 2, reference);
        EXPECT_EQ(stack.lines, reference != 0 ? 11 : 9);
        EXPECT_EQ(stack.columnLines, reference != 0 ? 8 : 7);
    }
}

TEST_F(RungTest, MeasuresOfAGroupHoldingAFunctionBlock) {
    OneRung one;
    Build(one.Rung(), {"BST", "FB", "NXB", "XIC B", "BND", "OTE Y", "EOR"}, SmallBlock);
    std::vector<CLDBranch*> rows = Rows(one.Rung());
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(Describe(*rows[0]), "rail C1 fb E1 5:Y eor");
    one.Lay(BlockContext());
    const RungMeasure& m = one.Measure();
    EXPECT_EQ(Values(m.width), (std::vector<int>{3, 3, 15, 3, 6, 6}));
    EXPECT_EQ(m.widest, 36);
    // First row: 1 text-1 line, 2 text-2 lines (the block's), 3 symbol lines inside the group:
    // the connect and the connect-end are raised to the block's height.
    EXPECT_EQ(Values(m.text1), (std::vector<int>{1, 1}));
    EXPECT_EQ(Values(m.text2), (std::vector<int>{2, 1}));
    EXPECT_EQ(Values(m.symbol), (std::vector<int>{3, 1}));
    const std::vector<int> top = {m.SymbolAt(0, 0), m.SymbolAt(0, 1), m.SymbolAt(0, 2),
                                  m.SymbolAt(0, 3), m.SymbolAt(0, 4), m.SymbolAt(0, 5)};
    EXPECT_EQ(top, (std::vector<int>{1, 3, 3, 3, 1, 1}));
    // The bottom row has no row below: nothing in it is raised.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(m.SymbolAt(1, c), 1) << "column " << c;
    EXPECT_EQ(m.lines - m.header, 9);
    // The tallest symbol of a row: the first of the tallest, the raised connect.
    int height = -1;
    EXPECT_EQ(rows[0]->GetMaxSymbolHeight(BlockContext(), &height), 1);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(rows[1]->GetMaxSymbolHeight(BlockContext(), &height), 0);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(rows[0]->GetMaxText1Lines(1), 1);
    EXPECT_EQ(rows[0]->GetMaxText2Lines(1), 2);
    EXPECT_EQ(rows[1]->GetMaxText2Lines(1), 0);
}

// Symbol heights are kept narrow in the plan; a block too tall for that keeps its full height,
// and so do the cells of its group raised to it.
TEST_F(RungTest, MeasuresOfAGroupHoldingAVeryTallBlock) {
    OneRung one;
    // 40,000 pins of two lines each and the bottom border: 80,001 lines.
    Build(one.Rung(), {"BST", "FB", "NXB", "XIC B", "BND", "OTE Y", "EOR"}, [](CLDFBlock& fb) {
        fb.SetText1("BIG");
        for (int i = 0; i < 40000; ++i) {
            fb.AddInput();
            fb.SetPinLabel("I", 1);
        }
    });
    one.Lay(BlockContext());
    const RungMeasure& m = one.Measure();
    std::vector<CLDBranch*> rows = Rows(one.Rung());
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0]->GetElementAt(2)->GetSymbolHeight(BlockContext()), 80001);
    const std::vector<int> top = {m.SymbolAt(0, 0), m.SymbolAt(0, 1), m.SymbolAt(0, 2),
                                  m.SymbolAt(0, 3), m.SymbolAt(0, 4), m.SymbolAt(0, 5)};
    EXPECT_EQ(top, (std::vector<int>{1, 80001, 80001, 80001, 1, 1}));
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(m.SymbolAt(1, c), 1) << "column " << c;
    EXPECT_EQ(Values(m.symbol), (std::vector<int>{80001, 1}));
}

TEST_F(RungTest, ColumnWidthsFollowTheTexts) {
    OneRung one;
    Build(one.Rung(), {"XIC A", "OTE Y", "EOR"});
    one.Lay(LDDrawContext());
    EXPECT_EQ(one.Measure().width[1], 6);
    one.Rung().GetFirstRow()->GetElementAt(1)->SetText1("Longer");
    one.Lay(LDDrawContext());
    EXPECT_EQ(one.Measure().width[1], 7);
    EXPECT_EQ(one.Measure().widest, 3 + 7 + 5 + 6 + 6);
}

TEST_F(RungTest, RungWithoutRowsMeasuresZero) {
    OneRung one;
    one.Rung().SetComment("only a comment");
    one.Lay(LDDrawContext());
    const RungMeasure& m = one.Measure();
    EXPECT_EQ(one.Rung().GetColumnCount(), 0);
    EXPECT_TRUE(m.rows.empty());
    EXPECT_TRUE(m.width.empty());
    EXPECT_EQ(m.widest, 0);
    EXPECT_EQ(m.lines, m.header);
    EXPECT_EQ(StackRows(m, 0, 0, 1).lines, 0);
    EXPECT_EQ(one.Rung().GetFirstRow(), nullptr);
}

TEST_F(RungTest, MinSymbolWidthOfAnElement) {
    CLDRung rung;
    rung.SetNumber(1);
    Build(rung, {"BST", "XIC A", "NXB", "XIC B", "BND"});
    CLDBranch* top = rung.GetFirstRow();
    EXPECT_EQ(top->GetElementAt(0)->GetMinSymbolWidth(), 2); // rail
    EXPECT_EQ(top->GetElementAt(1)->GetMinSymbolWidth(), 1); // connect
    EXPECT_EQ(top->GetElementAt(2)->GetMinSymbolWidth(), 5); // contact
    EXPECT_EQ(top->GetElementAt(3)->GetMinSymbolWidth(), 2); // connect-end
}

TEST_F(RungTest, ClearListedClearsEveryRow) {
    CLDRung rung;
    rung.SetNumber(1);
    Build(rung, kTwoRowGroup);
    for (CLDBranch* row : Rows(rung))
        for (int c = 0; c < row->GetCount(); ++c)
            if (CLDElt* e = row->GetCellAt(c)->Element())
                e->SetListed(1);
    rung.WalkRows();
    rung.ClearListed();
    for (CLDBranch* row : Rows(rung))
        for (int c = 0; c < row->GetCount(); ++c)
            EXPECT_EQ(row->GetElementAt(c)->IsListed(), 0);
    EXPECT_EQ(DescribeRows(rung),
              (std::vector<std::string>{"rail C1 11:A E1 5:Y eor", "blank C2 11:B E2"}));
}

} // namespace

namespace {

// ---- A rung built as a branch tree ----

TEST(RungTree, NoInstructionNoRow) {
    CLDRung rung;
    rung.UseBranchTree();
    EXPECT_EQ(rung.GetFirstRow(), nullptr);
    EXPECT_FALSE(rung.StartNextLeg()); // outside any group
    EXPECT_FALSE(rung.CloseGroup());
    EXPECT_EQ(rung.GetFirstRow(), nullptr);
}

TEST(RungTree, NextLegAndCloseAnswerWhetherAGroupIsOpen) {
    CLDRung rung;
    rung.UseBranchTree();
    rung.OpenBranch();
    EXPECT_TRUE(rung.StartNextLeg());
    EXPECT_TRUE(rung.StartNextLeg());
    EXPECT_TRUE(rung.CloseGroup());
    EXPECT_FALSE(rung.CloseGroup());
    EXPECT_FALSE(rung.StartNextLeg());
}

TEST(RungTree, ACompletedRungKeepsItsRowsAndDropsTheTree) {
    // Built and completed in an arena, as a program's rungs are: the rows take over the
    // elements (the sanitizers see each destroyed exactly once), and nothing changes in them.
    // The lower leg ends in a jump, so the group has no closing and the top row goes on.
    LDArena arena;
    std::vector<std::string> before;
    {
        CLDRung rung(&arena);
        rung.SetNumber(2);
        rung.UseBranchTree();
        rung.OpenBranch();
        rung.GetCurrentRow()->AddContact(11);
        rung.GetCurrentRow()->GetLastElement()->SetText1("A");
        rung.StartNextLeg();
        rung.GetCurrentRow()->AddJump();
        rung.GetCurrentRow()->GetLastElement()->SetText1("L");
        rung.CloseGroup();
        rung.GetCurrentRow()->AddFunctionBlock();
        static_cast<CLDFBlock*>(rung.GetCurrentRow()->GetLastElement())->AddInput();
        rung.GetCurrentRow()->AddCoil(5);
        rung.GetCurrentRow()->GetLastElement()->SetText1("Y");
        rung.CloseOpenGroups();
        rung.GetCurrentRow()->AddEndOfRung();
        rung.UpdateColumnCount();
        before = DescribeRows(rung);
        ASSERT_TRUE(rung.HasBranchTree());
        rung.Complete();
        EXPECT_FALSE(rung.HasBranchTree());
        EXPECT_EQ(DescribeRows(rung), before);
        EXPECT_EQ(rung.GetColumnCount(), 8);
        EXPECT_EQ(rung.GetFirstRow()->GetElementAt(2)->GetRung(), 2);
        // Completing again, or a group asked for afterwards, changes nothing.
        rung.Complete();
        EXPECT_FALSE(rung.StartNextLeg());
        EXPECT_EQ(DescribeRows(rung), before);
    }
    EXPECT_EQ(before, (std::vector<std::string>{"rail C1 11:A link fb link 5:Y eor",
                                                 "blank C2 jump"}));
}

TEST(RungTree, ACompletedRungGrowsRowByRow) {
    // After completion in an arena the rung's row chain owns its rows; a BST asked for then
    // works row by row, and its new row joins the chain (the sanitizers see every row and
    // element destroyed exactly once).
    LDArena arena;
    CLDRung rung(&arena);
    rung.SetNumber(6);
    rung.UseBranchTree();
    rung.GetCurrentRow()->AddContact(11);
    rung.GetCurrentRow()->GetLastElement()->SetText1("A");
    rung.Complete();
    ASSERT_EQ(DescribeRows(rung), (std::vector<std::string>{"rail 11:A"}));
    rung.OpenBranch();
    EXPECT_EQ(DescribeRows(rung), (std::vector<std::string>{"rail 11:A C1", "blank blank C2"}));
    EXPECT_EQ(rung.GetCurrentRowField(), rung.GetFirstRow());
    EXPECT_EQ(rung.GetFirstRow()->GetNext()->GetParent(), rung.GetFirstRow());
}

TEST(RungTree, ACompletedRungWithoutArenaKeepsItsRowsWhenTheTreeGoes) {
    CLDRung rung;
    rung.SetNumber(7);
    rung.UseBranchTree();
    rung.OpenBranch();
    rung.GetCurrentRow()->AddContact(11);
    rung.StartNextLeg();
    rung.GetCurrentRow()->AddContact(12);
    rung.CloseOpenGroups();
    const std::vector<std::string> before = DescribeRows(rung);
    rung.Complete().reset();
    EXPECT_FALSE(rung.HasBranchTree());
    EXPECT_EQ(DescribeRows(rung), before);
    EXPECT_EQ(before.size(), 2u);
}

// Builds a rung as the instruction interpreter does once the rung has a branch tree: groups
// through the tree, elements to the row it hands out.
void BuildAsRead(CLDRung& rung, const std::vector<std::string>& tokens) {
    for (const std::string& token : tokens) {
        if (token == "BST") {
            rung.OpenBranch();
        } else if (token == "NXB") {
            rung.StartNextLeg();
        } else if (token == "BND") {
            rung.CloseGroup();
        } else if (token == "EOR") {
            rung.CloseOpenGroups();
            rung.GetCurrentRow()->AddEndOfRung();
            rung.UpdateColumnCount();
        } else {
            Build(rung, {token});
        }
    }
}

TEST(RungTree, ASpareTreeLaysOutEachRungAsAFreshTreeWould) {
    // Rungs read one after the other, each taking the tree the one before handed back, as the
    // reader does: nothing of an earlier rung is left in the next one's rows, a rung whose input
    // row grew very large is followed by rungs of the usual size, and the elements of every
    // rung are destroyed once (the sanitizers see them).
    std::string longSeries = "rail";
    std::vector<std::string> longTokens;
    for (int i = 0; i < 5000; ++i) {
        longSeries += i == 0 ? " 11:A" : " link 11:A";
        longTokens.push_back("XIC A");
    }
    longTokens.push_back("EOR");
    longSeries += " eor";
    const struct {
        std::vector<std::string> tokens;
        std::vector<std::string> rows;
    } kRungs[] = {
        {kTwoRowGroup, {"rail C1 11:A E1 5:Y eor", "blank C2 11:B E2"}},
        {{"XIC A", "OTE Y", "EOR"}, {"rail 11:A link 5:Y eor"}},
        {{"BST", "XIC A", "NXB", "JMP L", "BND", "FB", "OTE Y", "EOR"},
         {"rail C1 11:A link fb link 5:Y eor", "blank C2 jump"}},
        {longTokens, {longSeries}},
        {{"OTE Y", "EOR"}, {"rail 5:Y eor"}},
        {kTwoRowGroup, {"rail C1 11:A E1 5:Y eor", "blank C2 11:B E2"}},
    };
    LDArena arena;
    std::unique_ptr<LDBranchTree> spare;
    std::vector<std::unique_ptr<CLDRung, void (*)(CLDRung*)>> rungs;
    int number = 1;
    for (const auto& c : kRungs) {
        rungs.emplace_back(arena.Create<CLDRung>(&arena), [](CLDRung* r) { LDArena::Destroy(r); });
        CLDRung& rung = *rungs.back();
        rung.SetNumber(number++);
        rung.UseBranchTree(std::move(spare));
        BuildAsRead(rung, c.tokens);
        spare = rung.Complete();
        ASSERT_NE(spare, nullptr);
        EXPECT_EQ(DescribeRows(rung), c.rows) << "rung " << rung.GetNumber();
        for (CLDBranch* row : Rows(rung))
            EXPECT_EQ(row->GetRungNumber(), rung.GetNumber());
    }
}

TEST(RungTree, AResetTreeDestroysTheElementsItsInputRowStillOwns) {
    // Emptied before its rung was complete, the tree's input row still owns its elements: they
    // go with it (the sanitizers would see a long text left behind), and the next rung starts
    // from an empty row.
    LDArena arena;
    LDBranchTree tree(&arena);
    tree.GetInputRow()->AddContact(11);
    tree.GetInputRow()->GetLastElement()->SetText1("a text too long to be kept inline");
    tree.Reset();
    EXPECT_EQ(tree.GetInputRow()->GetCount(), 0);
    tree.GetInputRow()->AddCoil(5);
    ASSERT_EQ(tree.GetInputRow()->GetCount(), 1);
    EXPECT_EQ(tree.GetInputRow()->GetLastElement()->GetKind(), 5);
    std::vector<LDRowPtr> rows;
    tree.LayOut(4, &rows, false);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Describe(*rows.front()), "rail 5");
}

// Every row of the rung, and every element in them, sealed or not.
bool AllSealed(CLDRung& rung) {
    for (CLDBranch* row : Rows(rung)) {
        if (!row->IsSealed())
            return false;
        for (int c = 0; c < row->GetCount(); ++c)
            if (!row->GetCellAt(c)->IsWire() && !row->GetElementAt(c)->IsSealed())
                return false;
    }
    return true;
}

TEST(RungTree, ACompletedRungInTheArenaIsSealedWhenItOwnsNothingElsewhere) {
    // Sealed rows and elements are passed by when the rung goes; the others are destroyed one
    // by one (the sanitizers would see a block's pins or a long first text left behind).
    const std::string longName(20, 'N');
    const struct {
        std::vector<std::string> tokens;
        bool sealed;
    } kCases[] = {
        {{"XIC A", "OTE Y", "EOR"}, true},
        {kTwoRowGroup, true},
        {{"BST", "XIC A", "NXB", "JMP L", "BND", "RET", "EOR"}, true},
        {{"XIC " + longName, "OTE Y", "EOR"}, false}, // its own allocation
        {{"BST", "XIC A", "NXB", "FB", "BND", "OTE Y", "EOR"}, false},
    };
    for (const auto& c : kCases) {
        LDArena arena;
        CLDRung* rung = arena.Create<CLDRung>(&arena);
        rung->SetNumber(1);
        rung->UseBranchTree();
        BuildAsRead(*rung, c.tokens);
        // A second text in the arena, as the reader keeps it, is the arena's.
        rung->GetCurrentRow()->GetElementAt(0)->SetText2In(&arena, std::string(40, 'c'));
        rung->Complete();
        EXPECT_EQ(AllSealed(*rung), c.sealed) << c.tokens.front();
        LDArena::Destroy(rung);
    }
}

TEST(RungTree, ASealedRungChangedAfterItsCompletionReleasesWhatItTookSince) {
    // Whatever a sealed row or element takes after the rung is complete breaks its seal and is
    // destroyed with it: a long text on an element, a new element in a row, a new row (the
    // sanitizers would see what is left behind).
    const std::string longText(40, 'T');
    const std::function<void(CLDRung&)> kChanges[] = {
        [&](CLDRung& rung) { rung.GetFirstRow()->GetElementAt(1)->SetText1(longText.c_str()); },
        [&](CLDRung& rung) { rung.GetFirstRow()->GetElementAt(1)->SetText2(longText.c_str()); },
        [&](CLDRung& rung) {
            rung.GetFirstRow()->AddContact(11);
            rung.GetFirstRow()->GetLastElement()->SetText1(longText.c_str());
        },
        [&](CLDRung& rung) {
            rung.OpenBranch();
            CLDBranch* row = rung.GetFirstRow()->GetNext();
            row->AddContact(12);
            row->GetLastElement()->SetText1(longText.c_str());
        },
    };
    for (const auto& change : kChanges) {
        LDArena arena;
        CLDRung* rung = arena.Create<CLDRung>(&arena);
        rung->SetNumber(1);
        rung->UseBranchTree();
        BuildAsRead(*rung, {"XIC A", "OTE Y", "EOR"});
        rung->Complete();
        ASSERT_TRUE(AllSealed(*rung));
        change(*rung);
        EXPECT_FALSE(AllSealed(*rung));
        bool found = false;
        for (CLDBranch* row : Rows(*rung))
            for (int c = 0; c < row->GetCount(); ++c)
                if (const CLDElt* element = row->GetElementAt(c))
                    found |= (element->GetText1() != nullptr && element->GetText1() == longText) ||
                             (element->GetText2() != nullptr && element->GetText2() == longText);
        EXPECT_TRUE(found);
        LDArena::Destroy(rung);
    }
}

TEST(RungTree, RowsAreLaidOutAgainAfterTheTreeChanged) {
    CLDRung rung;
    rung.SetNumber(3);
    rung.UseBranchTree();
    rung.GetCurrentRow()->AddContact(11);
    rung.GetCurrentRow()->GetLastElement()->SetText1("A");
    ASSERT_NE(rung.GetFirstRow(), nullptr);
    EXPECT_EQ(rung.GetFirstRow()->GetCount(), 2);
    EXPECT_EQ(rung.GetFirstRow()->GetNext(), nullptr);
    // A group after the first layout: the contact keeps its place, the rows follow the tree.
    rung.OpenBranch();
    rung.GetCurrentRow()->AddContact(11);
    rung.StartNextLeg();
    rung.GetCurrentRow()->AddContact(12);
    rung.CloseGroup();
    rung.CloseOpenGroups();
    rung.GetCurrentRow()->AddEndOfRung();
    rung.UpdateColumnCount();
    std::vector<CLDBranch*> rows = ldtest::Rows(rung);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->GetCount(), 6); // rail, A, connect, contact, connect-end, end of rung
    EXPECT_EQ(rows[0]->GetElementAt(1)->GetColumn(), 1);
    EXPECT_EQ(rows[0]->GetElementAt(3)->GetRung(), 3);
    EXPECT_EQ(rows[1]->GetElementAt(3)->GetKind(), 12);
    EXPECT_EQ(rows[1]->GetElementAt(3)->GetColumn(), 3);
    EXPECT_EQ(rows[1]->GetElementAt(3)->GetRung(), 3);
    EXPECT_EQ(rows[1]->GetElementAt(rows[1]->GetCount()), nullptr);
    EXPECT_EQ(rung.GetColumnCount(), 6);
}

} // namespace

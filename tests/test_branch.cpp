// Rows of a rung: the factory operations and the link rule, the connection and filler elements that
// keep parallel rows aligned, the rows that instruction sequences build, and the row measures.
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
#include "rung/Rung.h"
#include "support/RungBuilder.h"
#include "support/TestSupport.h"

namespace {

using ldtest::Build;
using ldtest::Rows;

// One word per element, left to right: "rail", "C1".."C3" (connect and its type), "E1".."E3"
// (connect-end), "link", "vert", "blank"/"wired" (fillers), "eor", "ret", "jump:L", "fb", and
// "kind:text" for contacts and coils. Checks on the way that the element chain, the column
// lookup, the columns and the count agree.
std::string Describe(CLDBranch& row) {
    // The checks below report failures without stopping, so the text built so far is still
    // returned and compared.
    std::ostringstream out;
    int index = 0;
    for (; index < row.GetCount(); ++index) {
        CLDElt* e = row.GetElementAt(index);
        // A hole ends the walk at its column. The count check after the loop then fails as well,
        // because index stays below GetCount().
        if (e == nullptr || row.GetCellAt(index) == nullptr) {
            ADD_FAILURE() << "no element at column " << index;
            break;
        }
        // A real element knows its column; a wiring cell is only a code in the row.
        if (row.GetCellAt(index)->IsWire() != (row.GetCellAt(index)->Element() == nullptr))
            ADD_FAILURE() << "cell " << index << " is neither an element nor a wiring code";
        // GetElementAt answers for a wiring cell too, although that cell holds no element, so the
        // column is compared only where the cell has an element of its own.
        if (!row.GetCellAt(index)->IsWire() && e->GetColumn() != index)
            ADD_FAILURE() << "element " << index << " has column " << e->GetColumn();
        if (index > 0)
            out << ' ';
        // The kind selects the word and also makes the casts to the connect and filler classes
        // valid.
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
        case kKindJump:
            out << "jump";
            if (e->GetText1() != nullptr)
                out << ':' << e->GetText1();
            break;
        case kKindFBlock: out << "fb"; break;
        default:
            // Contacts and coils show their numeric kind, followed by the first text if one is
            // set: a contact of kind 11 with text "A" reads "11:A".
            out << e->GetKind();
            if (e->GetText1() != nullptr)
                out << ':' << e->GetText1();
        }
    }
    if (row.GetCount() != index)
        ADD_FAILURE() << "GetCount() is " << row.GetCount() << " for " << index << " elements";
    if (row.GetElementAt(index) != nullptr)
        ADD_FAILURE() << "GetElementAt(" << index << ") past the end is not null";
    // An empty row has no last element, so null is the expected answer there.
    CLDElt* last = index > 0 ? row.GetElementAt(index - 1) : nullptr;
    if (row.GetLastElement() != last)
        ADD_FAILURE() << "GetLastElement() is not the last element";
    return out.str();
}

std::vector<std::string> DescribeRows(CLDRung& rung) {
    std::vector<std::string> rows;
    for (CLDBranch* r : Rows(rung))
        rows.push_back(Describe(*r));
    return rows;
}

// A block with two inputs and no outputs: 2 x 2 pin rows + the bottom border = 5 symbol lines.
void TwoInputBlock(CLDFBlock& fb) {
    fb.AddInput();
    fb.SetPinLabel("IN1", 1);
    fb.AddInput();
    fb.SetPinLabel("IN2", 1);
}

// The symbol lines the row gives its elements.
std::vector<int> SymbolHeights(CLDBranch& row) {
    // One entry per column, so the expected lists in the tests can be read side by side with the
    // words of Describe.
    std::vector<int> heights;
    row.GetSymbolHeights(LDDrawContext(), &heights);
    return heights;
}

// Text-2 lines + text-1 lines + the largest symbol height.
int RowHeight(CLDBranch& row) {
    int symbol = 0;
    row.GetMaxSymbolHeight(LDDrawContext(), &symbol);
    // With 0 the text maxima cover contacts as well as blocks, with 1 blocks only. The three
    // maxima may come from different elements: the row is as high as the worst of each part, not
    // as its highest element.
    return row.GetMaxText1Lines(0) + row.GetMaxText2Lines(0) + symbol;
}

class BranchTest : public ::testing::Test {
  protected:
    // The expected heights and widths are those of the default glyphs, so the table is filled
    // again before each test and does not depend on what ran earlier.
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
};

// ---------------------------------------------------------------------------------------------
// Construction

TEST_F(BranchTest, RowWithRungNumberStartsWithTheRail) {
    // A rung number given to the constructor puts the rail at column 0; the tests that need a row
    // without it pass -1.
    CLDBranch row(7);
    EXPECT_EQ(Describe(row), "rail");
    EXPECT_EQ(row.GetRungNumber(), 7); // the rail is a wiring cell: the row carries the number
    EXPECT_EQ(row.IsOpen(), 1);
    EXPECT_EQ(row.IsWired(), 0);
    EXPECT_EQ(row.GetNext(), nullptr);
    EXPECT_EQ(row.GetParent(), nullptr);
}

TEST_F(BranchTest, KeptCellsAreAppendedWithTheirColumnsUnlessTheRowOwnsElements) {
    // A holding row owns two contacts; other rows are given its cells with wiring around them.
    CLDBranch holder(-1);
    // Set before the contacts are added: a holding row puts no link between them, so B is at
    // column 1 here and not at column 2.
    holder.SetHolding();
    holder.AddContact(11);
    holder.AddContact(12);
    holder.GetElementAt(0)->SetText1("A");
    holder.GetElementAt(1)->SetText1("B");
    // Wiring and elements alternate, so A belongs at column 1 and B at column 3 of a row that
    // starts empty. The element cells refer to the holder's contacts and the others are plain
    // codes.
    const std::vector<LDCell> given = {LDCell::Of(LDWire::kRail), *holder.GetCellAt(0),
                                       LDCell::Of(LDWire::kLink), *holder.GetCellAt(1),
                                       LDCell::Of(LDWire::kEndOfRung)};
    struct Case {
        bool ownsOne; // the row has an element of its own before
        const char* expected;
    };
    const Case cases[] = {
        {false, "rail 11:A link 12:B eor"},
        // Such a row keeps none of another row's elements: only the wiring is appended.
        {true, "13 rail link eor"},
    };
    for (const Case& c : cases) {
        CLDBranch row(-1);
        // Numbered separately from the constructor, which would have added a rail of its own in
        // front of the given one. The number has to be there before the cells are appended,
        // because the elements take it over.
        row.SetRungNumber(4);
        if (c.ownsOne)
            row.AddContact(13);
        row.AppendKeptCells(given.size(), [&given](std::size_t i) { return given[i]; });
        EXPECT_EQ(Describe(row), c.expected);
        if (!c.ownsOne) {
            // The element itself is shared, not copied: seen through the holder, B has moved from
            // column 1 to column 3 and now belongs to rung 4.
            EXPECT_EQ(holder.GetElementAt(1)->GetColumn(), 3);
            EXPECT_EQ(holder.GetElementAt(1)->GetRung(), 4);
        }
        // Destroyed with the row, the kept elements stay the holder's.
    }
    // Both rows are gone by now, and the text can still be read only because they did not destroy
    // the holder's elements.
    EXPECT_STREQ(holder.GetElementAt(0)->GetText1(), "A");
}

TEST_F(BranchTest, PlacedCellsAreCopiedAsTheyAreUnlessTheRowOwnsElements) {
    // The elements were placed already: they know their columns in the row to be and their rung
    // (7), which the row's own rung number (4) does not change.
    CLDBranch holder(-1);
    holder.SetHolding();
    holder.AddContact(11);
    holder.AddContact(12);
    holder.GetElementAt(0)->SetText1("A");
    holder.GetElementAt(1)->SetText1("B");
    const std::vector<LDCell> given = {LDCell::Of(LDWire::kRail), *holder.GetCellAt(0),
                                       LDCell::Of(LDWire::kLink), *holder.GetCellAt(1),
                                       LDCell::Of(LDWire::kEndOfRung)};
    struct Case {
        bool ownsOne; // the row has an element of its own before
        int fillers;  // blank fillers the row has before
        const char* expected;
    };
    const Case cases[] = {
        {false, 0, "rail 11:A link 12:B eor"},
        // The cells go behind those the row has: the elements were placed at columns 3 and 5.
        {false, 2, "blank blank rail 11:A link 12:B eor"},
        // Such a row keeps none of another row's elements: only the wiring is appended.
        {true, 0, "13 rail link eor"},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 2; ++i) {
            // Gives the columns the elements will have in the new row: 1 and 3 without fillers, 3
            // and 5 behind two of them. Set again in each round, since the rounds share the
            // holder.
            holder.GetElementAt(i)->SetColumn(c.fillers + 1 + 2 * i);
            holder.GetElementAt(i)->SetRung(7);
        }
        {
            CLDBranch row(-1);
            row.SetRungNumber(4);
            if (c.ownsOne)
                row.AddContact(13);
            // The row is unwired, so these fillers are blanks; they shift the given cells two
            // columns to the right.
            for (int i = 0; i < c.fillers; ++i)
                row.AppendFiller(0);
            row.AppendPlacedCells(given.size(), [&given](std::size_t i) { return given[i]; });
            EXPECT_EQ(Describe(row), c.expected);
            // Destroyed here, the row leaves the kept elements to the holder.
        }
        for (int i = 0; i < 2; ++i) {
            // Appending placed cells must not write to the elements. Rung 7 still stands although
            // the row is rung 4, whereas AppendKeptCells would have changed both values.
            EXPECT_EQ(holder.GetElementAt(i)->GetColumn(), c.fillers + 1 + 2 * i);
            EXPECT_EQ(holder.GetElementAt(i)->GetRung(), 7);
        }
    }
    EXPECT_STREQ(holder.GetElementAt(0)->GetText1(), "A");
    EXPECT_STREQ(holder.GetElementAt(1)->GetText1(), "B");
}

TEST_F(BranchTest, RowWithoutRungNumberStartsEmpty) {
    CLDBranch row(-1);
    EXPECT_EQ(row.GetCount(), 0);
    EXPECT_EQ(row.GetFirst(), nullptr);
    EXPECT_EQ(row.GetLastElement(), nullptr);
    EXPECT_EQ(row.GetElementAt(0), nullptr);
    // An index before the row gives null just as one past its end does, so callers may step off
    // either side.
    EXPECT_EQ(row.GetElementAt(-1), nullptr);
    EXPECT_EQ(row.IsOpen(), 1);
    EXPECT_EQ(row.IsWired(), 0);
}

TEST_F(BranchTest, EveryElementCarriesTheRowsRungNumber) {
    CLDBranch railed(4);
    railed.AddContact(11);
    railed.AddCoil(5);
    railed.AddEndOfRung();
    CLDBranch bare(-1);
    // Set before the first element is added, for elements take the row's number as they are
    // appended.
    bare.SetRungNumber(9);
    bare.AddSynchro();
    bare.AddConnect(2);
    bare.AddContact(11);
    bare.AddContact(12);
    const std::pair<CLDBranch*, int> kRows[] = {{&railed, 4}, {&bare, 9}};
    // Wiring cells hold no element and are passed over; for them the row alone knows the number.
    for (auto [row, rung] : kRows)
        for (int c = 0; c < row->GetCount(); ++c)
            if (CLDElt* e = row->GetCellAt(c)->Element()) {
                EXPECT_EQ(e->GetRung(), rung) << "column " << c;
            }
}

// ---------------------------------------------------------------------------------------------
// Factory operations and the link rule

TEST_F(BranchTest, FactoryOperationsApplyTheLinkRule) {
    using Op = std::function<void(CLDBranch&)>;
    // The kinds are the numbers Describe prints: 11 for XIC, 16 for XIL and 5 for OTE.
    const Op xic = [](CLDBranch& r) { r.AddContact(11); };
    const Op xil = [](CLDBranch& r) { r.AddContact(16); };
    const Op ote = [](CLDBranch& r) { r.AddCoil(5); };
    const Op fb = [](CLDBranch& r) { r.AddFunctionBlock(); };
    const Op jmp = [](CLDBranch& r) { r.AddJump(); };
    const Op ret = [](CLDBranch& r) { r.AddReturn(); };
    const Op eor = [](CLDBranch& r) { r.AddEndOfRung(); };
    const Op vert = [](CLDBranch& r) { r.AddConnectVert(); };
    const Op fill = [](CLDBranch& r) { r.AddSynchro(); };
    const struct {
        const char* name;
        std::vector<Op> ops;
        const char* row;
    } kCases[] = {
        {"two contacts in series", {xic, xic}, "rail 11 link 11"},
        {"contact then coil", {xic, ote}, "rail 11 link 5"},
        {"coil then contact", {ote, xic}, "rail 5 link 11"},
        {"contact then block", {xic, fb}, "rail 11 link fb"},
        {"block then coil", {fb, ote}, "rail fb link 5"},
        {"no link before a jump", {xic, jmp}, "rail 11 jump"},
        {"no link after a jump", {jmp, xic}, "rail jump 11"},
        {"no link before a return", {xic, ret}, "rail 11 ret"},
        {"no link before the end of rung", {xic, eor}, "rail 11 eor"},
        {"no link before a vertical connection", {xic, vert}, "rail 11 vert"},
        {"no link after a filler", {fill, xic}, "rail blank 11"},
        {"link before an XIL behind a contact", {xic, xil}, "rail 11 link 16"},
        {"no link behind an XIL", {xil, xic}, "rail 16 11"},
        {"end of rung after a jump adds nothing", {xic, jmp, eor}, "rail 11 jump"},
        {"end of rung after a return adds nothing", {xic, ret, eor}, "rail 11 ret"},
    };
    // Whether a link is inserted depends on both sides: the row must end with something that needs
    // one, and the new element must accept one. A contact behind a contact gets a link, a jump
    // behind a contact gets none, and neither does a contact behind a jump.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        CLDBranch row(1);
        for (const Op& op : c.ops)
            op(row);
        EXPECT_EQ(Describe(row), c.row);
    }
}

TEST_F(BranchTest, AllContactAndCoilKindsAreKept) {
    // Each kind is added once in a fixed order, so the expected text shows both that the kind is
    // kept and where links were placed.
    CLDBranch row(1);
    for (int kind : {11, 12, 13, 14, 16})
        row.AddContact(kind);
    for (int kind : {5, 6, 7, 8, 9, 10})
        row.AddCoil(kind);
    // XIL (16) does not need a link, so none stands before the first coil.
    EXPECT_EQ(Describe(row),
              "rail 11 link 12 link 13 link 14 link 16 5 link 6 link 7 link 8 link 9 link 10");
}

TEST_F(BranchTest, EndOfRungOnAnEmptyRowBecomesItsFirstElement) {
    // Built with -1 and numbered afterwards to get a row that has a number but no rail.
    CLDBranch row(-1);
    row.SetRungNumber(3);
    row.AddEndOfRung();
    EXPECT_EQ(Describe(row), "eor");
    EXPECT_EQ(row.GetRungNumber(), 3); // the rail is a wiring cell: the row carries the number
}

TEST_F(BranchTest, NeedsLinkByKind) {
    CLDBranch row(1);
    // Null is what an empty row gives as its last element, so the first element of a row never
    // gets a link in front.
    EXPECT_EQ(row.NeedsLink(nullptr), 0);
    EXPECT_EQ(row.NeedsLink(row.GetFirst()), 0); // the rail
    row.AddContact(11);
    EXPECT_EQ(row.NeedsLink(row.GetLastElement()), 1);
    row.AddContact(11);
    // The row is now rail, contact, link, contact, which puts the link at column 2.
    EXPECT_EQ(row.NeedsLink(row.GetElementAt(2)), 1); // the link itself
    row.AddContact(16);
    EXPECT_EQ(row.NeedsLink(row.GetLastElement()), 0);
    // The block stands directly behind the XIL without a link, yet asks for one itself: the answer
    // depends on the element asked about and not on what comes before it.
    row.AddFunctionBlock();
    EXPECT_EQ(row.NeedsLink(row.GetLastElement()), 1);
    row.AddJump();
    EXPECT_EQ(row.NeedsLink(row.GetLastElement()), 0);
}

TEST_F(BranchTest, HasFunctionBlock) {
    CLDBranch row(1);
    row.AddContact(11);
    EXPECT_EQ(row.HasFunctionBlock(), 0);
    row.AddFunctionBlock();
    // With a coil behind it the block is no longer the last element, so the answer must come from
    // the whole row.
    row.AddCoil(5);
    EXPECT_EQ(row.HasFunctionBlock(), 1);
}

// ---------------------------------------------------------------------------------------------
// AddConnect

TEST_F(BranchTest, AddConnectAppendsByWhatTheRowEndsWith) {
    using Op = std::function<void(CLDBranch&)>;
    // The wired column holds the state expected after the call, which changes even in cases where
    // no element is appended.
    const struct {
        const char* name;
        Op prepare;
        int type;
        const char* row;
        int wired;
    } kCases[] = {
        {"type 1 after a contact", [](CLDBranch& r) { r.AddContact(11); }, 1, "rail 11 C1", 1},
        {"type 2 after a contact", [](CLDBranch& r) { r.AddContact(11); }, 2, "rail 11 C2", 1},
        {"type 3 after a contact is linked", [](CLDBranch& r) { r.AddContact(11); }, 3,
         "rail 11 link C3", 1},
        {"type 3 after a filler is not linked", [](CLDBranch& r) { r.AddSynchro(); }, 3,
         "rail blank C3", 1},
        {"nothing after a connect", [](CLDBranch& r) { r.AddConnect(1); }, 2, "rail C1", 1},
        {"nothing after a connect-end",
         [](CLDBranch& r) {
             r.AddContact(11);
             r.AddConnectEnd(1);
         },
         1, "rail 11 E1", 1},
        {"nothing after a vertical connection, unwired",
         [](CLDBranch& r) {
             // Wired by hand first, so that the expected 0 shows the refused connect cleared the
             // state and did not merely leave it alone.
             r.AddConnectVert();
             r.SetWired(1);
         },
         2, "rail vert", 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // The rows here have no parent, so the rule that changes a parent's connect does not come
        // into play.
        CLDBranch row(1);
        c.prepare(row);
        row.AddConnect(c.type);
        EXPECT_EQ(Describe(row), c.row);
        EXPECT_EQ(row.IsWired(), c.wired);
    }
}

TEST_F(BranchTest, AddConnectOnAnEmptyRowWires) {
    CLDBranch row(-1);
    // With nothing in front there is no link, and the connect becomes the first element.
    row.AddConnect(2);
    EXPECT_EQ(Describe(row), "C2");
    EXPECT_EQ(row.IsWired(), 1);
}

TEST_F(BranchTest, TypeTwoConnectTurnsTheParentsLastConnectToThree) {
    CLDBranch parent(-1);
    parent.AddSynchro();
    parent.AddConnect(2);
    CLDBranch child(-1);
    // The parent must be known before the connect is added, since the change is made during that
    // call.
    child.SetParent(&parent);
    // The parent already has two elements and the child reaches one, so this filler does not
    // lengthen the parent and its connect stays last.
    child.AddSynchro();
    child.AddConnect(2);
    EXPECT_EQ(Describe(parent), "blank C3");
    EXPECT_EQ(Describe(child), "blank C2");
}

TEST_F(BranchTest, ParentsConnectKeepsItsTypeOtherwise) {
    // Types 1 and 3 never change the parent; type 2 changes it only when the parent ends with
    // a connect.
    CLDBranch parent(-1);
    parent.AddSynchro();
    parent.AddConnect(2);
    CLDBranch child(-1);
    child.SetParent(&parent);
    // The child ends up with both other types, first 1 at its start and then 3 behind a contact,
    // while the parent's type 2 is compared afterwards.
    child.AddConnect(1);
    child.AddContact(11);
    child.AddConnect(3);
    EXPECT_EQ(Describe(parent), "blank C2");

    CLDBranch parent2(-1);
    parent2.AddConnect(2);
    // Covers the connect, so the parent no longer ends with one. A connect further left is not
    // searched for and keeps its type 2.
    parent2.AddContact(11);
    CLDBranch child2(-1);
    child2.SetParent(&parent2);
    child2.AddConnect(2);
    EXPECT_EQ(Describe(parent2), "C2 11");
}

// ---------------------------------------------------------------------------------------------
// AddConnectEnd

TEST_F(BranchTest, AddConnectEndTypeAndRefusals) {
    using Op = std::function<void(CLDBranch&)>;
    // An empty function tests false, which is how a case says that it has no row below.
    const Op none;
    // The flag matters only with a parent, where 1 gives type 2 and 0 gives type 3. Without a
    // parent a non-empty row gets type 1 for either flag. The later cases are refusals, where the
    // row must come out unchanged, mixed with near misses that are still closed.
    const struct {
        const char* name;
        bool withParent;
        Op fillRow;
        Op fillBelow; // empty: no row below
        int flag;
        const char* row;
    } kCases[] = {
        {"no parent: type 1", false, [](CLDBranch& r) { r.AddContact(11); }, none, 0, "11 E1"},
        {"no parent, flag 1: type 1", false, [](CLDBranch& r) { r.AddContact(11); }, none, 1,
         "11 E1"},
        {"parent, flag 1: type 2", true, [](CLDBranch& r) { r.AddContact(11); }, none, 1, "11 E2"},
        {"parent, flag 0: type 3", true, [](CLDBranch& r) { r.AddContact(11); }, none, 0, "11 E3"},
        {"empty row: type 2 first element", false, [](CLDBranch&) {}, none, 0, "E2"},
        {"already closed", false,
         [](CLDBranch& r) {
             r.AddContact(11);
             r.AddConnectEnd(0);
         },
         none, 0, "11 E1"},
        {"after a jump", false,
         [](CLDBranch& r) {
             r.AddContact(11);
             r.AddJump();
         },
         none, 0, "11 jump"},
        {"after a return", false,
         [](CLDBranch& r) {
             r.AddContact(11);
             r.AddReturn();
         },
         none, 0, "11 ret"},
        {"after a blank filler", false,
         [](CLDBranch& r) {
             // The row is not wired, so the filler is blank: there is no wire at the end that
             // could be closed.
             r.AddContact(11);
             r.AddSynchro();
         },
         none, 0, "11 blank"},
        {"after a wired filler", false,
         [](CLDBranch& r) {
             // Wired before the filler is added, because a filler takes the state at that moment.
             // This one carries the wire on, so the connect-end is accepted.
             r.AddContact(11);
             r.SetWired(1);
             r.AddSynchro();
         },
         none, 0, "11 wired E1"},
        {"row below ends with a jump past fillers", false, [](CLDBranch& r) { r.AddContact(11); },
         [](CLDBranch& b) {
             // The fillers behind the jump must be skipped when looking for what the row below
             // ends with. The jump is found, and the row above stays open.
             b.AddContact(11);
             b.AddJump();
             b.AddSynchro();
             b.AddSynchro();
         },
         0, "11"},
        {"row below ends with a return", false, [](CLDBranch& r) { r.AddContact(11); },
         [](CLDBranch& b) {
             b.AddConnect(2);
             b.AddReturn();
         },
         0, "11"},
        {"row below holds fillers only", false, [](CLDBranch& r) { r.AddContact(11); },
         [](CLDBranch& b) {
             // One blank and one wired filler: neither counts as an end, so a row of fillers gives
             // no reason to close the row above.
             b.AddSynchro();
             b.SetWired(1);
             b.AddSynchro();
         },
         0, "11"},
        {"row below ends with a connect-end", false, [](CLDBranch& r) { r.AddContact(11); },
         [](CLDBranch& b) {
             b.AddContact(11);
             b.AddConnectEnd(1);
         },
         0, "11 E1"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // New rows for each case, so neither elements nor the parent and row links carry over to
        // the next one.
        CLDBranch parent(-1);
        CLDBranch row(-1);
        CLDBranch below(-1);
        if (c.withParent)
            row.SetParent(&parent);
        c.fillRow(row);
        // The row below is filled before it is inserted, because AddConnectEnd looks at what that
        // row ends with.
        if (c.fillBelow) {
            c.fillBelow(below);
            row.InsertBelow(&below);
        }
        row.AddConnectEnd(c.flag);
        EXPECT_EQ(Describe(row), c.row);
    }
}

// ---------------------------------------------------------------------------------------------
// Fillers: AddSynchro and PadToNext

TEST_F(BranchTest, AddSynchroFollowsTheWiringState) {
    CLDBranch row(-1);
    row.AddSynchro();
    // The state is switched between the calls: the fillers already in the row keep the form they
    // were given, and only the next one follows the change.
    row.SetWired(1);
    row.AddSynchro();
    row.SetWired(0);
    row.AddSynchro();
    EXPECT_EQ(Describe(row), "blank wired blank");
}

TEST_F(BranchTest, AddSynchroLengthensEveryShorterAncestor) {
    CLDBranch grand(1);
    grand.SetWired(1);
    CLDBranch parent(-1);
    parent.AddSynchro();
    CLDBranch child(-1);
    child.SetWired(1);
    child.AddSynchro();
    // Linked only after the first fillers are in, so these could not lengthen the ancestors. All
    // three rows have one element at this point.
    parent.SetParent(&grand);
    child.SetParent(&parent);

    // The child grows from one element to two, so the parent and then the grandparent each get one
    // filler to catch up. The parent is unwired and gets a blank; the grandparent is wired and
    // gets a wired one.
    child.AddSynchro();
    // Each ancestor gets a filler of its own wiring state.
    EXPECT_EQ(Describe(child), "wired wired");
    EXPECT_EQ(Describe(parent), "blank blank");
    EXPECT_EQ(Describe(grand), "rail wired");
}

TEST_F(BranchTest, AddSynchroLeavesLongerAncestorsAlone) {
    CLDBranch parent(1);
    parent.AddContact(11);
    CLDBranch child(-1);
    child.SetParent(&parent);
    // Parent and child end up equal with two elements each. The parent would be lengthened only if
    // the child became longer.
    child.AddSynchro();
    child.AddSynchro();
    EXPECT_EQ(Describe(parent), "rail 11");
    EXPECT_EQ(child.GetCount(), 2);
}

TEST_F(BranchTest, AddSynchroThroughAHundredThousandAncestors) {
    // Every row of the chain as long as its parent: one filler at the bottom lengthens them all.
    const int depth = 100000;
    // The rows are held by pointer, so the parent addresses stay valid while the vector grows.
    std::vector<std::unique_ptr<CLDBranch>> rows;
    rows.push_back(std::make_unique<CLDBranch>(1));
    for (int i = 1; i < depth; ++i) {
        rows.push_back(std::make_unique<CLDBranch>(-1));
        // Added before the parent is set; the other way round each new filler could already reach
        // up the chain while it is being built.
        rows.back()->AddSynchro();
        rows.back()->SetParent(rows[i - 1].get());
    }
    // The effect has to travel from the bottom to the top row. A call nested per ancestor would be
    // 100000 deep here.
    rows.back()->AddSynchro();
    // Samples rows 0 to 99990 in steps of 9999. Each sampled row started with one element and must
    // have gained exactly one.
    for (int i = 0; i < depth; i += 9999)
        EXPECT_EQ(rows[i]->GetCount(), 2) << "row " << i;
    EXPECT_EQ(rows.front()->GetCount(), 2);
}

TEST_F(BranchTest, PadToNextFillsUpToTheRowBelowLessOne) {
    // Three elements, as many as the row has before padding. If padding reached the ancestors,
    // this one would grow to five.
    CLDBranch ancestor(-1);
    for (int i = 0; i < 3; ++i)
        ancestor.AddSynchro();
    CLDBranch row(-1);
    row.SetParent(&ancestor);
    row.AddContact(11);
    row.AddContact(11);
    CLDBranch below(-1);
    for (int i = 0; i < 6; ++i)
        below.AddSynchro();
    row.InsertBelow(&below);
    // Fillers follow the open state, not the wiring state, and do not lengthen the ancestors.
    row.SetWired(0);
    // The row below has 6 elements, so the target is 5. The row has 3, a contact, a link and a
    // contact, and gets two fillers. They are wired because the row is open, although its wiring
    // state is 0.
    row.PadToNext();
    EXPECT_EQ(Describe(row), "11 link 11 wired wired");
    EXPECT_EQ(ancestor.GetCount(), 3);

    CLDBranch closed(-1);
    closed.AddContact(11);
    CLDBranch below2(-1);
    for (int i = 0; i < 4; ++i)
        below2.AddSynchro();
    closed.InsertBelow(&below2);
    // The two states are set the opposite way from the row above: closed but wired. The target is
    // 4 - 1 = 3, so the single contact gets two fillers, and the closed state makes them blank.
    closed.SetOpen(0);
    closed.SetWired(1);
    closed.PadToNext();
    EXPECT_EQ(Describe(closed), "11 blank blank");
}

TEST_F(BranchTest, PadToNextWithoutALongerRowBelowDoesNothing) {
    CLDBranch alone(1);
    // Without a row below there is no length to pad to, and the row keeps only its rail.
    alone.PadToNext();
    EXPECT_EQ(Describe(alone), "rail");

    CLDBranch row(1);
    row.AddContact(11);
    CLDBranch below(-1);
    below.AddSynchro();
    below.AddSynchro();
    below.AddSynchro();
    row.InsertBelow(&below);
    row.PadToNext(); // 3 - 1 does not exceed 2
    EXPECT_EQ(Describe(row), "rail 11");
}

// ---------------------------------------------------------------------------------------------
// InsertBelow

TEST_F(BranchTest, InsertBelowAnEmptyPlace) {
    CLDBranch top(1);
    CLDBranch row(-1);
    // No row stood below before, so there is nothing to align with, and the new row stays empty.
    top.InsertBelow(&row);
    EXPECT_EQ(top.GetNext(), &row);
    EXPECT_EQ(row.GetCount(), 0);
}

TEST_F(BranchTest, InsertBelowBringsTheNewRowInLineWithTheRowItReplaces) {
    CLDBranch top(1);
    CLDBranch old(-1);
    // The old row becomes blank, C2, contact, E1: four elements ending with a connect-end.
    old.AddSynchro();
    old.AddConnect(2);
    old.AddContact(11);
    old.AddConnectEnd(1);
    top.InsertBelow(&old);

    CLDBranch row(-1);
    // The new row gets as many elements as the old one, three blanks and a vertical connection at
    // the column of the old connect-end. The wire of the old row can so pass through the new one.
    top.InsertBelow(&row);
    EXPECT_EQ(top.GetNext(), &row);
    EXPECT_EQ(row.GetNext(), nullptr); // the caller relinks the old row
    EXPECT_EQ(Describe(row), "blank blank blank vert");
}

TEST_F(BranchTest, InsertBelowARowEndingWithAVerticalConnection) {
    CLDBranch top(1);
    CLDBranch old(-1);
    old.AddSynchro();
    old.AddSynchro();
    // The old row has three elements with the vertical connection at column 2. The new row gets
    // two, so its own vertical connection stands one column further left than in the old row.
    old.AddConnectVert();
    top.InsertBelow(&old);

    CLDBranch row(-1);
    // Wired before the insertion, which shows that the added filler follows the new row's own
    // state.
    row.SetWired(1);
    top.InsertBelow(&row);
    EXPECT_EQ(Describe(row), "wired vert");
}

// ---------------------------------------------------------------------------------------------
// Rows built by instruction sequences

TEST_F(BranchTest, InstructionSequencesBuildAlignedRows) {
    // In the expected rows of a group, both connect-ends stand in the same column. With A and B
    // above and C below, the upper row reaches five elements and the lower one three, so two wired
    // fillers bring it to five and both ends land at column 5. In the nested case the second row
    // has C3 and E3, because it is followed by a further leg, while the last row closes with C2
    // and E2. A jump or return leaves the row above without a connect-end.
    const struct {
        const char* name;
        std::vector<std::string> tokens;
        std::vector<std::string> rows;
    } kCases[] = {
        {"series contacts on an empty rung", {"XIC A", "XIC B"}, {"rail 11:A link 11:B"}},
        {"contact, jump and end of rung", {"XIC A", "JMP L", "EOR"}, {"rail 11:A jump:L"}},
        {"block in series", {"XIC A", "FB", "OTE Y"}, {"rail 11:A link fb link 5:Y"}},
        {"two-row group",
         {"BST", "XIC A", "NXB", "XIC B", "BND", "OTE Y", "EOR"},
         {"rail C1 11:A E1 5:Y eor", "blank C2 11:B E2"}},
        {"nested three-row group",
         {"BST", "XIC A", "NXB", "BST", "XIC B", "NXB", "XIC C", "BND", "BND"},
         {"rail C1 11:A E1", "blank C3 11:B E3", "blank C2 11:C E2"}},
        {"CloseBranch fills the shorter lower row",
         {"BST", "XIC A", "XIC B", "NXB", "XIC C", "BND"},
         {"rail C1 11:A link 11:B E1", "blank C2 11:C wired wired E2"}},
        {"PadToNext fills the shorter upper row",
         {"BST", "XIC A", "NXB", "XIC C", "XIC D", "BND"},
         {"rail C1 11:A wired wired E1", "blank C2 11:C link 11:D E2"}},
        {"jump inside a branch closes nothing",
         {"BST", "XIC A", "NXB", "JMP L", "BND", "OTE Y"},
         {"rail C1 11:A link 5:Y", "blank C2 jump:L"}},
        {"return inside a branch closes nothing",
         {"BST", "XIC A", "NXB", "RET", "BND", "OTE Y", "EOR"},
         {"rail C1 11:A link 5:Y eor", "blank C2 ret"}},
        {"a short branch ending with a jump is filled with blanks",
         {"BST", "XIC A", "XIC B", "NXB", "JMP L", "BND"},
         {"rail C1 11:A link 11:B", "blank C2 jump:L blank blank"}},
        {"BND without BST closes the first row", {"XIC A", "BND"}, {"rail 11:A E1"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new rung per case, since instructions add to whatever rows the rung already has.
        CLDRung rung;
        rung.SetNumber(1);
        Build(rung, c.tokens);
        // The whole list is compared, so an extra or missing row fails as well as a wrong element.
        EXPECT_EQ(DescribeRows(rung), c.rows);
    }
}

TEST_F(BranchTest, GroupRowsAreClosedAndWiredAfterBnd) {
    CLDRung rung;
    rung.SetNumber(1);
    Build(rung, {"BST", "XIC A", "NXB", "XIC B", "BND"});
    std::vector<CLDBranch*> rows = Rows(rung);
    // Fatal, because the checks below index both rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->IsOpen(), 1);
    // BND closes the lower row but leaves the first one open: the elements after the group are
    // added there. The lower row still counts as wired, so open and wired are separate states.
    EXPECT_EQ(rows[1]->IsOpen(), 0);
    EXPECT_EQ(rows[1]->IsWired(), 1);
    EXPECT_EQ(rows[1]->GetParent(), rows[0]);
    EXPECT_EQ(rows[0]->GetParent(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Symbol heights evened out inside parallel groups

TEST_F(BranchTest, FunctionBlockRaisesItsGroupsSymbolHeights) {
    CLDRung rung;
    rung.SetNumber(1);
    Build(rung, {"BST", "FB", "NXB", "XIC B", "BND", "OTE Y", "EOR"}, TwoInputBlock);
    std::vector<CLDBranch*> rows = Rows(rung);
    ASSERT_EQ(rows.size(), 2u);
    // Fixes the columns first, since the height lists below mean nothing if the elements stand
    // elsewhere.
    ASSERT_EQ(Describe(*rows[0]), "rail C1 fb E1 5:Y eor");
    // The rail and what follows the group keep their height; the bottom row has no row below.
    EXPECT_EQ(SymbolHeights(*rows[0]), (std::vector<int>{1, 5, 5, 5, 1, 1}));
    // The block's 5 lines are not passed down: evening out works within one row.
    EXPECT_EQ(SymbolHeights(*rows[1]), (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(BranchTest, GroupHeightsStayAsMeasuredWithoutARowBelow) {
    CLDBranch row(1);
    row.AddConnect(1);
    row.AddFunctionBlock();
    // The cast holds because the block was added just before. Its pins are set afterwards and
    // still count, as the height is taken when the row is measured.
    TwoInputBlock(*static_cast<CLDFBlock*>(row.GetLastElement()));
    row.AddConnectEnd(1);
    ASSERT_EQ(Describe(row), "rail C1 fb E1");
    // The same kind of group as above but with no row below, so the connect and connect-end keep 1
    // and only the block has 5.
    EXPECT_EQ(SymbolHeights(row), (std::vector<int>{1, 1, 5, 1}));
}

TEST_F(BranchTest, AFurtherConnectBecomesTheGroupsStart) {
    CLDBranch row(1);
    CLDBranch below(-1);
    below.AddContact(11);
    // Evening out takes place only with a row below; what that row holds is not part of this test.
    row.InsertBelow(&below);
    row.AddConnect(1);
    row.AddFunctionBlock();
    TwoInputBlock(*static_cast<CLDFBlock*>(row.GetLastElement()));
    // Added directly behind the block, so the row has two connects and only one connect-end to
    // close them.
    row.AddConnect(1);
    row.AddContact(11);
    row.AddConnectEnd(1);
    // The connect-end at column 5 raises the columns from the second connect, 3 to 5, while the
    // first connect at column 1 keeps its own height.
    ASSERT_EQ(Describe(row), "rail C1 fb C1 11 E1");
    // The block's height is kept across the second connect, which starts the group.
    EXPECT_EQ(SymbolHeights(row), (std::vector<int>{1, 1, 5, 5, 5, 5}));
}

TEST_F(BranchTest, EachConnectEndResetsTheLargestHeight) {
    CLDBranch row(1);
    CLDBranch below(-1);
    below.AddContact(11);
    row.InsertBelow(&below);
    row.AddConnect(1);
    row.AddFunctionBlock();
    TwoInputBlock(*static_cast<CLDFBlock*>(row.GetLastElement()));
    // Ends the first group: columns 1 to 3 take the block's 5 lines, and the largest height starts
    // over. Otherwise the second group, which has contacts only, would be raised to 5 as well.
    row.AddConnectEnd(1);
    row.AddContact(11);
    row.AddConnect(1);
    row.AddContact(11);
    row.AddConnectEnd(1);
    ASSERT_EQ(Describe(row), "rail C1 fb E1 11 C1 11 E1");
    EXPECT_EQ(SymbolHeights(row), (std::vector<int>{1, 5, 5, 5, 1, 1, 1, 1}));
}

TEST_F(BranchTest, ConnectWithoutConnectEndChangesNothing) {
    CLDBranch row(1);
    CLDBranch below(-1);
    below.AddContact(11);
    row.InsertBelow(&below);
    row.AddConnect(1);
    row.AddFunctionBlock();
    TwoInputBlock(*static_cast<CLDFBlock*>(row.GetLastElement()));
    // The heights are raised when a connect-end is met. None follows here, so the connect stays at
    // 1 beside a block of 5.
    EXPECT_EQ(SymbolHeights(row), (std::vector<int>{1, 1, 5}));
}

// ---------------------------------------------------------------------------------------------
// Queries

TEST_F(BranchTest, CountRange) {
    CLDBranch four(-1);
    for (int i = 0; i < 4; ++i)
        four.AddSynchro();
    CLDBranch two(-1);
    two.AddSynchro();
    two.AddSynchro();
    // Counts the elements strictly between the two columns, with the upper one cut to the row's
    // length. For four elements, 2 to 5 becomes 4 - 2 - 1 = 1 and 3 to 4 gives 0. A start outside
    // the row gives -1, so for two elements 2 to 5 is refused while 0 to 9 gives 2 - 0 - 1 = 1.
    const struct {
        CLDBranch* row;
        int from, to, expected;
    } kCases[] = {
        {&four, 2, 5, 1},  {&four, 0, 4, 3},   {&four, 0, 2, 1}, {&four, 3, 4, 0},
        {&four, 4, 6, -1}, {&four, -1, 3, -1}, {&two, 2, 5, -1}, {&two, 0, 9, 1},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.row->CountRange(c.from, c.to), c.expected)
            << "count " << c.row->GetCount() << ", range " << c.from << " to " << c.to;
}

TEST_F(BranchTest, MaxSymbolHeightGivesTheFirstTallestElement) {
    CLDBranch row(-1);
    row.AddContact(11);
    row.AddFunctionBlock();
    TwoInputBlock(*static_cast<CLDFBlock*>(row.GetLastElement()));
    row.AddFunctionBlock();
    TwoInputBlock(*static_cast<CLDFBlock*>(row.GetLastElement()));
    ASSERT_EQ(Describe(row), "11 link fb link fb");
    // Starts at a value no row can have, so a call that does not write the height is noticed.
    int height = -1;
    // The blocks at columns 2 and 4 are equally tall; the first one wins, so a later element must
    // be taller to replace it.
    EXPECT_EQ(row.GetMaxSymbolHeight(LDDrawContext(), &height), 2);
    EXPECT_EQ(height, 5);
}

TEST_F(BranchTest, EmptyRowMeasuresZero) {
    CLDBranch row(-1);
    // The call must set the height to 0 even when there is no element to measure.
    int height = -1;
    EXPECT_EQ(row.GetMaxSymbolHeight(LDDrawContext(), &height), 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(row.GetMaxText1Lines(0), 0);
    EXPECT_EQ(row.GetMaxText2Lines(0), 0);
    EXPECT_EQ(row.GetTotalWidth(LDDrawContext()), 0);
    EXPECT_EQ(RowHeight(row), 0);
    // Column 0 is already outside an empty row, hence -1 and not 0.
    EXPECT_EQ(row.CountRange(0, 1), -1);
    EXPECT_EQ(row.HasFunctionBlock(), 0);
}

TEST_F(BranchTest, TextLinesWidthAndHeightOfARow) {
    CLDBranch row(1);
    row.AddContact(11);
    row.GetLastElement()->SetText1(std::string(40, 'a').c_str()); // two text lines, 32 wide
    row.AddContact(11);
    row.GetLastElement()->SetText1("B");
    // The second contact has the only second text and the first contact the longest first text, so
    // the two maxima come from different elements.
    row.GetLastElement()->SetText2("second");
    LDDrawContext ctx;
    EXPECT_EQ(row.GetMaxText1Lines(0), 2);
    EXPECT_EQ(row.GetMaxText2Lines(0), 1);
    EXPECT_EQ(row.GetMaxText1Lines(1), 0); // no block
    EXPECT_EQ(row.GetMaxText2Lines(1), 0);
    // rail 3, the long contact 32 + 1, the link 5, B: second text "second" is 7 wide, + 1.
    EXPECT_EQ(row.GetTotalWidth(LDDrawContext()), 3 + 33 + 5 + 8);
    // One line of second text, two of first text and one symbol line: 4 in total.
    EXPECT_EQ(RowHeight(row), 1 + 2 + 1);
}

TEST_F(BranchTest, BlockLinesCountForBlocksOnly) {
    CLDBranch row(1);
    row.AddContact(11);
    // Two text lines on the contact, more than the block's one, so the two kinds of question below
    // must give different answers.
    row.GetLastElement()->SetText1(std::string(40, 'a').c_str());
    row.AddFunctionBlock();
    CLDFBlock& fb = *static_cast<CLDFBlock*>(row.GetLastElement());
    fb.SetText1("TON");
    fb.SetText2("T4");
    TwoInputBlock(fb);
    // The block: one line above the box, the top border and one line of its first text.
    EXPECT_EQ(row.GetMaxText1Lines(1), 1);
    EXPECT_EQ(row.GetMaxText2Lines(1), 2);
    // Over the whole row the contact's two lines win; asked for blocks only, the same row gave 1.
    EXPECT_EQ(row.GetMaxText1Lines(0), 2);
    EXPECT_EQ(row.GetMaxText2Lines(0), 2);
    // The contact supplies the two lines of first text and the block the two of second text and
    // the five symbol lines, which makes 9.
    EXPECT_EQ(RowHeight(row), 2 + 2 + 5);
}

TEST_F(BranchTest, ListedMarks) {
    CLDBranch row(1);
    row.AddContact(11);
    row.AddCoil(5);
    // Contact and coil stand at columns 1 and 3, with the rail at 0 and the link at 2.
    row.GetElementAt(1)->SetListed(1);
    row.GetElementAt(3)->SetListed(1);
    row.ClearListed();
    // Asks the rail and the link too, so wiring cells must also answer 0.
    for (int c = 0; c < row.GetCount(); ++c)
        EXPECT_EQ(row.GetElementAt(c)->IsListed(), 0) << "column " << c;
}

} // namespace

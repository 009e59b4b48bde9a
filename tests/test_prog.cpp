// The program (path, rung chain, numbering, the rings of equal operands) and its page constraint.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "program/Constraint.h"
#include "program/Prog.h"
#include "support/TestSupport.h"

namespace {

// Turns null into a visible marker so that a getter's result can be compared with a std::string,
// and a missing text is not mistaken for an empty one.
std::string Text(const char* text) { return text != nullptr ? text : "<null>"; }

// The lines kept in a list, in their order, as "R<rung>:<symbol>".
std::vector<std::string> LinesOf(const LDRingMembers& list) {
    std::vector<std::string> lines;
    LDRingMembers::Cursor cursor(list);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const LDRingMembers::Line line = cursor.Next();
        lines.push_back("R" + std::to_string(line.rung) + ":" + std::to_string(line.symbol));
    }
    return lines;
}

// The kinds of the uses of a program's rings, as the program numbered their symbols: the line
// "R<rung>:<symbol>" of each use with its symbol's number replaced by the kind of the element
// the program keeps to draw it (which must be in a ring).
std::vector<std::string> KindsOf(const CLDProg& prog) {
    std::vector<std::string> lines;
    const LDRingMembers* members = prog.GetRingMembers();
    if (members == nullptr)
        return lines;
    const std::vector<CLDElt*>& symbols = prog.GetSymbolElements();
    LDRingMembers::Cursor cursor(*members);
    for (std::size_t i = 0; i < members->size(); ++i) {
        const LDRingMembers::Line line = cursor.Next();
        const CLDElt* drawn = line.symbol < symbols.size() ? symbols[line.symbol] : nullptr;
        lines.push_back("R" + std::to_string(line.rung) + ":" +
                        (drawn == nullptr                    ? std::string("none")
                         : drawn->GetSameOperand() == nullptr ? std::string("not in a ring")
                                                              : std::to_string(drawn->GetKind())));
    }
    return lines;
}

// The numbers kept in a list, in their order.
std::vector<std::uint32_t> NumbersOf(const LDRingMembers& list) {
    std::vector<std::uint32_t> numbers;
    for (std::size_t i = 0; i < list.size(); ++i)
        numbers.push_back(list.Number(i));
    return numbers;
}

class ProgTest : public testing::Test {
protected:
    // Runs before each test body, so programs start from the same glyphs whatever an earlier test
    // in the same process has set.
    void SetUp() override { ldtest::UseDefaultGlyphs(); }

    // Appends a rung holding one contact (or a coil, by its kind) with the given texts (null:
    // not set); returns it.
    static CLDElt* AddContactRung(CLDProg& prog, const char* text1, const char* text2,
                                  int kind = 11) {
        prog.AddRung("rung");
        CLDBranch* row = prog.GetLastRung()->GetCurrentRow();
        if (kind >= 11)
            row->AddContact(kind);
        else
            row->AddCoil(kind);
        CLDElt* contact = row->GetLastElement();
        if (text1 != nullptr)
            contact->SetText1(text1);
        if (text2 != nullptr)
            contact->SetText2(text2);
        return contact;
    }
};

// ---- Path and links ----

TEST_F(ProgTest, SetPathKeepsAnExactCopy) {
    CLDProg prog;
    EXPECT_EQ(prog.GetPath(), nullptr);
    std::string path = "dir/Program One.lad";
    EXPECT_EQ(prog.SetPath(path.c_str()), 1);
    path[0] = 'X'; // the program holds its own copy
    EXPECT_EQ(Text(prog.GetPath()), "dir/Program One.lad");
    // A second path replaces the first; the call does not refuse because a path is already there.
    EXPECT_EQ(prog.SetPath("other.lad"), 1);
    EXPECT_EQ(Text(prog.GetPath()), "other.lad");
}

// Null and empty both return 0 and change nothing: a new program still has no path, and one that
// has a path keeps it.
TEST_F(ProgTest, SetPathRefusesNullAndEmpty) {
    CLDProg prog;
    EXPECT_EQ(prog.SetPath(nullptr), 0);
    EXPECT_EQ(prog.GetPath(), nullptr);
    EXPECT_EQ(prog.SetPath(""), 0);
    EXPECT_EQ(prog.GetPath(), nullptr);
    ASSERT_EQ(prog.SetPath("kept.lad"), 1);
    EXPECT_EQ(prog.SetPath(nullptr), 0);
    EXPECT_EQ(prog.SetPath(""), 0);
    EXPECT_EQ(Text(prog.GetPath()), "kept.lad");
}

// 5000 characters exceed the usual path limits, so a copy through a fixed buffer of such a size
// would be cut and fail here.
TEST_F(ProgTest, LongPathIsKeptWhole) {
    CLDProg prog;
    std::string path(5000, 'p');
    ASSERT_EQ(prog.SetPath(path.c_str()), 1);
    EXPECT_EQ(Text(prog.GetPath()), path);
}

// The result says whether a link is present after the call, not whether the call worked. Clearing
// with null therefore returns 0 although the link is removed as asked.
TEST_F(ProgTest, ListLinksReportWhetherTheyAreSet) {
    CLDProg a;
    CLDProg b;
    EXPECT_EQ(a.SetNext(&b), 1);
    EXPECT_EQ(b.SetPrev(&a), 1);
    EXPECT_EQ(a.GetNext(), &b);
    EXPECT_EQ(b.GetPrev(), &a);
    EXPECT_EQ(a.SetNext(nullptr), 0);
    EXPECT_EQ(a.GetNext(), nullptr);
    EXPECT_EQ(b.SetPrev(nullptr), 0);
    EXPECT_EQ(b.GetPrev(), nullptr);
}

// ---- Rungs ----

TEST_F(ProgTest, RungsAreNumberedFromOneInOrder) {
    CLDProg prog;
    EXPECT_EQ(prog.GetFirstRung(), nullptr);
    EXPECT_EQ(prog.GetLastRung(), nullptr);
    prog.AddRung(""); // an empty comment still opens rung 1
    for (int i = 2; i <= 10; ++i)
        prog.AddRung(("rung " + std::to_string(i)).c_str());

    std::vector<CLDRung*> rungs;
    for (CLDRung* rung = prog.GetFirstRung(); rung != nullptr; rung = rung->GetNext())
        rungs.push_back(rung);
    // Stops the test here if the count differs, since the loop below indexes all ten entries.
    ASSERT_EQ(rungs.size(), 10u);
    EXPECT_EQ(Text(rungs[0]->GetComment()), "");
    EXPECT_EQ(rungs[0]->GetPrev(), nullptr);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(rungs[i]->GetNumber(), i + 1);
        // The first rung is left out because it has no predecessor and its comment is empty; both
        // are checked above.
        if (i > 0) {
            EXPECT_EQ(rungs[i]->GetPrev(), rungs[i - 1]);
            EXPECT_EQ(Text(rungs[i]->GetComment()), "rung " + std::to_string(i + 1));
        }
    }
    EXPECT_EQ(prog.GetLastRung(), rungs[9]);
    EXPECT_EQ(rungs[9]->GetNumber(), 10);
}

// With a single rung, both ends of the chain must be the same object, numbered 1.
TEST_F(ProgTest, OneRungIsFirstAndLast) {
    CLDProg prog;
    prog.AddRung("only");
    ASSERT_NE(prog.GetFirstRung(), nullptr);
    EXPECT_EQ(prog.GetLastRung(), prog.GetFirstRung());
    EXPECT_EQ(prog.GetFirstRung()->GetNumber(), 1);
    EXPECT_EQ(prog.GetFirstRung()->GetFirstRow(), nullptr); // rows come with instructions
}

// A null comment still opens and numbers a rung, but its comment reads back as null, whereas an
// empty one reads back as "".
TEST_F(ProgTest, NullCommentOpensARungWithoutComment) {
    CLDProg prog;
    prog.AddRung("first");
    prog.AddRung(nullptr);
    ASSERT_NE(prog.GetLastRung(), prog.GetFirstRung());
    EXPECT_EQ(prog.GetLastRung()->GetComment(), nullptr);
    EXPECT_EQ(prog.GetLastRung()->GetNumber(), 2);
}

TEST_F(ProgTest, CommentIsCopiedWhole) {
    CLDProg prog;
    std::string comment(3000, 'c');
    // A line break in the middle must be kept as an ordinary character and must not end the
    // comment.
    comment[1500] = '\n';
    prog.AddRung(comment.c_str());
    comment[0] = 'X';
    // The source now begins with 'X', so the expected text is rebuilt from the original first
    // letter and the unchanged rest.
    EXPECT_EQ(Text(prog.GetLastRung()->GetComment()), std::string("c") + comment.substr(1));
}

// ---- Rings of equal operands ----

TEST_F(ProgTest, ThreeUsesFormARingInRungOrder) {
    CLDProg prog;
    std::vector<CLDElt*> contacts;
    for (int rung = 1; rung <= 8; ++rung) {
        // "A" is used in rungs 2, 5 and 7; the other rungs get names of their own such as "B1".
        // All eight share the second text "X", so a match on that text alone would wrongly join
        // them.
        bool use = rung == 2 || rung == 5 || rung == 7;
        contacts.push_back(AddContactRung(prog, use ? "A" : ("B" + std::to_string(rung)).c_str(),
                                          "X"));
    }
    // Linking works on the elements present at the time of the call, so it comes after the last
    // rung and its texts.
    prog.LinkOperands();
    CLDElt* r2 = contacts[1];
    CLDElt* r5 = contacts[4];
    CLDElt* r7 = contacts[6];
    EXPECT_EQ(r2->GetSameOperand(), r5);
    EXPECT_EQ(r5->GetSameOperand(), r7);
    EXPECT_EQ(r7->GetSameOperand(), r2);
    // These are indexes from zero, standing for rungs 1, 3, 4, 6 and 8. An operand used once has a
    // null link, not a link to itself.
    for (int i : {0, 2, 3, 5, 7})
        EXPECT_EQ(contacts[i]->GetSameOperand(), nullptr) << "rung " << i + 1;
    // Elements without texts (rails) stay unlinked.
    EXPECT_EQ(prog.GetFirstRung()->GetFirstRow()->GetFirst()->GetSameOperand(), nullptr);
}

// The first and third contacts form a ring of two and point at each other. The one between them
// differs in the second text and is passed over.
TEST_F(ProgTest, BothTextsMustBeEqual) {
    CLDProg prog;
    CLDElt* first = AddContactRung(prog, "A", "X");
    CLDElt* other = AddContactRung(prog, "A", "Y");
    CLDElt* third = AddContactRung(prog, "A", "X");
    CLDElt* lower = AddContactRung(prog, "a", "X"); // case counts
    prog.LinkOperands();
    EXPECT_EQ(first->GetSameOperand(), third);
    EXPECT_EQ(third->GetSameOperand(), first);
    EXPECT_EQ(other->GetSameOperand(), nullptr);
    EXPECT_EQ(lower->GetSameOperand(), nullptr);
}

// "AB" with "C" and "A" with "BC" both join to "ABC", so a key built by plain concatenation would
// link them. The third contact has the first one's texts in reverse order, which must not match
// either.
TEST_F(ProgTest, TextsAreComparedAsAPairNotJoined) {
    CLDProg prog;
    CLDElt* ab = AddContactRung(prog, "AB", "C");
    CLDElt* a = AddContactRung(prog, "A", "BC");
    CLDElt* swapped = AddContactRung(prog, "C", "AB");
    prog.LinkOperands();
    EXPECT_EQ(ab->GetSameOperand(), nullptr);
    EXPECT_EQ(a->GetSameOperand(), nullptr);
    EXPECT_EQ(swapped->GetSameOperand(), nullptr);
}

// Each incomplete contact appears twice, to show that two missing texts do not count as equal. The
// complete one stays unlinked because no other contact has both of its texts.
TEST_F(ProgTest, ElementWithoutSecondTextIsNeverLinked) {
    CLDProg prog;
    CLDElt* noText2 = AddContactRung(prog, "A", nullptr);
    CLDElt* full = AddContactRung(prog, "A", "X");
    CLDElt* noText2Again = AddContactRung(prog, "A", nullptr);
    CLDElt* noText1 = AddContactRung(prog, nullptr, "X");
    CLDElt* noText1Again = AddContactRung(prog, nullptr, "X");
    prog.LinkOperands();
    for (CLDElt* e : {noText2, full, noText2Again, noText1, noText1Again})
        EXPECT_EQ(e->GetSameOperand(), nullptr);
}

TEST_F(ProgTest, RingFollowsRowsFromTheTopThenColumns) {
    // One rung: BST A NXB A BND A, so the first row holds A at column 2 and A after the
    // connect-end, the row below A at column 2. Scan order: upper row left to right, then lower.
    CLDProg prog;
    prog.AddRung("branches");
    CLDRung* rung = prog.GetLastRung();
    // Asks for the current row on each call, because the branch steps in between change which row
    // is current. A row kept from the start would receive all three contacts.
    auto addA = [&]() {
        CLDBranch* row = rung->GetCurrentRow();
        row->AddContact(11);
        row->GetLastElement()->SetText1("A");
        row->GetLastElement()->SetText2("X");
        return row->GetLastElement();
    };
    rung->OpenBranch();
    CLDElt* upperFirst = addA();
    // From here contacts go to the row below, until the branch is closed and the upper row is
    // selected again.
    rung->SelectNextOpenRow();
    rung->GetCurrentRow()->AddConnect(2);
    CLDElt* lower = addA();
    rung->GetCurrentRow()->CloseBranch();
    rung->SelectOpenRow();
    // The upper row is padded before the connect-end is added, so that its second contact lands
    // further right than the contact below.
    rung->GetCurrentRow()->PadToNext();
    rung->GetCurrentRow()->AddConnectEnd(0);
    CLDElt* upperSecond = addA();
    CLDElt* nextRung = AddContactRung(prog, "A", "X");

    ASSERT_NE(rung->GetFirstRow()->GetNext(), nullptr);
    // Without this the test would prove nothing about order: a scan by columns would meet the
    // lower contact before the second upper one. Only when that one lies further right do the two
    // orders give different rings.
    ASSERT_GT(upperSecond->GetColumn(), lower->GetColumn());
    prog.LinkOperands();
    EXPECT_EQ(upperFirst->GetSameOperand(), upperSecond);
    EXPECT_EQ(upperSecond->GetSameOperand(), lower);
    // The ring leaves the lower row for the next rung and closes at the very first use, so it
    // spans rows and rungs alike.
    EXPECT_EQ(lower->GetSameOperand(), nextRung);
    EXPECT_EQ(nextRung->GetSameOperand(), upperFirst);
}

TEST_F(ProgTest, SeveralOperandsGetSeparateRings) {
    CLDProg prog;
    std::vector<CLDElt*> e;
    // The uses of "A" and "B" are interleaved, so linking has to keep the last use of each operand
    // apart. Joining neighbours would mix the two rings.
    for (const char* name : {"A", "B", "A", "C", "B", "A", "B"})
        e.push_back(AddContactRung(prog, name, "t"));
    prog.LinkOperands();
    // A: 0 -> 2 -> 5 -> 0; B: 1 -> 4 -> 6 -> 1; C alone.
    EXPECT_EQ(e[0]->GetSameOperand(), e[2]);
    EXPECT_EQ(e[2]->GetSameOperand(), e[5]);
    EXPECT_EQ(e[5]->GetSameOperand(), e[0]);
    EXPECT_EQ(e[1]->GetSameOperand(), e[4]);
    EXPECT_EQ(e[4]->GetSameOperand(), e[6]);
    EXPECT_EQ(e[6]->GetSameOperand(), e[1]);
    EXPECT_EQ(e[3]->GetSameOperand(), nullptr);
}

TEST_F(ProgTest, LongTextsAreComparedWhole) {
    CLDProg prog;
    std::string name(1000, 'n');
    std::string other = name;
    // The names differ at index 999, their last character, so comparing lengths or a leading part
    // is not enough to tell them apart.
    other[999] = 'm';
    CLDElt* a = AddContactRung(prog, name.c_str(), "X");
    CLDElt* b = AddContactRung(prog, other.c_str(), "X");
    CLDElt* c = AddContactRung(prog, name.c_str(), "X");
    prog.LinkOperands();
    EXPECT_EQ(a->GetSameOperand(), c);
    EXPECT_EQ(c->GetSameOperand(), a);
    EXPECT_EQ(b->GetSameOperand(), nullptr);
}

// Linking must cope with an empty program and with a rung that has no rows, and must not create a
// row while looking through it.
TEST_F(ProgTest, ProgramWithoutRungsLinksNothing) {
    CLDProg prog;
    prog.LinkOperands();
    prog.AddRung("comment only");
    prog.LinkOperands();
    EXPECT_EQ(prog.GetFirstRung()->GetFirstRow(), nullptr);
}

TEST_F(ProgTest, ManyUsesOfOneOperandAreLinkedInOneRing) {
    const int kUses = 20000;
    CLDProg prog;
    std::vector<CLDElt*> uses;
    uses.reserve(kUses);
    for (int i = 0; i < kUses; ++i)
        uses.push_back(AddContactRung(prog, "Start", "Motor"));
    prog.LinkOperands();
    for (int i = 0; i < kUses; ++i)
        ASSERT_EQ(uses[i]->GetSameOperand(), uses[(i + 1) % kUses]) << i;
}

TEST_F(ProgTest, RingsStayRightWhileTheOperandIndexGrows) {
    // 5,000 operands used three times each, far apart: the index of operands is rebuilt larger
    // several times while uses are still to come.
    const int kOperands = 5000;
    CLDProg prog;
    std::vector<CLDElt*> uses;
    // The rounds form the outer loop, so the uses of one operand lie 5,000 rungs apart: "I_0" is
    // found at indexes 0, 5,000 and 10,000.
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < kOperands; ++i)
            uses.push_back(AddContactRung(prog, ("I_" + std::to_string(i)).c_str(), "Limit"));
    prog.LinkOperands();
    // Every ring is checked, since an operand lost while the index grows would leave a null or
    // wrong link in just a few of them.
    for (int i = 0; i < kOperands; ++i) {
        CLDElt* a = uses[i];
        CLDElt* b = uses[kOperands + i];
        CLDElt* c = uses[2 * kOperands + i];
        ASSERT_EQ(a->GetSameOperand(), b) << i;
        ASSERT_EQ(b->GetSameOperand(), c) << i;
        ASSERT_EQ(c->GetSameOperand(), a) << i;
    }
}

TEST_F(ProgTest, TextsAroundTheShortTextLengthAreComparedWhole) {
    // Texts of 15 characters are kept inside the element, of 16 on the heap; names that differ
    // only in their last character, or only in length, are different operands.
    CLDProg prog;
    const std::string s15(15, 'a');
    const std::string s16(16, 'a');
    const std::string s16b = std::string(15, 'a') + "b";
    // The contacts a and b differ in the length of the first text, b and c in its last character,
    // and a and d in the last character of the second text. Only the repeats a2 and b2 may find a
    // partner.
    CLDElt* a = AddContactRung(prog, s15.c_str(), s16.c_str());
    CLDElt* b = AddContactRung(prog, s16.c_str(), s16.c_str());
    CLDElt* c = AddContactRung(prog, s16b.c_str(), s16.c_str());
    CLDElt* d = AddContactRung(prog, s15.c_str(), s16b.c_str());
    CLDElt* a2 = AddContactRung(prog, s15.c_str(), s16.c_str());
    CLDElt* b2 = AddContactRung(prog, s16.c_str(), s16.c_str());
    prog.LinkOperands();
    EXPECT_EQ(a->GetSameOperand(), a2);
    EXPECT_EQ(a2->GetSameOperand(), a);
    EXPECT_EQ(b->GetSameOperand(), b2);
    EXPECT_EQ(b2->GetSameOperand(), b);
    EXPECT_EQ(c->GetSameOperand(), nullptr);
    EXPECT_EQ(d->GetSameOperand(), nullptr);
}

TEST_F(ProgTest, TextsOfEveryLengthAreComparedWhole) {
    // For every length from 1 to 40 characters (an element keeps no empty text), in either
    // text: two uses of one name (separate copies) form a ring; names that differ from it in
    // the first, middle or last character only, or that are one character longer, are
    // operands of their own.
    CLDProg prog;
    struct Case {
        std::size_t length;
        bool inText1;
        CLDElt* first;
        CLDElt* second;
        std::vector<CLDElt*> others;
    };
    std::vector<Case> cases;
    for (std::size_t length = 1; length <= 40; ++length) {
        for (bool inText1 : {true, false}) {
            std::string name;
            for (std::size_t i = 0; i < length; ++i)
                name += static_cast<char>('a' + (i * 7 + length) % 26);
            auto add = [&](const std::string& text) {
                return inText1 ? AddContactRung(prog, text.c_str(), "X")
                               : AddContactRung(prog, "Y", text.c_str());
            };
            Case c{length, inText1, add(name), nullptr, {}};
            std::vector<std::size_t> changed = {0};
            if (length / 2 != 0)
                changed.push_back(length / 2);
            if (length - 1 != length / 2 && length - 1 != 0)
                changed.push_back(length - 1);
            for (std::size_t at : changed) {
                std::string other = name;
                other[at] = other[at] == 'Z' ? 'W' : 'Z';
                c.others.push_back(add(other));
            }
            c.others.push_back(add(name + "Q"));
            c.second = add(std::string(name));
            cases.push_back(c);
        }
    }
    prog.LinkOperands();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "length " << c.length << " in text "
                                        << (c.inText1 ? 1 : 2));
        EXPECT_EQ(c.first->GetSameOperand(), c.second);
        EXPECT_EQ(c.second->GetSameOperand(), c.first);
        for (CLDElt* other : c.others)
            EXPECT_EQ(other->GetSameOperand(), nullptr);
    }
}

TEST_F(ProgTest, TextsSetAgainAreComparedByTheirLastValue) {
    // An element whose texts were first set to something else (longer, kept on the heap,
    // shorter, of the same length) has the same operand as one given its last texts at once,
    // and not the operand of its earlier texts.
    struct Case {
        const char* before1;
        const char* before2;
        const char* text1;
        const char* text2;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKLM", "abcdefghijklmno", "AB", "ab"},                 // longest inline
        {"ABCDEFGHIJKLMNOPQRSTU", "abcdefghijklmnopqrstu", "AB", "ab"}, // on the heap
        {"A", "a", "ABCDEFGHIJKLM", "abcdefghijklmno"},                  // shorter before
        {"XYZ", "xyz", "ABC", "abc"},                                      // same lengths
        {"ABCDEFGHIJKLM", "abcdefghijklmno", "ABCDEFGHIJKLMNOPQ", "abcdefghijklmnopq"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text1 << " - " << c.text2);
        CLDProg prog;
        CLDElt* earlier = AddContactRung(prog, c.before1, c.before2);
        CLDElt* setAgain = AddContactRung(prog, c.before1, c.before2);
        ASSERT_EQ(setAgain->SetText1(c.text1), 1);
        ASSERT_EQ(setAgain->SetText2(c.text2), 1);
        CLDElt* direct = AddContactRung(prog, c.text1, c.text2);
        prog.LinkOperands();
        EXPECT_EQ(setAgain->GetSameOperand(), direct);
        EXPECT_EQ(direct->GetSameOperand(), setAgain);
        EXPECT_EQ(earlier->GetSameOperand(), nullptr);
    }
}

TEST_F(ProgTest, RingMembersAreKeptInScanOrderWithTheirRings) {
    CLDProg prog;
    std::vector<CLDElt*> e;
    // Rungs 1 to 8, one use each: contacts (11, 12) and coils (5, 9).
    const std::vector<std::pair<const char*, int>> uses = {
        {"A", 11}, {"B", 5}, {"A", 12}, {"C", 11}, {"B", 11}, {"A", 11}, {"D", 9}, {"B", 9}};
    for (const auto& use : uses)
        e.push_back(AddContactRung(prog, use.first, "t", use.second));
    prog.LinkOperands();
    // A is ring 0 and B ring 1 (the order of first use); C and D, used once, are in no ring.
    ASSERT_NE(prog.GetRingHeads(), nullptr);
    EXPECT_EQ(*prog.GetRingHeads(), (std::vector<CLDElt*>{e[0], e[1]}));
    const LDRingMembers* members = prog.GetRingMembers();
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(NumbersOf(*members), (std::vector<std::uint32_t>{0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(KindsOf(prog), (std::vector<std::string>{"R1:11", "R2:5", "R3:12", "R5:11", "R6:11",
                                                       "R8:9"}));
    // The uses in rings are marked listed, the others not.
    for (std::size_t i = 0; i < e.size(); ++i)
        EXPECT_EQ(e[i]->IsListed(), i == 3 || i == 6 ? 0 : 1) << "rung " << i + 1;
}

TEST_F(ProgTest, RingMembersFollowRowsFromTheTopThenColumns) {
    // One rung: BST A NXB B BND B, so the first row holds A at column 2 and B after the
    // connect-end, the row below B at column 2; then a rung with A. B's first use in scan order
    // is the upper row's, right of the lower one. The upper row's B is a contact of kind 13, the
    // lower one's of kind 14, which tells their lines apart.
    CLDProg prog;
    prog.AddRung("branches");
    CLDRung* rung = prog.GetLastRung();
    auto add = [&](const char* name, int kind = 11) {
        CLDBranch* row = rung->GetCurrentRow();
        row->AddContact(kind);
        row->GetLastElement()->SetText1(name);
        row->GetLastElement()->SetText2("X");
        return row->GetLastElement();
    };
    rung->OpenBranch();
    CLDElt* upperA = add("A");
    rung->SelectNextOpenRow();
    rung->GetCurrentRow()->AddConnect(2);
    add("B", 14);
    rung->GetCurrentRow()->CloseBranch();
    rung->SelectOpenRow();
    rung->GetCurrentRow()->PadToNext();
    rung->GetCurrentRow()->AddConnectEnd(0);
    CLDElt* upperB = add("B", 13);
    AddContactRung(prog, "A", "X");
    prog.LinkOperands();
    ASSERT_NE(prog.GetRingHeads(), nullptr);
    EXPECT_EQ(*prog.GetRingHeads(), (std::vector<CLDElt*>{upperA, upperB}));
    const LDRingMembers* members = prog.GetRingMembers();
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(KindsOf(prog), (std::vector<std::string>{"R1:11", "R1:13", "R1:14", "R2:11"}));
    EXPECT_EQ(NumbersOf(*members), (std::vector<std::uint32_t>{0, 1, 1, 0}));
}

// Lines kept as steps or whole: rung steps forward of 0 to 2,046 with symbols 0 to 31, and
// every other line (a step back, one step too long, a symbol past 31, the ends of the range of
// rung numbers); then many more, mostly in the same rung or the next, now and then back or far.
TEST_F(ProgTest, RingMembersKeepAnyLines) {
    const std::int32_t kLeast = -2147483647 - 1;
    const std::int32_t kMost = 2147483647;
    std::vector<LDRingMembers::Line> lines = {
        {0, 0},          // from nothing: no step
        {1, 31},         // the largest symbol in a step
        {2047, 3},       // the longest step
        {4095, 3},       // one step too long: whole
        {4095, 32},      // the first symbol kept whole
        {4094, 0},       // back: whole
        {-1, 1},         // below zero
        {kLeast, 2},     // the least rung
        {kMost, 65535},  // the largest rung and symbol
        {kLeast, 0},     // the longest step back
        {kLeast + 2046, 7},
    };
    std::int32_t rung = 10;
    for (std::int32_t i = 0; i < 100000; ++i) {
        rung = i % 997 == 0 ? rung - 3 : i % 1009 == 0 ? rung + 5000 : rung + (i % 3 == 0);
        lines.push_back({rung, static_cast<std::uint16_t>(i % 41)});
    }
    LDRingMembers list;
    std::vector<std::string> expected;
    std::vector<std::uint32_t> numbers;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        numbers.push_back(static_cast<std::uint32_t>(i * 7));
        list.Append(numbers.back(), lines[i].rung, lines[i].symbol);
        expected.push_back("R" + std::to_string(lines[i].rung) + ":" +
                           std::to_string(lines[i].symbol));
    }
    ASSERT_EQ(list.size(), lines.size());
    EXPECT_EQ(LinesOf(list), expected);
    EXPECT_EQ(NumbersOf(list), numbers);
}

// What the program kept of its rings holds until an element in a ring changes in a way the
// cross-reference would list differently, or its listed mark is cleared; changes to elements in
// no ring, and to what is not listed, leave it.
TEST_F(ProgTest, RingMembersAreDroppedWhenAnElementInARingChanges) {
    struct Case {
        const char* name;
        bool kept;
        void (*change)(CLDElt* inRing, CLDElt* alone, CLDElt* other);
    };
    const std::vector<Case> cases = {
        {"nothing", true, [](CLDElt*, CLDElt*, CLDElt*) {}},
        {"rung of a use in a ring", false, [](CLDElt* e, CLDElt*, CLDElt*) { e->SetRung(9); }},
        {"kind of a use in a ring", false, [](CLDElt* e, CLDElt*, CLDElt*) { e->SetKind(12); }},
        {"refused kind", true, [](CLDElt* e, CLDElt*, CLDElt*) { e->SetKind(99); }},
        {"use appended to a ring", false,
         [](CLDElt* e, CLDElt*, CLDElt* other) { e->AppendToRing(other); }},
        {"use alone led into a ring", false,
         [](CLDElt* e, CLDElt* alone, CLDElt*) { alone->LinkSameOperand(e); }},
        {"listed mark cleared", false, [](CLDElt* e, CLDElt*, CLDElt*) { e->ClearListed(); }},
        {"listed mark set to 0", false, [](CLDElt* e, CLDElt*, CLDElt*) { e->SetListed(0); }},
        {"listed mark set again", true, [](CLDElt* e, CLDElt*, CLDElt*) { e->SetListed(1); }},
        {"rung and kind of a use alone", true,
         [](CLDElt*, CLDElt* alone, CLDElt*) {
             alone->SetRung(9);
             alone->SetKind(12);
             alone->SetListed(0);
         }},
        {"texts of a use in a ring", true,
         [](CLDElt* e, CLDElt*, CLDElt*) {
             e->SetText1("Z");
             e->SetText2("W");
         }},
        {"column of a use in a ring", true, [](CLDElt* e, CLDElt*, CLDElt*) { e->SetColumn(5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLDProg prog;
        CLDElt* first = AddContactRung(prog, "A", "t");
        CLDElt* alone = AddContactRung(prog, "B", "t");
        AddContactRung(prog, "A", "t");
        prog.LinkOperands();
        CLDElt other;
        ASSERT_NE(prog.GetRingMembers(), nullptr);
        c.change(first, alone, &other);
        EXPECT_EQ(prog.GetRingMembers() != nullptr, c.kept);
    }
}

TEST_F(ProgTest, RingMembersAreNotKeptForRungsLinkedLater) {
    CLDProg prog;
    AddContactRung(prog, "A", "t");
    AddContactRung(prog, "A", "t");
    prog.LinkOperands();
    ASSERT_NE(prog.GetRingMembers(), nullptr);
    EXPECT_EQ(prog.GetRingMembers()->size(), 2u);
    // Rungs added after the link are linked among themselves only: the members of the first
    // link no longer describe the program's rings.
    CLDElt* firstB = AddContactRung(prog, "B", "t");
    AddContactRung(prog, "B", "t");
    prog.LinkOperands();
    ASSERT_NE(prog.GetRingHeads(), nullptr);
    EXPECT_EQ(*prog.GetRingHeads(), std::vector<CLDElt*>{firstB});
    EXPECT_EQ(prog.GetRingMembers(), nullptr);
}

TEST_F(ProgTest, ProgramWithoutRungsHasNoRingMembers) {
    CLDProg prog;
    EXPECT_EQ(prog.GetRingMembers(), nullptr); // before the link
    prog.LinkOperands();
    ASSERT_NE(prog.GetRingMembers(), nullptr);
    EXPECT_EQ(prog.GetRingMembers()->size(), 0u);
}

// ---- Constraint ----

TEST_F(ProgTest, ConstraintDefaults) {
    // The checks cover the switches and the pin text choice; width and heights have no expected
    // default here.
    CLDConstraint constraint;
    EXPECT_EQ(constraint.GetOption(0), 1);
    EXPECT_EQ(constraint.GetOption(1), 1);
    EXPECT_EQ(constraint.GetOption(2), 1);
    EXPECT_EQ(constraint.GetOption(3), 0);
    EXPECT_EQ(constraint.m_bShowComment, 1);
    EXPECT_EQ(constraint.m_nPinTextChoice, 1);
}

TEST_F(ProgTest, ConstraintStoresEveryValueUnchecked) {
    CLDConstraint constraint;
    // The arguments are the width, the height, the height of folio 1, options 0 and 1, the comment
    // switch, option 3 and the pin text choice. Negative and odd values come back unchanged, so a
    // switch is not reduced to 0 or 1.
    constraint.Set(-80, 0, -3, 7, -1, 0, 5, 42);
    EXPECT_EQ(constraint.GetWidth(), -80);
    EXPECT_EQ(constraint.GetHeight(2), 0);
    EXPECT_EQ(constraint.GetHeight(1), -3);
    EXPECT_EQ(constraint.GetOption(0), 7);
    EXPECT_EQ(constraint.GetOption(1), -1);
    EXPECT_EQ(constraint.m_bShowComment, 0);
    EXPECT_EQ(constraint.GetOption(3), 5);
    EXPECT_EQ(constraint.m_nPinTextChoice, 42);
}

TEST_F(ProgTest, HeightOfTheFirstFolioOfABand) {
    CLDConstraint constraint;
    constraint.Set(80, 60, 50, 1, 1, 1, 0, 1);
    EXPECT_EQ(constraint.GetHeight(1), 50);
    // Folio 1 alone has its own height; zero, negative and large numbers all get the general one.
    for (int folio : {0, 2, 3, -1, 100})
        EXPECT_EQ(constraint.GetHeight(folio), 60) << folio;
    // SetHeight changes the general height from 60 to 70 and leaves folio 1 at 50.
    constraint.SetHeight(70);
    constraint.SetWidth(90);
    EXPECT_EQ(constraint.GetHeight(2), 70);
    EXPECT_EQ(constraint.GetHeight(1), 50);
    EXPECT_EQ(constraint.GetWidth(), 90);
}

// Option 2 is fixed at 1 and cannot be set, while indexes outside 0 to 3 give 0. The comment
// switch and the pin text choice are not reachable by index and are read from their fields.
TEST_F(ProgTest, OptionIndexesOutsideTheSwitches) {
    CLDConstraint constraint;
    constraint.Set(80, 60, 50, 9, 9, 9, 9, 9);
    EXPECT_EQ(constraint.GetOption(2), 1); // whatever was set
    for (int index : {4, 5, 6, 7, -1, 100})
        EXPECT_EQ(constraint.GetOption(index), 0) << index;
}

// Each switch is first set to something other than its default, so that every restored value
// shows. The sizes 80, 60 and 50 must survive the call.
TEST_F(ProgTest, SetDefaultsRestoresSwitchesButNotGeometry) {
    CLDConstraint constraint;
    constraint.Set(80, 60, 50, 0, 0, 0, 1, 2);
    constraint.SetDefaults();
    EXPECT_EQ(constraint.GetWidth(), 80);
    EXPECT_EQ(constraint.GetHeight(2), 60);
    EXPECT_EQ(constraint.GetHeight(1), 50);
    EXPECT_EQ(constraint.GetOption(0), 1);
    EXPECT_EQ(constraint.GetOption(1), 1);
    EXPECT_EQ(constraint.m_bShowComment, 1);
    EXPECT_EQ(constraint.GetOption(3), 0);
    EXPECT_EQ(constraint.m_nPinTextChoice, 1);
}

TEST_F(ProgTest, DrawContextComesFromTheConstraint) {
    CLDProg prog;
    // The accessor must hand out the program's own constraint: values set on a copy would be lost
    // before the context is made. Distinct numbers such as 3 and 7 show that each one reaches the
    // right field.
    prog.GetConstraint().Set(80, 60, 50, 0, 3, 0, 1, 7);
    EXPECT_EQ(prog.GetConstraint().GetOption(3), 1);
    // The argument becomes the character width and does not come from the constraint. The line
    // index and cell width start at 0, and ShowSymbol is 1 like the fixed option 2.
    LDDrawContext ctx = prog.MakeDrawContext(2);
    EXPECT_EQ(ctx.ShowText1, 0);
    EXPECT_EQ(ctx.ShowText2, 3);
    EXPECT_EQ(ctx.ShowSymbol, 1);
    EXPECT_EQ(ctx.ShowReference, 1);
    EXPECT_EQ(ctx.ShowComment, 0);
    EXPECT_EQ(ctx.CharWidth, 2);
    EXPECT_EQ(ctx.LineIndex, 0);
    EXPECT_EQ(ctx.CellWidth, 0);
    EXPECT_EQ(ctx.PinTextChoice, 7);
    EXPECT_EQ(prog.MakeDrawContext(1).CharWidth, 1);
}

} // namespace

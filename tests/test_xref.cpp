// The cross-reference writer against golden listings: every operand used more than once, in the
// order of its first use, with the rung and the symbol of each use.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "program/Prog.h"
#include "reader/Parser.h"
#include "settings/GlyphSettings.h"
#include "support/KeptLayout.h"
#include "support/TestSupport.h"

namespace {

using ldtest::LoadGolden;

class CrossReference : public testing::Test {
  protected:
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
    void TearDown() override { SetGlyphSettingsPath(""); }
};

// Reads a program written to a temporary file of the given name; null when it cannot be read.
CLDProg* ReadProgramText(CLDParser* parser, const std::string& name, const std::string& lad) {
    const std::string path = ldtest::WriteTempFile(name, lad);
    std::FILE* file = nullptr;
    if (parser->OpenProgramFile(path.c_str(), &file) != 1)
        return nullptr;
    const int read = parser->ReadProgram(file);
    parser->CloseProgramFile(file);
    return read == 1 ? parser->FindProgram(path.c_str()) : nullptr;
}

struct XrefCase {
    const char* name;
    const char* input; // NAME.lad; the expected listing is NAME.xref.txt
};

std::string PrintXrefCase(const testing::TestParamInfo<XrefCase>& info) {
    return info.param.name;
}

class CrossReferenceGolden : public testing::TestWithParam<XrefCase> {
  protected:
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
    void TearDown() override { SetGlyphSettingsPath(""); }
};

TEST_P(CrossReferenceGolden, WritesTheExpectedListing) {
    const XrefCase& c = GetParam();
    CLDParser parser;
    CLDProg* prog = LoadGolden(&parser, std::string(c.input) + ".lad");
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    std::string out = ldtest::TempDir() + "/" + c.name + ".xref.txt";
    ASSERT_EQ(layout.WriteCrossReference(out.c_str()), 1);
    ASSERT_TRUE(ldtest::FileExists(out));
    EXPECT_EQ(ldtest::ReadTextFile(out),
              ldtest::ReadGolden(std::string(c.input) + ".xref.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    Golden, CrossReferenceGolden,
    testing::Values(
        // Start - Motor in rungs 1 and 4 and nothing else repeated: exactly three lines.
        XrefCase{"StartMotorRungs1And4", "xref-start-motor"},
        // One name with two second texts is two operands; the one used once is not listed.
        XrefCase{"TwoSecondTextsTwoOperands", "xref-two-second-texts"},
        // The symbol of every contact and coil kind; a jump and a block list no symbol; a pin
        // and an element without second text are never listed.
        XrefCase{"SymbolOfEveryKind", "xref-symbols"},
        // A coil and contacts on one operand, a ring of three uses.
        XrefCase{"CoilAndContacts", "one-band-one-folio"},
        XrefCase{"RingsOfTwoAndThree", "reference-lines"},
        // The lower row's use comes after the top row's uses of its rung.
        XrefCase{"TopRowBeforeLowerRow", "reference-lines-parallel"},
        XrefCase{"ThreeUsesAcrossBands", "two-bands-markers"},
        // Nothing repeats: an empty file.
        XrefCase{"NothingRepeats", "three-rungs-two-folios"},
        XrefCase{"SameSecondTextOtherNames", "rung-cut-between-rows"},
        XrefCase{"SameSecondTextOtherNamesOneRowEach", "comments"},
        XrefCase{"SameSecondTextOtherNamesTwoRows", "two-bands-lower-row-markers"},
        XrefCase{"SameSecondTextOtherNamesThreeRows", "reference-lines-three-rows"}),
    PrintXrefCase);

// The listed flags are cleared before each listing, so a second call lists everything again.
TEST_F(CrossReference, TwoCallsGiveTwoIdenticalFiles) {
    CLDParser parser;
    CLDProg* prog = LoadGolden(&parser, "reference-lines.lad");
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    std::string first = ldtest::TempDir() + "/xref-first.txt";
    std::string second = ldtest::TempDir() + "/xref-second.txt";
    ASSERT_EQ(layout.WriteCrossReference(first.c_str()), 1);
    ASSERT_EQ(layout.WriteCrossReference(second.c_str()), 1);
    std::string expected = ldtest::ReadGolden("reference-lines.xref.txt");
    EXPECT_EQ(ldtest::ReadTextFile(first), expected);
    EXPECT_EQ(ldtest::ReadTextFile(second), expected);
}

// A layout between two listings changes nothing in them.
TEST_F(CrossReference, ListingNeedsNoLayoutAndIgnoresIt) {
    CLDParser parser;
    CLDProg* prog = LoadGolden(&parser, "two-bands-markers.lad");
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    std::string before = ldtest::TempDir() + "/xref-before.txt";
    std::string after = ldtest::TempDir() + "/xref-after.txt";
    ASSERT_EQ(layout.WriteCrossReference(before.c_str()), 1);
    prog->GetConstraint().Set(80, 40, 10, 1, 1, 1, 1, 1);
    ASSERT_EQ(layout.LayoutFolios(prog->MakeDrawContext(2)), 1);
    ASSERT_EQ(layout.WriteCrossReference(after.c_str()), 1);
    EXPECT_EQ(ldtest::ReadTextFile(after), ldtest::ReadTextFile(before));
}

TEST_F(CrossReference, TextsOfAnyLengthAreWrittenInFull) {
    std::string name(300, 'n');
    std::string text2(400, 't');
    std::string lad = "BOF\n(*a*) SOR (0,1) L1 x XIC (1,1) " + name + " " + text2 +
                      " EOR 1 \n(*b*) SOR (0,2) L2 x OTE (2,1) " + name + " " + text2 +
                      " EOR 2 \nEOF \n";
    CLDParser parser;
    CLDProg* prog = ReadProgramText(&parser, "long-texts.lad", lad);
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    std::string out = ldtest::TempDir() + "/long-texts.xref.txt";
    ASSERT_EQ(layout.WriteCrossReference(out.c_str()), 1);
    EXPECT_EQ(ldtest::ReadTextFile(out),
              name + " - " + text2 + " \n\tOn rung R1 -| |-\n\tOn rung R2 -( )-\n");
}

// Many operands whose uses are spread over the program, one to many uses each, in an order
// that is neither their first use nor their count: every operand used more than once is listed
// in the order of its first use, with its uses in rung order.
TEST_F(CrossReference, ManyInterleavedOperandsAreListedInTheOrderOfFirstUse) {
    const int kRungs = 600;
    const int kOperands = 53;
    std::string lad = "BOF\n";
    std::vector<int> firstUse;
    std::vector<std::vector<int>> uses(kOperands);
    for (int r = 1; r <= kRungs; ++r) {
        // Operand k's uses thin out with k: the last ones are used once or not at all.
        int k = (r * 37 + (r / 7) * 11) % kOperands;
        if (k > 40 && r % 5 != 0)
            k = (k * 3) % 41;
        if (uses[k].empty())
            firstUse.push_back(k);
        uses[k].push_back(r);
        const std::string n = std::to_string(r);
        lad += "(*c*) SOR (0," + n + ") L" + n + " x XIC (1," + n + ") A" + std::to_string(k) +
               " T OTE (2," + n + ") Y" + n + " U EOR " + n + " \n";
    }
    lad += "EOF \n";
    std::string expected;
    int listed = 0;
    for (int k : firstUse) {
        if (uses[k].size() < 2)
            continue;
        ++listed;
        expected += "A" + std::to_string(k) + " - T \n";
        for (int r : uses[k])
            expected += "\tOn rung R" + std::to_string(r) + " -| |-\n";
    }
    ASSERT_GT(listed, 32); // more operands than are walked side by side
    CLDParser parser;
    CLDProg* prog = ReadProgramText(&parser, "interleaved.lad", lad);
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    std::string out = ldtest::TempDir() + "/interleaved.xref.txt";
    ASSERT_EQ(layout.WriteCrossReference(out.c_str()), 1);
    EXPECT_EQ(ldtest::ReadTextFile(out), expected);
    // A second listing gives the same file.
    ASSERT_EQ(layout.WriteCrossReference(out.c_str()), 1);
    EXPECT_EQ(ldtest::ReadTextFile(out), expected);
}

// More rings than the listing takes in one batch, and texts longer than the block it writes at
// a time: every record whole and in order, each line with its use's rung and symbol.
TEST_F(CrossReference, ManyRingsAndTextsLongerThanAWriteAreListedWhole) {
    const int kOperands = 700;
    const std::string huge(1536 * 1024, 'h'); // more than a MiB
    std::string lad = "BOF\n";
    std::string expected;
    // Operand k is used in rungs k + 1 (a contact) and k + 1 + kOperands (a contact, negated
    // for odd k); operand 300's second text is huge, operand 301's first text.
    auto text1 = [&](int k) { return k == 301 ? huge : "N" + std::to_string(k); };
    auto text2 = [&](int k) { return k == 300 ? huge : std::string("T"); };
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 0; k < kOperands; ++k) {
            const std::string n = std::to_string(pass * kOperands + k + 1);
            const char* kind = pass == 1 && k % 2 == 1 ? " XIO " : " XIC ";
            lad += "(*c*) SOR (0," + n + ") L" + n + " x" + kind + "(1," + n + ") " + text1(k) +
                   " " + text2(k) + " EOR " + n + " \n";
        }
    lad += "EOF \n";
    for (int k = 0; k < kOperands; ++k)
        expected += text1(k) + " - " + text2(k) + " \n\tOn rung R" + std::to_string(k + 1) +
                    " -| |-\n\tOn rung R" + std::to_string(k + 1 + kOperands) +
                    (k % 2 == 1 ? " -|\\|-\n" : " -| |-\n");
    CLDParser parser;
    CLDProg* prog = ReadProgramText(&parser, "many-rings.lad", lad);
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    ASSERT_NE(prog->GetRingMembers(), nullptr); // listed from the lines kept at linking
    std::string out = ldtest::TempDir() + "/many-rings.xref.txt";
    ASSERT_EQ(layout.WriteCrossReference(out.c_str()), 1);
    EXPECT_TRUE(ldtest::ReadTextFile(out) == expected);
}

// The element of the given rung (from 1) with the given first text, or null.
CLDElt* FindUse(CLDProg* prog, int rungNumber, const std::string& text1) {
    for (CLDRung* rung = prog->GetFirstRung(); rung != nullptr; rung = rung->GetNext()) {
        if (rung->GetNumber() != rungNumber)
            continue;
        for (CLDBranch* row = rung->GetFirstRow(); row != nullptr; row = row->GetNext())
            for (int column = 0; column < row->GetCount(); ++column) {
                CLDElt* e = row->GetElementAt(column);
                if (e != nullptr && e->GetText1() != nullptr && e->GetText1() == text1)
                    return e;
            }
    }
    return nullptr;
}

// The uses marked listed, as "R<rung> <text 1>" each followed by a blank, in scan order.
std::string ListedUses(CLDProg* prog) {
    std::string listed;
    for (CLDRung* rung = prog->GetFirstRung(); rung != nullptr; rung = rung->GetNext())
        for (CLDBranch* row = rung->GetFirstRow(); row != nullptr; row = row->GetNext())
            for (int column = 0; column < row->GetCount(); ++column) {
                CLDElt* e = row->GetElementAt(column);
                if (e != nullptr && e->GetText1() != nullptr && e->IsListed() != 0)
                    listed += "R" + std::to_string(rung->GetNumber()) + " " + e->GetText1() + " ";
            }
    return listed;
}

// A ring changed after the program was read, by hand: the listing follows the rings as they
// are, and marks listed exactly the uses it lists.
struct ChangedRingCase {
    const char* name;
    // What is done to the program: nothing, B of rung 2 (used once) appended to A's ring after
    // its last use, B of rung 2 made to lead into A's ring without joining it, rung 3's A made
    // a negated contact or given rung number 7, rung 1's A's listed mark cleared, or its texts
    // changed.
    enum Change {
        kNone,
        kJoinAfterLastUse,
        kLeadIntoRing,
        kKindOfLastUse,
        kRungOfLastUse,
        kListedMarkCleared,
        kTextsOfFirstUse
    } change;
    const char* listing;
    const char* listed;
};

class CrossReferenceChangedRing : public testing::TestWithParam<ChangedRingCase> {
  protected:
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
    void TearDown() override { SetGlyphSettingsPath(""); }
};

TEST_P(CrossReferenceChangedRing, ListsTheRingsAsTheyAre) {
    const ChangedRingCase& c = GetParam();
    // A - T in rungs 1 and 3, B - T in rung 2 only; the coils are used once each.
    const std::string lad = "BOF\n"
                            "(*a*) SOR (0,1) L1 x XIC (1,1) A T OTE (2,1) Y1 U EOR 1 \n"
                            "(*b*) SOR (0,2) L2 x XIC (1,2) B T OTE (2,2) Y2 U EOR 2 \n"
                            "(*c*) SOR (0,3) L3 x XIC (1,3) A T OTE (2,3) Y3 U EOR 3 \n"
                            "EOF \n";
    CLDParser parser;
    CLDProg* prog = ReadProgramText(&parser, std::string(c.name) + ".lad", lad);
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    CLDElt* firstA = FindUse(prog, 1, "A");
    CLDElt* b = FindUse(prog, 2, "B");
    CLDElt* lastA = FindUse(prog, 3, "A");
    ASSERT_NE(firstA, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(lastA, nullptr);
    ASSERT_EQ(b->GetSameOperand(), nullptr);
    if (c.change == ChangedRingCase::kJoinAfterLastUse) {
        lastA->AppendToRing(b);
    } else if (c.change == ChangedRingCase::kLeadIntoRing) {
        ASSERT_EQ(b->LinkSameOperand(firstA), 1);
        ASSERT_EQ(b->GetSameOperand(), firstA);
    } else if (c.change == ChangedRingCase::kKindOfLastUse) {
        ASSERT_EQ(lastA->SetKind(12), 1);
    } else if (c.change == ChangedRingCase::kRungOfLastUse) {
        lastA->SetRung(7);
    } else if (c.change == ChangedRingCase::kListedMarkCleared) {
        firstA->ClearListed();
    } else if (c.change == ChangedRingCase::kTextsOfFirstUse) {
        ASSERT_EQ(firstA->SetText1("Q"), 1);
        ASSERT_EQ(firstA->SetText2("Longer second text"), 1);
    }
    const std::string out = ldtest::TempDir() + "/" + c.name + ".xref.txt";
    ASSERT_EQ(layout.WriteCrossReference(out.c_str()), 1);
    EXPECT_EQ(ldtest::ReadTextFile(out), c.listing);
    EXPECT_EQ(ListedUses(prog), c.listed);
    // A second listing gives the same file.
    ASSERT_EQ(layout.WriteCrossReference(out.c_str()), 1);
    EXPECT_EQ(ldtest::ReadTextFile(out), c.listing);
}

std::string PrintChangedRingCase(const testing::TestParamInfo<ChangedRingCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CrossReferenceChangedRing,
    testing::Values(
        ChangedRingCase{"Unchanged", ChangedRingCase::kNone,
                        "A - T \n\tOn rung R1 -| |-\n\tOn rung R3 -| |-\n", "R1 A R3 A "},
        // The ring's order, not the rungs', decides: rung 2's use comes last.
        ChangedRingCase{"JoinedAfterLastUse", ChangedRingCase::kJoinAfterLastUse,
                        "A - T \n\tOn rung R1 -| |-\n\tOn rung R3 -| |-\n\tOn rung R2 -| |-\n",
                        "R1 A R2 B R3 A "},
        // No use of the ring leads to B: it is not one of the ring's uses.
        ChangedRingCase{"LeadsIntoRing", ChangedRingCase::kLeadIntoRing,
                        "A - T \n\tOn rung R1 -| |-\n\tOn rung R3 -| |-\n", "R1 A R3 A "},
        // Each use's line shows its kind and rung number as they are now.
        ChangedRingCase{"KindOfLastUse", ChangedRingCase::kKindOfLastUse,
                        "A - T \n\tOn rung R1 -| |-\n\tOn rung R3 -|\\|-\n", "R1 A R3 A "},
        ChangedRingCase{"RungOfLastUse", ChangedRingCase::kRungOfLastUse,
                        "A - T \n\tOn rung R1 -| |-\n\tOn rung R7 -| |-\n", "R1 A R3 A "},
        // The listing marks its uses again.
        ChangedRingCase{"ListedMarkCleared", ChangedRingCase::kListedMarkCleared,
                        "A - T \n\tOn rung R1 -| |-\n\tOn rung R3 -| |-\n", "R1 A R3 A "},
        // The record's first line shows the texts of the ring's first use as they are now.
        ChangedRingCase{"TextsOfFirstUse", ChangedRingCase::kTextsOfFirstUse,
                        "Q - Longer second text \n\tOn rung R1 -| |-\n\tOn rung R3 -| |-\n",
                        "R1 Q R3 A "}),
    PrintChangedRingCase);

TEST_F(CrossReference, OutputThatCannotBeOpenedWritesNothing) {
    CLDParser parser;
    CLDProg* prog = LoadGolden(&parser, "xref-start-motor.lad");
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    std::string out = ldtest::TempDir() + "/no-such-folder/xref.txt";
    EXPECT_EQ(layout.WriteCrossReference(out.c_str()), 0);
    EXPECT_FALSE(ldtest::FileExists(out));
}

TEST_F(CrossReference, FullDeviceIsAWriteFailure) {
    if (!ldtest::FileExists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this system";
    CLDParser parser;
    CLDProg* prog = LoadGolden(&parser, "xref-start-motor.lad");
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    EXPECT_EQ(layout.WriteCrossReference("/dev/full"), -1);
}

} // namespace

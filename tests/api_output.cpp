// The output exports through the shared library alone: GetNumberFolio, CreateTextFile and
// CreateCrossReference, their refusals and failures, and a realistic program written end to end.
// No LDGRAPH.INI lies beside this test program, so the default glyphs apply.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "ldgraph.h"
#include "support/Files.h"
#include "support/Golden.h"

namespace {

using ldtest::FileExists;
using ldtest::ReadFile;
using ldtest::TempDir;
using ldtest::WriteTempFile;

std::string Golden(const std::string& name) {
    return ldtest::GoldenPath(name);
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Every test starts and ends without a reader.
class OutputExports : public testing::Test {
  protected:
    void SetUp() override { ReleaseProgram(nullptr); }
    void TearDown() override { ReleaseProgram(nullptr); }

    // Loads a golden fixture under its path and returns the path.
    static std::string Load(const std::string& name) {
        std::string path = Golden(name);
        EXPECT_EQ(LoadFile(path.c_str(), 0), 1) << path;
        return path;
    }
};

TEST_F(OutputExports, NothingLoaded) {
    std::string out = TempDir() + "/nothing-loaded.txt";
    EXPECT_EQ(GetNumberFolio("any.lad"), -1);
    EXPECT_EQ(GetNumberFolio(nullptr), -1);
    EXPECT_EQ(CreateTextFile("any.lad", out.c_str(), 1, 0), 65535);
    EXPECT_EQ(CreateCrossReference("any.lad", out.c_str()), -1);
    EXPECT_FALSE(FileExists(out));
}

TEST_F(OutputExports, PathNotLoaded) {
    std::string path = Load("default-glyphs.lad");
    std::string out = TempDir() + "/not-loaded.txt";
    ASSERT_EQ(SetConstraint(path.c_str(), 80, 60, 60, 1, 1, 1, 0, 1), 1);
    EXPECT_EQ(GetNumberFolio(nullptr), -1);
    EXPECT_EQ(GetNumberFolio("other.lad"), -1);
    EXPECT_EQ(CreateTextFile("other.lad", out.c_str(), 1, 0), 0);
    EXPECT_EQ(CreateCrossReference("other.lad", out.c_str()), -1);
    EXPECT_EQ(CreateCrossReference(nullptr, out.c_str()), -1);
    EXPECT_FALSE(FileExists(out));
    // Keys are compared byte for byte: another spelling of the same file is not loaded.
    std::string other = ldtest::GoldenPath("./default-glyphs.lad");
    EXPECT_EQ(GetNumberFolio(other.c_str()), -1);
    // A released program is no longer found.
    ASSERT_EQ(ReleaseProgram(path.c_str()), 1);
    EXPECT_EQ(GetNumberFolio(path.c_str()), -1);
    EXPECT_EQ(CreateCrossReference(path.c_str(), out.c_str()), -1);
}

// Bytes above 127 of the default glyphs: the rail, a jump, a return, the closing point of the
// top row and the opening point of a lower row.
TEST_F(OutputExports, DefaultGlyphsGolden) {
    std::string path = Load("default-glyphs.lad");
    ASSERT_EQ(SetConstraint(path.c_str(), 80, 60, 60, 1, 1, 1, 0, 1), 1);
    EXPECT_EQ(GetNumberFolio(path.c_str()), 1);
    std::string out = TempDir() + "/default-glyphs.txt";
    std::string xref = TempDir() + "/default-glyphs.xref.txt";
    EXPECT_EQ(CreateTextFile(path.c_str(), out.c_str(), 1, 0), 0);
    EXPECT_EQ(CreateCrossReference(path.c_str(), xref.c_str()), 1);
    EXPECT_EQ(ReadFile(out), ReadFile(Golden("default-glyphs.txt")));
    EXPECT_EQ(ReadFile(xref), ReadFile(Golden("default-glyphs.xref.txt")));
}

// A file that ends before its EOF keeps what was read: it is laid out and written like the
// complete file, and two programs loaded side by side are written each from its own model.
TEST_F(OutputExports, ProgramWithoutEofIsWrittenBesideTheCompleteOne) {
    std::string complete = Load("default-glyphs.lad");
    std::string text = ReadFile(complete);
    std::size_t eof = text.rfind("EOF");
    ASSERT_NE(eof, std::string::npos);
    std::string cut = WriteTempFile("default-glyphs-no-eof.lad", text.substr(0, eof));
    ASSERT_EQ(LoadFile(cut.c_str(), 0), 65535);
    ASSERT_EQ(SetConstraint(cut.c_str(), 80, 60, 60, 1, 1, 1, 0, 1), 1);
    ASSERT_EQ(SetConstraint(complete.c_str(), 80, 5, 5, 1, 1, 1, 0, 1), 1);
    EXPECT_EQ(GetNumberFolio(cut.c_str()), 1);
    std::string out = TempDir() + "/no-eof.txt";
    std::string xref = TempDir() + "/no-eof.xref.txt";
    EXPECT_EQ(CreateTextFile(cut.c_str(), out.c_str(), 1, 0), 0);
    EXPECT_EQ(CreateCrossReference(cut.c_str(), xref.c_str()), 1);
    EXPECT_EQ(ReadFile(out), ReadFile(Golden("default-glyphs.txt")));
    EXPECT_EQ(ReadFile(xref), ReadFile(Golden("default-glyphs.xref.txt")));
    // The complete program on folios of 5 lines: rungs 1 and 2 (5 lines each) on folios 1 and
    // 2, rung 3 (8 lines) with its top row on folio 3 and its lower row on folio 4.
    EXPECT_EQ(GetNumberFolio(complete.c_str()), 4);
}

TEST_F(OutputExports, FolioCountIsStableAndFollowsTheConstraint) {
    std::string path = Load("three-rungs-two-folios.lad");
    ASSERT_EQ(SetConstraint(path.c_str(), 80, 30, 25, 1, 1, 1, 0, 1), 1);
    EXPECT_EQ(GetNumberFolio(path.c_str()), 2);
    EXPECT_EQ(GetNumberFolio(path.c_str()), 2);
    // Each rung is 10 lines: 30 lines on every folio hold the three rungs.
    ASSERT_EQ(SetConstraint(path.c_str(), 80, 30, 30, 1, 1, 1, 0, 1), 1);
    EXPECT_EQ(GetNumberFolio(path.c_str()), 1);
    // 10 lines per folio: one rung each.
    ASSERT_EQ(SetConstraint(path.c_str(), 80, 10, 10, 1, 1, 1, 0, 1), 1);
    EXPECT_EQ(GetNumberFolio(path.c_str()), 3);
}

// The folio count is that of CharWidth 1; the text file lays out again with its own width.
TEST_F(OutputExports, TextFileUsesItsOwnCharWidth) {
    std::string path = Load("two-bands-markers.lad");
    ASSERT_EQ(SetConstraint(path.c_str(), 80, 40, 10, 1, 1, 1, 0, 1), 1);
    EXPECT_EQ(GetNumberFolio(path.c_str()), 3);
    std::string out = TempDir() + "/two-bands-cw2.txt";
    EXPECT_EQ(CreateTextFile(path.c_str(), out.c_str(), 2, 0), 0);
    std::string text = ReadFile(out);
    EXPECT_EQ(Count(text, "###FOLIO "), 3u);
    // The first band ends before column 10 at CharWidth 2: the first folio shows I5 last.
    EXPECT_NE(text.find("\"I\"5    \n"), std::string::npos);
    EXPECT_NE(text.find("-|p|--> 0003\n"), std::string::npos);
}

// A host counts the folios, then draws them: whatever came between, the drawing is the one of the
// program and the constraint as they stand when it is drawn.
struct CountThenDraw {
    const char* name;
    const char* program; // drawn
    const char* counted; // counted first (may be another program, released before the drawing)
    int countHeight;     // height of every folio when counting
    int drawHeight;      // and when drawing
    int charWidth;
    bool xrefBetween; // a cross-reference written between the count and the drawing
};

class CountThenDrawTest : public OutputExports,
                          public testing::WithParamInterface<CountThenDraw> {};

TEST_P(CountThenDrawTest, DrawsTheProgramAsItStands) {
    const CountThenDraw& c = GetParam();
    const std::string drawn = Golden(c.program);
    // The drawing of a host that only draws.
    ASSERT_EQ(LoadFile(drawn.c_str(), 0), 1);
    ASSERT_EQ(SetConstraint(drawn.c_str(), 80, c.drawHeight, c.drawHeight, 1, 1, 1, 0, 1), 1);
    const std::string expectedPath = TempDir() + "/count-then-draw-expected.txt";
    ASSERT_EQ(CreateTextFile(drawn.c_str(), expectedPath.c_str(), c.charWidth, 0), 0);
    const std::string expected = ReadFile(expectedPath);
    ReleaseProgram(nullptr);

    const std::string counted = Golden(c.counted);
    ASSERT_EQ(LoadFile(counted.c_str(), 0), 1);
    ASSERT_EQ(SetConstraint(counted.c_str(), 80, c.countHeight, c.countHeight, 1, 1, 1, 0, 1), 1);
    ASSERT_GT(GetNumberFolio(counted.c_str()), 0);
    if (counted != drawn) {
        ASSERT_EQ(ReleaseProgram(counted.c_str()), 1);
        ASSERT_EQ(LoadFile(drawn.c_str(), 0), 1);
    }
    if (c.xrefBetween) {
        const std::string xref = TempDir() + "/count-then-draw.xref";
        ASSERT_EQ(CreateCrossReference(drawn.c_str(), xref.c_str()), 1);
    }
    ASSERT_EQ(SetConstraint(drawn.c_str(), 80, c.drawHeight, c.drawHeight, 1, 1, 1, 0, 1), 1);
    const std::string out = TempDir() + "/count-then-draw.txt";
    ASSERT_EQ(CreateTextFile(drawn.c_str(), out.c_str(), c.charWidth, 0), 0);
    EXPECT_EQ(ReadFile(out), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, CountThenDrawTest,
    testing::Values(CountThenDraw{"SameConstraint", "two-bands-markers.lad",
                                  "two-bands-markers.lad", 40, 40, 1, false},
                    CountThenDraw{"ConstraintChanged", "three-rungs-two-folios.lad",
                                  "three-rungs-two-folios.lad", 30, 10, 1, false},
                    CountThenDraw{"OtherCharWidth", "two-bands-markers.lad",
                                  "two-bands-markers.lad", 40, 40, 2, false},
                    CountThenDraw{"OtherProgramCounted", "three-rungs-two-folios.lad",
                                  "two-bands-markers.lad", 10, 30, 1, false},
                    CountThenDraw{"CrossReferenceBetween", "two-bands-markers.lad",
                                  "two-bands-markers.lad", 40, 40, 1, true}),
    [](const testing::TestParamInfo<CountThenDraw>& info) { return std::string(info.param.name); });

TEST_F(OutputExports, ProgramWithoutRungsGivesNoFolioAndAnEmptyFile) {
    std::string path = WriteTempFile("no-rungs.lad", "BOF\nEOF \n");
    ASSERT_EQ(LoadFile(path.c_str(), 0), 1);
    ASSERT_EQ(SetConstraint(path.c_str(), 80, 30, 30, 1, 1, 1, 0, 1), 1);
    EXPECT_EQ(GetNumberFolio(path.c_str()), 0);
    std::string out = TempDir() + "/no-rungs.txt";
    EXPECT_EQ(CreateTextFile(path.c_str(), out.c_str(), 1, 0), 0);
    EXPECT_TRUE(FileExists(out));
    EXPECT_EQ(ReadFile(out), "");
    std::string xref = TempDir() + "/no-rungs.xref.txt";
    EXPECT_EQ(CreateCrossReference(path.c_str(), xref.c_str()), 1);
    EXPECT_EQ(ReadFile(xref), "");
}

struct RefusalCase {
    const char* name;
    bool set; // false: the constraint is never set
    int width, height, firstHeight;
    int charWidth;
    int folios; // what GetNumberFolio gives
};

std::string PrintRefusalCase(const testing::TestParamInfo<RefusalCase>& info) {
    return info.param.name;
}

class Refusal : public OutputExports, public testing::WithParamInterface<RefusalCase> {};

// A constraint that cannot be laid out, or a character width below 1: CreateTextFile gives
// 65535 and neither creates nor touches the output file.
TEST_P(Refusal, CreateTextFileRefusesAndLeavesTheOutputAlone) {
    const RefusalCase& c = GetParam();
    // two-bands-markers: its widest rung is 81 cells, so it needs later bands.
    std::string path = Load("two-bands-markers.lad");
    if (c.set) {
        ASSERT_EQ(SetConstraint(path.c_str(), c.width, c.height, c.firstHeight, 1, 1, 1, 0, 1), 1);
    }
    EXPECT_EQ(GetNumberFolio(path.c_str()), c.folios);

    std::string existing = WriteTempFile(std::string(c.name) + "-existing.txt", "untouched\n");
    EXPECT_EQ(CreateTextFile(path.c_str(), existing.c_str(), c.charWidth, 0), 65535);
    EXPECT_EQ(ReadFile(existing), "untouched\n");
    std::string missing = TempDir() + "/" + c.name + "-missing.txt";
    EXPECT_EQ(CreateTextFile(path.c_str(), missing.c_str(), c.charWidth, 0), 65535);
    EXPECT_FALSE(FileExists(missing));
    // The cross-reference needs no layout.
    std::string xref = TempDir() + "/" + c.name + ".xref.txt";
    EXPECT_EQ(CreateCrossReference(path.c_str(), xref.c_str()), 1);
    EXPECT_EQ(ReadFile(xref), ReadFile(Golden("two-bands-markers.xref.txt")));
}

// The margin is 6 cells on each side of a folio.
INSTANTIATE_TEST_SUITE_P(
    Exports, Refusal,
    testing::Values(RefusalCase{"NeverSet", false, 0, 0, 0, 1, -1},
                    RefusalCase{"ZeroWidth", true, 0, 40, 40, 1, -1},
                    RefusalCase{"NoUsableWidth", true, 12, 40, 40, 1, -1},
                    RefusalCase{"NegativeWidth", true, -80, 40, 40, 1, -1},
                    RefusalCase{"ZeroHeight", true, 80, 0, 40, 1, -1},
                    RefusalCase{"ZeroFirstHeight", true, 80, 40, 0, 1, -1},
                    RefusalCase{"NegativeHeight", true, 80, -40, 40, 1, -1},
                    RefusalCase{"NegativeFirstHeight", true, 80, 40, -1, 1, -1},
                    // U 12: later bands would be 12 - 2 x 6 = 0 cells wide.
                    RefusalCase{"LaterBandsWithoutWidth", true, 24, 40, 40, 1, -1},
                    // U 24: later bands are 12 cells at CharWidth 1, none at CharWidth 2.
                    RefusalCase{"LaterBandsWithoutWidthAtCharWidth2", true, 36, 40, 40, 2, 7},
                    RefusalCase{"CharWidthZero", true, 80, 40, 10, 0, 3},
                    RefusalCase{"CharWidthNegative", true, 80, 40, 10, -1, 3},
                    RefusalCase{"CharWidthZeroNeverSet", false, 0, 0, 0, 0, -1}),
    PrintRefusalCase);

// The narrow folio refused above at CharWidth 2 is accepted at CharWidth 1: U 24, bands 0..18,
// 18..30, 30..42, ... 78..90 (seven, until the 81 cells are covered), one folio each.
TEST_F(OutputExports, NarrowFolioAcceptedAtCharWidth1) {
    std::string path = Load("two-bands-markers.lad");
    ASSERT_EQ(SetConstraint(path.c_str(), 36, 40, 40, 1, 1, 1, 0, 1), 1);
    std::string out = TempDir() + "/narrow.txt";
    EXPECT_EQ(CreateTextFile(path.c_str(), out.c_str(), 1, 0), 0);
    EXPECT_EQ(Count(ReadFile(out), "###FOLIO "), 7u);
}

TEST_F(OutputExports, OutputThatCannotBeOpenedIsAFailure) {
    std::string path = Load("default-glyphs.lad");
    ASSERT_EQ(SetConstraint(path.c_str(), 80, 60, 60, 1, 1, 1, 0, 1), 1);
    std::string out = TempDir() + "/no-such-folder/out.txt";
    EXPECT_EQ(CreateTextFile(path.c_str(), out.c_str(), 1, 0), 65535);
    EXPECT_EQ(CreateCrossReference(path.c_str(), out.c_str()), -1);
    EXPECT_FALSE(FileExists(out));
    // A folder is no file.
    EXPECT_EQ(CreateTextFile(path.c_str(), TempDir().c_str(), 1, 0), 65535);
    EXPECT_EQ(CreateCrossReference(path.c_str(), TempDir().c_str()), -1);
    // The same program still writes to a good path afterwards.
    std::string good = TempDir() + "/after-failure.txt";
    EXPECT_EQ(CreateTextFile(path.c_str(), good.c_str(), 1, 0), 0);
    EXPECT_EQ(ReadFile(good), ReadFile(Golden("default-glyphs.txt")));
}

TEST_F(OutputExports, WriteFailureIsReported) {
    if (!FileExists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this system";
    std::string path = Load("default-glyphs.lad");
    ASSERT_EQ(SetConstraint(path.c_str(), 80, 60, 60, 1, 1, 1, 0, 1), 1);
    EXPECT_EQ(CreateTextFile(path.c_str(), "/dev/full", 1, 0), 65535);
    EXPECT_EQ(CreateCrossReference(path.c_str(), "/dev/full"), -1);
}

TEST_F(OutputExports, TwoCrossReferencesAreIdentical) {
    std::string path = Load("reference-lines.lad");
    std::string first = TempDir() + "/xref-1.txt";
    std::string second = TempDir() + "/xref-2.txt";
    EXPECT_EQ(CreateCrossReference(path.c_str(), first.c_str()), 1);
    EXPECT_EQ(CreateCrossReference(path.c_str(), second.c_str()), 1);
    EXPECT_EQ(ReadFile(first), ReadFile(Golden("reference-lines.xref.txt")));
    EXPECT_EQ(ReadFile(second), ReadFile(first));
}

// ---- End to end: a realistic program of many rungs on one band and several folios.

struct Use {
    std::string name, text2;
    int rung;
    std::string symbol;
};

// Builds the ladder text of a program of mixed rungs and, beside it, what the drawing and the
// listing must hold: the uses of every operand in the order the listing walks them (rung by
// rung, the top row first, left to right) and how many instructions of each kind there are.
struct RealisticProgram {
    std::string text = "Realistic program\nBOF\n";
    std::vector<Use> uses;
    std::map<std::string, int> kinds; // XIC, XIO, ... FB, JMP, RET
    int rungs = 0;

    static std::string Name(char prefix, int n) {
        char name[16];
        std::snprintf(name, sizeof name, "%c%04d", prefix, n);
        return name;
    }
    void Add(const std::string& mnemonic, const std::string& name, const std::string& text2,
             int rung, const std::string& symbol) {
        text += " " + mnemonic + " (1," + std::to_string(rung) + ") " + name + " " + text2;
        uses.push_back({name, text2, rung, symbol});
        ++kinds[mnemonic];
    }

    explicit RealisticProgram(int count) {
        for (int i = 1; i <= count; ++i) {
            text += "(*Rung " + std::to_string(i) + "*) SOR (0," + std::to_string(i) + ") Lab" +
                    std::to_string(i) + " x";
            std::string in = Name('I', i), next = Name('I', i + 1), out = Name('Q', i);
            switch (i % 6) {
            case 0: // three contacts in series and a coil
                Add("XIC", in, "In", i, "-| |-");
                Add("XIO", next, "In", i, "-|\\|-");
                Add("XIC", Name('I', 2), "In", i, "-| |-");
                Add("OTE", out, "Out", i, "-( )-");
                break;
            case 1: { // a parallel branch; the lower row's contact is listed after the coil
                text += " BST";
                Add("XIC", in, "In", i, "-| |-");
                text += " NXB";
                Use lower{Name('Q', i - 1), "Out", i, "-|\\|-"};
                text += " XIO (1,1) " + lower.name + " Out BND";
                ++kinds["XIO"];
                Add("OTE", out, "Out", i, "-( )-");
                uses.push_back(lower);
                break;
            }
            case 2: // a timer block between a contact and a coil
                Add("XIC", in, "In", i, "-| |-");
                text += " FB (5," + std::to_string(i) + ") TON " + Name('T', i) + " ( IN " +
                        Name('P', i) + " pi ; Q " + Name('R', i) + " po )";
                ++kinds["FB"];
                Add("OTE", out, "Out", i, "-( )-");
                break;
            case 3: // a jump ends the rung
                Add("XIC", in, "In", i, "-| |-");
                text += " JMP (3," + std::to_string(i) + ") " + Name('L', i) + " Jmp";
                ++kinds["JMP"];
                break;
            case 4: // a return ends the rung
                Add("XIO", in, "In", i, "-|\\|-");
                text += " RET x";
                ++kinds["RET"];
                break;
            case 5: // edge contacts, set and reset of one coil
                Add("XIP", in, "In", i, "-|p|-");
                Add("XIF", Name('I', 2), "In", i, "-|n|-");
                Add("OTS", out, "Out", i, "-(S)-");
                Add("OTR", out, "Out", i, "-(R)-");
                break;
            }
            text += " EOR " + std::to_string(i) + " \n";
        }
        text += "EOF \n";
        rungs = count;
    }

    // The listing: every operand used more than once, in the order of its first use.
    std::string ExpectedCrossReference() const {
        std::vector<std::string> order;
        std::map<std::string, std::vector<const Use*>> byOperand;
        for (const Use& use : uses) {
            std::string key = use.name + " - " + use.text2;
            if (byOperand[key].empty())
                order.push_back(key);
            byOperand[key].push_back(&use);
        }
        std::string listing;
        for (const std::string& key : order) {
            const std::vector<const Use*>& list = byOperand[key];
            if (list.size() < 2)
                continue;
            listing += key + " \n";
            for (const Use* use : list)
                listing += "\tOn rung R" + std::to_string(use->rung) + " " + use->symbol + "\n";
        }
        return listing;
    }
};

TEST_F(OutputExports, RealisticProgramEndToEnd) {
    RealisticProgram program(60);
    std::string path = WriteTempFile("realistic.lad", program.text);
    ASSERT_EQ(LoadFile(path.c_str(), 0), 1);
    // W 80 leaves 68 cells; the widest rung (contact, block, coil) is 56 cells: one band.
    ASSERT_EQ(SetConstraint(path.c_str(), 80, 50, 40, 1, 1, 1, 0, 0), 1);
    int folios = GetNumberFolio(path.c_str());
    EXPECT_GT(folios, 3);

    std::string out = TempDir() + "/realistic.txt";
    std::string xref = TempDir() + "/realistic.xref.txt";
    ASSERT_EQ(CreateTextFile(path.c_str(), out.c_str(), 1, 0), 0);
    ASSERT_EQ(CreateCrossReference(path.c_str(), xref.c_str()), 1);
    std::string text = ReadFile(out);

    // One header line per folio, numbered in order.
    EXPECT_EQ(Count(text, "###FOLIO "), static_cast<std::size_t>(folios));
    for (int f = 1; f <= folios; ++f)
        EXPECT_EQ(Count(text, "###FOLIO " + std::to_string(f) + "\n"), 1u) << "folio " << f;
    EXPECT_EQ(text.find("###FOLIO 1\n"), 0u);

    // Every rung: its full header once, its rail once.
    for (int i = 1; i <= program.rungs; ++i) {
        std::string header = "\nR" + std::to_string(i) + "\t(*Rung " + std::to_string(i) + "*)Lab" +
                             std::to_string(i) + "\n";
        EXPECT_EQ(Count(text, header), 1u) << "rung " << i;
    }
    EXPECT_EQ(Count(text, "\xD1"), static_cast<std::size_t>(program.rungs));

    // Every contact and coil once, by its symbol and by its name.
    EXPECT_EQ(Count(text, "-| |-"), static_cast<std::size_t>(program.kinds["XIC"]));
    EXPECT_EQ(Count(text, "-|\\|-"), static_cast<std::size_t>(program.kinds["XIO"]));
    EXPECT_EQ(Count(text, "-|p|-"), static_cast<std::size_t>(program.kinds["XIP"]));
    EXPECT_EQ(Count(text, "-|n|-"), static_cast<std::size_t>(program.kinds["XIF"]));
    EXPECT_EQ(Count(text, "-( )-"), static_cast<std::size_t>(program.kinds["OTE"]));
    EXPECT_EQ(Count(text, "-(S)-"), static_cast<std::size_t>(program.kinds["OTS"]));
    EXPECT_EQ(Count(text, "-(R)-"), static_cast<std::size_t>(program.kinds["OTR"]));
    std::map<std::string, std::size_t> names;
    for (const Use& use : program.uses)
        ++names[use.name];
    for (const auto& [name, uses] : names)
        EXPECT_EQ(Count(text, name), uses) << name;

    // Every block, jump and return once: the block's top left corner and its texts, the jump's
    // glyph and label, the return's glyph.
    int blocks = program.kinds["FB"];
    EXPECT_EQ(Count(text, "\xBF"), static_cast<std::size_t>(blocks));
    EXPECT_EQ(Count(text, "\xBC"), static_cast<std::size_t>(blocks));
    EXPECT_EQ(Count(text, "TON"), static_cast<std::size_t>(blocks));
    EXPECT_EQ(Count(text, "\xB5"), static_cast<std::size_t>(program.kinds["JMP"]));
    EXPECT_EQ(Count(text, "\xA5"), static_cast<std::size_t>(program.kinds["RET"]));
    for (int i = 1; i <= program.rungs; ++i) {
        std::size_t expected = 0;
        if (i % 6 == 2) {
            EXPECT_EQ(Count(text, RealisticProgram::Name('T', i)), 1u) << i;
            EXPECT_EQ(Count(text, RealisticProgram::Name('P', i)), 1u) << i;
            EXPECT_EQ(Count(text, RealisticProgram::Name('R', i)), 1u) << i;
        }
        if (i % 6 == 3)
            expected = 1;
        EXPECT_EQ(Count(text, "\xB5 " + RealisticProgram::Name('L', i)), expected) << i;
    }

    EXPECT_EQ(ReadFile(xref), program.ExpectedCrossReference());
}

} // namespace

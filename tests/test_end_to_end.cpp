// Whole programs on several bands: read, laid out and written, every contact, coil, jump and
// block must appear in the drawing exactly once, on the folio the layout gave it.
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

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Builds programs from rung shapes, giving every element a first text of its own (e001, e002,
// ...) so that each can be found in the drawing.
class ProgramBuilder {
  public:
    // N: a contact and a coil (26 cells). W: seven contacts and a coil (92 cells, two bands at
    // W 80). P: a parallel pair of contacts, then a coil. Q: P whose top row goes on with six
    // contacts into the second band. V: a parallel pair of seven contacts each, both rows in
    // the second band. J: six contacts and a jump, R: six contacts and a return (the jump and
    // the return in the second band). F: a contact, a block and a coil.
    void AddRung(char shape) {
        ++m_nRungs;
        m_Text +=
            "(*c*) SOR (0," + std::to_string(m_nRungs) + ") L" + std::to_string(m_nRungs) + " x";
        switch (shape) {
        case 'N':
            Element("XIC");
            Element("OTE");
            break;
        case 'W':
            Elements("XIC", 7);
            Element("OTE");
            break;
        case 'P':
            m_Text += " BST";
            Element("XIC");
            m_Text += " NXB";
            Element("XIC");
            m_Text += " BND";
            Element("OTE");
            break;
        case 'Q':
            m_Text += " BST";
            Element("XIC");
            m_Text += " NXB";
            Element("XIC");
            m_Text += " BND";
            Elements("XIC", 6);
            Element("OTE");
            break;
        case 'V':
            m_Text += " BST";
            Elements("XIC", 7);
            m_Text += " NXB";
            Elements("XIC", 7);
            m_Text += " BND";
            Element("OTE");
            break;
        case 'J':
            Elements("XIC", 6);
            Element("JMP");
            break;
        case 'F':
            Element("XIC");
            m_Text += " FB (5,1) " + NewName() + " Blk ( IN p x ; Q q y )";
            Element("OTE");
            break;
        case 'R':
            Elements("XIC", 6);
            m_Text += " RET x";
            ++m_nReturns;
            break;
        }
        m_Text += " EOR 1 \n";
    }
    std::string Text() const { return "BOF\n" + m_Text + "EOF \n"; }
    const std::vector<std::string>& Names() const { return m_Names; }
    int Returns() const { return m_nReturns; }

  private:
    std::string NewName() {
        char name[16];
        std::snprintf(name, sizeof name, "e%03d", static_cast<int>(m_Names.size()) + 1);
        m_Names.push_back(name);
        return name;
    }
    void Element(const char* mnemonic) {
        m_Text += std::string(" ") + mnemonic + " (1,1) " + NewName() + " s";
    }
    void Elements(const char* mnemonic, int n) {
        for (int i = 0; i < n; ++i)
            Element(mnemonic);
    }

    std::string m_Text;
    std::vector<std::string> m_Names;
    int m_nRungs = 0;
    int m_nReturns = 0;
};

struct BandsCase {
    const char* name;
    const char* shapes; // one letter per rung
    int width, height, firstHeight, showReference, charWidth;
};

std::string PrintBandsCase(const testing::TestParamInfo<BandsCase>& info) {
    return info.param.name;
}

class EveryElementOnce : public testing::TestWithParam<BandsCase> {
  protected:
    void SetUp() override {
        SetGlyphSettingsPath(ldtest::GoldenPath("readable-glyphs.ini"));
        LoadGlyphSettings();
    }
    void TearDown() override { SetGlyphSettingsPath(""); }
};

TEST_P(EveryElementOnce, OnSeveralBands) {
    const BandsCase& c = GetParam();
    ProgramBuilder builder;
    for (const char* shape = c.shapes; *shape != '\0'; ++shape)
        builder.AddRung(*shape);
    std::string path = ldtest::WriteTempFile(std::string(c.name) + ".lad", builder.Text());
    CLDParser parser;
    std::FILE* file = nullptr;
    ASSERT_EQ(parser.OpenProgramFile(path.c_str(), &file), 1);
    ASSERT_EQ(parser.ReadProgram(file), 1);
    parser.CloseProgramFile(file);
    CLDProg* prog = parser.FindProgram(path.c_str());
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    prog->GetConstraint().Set(c.width, c.height, c.firstHeight, 1, 1, 1, c.showReference, 1);
    LDDrawContext ctx = prog->MakeDrawContext(c.charWidth);
    ASSERT_EQ(layout.LayoutFolios(ctx), 1);
    ASSERT_GE(layout.GetBandCount(), 2);
    std::string out = ldtest::TempDir() + "/" + c.name + ".txt";
    ASSERT_EQ(layout.WriteTextFile(out.c_str(), ctx), 1);
    std::string text = ldtest::ReadTextFile(out);

    // Each folio's part of the file, to check that an element is drawn where it was placed.
    std::vector<std::string> folios(1);
    for (int f = 1; f <= layout.GetFolioCount(); ++f) {
        std::string header = "###FOLIO " + std::to_string(f) + "\n";
        std::size_t at = text.find(header);
        ASSERT_NE(at, std::string::npos) << header;
        std::size_t end = text.find("###FOLIO " + std::to_string(f + 1) + "\n", at);
        folios.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    }
    for (CLDRung* rung = prog->GetFirstRung(); rung != nullptr; rung = rung->GetNext()) {
        int rowIndex = 0;
        for (CLDBranch* row = rung->GetFirstRow(); row != nullptr;
             row = row->GetNext(), ++rowIndex) {
            for (int column = 0; column < row->GetCount(); ++column) {
                CLDElt* e = row->GetElementAt(column);
                const char* text1 = e->GetText1();
                if (text1 == nullptr || text1[0] != 'e')
                    continue;
                // At CharWidth 2 every text character follows a CodeText glyph.
                std::string name;
                for (const char* ch = text1; *ch != '\0'; ++ch)
                    name += (c.charWidth == 2 ? "\"" : "") + std::string(1, *ch);
                EXPECT_EQ(Count(text, name), 1u)
                    << name << " (rung " << rung->GetNumber() << ", column " << column << ")";
                const int folio =
                    layout.GetFolioPlan()->FolioOf(rung->GetNumber() - 1, rowIndex, column);
                ASSERT_GE(folio, 1) << name << " is on no folio";
                ASSERT_LT(static_cast<std::size_t>(folio), folios.size()) << name;
                EXPECT_EQ(Count(folios[folio], name), 1u)
                    << name << " not drawn on folio " << folio;
            }
        }
    }
    EXPECT_EQ(Count(text, "@"), static_cast<std::size_t>(builder.Returns()));
}

// W 80 leaves bands 0..62 and 62..118 (0..56 and 56..100 at CharWidth 2). Rungs are 5 lines
// (N, W, J, R), 8 lines (P, Q, V) or 10 lines (F) with their 2 header lines.
INSTANTIATE_TEST_SUITE_P(
    Programs, EveryElementOnce,
    testing::Values(
        // Each band spreads over several folios, the rungs of every folio fit.
        BandsCase{"WideRungsTwoPerFolio", "WWWWW", 80, 10, 10, 0, 1},
        BandsCase{"WideAndNarrowRungs", "NWNWNW", 80, 15, 10, 0, 1},
        BandsCase{"WideAndNarrowRungsCharWidth2", "NWNWNW", 80, 15, 10, 0, 2},
        // The goldens' shape: short, wide, short; band 0 on two folios.
        BandsCase{"ShortWideShort", "NWN", 80, 40, 10, 0, 1},
        // A rung cut between rows in the first band, whose top row alone reaches the second.
        BandsCase{"TopRowIntoTheSecondBand", "WQ", 80, 30, 12, 0, 1},
        // Blocks, jumps and returns in the second band, reference lines on.
        BandsCase{"JumpsReturnsBlocks", "NJFRNJ", 80, 20, 15, 1, 1},
        // Programs that lose drawing (see also SmallestLoss below). Every band on one folio:
        // folio 1 ends where folio 2 starts, in rung 1's first row, so the whole first band is
        // printed as the header of rung 1 alone.
        BandsCase{"WideRungsOneFolioPerBand", "WNW", 80, 40, 40, 0, 1},
        // In the second band, rung 2's columns are moved whole to folio 5, and rung 3, which
        // shares a folio with rung 2's lower row in the first band (not a folio start), starts
        // folio 6: the end of folio 5 walks back to rung 2's first row, where folio 5 starts,
        // and folio 5 gets no line.
        BandsCase{"TopRowsIntoTheSecondBand", "WQWQ", 80, 12, 12, 0, 1},
        // The smallest of that kind: rung 1's top row is moved whole to folio 4 in the second
        // band, rung 2 (not a folio start) opens folio 5, and the end of folio 4 walks back to
        // rung 1's first row, where folio 4 starts.
        BandsCase{"TopRowIntoTheSecondBandThenWide", "QW", 80, 12, 7, 0, 1},
        // The second band paginates differently from the first: rung 1, with no column there,
        // leaves a fill of (5 + 5) mod 4 = 1 instead of the 7 it left after its move row by
        // row, so rungs 2 and 3, folio starts of the first band, share folio 6; the last folio
        // ends at the first folio start after its first rung, and rung 3 is lost there.
        BandsCase{"SecondBandJoinsTwoFolioStarts", "NWW", 80, 11, 4, 0, 1},
        BandsCase{"SecondBandJoinsTwoFolioStartsCharWidth2", "NWW", 80, 11, 4, 0, 2}),
    PrintBandsCase);

class SmallestLoss : public testing::Test {
  protected:
    void SetUp() override {
        SetGlyphSettingsPath(ldtest::GoldenPath("readable-glyphs.ini"));
        LoadGlyphSettings();
    }
    void TearDown() override { SetGlyphSettingsPath(""); }

    static std::string Write(const std::string& name, int height, int firstHeight) {
        CLDParser parser;
        CLDProg* prog = ldtest::LoadGolden(&parser, name + ".lad");
        ldtest::KeptLayout layout(prog);
        if (prog == nullptr)
            return "";
        prog->GetConstraint().Set(80, height, firstHeight, 1, 1, 1, 0, 1);
        LDDrawContext ctx = prog->MakeDrawContext(1);
        EXPECT_EQ(layout.LayoutFolios(ctx), 1);
        std::string out = ldtest::TempDir() + "/" + name + ".txt";
        EXPECT_EQ(layout.WriteTextFile(out.c_str(), ctx), 1);
        return ldtest::ReadTextFile(out);
    }
};

// One rung of 81 cells on W 80: its first band on folio 1 with the follow marker, its second
// band on folio 2 with the previous marker.
TEST_F(SmallestLoss, OneWideRungIsDrawnOnBothFolios) {
    EXPECT_EQ(Write("one-wide-rung", 40, 40),
              ldtest::ReadGolden("one-wide-rung.txt"));
}

// A rung cut between its rows on both bands, then a narrow rung that shares the folio of the
// cut rung's lower row.
TEST_F(SmallestLoss, NarrowRungAfterACutRungIsDrawn) {
    std::string text = Write("cut-rung-then-narrow", 12, 7);
    for (const char* name : {"A1", "A7", "B1", "B7", "Y1", "N1", "N2"})
        EXPECT_EQ(Count(text, name), 1u) << name;
    EXPECT_EQ(Count(text, "R2\t(*Narrow*)L2\n"), 1u);
}

// Rung 1's top row reaches the second band, where it fits but its rung does not, so its columns
// there move whole to folio 4; rung 2 then opens folio 5. The columns of both rungs in the
// second band are drawn.
TEST_F(SmallestLoss, TopRowMovedInTheSecondBandIsDrawn) {
    std::string text = Write("top-row-moved-then-wide", 12, 7);
    for (const char* name : {"A1", "A2", "A6", "A7", "B1", "Y1", "C1", "C7", "Y2"})
        EXPECT_EQ(Count(text, name), 1u) << name;
}

// A long program on many folios: every rung on a folio of its own, each drawn once. (How the
// time grows with such a program is checked by the hostile stage of CI.)
TEST(LargeProgram, TwentyThousandRungsOnTwentyThousandFolios) {
    ldtest::UseDefaultGlyphs();
    std::string text = "BOF\n";
    for (int i = 1; i <= 20000; ++i) {
        std::string n = std::to_string(i);
        text += "(*c*) SOR (0,1) L" + n + " x XIC (1,1) A" + n + " x XIO (1,2) B" + n +
                " x OTE (2,1) Y" + n + " x EOR 1 \n";
    }
    text += "EOF \n";
    std::string path = ldtest::WriteTempFile("twenty-thousand.lad", text);
    CLDParser parser;
    std::FILE* file = nullptr;
    ASSERT_EQ(parser.OpenProgramFile(path.c_str(), &file), 1);
    ASSERT_EQ(parser.ReadProgram(file), 1);
    parser.CloseProgramFile(file);
    CLDProg* prog = parser.FindProgram(path.c_str());
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    // Rungs of 5 lines on folios of 10: folio 1 takes two; a rung moved row by row leaves a
    // fill of 7 (its text lines count twice), so every later rung has a folio of its own.
    prog->GetConstraint().Set(80, 10, 10, 1, 1, 1, 0, 1);
    LDDrawContext ctx = prog->MakeDrawContext(1);
    ASSERT_EQ(layout.LayoutFolios(ctx), 1);
    EXPECT_EQ(layout.GetFolioCount(), 19999);
    std::string out = ldtest::TempDir() + "/twenty-thousand.txt";
    ASSERT_EQ(layout.WriteTextFile(out.c_str(), ctx), 1);
    std::string drawing = ldtest::ReadTextFile(out);
    EXPECT_EQ(Count(drawing, "###FOLIO "), 19999u);
    EXPECT_EQ(Count(drawing, "-|\\|-"), 20000u);
    EXPECT_NE(drawing.find("###FOLIO 19999\n\nR20000\t(*c*)L20000\n"), std::string::npos);
}

} // namespace

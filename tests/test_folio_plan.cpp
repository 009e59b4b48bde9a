// The folio plan's invariant over generated programs (see property/FolioPlanProperty.h), and the
// plan's own promises on small programs.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "elements/FBlock.h"
#include "layout/FolioPlan.h"
#include "property/FolioPlanProperty.h"
#include "reader/Parser.h"
#include "support/OneRung.h"
#include "support/RungBuilder.h"
#include "support/TestSupport.h"

namespace {

class FolioPlanProperty : public testing::Test {
  protected:
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
};

// The seeds of the run: 1 to 400, or a campaign of other seeds set by LDGRAPH_PLAN_SEEDS
// ("COUNT" or "FIRST:COUNT") when the suite's binary is run by hand.
std::pair<std::uint64_t, std::uint64_t> PropertySeeds() {
    std::uint64_t first = 1;
    std::uint64_t count = 400;
    if (const char* text = std::getenv("LDGRAPH_PLAN_SEEDS")) {
        const std::string seeds = text;
        const std::size_t colon = seeds.find(':');
        if (colon == std::string::npos) {
            count = std::strtoull(seeds.c_str(), nullptr, 10);
        } else {
            first = std::strtoull(seeds.substr(0, colon).c_str(), nullptr, 10);
            count = std::strtoull(seeds.c_str() + colon + 1, nullptr, 10);
        }
    }
    return {first, count};
}

TEST_F(FolioPlanProperty, EveryTextOnceOnItsFolioAndEveryMarkerOnItsRung) {
    const auto seeds = PropertySeeds();
    int failures = 0;
    for (std::uint64_t seed = seeds.first; seed < seeds.first + seeds.second; ++seed) {
        const ldproperty::FolioCase c = ldproperty::GenerateCase(seed);
        const std::string path = ldtest::WriteTempFile("plan.lad", c.program);
        CLDParser parser;
        std::FILE* file = nullptr;
        ASSERT_EQ(parser.OpenProgramFile(path.c_str(), &file), 1);
        parser.ReadProgram(file);
        parser.CloseProgramFile(file);
        CLDProg* program = parser.FindProgram(path.c_str());
        ASSERT_NE(program, nullptr);
        const std::string broken = ldproperty::CheckCase(*program, c);
        if (broken.empty())
            continue;
        // Every failing seed is named; the first few are shown in full.
        ADD_FAILURE() << "seed " << seed << ": " << broken;
        if (++failures <= 3)
            std::cerr << "seed " << seed << ": W " << c.width << " H " << c.height << " H1 "
                      << c.firstHeight << " switches " << c.showText1 << c.showText2
                      << c.showComment << c.showReference << c.pinChoice << " cw "
                      << c.charWidth << "\n"
                      << c.program << "\n";
    }
}

// The smallest programs that lost a text, repeated one or named a wrong folio: every first text
// of an element or a pin is drawn once, and every marker names another folio that holds a piece
// of its rung.
struct CaseProgram {
    const char* name;
    int width, height, firstHeight, showText1, showText2, showComment, showReference, pinChoice;
};

class CaseDrawing : public testing::TestWithParam<CaseProgram> {
  protected:
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
};

// The first-text tokens of a ladder file: every word that starts with Q (pin labels, which hold a
// colon, are not first texts).
std::vector<std::string> FirstTexts(const std::string& program) {
    std::vector<std::string> texts;
    std::size_t at = 0;
    while ((at = program.find('Q', at)) != std::string::npos) {
        std::size_t end = program.find_first_of(" \n", at);
        const std::string word = program.substr(at, end - at);
        if ((at == 0 || program[at - 1] == ' ') && word.find(':') == std::string::npos)
            texts.push_back(word);
        at = end;
    }
    return texts;
}

// How often the text's first line (its first 32 characters) stands in the drawing as a word.
int CountDrawn(const std::string& drawing, const std::string& text) {
    const std::string line = text.substr(0, 32);
    int count = 0;
    for (std::size_t at = drawing.find(line); at != std::string::npos;
         at = drawing.find(line, at + 1)) {
        const std::size_t end = at + line.size();
        const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
        if ((at == 0 || !word(drawing[at - 1])) && (end >= drawing.size() || !word(drawing[end])))
            ++count;
    }
    return count;
}

TEST_P(CaseDrawing, DrawsEveryTextOnceAndEveryMarkerOnItsRung) {
    const CaseProgram& c = GetParam();
    const std::string path = ldtest::DataPath(std::string("golden/") + c.name + ".lad");
    CLDParser parser;
    std::FILE* file = nullptr;
    ASSERT_EQ(parser.OpenProgramFile(path.c_str(), &file), 1);
    ASSERT_EQ(parser.ReadProgram(file), 1);
    parser.CloseProgramFile(file);
    CLDProg* program = parser.FindProgram(path.c_str());
    ASSERT_NE(program, nullptr);
    program->GetConstraint().Set(c.width, c.height, c.firstHeight, c.showText1, c.showText2,
                                 c.showComment, c.showReference, c.pinChoice);
    FolioPlan plan;
    ASSERT_TRUE(LayoutFolios(*program, program->MakeDrawContext(1), &plan).Ok());
    std::FILE* sink = std::tmpfile();
    ASSERT_NE(sink, nullptr);
    ASSERT_TRUE(WriteTextFile(plan, sink).Ok());
    std::rewind(sink);
    std::string drawing;
    for (int ch; (ch = std::fgetc(sink)) != EOF;)
        drawing.push_back(static_cast<char>(ch));
    std::fclose(sink);

    for (const std::string& text : FirstTexts(ldtest::ReadFile(path)))
        EXPECT_EQ(CountDrawn(drawing, text), 1) << text;
    const ldproperty::DrawnFile drawn = ldproperty::ReadDrawing(drawing, 1);
    EXPECT_EQ(drawn.folios, plan.GetFolioCount());
    for (const auto& marker : drawn.markers) {
        const int folio = marker.first.first;
        const int named = marker.second;
        EXPECT_NE(named, folio) << "folio " << folio;
        ASSERT_GE(named, 1);
        ASSERT_LE(named, drawn.folios);
        EXPECT_EQ(drawn.rungsOnFolio[static_cast<std::size_t>(named)].count(marker.first.second), 1u)
            << "folio " << folio << " names " << named;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaseDrawing,
    testing::Values(
        // A tall rung is cut by rows: the jump beside the contact goes with its row.
        CaseProgram{"row-cut-per-column", 200, 8, 8, 1, 0, 1, 0, 1},
        // A block past the first row's end of rung: the piece spans the columns of all its rows.
        CaseProgram{"columns-from-first-row", 60, 19, 69, 1, 0, 1, 0, 1},
        CaseProgram{"follow-marker-own-folio", 50, 54, 54, 1, 0, 1, 0, 1},
        // Second texts hidden: the block keeps the rows its pins' lookup takes.
        CaseProgram{"pin-rows-without-text2", 200, 8, 8, 1, 0, 1, 0, 1},
        CaseProgram{"follow-after-branch-close", 60, 20, 20, 1, 1, 1, 0, 1},
        CaseProgram{"piece-height-gap-rows", 200, 80, 80, 1, 1, 1, 0, 1},
        CaseProgram{"row-heights-per-column", 200, 80, 80, 1, 1, 1, 0, 1}),
    [](const testing::TestParamInfo<CaseProgram>& info) {
        std::string name;
        for (const char* p = info.param.name; *p != '\0'; ++p)
            if (*p != '-')
                name += *p;
        return name;
    });

// The plan's runs stay where they were stored while many more are added, a run longer than a
// chunk is whole, and only the values a run keeps are taken from its chunk.
TEST(FolioPlanRuns, RunsStayInPlaceWhileMoreAreAdded) {
    LDPlanRuns<long long> runs;
    struct Kept {
        const long long* data;
        long long first;
        std::size_t size;
    };
    std::vector<Kept> kept;
    long long next = 0;
    // Sizes from 0 to past a chunk, opened larger than kept now and then.
    for (std::size_t n : {0u, 1u, 7u, 5000u, 3000u, 20000u, 1u, 8192u, 8191u, 2u}) {
        for (int repeat = 0; repeat < 3; ++repeat) {
            long long* run = runs.Open(n + 3);
            for (std::size_t i = 0; i < n; ++i)
                run[i] = next + static_cast<long long>(i);
            runs.Close(n);
            kept.push_back(Kept{run, next, n});
            next += static_cast<long long>(n);
        }
    }
    for (const Kept& k : kept)
        for (std::size_t i = 0; i < k.size; ++i)
            ASSERT_EQ(k.data[i], k.first + static_cast<long long>(i));
    // Runs that follow each other in one chunk do not overlap: a run kept after a shorter open
    // starts where the one before ends.
    EXPECT_EQ(kept[7].data, kept[6].data + kept[6].size);
}

// A block of a parallel group keeps its full symbol height in the plan, however many lines it
// has, and the group's other cells in its row are raised to it: blocks of 126 to 200 pins, two
// lines each with the bottom border (253 to 401 lines), each the top row of a two-row group.
TEST(FolioPlanHeights, BlocksOfManyPinsKeepTheirHeight) {
    ldtest::UseDefaultGlyphs();
    LDDrawContext ctx;
    ctx.PinTextChoice = 0;
    for (int pins : {126, 127, 128, 200}) {
        SCOPED_TRACE(pins);
        const int lines = 2 * pins + 1;
        ldtest::OneRung one;
        ldtest::Build(one.Rung(), {"BST", "FB", "NXB", "XIC B", "BND", "OTE Y", "EOR"},
                      [pins](CLDFBlock& fb) {
                          fb.SetText1("BIG");
                          for (int i = 0; i < pins; ++i) {
                              fb.AddInput();
                              fb.SetPinLabel("I", 1);
                          }
                      });
        one.Lay(ctx);
        const RungMeasure m = one.Measure();
        const std::vector<CLDBranch*> rows = ldtest::Rows(one.Rung());
        ASSERT_EQ(rows.size(), 2u);
        ASSERT_EQ(rows[0]->GetElementAt(2)->GetSymbolHeight(ctx), lines);
        // Row 0: rail, branch opening, block, branch closing, coil, end.
        const std::vector<int> top = {m.SymbolAt(0, 0), m.SymbolAt(0, 1), m.SymbolAt(0, 2),
                                      m.SymbolAt(0, 3), m.SymbolAt(0, 4), m.SymbolAt(0, 5)};
        EXPECT_EQ(top, (std::vector<int>{1, lines, lines, lines, 1, 1}));
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(m.SymbolAt(1, c), 1) << "column " << c;
        EXPECT_EQ(m.symbol[0], lines);
    }
}

// Stacking a range of rows of a two-row group (row 0: rail, opening, contact, closing, coil,
// end; row 1: blank filler, opening, contact, closing), each row one text-1 line, one text-2 line
// and one symbol line: a row alone starts at the top and is as tall as its texts and symbol; both
// rows put row 1 below row 0's bottom in the columns where it draws.
TEST(FolioPlanStack, RowRangesOfAGroup) {
    ldtest::UseDefaultGlyphs();
    struct Case {
        int first, end;
        std::vector<long long> tops; // without the reference lines (each row's adds one)
        long long lines;             // the same, both also without them
    };
    const std::vector<Case> cases = {{0, 1, {0}, 3}, {1, 2, {0}, 3}, {0, 2, {0, 3}, 6}};
    for (int reference : {0, 1}) {
        LDDrawContext ctx;
        ctx.ShowReference = reference;
        ldtest::OneRung one;
        ldtest::Build(one.Rung(), {"BST", "XIC A", "NXB", "XIC B", "BND", "OTE Y", "EOR"});
        one.Lay(ctx);
        const RungMeasure m = one.Measure();
        ASSERT_EQ(m.count.size(), 2u);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.first) + " to " + std::to_string(c.end) +
                         ", reference " + std::to_string(reference));
            const RowStack stack = StackRows(m, c.first, c.end, reference);
            std::vector<long long> tops;
            for (std::size_t r = 0; r < c.tops.size(); ++r)
                tops.push_back(c.tops[r] + static_cast<long long>(r) * reference);
            EXPECT_EQ(stack.tops, tops);
            const long long lines = c.lines + (c.end - c.first) * reference;
            EXPECT_EQ(stack.lines, lines);
            EXPECT_EQ(stack.columnLines, lines);
        }
        // The rung's own lines are those of all its rows' columns, below its header.
        EXPECT_EQ(m.lines - m.header, 6 + 2 * reference);
    }
}

} // namespace

// The text diagram writer against golden drawings: each fixture of tests/data/golden is laid out
// for a constraint and written, and the file must equal the expected drawing byte for byte.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "api/Library.h"
#include "layout/FolioPlan.h"
#include "ldgraph.h"
#include "platform/Platform.h"
#include "output/TextWriter.h"
#include "program/Prog.h"
#include "reader/Parser.h"
#include "settings/GlyphSettings.h"
#include "support/KeptLayout.h"
#include "support/TestSupport.h"

namespace {

using ldtest::LoadGolden;

void UseReadableGlyphs() {
    SetGlyphSettingsPath(ldtest::GoldenPath("readable-glyphs.ini"));
    LoadGlyphSettings();
}

struct GoldenCase {
    const char* name;     // test name
    const char* input;    // the .lad fixture
    const char* expected; // the expected drawing
    int width, height, firstHeight;
    int showText1, showText2, showComment, showReference, pinTextChoice;
    int charWidth;
    int folios; // folio count of the layout for this CharWidth
};

std::string PrintGoldenCase(const testing::TestParamInfo<GoldenCase>& info) {
    return info.param.name;
}

class TextFileGolden : public testing::TestWithParam<GoldenCase> {
  protected:
    void SetUp() override { UseReadableGlyphs(); }
    void TearDown() override { SetGlyphSettingsPath(""); }
};

TEST_P(TextFileGolden, WritesTheExpectedDrawing) {
    const GoldenCase& c = GetParam();
    CLDParser parser;
    CLDProg* prog = LoadGolden(&parser, c.input);
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    prog->GetConstraint().Set(c.width, c.height, c.firstHeight, c.showText1, c.showText2,
                              c.showComment, c.showReference, c.pinTextChoice);
    LDDrawContext ctx = prog->MakeDrawContext(c.charWidth);
    ASSERT_EQ(layout.LayoutFolios(ctx), 1);
    EXPECT_EQ(layout.GetFolioCount(), c.folios);

    std::string out = ldtest::TempDir() + "/" + c.name + ".txt";
    ASSERT_EQ(layout.WriteTextFile(out.c_str(), ctx), 1);
    std::string expected = ldtest::ReadGolden(std::string(c.expected));
    ASSERT_FALSE(expected.empty()) << c.expected;
    EXPECT_EQ(ldtest::ReadTextFile(out), expected);
}

// Constraints: width, height, first height, text 1, text 2, comment, reference, pin choice.
INSTANTIATE_TEST_SUITE_P(
    Golden, TextFileGolden,
    testing::Values(
        // Two rungs, one with a parallel branch, well inside one band of 68 cells and one folio.
        GoldenCase{"OneBandOneFolio", "one-band-one-folio.lad", "one-band-one-folio.txt", 80, 60,
                   60, 1, 1, 1, 0, 1, 1, 1},
        // Comments off: the headers carry the number and the label only.
        GoldenCase{"OneBandCommentsHidden", "one-band-one-folio.lad",
                   "one-band-one-folio-no-comments.txt", 80, 60, 60, 1, 1, 0, 0, 1, 1, 1},
        // Texts off: their lines are kept, blank; a switch of 2 prints no text either.
        GoldenCase{"OneBandTextsHidden", "one-band-one-folio.lad",
                   "one-band-one-folio-texts-hidden.txt", 80, 60, 60, 0, 0, 1, 0, 1, 1, 1},
        GoldenCase{"OneBandTextSwitchesOfTwo", "one-band-one-folio.lad",
                   "one-band-one-folio-texts-hidden.txt", 80, 60, 60, 2, 2, 1, 0, 1, 1, 1},
        // The top row's branch close is the last column of folio 1 and its row goes on at the
        // coil on folio 2: folio 1 ends with the follow marker, folio 2 opens with the previous.
        GoldenCase{"FollowAfterBranchClose", "follow-after-branch-close.lad",
                   "follow-after-branch-close.txt", 60, 20, 20, 1, 1, 1, 0, 1, 1, 2},
        // Second texts hidden: two pins whose first texts take two rows each; the box keeps the
        // rows its pins' bands take, so the second row of the last pin is drawn inside it.
        GoldenCase{"PinRowsSecondTextsHidden", "pin-rows-second-texts-hidden.lad",
                   "pin-rows-second-texts-hidden.txt", 200, 60, 60, 1, 0, 1, 0, 1, 1, 1},
        // A rung taller than a folio is cut by rows: the row that does not fit goes to the next
        // folio in every column, the jump with the contact beside it; each continuation opens
        // with a reduced header and its fill is its own height.
        GoldenCase{"RowCutPerColumn", "row-cut-per-column.lad", "row-cut-per-column.txt", 200, 8,
                   8, 1, 0, 1, 0, 1, 1, 3},
        // Every column of a row is drawn at the row's height: the lower row of the second group
        // starts below the block in every column, the verticals of both groups run down to it.
        GoldenCase{"RowDrawnAtOneHeight", "row-drawn-at-one-height.lad",
                   "row-drawn-at-one-height.txt", 200, 80, 80, 1, 1, 1, 0, 1, 1, 1},
        // A middle leg's inner group ends before the last leg's block: its rows count their
        // tallest symbol in the block's column, so the piece reaches the block's bottom border.
        GoldenCase{"PieceHeightBlockBelowGapRows", "piece-height-block-below-gap-rows.lad",
                   "piece-height-block-below-gap-rows.txt", 200, 80, 80, 1, 1, 1, 0, 1, 1, 1},
        // Three rungs of 10 lines: 1 and 2 fill 20 of 25 lines, rung 3 opens folio 2.
        GoldenCase{"ThreeRungsTwoFolios", "three-rungs-two-folios.lad",
                   "three-rungs-two-folios.txt", 80, 30, 25, 1, 1, 1, 0, 1, 1, 2},
        // Rung 2's lower row does not fit on folio 1: it goes on on folio 2 under a reduced header.
        GoldenCase{"RungCutBetweenRows", "rung-cut-between-rows.lad", "rung-cut-between-rows.txt",
                   80, 30, 12, 1, 1, 1, 0, 1, 1, 2},
        // An 81-cell rung between two short ones on W 80: bands 0..62 and 62..118, follow and
        // previous markers; the first band takes folios 1 and 2, the second folio 3.
        GoldenCase{"TwoBandsMarkers", "two-bands-markers.lad", "two-bands-markers.txt", 80, 40, 10,
                   1, 1, 1, 0, 1, 1, 3},
        // The same at CharWidth 2: bands 0..56 and 56..100, CodeText before every text character.
        GoldenCase{"TwoBandsMarkersCharWidth2", "two-bands-markers.lad",
                   "two-bands-markers-cw2.txt", 80, 40, 10, 1, 1, 1, 0, 1, 2, 3},
        // Both rows of a parallel pair reach the second band: markers on the lower row too; the
        // second band's first folio (3) receives no element and holds its header alone.
        GoldenCase{"TwoBandsLowerRowMarkers", "two-bands-lower-row-markers.lad",
                   "two-bands-lower-row-markers.txt", 80, 40, 13, 1, 1, 1, 0, 1, 1, 4},
        // A comment with a line feed takes 3 header lines, an empty comment 2: rung 2 moves on.
        GoldenCase{"CommentsShown", "comments.lad", "comments.txt", 80, 10, 10, 1, 1, 1, 0, 1, 1,
                   2},
        // Hidden comments take 2 header lines each: both rungs fit the 10 lines of folio 1.
        GoldenCase{"CommentsHidden", "comments.lad", "comments-hidden.txt", 80, 10, 10, 1, 1, 0, 0,
                   1, 1, 1},
        // A three-pin block in the top row of the second group, its lower leg in the first
        // group's row: that row starts below the block's bottom border in every column.
        GoldenCase{"RowHeightsPerColumn", "row-heights-per-column.lad",
                   "row-heights-per-column.txt", 200, 80, 80, 1, 1, 1, 0, 1, 1, 1},
        // A flat group of three legs, the middle one with an inner group that closes before the
        // last leg's block: every row keeps its height in every column, so Qy2 and Qy3 are drawn.
        GoldenCase{"PieceHeightGapRows", "piece-height-gap-rows.lad", "piece-height-gap-rows.txt",
                   200, 80, 80, 1, 1, 1, 0, 1, 1, 1},
        // Second texts hidden: the block keeps the rows of its pins' bands, so K's label row is
        // inside the box. The top row's two text-1 lines fail the row test on folio 1 already,
        // so folio 1 stays empty and each row opens a folio of its own.
        GoldenCase{"PinRowsWithoutText2", "pin-rows-without-text2.lad",
                   "pin-rows-without-text2.txt", 200, 8, 8, 1, 0, 1, 0, 1, 1, 3},
        // Every row gets a reference line naming the rung of the operand's next use.
        GoldenCase{"ReferenceLines", "reference-lines.lad", "reference-lines.txt", 80, 60, 60, 1, 1,
                   1, 1, 1, 1, 1},
        // Under a parallel pair the vertical lines pass through the top row's reference line.
        GoldenCase{"ReferenceLinesParallelRows", "reference-lines-parallel.lad",
                   "reference-lines-parallel.txt", 80, 60, 60, 1, 1, 1, 1, 1, 1, 1},
        // A middle row's reference line carries the one vertical line of the row below.
        GoldenCase{"ReferenceLinesThreeRows", "reference-lines-three-rows.lad",
                   "reference-lines-three-rows.txt", 80, 60, 60, 1, 1, 1, 1, 1, 1, 1}),
    PrintGoldenCase);

// Laying out and writing twice gives the same file: a layout keeps nothing from the one before.
TEST(TextFileWriter, SecondLayoutAndWriteGiveTheSameFile) {
    UseReadableGlyphs();
    CLDParser parser;
    CLDProg* prog = LoadGolden(&parser, "rung-cut-between-rows.lad");
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    prog->GetConstraint().Set(80, 30, 12, 1, 1, 1, 0, 1);
    std::string first = ldtest::TempDir() + "/again-1.txt";
    std::string second = ldtest::TempDir() + "/again-2.txt";
    LDDrawContext ctx = prog->MakeDrawContext(1);
    ASSERT_EQ(layout.LayoutFolios(ctx), 1);
    ASSERT_EQ(layout.WriteTextFile(first.c_str(), ctx), 1);
    ASSERT_EQ(layout.LayoutFolios(ctx), 1);
    ASSERT_EQ(layout.WriteTextFile(second.c_str(), ctx), 1);
    EXPECT_EQ(ldtest::ReadTextFile(second), ldtest::ReadTextFile(first));
    EXPECT_EQ(ldtest::ReadTextFile(first),
              ldtest::ReadGolden("rung-cut-between-rows.txt"));
    SetGlyphSettingsPath("");
}

// A drawing many times larger than the writer's buffers: the file the writer opens holds the same
// bytes as a stream of the caller's, which it flushes at every folio, and the folios follow one
// another whole, numbered from 1.
TEST(TextFileWriter, LargeDrawingIsTheSameThroughAFileOrAStream) {
    UseReadableGlyphs();
    std::string lad = "Exported ladder program, many rungs\nBOF\n";
    for (int rung = 1; rung <= 3000; ++rung) {
        const std::string n = std::to_string(rung);
        lad += rung % 2 != 0
                   ? "(*Start motor*) SOR (0," + n + ") L" + n +
                         " x XIC (1,1) Start Motor XIO (1,2) Stop Motor OTE (2,1) Run Motor EOR " +
                         n + " \n"
                   : "(*Lamp*) SOR (0," + n + ") L" + n +
                         " x BST XIC (1,3) Run Motor NXB XIC (1,4) Test Lamp BND OTE (2,2) Lamp "
                         "Panel EOR " +
                         n + " \n";
    }
    lad += "EOF \n";
    CLDParser parser;
    CLDProg* prog = ldtest::LoadProgram(&parser, ldtest::WriteTempFile("many-rungs.lad", lad));
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    prog->GetConstraint().Set(80, 60, 60, 1, 1, 1, 1, 1);
    LDDrawContext ctx = prog->MakeDrawContext(1);
    ASSERT_EQ(layout.LayoutFolios(ctx), 1);
    const std::string path = ldtest::TempDir() + "/many-rungs.txt";
    ASSERT_EQ(layout.WriteTextFile(path.c_str(), ctx), 1);
    // Read in text mode: the writer's own file has the platform's line ends, the stream below
    // (binary) has line feeds.
    const std::string written = ldtest::ReadTextFile(path);
    EXPECT_GT(written.size(), 512u * 1024u);

    std::FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(WriteTextFile(*layout.GetFolioPlan(), stream).Ok());
    std::string streamed(static_cast<std::size_t>(std::ftell(stream)), '\0');
    std::rewind(stream);
    EXPECT_EQ(std::fread(&streamed[0], 1, streamed.size(), stream), streamed.size());
    std::fclose(stream);
    EXPECT_EQ(streamed, written);

    int folios = 0;
    for (std::size_t at = 0; (at = written.find("###FOLIO ", at)) != std::string::npos; ++at) {
        ASSERT_TRUE(at == 0 || written[at - 1] == '\n');
        const std::string header = "###FOLIO " + std::to_string(folios + 1) + "\n";
        EXPECT_EQ(written.compare(at, header.size(), header), 0) << at;
        ++folios;
    }
    EXPECT_EQ(folios, layout.GetFolioCount());
    EXPECT_EQ(written.back(), '\n');
    SetGlyphSettingsPath("");
}

TEST(TextFileWriter, OutputInAMissingFolderIsRefusedAndLeavesNoFile) {
    UseReadableGlyphs();
    CLDParser parser;
    CLDProg* prog = LoadGolden(&parser, "one-band-one-folio.lad");
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    prog->GetConstraint().Set(80, 60, 60, 1, 1, 1, 0, 1);
    LDDrawContext ctx = prog->MakeDrawContext(1);
    ASSERT_EQ(layout.LayoutFolios(ctx), 1);
    std::string out = ldtest::TempDir() + "/no-such-folder/drawing.txt";
    EXPECT_EQ(layout.WriteTextFile(out.c_str(), ctx), 0);
    EXPECT_FALSE(ldtest::FileExists(out));
    SetGlyphSettingsPath("");
}

TEST(TextFileWriter, FullDeviceIsAWriteFailure) {
    if (!ldtest::FileExists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this system";
    UseReadableGlyphs();
    CLDParser parser;
    CLDProg* prog = LoadGolden(&parser, "one-band-one-folio.lad");
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    prog->GetConstraint().Set(80, 60, 60, 1, 1, 1, 0, 1);
    LDDrawContext ctx = prog->MakeDrawContext(1);
    ASSERT_EQ(layout.LayoutFolios(ctx), 1);
    EXPECT_EQ(layout.WriteTextFile("/dev/full", ctx), -1);
    SetGlyphSettingsPath("");
}

// WriteLine counts the characters of the text and the line end; a null file writes nothing.
TEST(TextFileWriter, WriteLineResults) {
    EXPECT_EQ(WriteLine("abc", nullptr, 1), -1);
    std::string path = ldtest::TempDir() + "/writeline.txt";
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(WriteLine("abc", file, 1), 4);
    EXPECT_EQ(WriteLine("de", file, 0), 2);
    EXPECT_EQ(WriteLine(static_cast<const char*>(nullptr), file, 1), 0);
    EXPECT_EQ(WriteLine(static_cast<const char*>(nullptr), file, 0), -1);
    // Every call is flushed: the file holds the text before it is closed.
    EXPECT_EQ(ldtest::ReadTextFile(path), "abc\nde\n");
    std::fclose(file);
}

// A platform that records the message boxes and has at most one open window.
class RecordingPlatform : public ldplatform::LDPlatform {
  public:
    std::string ModuleFileName() override { return "/nonexistent/host"; }
    ldplatform::WindowHandle FindWindowByCaption(const char* caption) override {
        if (caption != nullptr && m_OpenCaption == caption)
            return &m_Window;
        return nullptr;
    }
    void FocusWindow(ldplatform::WindowHandle) override { ++m_Focused; }
    void ShowErrorBox(const char* caption, const char* text) override {
        m_Boxes.emplace_back(caption, text);
    }

    std::string m_OpenCaption;
    int m_Window = 0;
    int m_Focused = 0;
    std::vector<std::pair<std::string, std::string>> m_Boxes;
};

class CreateTextFileReport : public testing::Test {
  protected:
    void SetUp() override {
        ReleaseProgram(nullptr);
        ldplatform::SetPlatform(&m_Platform);
        SetGlyphSettingsPath(ldtest::GoldenPath("readable-glyphs.ini"));
    }
    void TearDown() override {
        ReleaseProgram(nullptr);
        ldplatform::SetPlatform(nullptr);
        SetGlyphSettingsPath("");
    }
    RecordingPlatform m_Platform;
};

const std::pair<std::string, std::string> kNotLoadedBox{
    "Create Text File ERROR", "You must load program file, before create text"};

// Nothing loaded and an unknown path are reported when the flag allows it.
TEST_F(CreateTextFileReport, LookupFailuresAreReported) {
    std::string out = ldtest::TempDir() + "/report.txt";
    EXPECT_EQ(CreateTextFile("any.lad", out.c_str(), 1, 0), 65535);
    EXPECT_TRUE(m_Platform.m_Boxes.empty());
    EXPECT_EQ(CreateTextFile("any.lad", out.c_str(), 1, 1), 65535);
    ASSERT_EQ(m_Platform.m_Boxes.size(), 1u);
    EXPECT_EQ(m_Platform.m_Boxes[0], kNotLoadedBox);

    std::string path = ldtest::GoldenPath("one-band-one-folio.lad");
    ASSERT_EQ(LoadFile(path.c_str(), 0), 1);
    EXPECT_EQ(CreateTextFile("other.lad", out.c_str(), 1, 0), 0);
    EXPECT_EQ(m_Platform.m_Boxes.size(), 1u);
    EXPECT_EQ(CreateTextFile("other.lad", out.c_str(), 1, 1), 0);
    ASSERT_EQ(m_Platform.m_Boxes.size(), 2u);
    EXPECT_EQ(m_Platform.m_Boxes[1], kNotLoadedBox);
    // A box with that caption still open is focused, and no second box is shown.
    m_Platform.m_OpenCaption = "Create Text File ERROR";
    EXPECT_EQ(CreateTextFile("other.lad", out.c_str(), 1, 1), 0);
    EXPECT_EQ(m_Platform.m_Boxes.size(), 2u);
    EXPECT_EQ(m_Platform.m_Focused, 1);
    EXPECT_FALSE(ldtest::FileExists(out));
}

// Refusals and output failures give 65535 without any report, whatever the flag.
TEST_F(CreateTextFileReport, RefusalsAndFailuresAreNotReported) {
    std::string path = ldtest::GoldenPath("one-band-one-folio.lad");
    ASSERT_EQ(LoadFile(path.c_str(), 1), 1);
    std::string out = ldtest::TempDir() + "/refused.txt";
    EXPECT_EQ(CreateTextFile(path.c_str(), out.c_str(), 1, 1), 65535); // never set
    ASSERT_EQ(SetConstraint(path.c_str(), 80, 0, 60, 1, 1, 1, 0, 1), 1);
    EXPECT_EQ(CreateTextFile(path.c_str(), out.c_str(), 1, 1), 65535); // zero height
    ASSERT_EQ(SetConstraint(path.c_str(), 80, 60, 60, 1, 1, 1, 0, 1), 1);
    EXPECT_EQ(CreateTextFile(path.c_str(), out.c_str(), 0, 1), 65535); // CharWidth 0
    EXPECT_FALSE(ldtest::FileExists(out));
    std::string missing = ldtest::TempDir() + "/no-such-folder/out.txt";
    EXPECT_EQ(CreateTextFile(path.c_str(), missing.c_str(), 1, 1), 65535);
    EXPECT_TRUE(m_Platform.m_Boxes.empty());
    // The same program is then written as the golden says.
    EXPECT_EQ(CreateTextFile(path.c_str(), out.c_str(), 1, 1), 0);
    EXPECT_EQ(ldtest::ReadTextFile(out),
              ldtest::ReadGolden("one-band-one-folio.txt"));
    EXPECT_TRUE(m_Platform.m_Boxes.empty());
}

} // namespace

// The writers and the layout keep the real cause of a failure, and the exports leave it where
// the tool reads it.
class OutputOutcomes : public testing::Test {
  protected:
    void SetUp() override {
        UseReadableGlyphs();
        m_Path = ldtest::DataPath("golden/one-band-one-folio.lad");
        ASSERT_EQ(LoadFile(m_Path.c_str(), 0), 1);
        ASSERT_EQ(SetConstraint(m_Path.c_str(), 80, 60, 60, 1, 1, 1, 0, 1), 1);
    }
    void TearDown() override {
        ReleaseProgram(nullptr);
        SetGlyphSettingsPath("");
    }
    std::string m_Path;
};

TEST_F(OutputOutcomes, FullDeviceGivesNoSpace) {
    if (!ldtest::FileExists("/dev/full"))
        GTEST_SKIP() << "no /dev/full on this system";
    EXPECT_EQ(CreateTextFile(m_Path.c_str(), "/dev/full", 1, 0), 65535);
    EXPECT_EQ(GetLastOutcome().cause, LDCause::kCannotWrite);
    EXPECT_EQ(GetLastOutcome().error, ENOSPC);
    EXPECT_EQ(CreateCrossReference(m_Path.c_str(), "/dev/full"), -1);
    EXPECT_EQ(GetLastOutcome().cause, LDCause::kCannotWrite);
    EXPECT_EQ(GetLastOutcome().error, ENOSPC);
    // A sink the caller opened reports the same.
    std::FILE* sink = std::fopen("/dev/full", "w");
    ASSERT_NE(sink, nullptr);
    CLDProg* program = GetReader()->FindProgram(m_Path.c_str());
    FolioPlan plan;
    ASSERT_TRUE(LayoutFolios(*program, program->MakeDrawContext(1), &plan).Ok());
    const LDOutcome written = WriteTextFile(plan, sink);
    std::fclose(sink);
    EXPECT_EQ(written.cause, LDCause::kCannotWrite);
    EXPECT_EQ(written.error, ENOSPC);
}

TEST_F(OutputOutcomes, MissingFolderCannotBeCreated) {
    const std::string out = ldtest::TempDir() + "/no-such-folder/drawing.txt";
    EXPECT_EQ(CreateTextFile(m_Path.c_str(), out.c_str(), 1, 0), 65535);
    EXPECT_EQ(GetLastOutcome().cause, LDCause::kCannotCreate);
    EXPECT_EQ(GetLastOutcome().error, ENOENT);
    EXPECT_EQ(CreateCrossReference(m_Path.c_str(), out.c_str()), -1);
    EXPECT_EQ(GetLastOutcome().cause, LDCause::kCannotCreate);
    EXPECT_EQ(GetLastOutcome().error, ENOENT);
}

TEST_F(OutputOutcomes, RefusedConstraintKeepsItsReason) {
    // W 12 leaves no room between two margins of 6.
    ASSERT_EQ(SetConstraint(m_Path.c_str(), 12, 60, 60, 1, 1, 1, 0, 1), 1);
    EXPECT_TRUE(GetLastOutcome().Ok());
    EXPECT_EQ(GetNumberFolio(m_Path.c_str()), -1);
    EXPECT_EQ(GetLastOutcome().cause, LDCause::kPageRefused);
    ASSERT_NE(GetLastOutcome().detail, nullptr);
    EXPECT_STRNE(GetLastOutcome().detail, "");
    ASSERT_EQ(SetConstraint(m_Path.c_str(), 80, 0, 60, 1, 1, 1, 0, 1), 1);
    EXPECT_EQ(CreateTextFile(m_Path.c_str(), (ldtest::TempDir() + "/refused.txt").c_str(), 1, 0),
              65535);
    EXPECT_EQ(GetLastOutcome().cause, LDCause::kPageRefused);
    EXPECT_EQ(GetNumberFolio("not loaded"), -1);
    EXPECT_EQ(GetLastOutcome().cause, LDCause::kNoProgram);
    // A success clears the last failure.
    ASSERT_EQ(SetConstraint(m_Path.c_str(), 80, 60, 60, 1, 1, 1, 0, 1), 1);
    EXPECT_EQ(GetNumberFolio(m_Path.c_str()), 1);
    EXPECT_TRUE(GetLastOutcome().Ok());
}

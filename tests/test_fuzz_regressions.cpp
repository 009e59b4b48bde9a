// Inputs the fuzzers found, kept so that they stay mended: each is read, laid out with the
// fuzzers' page constraints, written at both character widths and listed, with every result one
// that its function's table allows.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ldgraph.h"
#include "settings/GlyphSettings.h"
#include "support/TestSupport.h"

namespace {

struct Page {
    int width, height, firstHeight, showText1, showText2, showComment, showReference, pinChoice;
};

const Page kPages[] = {
    {80, 60, 50, 1, 1, 1, 0, 1}, {40, 12, 9, 1, 1, 0, 1, 0},
    {25, 5, 3, 2, 0, 1, 1, 2},   {INT_MAX, INT_MAX, INT_MAX, 1, 1, 1, 1, 1},
    {0, -1, 0, 1, 1, 1, 0, 1},
};

class FuzzRegression : public testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        ReleaseProgram(nullptr);
        SetGlyphSettingsPath(ldtest::TempDir() + "/no-such-folder/LDGRAPH.INI");
    }
    void TearDown() override {
        ReleaseProgram(nullptr);
        SetGlyphSettingsPath("");
    }
};

TEST_P(FuzzRegression, IsReadLaidOutAndWritten) {
    const std::string path = ldtest::DataPath(std::string("fuzz/") + GetParam());
    const int loaded = LoadFile(path.c_str(), 0);
    ASSERT_TRUE(loaded == 1 || loaded == 65535) << loaded;
    const std::string out = ldtest::TempDir() + "/fuzz-regression.txt";
    for (const Page& p : kPages) {
        ASSERT_EQ(SetConstraint(path.c_str(), p.width, p.height, p.firstHeight, p.showText1,
                                p.showText2, p.showComment, p.showReference, p.pinChoice),
                  1);
        const int folios = GetNumberFolio(path.c_str());
        EXPECT_GE(folios, -1);
        EXPECT_EQ(GetNumberFolio(path.c_str()), folios);
        for (int charWidth = 1; charWidth <= 2; ++charWidth) {
            const int written = CreateTextFile(path.c_str(), out.c_str(), charWidth, 0);
            EXPECT_TRUE(written == 0 || written == 65535) << written;
        }
    }
    EXPECT_EQ(CreateCrossReference(path.c_str(), out.c_str()), 1);
    EXPECT_EQ(ReleaseProgram(path.c_str()), 1);
}

// A rung without rows (a comment that no instruction followed) opening a folio of a later band.
INSTANTIATE_TEST_SUITE_P(Inputs, FuzzRegression,
                         testing::Values("rung-without-rows-1.lad", "rung-without-rows-2.lad",
                                         "rung-without-rows-3.lad"));

} // namespace

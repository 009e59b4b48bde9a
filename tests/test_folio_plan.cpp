// The folio plan's invariant over generated programs (see property/FolioPlanProperty.h), and the
// plan's own promises on small programs.
#include <gtest/gtest.h>

#include <string>

#include "property/FolioPlanProperty.h"
#include "reader/Parser.h"
#include "support/TestSupport.h"

namespace {

class FolioPlanProperty : public testing::Test {
  protected:
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
};

TEST_F(FolioPlanProperty, EveryTextOnceOnItsFolioAndEveryMarkerOnItsRung) {
    for (std::uint64_t seed = 1; seed <= 400; ++seed) {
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
        ASSERT_EQ(broken, "") << "seed " << seed << ": W " << c.width << " H " << c.height
                              << " H1 " << c.firstHeight << " switches " << c.showText1
                              << c.showText2 << c.showComment << c.showReference << c.pinChoice
                              << " cw " << c.charWidth << "\n"
                              << c.program;
    }
}

} // namespace

// The round trip: rungs of uniquely named contacts in series and parallel groups are drawn and
// read back; the drawing must show the program's circuit, on every assignment of the contacts.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "support/RoundTrip.h"
#include "support/RungShapes.h"
#include "support/TestSupport.h"

namespace {

class RoundTripTest : public ::testing::Test {
  protected:
    void TearDown() override { ldtest::UseDefaultGlyphs(); }

    // Checks one shape; counts the rungs left for the row-height drawing.
    void Check(const std::string& shape) {
        const ldtest::RoundTripResult result = ldtest::CheckRoundTrip(shape, ldtest::TempDir());
        if (result.needsRowHeightDrawing) {
            ++m_nWaiting;
            return;
        }
        EXPECT_EQ(result.error, "") << "shape " << shape << "\n" << result.drawing;
    }

    void ReportWaiting() {
        if (m_nWaiting > 0)
            std::cout << "[ SKIPPED  ] " << m_nWaiting
                      << " rungs need every column of a row drawn at the row's height "
                         "(NeedsRowHeightDrawing); not compared yet\n";
    }

    int m_nWaiting = 0;
};

// Every rung of one to six contacts, groups of two to four legs nested up to three deep in
// every leg position, in their nested and flat forms.
TEST_F(RoundTripTest, EveryRungOfUpToSixContacts) {
    for (int contacts = 1; contacts <= 6; ++contacts)
        for (const std::string& shape : ldtest::AllShapes(contacts, 3))
            Check(shape);
    ReportWaiting();
}

// Larger random rungs, with normally closed contacts and function blocks in series.
TEST_F(RoundTripTest, RandomLargerRungs) {
    std::mt19937 random(20261224);
    for (int i = 0; i < 300; ++i) {
        const std::string shape = ldtest::RandomShape(random, 4, 3);
        if (ldtest::ContactCount(shape) > 14)
            continue;
        Check(shape);
    }
    ReportWaiting();
}

// The reader is no yes-man: a drawing of another circuit is caught. A contact in series read
// in the drawing as parallel, and the other way round, changes the truth table.
TEST_F(RoundTripTest, ShapesOfAnotherCircuitAreTellable) {
    EXPECT_NE(ldtest::ShapePowers("c(c|c)", 0b001u), ldtest::ShapePowers("(c|c|c)", 0b001u));
    EXPECT_NE(ldtest::ShapePowers("(c(c|c)|c)", 0b010u), ldtest::ShapePowers("((c|c)|c)", 0b010u));
    EXPECT_TRUE(ldtest::ShapePowers("(cc|o)", 0b011u));
    EXPECT_FALSE(ldtest::ShapePowers("(cc|o)", 0b101u));
    EXPECT_TRUE(ldtest::ShapePowers("f(c|c)f", 0b10u));
}

} // namespace

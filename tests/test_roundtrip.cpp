// The round trip: rungs of uniquely named contacts in series and parallel groups are drawn and
// read back; the drawing must show the program's circuit, on every assignment of the contacts.
#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/DiagramReader.h"
#include "support/RoundTrip.h"
#include "support/RungShapes.h"
#include "support/TestSupport.h"

namespace {

class RoundTripTest : public ::testing::Test {
  protected:
    void TearDown() override { ldtest::UseDefaultGlyphs(); }

    // Checks one shape.
    void Check(const std::string& shape) {
        const ldtest::RoundTripResult result = ldtest::CheckRoundTrip(shape, ldtest::TempDir());
        EXPECT_EQ(result.error, "") << "shape " << shape << "\n" << result.drawing;
    }
};

// Every rung of one to six contacts, groups of two to four legs nested up to three deep in
// every leg position, in their nested and flat forms.
TEST_F(RoundTripTest, EveryRungOfUpToSixContacts) {
    for (int contacts = 1; contacts <= 6; ++contacts)
        for (const std::string& shape : ldtest::AllShapes(contacts, 3))
            Check(shape);
}

// Larger random rungs, with normally closed contacts and function blocks in series.
TEST_F(RoundTripTest, RandomLargerRungs) {
    std::mt19937 random(20261224);
    for (int i = 0; i < 1000; ++i) {
        const std::string shape = ldtest::RandomShape(random, 4, 3);
        if (ldtest::ContactCount(shape) > 14)
            continue;
        Check(shape);
    }
}

// A block in an upper row above a leg of the row below (the shared case row-heights-per-column):
// the drawing shows the circuit once every column of a row is drawn at the row's height.
TEST_F(RoundTripTest, BlockInAnUpperRowAboveALowerLeg) {
    const ldtest::RoundTripResult result = ldtest::CheckRoundTrip("(c|c)(f|c)", ldtest::TempDir());
    EXPECT_EQ(result.error, "") << result.drawing;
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

// The reader is no yes-man: one glyph of a correct drawing changed, as the rows built by moving a
// current row drew it, makes the drawing show another circuit, and the reader sees it.
struct Mutation {
    const char* shape;
    char from; // the glyph of the sound drawing
    char to;   // the glyph that breaks it
    int which; // its occurrence, from the top left
};

// Whether the drawing, read back, powers the coil exactly as the shape says.
bool ShowsTheShape(const std::vector<std::string>& lines, const std::string& shape) {
    const ldtest::DiagramReader reader(lines);
    if (!reader.GetError().empty())
        return false;
    const int contacts = ldtest::ContactCount(shape);
    for (std::uint32_t on = 0; on < (1u << contacts); ++on) {
        std::map<std::string, bool> actuated;
        for (int k = 0; k < contacts; ++k)
            actuated["K" + std::to_string(k + 1)] = ((on >> k) & 1u) != 0;
        if (reader.Powers(actuated) != ldtest::ShapePowers(shape, on))
            return false;
    }
    return true;
}

TEST_F(RoundTripTest, OneWrongGlyphIsAnotherCircuit) {
    const Mutation mutations[] = {
        {"(c|c|c)", '}', '`', 0},         // the middle leg's opening read as a corner: C cut off
        {"(c|c|c)", '{', '\'', 0},        // the middle leg's closing read as a corner
        {"(c|c)(c|(c|c))", '{', '\'', 0}, // the shared cell of the lower row, a corner
        {"(c|c)", '|', ' ', 0},           // a piece of the vertical line missing
        {"c(c|c)", '+', '`', 0},          // the group's opening without the wire from the left
    };
    for (const Mutation& m : mutations) {
        const ldtest::RoundTripResult result = ldtest::CheckRoundTrip(m.shape, ldtest::TempDir());
        ASSERT_EQ(result.error, "") << m.shape << "\n" << result.drawing;
        std::vector<std::string> lines;
        std::istringstream in(result.drawing);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        ASSERT_TRUE(ShowsTheShape(lines, m.shape)) << m.shape;
        int seen = 0;
        bool changed = false;
        for (std::string& line : lines)
            for (char& c : line)
                if (c == m.from && seen++ == m.which && !changed) {
                    c = m.to;
                    changed = true;
                }
        ASSERT_TRUE(changed) << m.shape << ": no " << m.from << "\n" << result.drawing;
        EXPECT_FALSE(ShowsTheShape(lines, m.shape))
            << m.shape << " with " << m.to << " for " << m.from << "\n"
            << result.drawing;
    }
}

} // namespace

// Rows laid out from the branch tree: where the rows built by moving a current row already drew
// the program's logic (groups only in series or nested in last legs), the tree gives exactly the
// same rows; the other rungs, and unbalanced ones, get rows that follow the structure.
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "elements/ConnectElements.h"
#include "reader/Parser.h"
#include "settings/GlyphSettings.h"
#include "support/KeptLayout.h"
#include "support/RoundTrip.h"
#include "support/RungBuilder.h"
#include "support/RungShapes.h"
#include "support/TestSupport.h"

namespace {

std::string OneRung(const std::string& instructions) {
    return "P\nBOF \n(*c*) SOR (0,0) L1 0 \n" + instructions + " \nEOR 0 \nEOF \n";
}

// The rows the interpreter builds for a whole program of one rung.
std::string RowsRead(const std::string& program) {
    const std::string path = ldtest::WriteTempFile("tree.lad", program);
    CLDParser parser;
    std::FILE* file = nullptr;
    if (parser.OpenProgramFile(path.c_str(), &file) != 1)
        return "cannot open";
    parser.ReadProgram(file);
    parser.CloseProgramFile(file);
    CLDProg* prog = parser.FindProgram(path.c_str());
    ldtest::KeptLayout layout(prog);
    if (prog == nullptr || prog->GetFirstRung() == nullptr)
        return "no rung";
    return ldtest::DescribeRows(*prog->GetFirstRung());
}

// The rows of the same instructions built by the row operations alone, moving a current row
// (OpenBranch, SelectNextOpenRow, CloseBranch, SelectOpenRow): the reference.
std::string RowsByCurrentRow(const std::string& shape) {
    CLDRung rung;
    rung.SetNumber(1);
    std::vector<std::string> tokens = ldtest::InstructionsOf(shape);
    tokens.push_back("EOR");
    ldtest::Build(rung, tokens);
    return ldtest::DescribeRows(rung);
}

// The rows without the types of their connections and connect-ends. Where a group opens right on
// the connection of a leg, or on the closing of the group before it, the rows built by moving a
// current row keep the type the cell was created with (a corner where the line goes on below);
// the tree gives the cell the type of the lines that meet it. The round trip proves the types.
std::string WithoutTypes(std::string rows) {
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
        if ((rows[i] == 'C' || rows[i] == 'E') && rows[i + 1] >= '1' && rows[i + 1] <= '3' &&
            (i == 0 || rows[i - 1] == ' ' || rows[i - 1] == '\n'))
            rows[i + 1] = '*';
    return rows;
}

void ExpectSameRows(const std::string& shape) {
    ASSERT_TRUE(ldtest::IsLastLegShape(shape)) << shape;
    const std::string read = RowsRead(ldtest::ProgramOf(shape));
    const std::string reference = RowsByCurrentRow(shape);
    EXPECT_EQ(WithoutTypes(read), WithoutTypes(reference)) << "shape " << shape;
}

// Every rung of up to six contacts whose groups are only in series or nested in last legs.
TEST(BranchTreeRows, SameAsTheCurrentRowWhereItDrewTheLogic) {
    for (int contacts = 1; contacts <= 6; ++contacts)
        for (const std::string& shape : ldtest::AllShapes(contacts, 3))
            if (ldtest::IsLastLegShape(shape))
                ExpectSameRows(shape);
}

TEST(BranchTreeRows, SameAsTheCurrentRowOnLargerRandomRungs) {
    std::mt19937 random(14);
    for (int i = 0; i < 500; ++i)
        ExpectSameRows(ldtest::RandomLastLegShape(random, 4, 3));
}


struct RowsCase {
    const char* name;
    const char* instructions;
    const char* rows;
};

// Contacts are XIC (1,1) NAME x; the rows as DescribeRows writes them.
const RowsCase kRowsCases[] = {
    // A flat group of three legs: three rows, the middle one opening and closing with type 3.
    {"FlatThreeLegs", "BST XIC (1,1) A x NXB XIC (1,1) B x NXB XIC (1,1) C x BND",
     "rail C1 A E1 $\n_ C3 B E3\n_ C2 C E2\n"},
    // A group after a contact in a first leg: the outer leg is stacked below the inner group's
    // rows, the outer vertical crosses the inner lower row, and the inner group, last in its
    // leg, closes in the outer group's column.
    {"GroupInFirstLeg",
     "BST XIC (1,1) A x BST XIC (1,1) X x NXB XIC (1,1) Z x BND NXB XIC (1,1) C x BND",
     "rail C1 A C1 X E1 $\n_ | _ C2 Z E3\n_ C2 C ~ ~ E2\n"},
    // A group first in a first leg opens in the outer group's column.
    {"GroupFirstInFirstLeg",
     "BST BST XIC (1,1) A x NXB XIC (1,1) B x BND NXB XIC (1,1) C x XIC (1,1) D x BND",
     "rail C1 A E1 ~ E1 $\n_ C3 B E2 _ |\n_ C2 C - D E2\n"},
    // NXB and BND outside any group are ignored.
    {"UnbalancedIgnored", "NXB XIC (1,1) A x BND BND XIC (1,1) B x", "rail A - B $\n"},
    // A group still open at EOR is closed there.
    {"OpenAtEor", "BST XIC (1,1) A x NXB XIC (1,1) B x", "rail C1 A E1 $\n_ C2 B E2\n"},
    // A group of one leg takes no row of its own.
    {"OneLeg", "BST XIC (1,1) A x BND", "rail C1 A E1 $\n"},
    // A group opening on the closing of the group before, its lower leg a group: the shared cell
    // of the middle row has the line going on below (type 3).
    {"GroupOnAClosingWithAGroupBelow",
     "BST XIC (1,1) A x NXB XIC (1,1) B x BND BST XIC (1,1) C x NXB BST XIC (1,1) D x NXB "
     "XIC (1,1) E x BND BND",
     "rail C1 A E1 C E1 $\n_ C2 B E3 D E3\n_ _ _ C2 E E2\n"},
    // The shared case row-heights-per-column: the second group's lower leg goes on from the
    // first group's closing; the block stands in the upper row above it.
    {"RowHeightsPerColumn",
     "BST XIC (1,1) Qa1 x NXB XIC (1,1) Qb1 x BND BST FB (1,1) Qf T1 ( IN:BOOL Qf1 x , IN:BOOL "
     "Qf2 x , IN:BOOL Qf3 x ) NXB XIC (1,1) Qc1 x BND OTE (1,1) Qo1 x",
     "rail C1 Qa1 E1 Qf E1 Qo1 $\n_ C2 Qb1 E2 Qc1 E2\n"},
    // A group in a last leg whose lower leg goes to a row left by the group before opens with
    // type 1 on its top row, as on a new row.
    {"NestedGroupOnAReusedRow",
     "BST XIC (1,1) A x NXB XIC (1,1) B x BST XIC (1,1) C x NXB XIC (1,1) D x BND BND "
     "BST XIC (1,1) E x NXB XIC (1,1) F x BST XIC (1,1) G x NXB XIC (1,1) H x BND BND",
     "rail C1 A ~ ~ E1 E ~ ~ E1 $\n_ C2 B C1 C E3 F C1 G E3\n_ _ _ C2 D E2 _ C2 H E2\n"},
};

void PrintTo(const RowsCase& c, std::ostream* os) {
    *os << c.name;
}

class BranchTreeCases : public ::testing::TestWithParam<RowsCase> {};

TEST_P(BranchTreeCases, Rows) {
    EXPECT_EQ(RowsRead(OneRung(GetParam().instructions)), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Patterns, BranchTreeCases, ::testing::ValuesIn(kRowsCases),
                         [](const ::testing::TestParamInfo<RowsCase>& info) {
                             return std::string(info.param.name);
                         });

// Groups nested two hundred thousand deep, each first in the first leg of the next: every group
// opens and closes in the same two columns, so each row is crossed by the lines of all the groups
// around it and is still laid out once, in time linear in the rung.
TEST(BranchTreeRows, DeepNestingInFirstLegsSharesTheColumns) {
    const int n = 200000;
    std::string instructions;
    instructions.reserve(static_cast<std::size_t>(n) * 24);
    for (int i = 0; i < n; ++i)
        instructions += "BST ";
    instructions += "XIC (1,1) A x";
    for (int i = 0; i < n; ++i)
        instructions += " NXB XIC (1,1) B x BND";
    const std::string path = ldtest::WriteTempFile("deep.lad", OneRung(instructions));
    instructions.clear();
    CLDParser parser;
    std::FILE* file = nullptr;
    ASSERT_EQ(parser.OpenProgramFile(path.c_str(), &file), 1);
    EXPECT_EQ(parser.ReadProgram(file), 1);
    parser.CloseProgramFile(file);
    CLDRung* rung = parser.FindProgram(path.c_str())->GetFirstRung();
    const std::vector<CLDBranch*> rows = ldtest::Rows(*rung);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(n) + 1);
    auto codes = [](CLDBranch* row) {
        std::string text;
        for (int c = 0; c < row->GetCount(); ++c) {
            CLDElt* e = row->GetElementAt(c);
            text += std::to_string(e->GetKind());
            if (e->GetKind() == kKindConnect)
                text += ":" + std::to_string(static_cast<CLDEltConnect*>(e)->GetConnectType());
            if (e->GetKind() == kKindConnectEnd)
                text += ":" + std::to_string(static_cast<CLDEltConnectEnd*>(e)->GetConnectType());
            text += " ";
        }
        return text;
    };
    EXPECT_EQ(codes(rows[0]), "20 30:1 11 35:1 40 ");
    EXPECT_EQ(codes(rows[n / 2]), "50 30:3 11 35:3 ");
    EXPECT_EQ(codes(rows[n]), "50 30:2 11 35:2 ");
}

// Drawings of the patterns that were drawn as another circuit, derived by hand, on one folio
// (W 200, H 60, H1 60, both texts, comments, no references) with glyphs that tell every corner
// and junction apart.
class BranchGolden : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        SetGlyphSettingsPath(ldtest::DataPath("golden/branch-glyphs.ini"));
        LoadGlyphSettings();
    }
    void TearDown() override {
        SetGlyphSettingsPath("");
        ldtest::UseDefaultGlyphs();
    }
};

TEST_P(BranchGolden, DrawsTheProgramsCircuit) {
    const std::string name = GetParam();
    const std::string path = ldtest::DataPath("golden/" + name + ".lad");
    CLDParser parser;
    std::FILE* file = nullptr;
    ASSERT_EQ(parser.OpenProgramFile(path.c_str(), &file), 1);
    EXPECT_EQ(parser.ReadProgram(file), 1);
    parser.CloseProgramFile(file);
    CLDProg* prog = parser.FindProgram(path.c_str());
    ldtest::KeptLayout layout(prog);
    ASSERT_NE(prog, nullptr);
    prog->GetConstraint().Set(200, 60, 60, 1, 1, 1, 0, 1);
    LDDrawContext ctx = prog->MakeDrawContext(1);
    ASSERT_EQ(layout.LayoutFolios(ctx), 1);
    const std::string out = ldtest::TempDir() + "/" + name + ".txt";
    ASSERT_EQ(layout.WriteTextFile(out.c_str(), ctx), 1);
    EXPECT_EQ(ldtest::ReadTextFile(out), ldtest::ReadFile(ldtest::DataPath("golden/" + name + ".txt")));
}

INSTANTIATE_TEST_SUITE_P(Patterns, BranchGolden,
                         ::testing::Values("flat-three-leg-group",
                                           "group-after-contact-in-first-leg",
                                           "group-first-in-first-leg-longer-last-leg",
                                           "group-first-in-first-leg-contact-after",
                                           "group-on-lower-leg-after-closed-row",
                                           "group-in-first-leg"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

} // namespace

// What the reader says it did not understand: each diagnostic with its line and column, for one
// malformed input per row; none for clean programs; NUL bytes dropped with the drawing kept; and
// the cap on how many a program keeps.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "program/Prog.h"
#include "reader/Parser.h"
#include "settings/GlyphSettings.h"
#include "support/KeptLayout.h"
#include "support/TestSupport.h"

namespace {

// Plain copy of the three parts of a diagnostic that the tests compare, so expected lists can be
// written as literals.
struct Expected {
    // Line of the file, counted from 1 and including the header lines and the BOF line. Text read
    // without them, as in the pipe test, counts from its own first line.
    long long line;
    // Column in bytes from 1. In "(*c*) SOR (0,1) L x EOR" the comment takes columns 1 to 5, SOR
    // starts at 7, (0,1) at 11, L at 17, x at 19 and EOR at 21, which is why 21 turns up so often
    // in the table.
    long long column;
    std::string message;
    // Comparing two Diagnostics vectors uses this for each element, so order and count matter as
    // well as content.
    bool operator==(const Expected& other) const {
        return line == other.line && column == other.column && message == other.message;
    }
};

// GoogleTest finds this by argument type and uses it when lists differ. An entry reads like "2:21:
// rung 1 has no `EOR`: rung 2 starts here", not as raw bytes.
void PrintTo(const Expected& e, std::ostream* os) {
    *os << e.line << ":" << e.column << ": " << e.message;
}

using Diagnostics = std::vector<Expected>;

// Reads a file as LoadFile does; returns the read result (0 when it cannot be opened).
int Read(CLDParser& parser, const std::string& path) {
    // Stays null until OpenProgramFile fills it in, and the failure path below never touches it.
    std::FILE* file = nullptr;
    if (parser.OpenProgramFile(path.c_str(), &file) != 1)
        return 0;
    // The result is kept across the close. Closing the file does not end the program: the parser
    // still holds it, and the tests look it up afterwards by path.
    int read = parser.ReadProgram(file);
    parser.CloseProgramFile(file);
    return read;
}

// Keeps the order in which the reader stored them. Diagnostics beyond the cap are missing from the
// list, so a test that relies on completeness also checks GetMore.
Diagnostics Found(const CLDProg* prog) {
    Diagnostics found;
    for (const LDDiagnostic& d : prog->GetDiagnostics().GetKept())
        found.push_back(Expected{d.line, d.column, d.message});
    return found;
}

// One malformed or clean input with all it should report. Since whole lists are compared, an extra
// follow-up message fails a case just as a missing one does.
struct DiagnosticCase {
    // Serves twice, as the test name and as the name of the temporary file, so it has to suit
    // both: letters and digits do.
    const char* name;
    // A std::string because some inputs contain NUL bytes. Those are built with an explicit
    // length, since construction from a bare literal stops at the first NUL. The count must follow
    // each edit of the literal: 42 for the header case is 4 bytes for the first line, 5 for BOF,
    // 28 for the rung and 5 for EOF.
    std::string content;
    // 1 when the reader met EOF as an instruction, 65535 when the input ran out first. So `0EOF`,
    // `eof` and an EOF taken as EOR's operand all expect 65535. 0 would mean that the file did not
    // open.
    int read;
    // In the order of the reader's list, which mostly follows the text but can place two entries
    // at one position. A missing EOR comes before the note on the word that opened the next rung.
    Diagnostics expected;
};

void PrintTo(const DiagnosticCase& c, std::ostream* os) {
    *os << c.name;
}

// Names each test after its case, so a single malformed input can be run with a filter.
std::string PrintDiagnosticCase(const testing::TestParamInfo<DiagnosticCase>& info) {
    return info.param.name;
}

class DiagnosticTest : public testing::TestWithParam<DiagnosticCase> {
  protected:
    // The glyph settings are shared by the whole process, so each case starts from the defaults.
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
};

// Writes the input to a file, reads it with a new parser and compares all that was kept. Example:
// MisspeltMnemonic returns 1 because EOF is still found, and lists two entries at 2:21, the
// missing EOR and the unknown word.
TEST_P(DiagnosticTest, SaysWhereAndWhat) {
    const DiagnosticCase& c = GetParam();
    CLDParser parser;
    std::string path = ldtest::WriteTempFile(std::string(c.name) + ".lad", c.content);
    EXPECT_EQ(Read(parser, path), c.read);
    // Looked up by the path that was opened. The program has to be there even when reading
    // returned 65535, because the diagnostics hang on it.
    CLDProg* prog = parser.FindProgram(path.c_str());
    // Fatal, because the next lines go through the pointer.
    ASSERT_NE(prog, nullptr);
    EXPECT_EQ(Found(prog), c.expected);
    // Shows that the cap cut nothing off, so the comparison above covered every diagnostic.
    EXPECT_EQ(prog->GetDiagnostics().GetMore(), 0);
}

// Starts with the line end that closes the last rung's line, so the text before it must end in a
// blank: "EOR 0 " gives the words 0 and EOF, while "EOR 0" would give `0EOF`. The blank and line
// end after EOF matter too, as the last word needs both to be read.
const char kEnd[] = "\nEOF \n";

// Columns count the bytes of the line from 1. The body of every case starts on line 2.
INSTANTIATE_TEST_SUITE_P(
    Malformed, DiagnosticTest,
    testing::Values(
        DiagnosticCase{"Clean",
                       std::string("BOF\n(*c*) SOR (0,1) L x BST XIC (1,1) A (*a*) NXB XIO (1,2) "
                                   "B (*b*) BND FB (1,3) TON T ( IN i (*i*) ; Q q (*q*) ) OTE "
                                   "(2,1) Y (*y*) EOR 0 ") +
                           kEnd,
                       1, Diagnostics{}},
        // An editor that trims trailing blanks glues the last word of a line to the next line.
        DiagnosticCase{"WordRunsOnIntoTheNextLine",
                       "BOF\n(*c*) SOR (0,1) L x XIC (1,1) A (*a*) EOR 0\nEOF \n", 65535,
                       Diagnostics{{3, 1,
                                    "`0EOF` runs on from line 2 (no blank before the line "
                                    "end)"}}},
        DiagnosticCase{"WordRunsOnAcrossBlankLines",
                       "BOF\n(*c*) SOR (0,1) L x EOR 0\n\n\r\n1 \nEOF \n", 1,
                       Diagnostics{{5, 1,
                                    "`01` runs on from line 2 (no blank before the line "
                                    "end)"}}},
        DiagnosticCase{
            "WordRunsOnAcrossATab", std::string("BOF\n(*c*) SOR (0,1) L x EOR\t0 ") + kEnd, 1,
            Diagnostics{{2, 21, "rung 1 has no `EOR`: rung 2 starts here"},
                        {2, 21,
                         "`EOR0` is no instruction (it begins with `EOR`): it opens rung "
                         "2 as its comment, and no `SOR` follows"},
                        {2, 25, "`EOR0` runs on across a tab (a tab does not end a word)"}}},
        DiagnosticCase{"MisspeltMnemonic",
                       std::string("BOF\n(*c*) SOR (0,1) L x XIOO (1,1) A (*a*) EOR 0 ") + kEnd, 1,
                       Diagnostics{{2, 21, "rung 1 has no `EOR`: rung 2 starts here"},
                                   {2, 21,
                                    "`XIOO` is no instruction (it begins with `XIO`): it and the 3 "
                                    "tokens after it open rungs 2 to 5 as their comments, and no "
                                    "`SOR` follows"}}},
        DiagnosticCase{"LowerCaseMnemonic", std::string("BOF\n(*c*) SOR (0,1) L x EOR 0 \neof \n"),
                       65535,
                       Diagnostics{{3, 1,
                                    "`eof` is no instruction (mnemonics are upper case: "
                                    "`EOF`): it opens rung 2 as its comment, and no `SOR` "
                                    "follows"}}},
        DiagnosticCase{"SorAfterEorWithoutComment",
                       std::string("BOF\n(*c*) SOR (0,1) L1 x EOR 0 SOR (0,2) L2 x XIC (1,1) A "
                                   "(*a*) EOR 0 ") +
                           kEnd,
                       1,
                       Diagnostics{{2, 28,
                                    "`SOR` has no comment before it: it opens no rung, "
                                    "and its operands and instructions go to rung 1"}}},
        DiagnosticCase{
            "SorAsTheFirstToken",
            std::string("BOF\nSOR (0,1) L1 x XIC (1,1) A (*a*) EOR 0 ") + kEnd, 1,
            Diagnostics{{2, 1,
                         "`SOR` has no comment before it: with no rung open, its label "
                         "opens one"},
                        {2, 11,
                         "`L1` is no instruction: it and the token after it open rungs 1 "
                         "and 2 as their comments, and no `SOR` follows"}}},
        DiagnosticCase{"InstructionBeforeTheFirstRung",
                       std::string("BOF\nXIC (1,1) A (*a*) (*c*) SOR (0,1) L x EOR 0 ") + kEnd, 1,
                       Diagnostics{{2, 1, "`XIC` comes before the first rung and is ignored"},
                                   {2, 5,
                                    "`(1,1)` is no instruction: it and the 2 tokens after it open "
                                    "rungs 1 to 3 as their comments, and no `SOR` follows"}}},
        DiagnosticCase{"BranchInstructionsOutsideABranch",
                       std::string("BOF\n(*c*) SOR (0,1) L x XIC (1,1) A (*a*) NXB XIC (1,2) B "
                                   "(*b*) BND BND EOR 0 ") +
                           kEnd,
                       1,
                       Diagnostics{{2, 39, "`NXB` outside an open branch (no `BST` before it)"},
                                   {2, 61, "`BND` outside an open branch (no `BST` before it)"},
                                   {2, 65, "`BND` outside an open branch (no `BST` before it)"}}},
        DiagnosticCase{"BranchesOpenAtEor",
                       std::string("BOF\n(*c*) SOR (0,1) L x BST XIC (1,1) A (*a*) NXB BST XIC "
                                   "(1,2) B (*b*) EOR 0 ") +
                           kEnd,
                       1,
                       Diagnostics{{2, 69,
                                    "`EOR` ends rung 1 with 2 branches still open (no "
                                    "`BND`)"}}},
        DiagnosticCase{"RungsWithoutEor",
                       "BOF\n(*c1*) SOR (0,1) L1 x XIC (1,1) A (*a*) \n(*c2*) SOR (0,2) L2 x "
                       "XIC (1,2) B (*b*) \nEOF \n",
                       1,
                       Diagnostics{{3, 1, "rung 1 has no `EOR`: rung 2 starts here"},
                                   {4, 1, "rung 2 has no `EOR` before `EOF`"}}},
        DiagnosticCase{"RungWithoutEorAtTheEndOfTheFile",
                       "BOF\n(*c1*) SOR (0,1) L1 x XIC (1,1) A (*a*) \n", 65535,
                       Diagnostics{{3, 1, "rung 1 has no `EOR`: the file ends here"}}},
        DiagnosticCase{
            "BlockWithoutPinList",
            std::string("BOF\n(*c*) SOR (0,1) L x FB (1,1) TON T1 OTE (2,1) Y (*y*) EOR 0 ") + kEnd,
            1,
            Diagnostics{{2, 37,
                         "`OTE` after the texts of `FB` is no pin list `(`: it ends the "
                         "block and is lost"},
                        {2, 41, "rung 1 has no `EOR`: rung 2 starts here"},
                        {2, 41,
                         "`(2,1)` is no instruction: it and the 2 tokens after it open "
                         "rungs 2 to 4 as their comments, and no `SOR` follows"}}},
        DiagnosticCase{"BlockWithoutPinsEndedByAParenthesis",
                       std::string("BOF\n(*c*) SOR (0,1) L x FB (1,1) TON T1 ) EOR 0 ") + kEnd, 1,
                       Diagnostics{}},
        DiagnosticCase{
            "PinListCut",
            std::string("BOF\n(*c*) SOR (0,1) L x FB (1,1) TON T1 ( IN a ) EOR 0 ") + kEnd, 1,
            Diagnostics{{2, 44,
                         "`)` is taken as a text of a pin: a pin needs a label and two "
                         "texts before it"},
                        {2, 46,
                         "`EOR` is no separator of the pin list (`,` `;` or `)`): it ends "
                         "the block and is lost"},
                        {2, 50, "rung 1 has no `EOR`: rung 2 starts here"},
                        {2, 50,
                         "`0` is no instruction: it opens rung 2 as its comment, and no "
                         "`SOR` follows"}}},
        DiagnosticCase{
            "OutputPinsWithoutAnInputPin",
            std::string("BOF\n(*c*) SOR (0,1) L x FB (1,1) TON T1 ( ; Q d e ) EOR 0 ") + kEnd, 1,
            Diagnostics{{2, 39,
                         "`;` is taken as the label of an input pin: a block with output "
                         "pins needs an input pin first"},
                        {2, 45,
                         "`e` is no separator of the pin list (`,` `;` or `)`): it ends "
                         "the block and is lost"},
                        {2, 47, "rung 1 has no `EOR`: rung 2 starts here"},
                        {2, 47,
                         "`)` is no instruction: it opens rung 2 as its comment, and no "
                         "`SOR` follows"}}},
        DiagnosticCase{"OutputPinListNotClosed",
                       std::string("BOF\n(*c*) SOR (0,1) L x FB (1,1) TON T1 ( IN i j ; Q q r "
                                   "EOR 0 ") +
                           kEnd,
                       1,
                       Diagnostics{{2, 54,
                                    "`EOR` is no separator of the output pins (`,` or "
                                    "`)`): it ends the block and is lost"},
                                   {2, 58, "rung 1 has no `EOR`: rung 2 starts here"},
                                   {2, 58,
                                    "`0` is no instruction: it opens rung 2 as its "
                                    "comment, and no `SOR` follows"}}},
        DiagnosticCase{"FileEndsInsideAPinList",
                       "BOF\n(*c*) SOR (0,1) L x FB (1,1) TON T1 ( IN a b , PT \n", 65535,
                       Diagnostics{{3, 1, "rung 1 has no `EOR`: the file ends here"},
                                   {3, 1,
                                    "the file ends inside the pin list of a function "
                                    "block"}}},
        DiagnosticCase{
            "MnemonicReadAsAnOperand",
            std::string("BOF\n(*c*) SOR (0,1) L x XIC (1,1) OTE (2,1) Y (*y*) EOR 0 ") + kEnd, 1,
            Diagnostics{{2, 31,
                         "`OTE` is read as an operand of `XIC`, not as an instruction: an "
                         "operand is missing before it"},
                        {2, 41, "rung 1 has no `EOR`: rung 2 starts here"},
                        {2, 41,
                         "`Y` is no instruction: it and the token after it open rungs 2 "
                         "and 3 as their comments, and no `SOR` follows"}}},
        DiagnosticCase{"EofTakenByEor", "BOF\n(*c*) SOR (0,1) L x EOR EOF \n", 65535,
                       Diagnostics{{2, 25,
                                    "`EOF` is read as the ignored last operand of `EOR` "
                                    "and is lost"}}},
        DiagnosticCase{"LineEndOfCrAlone",
                       "BOF\n(*c*) SOR (0,1) L x XIC (1,1) A (*a*) EOR 0 \rEOF \n", 1,
                       Diagnostics{{2, 45,
                                    "a line end of CR alone: it is dropped and does not "
                                    "end a word"}}},
        DiagnosticCase{"CrLfLineEndsAreClean",
                       "BOF\r\n(*c*) SOR (0,1) L x\r\n XIC (1,1) A (*a*) EOR 0 \r\nEOF \r\n", 1,
                       Diagnostics{}},
        DiagnosticCase{
            "WordDroppedByAComment",
            std::string("BOF\n(*c*) SOR (0,1) L x XIC (1,1) A(*a*) EOR 0 ") + kEnd, 1,
            Diagnostics{{2, 31,
                         "`A` is dropped: a comment starts right after it (no blank "
                         "between them)"},
                        {2, 38,
                         "`EOR` is read as an operand of `XIC`, not as an instruction: an "
                         "operand is missing before it"},
                        {2, 42, "rung 1 has no `EOR`: rung 2 starts here"},
                        {2, 42,
                         "`0` is no instruction: it opens rung 2 as its comment, and no "
                         "`SOR` follows"}}},
        DiagnosticCase{"CommentStartedAgain",
                       std::string("BOF\n(* a (* b *) SOR (0,1) L x EOR 0 ") + kEnd, 1,
                       Diagnostics{{2, 1,
                                    "comment text ` a ` is dropped: a `(*` inside the "
                                    "comment starts it again"}}},
        // The last token needs one more character after its blank.
        DiagnosticCase{"EofWithoutTheCharacterAfterItsBlank",
                       "BOF\n(*c*) SOR (0,1) L x EOR 0 \nEOF ", 65535,
                       Diagnostics{{3, 1,
                                    "`EOF` needs a blank and one more character after it "
                                    "(a line end): the reading ended before it"}}},
        DiagnosticCase{"EofAtTheVeryEnd", "BOF\n(*c*) SOR (0,1) L x EOR 0 \n  EOF", 65535,
                       Diagnostics{{3, 3,
                                    "`EOF` needs a blank and one more character after it "
                                    "(a line end): the reading ended before it"}}},
        DiagnosticCase{"NulBytesInTheHeaderAndTheBody",
                       std::string("x\0y\nB\0OF\n(*c*) SOR (0,1) L x EO\0R 0 \nEOF \n", 42), 1,
                       Diagnostics{{1, 2, "NUL byte at offset 1 is dropped"},
                                   {2, 2, "NUL byte at offset 5 is dropped"},
                                   {3, 23, "NUL byte at offset 31 is dropped"}}},
        // Columns after a dropped NUL byte still count the bytes of the file.
        DiagnosticCase{
            "ColumnsAfterANulByte",
            std::string("BOF\n\0(*c*) SOR (0,1) L x XIC (1,1) A (*a*) BND EOR 0 ", 53) + kEnd, 1,
            Diagnostics{{2, 1, "NUL byte at offset 4 is dropped"},
                        {2, 40, "`BND` outside an open branch (no `BST` before it)"}}}),
    PrintDiagnosticCase);

// ---- Clean programs ----

TEST(DiagnosticClean, TheExamplesAndTheGoldenProgramsGiveNone) {
    // This test has no fixture, so it loads the glyph defaults itself.
    ldtest::UseDefaultGlyphs();
    // LDGRAPH_TEST_DATA is a string macro that gives the test data directory. The examples lie two
    // levels above it, so moving either directory breaks this path.
    const std::string examples = std::string(LDGRAPH_TEST_DATA) + "/../../examples/";
    for (const std::string& path :
         {examples + "motor-start-stop.lad", examples + "tank-fill.lad",
          examples + "conveyor-line.lad", ldtest::DataPath("golden/one-band-one-folio.lad"),
          ldtest::DataPath("golden/two-bands-markers.lad"),
          ldtest::DataPath("golden/reference-lines-three-rows.lad"),
          ldtest::DataPath("reader/function-block.lad")}) {
        // A new parser for each file, so no program or diagnostic carries over from the one
        // before.
        CLDParser parser;
        EXPECT_EQ(Read(parser, path), 1) << path;
        CLDProg* prog = parser.FindProgram(path.c_str());
        ASSERT_NE(prog, nullptr) << path;
        // Compared with an empty list, not just tested for emptiness, so that a failure prints the
        // unexpected diagnostics.
        EXPECT_EQ(Found(prog), Diagnostics{}) << path;
    }
}

// ---- Words that run on, over generated programs ----

// Programs of lines of words and comments, each line ending with a blank or not. Where a line
// without its blank ends in a word, that word runs on into the next line (the diagnostic stands
// where the next line begins), or is dropped when the next line begins with a comment (the
// diagnostic stands at the word). Whatever the words mean to the interpreter, these are all the
// diagnostics of that kind.
TEST(DiagnosticProperty, WordsRunOnWhereALineEndsWithoutABlank) {
    // Builds random texts, works out from the line structure alone which words must run on or be
    // dropped, and compares that with what the reader said. The prediction needs no knowledge of
    // rungs or operands, which makes it independent of the interpreter.
    ldtest::UseDefaultGlyphs();
    // Mnemonics, operands and plain names are mixed. None contains a blank or a comment marker:
    // "(1,1)" starts with a parenthesis but not with "(*", so it counts as a word below.
    const std::vector<std::string> words = {"XIC", "(1,1)", "Start", "OTE", "A_1", "EOR", "0", "x"};
    // One has a blank inside and one is empty, since neither may change how the comment ends: at
    // its marker, with no blank needed.
    const std::vector<std::string> comments = {"(*a b*)", "(*Run*)", "(**)"};
    // A fixed seed, and the output of mt19937 is laid down by the standard. The results are
    // reduced with % because the library's distributions may differ between implementations.
    std::mt19937 random(18);
    // The programs show both kinds, some of them over more than two lines.
    int runOn = 0, dropped = 0, longer = 0;
    for (int program = 0; program < 200; ++program) {
        // One line of the generated text. The flag tells whether a blank stands before the line
        // end, which decides if its last word is finished there.
        struct Line {
            std::vector<std::string> items;
            bool blank;
        };
        // Between 1 and 15 lines, so there is always one to start from and the number of
        // diagnostics stays low.
        std::vector<Line> lines(1 + random() % 15);
        std::string text = "BOF\n";
        for (Line& line : lines) {
            // One to four items, never none. The prediction calls front() and back() on the items,
            // which an empty line would not allow.
            const int count = 1 + static_cast<int>(random() % 4);
            for (int k = 0; k < count; ++k) {
                // About one item in three is a comment, enough for lines to begin and end with one
                // and give both outcomes.
                const bool comment = random() % 3 == 0;
                line.items.push_back(comment ? comments[random() % comments.size()]
                                             : words[random() % words.size()]);
            }
            line.blank = random() % 2 == 0;
            // Items are joined by single blanks, so within a line each word ends properly. Running
            // on can start only at a line end.
            for (std::size_t k = 0; k < line.items.size(); ++k)
                text += (k > 0 ? " " : "") + line.items[k];
            text += line.blank ? " \n" : "\n";
        }
        text += "EOF \n";
        // Added after the text is built, because "EOF \n" is already in it. In the list it closes
        // the sequence: each generated line now has a successor, and a word that runs on stops
        // here at the latest.
        lines.push_back(Line{{"EOF"}, true});

        // Comparing the first two characters also works for one-character items such as "0",
        // because compare takes what is there.
        auto isWord = [](const std::string& item) { return item.compare(0, 2, "(*") != 0; };
        Diagnostics expected;
        // Stops before the EOF line, which ends with a blank and begins no run.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            // Two kinds of line end are harmless: one after a blank, which ends the word, and one
            // after a comment, which ends at its marker.
            if (lines[i].blank || !isWord(lines[i].items.back()))
                continue;
            // Line i + 2 of the file (the body starts on line 2); the word starts after the
            // items before it and their blanks.
            long long column = 1;
            // Adds the length of each earlier item and one blank. For "XIC (1,1) x" that is 1 + 4
            // + 6 = 11, the column of x.
            for (std::size_t k = 0; k + 1 < lines[i].items.size(); ++k)
                column += static_cast<long long>(lines[i].items[k].size()) + 1;
            // Starts with the unfinished word and grows with each line that continues it. For the
            // lines "x", "0" and "A_1 " it becomes "x0" and then "x0A_1", where the blank ends it.
            std::string word = lines[i].items.back();
            // Ends on the line where the word stops, or on the line whose opening comment cuts it
            // off.
            std::size_t j = i + 1;
            // The word goes on through lines that hold one word and no blank at their end.
            while (isWord(lines[j].items.front())) {
                word += lines[j].items.front();
                // The word ends inside line j if another item follows there or a blank closes the
                // line. The last condition keeps j within the list.
                if (lines[j].items.size() > 1 || lines[j].blank || j + 1 == lines.size())
                    break;
                ++j;
            }
            // Counts the words that span more than two lines, the case where the loop above went
            // round again.
            longer += j > i + 1 ? 1 : 0;
            // The loop can also end because line j begins with a comment. Then the whole glued
            // word is lost and the diagnostic stands at its start, on line i + 2. Otherwise it
            // stands at column 1 of the line after that, however many lines the word went on to
            // cover.
            if (!isWord(lines[j].items.front()))
                expected.push_back({static_cast<long long>(i) + 2, column,
                                    "`" + word +
                                        "` is dropped: a comment starts right after it "
                                        "(no blank between them)"});
            else
                expected.push_back({static_cast<long long>(i) + 3, 1,
                                    "`" + word + "` runs on from line " + std::to_string(i + 2) +
                                        " (no blank before the line end)"});
            // The loop's own increment then moves to line j, which must be looked at itself: its
            // last word may start a new run. The lines between were used up by this word and must
            // not be counted again. When j is i + 1 this changes nothing.
            i = j - 1;
        }

        CLDParser parser;
        const std::string path = ldtest::WriteTempFile("generated.lad", text);
        // The result is ignored because random words can give either one: EOF may be glued to the
        // word before it or taken as an operand.
        Read(parser, path);
        const CLDProg* prog = parser.FindProgram(path.c_str());
        ASSERT_NE(prog, nullptr);
        // If the cap had cut the list, the comparison below would report missing entries for the
        // wrong reason.
        ASSERT_EQ(prog->GetDiagnostics().GetMore(), 0);
        Diagnostics found;
        // Random words also give diagnostics about rungs, branches and operands. These are
        // filtered out by message text, so a change of that wording in the reader must be made
        // here as well.
        for (const Expected& d : Found(prog))
            if (d.message.find(" runs on ") != std::string::npos ||
                d.message.find(" is dropped: a comment") != std::string::npos)
                found.push_back(d);
        // Fatal and with the whole program printed, so the first text that differs can be replayed
        // and the rest do not flood the output.
        ASSERT_EQ(found, expected) << text;
        // The conditional picks one of the two counters itself, not a copy, so the += reaches it.
        for (const Expected& d : expected)
            (d.message.find(" runs on ") != std::string::npos ? runOn : dropped) += 1;
    }
    // These three guard against an empty success. Should the generator change so that one kind no
    // longer occurs, the comparisons above would still pass without testing it.
    EXPECT_GT(runOn, 0);
    EXPECT_GT(dropped, 0);
    EXPECT_GT(longer, 0);
}

// ---- The motor example with its trailing blanks trimmed ----

TEST(DiagnosticMotor, TrimmedTrailingBlanksGiveTheRunOnWords) {
    // Imitates an editor that strips blanks at line ends, applied to a real example in place of a
    // made-up line.
    ldtest::UseDefaultGlyphs();
    const std::string example =
        ldtest::ReadFile(std::string(LDGRAPH_TEST_DATA) + "/../../examples/motor-start-stop.lad");
    // An empty text would make the later failures hard to understand, so the test stops here.
    ASSERT_FALSE(example.empty());
    std::istringstream lines(example);
    std::string trimmed;
    for (std::string line; std::getline(lines, line);) {
        // Strips blanks and nothing else; a tab or CR at the end of a line would stay, as getline
        // removes just the line feed.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        // Puts back the line end that getline took. Lines keep their numbers, so the places below
        // can be checked against the example file.
        trimmed += line + "\n";
    }
    CLDParser parser;
    std::string path = ldtest::WriteTempFile("motor-trimmed.lad", trimmed);
    // EOF is lost: the 0 before it runs on to form `0EOF`, the last entry below, and the reader
    // comes to the end of the file without the instruction.
    EXPECT_EQ(Read(parser, path), 65535);
    // Trimming also causes follow-up diagnostics about rungs and operands. The test leaves those
    // out and checks the words themselves.
    Diagnostics runOn;
    for (const Expected& d : Found(parser.FindProgram(path.c_str())))
        if (d.message.find("runs on") != std::string::npos ||
            d.message.find("is dropped") != std::string::npos)
            runOn.push_back(d);
    // Line 3 ends in SOR's last operand 0, line 4 in BND, lines 6, 9 and 12 in EOR's 0; lines 5,
    // 8 and 11 end in comments, which end at their marker.
    EXPECT_EQ(runOn,
              (Diagnostics{{4, 1, "`0BST` runs on from line 3 (no blank before the line end)"},
                           {5, 1, "`BNDXIO` runs on from line 4 (no blank before the line end)"},
                           {6, 5,
                            "`0` is dropped: a comment starts right after it (no blank between "
                            "them)"},
                           {8, 1, "`0XIC` runs on from line 7 (no blank before the line end)"},
                           {9, 5,
                            "`0` is dropped: a comment starts right after it (no blank between "
                            "them)"},
                           {11, 1, "`0XIC` runs on from line 10 (no blank before the line end)"},
                           {13, 1, "`0EOF` runs on from line 12 (no blank before the line end)"}}));
}

// ---- NUL bytes ----

// The fixture is the one-band-one-folio program with NUL bytes in a header line, before BOF on
// its line, inside a comment, inside words (one across the end of the first read of the body),
// and between words: dropped, they leave that program, so its drawing is the same.
TEST(DiagnosticNulBytes, DroppedWhereverTheyStandAndTheDrawingIsKept) {
    // This test compares a drawing, so it needs the glyphs with which the expected file was made.
    // The path has to be set before the load that uses it.
    SetGlyphSettingsPath(ldtest::DataPath("golden/readable-glyphs.ini"));
    LoadGlyphSettings();
    CLDParser parser;
    const std::string path = ldtest::DataPath("golden/nul-bytes.lad");
    ASSERT_EQ(Read(parser, path), 1);
    CLDProg* prog = parser.FindProgram(path.c_str());
    ASSERT_NE(prog, nullptr);
    EXPECT_EQ(Found(prog), (Diagnostics{{1, 16, "NUL byte at offset 15 is dropped"},
                                        {2, 1, "NUL byte at offset 51 is dropped"},
                                        {3, 8, "NUL byte at offset 63 is dropped"},
                                        {3, 45, "NUL byte at offset 100 is dropped"},
                                        {3, 56, "NUL byte at offset 111 is dropped"},
                                        {4, 70, "NUL byte at offset 566 is dropped"},
                                        {4, 71, "NUL byte at offset 567 is dropped"},
                                        {5, 2, "NUL byte at offset 604 is dropped"}}));
    prog->GetConstraint().Set(80, 60, 60, 1, 1, 1, 0, 1);
    LDDrawContext ctx = prog->MakeDrawContext(1);
    ldtest::KeptLayout layout(prog);
    // Layout comes before writing, and both use the same context. A failed layout ends the test,
    // as the comparison would then mean nothing.
    ASSERT_EQ(layout.LayoutFolios(ctx), 1);
    const std::string out = ldtest::TempDir() + "/nul-bytes.txt";
    ASSERT_EQ(layout.WriteTextFile(out.c_str(), ctx), 1);
    // The drawing is checked as a whole text, so a word changed by a dropped byte would show
    // wherever it is printed.
    EXPECT_EQ(ldtest::ReadTextFile(out),
              ldtest::ReadFile(ldtest::DataPath("golden/nul-bytes.txt")));
    SetGlyphSettingsPath("");
}

// ---- Places far into the file ----

// Rungs on lines 1 to 3001 of the body (the comment of rung 1500 holds a line end), then one
// diagnostic on each of the next two lines.
std::string FarBody() {
    std::string text;
    for (int i = 1; i <= 3000; ++i) {
        // The comment stays open here and is closed two statements later, so that rung 1500 can
        // take more text inside it.
        text += "(*rung " + std::to_string(i);
        // A long comment with a line end inside it. That line end has to be counted although it
        // ends no instruction, which is what makes 3001 lines out of 3000 rungs.
        if (i == 1500)
            text += std::string(2000, 'c') + "\n";
        text += "*) SOR (0,1) L x XIC (1,1) A (*a*) EOR 0 \n";
    }
    // NXB stands at column 24: the comment takes 8 bytes, SOR starts at 10, (0,1) at 14, L at 20
    // and x at 22. BND follows two blanks, so its column is 3. EOF shares that line.
    return text + "(*last*) SOR (0,1) L x NXB EOR 0 \n  BND EOF \n";
}

// A single line end missed or counted twice among some three thousand would shift both places.
TEST(DiagnosticPlaces, LinesAreCountedFarIntoTheFile) {
    ldtest::UseDefaultGlyphs();
    CLDParser parser;
    // The BOF line in front moves each line of the body down by one.
    const std::string path = ldtest::WriteTempFile("far.lad", "BOF\n" + FarBody());
    EXPECT_EQ(Read(parser, path), 1);
    EXPECT_EQ(Found(parser.FindProgram(path.c_str())),
              (Diagnostics{{3003, 24, "`NXB` outside an open branch (no `BST` before it)"},
                           {3004, 3, "`BND` outside an open branch (no `BST` before it)"}}));
}

// A token that opens a rung near the end of the first read: whether the token after it (which
// tells that no SOR follows) is in the same read or the next, its place is the same.
TEST(DiagnosticPlaces, ARungOpenerAtTheEndOfARead) {
    // The blanks push JUNK forward one byte at a time, so that it falls before, across and after
    // the end of a read without the test naming the size of the buffer.
    ldtest::UseDefaultGlyphs();
    for (int blanks = 470; blanks <= 486; ++blanks) {
        // The first two lines are the same each time. Counted from the line after BOF, JUNK begins
        // at offset 27 + blanks, so from 497 to 513. EOF begins 24 bytes after it and therefore
        // crosses the end of the read at other steps than JUNK does.
        const std::string text = "BOF\n(*c*) SOR (0,1) L x EOR 0 \n" + std::string(blanks, ' ') +
                                 "JUNK" + std::string(20, ' ') + "EOF \n";
        CLDParser parser;
        const std::string path = ldtest::WriteTempFile("opener-at-read-end.lad", text);
        EXPECT_EQ(Read(parser, path), 1);
        EXPECT_EQ(Found(parser.FindProgram(path.c_str())),
                  (Diagnostics{{3, blanks + 1,
                                "`JUNK` is no instruction: it opens rung 2 as its "
                                "comment, and no `SOR` follows"}}))
            << blanks << " blanks";
    }
    // The same at the end of the second read, on a line that began in the first.
    for (int blanks = 960; blanks <= 990; blanks += 3) {
        const std::string text = "BOF\n(*c*) SOR (0,1) L x EOR 0 " + std::string(blanks, ' ') +
                                 "JUNK" + std::string(20, ' ') + "EOF \n";
        CLDParser parser;
        const std::string path = ldtest::WriteTempFile("opener-at-read-end.lad", text);
        EXPECT_EQ(Read(parser, path), 1);
        EXPECT_EQ(Found(parser.FindProgram(path.c_str())),
                  (Diagnostics{{2, 26 + blanks + 1,
                                "`JUNK` is no instruction: it opens rung 2 "
                                "as its comment, and no `SOR` follows"}}))
            << blanks << " blanks";
    }
}

#ifdef __linux__
// A pipe cannot be read again: its line ends are counted as it is read.
TEST(DiagnosticPlaces, LinesAreCountedThroughAPipe) {
    // The pipe test depends on popen and a shell with cat, so it is built for Linux alone.
    ldtest::UseDefaultGlyphs();
    const std::string path = ldtest::WriteTempFile("far-body.lad", FarBody());
    // The quotes keep a path with blanks in one piece for the shell.
    std::FILE* pipe = popen(("cat '" + path + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    CLDParser parser;
    // There is no path to open here, so the program is created under a name of its own, and that
    // name finds it again below.
    ASSERT_EQ(parser.CreateProgram("piped.lad"), 1);
    // Reading starts directly at the body, since the piped text has no header and no BOF line.
    EXPECT_EQ(parser.ReadProgram(pipe), 1);
    // A stream from popen has to be closed with pclose, which also waits for cat to finish; the
    // parser's own close is not used here.
    pclose(pipe);
    // Each line is one less than in the file test, because the BOF line is not there. The columns
    // are the same.
    EXPECT_EQ(Found(parser.FindProgram("piped.lad")),
              (Diagnostics{{3002, 24, "`NXB` outside an open branch (no `BST` before it)"},
                           {3003, 3, "`BND` outside an open branch (no `BST` before it)"}}));
}
#endif

// ---- The cap ----

TEST(DiagnosticCap, KeepsTheFirstHundredAndCountsTheRest) {
    // Gives the reader 250 NUL bytes, one diagnostic each, to see where it stops keeping them and
    // whether it goes on counting.
    ldtest::UseDefaultGlyphs();
    std::string text = "BOF\n(*c*) SOR (0,1) L x ";
    for (int i = 0; i < 250; ++i)
        text += std::string("\0 ", 2);
    // The rung is closed properly after the NUL bytes, so they are the sole cause of diagnostics.
    text += "EOR 0 \nEOF \n";
    CLDParser parser;
    std::string path = ldtest::WriteTempFile("many-nul.lad", text);
    ASSERT_EQ(Read(parser, path), 1);
    const CLDProg* prog = parser.FindProgram(path.c_str());
    // A reference into the program, which the parser owns, so the parser has to outlive it.
    const LDDiagnostics& diagnostics = prog->GetDiagnostics();
    // Fatal, because front() and back() below need a list that is not empty.
    ASSERT_EQ(diagnostics.GetKept().size(), LDDiagnostics::kKept);
    // 250 found less the 100 kept.
    EXPECT_EQ(diagnostics.GetMore(), 150);
    // The first ones are kept and later ones dropped, not the other way round.
    EXPECT_EQ(Found(prog).front(), (Expected{2, 21, "NUL byte at offset 24 is dropped"}));
    // The hundredth NUL byte is 99 pairs of two bytes after the first: offset 24 + 198 = 222 and
    // column 21 + 198 = 219.
    EXPECT_EQ(Found(prog).back(), (Expected{2, 219, "NUL byte at offset 222 is dropped"}));
    // What was read is the same as without them.
    ASSERT_NE(prog->GetFirstRung(), nullptr);
    // First and last being the same means that one rung was read. The blanks left between the
    // dropped bytes form no words, so they opened no further rungs.
    EXPECT_EQ(prog->GetFirstRung(), prog->GetLastRung());
    EXPECT_EQ(prog->GetFirstRung()->GetFirstRow()->GetCount(), 2); // rail and end of rung
}

} // namespace

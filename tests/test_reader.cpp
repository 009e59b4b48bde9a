// The reader: its registry of programs, the opening of a ladder text file at its "BOF" line, and
// the reading of the body through the sliding window into tokens.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#ifdef __linux__
#include <dirent.h>
#endif

#include "elements/FBlock.h"
#include "reader/Parser.h"
#include "support/TestSupport.h"

namespace {

// A reader that records every token handed to the interpreter, then interprets it as usual.
class LDRecordingParser : public CLDParser {
public:
    // The token is copied into m_Tokens before the base class gets it, so the record doesn't
    // depend on what interpreting does with the buffer. The base call still runs, and its result
    // is passed on unchanged, so the reader builds the program and picks its next state as it
    // would without the recording.
    int ParseInstruction(const char* token) override {
        m_Tokens.emplace_back(token);
        return CLDParser::ParseInstruction(token);
    }
    // Operands go into the same vector as instructions. m_Tokens is therefore one sequence in
    // order of delivery, and the tests can compare it with the words of the file without knowing
    // which call received which word.
    int ParseOperand(const char* token, int state) override {
        m_Tokens.emplace_back(token);
        return CLDParser::ParseOperand(token, state);
    }
    // Tokens are added and not cleared here, so a test that compares the whole vector needs a
    // fresh parser for each file it reads.
    std::vector<std::string> m_Tokens;
};

// Open file descriptors of this process (0 where they cannot be listed).
int CountOpenFiles() {
#ifndef __linux__
    // With a constant result, the comparisons of a count before and after hold trivially on other
    // platforms, and the rest of each test still runs there.
    return 0;
#else
    int count = 0;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr)
        return -1;
    // The count includes the entries "." and ".." and the descriptor opendir itself holds. The
    // tests compare two counts taken the same way, so this constant surplus cancels out; the
    // number means nothing on its own.
    while (readdir(dir) != nullptr)
        ++count;
    // Without this the counting would itself leave a descriptor open, and the second of two counts
    // would come out one higher.
    closedir(dir);
    return count;
#endif
}

// The read result stays 0 when the file was not opened, which differs from the two results the
// tests expect of ReadProgram: 1 when "EOF" was reached and 65535 when it was not.
struct ReadOutcome {
    int open = 0;
    int read = 0;
};

// What LoadFile does with the reader: open, and on 1 read and close.
ReadOutcome ReadPath(CLDParser& parser, const std::string& path) {
    ReadOutcome outcome;
    std::FILE* file = nullptr;
    outcome.open = parser.OpenProgramFile(path.c_str(), &file);
    // On 0 (path already loaded) and -1 (refused) there is nothing to close: the tests below
    // expect OpenProgramFile to leave no descriptor open in those cases. Only after 1 does the
    // caller own an open file.
    if (outcome.open == 1) {
        outcome.read = parser.ReadProgram(file);
        parser.CloseProgramFile(file);
    }
    return outcome;
}

// Follows the chain from the first rung through GetNext, so the vector has the rungs in program
// order. The program must not be null; one without rungs gives an empty vector.
std::vector<CLDRung*> RungsOf(const CLDProg* prog) {
    std::vector<CLDRung*> rungs;
    for (CLDRung* rung = prog->GetFirstRung(); rung != nullptr; rung = rung->GetNext())
        rungs.push_back(rung);
    return rungs;
}

// Collects the cells of a row by column, so index 0 of the result is column 0. The const_casts
// allow callers to pass a const row while the accessors are called on a non-const one; nothing is
// changed through them.
std::vector<CLDElt*> ElementsOf(const CLDBranch* row) {
    std::vector<CLDElt*> elements;
    for (int c = 0; c < const_cast<CLDBranch*>(row)->GetCount(); ++c)
        elements.push_back(const_cast<CLDBranch*>(row)->GetElementAt(c));
    return elements;
}

// Building a std::string from a null pointer is undefined, so null becomes a visible marker. This
// also keeps a text that was not set ("<null>") apart from one that is set but empty ("").
std::string Text(const char* text) { return text != nullptr ? text : "<null>"; }

class ReaderTest : public testing::Test {
protected:
    // gtest runs this before each test body, so a test run alone starts with the same glyphs as
    // one run after others.
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
};

// ---- Registry ----

TEST_F(ReaderTest, ProgramsAreAppendedInLoadOrder) {
    CLDParser parser;
    // A new reader has an empty list and no current program; the first CreateProgram sets both.
    EXPECT_EQ(parser.GetLastProgram(), nullptr);
    EXPECT_EQ(parser.GetCurrentProgram(), nullptr);

    ASSERT_EQ(parser.CreateProgram("a.lad"), 1);
    CLDProg* a = parser.GetCurrentProgram();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Text(a->GetPath()), "a.lad");
    EXPECT_EQ(parser.GetFirstProgram(), a);
    EXPECT_EQ(parser.GetLastProgram(), a);

    ASSERT_EQ(parser.CreateProgram("b.lad"), 1);
    CLDProg* b = parser.GetCurrentProgram();
    ASSERT_EQ(parser.CreateProgram("c.lad"), 1);
    CLDProg* c = parser.GetCurrentProgram();

    // With three programs, b has a neighbour on both sides, so checking next and previous links
    // from a to c covers both ends and the middle of the list.
    EXPECT_EQ(parser.GetFirstProgram(), a);
    EXPECT_EQ(parser.GetLastProgram(), c);
    EXPECT_EQ(a->GetNext(), b);
    EXPECT_EQ(b->GetNext(), c);
    EXPECT_EQ(c->GetNext(), nullptr);
    EXPECT_EQ(a->GetPrev(), nullptr);
    EXPECT_EQ(b->GetPrev(), a);
    EXPECT_EQ(c->GetPrev(), b);
}

TEST_F(ReaderTest, CreatingALoadedPathChangesNothing) {
    CLDParser parser;
    ASSERT_EQ(parser.CreateProgram("a.lad"), 1);
    CLDProg* a = parser.GetCurrentProgram();
    ASSERT_EQ(parser.CreateProgram("b.lad"), 1);
    CLDProg* b = parser.GetCurrentProgram();

    // The result 0 means nothing was added. The current program also stays b: asking for a path
    // that is already loaded does not switch to its program.
    EXPECT_EQ(parser.CreateProgram("a.lad"), 0);
    EXPECT_EQ(parser.GetCurrentProgram(), b);
    EXPECT_EQ(parser.GetLastProgram(), b);
    EXPECT_EQ(a->GetNext(), b);
    EXPECT_EQ(b->GetNext(), nullptr);
}

TEST_F(ReaderTest, FindProgramComparesPathsByteForByte) {
    CLDParser parser;
    ASSERT_EQ(parser.CreateProgram("dir/a.lad"), 1);
    CLDProg* a = parser.GetCurrentProgram();
    ASSERT_EQ(parser.CreateProgram("dir/A.lad"), 1); // letter case makes another program
    CLDProg* upper = parser.GetCurrentProgram();
    EXPECT_NE(a, upper);

    EXPECT_EQ(parser.FindProgram("dir/a.lad"), a);
    EXPECT_EQ(parser.FindProgram("dir/A.lad"), upper);
    // This spelling would name the same file on disk, yet it finds nothing: paths are compared as
    // text, without being normalised. Loading one file under two spellings therefore makes two
    // programs.
    EXPECT_EQ(parser.FindProgram("dir/./a.lad"), nullptr);
    EXPECT_EQ(parser.FindProgram("dir\\a.lad"), nullptr);
    // One character more and one character less than a registered path: a comparison that stopped
    // at the shorter of two strings would wrongly match here.
    EXPECT_EQ(parser.FindProgram("dir/a.lad "), nullptr);
    EXPECT_EQ(parser.FindProgram("dir/a.la"), nullptr);
    EXPECT_EQ(parser.FindProgram(""), nullptr);
    // Finding does not change the current program.
    EXPECT_EQ(parser.GetCurrentProgram(), upper);
}

TEST_F(ReaderTest, FindProgramWithNullPathClearsTheCurrentProgram) {
    CLDParser parser;
    ASSERT_EQ(parser.CreateProgram("a.lad"), 1);
    // Looking up null has a side effect that other lookups lack: it leaves the reader without a
    // current program. The list itself is untouched, as the lookup after it shows.
    // ReadingWithoutCurrentProgramReadsNothing uses this to get into that state.
    EXPECT_EQ(parser.FindProgram(nullptr), nullptr);
    EXPECT_EQ(parser.GetCurrentProgram(), nullptr);
    EXPECT_NE(parser.FindProgram("a.lad"), nullptr);
}

TEST_F(ReaderTest, RemoveProgramRelinksTheList) {
    CLDParser parser;
    for (const char* path : {"a", "b", "c", "d"})
        ASSERT_EQ(parser.CreateProgram(path), 1);
    // The pointers are fetched while all four programs are registered. Each is used only as long
    // as its own program is still in the list; a, for example, is not read again once "a" is
    // removed.
    CLDProg* a = parser.FindProgram("a");
    CLDProg* c = parser.FindProgram("c");
    CLDProg* d = parser.FindProgram("d");

    EXPECT_EQ(parser.RemoveProgram("b"), 1); // middle
    // The current program was "d", the last one created, not the removed "b". A successful removal
    // clears the current program whichever one goes.
    EXPECT_EQ(parser.GetCurrentProgram(), nullptr);
    EXPECT_EQ(parser.FindProgram("b"), nullptr);
    EXPECT_EQ(a->GetNext(), c);
    EXPECT_EQ(c->GetPrev(), a);

    // Removing the head must move the start of the list to c and also clear c's backward link, or
    // a walk backwards would reach the removed program.
    EXPECT_EQ(parser.RemoveProgram("a"), 1); // first
    EXPECT_EQ(parser.GetFirstProgram(), c);
    EXPECT_EQ(c->GetPrev(), nullptr);

    // After this c is alone, so it has to be both first and last with no link on either side.
    EXPECT_EQ(parser.RemoveProgram("d"), 1); // last
    EXPECT_EQ(parser.GetLastProgram(), c);
    EXPECT_EQ(c->GetNext(), nullptr);
    (void)d;

    EXPECT_EQ(parser.RemoveProgram("c"), 1); // only
    EXPECT_EQ(parser.GetFirstProgram(), nullptr);
    EXPECT_EQ(parser.GetLastProgram(), nullptr);

    // The emptied list takes new programs again, and a removed path can come back.
    ASSERT_EQ(parser.CreateProgram("a"), 1);
    // First and last must both be the new program: an end pointer left over from before the list
    // was emptied would show here.
    EXPECT_EQ(parser.GetFirstProgram(), parser.GetCurrentProgram());
    EXPECT_EQ(parser.GetLastProgram(), parser.GetCurrentProgram());
}

TEST_F(ReaderTest, RemovingAnUnknownPathChangesNothing) {
    CLDParser parser;
    ASSERT_EQ(parser.CreateProgram("a"), 1);
    CLDProg* a = parser.GetCurrentProgram();
    // Paths differ by letter case, so "A" is unknown. Unlike a successful removal, a refused one
    // keeps the current program.
    EXPECT_EQ(parser.RemoveProgram("A"), 0);
    EXPECT_EQ(parser.GetCurrentProgram(), a);
    EXPECT_EQ(parser.RemoveProgram(nullptr), 0);
    EXPECT_EQ(parser.FindProgram("a"), a);
}

// ---- Opening a file ----

TEST_F(ReaderTest, OpenRefusesANullPath) {
    CLDParser parser;
    std::FILE* file = nullptr;
    // OpenProgramFile has three results in these tests: -1 when the path is refused, 0 when it is
    // already loaded, and 1 when the file is open and its program registered.
    EXPECT_EQ(parser.OpenProgramFile(nullptr, &file), -1);
    EXPECT_EQ(parser.GetLastProgram(), nullptr);
}

TEST_F(ReaderTest, OpenRefusesAMissingFile) {
    CLDParser parser;
    int before = CountOpenFiles();
    std::FILE* file = nullptr;
    std::string path = ldtest::TempDir() + "/no-such-file.lad";
    EXPECT_EQ(parser.OpenProgramFile(path.c_str(), &file), -1);
    EXPECT_EQ(parser.GetLastProgram(), nullptr);
    EXPECT_EQ(CountOpenFiles(), before);
}

TEST_F(ReaderTest, OpenRefusesAFileWithoutBofAndLeavesNoFileOpen) {
    CLDParser parser;
    int before = CountOpenFiles();
    std::FILE* file = nullptr;
    std::string path = ldtest::DataPath("reader/no-bof.lad");
    EXPECT_EQ(parser.OpenProgramFile(path.c_str(), &file), -1);
    // The program must not be registered before "BOF" has been found. Otherwise the path would
    // count as loaded, and a later attempt to open it would give 0 instead of trying the file
    // again.
    EXPECT_EQ(parser.FindProgram(path.c_str()), nullptr);
    EXPECT_EQ(parser.GetLastProgram(), nullptr);
    EXPECT_EQ(CountOpenFiles(), before);
}

TEST_F(ReaderTest, OpenRegistersTheProgramAndStopsAfterTheBofLine) {
    CLDParser parser;
    // "BOF" stands inside the line with text on both sides, so this also shows that the rest of
    // its line is skipped and not read as the start of the body.
    std::string path = ldtest::WriteTempFile("open.lad", "header\nthe BOF line\nnext line\n");
    std::FILE* file = nullptr;
    ASSERT_EQ(parser.OpenProgramFile(path.c_str(), &file), 1);
    ASSERT_NE(file, nullptr);
    ASSERT_NE(parser.GetCurrentProgram(), nullptr);
    EXPECT_EQ(Text(parser.GetCurrentProgram()->GetPath()), path);
    EXPECT_EQ(parser.FindProgram(path.c_str()), parser.GetCurrentProgram());
    char line[64] = {};
    // Reading directly from the file shows where the reader left the position: the next line read
    // is the one after "BOF", whole. ReadProgram relies on starting there.
    ASSERT_NE(std::fgets(line, sizeof line, file), nullptr);
    EXPECT_STREQ(line, "next line\n");
    // Closing an open file gives 0, as fclose does on success; a null file gives 1, as
    // CloseProgramFileOfNullIsOne expects.
    EXPECT_EQ(parser.CloseProgramFile(file), 0);
}

TEST_F(ReaderTest, OpeningALoadedPathClosesTheFileAndKeepsTheProgram) {
    CLDParser parser;
    std::string path = ldtest::DataPath("reader/one-rung.lad");
    ASSERT_EQ(ReadPath(parser, path).read, 1);
    CLDProg* prog = parser.FindProgram(path.c_str());
    ASSERT_NE(prog, nullptr);
    CLDRung* rung = prog->GetFirstRung();

    // Counted after ReadPath has closed its own file, so the comparison below concerns the second
    // open alone.
    int before = CountOpenFiles();
    std::FILE* file = nullptr;
    EXPECT_EQ(parser.OpenProgramFile(path.c_str(), &file), 0);
    EXPECT_EQ(CountOpenFiles(), before);
    EXPECT_EQ(parser.FindProgram(path.c_str()), prog);
    // The same single rung is still first and last: opening the path again neither replaced the
    // program nor appended a second copy of its rungs.
    EXPECT_EQ(prog->GetFirstRung(), rung);
    EXPECT_EQ(prog->GetLastRung(), rung);
    EXPECT_EQ(parser.GetLastProgram(), prog);
}

TEST_F(ReaderTest, CloseProgramFileOfNullIsOne) {
    CLDParser parser;
    EXPECT_EQ(parser.CloseProgramFile(nullptr), 1);
}

// ---- Reading: lexical rows, one file per row ----

struct FileCase {
    // Used both as the gtest parameter name and as the file name, so it must be unique within its
    // suite instantiation and consist of ASCII letters, digits and underscores.
    const char* name;
    std::string content;
    int open;
    // Ignored unless open is 1; the rows for refused files hold 0 here.
    int read; // when opened
    std::vector<std::string> tokens;
};

// gtest finds this overload through the parameter's type and uses it in failure messages, which
// would otherwise show the raw bytes of the struct.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

std::string PrintFileCase(const testing::TestParamInfo<FileCase>& info) { return info.param.name; }

class ReadFileTest : public testing::TestWithParam<FileCase> {
protected:
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
};

TEST_P(ReadFileTest, DeliversTheTokensAndResult) {
    const FileCase& c = GetParam();
    LDRecordingParser parser;
    std::string path = ldtest::WriteTempFile(std::string(c.name) + ".lad", c.content);
    int before = CountOpenFiles();
    ReadOutcome outcome = ReadPath(parser, path);
    // Checked before the early return below, so a descriptor left open is noticed for refused
    // files as well as for those that were read.
    EXPECT_EQ(CountOpenFiles(), before);
    ASSERT_EQ(outcome.open, c.open);
    if (c.open != 1) {
        // For a refused file nothing was read, so the check left is that no program was
        // registered.
        EXPECT_EQ(parser.GetLastProgram(), nullptr);
        return;
    }
    EXPECT_EQ(outcome.read, c.read);
    EXPECT_EQ(parser.m_Tokens, c.tokens);
}

using Tokens = std::vector<std::string>;

// A blank ends a word and a line end does not: "XIC\nA B" gives "XICA" and "B". "EOF" counts only
// with a blank and one more nonzero character behind it; otherwise the result is 65535 and "EOF"
// is not delivered. With 251 characters before it, "BOF" ends the first piece of 254, so the rest
// of that line is read as body; with 252 it is cut into "BO" and "F" and not found. Contents with
// zero bytes need their explicit length, since a plain literal would end at the first zero.
INSTANTIATE_TEST_SUITE_P(
    Lexical, ReadFileTest,
    testing::Values(
        FileCase{"EofFollowedByBlankAndLineEnd", "BOF\nA B EOF \n", 1, 1, Tokens{"A", "B", "EOF"}},
        FileCase{"NothingAfterEof", "BOF\nA EOF", 1, 65535, Tokens{"A"}},
        FileCase{"BlankButNoLineEndAfterEof", "BOF\nA EOF ", 1, 65535, Tokens{"A"}},
        FileCase{"LineEndButNoBlankAfterEof", "BOF\nA EOF\n", 1, 65535, Tokens{"A"}},
        FileCase{"TokensAfterEofNotRead", "BOF\nA EOF B C \n", 1, 1, Tokens{"A", "EOF"}},
        FileCase{"LowerCaseEofDoesNotEnd", "BOF\nA eof \n", 1, 65535, Tokens{"A", "eof"}},
        FileCase{"EmptyBody", "BOF\n", 1, 65535, Tokens{}},
        FileCase{"BofWithoutLineEnd", "BOF", 1, 65535, Tokens{}},
        FileCase{"HeaderLinesSkipped", "title\n\nmore text\nBOF\nA EOF \n", 1, 1,
                 Tokens{"A", "EOF"}},
        FileCase{"BofInsideOtherText", "Program MAIN xBOFy A\nB EOF \n", 1, 1,
                 Tokens{"B", "EOF"}},
        FileCase{"FirstBofLineWins", "BOF\nBOF EOF \n", 1, 1, Tokens{"BOF", "EOF"}},
        FileCase{"LowerCaseBof", "bof\nA EOF \n", -1, 0, Tokens{}},
        FileCase{"BofSplitAcrossLines", "BO\nF\nA EOF \n", -1, 0, Tokens{}},
        FileCase{"EmptyFile", "", -1, 0, Tokens{}},
        // Header lines are examined in pieces of 254 characters.
        FileCase{"BofEndsTheFirstPiece", std::string(251, 'x') + "BOF A B\nC EOF \n", 1, 1,
                 Tokens{"A", "BC", "EOF"}},
        FileCase{"BofInTheSecondPiece", std::string(300, 'x') + "BOF A\nB EOF \n", 1, 1,
                 Tokens{"B", "EOF"}},
        FileCase{"BofCutBetweenPieces", std::string(252, 'x') + "BOF\nA EOF \n", -1, 0,
                 Tokens{}},
        FileCase{"CrLfLineEnds", "BOF\r\nA \r\nB EOF \r\n", 1, 1, Tokens{"A", "B", "EOF"}},
        FileCase{"WordsJoinedAcrossLineEnds", "BOF\nXIC\nA B\nC D EOF \n", 1, 1,
                 Tokens{"XICA", "BC", "D", "EOF"}},
        FileCase{"TabsDropped", "BOF\n\tA\tB \tC EOF \n", 1, 1, Tokens{"AB", "C", "EOF"}},
        FileCase{"CommentKeepsBlanksAndLineEnds", "BOF\n(* two\n lines\t*) EOF \n", 1, 1,
                 Tokens{" two\n lines\t", "EOF"}},
        FileCase{"CommentKeepsParensAndStars", "BOF\n(*a (b) * c*) EOF \n", 1, 1,
                 Tokens{"a (b) * c", "EOF"}},
        FileCase{"StarParenIsAnEmptyComment", "BOF\n(*) A EOF \n", 1, 1,
                 Tokens{"", "A", "EOF"}},
        FileCase{"OpenMarkerInsideAWord", "BOF\nAB(*c*) EOF \n", 1, 1, Tokens{"c", "EOF"}},
        FileCase{"CommentThenWordWithoutBlank", "BOF\n(*c*)D EOF \n", 1, 1,
                 Tokens{"c", "D", "EOF"}},
        FileCase{"UnterminatedCommentAtEnd", "BOF\nA (* EOF \n", 1, 65535, Tokens{"A"}},
        // A zero byte is dropped wherever it stands, and the rest of the read is read.
        FileCase{"ZeroByteInsideAWordIsDropped", std::string("BOF\nA\0B C EOF \n", 15), 1, 1,
                 Tokens{"AB", "C", "EOF"}},
        FileCase{"ZeroBytesBetweenWordsAndInAComment",
                 std::string("BOF\nA \0\0 (*c\0d*) E\0OF \n", 23), 1, 1,
                 Tokens{"A", "cd", "EOF"}},
        FileCase{"ZeroByteOpensNoComment", std::string("BOF\n(\0*c*) EOF \n", 16), 1, 1,
                 Tokens{"c", "EOF"}},
        FileCase{"ZeroByteBeforeBofOnItsLine", std::string("x\0y\n\0B\0OF\nA EOF \n", 17), 1,
                 1, Tokens{"A", "EOF"}},
        FileCase{"ZeroByteAfterTheBlankOfEof", std::string("BOF\nA EOF \0\n", 13), 1, 1,
                 Tokens{"A", "EOF"}},
        FileCase{"OnlyAZeroByteAfterTheBlankOfEof", std::string("BOF\nA EOF \0", 12), 1, 65535,
                 Tokens{"A"}}),
    PrintFileCase);

// Long tokens are read whole: the window grows until the token is complete, and reading goes on.
std::string LongComment(std::size_t length) {
    std::string text;
    // Holds a blank, a line end, a tab, single parentheses and a star, but neither "(*" nor "*)",
    // even where two pieces meet. The piece has 14 characters, so a length that leaves remainder 6
    // would end in '(' and form a new opening marker with the star of the closing one; the lengths
    // used below avoid that.
    const std::string piece = "word (x) * y\n\t";
    while (text.size() < length)
        text += piece;
    // The loop stops at or past the length, and this cuts the surplus: for 509, 37 pieces give 518
    // characters and 9 are dropped.
    text.resize(length);
    return text;
}

// The length 509 is chosen for the first read of 511 bytes: the opening marker and the text fill
// it exactly (2 + 509), so the closing marker is only in the next read. The words after each long
// token show that reading goes on at the right place once the window has grown.
INSTANTIATE_TEST_SUITE_P(
    LongTokens, ReadFileTest,
    testing::Values(
        FileCase{"Comment600", "BOF\nA (*" + LongComment(600) + "*) B EOF \n", 1, 1,
                 Tokens{"A", LongComment(600), "B", "EOF"}},
        FileCase{"Comment5000", "BOF\nA (*" + LongComment(5000) + "*) B EOF \n", 1, 1,
                 Tokens{"A", LongComment(5000), "B", "EOF"}},
        FileCase{"CommentFillingTheFirstWindow", "BOF\n(*" + LongComment(509) + "*) B EOF \n",
                 1, 1, Tokens{LongComment(509), "B", "EOF"}},
        FileCase{"Word600", "BOF\nA " + std::string(600, 'w') + " B EOF \n", 1, 1,
                 Tokens{"A", std::string(600, 'w'), "B", "EOF"}},
        FileCase{"SeveralLongTokens",
                 "BOF\n(*" + LongComment(3000) + "*) " + std::string(1200, 'v') + " (*" +
                     LongComment(700) + "*) C EOF \n",
                 1, 1, Tokens{LongComment(3000), std::string(1200, 'v'), LongComment(700), "C",
                              "EOF"}},
        FileCase{"LongCommentWithoutEof", "BOF\nA (*" + LongComment(2000) + "*) B \n", 1,
                 65535, Tokens{"A", LongComment(2000), "B"}}),
    PrintFileCase);

// A token placed at an offset of the body around the end of the first 511-byte read.
struct StraddleCase {
    // Index in the body, counted from the first character after the "BOF" line, at which the token
    // starts. For a comment that is the position of its '('.
    int offset;
    bool comment;
};

void PrintTo(const StraddleCase& c, std::ostream* os) {
    *os << (c.comment ? "comment at " : "word at ") << c.offset;
}

std::string PrintStraddleCase(const testing::TestParamInfo<StraddleCase>& info) {
    // The kind has to be part of the name: offsets 500, 510 and 511 are used for a word and for a
    // comment, and gtest requires distinct names.
    return (info.param.comment ? "Comment" : "Word") + std::to_string(info.param.offset);
}

class StraddleTest : public testing::TestWithParam<StraddleCase> {
protected:
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
};

// Tokens "x" up to `offset` characters of the body (a blank first when the offset is odd), each
// added to `expected`.
std::string PaddingTo(int offset, Tokens* expected) {
    std::string body;
    // Each "x " adds two characters, so an odd offset can only be hit with one extra character.
    // For 501, one blank and 250 times "x " give exactly 501 characters and 250 expected tokens. A
    // leading blank delivers no token.
    if (offset % 2 == 1)
        body += " ";
    while (static_cast<int>(body.size()) < offset) {
        body += "x ";
        // Appended without clearing, so the caller must pass the vector before adding its own
        // tokens to it.
        expected->push_back("x");
    }
    return body;
}

// Reads "BOF" and the body from a file of that name and expects exactly these tokens after BOF.
void ExpectTokensRead(const std::string& fileName, const std::string& body,
                      const Tokens& expected) {
    LDRecordingParser parser;
    std::string path = ldtest::WriteTempFile(fileName, "BOF\n" + body);
    ReadOutcome outcome = ReadPath(parser, path);
    // A failed ASSERT returns from this helper only, not from the test that called it, and needs
    // the helper to return void. It keeps the checks below from reporting on a file that was not
    // opened.
    ASSERT_EQ(outcome.open, 1);
    EXPECT_EQ(outcome.read, 1);
    EXPECT_EQ(parser.m_Tokens, expected);
}

TEST_P(StraddleTest, TokenAcrossReadsIsDeliveredOnceAndWhole) {
    const StraddleCase& c = GetParam();
    Tokens expected;
    std::string body = PaddingTo(c.offset, &expected);
    // Guards the test itself: if the padding were off by one, the token would miss the edge it is
    // meant to lie across and the test would pass without testing it.
    ASSERT_EQ(static_cast<int>(body.size()), c.offset);
    // The word has 15 characters. At offset 496 it takes indexes 496 to 510, the last of the first
    // read, and its closing blank comes with the next one.
    const std::string word = c.comment ? "straddling comment" : "STRADDLING_WORD";
    body += c.comment ? "(*" + word + "*) " : word + " ";
    body += "EOF \n";
    expected.push_back(word);
    expected.push_back("EOF");
    ExpectTokensRead("straddle.lad", body, expected);
}

// The offsets move the token over the edge step by step. For comments, 509 puts the whole opening
// marker at the end of the first read, 510 splits it into '(' and '*', and 511 starts the comment
// with the second read. For words, 511 starts exactly at the edge.
INSTANTIATE_TEST_SUITE_P(
    Window, StraddleTest,
    testing::Values(StraddleCase{496, false}, StraddleCase{500, false},
                    StraddleCase{501, false}, StraddleCase{502, false},
                    StraddleCase{503, false}, StraddleCase{505, false},
                    StraddleCase{510, false}, StraddleCase{511, false},
                    StraddleCase{512, false}, StraddleCase{1020, false},
                    StraddleCase{494, true}, StraddleCase{500, true}, StraddleCase{508, true},
                    StraddleCase{509, true}, StraddleCase{510, true}, StraddleCase{511, true}),
    PrintStraddleCase);

// A token whose two-character marker ("(*", "*)", or a '(' or "*)" that is none) has its first
// character at the body's index `boundary` - 1 and its second at `boundary`: the reader tells
// the characters apart 64 at a time, and such a pair lies across two of them.
struct MarkerCase {
    const char* name;
    int boundary;
    std::string token; // as written in the file
    // Counted from 0 within the token: in "(*abc*)" the closing marker is at 5.
    int pairAt;        // where the marker stands in it
    std::string delivered;
};

void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

class MarkerAcrossWordsTest : public testing::TestWithParam<MarkerCase> {
protected:
    void SetUp() override { ldtest::UseDefaultGlyphs(); }
};

TEST_P(MarkerAcrossWordsTest, IsReadAsWithinOne) {
    const MarkerCase& c = GetParam();
    // Works back from the wanted position of the pair to the start of the token. For "(*abc*)"
    // with boundary 64 and pairAt 5 the start is 58, so the closing '*' is at 63 and its ')' at
    // 64.
    const int start = c.boundary - 1 - c.pairAt;
    Tokens expected;
    std::string body = PaddingTo(start, &expected);
    ASSERT_EQ(static_cast<int>(body.size()), start);
    body += c.token + " EOF \n";
    expected.push_back(c.delivered);
    expected.push_back("EOF");
    ExpectTokensRead("marker.lad", body, expected);
}

// The two "CommentStartsAgain" rows expect a second "(*" inside a comment to begin the text anew,
// so "(*a(*b*)" delivers only "b". The last two rows are the opposite check: a '(' without a star,
// and a "*)" outside a comment, must stay part of an ordinary word.
INSTANTIATE_TEST_SUITE_P(
    Window, MarkerAcrossWordsTest,
    testing::Values(MarkerCase{"CommentOpens64", 64, "(*c*)", 0, "c"},
                    MarkerCase{"CommentOpens128", 128, "(*c*)", 0, "c"},
                    MarkerCase{"CommentCloses64", 64, "(*abc*)", 5, "abc"},
                    MarkerCase{"CommentCloses448", 448, "(*abc*)", 5, "abc"},
                    MarkerCase{"CommentStartsAgain64", 64, "(*a(*b*)", 3, "b"},
                    MarkerCase{"CommentStartsAgain192", 192, "(*a(*b*)", 3, "b"},
                    MarkerCase{"ParenWithoutStar64", 64, "(y", 0, "(y"},
                    MarkerCase{"StarParenInAWord128", 128, "A*)", 1, "A*)"}),
    [](const testing::TestParamInfo<MarkerCase>& info) { return std::string(info.param.name); });

// ---- Reading into the model ----

TEST_F(ReaderTest, OneRungFixtureBuildsTheRung) {
    CLDParser parser;
    std::string path = ldtest::DataPath("reader/one-rung.lad");
    ReadOutcome outcome = ReadPath(parser, path);
    ASSERT_EQ(outcome.open, 1);
    EXPECT_EQ(outcome.read, 1);
    CLDProg* prog = parser.FindProgram(path.c_str());
    ASSERT_NE(prog, nullptr);
    std::vector<CLDRung*> rungs = RungsOf(prog);
    ASSERT_EQ(rungs.size(), 1u);
    CLDRung* rung = rungs[0];
    EXPECT_EQ(rung->GetNumber(), 1);
    EXPECT_EQ(Text(rung->GetComment()), "Start the motor");
    EXPECT_EQ(Text(rung->GetLabel()), "L1");
    EXPECT_EQ(rung->GetOperandNumbers(), std::make_pair(0, 1));
    ASSERT_NE(rung->GetFirstRow(), nullptr);
    EXPECT_EQ(rung->GetFirstRow()->GetNext(), nullptr);

    std::vector<CLDElt*> row = ElementsOf(rung->GetFirstRow());
    // Asserted before the cells are indexed. The five are the left rail, the contact, a horizontal
    // connection, the coil and the end of the rung; the connection shifts the coil to column 3,
    // which other tests here also count on.
    ASSERT_EQ(row.size(), 5u);
    EXPECT_EQ(row[0]->GetKind(), kKindPowerLeft);
    EXPECT_EQ(row[1]->GetKind(), 11);
    EXPECT_EQ(row[1]->GetOperandNumbers(), std::make_pair(1, 1));
    EXPECT_EQ(Text(row[1]->GetText1()), "Start");
    EXPECT_EQ(Text(row[1]->GetText2()), "Start button");
    EXPECT_EQ(row[2]->GetKind(), kKindConnectHor);
    EXPECT_EQ(row[3]->GetKind(), 5);
    EXPECT_EQ(row[3]->GetOperandNumbers(), std::make_pair(2, 1));
    EXPECT_EQ(Text(row[3]->GetText1()), "Motor");
    EXPECT_EQ(Text(row[3]->GetText2()), "Motor contactor");
    EXPECT_EQ(row[4]->GetKind(), kKindEndOfRung);
    EXPECT_EQ(rung->GetColumnCount(), 5);
}

TEST_F(ReaderTest, FunctionBlockFixtureBuildsThePins) {
    CLDParser parser;
    std::string path = ldtest::DataPath("reader/function-block.lad");
    ReadOutcome outcome = ReadPath(parser, path);
    ASSERT_EQ(outcome.open, 1);
    EXPECT_EQ(outcome.read, 1);
    CLDProg* prog = parser.FindProgram(path.c_str());
    ASSERT_NE(prog, nullptr);
    ASSERT_EQ(RungsOf(prog).size(), 1u);
    std::vector<CLDElt*> row = ElementsOf(prog->GetFirstRung()->GetFirstRow());
    // Only three cells: unlike the contact and coil above, the block is followed directly by the
    // end of the rung.
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row[2]->GetKind(), kKindEndOfRung);
    auto* block = ElementAs<CLDFBlock>(row[1]);
    // ElementAs gives the block type only for an element of that class, so the pointer must be
    // checked before the pins are reached through it.
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetKind(), kKindFBlock);
    EXPECT_EQ(block->GetOperandNumbers(), std::make_pair(3, 4));
    EXPECT_EQ(Text(block->GetText1()), "TON");
    EXPECT_EQ(Text(block->GetText2()), "delay timer");
    // The pin counts are asserted first because the lines below index the pins directly.
    ASSERT_EQ(block->GetInputCount(), 2);
    ASSERT_EQ(block->GetOutputCount(), 1);
    EXPECT_EQ(Text(block->GetInput(0)->GetLabel(2)), "IN");
    EXPECT_EQ(Text(block->GetInput(0)->GetText1()), "Start");
    EXPECT_EQ(Text(block->GetInput(0)->GetText2()), "start");
    EXPECT_EQ(Text(block->GetInput(1)->GetLabel(2)), "PT");
    EXPECT_EQ(Text(block->GetInput(1)->GetText1()), "500");
    EXPECT_EQ(Text(block->GetInput(1)->GetText2()), "preset time");
    EXPECT_EQ(Text(block->GetOutput(0)->GetLabel(2)), "Q");
    EXPECT_EQ(Text(block->GetOutput(0)->GetText1()), "Done");
    EXPECT_EQ(Text(block->GetOutput(0)->GetText2()), "done");
}

TEST_F(ReaderTest, WithoutEofTheProgramKeepsWhatWasReadAndIsLinked) {
    CLDParser parser;
    std::string path = ldtest::DataPath("reader/no-eof.lad");
    ReadOutcome outcome = ReadPath(parser, path);
    ASSERT_EQ(outcome.open, 1);
    // 65535 reports only that "EOF" did not come. The program stays registered with the rungs read
    // up to there.
    EXPECT_EQ(outcome.read, 65535);
    CLDProg* prog = parser.FindProgram(path.c_str());
    ASSERT_NE(prog, nullptr);
    std::vector<CLDRung*> rungs = RungsOf(prog);
    ASSERT_EQ(rungs.size(), 2u);
    EXPECT_EQ(Text(rungs[1]->GetComment()), "Second");
    // Column 0 holds the rail, so the first instruction of a rung is at column 1.
    CLDElt* first = rungs[0]->GetFirstRow()->GetElementAt(1);
    CLDElt* second = rungs[1]->GetFirstRow()->GetElementAt(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Text(first->GetText1()), "A");
    EXPECT_EQ(Text(second->GetText1()), "A");
    // The uses of A/X were linked although "EOF" never came.
    EXPECT_EQ(first->GetSameOperand(), second);
    // Two uses form a ring of two, each leading to the other. An operand used once, like the one
    // checked next, leads nowhere.
    EXPECT_EQ(second->GetSameOperand(), first);
    EXPECT_EQ(rungs[0]->GetFirstRow()->GetElementAt(3)->GetSameOperand(), nullptr); // Y/lamp
}

TEST_F(ReaderTest, ReadingWithoutCurrentProgramReadsNothing) {
    LDRecordingParser parser;
    ASSERT_EQ(parser.CreateProgram("other"), 1);
    // Clears the current program while "other" stays registered, which allows the check at the end
    // that its model got nothing.
    parser.FindProgram(nullptr); // no current program
    // No "BOF" line is needed because the file goes straight to ReadProgram, which starts at the
    // current position. The body is otherwise complete, so the missing current program is the only
    // reason for 65535.
    std::string path = ldtest::WriteTempFile("nocurrent.lad", "A B EOF \n");
    std::FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(parser.ReadProgram(file), 65535);
    // The test opened the file with fopen and not through the reader, so it closes it itself.
    std::fclose(file);
    EXPECT_TRUE(parser.m_Tokens.empty());
    EXPECT_EQ(parser.FindProgram("other")->GetFirstRung(), nullptr);
}

TEST_F(ReaderTest, TwoProgramsAreReadIntoTheirOwnModels) {
    CLDParser parser;
    std::string one = ldtest::DataPath("reader/one-rung.lad");
    std::string two = ldtest::DataPath("reader/no-eof.lad");
    ASSERT_EQ(ReadPath(parser, one).read, 1);
    // Opening the second file makes its program current, so its rungs go there; the counts below
    // would show rungs that ended up in the first.
    ASSERT_EQ(ReadPath(parser, two).read, 65535);
    EXPECT_EQ(RungsOf(parser.FindProgram(one.c_str())).size(), 1u);
    EXPECT_EQ(RungsOf(parser.FindProgram(two.c_str())).size(), 2u);
    EXPECT_EQ(parser.GetLastProgram(), parser.FindProgram(two.c_str()));
}

TEST_F(ReaderTest, ManyWindowsAreReadToTheEnd) {
    // About 700 kilobytes: every rung's comment holds its number, so a token lost or doubled
    // at a window's edge shows as a rung out of place.
    const int kRungs = 8000;
    std::string text = "BOF\n";
    for (int i = 1; i <= kRungs; ++i) {
        std::string n = std::to_string(i);
        // The blank before the line end matters: the line end is dropped, so without the blank the
        // "1" would run into the next rung's comment marker, and after the last rung into "EOF".
        text += "(*rung " + n + "*) SOR (0,1) L" + n + " x XIC (1,1) IN_" + n +
                " (*input*) OTE (2,1) OUT_" + n + " (*output*) EOR 1 \n";
    }
    text += "EOF \n";
    // Keeps the test meaningful if the rung text is ever shortened: the body must stay more than a
    // thousand times larger than the first 511-byte read.
    ASSERT_GT(text.size(), 600000u);
    std::string path = ldtest::WriteTempFile("many.lad", text);

    CLDParser parser;
    ReadOutcome outcome = ReadPath(parser, path);
    ASSERT_EQ(outcome.open, 1);
    EXPECT_EQ(outcome.read, 1);

    std::vector<CLDRung*> rungs = RungsOf(parser.FindProgram(path.c_str()));
    ASSERT_EQ(static_cast<int>(rungs.size()), kRungs);
    // ASSERT stops at the first rung that is out of place. One lost token can shift everything
    // after it, and EXPECT would then report thousands of rungs.
    for (int i = 0; i < kRungs; ++i) {
        std::string n = std::to_string(i + 1);
        ASSERT_EQ(rungs[i]->GetNumber(), i + 1);
        ASSERT_EQ(Text(rungs[i]->GetComment()), "rung " + n);
        ASSERT_EQ(Text(rungs[i]->GetLabel()), "L" + n);
        CLDElt* contact = rungs[i]->GetFirstRow()->GetElementAt(1);
        CLDElt* coil = rungs[i]->GetFirstRow()->GetElementAt(3);
        ASSERT_NE(contact, nullptr);
        ASSERT_NE(coil, nullptr);
        ASSERT_EQ(Text(contact->GetText1()), "IN_" + n);
        ASSERT_EQ(Text(coil->GetText1()), "OUT_" + n);
        ASSERT_EQ(rungs[i]->GetFirstRow()->GetCount(), 5);
    }
}

// ---- The same program through the virtual calls ----

// A reader of a class of its own, overriding nothing: the reading hands every token over through
// the virtual calls, as to any derived reader.
class LDDerivedParser : public CLDParser {};

// Everything the reader puts into a program: each rung's number, comment, label and numbers; each
// row's cells with class, kind, texts and numbers, a block's pins; the diagnostics with places.
std::string DescribeProgram(CLDProg* prog) {
    std::string out;
    // Quotes keep a set but empty text ('') apart from a null one (-), so two programs that differ
    // only in this get different descriptions.
    auto text = [](const char* t) { return t != nullptr ? "'" + std::string(t) + "'" : "-"; };
    for (CLDRung* rung = prog->GetFirstRung(); rung != nullptr; rung = rung->GetNext()) {
        const auto numbers = rung->GetOperandNumbers();
        out += "rung " + std::to_string(rung->GetNumber()) + " " + text(rung->GetComment()) +
               " " + text(rung->GetLabel()) + " " + std::to_string(numbers.first) + "," +
               std::to_string(numbers.second) + "\n";
        // Everything goes into one string with a line for each rung, row and diagnostic, so
        // comparing two programs is one string comparison and gtest can show the lines that
        // differ.
        for (CLDBranch* row = rung->GetFirstRow(); row != nullptr; row = row->GetNext()) {
            out += " row";
            for (int c = 0; c < row->GetCount(); ++c) {
                CLDElt* e = row->GetElementAt(c);
                const auto n = e->GetOperandNumbers();
                out += " [" + std::to_string(static_cast<int>(e->GetClass())) + ":" +
                       std::to_string(e->GetKind()) + " " + text(e->GetText1()) + " " +
                       text(e->GetText2()) + " " + std::to_string(n.first) + "," +
                       std::to_string(n.second);
                // Other elements give null here and end after their numbers; for a block the
                // label, operand and second text of each pin follow inside the same brackets.
                if (auto* block = ElementAs<CLDFBlock>(e)) {
                    for (int i = 0; i < block->GetInputCount(); ++i)
                        out += " in " + text(block->GetInput(i)->GetLabel(2)) + " " +
                               text(block->GetInput(i)->GetText1()) + " " +
                               text(block->GetInput(i)->GetText2());
                    for (int i = 0; i < block->GetOutputCount(); ++i)
                        out += " out " + text(block->GetOutput(i)->GetLabel(2)) + " " +
                               text(block->GetOutput(i)->GetText1()) + " " +
                               text(block->GetOutput(i)->GetText2());
                }
                out += "]";
            }
            out += "\n";
        }
    }
    // The diagnostics are part of the description, so two readers must also agree on what they
    // report and at which line and column, not only on the model they build.
    for (const LDDiagnostic& d : prog->GetDiagnostics().GetKept())
        out += std::to_string(d.line) + ":" + std::to_string(d.column) + " " + d.message + "\n";
    return out;
}

// A program of random tokens: mostly well-formed instructions with their operands, among them
// operands missing, mnemonics where operands stand, pin lists cut short, tokens that open
// rungs, long texts, comments and words with tabs inside.
std::string RandomProgram(std::mt19937& random, int tokens) {
    static const char* const kMnemonics[] = {"SOR", "XIC", "XIO", "XIP", "XIF", "XIL", "OTE",
                                             "OTO", "OTP", "OTF", "OTR", "OTS", "FB",  "BST",
                                             "NXB", "BND", "EOR", "JMP", "RET"};
    // Contains mnemonics ("XIC", "BND", "EOR") and beginnings of mnemonics ("SO", "OT"), so that
    // these also turn up where an operand is expected.
    static const char* const kOperands[] = {
        "(1,2)", "(0,17)", "(12,345)", "(7)", "12", "(,)", "A", "I_1", "Motor_run",
        "(*a comment text*)", "(**)", "a_second_text_longer_than_a_short_one", "B\tX", "x",
        ",", ";", "(", ")", "XIC", "BND", "EOR", "SO", "OT"};
    std::string text = "BOF\n";
    for (int i = 0; i < tokens; ++i) {
        // Out of ten values, 0 to 3 give a mnemonic, 4 to 8 an operand and 9 a comment with the
        // token's index, in shares of 40, 50 and 10 percent. The engine's numbers are used
        // directly because the standard fixes its sequence, while the results of the library's
        // distributions may differ between implementations.
        const unsigned pick = random() % 10;
        if (pick < 4)
            text += kMnemonics[random() % (sizeof kMnemonics / sizeof kMnemonics[0])];
        else if (pick < 9)
            text += kOperands[random() % (sizeof kOperands / sizeof kOperands[0])];
        else
            text += "(*rung " + std::to_string(i) + "*)";
        // A blank is written in both cases, because a line end alone would not separate this token
        // from the next.
        text += random() % 8 == 0 ? " \n" : " ";
    }
    return text + "EOF \n";
}

TEST_F(ReaderTest, ADerivedReaderBuildsTheSameProgramAsTheReaderItself) {
    // The fixed seed gives the same programs in every run, so the round number in a failure
    // message is enough to find the program again.
    std::mt19937 random(20270105);
    for (int round = 0; round < 60; ++round) {
        const std::string path = ldtest::WriteTempFile(
            "derived.lad", RandomProgram(random, 50 + static_cast<int>(random() % 3000)));
        CLDParser own;
        LDDerivedParser derived;
        // Only the opening is asserted. What the random body leads to is not known beforehand, so
        // the two readers are checked against each other and not against a fixed result.
        ASSERT_EQ(ReadPath(own, path).open, 1);
        ASSERT_EQ(ReadPath(derived, path).open, 1);
        const std::string expected = DescribeProgram(derived.FindProgram(path.c_str()));
        ASSERT_EQ(DescribeProgram(own.FindProgram(path.c_str())), expected) << "round " << round;
        // Reached only when the round passed: a failed ASSERT returns earlier and leaves that
        // round's file in place for inspection.
        std::remove(path.c_str());
    }
}

} // namespace

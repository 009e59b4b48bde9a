// The library as a host sees it: only the C functions of ldgraph.h, with every result of loading,
// constraining and releasing programs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <ostream>
#include <string>

#include "ldgraph.h"

namespace {

namespace fs = std::filesystem;

// LDGRAPH_TEST_DATA has to be defined by the build as a string. The fixtures below it are only
// loaded; tests that need to change a program write their own copy with Write.
std::string DataPath(const std::string& name) {
    return std::string(LDGRAPH_TEST_DATA) + "/" + name;
}

// A folder of this test program, removed at the end.
class ApiTest : public testing::Test {
protected:
    // The loaded programs outlive a test, since the library holds them for the whole process.
    // Releasing null drops the reader and its programs, so a test starts where ReleaseProgram
    // gives -1 and no path is loaded.
    void SetUp() override {
        ReleaseProgram(nullptr);
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        // A parameterized test has a slash in its name, and in a path that would make a nested
        // folder: LoadFileResult/NoRungs becomes LoadFileResult-NoRungs.
        for (char& ch : name)
            if (ch == '/')
                ch = '-';
        // The clock count keeps a folder left behind by an earlier run of the same test from being
        // picked up again.
        auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        m_Dir = fs::temp_directory_path() / ("ldgraph-api-" + name + "-" + std::to_string(stamp));
        fs::create_directories(m_Dir);
    }
    void TearDown() override {
        ReleaseProgram(nullptr);
        // With an error code remove_all does not throw on a file system error, so a folder that
        // cannot be deleted does not fail the test.
        std::error_code ignored;
        fs::remove_all(m_Dir, ignored);
    }

    // Binary mode keeps the line ends exactly as given, which the ending cases depend on. An
    // existing file is replaced, and the stream closes on return, so the content is on disk before
    // LoadFile opens it. The returned string is also the key for the later calls.
    std::string Write(const std::string& name, const std::string& content) {
        std::string path = (m_Dir / name).string();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
        return path;
    }

    // Only builds the name and creates nothing, so it serves both for output files and for a file
    // that must be missing.
    std::string Path(const std::string& name) const { return (m_Dir / name).string(); }

    // The library writes its files in text mode: read them so too, so that line ends read as
    // '\n' on every platform.
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Doubles as the probe for whether a path is loaded: 1 when it is, 0 when it is not or there
    // is no reader. The sizes are ample for the small programs here, which fit on one folio.
    static int Constrain(const std::string& path) {
        return SetConstraint(path.c_str(), 80, 60, 60, 1, 1, 1, 0, 1);
    }

    fs::path m_Dir;
};

// Compared before and after a load to show that no descriptor stays open. Outside Linux it gives 0
// both times, so those comparisons hold without checking anything.
int CountOpenFiles() {
#ifdef __linux__
    int count = 0;
    // The iterator's own descriptor is counted as well, but equally in each call, so it cancels
    // out in a comparison.
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++count;
    }
    return count;
#else
    return 0;
#endif
}

// The same contact stands on two rungs because the cross-reference lists only operands used more
// than once; a single use would give an empty listing.
const char* const kTwoUses = "BOF\n"
                             "(*First*) SOR (0,0) L1 x XIC (1,0) A (*X*) EOR 0 \n"
                             "(*Second*) SOR (0,0) L2 x XIC (1,0) A (*X*) EOR 0 \n"
                             "EOF \n";

// Two uses of A/X with direct contacts: the record, then the second use.
const char* const kTwoUsesCrossReference = "A - X \n\tOn rung R1 -| |-\n\tOn rung R2 -| |-\n";

// Without a reader SetConstraint gives 0, the same as for a path that is not loaded, while the
// other calls give -1.
TEST_F(ApiTest, NothingLoadedYet) {
    std::string path = DataPath("reader/one-rung.lad");
    EXPECT_EQ(SetConstraint(path.c_str(), 80, 60, 60, 1, 1, 1, 0, 1), 0);
    EXPECT_EQ(SetConstraint(nullptr, 80, 60, 60, 1, 1, 1, 0, 1), 0);
    EXPECT_EQ(ReleaseProgram(path.c_str()), -1);
    EXPECT_EQ(ReleaseProgram(nullptr), -1);
    EXPECT_EQ(GetNumberFolio(path.c_str()), -1);
    EXPECT_EQ(CreateCrossReference(path.c_str(), Path("x.txt").c_str()), -1);
}

TEST_F(ApiTest, LoadConstrainRelease) {
    std::string path = DataPath("reader/one-rung.lad");
    EXPECT_EQ(LoadFile(path.c_str(), 0), 1);
    EXPECT_EQ(Constrain(path), 1);
    EXPECT_EQ(GetNumberFolio(path.c_str()), 1);
    EXPECT_EQ(ReleaseProgram(path.c_str()), 1);
    // 0 rather than -1: releasing the last program by its path leaves the reader in place.
    EXPECT_EQ(ReleaseProgram(path.c_str()), 0);
    EXPECT_EQ(Constrain(path), 0);
    EXPECT_EQ(LoadFile(path.c_str(), 0), 1); // a released path loads again
    EXPECT_EQ(Constrain(path), 1);
}

// The path alone decides whether a program is already loaded; a changed file behind it is not
// noticed until the program is released.
TEST_F(ApiTest, SecondLoadOfALoadedPathReadsNothing) {
    std::string path = Write("prog.lad", kTwoUses);
    ASSERT_EQ(LoadFile(path.c_str(), 0), 1);
    ASSERT_EQ(Constrain(path), 1);
    ASSERT_EQ(CreateCrossReference(path.c_str(), Path("before.txt").c_str()), 1);
    ASSERT_EQ(CreateTextFile(path.c_str(), Path("before-diagram.txt").c_str(), 1, 0), 0);

    // The file now holds another program; the loaded one must not change.
    Write("prog.lad", "BOF\n(*Other*) SOR (0,0) L9 x XIC (1,0) B (*Y*) XIC (1,0) B (*Y*) "
                      "EOR 0 \nEOF \n");
    int before = CountOpenFiles();
    EXPECT_EQ(LoadFile(path.c_str(), 1), 0);
    EXPECT_EQ(CountOpenFiles(), before);
    // The new file uses B (*Y*) twice, so a second reading would list B - Y here instead of A - X.
    ASSERT_EQ(CreateCrossReference(path.c_str(), Path("after.txt").c_str()), 1);
    ASSERT_EQ(CreateTextFile(path.c_str(), Path("after-diagram.txt").c_str(), 1, 0), 0);
    // Checked against the fixed text too, since two equally wrong listings would still match each
    // other.
    EXPECT_EQ(Read(Path("after.txt")), kTwoUsesCrossReference);
    EXPECT_EQ(Read(Path("after.txt")), Read(Path("before.txt")));
    EXPECT_EQ(Read(Path("after-diagram.txt")), Read(Path("before-diagram.txt")));
}

TEST_F(ApiTest, PathsAreKeysByTheirBytes) {
    std::string path = Write("prog.lad", kTwoUses);
    // Joining with "." is not normalized, so the string differs although it names the same file.
    std::string sameFile = (m_Dir / "." / "prog.lad").string();
    // Where file names ignore case this overwrites prog.lad with the same content, so the results
    // below hold there too.
    std::string otherCase = Write("PROG.lad", kTwoUses);
    ASSERT_NE(path, sameFile);
    EXPECT_EQ(LoadFile(path.c_str(), 0), 1);
    EXPECT_EQ(LoadFile(sameFile.c_str(), 0), 1);
    EXPECT_EQ(LoadFile(otherCase.c_str(), 0), 1);
    EXPECT_EQ(ReleaseProgram(sameFile.c_str()), 1);
    EXPECT_EQ(Constrain(sameFile), 0);
    EXPECT_EQ(Constrain(path), 1);
    EXPECT_EQ(Constrain(otherCase), 1);
}

TEST_F(ApiTest, NullPathFailsButCreatesTheReader) {
    EXPECT_EQ(LoadFile(nullptr, 0), -1);
    EXPECT_EQ(ReleaseProgram("not loaded"), 0); // 0, not -1: there is a reader
    // The first release of null removes the reader and gives 0; the next one finds none and gives
    // -1.
    EXPECT_EQ(ReleaseProgram(nullptr), 0);
    EXPECT_EQ(ReleaseProgram(nullptr), -1);
}

TEST_F(ApiTest, MissingFileGivesMinusOne) {
    std::string path = Path("missing.lad");
    int before = CountOpenFiles();
    EXPECT_EQ(LoadFile(path.c_str(), 1), -1);
    EXPECT_EQ(CountOpenFiles(), before);
    EXPECT_EQ(Constrain(path), 0);
    // The failed load still created a reader, hence 0 and not -1.
    EXPECT_EQ(ReleaseProgram(path.c_str()), 0);
}

TEST_F(ApiTest, FileWithoutBofRegistersNothing) {
    std::string path = DataPath("reader/no-bof.lad");
    int before = CountOpenFiles();
    EXPECT_EQ(LoadFile(path.c_str(), 1), -1);
    EXPECT_EQ(CountOpenFiles(), before);
    EXPECT_EQ(Constrain(path), 0);
    EXPECT_EQ(ReleaseProgram(path.c_str()), 0);
    // A registered path would give 0 here.
    EXPECT_EQ(LoadFile(path.c_str(), 1), -1); // still not registered
}

TEST_F(ApiTest, FileWithoutEofStaysLoadedAndCanBeWritten) {
    std::string path = DataPath("reader/no-eof.lad");
    int before = CountOpenFiles();
    // 65535 reports the missing end, yet the program is registered: the next load gives 0 and the
    // exports work.
    EXPECT_EQ(LoadFile(path.c_str(), 0), 65535);
    EXPECT_EQ(CountOpenFiles(), before);
    EXPECT_EQ(LoadFile(path.c_str(), 0), 0);
    EXPECT_EQ(Constrain(path), 1);
    EXPECT_EQ(GetNumberFolio(path.c_str()), 1);

    std::string diagram = Path("no-eof.txt");
    EXPECT_EQ(CreateTextFile(path.c_str(), diagram.c_str(), 1, 0), 0);
    std::string text = Read(diagram);
    // Searching backwards from position 0 can only match at the very start, so this tests what the
    // text begins with.
    EXPECT_EQ(text.rfind("###FOLIO 1\n\nR1\t(*First*)L1\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nR2\t(*Second*)L2\n"), std::string::npos) << text;

    std::string cross = Path("no-eof-cross.txt");
    EXPECT_EQ(CreateCrossReference(path.c_str(), cross.c_str()), 1);
    EXPECT_EQ(Read(cross), kTwoUsesCrossReference);
}

TEST_F(ApiTest, LoadFileFailuresShowNothingEvenWhenAllowed) {
    std::string noEof = DataPath("reader/no-eof.lad");
    // Only EXPECT is used until the captured text is fetched: an ASSERT would return early and
    // leave stderr captured.
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadFile(nullptr, 1), -1);
    EXPECT_EQ(LoadFile(Path("missing.lad").c_str(), 1), -1);
    EXPECT_EQ(LoadFile(DataPath("reader/no-bof.lad").c_str(), 1), -1);
    EXPECT_EQ(LoadFile(noEof.c_str(), 1), 65535);
    EXPECT_EQ(LoadFile(noEof.c_str(), 1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(ApiTest, ReleaseAllThenLoadAgain) {
    std::string one = DataPath("reader/one-rung.lad");
    std::string two = Write("two.lad", kTwoUses);
    ASSERT_EQ(LoadFile(one.c_str(), 0), 1);
    ASSERT_EQ(LoadFile(two.c_str(), 0), 1);
    EXPECT_EQ(ReleaseProgram(nullptr), 0);
    EXPECT_EQ(ReleaseProgram(nullptr), -1);
    EXPECT_EQ(ReleaseProgram(one.c_str()), -1);
    EXPECT_EQ(Constrain(one), 0);
    EXPECT_EQ(LoadFile(two.c_str(), 0), 1); // a new reader, without programs
    EXPECT_EQ(Constrain(two), 1);
    EXPECT_EQ(Constrain(one), 0);
}

TEST_F(ApiTest, ReleasingOneProgramKeepsTheOthers) {
    std::string a = Write("a.lad", kTwoUses);
    std::string b = Write("b.lad", kTwoUses);
    std::string c = Write("c.lad", kTwoUses);
    for (const std::string& path : {a, b, c})
        ASSERT_EQ(LoadFile(path.c_str(), 0), 1);
    // The middle one of three goes, so a program loaded before it and one loaded after it must
    // both survive.
    EXPECT_EQ(ReleaseProgram(b.c_str()), 1);
    EXPECT_EQ(Constrain(a), 1);
    EXPECT_EQ(Constrain(b), 0);
    EXPECT_EQ(Constrain(c), 1);
    EXPECT_EQ(ReleaseProgram(a.c_str()), 1);
    EXPECT_EQ(ReleaseProgram(c.c_str()), 1);
    // The reader stays, with no program.
    EXPECT_EQ(ReleaseProgram(c.c_str()), 0);
    EXPECT_EQ(ReleaseProgram(nullptr), 0);
}

TEST_F(ApiTest, SetConstraintStoresWhateverItIsGiven) {
    std::string path = DataPath("reader/one-rung.lad");
    ASSERT_EQ(LoadFile(path.c_str(), 0), 1);
    EXPECT_EQ(SetConstraint(path.c_str(), -5, 0, -1, 7, 8, 9, 10, 11), 1);
    EXPECT_EQ(GetNumberFolio(path.c_str()), -1); // stored, but no layout fits it
    // A later constraint replaces the stored one without loading the program again.
    EXPECT_EQ(Constrain(path), 1);
    EXPECT_EQ(GetNumberFolio(path.c_str()), 1);
}

// The name becomes both the file name and the test name, so it may hold only letters, digits and
// underscores and must be unique.
struct EndingCase {
    const char* name;
    const char* content;
    int result;
};

// GoogleTest finds this through the namespace of EndingCase; without it a failure would print the
// raw bytes of the struct.
void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class ApiEndingTest : public ApiTest, public testing::WithParamInterface<EndingCase> {};

TEST_P(ApiEndingTest, LoadFileResult) {
    const EndingCase& c = GetParam();
    std::string path = Write(std::string(c.name) + ".lad", c.content);
    EXPECT_EQ(LoadFile(path.c_str(), 0), c.result);
    // Whatever was read stays loaded, unless nothing was registered.
    EXPECT_EQ(Constrain(path), c.result == -1 ? 0 : 1);
}

// EOF counts only in capitals and with a blank and a line end after it: "EOF \n" gives 1, but
// "EOF\n" and "EOF " give 65535. BOF must be in capitals too, but may stand inside other text, as
// in "-BOF-".
INSTANTIATE_TEST_SUITE_P(
    Endings, ApiEndingTest,
    testing::Values(EndingCase{"BlankAndLineEnd", "BOF\n(*c*) XIC (0,0) A B EOF \n", 1},
                    EndingCase{"NothingAfterEof", "BOF\n(*c*) XIC (0,0) A B EOF", 65535},
                    EndingCase{"BlankOnly", "BOF\n(*c*) XIC (0,0) A B EOF ", 65535},
                    EndingCase{"LineEndOnly", "BOF\n(*c*) XIC (0,0) A B EOF\n", 65535},
                    EndingCase{"LowerCaseEof", "BOF\n(*c*) eof \n", 65535},
                    EndingCase{"NoRungs", "BOF\nEOF \n", 1},
                    EndingCase{"EmptyBody", "BOF\n", 65535},
                    EndingCase{"BofInsideText", "Program MAIN -BOF- \nEOF \n", 1},
                    EndingCase{"LowerCaseBof", "bof\nEOF \n", -1},
                    EndingCase{"EmptyFile", "", -1}),
    [](const testing::TestParamInfo<EndingCase>& info) { return info.param.name; });

TEST_F(ApiTest, LongCommentsAreReadWholeAndReadingGoesOn) {
    for (std::size_t length : {600u, 5000u}) {
        std::string comment;
        // The piece is 20 characters long, so 600 takes 30 of them and 5000 takes 250. For a
        // length that is no multiple of 20, the resize below trims the last piece.
        while (comment.size() < length)
            comment += "a long rung comment\n";
        comment.resize(length);
        // Each length needs its own path, because the first program is still loaded and a second
        // load of its path would give 0.
        std::string path = Write("long" + std::to_string(length) + ".lad",
                                 "BOF\n(*First*) SOR (0,0) L1 x XIC (1,0) A (*X*) EOR 0 \n(*" +
                                     comment + "*) SOR (0,0) L2 x XIC (1,0) A (*X*) EOR 0 \n"
                                               "EOF \n");
        EXPECT_EQ(LoadFile(path.c_str(), 0), 1) << length;
        std::string cross = Path("cross.txt");
        ASSERT_EQ(CreateCrossReference(path.c_str(), cross.c_str()), 1);
        // The use on R2 comes after the long comment, so it is listed only if reading resumed at
        // the right place.
        EXPECT_EQ(Read(cross), kTwoUsesCrossReference) << length;

        ASSERT_EQ(Constrain(path), 1);
        std::string diagram = Path("diagram.txt");
        ASSERT_EQ(CreateTextFile(path.c_str(), diagram.c_str(), 1, 0), 0);
        // The whole comment, line ends included, must stand between the rung number and the label,
        // so a cut at any length would show.
        EXPECT_NE(Read(diagram).find("R2\t(*" + comment + "*)L2\n"), std::string::npos)
            << length;
    }
}

} // namespace

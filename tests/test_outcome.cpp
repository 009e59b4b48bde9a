// The real cause of a failure of LoadFile and ReleaseProgram, kept as the last outcome beside the
// exports' results, which stay as they are.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "api/Library.h"
#include "ldgraph.h"
#include "reader/Parser.h"
#include "support/TestSupport.h"

namespace {

constexpr int kFailure = 65535;

class LastOutcome : public testing::Test {
  protected:
    void SetUp() override {
        ldtest::UseDefaultGlyphs();
        ReleaseProgram(nullptr);
    }
    void TearDown() override { ReleaseProgram(nullptr); }
};

struct LoadCase {
    const char* name;
    std::string path; // empty: a null path
    int result;
    LDCause cause;
    int error; // errno, or 0 when none is kept
};

TEST_F(LastOutcome, LoadFileKeepsTheCauseBesideItsResult) {
    std::vector<LoadCase> cases = {
        {"null path", "", -1, LDCause::kNullPath, 0},
        {"missing file", ldtest::TempDir() + "/no-such-file.lad", -1, LDCause::kCannotOpen, ENOENT},
        {"missing folder", ldtest::TempDir() + "/no-such-folder/p.lad", -1, LDCause::kCannotOpen,
         ENOENT},
        {"no BOF", ldtest::DataPath("reader/no-bof.lad"), -1, LDCause::kNoBof, 0},
        {"empty file", ldtest::WriteTempFile("empty.lad", ""), -1, LDCause::kNoBof, 0},
        {"no EOF", ldtest::DataPath("reader/no-eof.lad"), kFailure, LDCause::kEndedBeforeEof, 0},
        {"read to EOF", ldtest::DataPath("reader/one-rung.lad"), 1, LDCause::kNone, 0},
        {"loaded again", ldtest::DataPath("reader/one-rung.lad"), 0, LDCause::kAlreadyLoaded, 0},
        {"another program after a refusal", ldtest::DataPath("reader/function-block.lad"), 1,
         LDCause::kNone, 0},
    };
#if !defined(_WIN32)
    // A folder opens on Linux, and its first read fails: it is no file without "BOF".
    const std::string folder = ldtest::TempDir() + "/a-folder.lad";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    cases.insert(cases.begin() + 3, {"a folder", folder, -1, LDCause::kCannotRead, EISDIR});
#endif
    for (const LoadCase& c : cases) {
        const int result = LoadFile(c.path.empty() ? nullptr : c.path.c_str(), 0);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(GetLastOutcome().cause, c.cause) << c.name;
        EXPECT_EQ(GetLastOutcome().error, c.error) << c.name;
    }
    // A program that ended before its EOF stays loaded with what was read.
    EXPECT_EQ(
        SetConstraint(ldtest::DataPath("reader/no-eof.lad").c_str(), 80, 60, 60, 1, 1, 1, 0, 1), 1);
}

#if !defined(_WIN32)
TEST_F(LastOutcome, UnreadableFileNamesThePermission) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads files without read permission";
    const std::string path = ldtest::WriteTempFile("unreadable.lad", "BOF\nEOF \n");
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    EXPECT_EQ(LoadFile(path.c_str(), 0), -1);
    EXPECT_EQ(GetLastOutcome().cause, LDCause::kCannotOpen);
    EXPECT_EQ(GetLastOutcome().error, EACCES);
}

// A file that fails in the middle of the reading ends it as an early end of file does: the
// program keeps what was read, and the cause is the read error.
TEST(ReaderOutcome, ReadErrorKeepsTheProgramAndNamesTheError) {
    CLDParser parser;
    const std::string path = ldtest::WriteTempFile("write-only.lad", "");
    ASSERT_EQ(parser.CreateProgram(path.c_str()), 1);
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(parser.ReadProgram(file), kFailure);
    std::fclose(file);
    EXPECT_EQ(parser.GetOutcome().cause, LDCause::kCannotRead);
    EXPECT_EQ(parser.GetOutcome().error, EBADF);
    EXPECT_NE(parser.FindProgram(path.c_str()), nullptr);
}
#endif

TEST_F(LastOutcome, ReleaseProgramKeepsTheCauseBesideItsResult) {
    const std::string path = ldtest::DataPath("reader/one-rung.lad");
    EXPECT_EQ(ReleaseProgram(path.c_str()), -1);
    EXPECT_EQ(GetLastOutcome().cause, LDCause::kNothingLoaded);
    ASSERT_EQ(LoadFile(path.c_str(), 0), 1);
    EXPECT_EQ(ReleaseProgram("other.lad"), 0);
    EXPECT_EQ(GetLastOutcome().cause, LDCause::kNoProgram);
    EXPECT_EQ(ReleaseProgram(path.c_str()), 1);
    EXPECT_TRUE(GetLastOutcome().Ok());
    EXPECT_EQ(ReleaseProgram(path.c_str()), 0);
    EXPECT_EQ(GetLastOutcome().cause, LDCause::kNoProgram);
    EXPECT_EQ(ReleaseProgram(nullptr), 0);
    EXPECT_TRUE(GetLastOutcome().Ok());
    EXPECT_EQ(ReleaseProgram(nullptr), -1);
    EXPECT_EQ(GetLastOutcome().cause, LDCause::kNothingLoaded);
}

// The outcome of a success replaces that of an earlier failure.
TEST_F(LastOutcome, SuccessClearsTheLastFailure) {
    EXPECT_EQ(LoadFile(nullptr, 0), -1);
    ASSERT_EQ(GetLastOutcome().cause, LDCause::kNullPath);
    EXPECT_EQ(LoadFile(ldtest::DataPath("reader/one-rung.lad").c_str(), 0), 1);
    EXPECT_TRUE(GetLastOutcome().Ok());
    EXPECT_EQ(GetLastOutcome().error, 0);
}

} // namespace

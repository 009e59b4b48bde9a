// The Win32 platform layer: the host executable's name; and the library's profile reader on
// Windows, checked against the system's own profile reader on one table of rules.
#include <cstring>
#include <fstream>
#include <string>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/Platform.h"
#include "settings/ProfileReader.h"
#include "support/TestSupport.h"

namespace {

using ldplatform::GetPlatform;

// File names compare without regard to ASCII letter case.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

TEST(Win32ModuleFileName, NamesThisTestProgram) {
    const std::string name = GetPlatform().ModuleFileName();
    const std::string tail = "\\windows_platform.exe";
    ASSERT_GT(name.size(), tail.size());
    EXPECT_EQ(Lower(name.substr(name.size() - tail.size())), tail) << name;
    EXPECT_TRUE(std::ifstream(name, std::ios::binary).good()) << name;
}

// One profile file for the whole table. Section and key names are compared without regard to
// case; blanks around keys and values go; one pair of matching quotes goes; the first section and
// the first key of a name win; a semicolon inside a value is part of it.
const char kProfile[] =
    "; a comment line\r\n"
    "[Other]\r\n"
    "Link=o-\r\n"
    "[ladder]\r\n"
    "  Link  =  x=  \r\n"
    "; Comment=c\r\n"
    "Quoted=\".  \"\r\n"
    "Single='y'\r\n"
    "Unmatched=\"z'\r\n"
    "Empty=\r\n"
    "Twice=first\r\n"
    "Twice=second\r\n"
    "NoEquals\r\n"
    "Long=0123456789\r\n"
    "Semicolon=a;b\r\n"
    "High=.\xB5\r\n";

struct ProfileCase {
    const char* name;
    const char* section;
    const char* key;
    int size;
    const char* wanted;
};

const ProfileCase kProfileCases[] = {
    {"BlanksAroundKeyAndValueGo", "Ladder", "Link", 255, "x="},
    {"SectionAndKeyIgnoreCase", "LADDER", "link", 255, "x="},
    {"EachSectionHasItsOwnKeys", "Other", "Link", 255, "o-"},
    {"DoubleQuotesGoBlanksInsideStay", "Ladder", "Quoted", 255, ".  "},
    {"SingleQuotesGo", "Ladder", "Single", 255, "y"},
    {"UnmatchedQuotesStay", "Ladder", "Unmatched", 255, "\"z'"},
    {"EmptyValueIsNotTheDefault", "Ladder", "Empty", 255, ""},
    {"FirstOfTwoKeysWins", "Ladder", "Twice", 255, "first"},
    {"LineWithoutEqualsIsNoKey", "Ladder", "NoEquals", 255, "dflt"},
    {"CommentLineIsNoKey", "Ladder", "Comment", 255, "dflt"},
    {"MissingKeyGivesTheDefault", "Ladder", "Missing", 255, "dflt"},
    {"MissingSectionGivesTheDefault", "Missing", "Link", 255, "dflt"},
    {"ValueCutToSizeLessOne", "Ladder", "Long", 5, "0123"},
    {"SizeOneGivesNothing", "Ladder", "Long", 1, ""},
    {"SemicolonInsideAValueStays", "Ladder", "Semicolon", 255, "a;b"},
    {"BytesAbove127Stay", "Ladder", "High", 255, ".\xB5"},
};

class ProfileTable : public ::testing::TestWithParam<ProfileCase> {
protected:
    static std::string Path() {
        static const std::string path = ldtest::WriteTempFile("profile.ini", kProfile);
        return path;
    }
};

// The system's profile reader, which the table describes.
TEST_P(ProfileTable, Win32ReaderGivesTheValue) {
    const ProfileCase& c = GetParam();
    char buffer[300];
    std::memset(buffer, '#', sizeof buffer);
    int n = static_cast<int>(GetPrivateProfileStringA(c.section, c.key, "dflt", buffer,
                                                      static_cast<DWORD>(c.size), Path().c_str()));
    EXPECT_EQ(std::string(buffer), c.wanted);
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.wanted)));
}

// The library's own reader, which reads the glyph settings on every platform, must read the
// file as the system does.
TEST_P(ProfileTable, PortableReaderAgrees) {
    const ProfileCase& c = GetParam();
    char buffer[300];
    std::memset(buffer, '#', sizeof buffer);
    int n = ReadProfileString(c.section, c.key, "dflt", buffer, c.size, Path().c_str());
    EXPECT_EQ(std::string(buffer), c.wanted);
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.wanted)));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileTable, ::testing::ValuesIn(kProfileCases),
                         [](const ::testing::TestParamInfo<ProfileCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Win32ProfileString, MissingFileGivesTheDefault) {
    char buffer[16] = "unchanged";
    std::string path = ldtest::TempDir() + "\\no-such-folder\\LDGRAPH.INI";
    EXPECT_EQ(ReadProfileString("Ladder", "Link", "", buffer, 16, path.c_str()), 0);
    EXPECT_STREQ(buffer, "");
}

// The settings path is the executable's folder, its separator kept, then "\LDGRAPH.INI": the
// reader must open a path in which two separators meet.
TEST(Win32ProfileString, ReadsThroughDoubledSeparator) {
    ldtest::WriteTempFile("doubled.ini", "[Ladder]\r\nLink=x=\r\n");
    std::string path = ldtest::TempDir() + "\\\\doubled.ini";
    char buffer[16] = {};
    EXPECT_EQ(ReadProfileString("Ladder", "Link", "", buffer, 16, path.c_str()), 2);
    EXPECT_STREQ(buffer, "x=");
}

TEST(Win32ProfileString, NullBufferOrNamesReadNothing) {
    char buffer[8] = "keep";
    std::string path = ldtest::WriteTempFile("null.ini", "[Ladder]\r\nLink=x=\r\n");
    EXPECT_EQ(ReadProfileString("Ladder", "Link", "", nullptr, 8, path.c_str()), 0);
    EXPECT_EQ(ReadProfileString("Ladder", "Link", "", buffer, 0, path.c_str()), 0);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(ReadProfileString(nullptr, "Link", "", buffer, 8, path.c_str()), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(ReadProfileString("Ladder", nullptr, "", buffer, 8, path.c_str()), 0);
    EXPECT_STREQ(buffer, "");
}

} // namespace

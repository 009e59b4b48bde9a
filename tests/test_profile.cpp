// The profile reader behind the glyph settings: how a value of an INI file is found, trimmed,
// unquoted and cut to the caller's buffer. One row per rule.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "settings/ProfileReader.h"
#include "support/TestSupport.h"

namespace {

// Each row pairs the content of one INI file and one lookup with the text and length that lookup
// must give. The parameterized test writes the row's file, calls ReadProfileString once with a
// buffer larger than the size it reports, and compares the result, the text and the first byte
// past that size. The separate tests after the table cover a value longer than 254 characters, a
// null default, and a file rewritten between two calls.
struct ProfileCase {
    const char* name;
    const char* ini; // content of the file; null: no file at all
    const char* section;
    const char* key;
    const char* def;
    // Size given to the reader, terminator included, so at most size - 1 characters fit: with 5,
    // "abcdefgh" becomes "abcd".
    int size;
    std::string value; // what the buffer holds afterwards
    // Counts the characters stored after any cut, without the terminator: 4 for that cut value,
    // not the 8 in the file.
    int length;        // the result
};

// Test names in ctest instead of a byte dump.
void PrintTo(const ProfileCase& c, std::ostream* os) {
    *os << c.name;
}

// GoogleTest builds the test name from this, so each row's name must be unique and hold only
// letters, digits or underscores. It also goes into the name of the row's file.
std::string PrintProfileCase(const testing::TestParamInfo<ProfileCase>& info) {
    return info.param.name;
}

class ReadProfileStringTest : public testing::TestWithParam<ProfileCase> {};

TEST_P(ReadProfileStringTest, FindsTrimsAndCutsTheValue) {
    const ProfileCase& c = GetParam();
    std::string path = ldtest::TempDir() + "/profile-" + c.name + ".ini";
    // A null content skips the writing, so the path names a file this test has not created. An
    // empty string would still create a file, which is a different case.
    if (c.ini != nullptr)
        path = ldtest::WriteTempFile(std::string("profile-") + c.name + ".ini", c.ini);

    // Filled with a marker so that a missing terminator or a write past the value shows.
    std::vector<char> buffer(static_cast<std::size_t>(c.size) + 8, 'Z');
    // The reader is told c.size, not the vector's real length; the 8 extra bytes are there to
    // reveal a write that goes too far.
    int length =
        ReadProfileString(c.section, c.key, c.def, buffer.data(), c.size, path.c_str());
    EXPECT_EQ(length, c.length);
    // The string is built up to the first zero byte, so a terminator placed too late would bring
    // 'Z' markers into it and fail the comparison.
    EXPECT_EQ(std::string(buffer.data()), c.value);
    // The last byte the reader may use is c.size - 1. With size 5, "abcd" fills bytes 0 to 3, the
    // terminator byte 4, and byte 5 must still be 'Z'.
    EXPECT_EQ(buffer[static_cast<std::size_t>(c.size)], 'Z') << "wrote past the buffer size";
}

// Together the rows fix an order of steps: blanks are trimmed first, then one matching pair of
// quotes is removed, and what stood inside the quotes is not trimmed again. So blanks outside the
// quotes vanish, while " a " in quotes keeps its length of 3. The default stands in only for a
// missing key, section or file, not for a key with an empty value, and it is cut to the size like
// a value.
INSTANTIATE_TEST_SUITE_P(
    Rules, ReadProfileStringTest,
    testing::Values(
        ProfileCase{"PlainValue", "[Ladder]\nLink=ab\n", "Ladder", "Link", "", 255, "ab", 2},
        ProfileCase{"SectionCaseIgnored", "[LADDER]\nLink=ab\n", "Ladder", "Link", "", 255, "ab",
                    2},
        ProfileCase{"KeyCaseIgnored", "[Ladder]\nLINK=ab\n", "ladder", "link", "", 255, "ab", 2},
        ProfileCase{"BlanksAroundKeyAndValueTrimmed", "[Ladder]\n  Link   =   ab  \n", "Ladder",
                    "Link", "", 255, "ab", 2},
        ProfileCase{"InnerBlanksKept", "[Ladder]\nLink= a  b \n", "Ladder", "Link", "", 255, "a  b",
                    4},
        ProfileCase{"DoubleQuotesRemoved", "[Ladder]\nLink=\"ab\"\n", "Ladder", "Link", "", 255,
                    "ab", 2},
        ProfileCase{"SingleQuotesRemoved", "[Ladder]\nLink='ab'\n", "Ladder", "Link", "", 255, "ab",
                    2},
        ProfileCase{"QuotesKeepInnerBlanks", "[Ladder]\nLink=\" a \"\n", "Ladder", "Link", "", 255,
                    " a ", 3},
        ProfileCase{"QuotesOutsideTrimmedBlanks", "[Ladder]\nLink=  \"ab\"  \n", "Ladder", "Link",
                    "", 255, "ab", 2},
        ProfileCase{"MismatchedQuotesKept", "[Ladder]\nLink=\"ab'\n", "Ladder", "Link", "", 255,
                    "\"ab'", 4},
        ProfileCase{"OnlyOnePairRemoved", "[Ladder]\nLink=\"\"ab\"\"\n", "Ladder", "Link", "", 255,
                    "\"ab\"", 4},
        ProfileCase{"OpeningQuoteAloneKept", "[Ladder]\nLink=\"ab\n", "Ladder", "Link", "", 255,
                    "\"ab", 3},
        ProfileCase{"EmptyQuotesGiveEmptyValue", "[Ladder]\nLink=\"\"\n", "Ladder", "Link", "", 255,
                    "", 0},
        ProfileCase{"EmptyValue", "[Ladder]\nLink=\n", "Ladder", "Link", "", 255, "", 0},
        ProfileCase{"EmptyValueIsNotTheDefault", "[Ladder]\nLink=\n", "Ladder", "Link", "dflt", 255,
                    "", 0},
        ProfileCase{"EqualsSignInsideValue", "[Ladder]\nLink=a=b\n", "Ladder", "Link", "", 255,
                    "a=b", 3},
        ProfileCase{"MissingKeyGivesDefault", "[Ladder]\nSpace=ab\n", "Ladder", "Link", "dflt", 255,
                    "dflt", 4},
        ProfileCase{"MissingSectionGivesDefault", "[Other]\nLink=ab\n", "Ladder", "Link", "dflt",
                    255, "dflt", 4},
        ProfileCase{"MissingFileGivesDefault", nullptr, "Ladder", "Link", "dflt", 255, "dflt", 4},
        ProfileCase{"MissingFileEmptyDefault", nullptr, "Ladder", "Link", "", 255, "", 0},
        ProfileCase{"KeyOfAnotherSectionNotSeen", "[Other]\nLink=ab\n[Ladder]\nSpace=cd\n",
                    "Ladder", "Link", "", 255, "", 0},
        ProfileCase{"KeyOfFollowingSectionNotSeen", "[Ladder]\nSpace=cd\n[Other]\nLink=ab\n",
                    "Ladder", "Link", "", 255, "", 0},
        ProfileCase{"SecondSectionFound", "[Other]\nLink=ab\n[Ladder]\nLink=cd\n", "Ladder", "Link",
                    "", 255, "cd", 2},
        ProfileCase{"LongerKeyDoesNotMatch", "[Ladder]\nLinker=ab\n", "Ladder", "Link", "", 255, "",
                    0},
        ProfileCase{"LongerSectionDoesNotMatch", "[Ladder2]\nLink=ab\n", "Ladder", "Link", "", 255,
                    "", 0},
        ProfileCase{"FirstMatchingKeyWins", "[Ladder]\nLink=ab\nLINK=cd\n", "Ladder", "Link", "",
                    255, "ab", 2},
        ProfileCase{"FirstMatchingSectionWins", "[Ladder]\nLink=ab\n[ladder]\nLink=cd\n", "Ladder",
                    "Link", "", 255, "ab", 2},
        ProfileCase{"CrLfLineEnds", "[Ladder]\r\nSpace=cd\r\nLink=ab\r\n", "Ladder", "Link", "",
                    255, "ab", 2},
        ProfileCase{"LastLineWithoutLineEnd", "[Ladder]\nLink=ab", "Ladder", "Link", "", 255, "ab",
                    2},
        ProfileCase{"BytesAbove127Kept", "[Ladder]\nLink=x\xDF\n", "Ladder", "Link", "", 255,
                    "x\xDF", 2},
        ProfileCase{"ValueCutToSizeLessOne", "[Ladder]\nLink=abcdefgh\n", "Ladder", "Link", "", 5,
                    "abcd", 4},
        ProfileCase{"DefaultCutToSizeLessOne", "[Ladder]\n", "Ladder", "Link", "abcdefgh", 4, "abc",
                    3},
        ProfileCase{"SizeOneHoldsOnlyTheTerminator", "[Ladder]\nLink=ab\n", "Ladder", "Link", "", 1,
                    "", 0}),
    PrintProfileCase);

TEST(ReadProfileString, ValueCutAt254ForTheGlyphBuffer) {
    std::string path =
        ldtest::WriteTempFile("profile-long.ini", "[Ladder]\nLink=" + std::string(300, 'v') + "\n");
    // 255 bytes for the reader and 8 more as a margin, as in the parameterized test.
    std::vector<char> buffer(263, 'Z');
    EXPECT_EQ(ReadProfileString("Ladder", "Link", "", buffer.data(), 255, path.c_str()),
              254);
    EXPECT_EQ(std::string(buffer.data()), std::string(254, 'v'));
    // The 254 characters end at index 253 and the terminator takes 254, so index 255 is the first
    // byte that must stay untouched.
    EXPECT_EQ(buffer[255], 'Z');
}

// The section exists but the key does not, so the lookup has to fall back on the default, which is
// null here.
TEST(ReadProfileString, NullDefaultActsAsEmpty) {
    std::string path = ldtest::WriteTempFile("profile-null-default.ini", "[Ladder]\nSpace=ab\n");
    char buffer[16];
    // With the markers in place, the empty string expected below can only come from a terminator
    // the reader wrote itself, even though its result is 0.
    std::memset(buffer, 'Z', sizeof buffer);
    EXPECT_EQ(ReadProfileString("Ladder", "Link", nullptr, buffer, sizeof buffer,
                                            path.c_str()),
              0);
    EXPECT_STREQ(buffer, "");
}

TEST(ReadProfileString, FileIsReadAgainOnEveryCall) {
    // A changed settings file takes effect at the next read: nothing is cached.
    std::string path = ldtest::WriteTempFile("profile-changed.ini", "[Ladder]\nLink=ab\n");
    char buffer[16];
    // Stops the test if the first read fails, since the second read proves a change only after the
    // old value was seen.
    ASSERT_EQ(
        ReadProfileString("Ladder", "Link", "", buffer, sizeof buffer, path.c_str()),
        2);
    EXPECT_STREQ(buffer, "ab");
    // The same file name replaces the content behind the path kept from the first write, so both
    // reads use one path.
    ldtest::WriteTempFile("profile-changed.ini", "[Ladder]\nLink=xyz\n");
    // The new value is one character longer, so an old value kept from the first read would show
    // in the length as well as in the text.
    ASSERT_EQ(
        ReadProfileString("Ladder", "Link", "", buffer, sizeof buffer, path.c_str()),
        3);
    EXPECT_STREQ(buffer, "xyz");
}

} // namespace

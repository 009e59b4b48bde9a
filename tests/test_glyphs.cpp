// The glyph table: its defaults, the glyphs read from a settings file (the second character of
// each value), DigitForFollowPrevious as a character code, and the settings file's path.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "settings/GlyphSettings.h"
#include "support/TestSupport.h"

namespace {

struct ExpectedGlyph {
    const char* name;
    unsigned char byte; // default
    char LDGlyphTable::*slot;
    char custom; // the glyph of GlyphsIni() below
};

// The keys in reading order, with their default bytes; the custom column gives every key a
// printable glyph of its own, different from all the others and from the defaults.
const ExpectedGlyph kGlyphs[] = {
    {"CodeText", 0x22, &LDGlyphTable::CodeText, 'Q'},
    {"Space", 0x20, &LDGlyphTable::Space, '.'},
    {"Connect1", 0x2B, &LDGlyphTable::Connect1, 'a'},
    {"Connect2", 0xDF, &LDGlyphTable::Connect2, 'b'},
    {"Connect3", 0x2A, &LDGlyphTable::Connect3, 'c'},
    {"ConnectEnd1", 0xAA, &LDGlyphTable::ConnectEnd1, 'd'},
    {"ConnectEnd2", 0x3D, &LDGlyphTable::ConnectEnd2, 'e'},
    {"ConnectEnd3", 0x7E, &LDGlyphTable::ConnectEnd3, 'f'},
    {"EndOfRung", 0x23, &LDGlyphTable::EndOfRung, 'g'},
    {"ConnectVertical", 0x3F, &LDGlyphTable::ConnectVertical, 'i'},
    {"Link", 0x2D, &LDGlyphTable::Link, '_'},
    {"ContactBorder", 0x7C, &LDGlyphTable::ContactBorder, 'k'},
    {"ContactDirect", 0x20, &LDGlyphTable::ContactDirect, 'D'},
    {"ContactInvert", 0x5C, &LDGlyphTable::ContactInvert, 'V'},
    {"ContactRising", 0x70, &LDGlyphTable::ContactRising, 'U'},
    {"ContactFalling", 0x6E, &LDGlyphTable::ContactFalling, 'W'},
    {"CoilBorderLeft", 0x28, &LDGlyphTable::CoilBorderLeft, '['},
    {"CoilBorderRight", 0x29, &LDGlyphTable::CoilBorderRight, ']'},
    {"CoilDirect", 0x20, &LDGlyphTable::CoilDirect, 'o'},
    {"CoilInvert", 0x5C, &LDGlyphTable::CoilInvert, 'v'},
    {"CoilRising", 0x52, &LDGlyphTable::CoilRising, 'r'},
    {"CoilFalling", 0x4E, &LDGlyphTable::CoilFalling, 'q'},
    {"CoilSet", 0x53, &LDGlyphTable::CoilSet, 's'},
    {"CoilReset", 0x50, &LDGlyphTable::CoilReset, 't'},
    {"CornerLeftTop", 0xBF, &LDGlyphTable::CornerLeftTop, '1'},
    {"CornerRightTop", 0xAC, &LDGlyphTable::CornerRightTop, '2'},
    {"CornerLeftBottom", 0xBD, &LDGlyphTable::CornerLeftBottom, '3'},
    {"CornerRightBottom", 0xBC, &LDGlyphTable::CornerRightBottom, '4'},
    {"BorderLeft", 0xA3, &LDGlyphTable::BorderLeft, 'L'},
    {"BorderRight", 0xA7, &LDGlyphTable::BorderRight, 'J'},
    {"BorderTop", 0x21, &LDGlyphTable::BorderTop, 'T'},
    {"BorderBottom", 0xA1, &LDGlyphTable::BorderBottom, 'B'},
    {"Input", 0x7B, &LDGlyphTable::Input, 'y'},
    {"Output", 0x7D, &LDGlyphTable::Output, 'z'},
    {"PowerLeft", 0xD1, &LDGlyphTable::PowerLeft, 'H'},
    {"Return", 0xA5, &LDGlyphTable::Return, 'X'},
    {"Jump", 0xB5, &LDGlyphTable::Jump, 'j'},
    {"Follow", 0x3E, &LDGlyphTable::Follow, 'F'},
    {"Previous", 0x3C, &LDGlyphTable::Previous, 'G'},
};
static_assert(sizeof kGlyphs / sizeof kGlyphs[0] == kGlyphKeyCount, "one row per glyph key");

// Every key set to a two-character value whose second character is the custom glyph.
std::string GlyphsIni() {
    std::string ini = "[Ladder]\n";
    for (const ExpectedGlyph& g : kGlyphs)
        ini += std::string(g.name) + "=x" + g.custom + "\n";
    ini += "DigitForFollowPrevious=x\x06\n";
    return ini;
}

class GlyphSettingsTest : public testing::Test {
  protected:
    void TearDown() override { ldtest::UseDefaultGlyphs(); }
};

TEST_F(GlyphSettingsTest, KeysAreReadInTheirOrderWithTheirDefaults) {
    for (int i = 0; i < kGlyphKeyCount; ++i) {
        SCOPED_TRACE(kGlyphs[i].name);
        EXPECT_STREQ(g_GlyphKeys[i].name, kGlyphs[i].name);
        EXPECT_EQ(g_GlyphKeys[i].defaultValue, kGlyphs[i].byte);
        EXPECT_TRUE(g_GlyphKeys[i].slot == kGlyphs[i].slot);
    }
}

TEST_F(GlyphSettingsTest, NoSettingsFileGivesEveryDefault) {
    ldtest::UseDefaultGlyphs();
    for (const ExpectedGlyph& g : kGlyphs)
        EXPECT_EQ(static_cast<unsigned char>(g_Glyphs.*g.slot), g.byte) << g.name;
    EXPECT_EQ(g_Glyphs.DigitForFollowPrevious, 4);
}

TEST_F(GlyphSettingsTest, EveryKeyIsReadFromTheFile) {
    ldtest::UseGlyphsFromIni(GlyphsIni());
    for (const ExpectedGlyph& g : kGlyphs)
        EXPECT_EQ(g_Glyphs.*g.slot, g.custom) << g.name;
    EXPECT_EQ(g_Glyphs.DigitForFollowPrevious, 6);
}

TEST_F(GlyphSettingsTest, SettingsFileAsEditedOnWindows) {
    // CRLF line ends, the same keys in an earlier section, blanks around the equals sign, quoted
    // values, upper-case keys, and a second Ladder section whose values come too late.
    SetGlyphSettingsPath(ldtest::DataPath("glyphs/custom-crlf.ini"));
    LoadGlyphSettings();
    for (const ExpectedGlyph& g : kGlyphs)
        EXPECT_EQ(g_Glyphs.*g.slot, g.custom) << g.name;
    EXPECT_EQ(g_Glyphs.DigitForFollowPrevious, 54);
}

TEST_F(GlyphSettingsTest, EachLoadOverwritesTheWholeTable) {
    // A key missing from the file falls back to its default, not to what an earlier load read.
    ldtest::UseGlyphsFromIni(GlyphsIni());
    ldtest::UseGlyphsFromIni("[Ladder]\nSpace=x_\n");
    for (const ExpectedGlyph& g : kGlyphs) {
        unsigned char expected = std::string(g.name) == "Space" ? '_' : g.byte;
        EXPECT_EQ(static_cast<unsigned char>(g_Glyphs.*g.slot), expected) << g.name;
    }
    EXPECT_EQ(g_Glyphs.DigitForFollowPrevious, 4);
}

TEST_F(GlyphSettingsTest, OtherSectionsAreNotRead) {
    ldtest::UseGlyphsFromIni("[Other]\nLink=x=\nDigitForFollowPrevious=x\x02\n[Ladder]\n");
    EXPECT_EQ(g_Glyphs.Link, '-');
    EXPECT_EQ(g_Glyphs.DigitForFollowPrevious, 4);
}

struct GlyphValueCase {
    const char* name;
    std::string line; // the Link line of section Ladder; empty: no Link key
    char link;
};

// Test names in ctest instead of a byte dump.
void PrintTo(const GlyphValueCase& c, std::ostream* os) {
    *os << c.name;
}

std::string PrintGlyphValueCase(const testing::TestParamInfo<GlyphValueCase>& info) {
    return info.param.name;
}

class GlyphValueTest : public testing::TestWithParam<GlyphValueCase> {
  protected:
    void TearDown() override { ldtest::UseDefaultGlyphs(); }
};

TEST_P(GlyphValueTest, LinkTakesTheSecondCharacter) {
    const GlyphValueCase& c = GetParam();
    ldtest::UseGlyphsFromIni("[Ladder]\nSpace=x.\n" + c.line + "\nEndOfRung=x%\n");
    EXPECT_EQ(g_Glyphs.Link, c.link);
    // The keys around it are not disturbed.
    EXPECT_EQ(g_Glyphs.Space, '.');
    EXPECT_EQ(g_Glyphs.EndOfRung, '%');
}

INSTANTIATE_TEST_SUITE_P(
    Values, GlyphValueTest,
    testing::Values(GlyphValueCase{"NoKey", "", '-'},
                    GlyphValueCase{"EmptyValueKeepsDefault", "Link=", '-'},
                    GlyphValueCase{"OneCharacterGivesZero", "Link==", '\0'},
                    GlyphValueCase{"TwoCharactersGiveTheSecond", "Link=x=", '='},
                    GlyphValueCase{"LongerValueGivesTheSecond", "Link=xyz", 'y'},
                    GlyphValueCase{"FirstCharacterDoesNotMatter", "Link=-~", '~'},
                    GlyphValueCase{"QuotesRemovedFirst", "Link=\"ab\"", 'b'},
                    GlyphValueCase{"QuotedOneCharacterGivesZero", "Link='a'", '\0'},
                    GlyphValueCase{"QuotedBlankCanBeTheGlyph", "Link=\"x \"", ' '},
                    GlyphValueCase{"EmptyQuotesKeepDefault", "Link=\"\"", '-'},
                    GlyphValueCase{"BlanksTrimmedFirst", "Link=   ab   ", 'b'},
                    GlyphValueCase{"TrailingBlankIsNotTheGlyph", "Link=a ", '\0'},
                    GlyphValueCase{"KeyCaseIgnored", "LINK=xy", 'y'},
                    GlyphValueCase{"ByteAbove127", "Link=x\xC4", '\xC4'}),
    PrintGlyphValueCase);

struct DigitCase {
    const char* name;
    std::string line; // the DigitForFollowPrevious line; empty: no such key
    int digits;
};

// Test names in ctest instead of a byte dump.
void PrintTo(const DigitCase& c, std::ostream* os) {
    *os << c.name;
}

std::string PrintDigitCase(const testing::TestParamInfo<DigitCase>& info) {
    return info.param.name;
}

class DigitForFollowPreviousTest : public testing::TestWithParam<DigitCase> {
  protected:
    void TearDown() override { ldtest::UseDefaultGlyphs(); }
};

TEST_P(DigitForFollowPreviousTest, IsTheCodeOfTheSecondCharacter) {
    const DigitCase& c = GetParam();
    ldtest::UseGlyphsFromIni("[Ladder]\nLink=x_\n" + c.line + "\n");
    EXPECT_EQ(g_Glyphs.DigitForFollowPrevious, c.digits);
    EXPECT_EQ(g_Glyphs.Link, '_');
}

// The character is taken as a signed 8-bit code, not converted as a digit.
INSTANTIATE_TEST_SUITE_P(
    Values, DigitForFollowPreviousTest,
    testing::Values(DigitCase{"NoKey", "", 4},
                    DigitCase{"EmptyValue", "DigitForFollowPrevious=", 4},
                    DigitCase{"DigitSixGives54", "DigitForFollowPrevious=x6", 54},
                    DigitCase{"DigitFourGives52", "DigitForFollowPrevious=x4", 52},
                    DigitCase{"TwelveGivesTheCodeOf2", "DigitForFollowPrevious=12", 50},
                    DigitCase{"Byte04Gives4", "DigitForFollowPrevious=x\x04", 4},
                    DigitCase{"OneCharacterGivesZero", "DigitForFollowPrevious=7", 0},
                    DigitCase{"Byte7FGives127", "DigitForFollowPrevious=x\x7F", 127},
                    DigitCase{"Byte80GivesMinus128", "DigitForFollowPrevious=x\x80", -128},
                    DigitCase{"ByteFFGivesMinus1", "DigitForFollowPrevious=x\xFF", -1},
                    DigitCase{"QuotedValue", "DigitForFollowPrevious=\"x9\"", 57},
                    DigitCase{"KeyCaseIgnored", "digitforfollowprevious=x3", 51}),
    PrintDigitCase);

TEST_F(GlyphSettingsTest, PathCanBePointedAtAnyFile) {
    SetGlyphSettingsPath("/nowhere/glyphs.ini");
    EXPECT_EQ(GetGlyphSettingsPath(), "/nowhere/glyphs.ini");
    LoadGlyphSettings();
    EXPECT_EQ(g_Glyphs.Link, '-');
    EXPECT_EQ(g_Glyphs.DigitForFollowPrevious, 4);
}

TEST_F(GlyphSettingsTest, DefaultPathIsBesideTheRunningExecutable) {
    SetGlyphSettingsPath("/nowhere/glyphs.ini");
    SetGlyphSettingsPath("");
    namespace fs = std::filesystem;
    fs::path expected = fs::read_symlink("/proc/self/exe").parent_path() / "LDGRAPH.INI";
    EXPECT_EQ(fs::path(GetGlyphSettingsPath()).lexically_normal(), expected.lexically_normal());
}

} // namespace

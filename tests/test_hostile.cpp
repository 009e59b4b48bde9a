// Hostile glyph settings: huge values and files, a missing section, binary bytes and digit counts
// that are negative or 127. Each case runs in a child process with a time bound; the child reads
// the settings the way the library does when it creates its reader, reports the table and draws a
// program with it through the exports.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ldgraph.h"
#include "settings/GlyphSettings.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

namespace {

constexpr int kFailure = 65535;

using Outcome = ldtest::BoundedRun;
using ldtest::ExpectBounded;
using ldtest::Report;
using ldtest::RunBounded;

// The 39 glyphs and the digit count, in the order of the keys.
std::vector<long long> TableValues() {
    std::vector<long long> values;
    for (const LDGlyphKey& key : g_GlyphKeys)
        values.push_back(static_cast<unsigned char>(g_Glyphs.*key.slot));
    values.push_back(g_Glyphs.DigitForFollowPrevious);
    return values;
}

// The table with every default, and the given changes.
std::vector<long long> DefaultsWith(const std::vector<std::pair<const char*, long long>>& changes) {
    std::vector<long long> values;
    for (const LDGlyphKey& key : g_GlyphKeys) {
        long long value = key.defaultValue;
        for (const auto& change : changes)
            if (std::string(change.first) == key.name)
                value = change.second;
        values.push_back(value);
    }
    long long digits = 4;
    for (const auto& change : changes)
        if (std::string(change.first) == "DigitForFollowPrevious")
            digits = change.second;
    values.push_back(digits);
    return values;
}

// Deterministic bytes.
std::string Garbage(std::size_t size, std::uint32_t seed) {
    std::string bytes(size, '\0');
    std::uint32_t x = seed;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xFF);
    }
    return bytes;
}

// Points the library at a settings file with this content; the glyphs are read when the reader
// is created (the first LoadFile after ReleaseProgram with a null path).
void UseSettings(const std::string& content) {
    ReleaseProgram(nullptr);
    SetGlyphSettingsPath(ldtest::WriteTempFile("LDGRAPH.INI", content));
}

const char kSmall[] = "BOF\n(*c*) SOR (0,0) L x XIC (1,1) A (*a*) EOR 0 \nEOF \n";

// The settings are read by LoadFile; the table is reported after it.
void LoadAndReport(const std::string& program) {
    const int loaded = LoadFile(program.c_str(), 0);
    for (long long value : TableValues())
        Report(value);
    Report(loaded);
}

// ---- Huge values and files

TEST(HostileSettings, HugeValuesAndFiles) {
    struct Case {
        const char* name;
        std::string ini;
        std::vector<long long> table;
    };
    const std::string big(10 << 20, 'z');
    std::string manyLines;
    for (int i = 0; i < 100000; ++i)
        manyLines += "Key" + std::to_string(i) + "=value\n";
    const std::vector<Case> cases = {
        // At most 254 characters of a value come back; the glyph is the second one.
        {"value of 100000 characters", "[Ladder]\nLink=x=" + std::string(99998, 'y') + "\n",
         DefaultsWith({{"Link", '='}})},
        {"100000 lines before the section", manyLines + "[Ladder]\nLink=x=\n",
         DefaultsWith({{"Link", '='}})},
        {"a line of 10 MB before the section", big + "\n[Ladder]\nLink=x=\n",
         DefaultsWith({{"Link", '='}})},
        {"a digit count with 10 MB after it", "[Ladder]\nDigitForFollowPrevious=x\x05" + big + "\n",
         DefaultsWith({{"DigitForFollowPrevious", 5}})},
        {"100000 lines inside the section", "[Ladder]\n" + manyLines + "Link=x=\n",
         DefaultsWith({{"Link", '='}})},
    };
    const std::string program = ldtest::WriteTempFile("small.lad", kSmall);
    for (const Case& c : cases) {
        UseSettings(c.ini);
        const Outcome run = RunBounded(120, [&] { LoadAndReport(program); });
        ExpectBounded(run, 120, c.table.size() + 1);
        std::vector<long long> expected = c.table;
        expected.push_back(1);
        EXPECT_EQ(run.values, expected) << c.name;
    }
    std::remove(GetGlyphSettingsPath().c_str());
}

// The glyph read from a huge value is the one drawn.
TEST(HostileSettings, HugeValueGlyphIsDrawn) {
    UseSettings("[Ladder]\nLink=x=" + std::string(99998, 'y') + "\n");
    const std::string program = ldtest::WriteTempFile("small.lad", kSmall);
    const std::string out = ldtest::TempDir() + "/huge-link.txt";
    const Outcome run = RunBounded(60, [&] {
        const int loaded = LoadFile(program.c_str(), 0);
        SetConstraint(program.c_str(), 80, 60, 50, 1, 1, 1, 0, 1);
        Report(loaded);
        Report(CreateTextFile(program.c_str(), out.c_str(), 1, 0));
    });
    ExpectBounded(run, 60, 2);
    EXPECT_EQ(run.values, (std::vector<long long>{1, 0}));
    // The rail and the contact draw the Link glyph; the wire after a symbol is the hyphen itself.
    const std::string text = ldtest::ReadFile(out);
    EXPECT_NE(text.find("\n\xD1===| |=-#     \n"), std::string::npos) << text;
}

// ---- Missing section, binary bytes

TEST(HostileSettings, MissingSectionAndBinaryBytes) {
    struct Case {
        const char* name;
        std::string ini;
        std::vector<long long> table;
    };
    std::string garbage = Garbage(1 << 20, 4242);
    const std::vector<Case> cases = {
        {"empty file", "", DefaultsWith({})},
        {"keys in another section", "[Other]\nLink=x=\nDigitForFollowPrevious=x\x07\n",
         DefaultsWith({})},
        {"keys before any section", "Link=x=\nDigitForFollowPrevious=x\x07\n[Ladder]\n",
         DefaultsWith({})},
        {"1 MB of binary bytes", garbage, DefaultsWith({})},
        {"binary bytes, then the section",
         garbage + "\n[Ladder]\nLink=x\x01\nConnect1=x\xC9\nSpace=\xA0\xA0\n",
         DefaultsWith({{"Link", 0x01}, {"Connect1", 0xC9}, {"Space", 0xA0}})},
        {"the section, then binary bytes", "[Ladder]\nLink=x\x01\n" + garbage,
         DefaultsWith({{"Link", 0x01}})},
    };
    const std::string program = ldtest::WriteTempFile("small.lad", kSmall);
    for (const Case& c : cases) {
        UseSettings(c.ini);
        const Outcome run = RunBounded(120, [&] { LoadAndReport(program); });
        ExpectBounded(run, 120, c.table.size() + 1);
        std::vector<long long> expected = c.table;
        expected.push_back(1);
        EXPECT_EQ(run.values, expected) << c.name;
    }
    std::remove(GetGlyphSettingsPath().c_str());
}

TEST(HostileSettings, NoSettingsFile) {
    ReleaseProgram(nullptr);
    SetGlyphSettingsPath(ldtest::TempDir() + "/no-such-folder/LDGRAPH.INI");
    const std::string program = ldtest::WriteTempFile("small.lad", kSmall);
    const Outcome run = RunBounded(30, [&] { LoadAndReport(program); });
    ExpectBounded(run, 30, kGlyphKeyCount + 2);
    std::vector<long long> expected = DefaultsWith({});
    expected.push_back(1);
    EXPECT_EQ(run.values, expected);
}

// ---- DigitForFollowPrevious negative, zero and 127

// A rung of 60 contacts, 664 cells wide (rail 3, contacts 6, links 5, end of rung 6).
std::string WideProgram() {
    std::string text = "BOF\n(*w*) SOR (0,0) W x";
    for (int i = 0; i < 60; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "In%02d", i);
        text += std::string(" XIC (1,1) ") + name + " (*w*)";
    }
    return text + " EOR 0 \nEOF \n";
}

// The drawing lines of one folio (after its header, the empty line and the rung header).
std::vector<std::string> FolioLines(const std::string& text, int folio) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        lines.emplace_back(text, begin, end - begin);
        begin = end + 1;
    }
    const std::string header = "###FOLIO " + std::to_string(folio);
    std::vector<std::string> drawing;
    std::size_t i = 0;
    while (i < lines.size() && lines[i] != header)
        ++i;
    for (i += 3; i < lines.size() && lines[i].compare(0, 9, "###FOLIO ") != 0; ++i)
        drawing.push_back(lines[i]);
    return drawing;
}

TEST(HostileSettings, DigitCounts) {
    struct Case {
        const char* name;
        std::string value; // the value of DigitForFollowPrevious
        int digits;
        int width;
        int folios;           // GetNumberFolio for the wide rung
        int textWidth2;       // CreateTextFile at charWidth 2
        std::string previous; // start of folio 2's wire line
        std::string follow;   // end of folio 1's wire line
    };
    // The margin is digits + 2 cells; the markers print the folio with "%0<digits>d", which a
    // negative count turns into a left-aligned field.
    const std::vector<Case> cases = {
        {"the digit 4", "x4", 52, 80, -1, kFailure, "", ""}, // its code, 52, not 4
        {"four", "x\x04", 4, 80, 12, 0, "0001 <-", "> 0002"},
        {"one character: zero", "x", 0, 80, 10, 0, "1 <-", "> 2"},
        {"minus one", "x\xFF", -1, 80, 9, 0, "1 <-", "> 2"},
        {"minus 128", "x\x80", -128, 80, 2, 0, "1" + std::string(128, ' ') + "<-",
         "> 2" + std::string(127, ' ')},
        {"127, narrow page", "x\x7F", 127, 80, -1, kFailure, "", ""},
        {"127, wide page", "x\x7F", 127, 700, 3, kFailure, std::string(126, '0') + "1 <-",
         "> " + std::string(126, '0') + "2"},
    };
    const std::string program = ldtest::WriteTempFile("wide.lad", WideProgram());
    const std::string out1 = ldtest::TempDir() + "/digits1.txt";
    const std::string out2 = ldtest::TempDir() + "/digits2.txt";
    for (const Case& c : cases) {
        UseSettings("[Ladder]\nDigitForFollowPrevious=" + c.value + "\n");
        std::remove(out1.c_str());
        const Outcome run = RunBounded(60, [&] {
            const int loaded = LoadFile(program.c_str(), 0);
            SetConstraint(program.c_str(), c.width, 60, 50, 1, 1, 1, 0, 1);
            Report(loaded);
            Report(g_Glyphs.DigitForFollowPrevious);
            Report(GetNumberFolio(program.c_str()));
            Report(CreateTextFile(program.c_str(), out1.c_str(), 1, 0));
            Report(CreateTextFile(program.c_str(), out2.c_str(), 2, 0));
        });
        ExpectBounded(run, 60, 5);
        const int text1 = c.folios == -1 ? kFailure : 0;
        EXPECT_EQ(run.values, (std::vector<long long>{1, c.digits, c.folios, text1, c.textWidth2}))
            << c.name;
        if (c.folios < 2)
            continue;
        const std::string text = ldtest::ReadFile(out1);
        const std::vector<std::string> first = FolioLines(text, 1);
        const std::vector<std::string> second = FolioLines(text, 2);
        ASSERT_EQ(first.size(), 3u) << c.name;
        ASSERT_EQ(second.size(), 3u) << c.name;
        EXPECT_EQ(second[2].compare(0, c.previous.size(), c.previous), 0)
            << c.name << ": " << second[2];
        ASSERT_GE(first[2].size(), c.follow.size()) << c.name;
        EXPECT_EQ(first[2].substr(first[2].size() - c.follow.size()), c.follow)
            << c.name << ": " << first[2];
    }
}

} // namespace

namespace {

// ---- Regression cases

// One rung cut into two bands, each on a folio of its own: the writer must draw both pieces. The
// next folio starts in the same rung and row, so its start must not end the drawing of this one.
TEST(HostileRegression, OneRungOnTwoBandsIsDrawnOnBothFolios) {
    ldtest::UseDefaultGlyphs();
    ReleaseProgram(nullptr);
    const std::string program = ldtest::DataPath("hostile/two-bands-one-rung.lad");
    const std::string out = ldtest::TempDir() + "/two-bands-one-rung.txt";
    ASSERT_EQ(LoadFile(program.c_str(), 0), 1);
    ASSERT_EQ(SetConstraint(program.c_str(), 40, 60, 50, 1, 1, 1, 0, 1), 1);
    EXPECT_EQ(GetNumberFolio(program.c_str()), 2);
    EXPECT_EQ(CreateTextFile(program.c_str(), out.c_str(), 1, 0), 0);
    EXPECT_EQ(ldtest::ReadFile(out),
              ldtest::ReadFile(ldtest::DataPath("hostile/two-bands-one-rung.txt")));
    EXPECT_EQ(ReleaseProgram(nullptr), 0);
}

} // namespace

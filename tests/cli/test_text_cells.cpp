// Placeholders for the characters of a UTF-8 program: the program the library reads has one byte
// per terminal cell, and the output turns the bytes back into exactly the characters.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Streams.h"
#include "TextCells.h"
#include "support/Files.h"

namespace {

class StringSink : public ldcli::ByteSink {
  public:
    bool Write(const char* bytes, std::size_t size) override {
        text.append(bytes, size);
        return true;
    }
    bool Finish() override { return true; }
    std::string text;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<int> Spare() {
    std::vector<int> spare;
    for (int b = 0x80; b <= 0xFF; ++b)
        spare.push_back(b);
    return spare;
}

TEST(TextCells, CellsOfCodePoints) {
    EXPECT_EQ(ldcli::CellsOf('A'), 1);
    EXPECT_EQ(ldcli::CellsOf(0xFC), 1);   // u with diaeresis
    EXPECT_EQ(ldcli::CellsOf(0x0301), 0); // combining acute accent
    EXPECT_EQ(ldcli::CellsOf(0x6F22), 2); // a CJK ideograph
    EXPECT_EQ(ldcli::CellsOf(0xFF21), 2); // full-width A
    EXPECT_EQ(ldcli::CellsOf(0x2500), 1); // box drawing
}

TEST(TextCells, EveryCellIsOneByteAndTheOutputGivesTheTextBack) {
    const std::string dir = ldtest::TempDir();
    const std::string from = dir + "/cells-in.lad";
    const std::string to = dir + "/cells-out.lad";
    // Pieces that straddle the reader's 64 KiB pieces at random places.
    const std::vector<std::pair<std::string, int>> pieces = {{"a", 1},
                                                             {" ", 1},
                                                             {"\n", 1},
                                                             {"\xC3\xBC", 1},
                                                             {"\xE6\xBC\xA2", 2},
                                                             {"e\xCC\x81", 1},
                                                             {"\xC3\x9C\xCC\x88", 1},
                                                             {"\xF0\x9F\x98\x80", 2},
                                                             {"(*", 2}};
    std::mt19937 random(7);
    for (int round = 0; round < 3; ++round) {
        std::string text;
        std::size_t cells = 0;
        while (text.size() < 200000) {
            const auto& piece =
                pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
            text += piece.first;
            cells += static_cast<std::size_t>(piece.second);
        }
        WriteAll(from, text);
        ldcli::ProgramScan scan;
        int cause = 0;
        ASSERT_TRUE(ldcli::ScanProgram(from, 160, &scan, &cause));
        ASSERT_TRUE(scan.utf8);
        ASSERT_TRUE(scan.multiByte);
        EXPECT_EQ(scan.clusters.size(), 5u);
        std::vector<int> spare = Spare();
        ldcli::GlyphMap map;
        ASSERT_TRUE(ldcli::WriteCellProgram(from, to, scan, &spare, &map, &cause));
        EXPECT_EQ(spare.size(), 128u - 6u); // five characters and the second cell of wide ones
        std::string placed = ReadAll(to);
        EXPECT_EQ(placed.size(), cells);
        StringSink out;
        ldcli::GlyphSink back(&map, nullptr, &out);
        ASSERT_TRUE(back.Write(placed.data(), placed.size()));
        EXPECT_EQ(out.text, text);
    }
    std::remove(from.c_str());
    std::remove(to.c_str());
}

// A combining mark joins the character before it when that is a letter, a digit or a character
// of several bytes; after anything else (a blank, a bracket, the start of the file) it stands
// alone. Runs of single bytes before and after, and a 64 KiB piece that ends between the letter
// and its mark, change nothing.
TEST(TextCells, CombiningMarksJoinLettersDigitsAndCharactersOfSeveralBytes) {
    const std::string acute = "\xCC\x81";
    const std::string diaeresis = "\xCC\x88";
    const std::string uUmlaut = "\xC3\xBC";
    struct Case {
        std::string text;
        std::vector<std::string> clusters;
        std::size_t characters; // one byte each once placed
    };
    const std::vector<Case> cases = {
        {"XIC e" + acute + " end", {"e" + acute}, 9},
        {"A5" + acute + "B", {"5" + acute}, 3},
        {"a " + acute, {acute}, 3},
        {"(" + acute + ")", {acute}, 3},
        {acute + "x", {acute}, 2},
        {"ab" + acute + diaeresis + "c", {"b" + acute + diaeresis}, 3},
        {uUmlaut + diaeresis + " " + uUmlaut, {uUmlaut + diaeresis, uUmlaut}, 3},
        {"e" + acute + " e" + acute + " f" + acute, {"e" + acute, "f" + acute}, 5},
        {std::string(65535, 'x') + "e" + acute, {"e" + acute}, 65536},
        {std::string(65535, ' ') + acute + "e" + acute, {acute, "e" + acute}, 65537},
        {"plain text only", {}, 15},
    };
    const std::string path = ldtest::TempDir() + "/cells-marks.lad";
    for (const Case& c : cases) {
        WriteAll(path, c.text);
        ldcli::ProgramScan scan;
        int cause = 0;
        ASSERT_TRUE(ldcli::ScanProgram(path, 160, &scan, &cause));
        EXPECT_TRUE(scan.utf8);
        EXPECT_EQ(scan.multiByte, !c.clusters.empty());
        EXPECT_EQ(scan.clusters, c.clusters) << c.text.substr(0, 40);
        // The placeholders give exactly the text back.
        std::vector<int> spare = Spare();
        ldcli::GlyphMap map;
        const std::string to = path + ".cells";
        ASSERT_TRUE(ldcli::WriteCellProgram(path, to, scan, &spare, &map, &cause));
        const std::string placed = ReadAll(to);
        EXPECT_EQ(placed.size(), c.characters) << c.text.substr(0, 40);
        StringSink out;
        ldcli::GlyphSink back(&map, nullptr, &out);
        ASSERT_TRUE(back.Write(placed.data(), placed.size()));
        EXPECT_EQ(out.text, c.text);
        std::remove(to.c_str());
    }
    std::remove(path.c_str());
}

TEST(TextCells, BytesThatAreNotUtf8AreLeftAsBytes) {
    const std::string path = ldtest::TempDir() + "/cells-cp1252.lad";
    for (const std::string& text :
         {std::string("F\xFCllstand"), std::string("\xC3"), std::string("\xE6\xBC"),
          std::string("\xC0\x80"), std::string("\xED\xA0\x80")}) {
        WriteAll(path, text);
        ldcli::ProgramScan scan;
        int cause = 0;
        ASSERT_TRUE(ldcli::ScanProgram(path, 160, &scan, &cause));
        EXPECT_FALSE(scan.utf8) << text;
    }
    std::remove(path.c_str());
}

} // namespace

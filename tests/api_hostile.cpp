// Hostile inputs through the six C functions alone: each runs in a child process with a time
// bound, so that a hang fails the test instead of stalling the suite, and the child's exit status
// carries any crash or leak report of the sanitizers. The inputs are generated here; none is
// stored.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ldgraph.h"
#include "support/ChildProcess.h"
#include "support/Files.h"

namespace {

constexpr int kFailure = 65535;

// ---- Files

// The temporary folder of this test process (removed with everything in it when the process
// ends, not when a forked child does).
const std::string& TempDir() {
    static const std::string dir = ldtest::TempDir();
    return dir;
}

std::string PathOf(const std::string& name) {
    return TempDir() + "/" + name;
}

std::string WriteFile(const std::string& name, const std::string& content) {
    const std::string path = PathOf(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return path;
}

bool ReadFile(const std::string& path, std::string* content) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    content->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool Exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

long long SizeOf(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// The lines of a text, without their line feeds (a last line without one is kept too).
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        lines.emplace_back(text, begin, end - begin);
        begin = end + 1;
    }
    return lines;
}

// Words separated by blanks.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Deterministic bytes for the garbage inputs.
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

// ---- Bounded runs

using Outcome = ldtest::BoundedRun;
using ldtest::ExpectBounded;
using ldtest::Report;
using ldtest::RunBounded;

// ---- Programs

// One rung with one contact: the smallest program that draws.
const char kSmall[] = "BOF\n(*c*) SOR (0,0) L x XIC (1,1) A (*a*) EOR 0 \nEOF \n";

// A text followed by blanks up to n characters.
std::string Pad(const std::string& text, std::size_t n) {
    return text + std::string(n > text.size() ? n - text.size() : 0, ' ');
}

// The drawing lines of kSmall at charWidth 1: the rail (3 cells), the contact (6) and the end of
// rung (6) on a first-text, a second-text and a symbol line.
const std::string kSmallLines = Pad("   A", 15) + "\n" + Pad("   a", 15) + "\n" +
                                "\xD1--"
                                "-| |--" +
                                Pad("#", 6) + "\n";

// Its whole text file: one folio.
const std::string kSmallDrawing = "###FOLIO 1\n\nR1\t(*c*)L\n" + kSmallLines;

// A rung opened by comment c with label L, holding the given instructions.
std::string OneRung(const std::string& instructions) {
    return "BOF\n(*c*) SOR (0,0) L x " + instructions + " EOR 0 \nEOF \n";
}

// Loads a program, sets the constraint and reports LoadFile, SetConstraint and GetNumberFolio.
void LoadAndCount(const std::string& path, int width, int height, int firstHeight,
                  int showReference = 0, int pinChoice = 1) {
    Report(LoadFile(path.c_str(), 0));
    Report(
        SetConstraint(path.c_str(), width, height, firstHeight, 1, 1, 1, showReference, pinChoice));
    Report(GetNumberFolio(path.c_str()));
}

// The drawing lines of one folio of a text file: the lines after its rung header, up to the next
// folio header.
std::vector<std::string> FolioLines(const std::vector<std::string>& lines, int folio) {
    const std::string header = "###FOLIO " + std::to_string(folio);
    std::vector<std::string> drawing;
    std::size_t i = 0;
    while (i < lines.size() && lines[i] != header)
        ++i;
    i += 3; // the header, the empty line, the rung header
    for (; i < lines.size() && lines[i].compare(0, 9, "###FOLIO ") != 0; ++i)
        drawing.push_back(lines[i]);
    return drawing;
}

std::string Zeros(int digits, int folio) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*d", digits, folio);
    return text;
}

// ---- Degenerate files

TEST(HostileFiles, EmptyFileHoldsNoBof) {
    const std::string path = WriteFile("empty.lad", "");
    const Outcome run = RunBounded(30, [&] {
        const int loaded = LoadFile(path.c_str(), 0);
        const int set = SetConstraint(path.c_str(), 80, 60, 50, 1, 1, 1, 0, 1);
        const int folios = GetNumberFolio(path.c_str());
        const int released = ReleaseProgram(path.c_str());
        const int all = ReleaseProgram(nullptr);
        Report(loaded);
        Report(set);
        Report(folios);
        Report(released);
        Report(all);
    });
    ExpectBounded(run, 30, 512, 5);
    // No "BOF": nothing registered; the reader exists, so releasing everything gives 0.
    EXPECT_EQ(run.values, (std::vector<long long>{-1, 0, -1, 0, 0}));
}

TEST(HostileFiles, OnlyBofIsAProgramWithoutRungs) {
    const std::string path = WriteFile("bof.lad", "BOF");
    const std::string text = PathOf("bof.txt");
    const std::string xref = PathOf("bof.xrf");
    const Outcome run = RunBounded(30, [&] {
        LoadAndCount(path, 80, 60, 50);
        Report(CreateTextFile(path.c_str(), text.c_str(), 1, 0));
        Report(CreateCrossReference(path.c_str(), xref.c_str()));
        Report(ReleaseProgram(nullptr));
    });
    ExpectBounded(run, 30, 512, 6);
    // The file ends before "EOF"; the program has no rung: no folio, empty files.
    EXPECT_EQ(run.values, (std::vector<long long>{kFailure, 1, 0, 0, 1, 0}));
    std::string content = "x";
    ASSERT_TRUE(ReadFile(text, &content));
    EXPECT_EQ(content, "");
    ASSERT_TRUE(ReadFile(xref, &content));
    EXPECT_EQ(content, "");
}

TEST(HostileFiles, BinaryGarbageWithoutBofIsRefused) {
    std::string bytes = Garbage(1 << 20, 12345);
    for (char& c : bytes)
        if (c == 'B')
            c = 'b';
    const std::string path = WriteFile("garbage.lad", bytes);
    const Outcome run = RunBounded(60, [&] {
        Report(LoadFile(path.c_str(), 0));
        Report(GetNumberFolio(path.c_str()));
        Report(ReleaseProgram(nullptr));
    });
    ExpectBounded(run, 60, 512, 3);
    EXPECT_EQ(run.values, (std::vector<long long>{-1, -1, 0}));
}

TEST(HostileFiles, BinaryGarbageAfterBofIsReadLaidOutAndWritten) {
    // Without the letter E no token can be "EOF": the reading must end at the end of the file.
    // Zero bytes are left out (they have a test of their own), and instructions are strewn in,
    // so that the garbage builds rows, branches and repeated operands between its rungs.
    std::string bytes = Garbage(1 << 20, 777);
    std::string garbage;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        garbage += c == 'E' ? 'e' : c == '\0' ? '\x01' : c;
        if (i % 1000 == 999)
            garbage += " XIC (1,1) A (*a*) BST XIO (1,2) B (*b*) NXB OTE (2,1) A (*a*) ";
    }
    const std::string path = WriteFile("garbage-bof.lad", "BOF\n" + garbage);
    const std::string text = PathOf("garbage.txt");
    const std::string xref = PathOf("garbage.xrf");
    const Outcome run = RunBounded(120, [&] {
        LoadAndCount(path, 80, 60, 50);
        Report(CreateTextFile(path.c_str(), text.c_str(), 1, 0));
        Report(CreateTextFile(path.c_str(), PathOf("garbage2.txt").c_str(), 2, 0));
        Report(CreateCrossReference(path.c_str(), xref.c_str()));
        Report(ReleaseProgram(path.c_str()));
        Report(ReleaseProgram(nullptr));
    });
    ExpectBounded(run, 120, 1024, 8);
    ASSERT_EQ(run.values.size(), 8u);
    EXPECT_EQ(run.values[0], kFailure);
    EXPECT_EQ(run.values[1], 1);
    const long long folios = run.values[2];
    EXPECT_GE(folios, 1);
    EXPECT_EQ(run.values[3], 0);
    EXPECT_EQ(run.values[4], 0);
    EXPECT_EQ(run.values[5], 1);
    EXPECT_EQ(run.values[6], 1);
    EXPECT_EQ(run.values[7], 0);
    std::string content;
    ASSERT_TRUE(ReadFile(text, &content));
    EXPECT_EQ(content.compare(0, 11, "###FOLIO 1\n"), 0);
    std::set<std::string> headers;
    for (const std::string& line : Lines(content))
        if (line.compare(0, 9, "###FOLIO ") == 0)
            headers.insert(line);
    for (long long folio = 1; folio <= folios; ++folio)
        EXPECT_EQ(headers.count("###FOLIO " + std::to_string(folio)), 1u) << folio;
    // A - a is used again and again.
    ASSERT_TRUE(ReadFile(xref, &content));
    EXPECT_EQ(content.compare(0, 6, "A - a "), 0);
}

// Rungs without instructions have no rows and no width: no band, no folio, an empty file.
TEST(HostileFiles, WordsWithoutInstructionsMakeEmptyRungs) {
    std::string words;
    for (int i = 0; i < 100000; ++i)
        words += "word" + std::to_string(i) + " ";
    const std::string path = WriteFile("words.lad", "BOF\n" + words + "EOF \n");
    const std::string text = PathOf("words.txt");
    const Outcome run = RunBounded(60, [&] {
        LoadAndCount(path, 80, 60, 50);
        Report(CreateTextFile(path.c_str(), text.c_str(), 1, 0));
        Report(ReleaseProgram(nullptr));
    });
    ExpectBounded(run, 60, 512, 5);
    EXPECT_EQ(run.values, (std::vector<long long>{1, 1, 0, 0, 0}));
    std::string content = "x";
    ASSERT_TRUE(ReadFile(text, &content));
    EXPECT_EQ(content, "");
}

// A zero byte is dropped wherever it stands: the bytes after it in the same read are read, and
// one before "BOF" in its line does not hide the "BOF" from the header search.
TEST(HostileFiles, NulBytes) {
    struct Case {
        const char* name;
        std::string content;
        int loaded;
        int folios; // after a successful load, for W 80, H 60, H1 50
    };
    const std::string zeros(511 * 2048, '\0');
    const std::vector<Case> cases = {
        {"only zeros", std::string(1 << 20, '\0'), -1, -1},
        {"zero before BOF in its line", std::string("x\0BOF\n", 6) + "EOF \n", 1, 0},
        {"zero after the first rung",
         std::string(kSmall).substr(0, std::strlen(kSmall) - 5) + std::string(1, '\0') +
             "(*d*) SOR (0,0) M x XIC (1,1) B (*b*) EOR 0 \nEOF \n",
         1, 1},
        // The zeros fill whole reads of 511 bytes: "EOF" starts a read of its own.
        {"zeros in whole reads before EOF", "BOF\n" + zeros + "EOF \n", 1, 0},
        // Four zeros more: "EOF" follows zeros in the same read.
        {"zeros sharing the read of EOF", "BOF\n" + zeros + std::string(4, '\0') + "EOF \n", 1, 0},
    };
    for (const Case& c : cases) {
        const std::string path = WriteFile("nul.lad", c.content);
        const Outcome run = RunBounded(60, [&] {
            const int loaded = LoadFile(path.c_str(), 0);
            SetConstraint(path.c_str(), 80, 60, 50, 1, 1, 1, 0, 1);
            Report(loaded);
            Report(GetNumberFolio(path.c_str()));
            Report(ReleaseProgram(nullptr));
        });
        ExpectBounded(run, 60, 512, 3);
        EXPECT_EQ(run.values, (std::vector<long long>{c.loaded, c.folios, 0})) << c.name;
    }
}

// ---- Deep, long and wide programs

// A million nested BST, each a group of one leg, hold one contact: the groups open in one column
// and close in one column of the first row, so the rung is one row: the rail, a connection of
// type 1, the contact, a connect-end of type 1 and the end of rung, on one folio.
TEST(HostileSizes, MillionNestedBst) {
    const int n = 1000000;
    std::string program = "BOF\n(*c*) SOR (0,0) L x ";
    program.reserve(static_cast<std::size_t>(n) * 8 + 100);
    for (int i = 0; i < n; ++i)
        program += "BST ";
    program += "XIC (1,1) A (*a*) ";
    for (int i = 0; i < n; ++i)
        program += "BND ";
    program += "EOR 0 \nEOF \n";
    const std::string path = WriteFile("nested.lad", program);
    program.clear();
    const std::string text = PathOf("nested.txt");
    const Outcome run = RunBounded(240, [&] {
        LoadAndCount(path, 80, 60, 50);
        Report(CreateTextFile(path.c_str(), text.c_str(), 1, 0));
        Report(CreateCrossReference(path.c_str(), PathOf("nested.xrf").c_str()));
        Report(ReleaseProgram(nullptr));
    });
    ExpectBounded(run, 240, 4096, 6);
    EXPECT_EQ(run.values, (std::vector<long long>{1, 1, 1, 0, 1, 0}));
    if (run.values.size() != 6 || run.values[3] != 0)
        return;
    std::string content;
    ASSERT_TRUE(ReadFile(text, &content));
    EXPECT_EQ(content, "###FOLIO 1\n\nR1\t(*c*)L\n" + Pad("      A", 21) + "\n" +
                           Pad("      a", 21) + "\n" + "\xD1--+---| |--\xAA--#     \n");
}

// A million BST in a row, none closed, each open a group in the same column; EOR closes them all.
TEST(HostileSizes, MillionBstLeftOpen) {
    const int n = 1000000;
    std::string instructions;
    instructions.reserve(static_cast<std::size_t>(n) * 8 + 100);
    for (int i = 0; i < n; ++i)
        instructions += "BST NXB ";
    instructions += "XIC (1,1) A (*a*)";
    const std::string path = WriteFile("open.lad", OneRung(instructions));
    instructions.clear();
    const Outcome run = RunBounded(240, [&] {
        LoadAndCount(path, 80, 60, 50);
        Report(ReleaseProgram(nullptr));
    });
    ExpectBounded(run, 240, 4096, 4);
    ASSERT_EQ(run.values.size(), 4u);
    EXPECT_EQ(run.values[0], 1);
    EXPECT_GT(run.values[2], 0);
}

// A BND outside any group is ignored: the contact and the coil are in series, with their link.
TEST(HostileSizes, HundredThousandBndWithoutBst) {
    std::string instructions = "XIC (1,1) A (*a*) ";
    for (int i = 0; i < 100000; ++i)
        instructions += "BND ";
    instructions += "OTE (2,1) Y (*y*)";
    const std::string path = WriteFile("bnd.lad", OneRung(instructions));
    const std::string text = PathOf("bnd.txt");
    const Outcome run = RunBounded(60, [&] {
        LoadAndCount(path, 80, 60, 50);
        Report(CreateTextFile(path.c_str(), text.c_str(), 1, 0));
        Report(ReleaseProgram(nullptr));
    });
    ExpectBounded(run, 60, 512, 5);
    EXPECT_EQ(run.values, (std::vector<long long>{1, 1, 1, 0, 0}));
    std::string content;
    ASSERT_TRUE(ReadFile(text, &content));
    // The rail (3), the contact (6), the link (5), the coil (6), the end of rung (6).
    EXPECT_EQ(content, "###FOLIO 1\n\nR1\t(*c*)L\n" + Pad(Pad("   A", 14) + "Y", 26) + "\n" +
                           Pad(Pad("   a", 14) + "y", 26) + "\n" +
                           "\xD1--"
                           "-| |--"
                           "-----"
                           "-( )--" +
                           Pad("#", 6) + "\n");
}

// A rung comment of 10 MB is read whole and written whole in the rung header.
TEST(HostileSizes, TenMegabyteComment) {
    std::string comment(10 << 20, ' ');
    for (std::size_t i = 0; i < comment.size(); ++i)
        if (i % 7 != 6)
            comment[i] = static_cast<char>('a' + i % 26);
    const std::string path = WriteFile(
        "comment.lad", "BOF\n(*" + comment + "*) SOR (0,0) L x XIC (1,1) A (*a*) EOR 0 \nEOF \n");
    const std::string shown = PathOf("comment-shown.txt");
    const std::string hidden = PathOf("comment-hidden.txt");
    const Outcome run = RunBounded(120, [&] {
        LoadAndCount(path, 80, 60, 50);
        Report(CreateTextFile(path.c_str(), shown.c_str(), 1, 0));
        Report(SetConstraint(path.c_str(), 80, 60, 50, 1, 1, 0, 0, 1));
        Report(CreateTextFile(path.c_str(), hidden.c_str(), 1, 0));
        Report(ReleaseProgram(nullptr));
    });
    ExpectBounded(run, 120, 1024, 7);
    EXPECT_EQ(run.values, (std::vector<long long>{1, 1, 1, 0, 1, 0, 0}));
    const std::string& drawing = kSmallLines;
    std::string content;
    ASSERT_TRUE(ReadFile(shown, &content));
    EXPECT_TRUE(content == "###FOLIO 1\n\nR1\t(*" + comment + "*)L\n" + drawing)
        << "the 10 MB comment is not written whole (" << content.size() << " bytes)";
    ASSERT_TRUE(ReadFile(hidden, &content));
    EXPECT_EQ(content, "###FOLIO 1\n\nR1\tL\n" + drawing);
}

// 50000 contacts in series: 100001 columns (rail, contacts, links, end of rung), 550004 cells.
// W 80: U 68, bands of 56 cells after the first (0..62): 9822 bands, one folio each. Every
// contact is drawn exactly once, every cut carries its markers.
TEST(HostileSizes, RungOfHundredThousandColumns) {
    const int contacts = 50000;
    std::vector<std::string> names;
    std::string instructions;
    for (int i = 0; i < contacts; ++i) {
        std::string name = "Q";
        for (int k = 0, v = i; k < 4; ++k, v /= 26)
            name += static_cast<char>('A' + v % 26);
        names.push_back(name);
        instructions += "XIC (1,1) " + name + " (*x*) ";
    }
    const std::string path = WriteFile("wide.lad", OneRung(instructions));
    const std::string text = PathOf("wide.txt");
    const Outcome run = RunBounded(180, [&] {
        LoadAndCount(path, 80, 60, 50);
        Report(CreateTextFile(path.c_str(), text.c_str(), 1, 0));
        Report(ReleaseProgram(nullptr));
    });
    ExpectBounded(run, 180, 1024, 5);
    EXPECT_EQ(run.values, (std::vector<long long>{1, 1, 9822, 0, 0}));
    if (run.values.size() != 5 || run.values[3] != 0)
        return;
    std::string content;
    ASSERT_TRUE(ReadFile(text, &content));
    const std::vector<std::string> lines = Lines(content);
    std::map<std::string, int> seen;
    for (const std::string& line : lines)
        for (const std::string& word : Words(line))
            if (word.size() == 5 && word[0] == 'Q')
                ++seen[word];
    for (const std::string& name : names)
        ASSERT_EQ(seen[name], 1) << name;
    // The symbol line of folio k starts with the previous marker of folio k - 1 (from folio 2 on)
    // and ends with the follow marker of folio k + 1 (up to the last but one).
    for (int folio = 1; folio <= 9822; folio += 1000) {
        const std::vector<std::string> drawing = FolioLines(lines, folio);
        ASSERT_EQ(drawing.size(), 3u) << folio;
        const std::string& wire = drawing[2];
        if (folio > 1) {
            EXPECT_EQ(wire.compare(0, 7, Zeros(4, folio - 1) + " <-"), 0) << folio;
        }
        if (folio < 9822) {
            const std::string follow = "> " + Zeros(4, folio + 1);
            ASSERT_GE(wire.size(), follow.size());
            EXPECT_EQ(wire.substr(wire.size() - follow.size()), follow) << folio;
        }
    }
}

// A block with 5000 inputs and 5000 outputs: 10001 symbol lines (two per pin and the bottom
// border), one line above the box, two for the top border and its text: 10004 lines, taller than
// any folio, so the rung goes to folio 2 and folio 1 stays empty.
TEST(HostileSizes, FunctionBlockWithTenThousandPins) {
    std::string instructions = "FB (1,1) TON (*timer*) ( ";
    for (int i = 0; i < 5000; ++i)
        instructions += (i != 0 ? ", p" : "p") + std::to_string(i) + " b c ";
    instructions += "; ";
    for (int i = 0; i < 5000; ++i)
        instructions += (i != 0 ? ", q" : "q") + std::to_string(i) + " d e ";
    instructions += ")";
    const std::string path = WriteFile("pins.lad", OneRung(instructions));
    const std::string text = PathOf("pins.txt");
    const Outcome run = RunBounded(120, [&] {
        // Pin choice 0: the label after its last colon, here the whole label.
        LoadAndCount(path, 80, 60, 50, 0, 0);
        Report(CreateTextFile(path.c_str(), text.c_str(), 1, 0));
        Report(ReleaseProgram(nullptr));
    });
    ExpectBounded(run, 120, 1024, 5);
    EXPECT_EQ(run.values, (std::vector<long long>{1, 1, 2, 0, 0}));
    std::string content;
    ASSERT_TRUE(ReadFile(text, &content));
    const std::string start = "###FOLIO 1\n###FOLIO 2\n\nR1\t(*c*)L\n";
    EXPECT_EQ(content.compare(0, start.size(), start), 0);
    const std::vector<std::string> drawing = FolioLines(Lines(content), 2);
    ASSERT_EQ(drawing.size(), 10004u);
    // The labels stand inside the box, between its left and right borders.
    std::map<std::string, int> seen;
    for (const std::string& line : drawing) {
        const std::size_t left = line.find('\xA3');
        const std::size_t right = line.find('\xA7');
        if (left == std::string::npos || right == std::string::npos || right < left)
            continue;
        for (const std::string& word : Words(line.substr(left + 1, right - left - 1)))
            ++seen[word];
    }
    for (int i = 0; i < 5000; ++i) {
        EXPECT_EQ(seen["p" + std::to_string(i)], 1) << i;
        EXPECT_EQ(seen["q" + std::to_string(i)], 1) << i;
    }
    // The bottom border: the box is 11 cells inside (two labels of 5 characters and a blank).
    EXPECT_NE(drawing.back().find("\xBD" + std::string(11, '\xA1') + "\xBC"), std::string::npos);
}

// Ten times as many pins: the drawing grows ten times, and so must the time it takes.
TEST(HostileSizes, FunctionBlockWithHundredThousandPins) {
    std::string instructions = "FB (1,1) TON (*timer*) ( ";
    for (int i = 0; i < 50000; ++i)
        instructions += (i != 0 ? ", p" : "p") + std::to_string(i) + " b c ";
    instructions += "; ";
    for (int i = 0; i < 50000; ++i)
        instructions += (i != 0 ? ", q" : "q") + std::to_string(i) + " d e ";
    instructions += ")";
    const std::string path = WriteFile("many-pins.lad", OneRung(instructions));
    const std::string text = PathOf("many-pins.txt");
    const Outcome run = RunBounded(90, [&] {
        LoadAndCount(path, 80, 60, 50, 0, 0);
        Report(CreateTextFile(path.c_str(), text.c_str(), 1, 0));
    });
    ExpectBounded(run, 90, 1024, 4);
    EXPECT_EQ(run.values, (std::vector<long long>{1, 1, 2, 0}));
    std::string content;
    ASSERT_TRUE(ReadFile(text, &content));
    // 100001 symbol lines (two per pin and the bottom border) and three above them.
    EXPECT_EQ(FolioLines(Lines(content), 2).size(), 100004u);
}

// A first text of 1 MB: 32768 text lines of 32 characters in a column of 33 cells; the rung is
// taller than any folio and goes to folio 2. Its slices, read back, are the text.
TEST(HostileSizes, OneMegabyteText) {
    std::string word(1 << 20, 'a');
    for (std::size_t i = 0; i < word.size(); ++i)
        word[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
    const std::string path = WriteFile("text.lad", OneRung("XIC (1,1) " + word + " (*x*)"));
    const std::string text = PathOf("text.txt");
    const Outcome run = RunBounded(120, [&] {
        LoadAndCount(path, 80, 60, 50);
        Report(CreateTextFile(path.c_str(), text.c_str(), 1, 0));
        Report(ReleaseProgram(nullptr));
    });
    ExpectBounded(run, 120, 1024, 5);
    EXPECT_EQ(run.values, (std::vector<long long>{1, 1, 2, 0, 0}));
    std::string content;
    ASSERT_TRUE(ReadFile(text, &content));
    const std::vector<std::string> drawing = FolioLines(Lines(content), 2);
    ASSERT_EQ(drawing.size(), 32770u);
    std::string slices;
    for (std::size_t k = 0; k < 32768; ++k) {
        const std::string& line = drawing[k];
        ASSERT_EQ(line.size(), 3u + 33u + 6u) << k;
        ASSERT_EQ(line.substr(0, 3), "   ") << k;
        ASSERT_EQ(line.substr(35), std::string(7, ' ')) << k;
        slices += line.substr(3, 32);
    }
    EXPECT_TRUE(slices == word) << "the slices of the text are not the text";
    EXPECT_EQ(drawing[32768], "   x" + std::string(32 + 6, ' '));
    EXPECT_EQ(drawing[32769], "\xD1---| |-" + std::string(28, '-') + "#     ");
}

// 100000 uses of one operand (5 contacts in each of 20000 rungs, all with the same comment and
// label) form one ring: the cross-reference is one record of 100000 uses in program order.
// With reference lines a rung takes 6 lines: 8 rungs on the first folio (H1 50), then 9 on each
// folio of 60 (the rung moved by rows starts at 7): 1 + ceil(19992 / 9) = 2223 folios.
TEST(HostileSizes, EveryOperandRepeats) {
    std::string program = "BOF\n";
    for (int r = 0; r < 20000; ++r) {
        program += "(*same*) SOR (0,0) L x ";
        for (int k = 0; k < 5; ++k)
            program += "XIC (1,1) A (*X*) ";
        program += "EOR 0 \n";
    }
    program += "EOF \n";
    const std::string path = WriteFile("repeat.lad", program);
    const std::string xref = PathOf("repeat.xrf");
    const Outcome run = RunBounded(120, [&] {
        LoadAndCount(path, 80, 60, 50, 1);
        Report(CreateCrossReference(path.c_str(), xref.c_str()));
        Report(CreateTextFile(path.c_str(), PathOf("repeat.txt").c_str(), 1, 0));
        Report(ReleaseProgram(nullptr));
    });
    ExpectBounded(run, 120, 1024, 6);
    EXPECT_EQ(run.values, (std::vector<long long>{1, 1, 2223, 1, 0, 0}));
    std::string expected = "A - X \n\tOn rung R1 -| |-\n";
    for (int use = 1; use < 100000; ++use)
        expected += "\tOn rung R" + std::to_string(use / 5 + 1) + " -| |-\n";
    std::string content;
    ASSERT_TRUE(ReadFile(xref, &content));
    EXPECT_TRUE(content == expected) << "cross-reference of " << content.size() << " bytes";
}

// ---- Constraints and character widths

TEST(HostileConstraints, RefusedAndExtremeValues) {
    struct Case {
        int width, height, firstHeight;
        int folios; // GetNumberFolio; -1 refused
    };
    // The small rung is 15 cells wide; D 4 gives a margin of 6 on each side.
    const std::vector<Case> cases = {
        {0, 0, 0, -1},     // never set
        {80, 0, 50, -1},   // no height
        {80, 60, 0, -1},   // no first height
        {80, -1, 50, -1},  // negative height
        {-80, 60, 50, -1}, // negative width
        {INT_MIN, INT_MIN, INT_MIN, -1},
        {12, 60, 50, -1}, // usable width 0
        {13, 60, 50, -1}, // usable width 1: two bands, the second of negative width
        {24, 60, 50, -1}, // usable width 12: the second band would be 0 wide
        {25, 60, 50, 4},  // bands 1 wide after the first: 9 bands, 4 of them with elements
        {80, 1, 1, 2},    // no line fits: the rung goes to folio 2
        {INT_MAX, INT_MAX, INT_MAX, 1},
        {INT_MAX, 60, 50, 1},
    };
    const std::string path = WriteFile("small.lad", kSmall);
    const std::string text = PathOf("small.txt");
    for (const Case& c : cases) {
        WriteFile("small.txt", "untouched");
        const Outcome run = RunBounded(30, [&] {
            const int loaded = LoadFile(path.c_str(), 0);
            const int set =
                SetConstraint(path.c_str(), c.width, c.height, c.firstHeight, 1, 1, 1, 0, 1);
            const int folios = GetNumberFolio(path.c_str());
            const int again = GetNumberFolio(path.c_str());
            const int written = CreateTextFile(path.c_str(), text.c_str(), 1, 0);
            Report(loaded);
            Report(set);
            Report(folios);
            Report(again);
            Report(written);
        });
        ExpectBounded(run, 30, 512, 5);
        const int written = c.folios == -1 ? kFailure : 0;
        EXPECT_EQ(run.values, (std::vector<long long>{1, 1, c.folios, c.folios, written}))
            << c.width << " x " << c.height << " / " << c.firstHeight;
        std::string content;
        ASSERT_TRUE(ReadFile(text, &content));
        if (c.folios == -1) {
            EXPECT_EQ(content, "untouched") << c.width << " x " << c.height;
        } else if (c.folios == 1) {
            EXPECT_EQ(content, kSmallDrawing) << c.width << " x " << c.height;
        }
    }
}

TEST(HostileConstraints, CharacterWidths) {
    struct Case {
        int charWidth;
        int result;
        std::string drawing; // empty: the output file is not touched
    };
    const std::vector<Case> cases = {
        {0, kFailure, ""},
        {-1, kFailure, ""},
        {INT_MIN, kFailure, ""},
        {1, 0, kSmallDrawing},
        // Three positions per text character: two CodeText glyphs, then the character; a blank
        // cell is three Space glyphs; symbol lines keep one character per cell.
        {3, 0,
         "###FOLIO 1\n\nR1\t(*\"\"c*)\"\"L\n" + Pad(std::string(9, ' ') + "\"\"A", 45) + "\n" +
             Pad(std::string(9, ' ') + "\"\"a", 45) + "\n" +
             "\xD1--"
             "-| |--" +
             Pad("#", 16) + "\n"},
    };
    const std::string path = WriteFile("small.lad", kSmall);
    const std::string text = PathOf("width.txt");
    for (const Case& c : cases) {
        WriteFile("width.txt", "untouched");
        const Outcome run = RunBounded(30, [&] {
            LoadFile(path.c_str(), 0);
            SetConstraint(path.c_str(), 80, 60, 50, 1, 1, 1, 0, 1);
            Report(CreateTextFile(path.c_str(), text.c_str(), c.charWidth, 0));
        });
        ExpectBounded(run, 30, 512, 1);
        EXPECT_EQ(run.values, std::vector<long long>{c.result}) << c.charWidth;
        std::string content;
        ASSERT_TRUE(ReadFile(text, &content));
        EXPECT_EQ(content, !c.drawing.empty() ? c.drawing : "untouched") << c.charWidth;
    }
}

// The largest character widths ask for billions of positions per cell: whatever the result, it
// must come quickly and without filling the disk (a file past 64 MB ends the run).
TEST(HostileConstraints, LargestCharacterWidthsAreBounded) {
    const std::string path = WriteFile("small.lad", kSmall);
    const std::string text = PathOf("huge-width.txt");
    for (int charWidth : {INT_MAX, INT_MAX / 2}) {
        std::remove(text.c_str());
        const Outcome run = RunBounded(
            30,
            [&] {
                LoadFile(path.c_str(), 0);
                SetConstraint(path.c_str(), 80, 60, 50, 1, 1, 1, 0, 1);
                Report(CreateTextFile(path.c_str(), text.c_str(), charWidth, 0));
            },
            64);
        ExpectBounded(run, 30, 1024, 1);
        if (!run.values.empty()) {
            EXPECT_TRUE(run.values[0] == 0 || run.values[0] == kFailure) << charWidth;
        }
        EXPECT_LT(SizeOf(text), 64LL << 20) << "charWidth " << charWidth;
        std::remove(text.c_str());
    }
}

// ---- Output paths

TEST(HostileOutputs, PathsThatCannotBeWritten) {
    struct Case {
        const char* name;
        std::string path; // empty string: a null path
        bool null;
    };
    const std::vector<Case> cases = {
        {"missing folder", PathOf("no-such-folder/out.txt"), false},
        {"a folder", TempDir(), false},
        {"empty path", "", false},
        {"null path", "", true},
        {"a file that cannot be created under /proc", "/proc/self/ldgraph-out.txt", false},
        {"full file system", "/dev/full", false},
    };
    // A repeated operand, so that the cross-reference has something to write.
    const std::string path =
        WriteFile("two.lad", OneRung("XIC (1,1) A (*a*) XIC (1,2) A (*a*) OTE (2,1) Y (*y*)"));
    for (const Case& c : cases) {
        const char* out = c.null ? nullptr : c.path.c_str();
        const Outcome run = RunBounded(30, [&] {
            LoadFile(path.c_str(), 0);
            SetConstraint(path.c_str(), 80, 60, 50, 1, 1, 1, 0, 1);
            Report(CreateTextFile(path.c_str(), out, 1, 0));
            Report(CreateTextFile(path.c_str(), out, 2, 0));
            Report(CreateCrossReference(path.c_str(), out));
            Report(GetNumberFolio(path.c_str()));
        });
        ExpectBounded(run, 30, 512, 4);
        // The failure is reported as one; the program stays usable.
        EXPECT_EQ(run.values, (std::vector<long long>{kFailure, kFailure, -1, 1})) << c.name;
    }
    EXPECT_FALSE(Exists(PathOf("no-such-folder")));
}

TEST(HostileOutputs, ReadOnlyFolder) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    const std::string folder = PathOf("read-only");
    ASSERT_EQ(mkdir(folder.c_str(), 0555), 0);
    const std::string out = folder + "/out.txt";
    const std::string path =
        WriteFile("two.lad", OneRung("XIC (1,1) A (*a*) XIC (1,2) A (*a*) OTE (2,1) Y (*y*)"));
    const Outcome run = RunBounded(30, [&] {
        LoadFile(path.c_str(), 0);
        SetConstraint(path.c_str(), 80, 60, 50, 1, 1, 1, 0, 1);
        Report(CreateTextFile(path.c_str(), out.c_str(), 1, 0));
        Report(CreateCrossReference(path.c_str(), out.c_str()));
    });
    ExpectBounded(run, 30, 512, 2);
    EXPECT_EQ(run.values, (std::vector<long long>{kFailure, -1}));
    EXPECT_FALSE(Exists(out));
}

// On a full file system nothing fails while nothing is written: a program without rungs has an
// empty text file and an empty cross-reference.
TEST(HostileOutputs, FullFileSystemWithNothingToWrite) {
    const std::string path = WriteFile("norungs.lad", "BOF\nEOF \n");
    const Outcome run = RunBounded(30, [&] {
        const int loaded = LoadFile(path.c_str(), 0);
        SetConstraint(path.c_str(), 80, 60, 50, 1, 1, 1, 0, 1);
        Report(loaded);
        Report(GetNumberFolio(path.c_str()));
        Report(CreateTextFile(path.c_str(), "/dev/full", 1, 0));
        Report(CreateCrossReference(path.c_str(), "/dev/full"));
    });
    ExpectBounded(run, 30, 512, 4);
    EXPECT_EQ(run.values, (std::vector<long long>{1, 0, 0, 1}));
}

} // namespace

namespace {

// ---- Regression cases

// A group of 21 legs, a contact in each, gives a rung of 21 rows of 3 lines; 15 rows fit on the
// first folio (H1 50, header 2), the other 6 go to folio 2. Each row is drawn once, on its own
// folio, with the columns of the row the folio starts with.
TEST(HostileRegression, RungCutBetweenRowsDrawsEachRowOnce) {
    std::string instructions = "BST XIC (1,1) A (*a*)";
    for (int i = 0; i < 20; ++i)
        instructions += " NXB XIC (1,1) A (*a*)";
    instructions += " BND";
    const std::string path = WriteFile("cut.lad", OneRung(instructions));
    const std::string text = PathOf("cut.txt");
    const Outcome run = RunBounded(30, [&] {
        LoadAndCount(path, 80, 60, 50);
        Report(CreateTextFile(path.c_str(), text.c_str(), 1, 0));
    });
    ExpectBounded(run, 30, 512, 4);
    EXPECT_EQ(run.values, (std::vector<long long>{1, 1, 2, 0}));
    // The first row: rail, connection of type 1, contact, connect-end of type 1, end of rung
    // (3 + 3 + 6 + 3 + 6 cells). Every lower row: a blank filler, a connection and a connect-end
    // of type 3 (type 2 on the bottom row) around its contact; on the first folio the lower rows
    // are blank in the end-of-rung column.
    std::string expected = "###FOLIO 1\n\nR1\t(*c*)L\n" + Pad("      A", 21) + "\n" +
                           Pad("      a", 21) + "\n" + "\xD1--+---| |--\xAA--#     \n";
    for (int row = 1; row <= 14; ++row)
        expected += Pad("   ?  A     ?  ", 21) + "\n" + Pad("   ?  a     ?  ", 21) + "\n" +
                    Pad("   *---| |--~  ", 21) + "\n";
    expected += "###FOLIO 2\n\nR1\t\n";
    for (int row = 15; row <= 20; ++row)
        expected += std::string("   ?  A     ?  \n   ?  a     ?  \n") +
                    (row < 20 ? "   *---| |--~  \n" : "   \xDF---| |--=  \n");
    std::string content;
    ASSERT_TRUE(ReadFile(text, &content));
    EXPECT_EQ(content, expected);
}

} // namespace

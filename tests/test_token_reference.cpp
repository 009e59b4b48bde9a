// The tokenizer and the reading window against a reference that applies the token rules one
// character at a time, over random bytes: every token, its end and the tokens a whole file gives,
// wherever the window's edges fall.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#ifdef __linux__
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "reader/Parser.h"
#include "support/TestSupport.h"

namespace {

// The rules of a token, character by character: "(*" starts a comment and discards what was
// collected, a comment ends at the first '*' followed by ')', a word at a blank; outside a
// comment tabs and line ends are dropped; a token is complete only when a character follows its
// terminator.
int ReferenceToken(const std::string& text, int pos, int len, std::string* token, int* end) {
    if (pos >= len)
        return 3;
    std::string work;
    bool comment = false;
    for (int i = pos; i < len; ++i) {
        bool done = false;
        if (i + 1 < len && text[i] == '(' && text[i + 1] == '*') {
            comment = true;
            work.clear();
        }
        if (comment && i + 1 < len && text[i] == '*' && text[i + 1] == ')') {
            ++i;
            done = true;
        } else {
            const char ch = text[i];
            if (ch == ' ' && !work.empty() && !comment) {
                done = true;
            } else if (comment) {
                const bool opener = ch == '(' && i + 1 < len && text[i + 1] == '*';
                const bool closer = ch == '*' && ((i + 1 < len && text[i + 1] == ')') ||
                                                  (i > pos && text[i - 1] == '('));
                if (!opener && !closer)
                    work.push_back(ch);
            } else if (ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r') {
                work.push_back(ch);
            }
        }
        if (done) {
            if (i + 1 >= len)
                return 3;
            *token = work;
            *end = i + 1;
            return 2;
        }
    }
    return 3;
}

// All tokens of a text read whole.
std::vector<std::string> ReferenceTokens(const std::string& text) {
    std::vector<std::string> tokens;
    std::string token;
    int pos = 0;
    int end = 0;
    while (ReferenceToken(text, pos, static_cast<int>(text.size()), &token, &end) == 2) {
        tokens.push_back(token);
        pos = end;
    }
    return tokens;
}

// Random bytes weighted towards the characters the rules tell apart, with runs long enough to
// make tokens longer than the window.
std::string RandomText(std::mt19937& random, std::size_t length) {
    static const char kBytes[] = {' ', ' ', ' ', '\t', '\n', '\r', '(',  '(',    '*',   '*',
                                  ')', 'a', 'b', 'X',  ',',  ';',  '\0', '\x80', '\xff'};
    std::string text;
    while (text.size() < length) {
        const unsigned pick = random() % 40;
        if (pick == 0) {
            // A long word or a long comment.
            const std::size_t run = 200 + random() % 1400;
            const bool comment = random() % 2 == 0;
            if (comment)
                text += "(*";
            for (std::size_t i = 0; i < run; ++i)
                text.push_back(comment && random() % 7 == 0 ? ' ' : 'w');
            text += comment ? "*) " : " ";
        } else if (pick < 6) {
            text += "ab ";
        } else if (pick < 12) {
            static const char* const kPieces[] = {"(*", "*)", "(*x*)", "(*)", "\r\n"};
            text += kPieces[random() % 5];
        } else {
            text.push_back(kBytes[random() % sizeof kBytes]);
        }
    }
    text.resize(length);
    return text;
}

TEST(TokenReference, GetTokenFollowsTheRulesFromEveryPosition) {
    std::mt19937 random(20270102);
    CLDParser parser;
    for (int round = 0; round < 400; ++round) {
        const std::string text = RandomText(random, random() % 160);
        const int size = static_cast<int>(text.size());
        // Cut windows too, so that tokens end at and just before the window's end.
        const int len = size == 0 ? 0 : size - static_cast<int>(random() % 4 % (size + 1));
        for (int pos = 0; pos <= len; ++pos) {
            std::string expected;
            int expectedEnd = pos;
            const int want = ReferenceToken(text, pos, len, &expected, &expectedEnd);
            std::string token = "stale";
            int at = pos;
            const int got = parser.GetToken(text.c_str(), &at, len, &token);
            ASSERT_EQ(got, want) << "round " << round << " pos " << pos;
            if (want == 2) {
                ASSERT_EQ(token, expected) << "round " << round << " pos " << pos;
                ASSERT_EQ(at, expectedEnd) << "round " << round << " pos " << pos;
            } else {
                ASSERT_EQ(at, pos) << "round " << round << " pos " << pos;
            }
        }
    }
}

// A reader that records the tokens handed to the interpreter.
class LDRecordingParser : public CLDParser {
  public:
    int ParseInstruction(const char* token) override {
        m_Tokens.emplace_back(token);
        return CLDParser::ParseInstruction(token);
    }
    int ParseOperand(const char* token, int state) override {
        m_Tokens.emplace_back(token);
        return CLDParser::ParseOperand(token, state);
    }
    std::vector<std::string> m_Tokens;
};

std::vector<std::string> ReadBody(const std::string& body, const std::string& name) {
    LDRecordingParser parser;
    const std::string path = ldtest::WriteTempFile(name, "BOF\n" + body);
    std::FILE* file = nullptr;
    EXPECT_EQ(parser.OpenProgramFile(path.c_str(), &file), 1);
    if (file != nullptr) {
        // No "EOF" can be read: the file is read to its end.
        EXPECT_EQ(parser.ReadProgram(file), 65535);
        parser.CloseProgramFile(file);
    }
    std::remove(path.c_str());
    return parser.m_Tokens;
}

// The characters the window sees of a file's bytes: read in text mode (on Windows a carriage
// return followed by a line feed comes out as the line feed alone), without the zero bytes.
std::string AsRead(const std::string& bytes) {
    std::string kept;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
#ifdef _WIN32
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
#endif
        if (bytes[i] != '\0')
            kept.push_back(bytes[i]);
    }
    return kept;
}

TEST(TokenReference, AFileGivesTheTokensOfItsTextReadWhole) {
    ldtest::UseDefaultGlyphs();
    std::mt19937 random(20270103);
    for (int round = 0; round < 150; ++round) {
        const std::string body = RandomText(random, random() % 5000);
        ASSERT_EQ(ReadBody(body, "random.lad"), ReferenceTokens(AsRead(body)))
            << "round " << round;
    }
}

// Files of several of the blocks the file is read in, so that the blocks' edges fall inside
// tokens of every kind too.
TEST(TokenReference, ALargeFileGivesTheTokensOfItsTextReadWhole) {
    ldtest::UseDefaultGlyphs();
    std::mt19937 random(20270104);
    for (int round = 0; round < 4; ++round) {
        const std::string body = RandomText(random, 150000 + random() % 150000);
        ASSERT_EQ(ReadBody(body, "large.lad"), ReferenceTokens(AsRead(body)))
            << "round " << round;
    }
}

// Tokens of every length up to 140, each placed after blanks and words of every length from 0 to
// 64, so that their first and last characters, terminators and the tokens after them fall on
// every place of the window's 64-character stretches, and the window's edges cut them too.
TEST(TokenReference, TokensOfEveryLengthAtEveryPlace) {
    ldtest::UseDefaultGlyphs();
    const auto shapes = [](std::size_t n) {
        return std::vector<std::string>{std::string(n, 'w'),
                                        "(*" + std::string(n, 'c') + "*)",
                                        "(*" + std::string(n, ' ') + "*)",
                                        "(" + std::string(n, '1') + ",2)",
                                        std::string(n, 'a') + "\n" + std::string(n % 7, 'b')};
    };
    for (std::size_t n = 1; n <= 140; n += n < 70 ? 1 : 7) {
        for (const std::string& shape : shapes(n)) {
            std::string body;
            for (std::size_t before = 0; before <= 64; ++before) {
                body += std::string(before, 'p') + (before % 3 == 0 ? "  " : " ");
                body += shape + (before % 5 == 0 ? " \n" : " ");
            }
            body += "tail \n";
            ASSERT_EQ(ReadBody(body, "places.lad"), ReferenceTokens(AsRead(body)))
                << "length " << n << " shape " << shape.substr(0, 12);
        }
    }
}

// Tokens placed so that their characters, their terminator or the character after it fall at
// the window's edges (the first read is 511 bytes; the body starts after "BOF\n").
TEST(TokenReference, TokensAtTheWindowsEdges) {
    ldtest::UseDefaultGlyphs();
    const std::vector<std::string> shapes = {"WORD ",
                                             "W\nORD ",
                                             "WO\r\nRD ",
                                             "W\tO\nR\nD ",
                                             "(*c o\nm*) ",
                                             "(*)x ",
                                             "(**) ",
                                             "ab(*c*) ",
                                             "(*a(*b*) ",
                                             std::string("x\0y ", 4),
                                             std::string("(*c\0d*) ", 8),
                                             "A\r B ",
                                             std::string(700, 'L') + " ",
                                             "(*" + std::string(1100, 'C') + "*) ",
                                             "L" + std::string(600, '\n') + "M "};
    for (const std::string& shape : shapes) {
        for (int offset = 490; offset <= 530; ++offset) {
            std::string body;
            while (static_cast<int>(body.size()) + 2 <= offset)
                body += "z ";
            if (static_cast<int>(body.size()) < offset)
                body += " ";
            body += shape + "tail \n";
            ASSERT_EQ(ReadBody(body, "edges.lad"), ReferenceTokens(AsRead(body)))
                << "offset " << offset << " shape " << shape.substr(0, 12);
        }
    }
}

#ifdef __linux__
// A pipe is read no further than the window needs: a program whose "EOF" has come is read to its
// end while the writer still holds the pipe open with more behind it.
TEST(TokenReference, APipeIsReadNoFurtherThanTheProgramNeeds) {
    ldtest::UseDefaultGlyphs();
    const std::string path = ldtest::TempDir() + "/program.fifo";
    std::remove(path.c_str());
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // More than a window after "EOF", all of it in one write the pipe takes whole.
    std::string text = "BOF\n";
    while (text.size() < 2400)
        text += "(*c*) SOR (0,1) L x XIC (1,1) A (*a*) EOR 0 \n";
    text += "EOF \n" + std::string(700, 'z');
    ASSERT_LE(text.size(), static_cast<std::size_t>(PIPE_BUF));
    std::atomic<bool> done{false};
    std::atomic<bool> closedFirst{false};
    std::thread writer([&] {
        const int out = open(path.c_str(), O_WRONLY);
        if (out < 0)
            return;
        const bool written = write(out, text.data(), text.size()) >= 0;
        // Held open until the reading is done; a reading that waits for more gets the end of
        // the file after a few seconds.
        for (int i = 0; written && i < 500 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        closedFirst = !done;
        close(out);
    });
    CLDParser parser;
    std::FILE* file = nullptr;
    const int opened = parser.OpenProgramFile(path.c_str(), &file);
    int read = 0;
    if (opened == 1) {
        read = parser.ReadProgram(file);
        done = true;
        parser.CloseProgramFile(file);
    }
    done = true;
    writer.join();
    std::remove(path.c_str());
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(read, 1);
    EXPECT_FALSE(closedFirst);
}
#endif

} // namespace

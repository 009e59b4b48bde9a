// The tool's output stream: trailing blanks, placeholder glyphs and code pages, whatever the
// pieces the bytes arrive in.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Streams.h"

namespace {

// Collects what reaches the end of a sink chain: pieces are appended in order, so a test compares
// the whole output however it was split.
class StringSink : public ldcli::ByteSink {
  public:
    bool Write(const char* bytes, std::size_t size) override {
        text.append(bytes, size);
        return true;
    }
    bool Finish() override {
        finished = true;
        return true;
    }
    std::string text;
    // Set only by Finish, which lets a test check that the sink above passes the end of the stream
    // on.
    bool finished = false;
};

// What trailing-blank removal must give: every line (ended by LF, CR LF or the end) without the
// blanks and tabs before its end.
std::string StripLines(const std::string& text) {
    std::string out;
    std::string line;
    auto flush = [&](const std::string& end) {
        std::size_t keep = line.find_last_not_of(" \t");
        // A line that is empty or all blanks has no last character to keep, so only its end is
        // written: "  \t \n" gives "\n".
        out += keep == std::string::npos ? std::string() : line.substr(0, keep + 1);
        out += end;
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            flush("\n");
        } else if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            flush("\r\n");
            // Steps over the LF already written as part of CR LF, which would otherwise count as a
            // second, empty line.
            ++i;
        } else {
            // A CR without LF after it is ordinary text, so blanks before it stay: "a \rb \n"
            // gives "a \rb\n".
            line.push_back(text[i]);
        }
    }
    // The last line may have no line end but still loses its blanks.
    flush("");
    return out;
}

// Feeds text in pieces of random sizes (one byte and up).
std::string Trimmed(const std::string& text, std::mt19937* random) {
    StringSink out;
    ldcli::TrailingBlankSink trim(&out);
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = std::uniform_int_distribution<std::size_t>(1, 7)(*random);
        // The last piece is cut to what is left, so the write stays inside text.
        n = std::min(n, text.size() - i);
        EXPECT_TRUE(trim.Write(text.data() + i, n));
        i += n;
    }
    EXPECT_TRUE(trim.Finish());
    EXPECT_TRUE(out.finished);
    return out.text;
}

TEST(TrailingBlankSink, Cases) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"R1\t\n", "R1\n"},      {"R1\t(*c*)L\n", "R1\t(*c*)L\n"},
        {"a  b   \n", "a  b\n"}, {"  \t \n\n", "\n\n"},
        {"a \r\n", "a\r\n"},     {"a \rb \n", "a \rb\n"},
        {"tail   ", "tail"},     {"a\r", "a\r"},
    };
    // One generator serves all cases, so each is cut at different places, and the fixed seed makes
    // a run repeatable.
    std::mt19937 random(1);
    for (const Case& c : cases)
        EXPECT_EQ(Trimmed(c.in, &random), c.out) << c.in;
}

TEST(TrailingBlankSink, AnyTextInAnyPiecesMatchesLineByLineStripping) {
    std::mt19937 random(20261224);
    // The blank stands twice, so that runs of blanks before a line end come up more often.
    const char alphabet[] = {' ', ' ', '\t', '\r', '\n', 'x', '|', '-'};
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        int length = std::uniform_int_distribution<int>(0, 40)(random);
        for (int i = 0; i < length; ++i)
            text.push_back(alphabet[std::uniform_int_distribution<int>(0, 7)(random)]);
        ASSERT_EQ(Trimmed(text, &random), StripLines(text)) << "text of round " << round;
    }
}

TEST(GlyphSink, PlaceholdersBecomeTheirCharactersAndOtherBytesPass) {
    ldcli::GlyphMap map;
    map.Set(0x01, "\xE2\x94\x9C"); // the left rail
    map.Set(0xC3, "\xE2\x94\x80");
    map.Set(0x1F, ""); // the second cell of a wide character
    StringSink out;
    // Without a recoder, bytes that have no entry in the map must come out unchanged, here FC and
    // 02.
    ldcli::GlyphSink glyphs(&map, nullptr, &out);
    const std::string in = "\x01--| |-\xC3\n"
                           "F\xFCllstand \x02\x1F\n";
    ASSERT_TRUE(glyphs.Write(in.data(), 4));
    ASSERT_TRUE(glyphs.Write(in.data() + 4, in.size() - 4));
    EXPECT_EQ(out.text, "\xE2\x94\x9C--| |-\xE2\x94\x80\nF\xFCllstand \x02\n");
}

#if defined(LDGRAPH_HAVE_ICONV)
TEST(GlyphSink, TextsAreConvertedAndPlaceholdersAreNot) {
    ldcli::GlyphMap map;
    map.Set(0x02, "\xE2\x94\x82");
    ldcli::Recoder recoder("CP1252");
    ASSERT_TRUE(recoder.IsOpen());
    StringSink out;
    ldcli::GlyphSink glyphs(&map, &recoder, &out);
    const std::string in = "\x02 F\xFCllstand \x80\x02\n";
    // Only text bytes go through the code page: FC becomes C3 BC and 80 becomes E2 82 AC, while 02
    // gives its mapped bytes as they are.
    ASSERT_TRUE(glyphs.Write(in.data(), in.size()));
    EXPECT_EQ(out.text, "\xE2\x94\x82 F\xC3\xBCllstand \xE2\x82\xAC\xE2\x94\x82\n");
}

TEST(Recoder, NamesTheOffsetOfAByteWithoutCharacterAcrossPieces) {
    ldcli::Recoder recoder("ASCII");
    std::string utf8;
    std::string error;
    ASSERT_TRUE(recoder.Convert("abc", 3, &utf8, &error));
    // The offset counts from the first call: 3 bytes before, plus index 2 in this piece, gives 5.
    EXPECT_FALSE(recoder.Convert("de\xD1", 3, &utf8, &error));
    EXPECT_EQ(error, "byte D1 hex at offset 5 has no character in ASCII");
}
#endif

} // namespace

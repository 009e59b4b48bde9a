// The tokenizer of the reader (GetToken) and the numbers operand (GetNumbers), one row per rule.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "reader/Parser.h"

namespace {

// One row of the GetToken table. A result of 2 means a complete token was delivered; 3 means none
// was. In the rows that expect 3, endPos equals pos and token is only a placeholder, because the
// test does not compare it.
struct TokenCase {
    const char* name;
    std::string text;
    int len; // -1: the whole text
    int pos;
    int result;
    std::string token; // when the result is 2
    int endPos;        // *pos after the call
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of TokenCase. Failure messages then show the row's name instead of a dump of the struct.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }

// Supplies the last part of each generated test's name. GoogleTest accepts only letters, digits
// and underscores there and needs each name to be unique within the table, so row names must keep
// to that.
std::string PrintTokenCase(const testing::TestParamInfo<TokenCase>& info) { return info.param.name; }

class GetTokenTest : public testing::TestWithParam<TokenCase> {};

// Runs one row on a fresh parser, so no row can depend on what an earlier one left behind.
TEST_P(GetTokenTest, DeliversTheTokenAndPosition) {
    const TokenCase& c = GetParam();
    CLDParser parser;
    int pos = c.pos;
    // A non-empty start value makes the EmptyComment row meaningful: its expected token is "",
    // which a call that never wrote the token would otherwise seem to deliver.
    std::string token = "stale";
    // An explicit len cuts the text short without changing it. "AB CD" with len 3 ends at the
    // blank, so the word has no character after its terminator and the result is 3; with len 4 the
    // C becomes visible and AB is delivered with pos 3.
    int len = c.len < 0 ? static_cast<int>(c.text.size()) : c.len;
    int result = parser.GetToken(c.text.c_str(), &pos, len, &token);
    EXPECT_EQ(result, c.result);
    // Checked for both results: when no token is complete, pos must stay where it was, so that the
    // same token can be tried again from its start once more text is there.
    EXPECT_EQ(pos, c.endPos);
    if (c.result == 2) {
        EXPECT_EQ(token, c.token);
    }
}

// Positions are indexes into the text; a complete token needs one character after its terminator.
INSTANTIATE_TEST_SUITE_P(
    Rules, GetTokenTest,
    testing::Values(
        TokenCase{"WordEndsAtBlank", "ABC D", -1, 0, 2, "ABC", 4},
        TokenCase{"WordNeedsACharacterAfterItsBlank", "ABC ", -1, 0, 3, "", 0},
        TokenCase{"WordWithoutBlankIsIncomplete", "ABC", -1, 0, 3, "", 0},
        TokenCase{"OneMoreBlankIsEnough", "AB  ", -1, 0, 2, "AB", 3},
        TokenCase{"LeadingBlanksSkipped", "   ABC  ", -1, 0, 2, "ABC", 7},
        TokenCase{"StartsAtPos", "AB CD EF", -1, 3, 2, "CD", 6},
        TokenCase{"PosAtLenGivesNothing", "AB CD", -1, 5, 3, "", 5},
        TokenCase{"PosPastLenGivesNothing", "AB CD", -1, 9, 3, "", 9},
        TokenCase{"EmptyText", "", -1, 0, 3, "", 0},
        TokenCase{"BlanksOnly", "     ", -1, 0, 3, "", 0},
        TokenCase{"LineEndsOnly", "\n\r\n\t\n", -1, 0, 3, "", 0},
        TokenCase{"LenLimitsTheText", "AB CD", 3, 0, 3, "", 0},
        TokenCase{"LenJustEnough", "AB CD", 4, 0, 2, "AB", 3},
        TokenCase{"LineFeedJoinsWords", "XIC\nA B", -1, 0, 2, "XICA", 6},
        TokenCase{"CrLfJoinsWords", "XIC\r\nA B", -1, 0, 2, "XICA", 7},
        TokenCase{"TabJoinsWords", "X\tY Z", -1, 0, 2, "XY", 4},
        TokenCase{"BlankBeforeLineEndSeparates", "XIC \nA B", -1, 0, 2, "XIC", 4},
        TokenCase{"LineEndBeforeWordSkipped", "\nA B", -1, 0, 2, "A", 3},
        TokenCase{"PunctuationIsPartOfAWord", "(12,3) X", -1, 0, 2, "(12,3)", 7},
        TokenCase{"SemicolonIsAWord", "; X", -1, 0, 2, ";", 2},
        TokenCase{"CloseMarkerOutsideCommentIsText", "A*)B C", -1, 0, 2, "A*)B", 5},
        TokenCase{"CommentKeepsBlanks", "(* a b *) X", -1, 0, 2, " a b ", 9},
        TokenCase{"CommentNeedsACharacterAfterIt", "(* c *)", -1, 0, 3, "", 0},
        TokenCase{"CommentFollowedByWordDirectly", "(*c*)X Y", -1, 0, 2, "c", 5},
        TokenCase{"EmptyComment", "(**) X", -1, 0, 2, "", 4},
        TokenCase{"StarOfOpeningEndsComment", "(*) X", -1, 0, 2, "", 3},
        TokenCase{"CommentKeepsLineEndsTabsParensAndStars", "(*a\n(b)*c\t*) X", -1, 0, 2,
                  "a\n(b)*c\t", 12},
        TokenCase{"CommentKeepsCarriageReturns", "(*a\r\nb*) X", -1, 0, 2, "a\r\nb", 8},
        TokenCase{"OpenMarkerInsideWordDiscardsIt", "AB(*c*) D", -1, 0, 2, "c", 7},
        TokenCase{"OpenMarkerInsideCommentRestarts", "(* a (* b *) X", -1, 0, 2, " b ", 12},
        TokenCase{"UnterminatedComment", "(* a b c", -1, 0, 3, "", 0},
        TokenCase{"UnterminatedCommentAfterWord", "A (* b", -1, 0, 2, "A", 2},
        TokenCase{"OpenParenAtWindowEnd", "AB (", -1, 3, 3, "", 3},
        TokenCase{"CommentAfterBlanksAtPos", "X   (*yz*)  ", -1, 1, 2, "yz", 10}),
    PrintTokenCase);

// Chains calls the way a reading loop does: pos is both input and output, so each call starts
// where the previous token ended, and the first result other than 2 ends the walk.
TEST(GetTokenTest, WalksAWindowTokenByToken) {
    CLDParser parser;
    const std::string text = "A B (*c d*) E  ";
    std::vector<std::string> tokens;
    std::vector<int> positions;
    int pos = 0;
    std::string token;
    while (parser.GetToken(text.c_str(), &pos, static_cast<int>(text.size()), &token) == 2) {
        tokens.push_back(token);
        positions.push_back(pos);
    }
    EXPECT_EQ(tokens, (std::vector<std::string>{"A", "B", "c d", "E"}));
    // Each position is one past the terminator. The comment's closing parenthesis is at index 10,
    // which gives 11; E is at 12 and its blank at 13, which gives 14. The blank at 14 is what
    // makes E complete.
    EXPECT_EQ(positions, (std::vector<int>{2, 4, 11, 14}));
    EXPECT_EQ(pos, 14); // the last blank is carried to the next window
}

TEST(GetTokenTest, LongTokensAreDeliveredWhole) {
    CLDParser parser;
    const std::string word(5000, 'w');
    const std::string comment(5000, 'c');
    // The blank after the closing marker is needed, since a comment too is complete only when a
    // character follows it.
    const std::string text = word + " (*" + comment + "*) ";
    int pos = 0;
    std::string token;
    // A fatal assertion, because the second call starts from the pos this one leaves: 5001, the
    // opening parenthesis of the comment.
    ASSERT_EQ(parser.GetToken(text.c_str(), &pos, static_cast<int>(text.size()), &token), 2);
    EXPECT_EQ(token, word);
    ASSERT_EQ(parser.GetToken(text.c_str(), &pos, static_cast<int>(text.size()), &token), 2);
    EXPECT_EQ(token, comment);
    EXPECT_EQ(pos, static_cast<int>(text.size()) - 1); // at the final blank
}

// One row of the GetNumbers table: the operand text and the two values expected from it, with 0
// for a number that is not found.
struct NumbersCase {
    const char* name;
    const char* token; // may be null
    int first;
    int second;
};

void PrintTo(const NumbersCase& c, std::ostream* os) { *os << c.name; }

std::string PrintNumbersCase(const testing::TestParamInfo<NumbersCase>& info) {
    return info.param.name;
}

class GetNumbersTest : public testing::TestWithParam<NumbersCase> {};

TEST_P(GetNumbersTest, ReadsTheTwoNumbers) {
    const NumbersCase& c = GetParam();
    CLDParser parser;
    // The start values differ from every expected value, so a slot that was not written shows up
    // even where 0 is expected, as in the rows with an empty or null token.
    int values[2] = {99, 99}; // both are reset whatever the token
    parser.GetNumbers(c.token, values);
    EXPECT_EQ(values[0], c.first);
    EXPECT_EQ(values[1], c.second);
}

// A run of digits counts only once a non-digit follows it, so "12,3" gives 12 and 0. The first
// number stays in the first slot and each later one overwrites the second, so "(4,5,6)" gives 4
// and 6. In the row with eight-bit characters the literal is split because a hex escape would
// otherwise take in the digit after it.
INSTANTIATE_TEST_SUITE_P(
    Rules, GetNumbersTest,
    testing::Values(NumbersCase{"Pair", "(12,3)", 12, 3},
                    NumbersCase{"PairOfSmall", "(7,8)", 7, 8},
                    NumbersCase{"ZeroAndOne", "(0,1)", 0, 1},
                    NumbersCase{"LastConversionWins", "(4,5,6)", 4, 6},
                    NumbersCase{"TrailingRunNotConverted", "12,3", 12, 0},
                    NumbersCase{"MinusIsANonDigit", "(-2,7)", 2, 7},
                    NumbersCase{"BareNumberNotConverted", "7", 0, 0},
                    NumbersCase{"SingleNumber", "(7)", 7, 0},
                    NumbersCase{"BlanksSeparate", "(12 , 34 )", 12, 34},
                    NumbersCase{"LettersSeparate", "x5y6z", 5, 6},
                    NumbersCase{"NoDigits", "(a,b)", 0, 0},
                    NumbersCase{"LeadingZeros", "(007,0010)", 7, 10},
                    NumbersCase{"LargestValue", "(2147483647,2147483646)", 2147483647,
                                2147483646},
                    NumbersCase{"LargerValuesAreCapped",
                                "(2147483648,123456789012345678901234567890)", 2147483647,
                                2147483647},
                    NumbersCase{"ZerosOnly", "(0,00)", 0, 0},
                    NumbersCase{"EightBitCharactersSeparate", "\xb5" "1\xff" "2\x80", 1, 2},
                    NumbersCase{"Empty", "", 0, 0},
                    NumbersCase{"Null", nullptr, 0, 0}),
    PrintNumbersCase);

// The reader's own reading takes the common shape "(a,b)" without the general loop: a token of
// that shape gets both values, any other token is left to LDReadNumbers (values untouched).
struct ShortNumbersCase {
    const char* name;
    const char* token;
    // When this is false the row's two numbers are not used; the test expects its own start values
    // instead.
    bool taken;
    int first; // when taken
    int second;
};

void PrintTo(const ShortNumbersCase& c, std::ostream* os) { *os << c.name; }

class ShortNumbersTest : public testing::TestWithParam<ShortNumbersCase> {};

// Checks the return value together with the values, since a refused token must leave them as they
// were for the general reading.
TEST_P(ShortNumbersTest, TakesOnlyTheCommonShape) {
    const ShortNumbersCase& c = GetParam();
    // Negative and different from each other: no row expects a negative number, so an untouched
    // slot cannot be mistaken for a written one, nor one slot for the other.
    int values[2] = {-5, -6};
    const std::string token = c.token;
    ASSERT_EQ(LDReadShortNumbers(token.c_str(), token.size(), values), c.taken);
    EXPECT_EQ(values[0], c.taken ? c.first : -5);
    EXPECT_EQ(values[1], c.taken ? c.second : -6);
}

// Taken tokens have one or two digits on each side, so they are 5 to 7 characters long. Length
// alone does not decide: "(1,234)" has 7 characters and "(1,23" has 5, yet both are refused.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShortNumbersTest,
    testing::Values(ShortNumbersCase{"OneAndOne", "(1,2)", true, 1, 2},
                    ShortNumbersCase{"OneAndTwo", "(1,16)", true, 1, 16},
                    ShortNumbersCase{"TwoAndOne", "(45,3)", true, 45, 3},
                    ShortNumbersCase{"TwoAndTwo", "(99,10)", true, 99, 10},
                    ShortNumbersCase{"Zeros", "(0,00)", true, 0, 0},
                    ShortNumbersCase{"ThreeDigitsSecond", "(1,234)", false, 0, 0},
                    ShortNumbersCase{"ThreeDigitsFirst", "(123,4)", false, 0, 0},
                    ShortNumbersCase{"NoSecond", "(12,)", false, 0, 0},
                    ShortNumbersCase{"NoFirst", "(,12)", false, 0, 0},
                    ShortNumbersCase{"Semicolon", "(1;2)", false, 0, 0},
                    ShortNumbersCase{"NoClosingParen", "(1,23", false, 0, 0},
                    ShortNumbersCase{"TextAfter", "(1,2)x", false, 0, 0},
                    ShortNumbersCase{"NoOpeningParen", "x1,23)", false, 0, 0},
                    ShortNumbersCase{"Letter", "(1,a)", false, 0, 0},
                    ShortNumbersCase{"ThreeNumbers", "(1,2,3)", false, 0, 0},
                    ShortNumbersCase{"TooShort", "(1,)", false, 0, 0},
                    ShortNumbersCase{"Empty", "", false, 0, 0}),
    [](const testing::TestParamInfo<ShortNumbersCase>& info) {
        return std::string(info.param.name);
    });

// Only taken tokens are compared, so this test would also pass if every token were refused; the
// table above is what pins down which shapes are taken. The three lengths give 7776, 46656 and
// 279936 tokens.
TEST(ShortNumbersTest, AgreesWithTheGeneralReadingOnEveryTokenItTakes) {
    // Every token of five to seven characters from the characters that make or break the shape.
    const char kAlphabet[] = {'(', ')', ',', '0', '9', 'x'};
    for (std::size_t length = 5; length <= 7; ++length) {
        // A counter in base 6 with one index into kAlphabet per character. All zeros is the first
        // token, a run of opening parentheses.
        std::vector<std::size_t> digits(length, 0);
        for (;;) {
            std::string token;
            for (std::size_t d : digits)
                token += kAlphabet[d];
            int quick[2] = {0, 0};
            if (LDReadShortNumbers(token.c_str(), token.size(), quick)) {
                int general[2];
                LDReadNumbers(token.c_str(), general);
                ASSERT_EQ(quick[0], general[0]) << token;
                ASSERT_EQ(quick[1], general[1]) << token;
            }
            // Steps to the next token with the first character changing fastest: a place that
            // reaches 6 goes back to 0 and carries into the next, so 5,0,0,0,0 becomes 0,1,0,0,0.
            std::size_t at = 0;
            // The bound is tested first so that a carry out of the last place does not index past
            // the end. The increment is part of the condition, so the place where the loop stops
            // has already been advanced.
            while (at < length && ++digits[at] == sizeof kAlphabet) {
                digits[at] = 0;
                ++at;
            }
            // The carry left the last place, so every combination of this length has been tried.
            if (at == length)
                break;
        }
    }
}

} // namespace

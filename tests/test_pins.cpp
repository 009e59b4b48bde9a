// Function-block pins: the three texts with their null and empty rules, the label split at its
// last colon, the line and width measures, and the label that each choice selects.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "elements/InputOutput.h"

namespace {

// Lets a null pointer be compared as a string, since building a std::string from null is
// undefined. The same marker stands in the label rows, so a missing head fails differently from an
// empty one.
std::string OrNull(const char* text) {
    return text != nullptr ? text : "<null>";
}

// Before any text is set, both outside texts already count one line at width 0, while the label
// counts no lines at all. Null pointers here also separate "never set" from "set to empty".
TEST(PinTest, NewPinReservesOneLineForEachOutsideText) {
    CLDInputOutput pin;
    EXPECT_EQ(pin.GetNext(), nullptr);
    EXPECT_EQ(pin.GetText1(), nullptr);
    EXPECT_EQ(pin.GetText2(), nullptr);
    EXPECT_EQ(pin.GetLabel(0), nullptr);
    EXPECT_EQ(pin.GetLabel(1), nullptr);
    EXPECT_EQ(pin.GetLabel(2), nullptr);
    EXPECT_EQ(pin.GetText1Lines(), 1);
    EXPECT_EQ(pin.GetText1Width(), 0);
    EXPECT_EQ(pin.GetText2Lines(), 1);
    EXPECT_EQ(pin.GetText2Width(), 0);
    EXPECT_EQ(pin.GetLabelLines(), 0);
    EXPECT_EQ(pin.GetLabelWidth(), 0);
}

// The second Append still returns 1 although a keeps pointing to b, so the result does not tell
// whether a link was made. The last check shows that c is not handed on to the end of the chain
// either.
TEST(PinTest, AppendLinksOnlyOnce) {
    CLDInputOutput a, b, c;
    EXPECT_EQ(a.Append(&b), 1);
    EXPECT_EQ(a.GetNext(), &b);
    EXPECT_EQ(a.Append(&c), 1);
    EXPECT_EQ(a.GetNext(), &b);
    EXPECT_EQ(b.GetNext(), nullptr);
}

// One row of input text with the line count and width expected for it. The name becomes the suffix
// of the test name, so it must be unique within its suite and hold letters, digits or underscores.
struct TextCase {
    const char* name;
    std::string text;
    int lines;
    int width;
};

// Test names in ctest instead of a byte dump.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

std::string PrintTextCase(const testing::TestParamInfo<TextCase>& info) {
    return info.param.name;
}

class PinText1Test : public testing::TestWithParam<TextCase> {};

// Below 32 characters the width is the length plus one, so 31 gives 32; from 32 on it stays at 32.
// Lines are the length divided by 32, rounded up: 33 gives 2 and 65 gives 3. The second text must
// keep its reserved line and zero width.
TEST_P(PinText1Test, IsOneCellWiderBelow32) {
    const TextCase& c = GetParam();
    CLDInputOutput pin;
    pin.SetText1(c.text.c_str());
    EXPECT_EQ(OrNull(pin.GetText1()), c.text);
    EXPECT_EQ(pin.GetText1Lines(), c.lines);
    EXPECT_EQ(pin.GetText1Width(), c.width);
    EXPECT_EQ(pin.GetText2Lines(), 1);
    EXPECT_EQ(pin.GetText2Width(), 0);
}

// The lengths sit on both sides of 32 and 64, where a line fills up exactly: 64 still fits in two
// lines and 65 opens the third.
INSTANTIATE_TEST_SUITE_P(Lengths, PinText1Test,
                         testing::Values(TextCase{"One", "A", 1, 2},
                                         TextCase{"Five", "X0001", 1, 6},
                                         TextCase{"ThirtyOne", std::string(31, 't'), 1, 32},
                                         TextCase{"ThirtyTwo", std::string(32, 't'), 1, 32},
                                         TextCase{"ThirtyThree", std::string(33, 't'), 2, 32},
                                         TextCase{"SixtyFour", std::string(64, 't'), 2, 32},
                                         TextCase{"SixtyFive", std::string(65, 't'), 3, 32}),
                         PrintTextCase);

class PinText2Test : public testing::TestWithParam<TextCase> {};

// This text gets no extra cell, so 31 characters measure 31 here but 32 for the first text.
// Wrapping at 32 is the same for both.
TEST_P(PinText2Test, IsAsWideAsItsLength) {
    const TextCase& c = GetParam();
    CLDInputOutput pin;
    pin.SetText2(c.text.c_str());
    EXPECT_EQ(OrNull(pin.GetText2()), c.text);
    EXPECT_EQ(pin.GetText2Lines(), c.lines);
    EXPECT_EQ(pin.GetText2Width(), c.width);
    EXPECT_EQ(pin.GetText1Lines(), 1);
    EXPECT_EQ(pin.GetText1Width(), 0);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PinText2Test,
                         testing::Values(TextCase{"One", "A", 1, 1},
                                         TextCase{"Five", "Speed", 1, 5},
                                         TextCase{"ThirtyOne", std::string(31, 's'), 1, 31},
                                         TextCase{"ThirtyTwo", std::string(32, 's'), 1, 32},
                                         TextCase{"ThirtyThree", std::string(33, 's'), 2, 32},
                                         TextCase{"SixtyFive", std::string(65, 's'), 3, 32}),
                         PrintTextCase);

// An empty text replaces the stored characters but skips the measuring, so the sizes of the
// previous text stay: width 5 from "Speed" remains although the text is now empty.
TEST(PinTest, EmptyTextIsStoredButKeepsTheSizes) {
    CLDInputOutput pin;
    pin.SetText2("Speed");
    pin.SetText2("");
    ASSERT_NE(pin.GetText2(), nullptr);
    EXPECT_STREQ(pin.GetText2(), "");
    EXPECT_EQ(pin.GetText2Lines(), 1);
    EXPECT_EQ(pin.GetText2Width(), 5);

    // The 40 characters wrap as 32 and 8, which gives the 2 lines and width 32 that must survive
    // the empty text set next.
    pin.SetText1(std::string(40, 'x').c_str());
    pin.SetText1("");
    ASSERT_NE(pin.GetText1(), nullptr);
    EXPECT_STREQ(pin.GetText1(), "");
    EXPECT_EQ(pin.GetText1Lines(), 2);
    EXPECT_EQ(pin.GetText1Width(), 32);
}

// Null leaves both the text and its sizes alone, unlike an empty string, which replaces the text.
// The expected widths are 3 for "I1" (two characters plus one), 3 for "Run", and 2 for the label,
// of which just the tail "IN" counts.
TEST(PinTest, NullTextChangesNothing) {
    CLDInputOutput pin;
    pin.SetText1("I1");
    pin.SetText2("Run");
    pin.SetLabel("EN:IN");
    pin.SetText1(nullptr);
    pin.SetText2(nullptr);
    pin.SetLabel(nullptr);
    EXPECT_STREQ(pin.GetText1(), "I1");
    EXPECT_STREQ(pin.GetText2(), "Run");
    EXPECT_STREQ(pin.GetLabel(0), "IN");
    EXPECT_STREQ(pin.GetLabel(1), "EN");
    EXPECT_STREQ(pin.GetLabel(2), "EN:IN");
    EXPECT_EQ(pin.GetText1Width(), 3);
    EXPECT_EQ(pin.GetText2Width(), 3);
    EXPECT_EQ(pin.GetLabelWidth(), 2);

    // On a pin that has no text yet, null must not create an empty one: the getters still return
    // null.
    CLDInputOutput fresh;
    fresh.SetText1(nullptr);
    fresh.SetLabel(nullptr);
    EXPECT_EQ(fresh.GetText1(), nullptr);
    EXPECT_EQ(fresh.GetLabel(2), nullptr);
    EXPECT_EQ(fresh.GetText1Lines(), 1);
}

// The first check after the setters proves that splitting the label does not write a terminator
// over the colon in the caller's array. The array is then changed, which must not reach the whole
// label, its two parts or the first text.
TEST(PinTest, TextsAreCopies) {
    char text[] = "A:B";
    CLDInputOutput pin;
    pin.SetLabel(text);
    pin.SetText1(text);
    EXPECT_STREQ(text, "A:B");
    text[0] = 'Z';
    text[2] = 'Y';
    EXPECT_STREQ(pin.GetLabel(2), "A:B");
    EXPECT_STREQ(pin.GetLabel(1), "A");
    EXPECT_STREQ(pin.GetLabel(0), "B");
    EXPECT_STREQ(pin.GetText1(), "A:B");
}

// A label with its expected parts. The lines and width belong to the tail alone, so a long head
// leaves them unchanged.
struct LabelCase {
    const char* name;
    std::string label;
    std::string head; // "<null>" when there is none
    std::string tail;
    int lines;
    int width;
};

// Test names in ctest instead of a byte dump.
void PrintTo(const LabelCase& c, std::ostream* os) {
    *os << c.name;
}

std::string PrintLabelCase(const testing::TestParamInfo<LabelCase>& info) {
    return info.param.name;
}

class PinLabelTest : public testing::TestWithParam<LabelCase> {};

// Choice 1 selects the head and 0 the tail. The values 2, -1 and 7 all give the whole label, so an
// unknown choice falls back to the full text instead of null.
TEST_P(PinLabelTest, SplitsAtTheLastColon) {
    const LabelCase& c = GetParam();
    CLDInputOutput pin;
    pin.SetLabel(c.label.c_str());
    EXPECT_EQ(OrNull(pin.GetLabel(1)), c.head);
    EXPECT_EQ(OrNull(pin.GetLabel(0)), c.tail);
    EXPECT_EQ(OrNull(pin.GetLabel(2)), c.label);
    EXPECT_EQ(OrNull(pin.GetLabel(-1)), c.label);
    EXPECT_EQ(OrNull(pin.GetLabel(7)), c.label);
    EXPECT_EQ(pin.GetLabelLines(), c.lines);
    EXPECT_EQ(pin.GetLabelWidth(), c.width);
    // The outside texts keep their reserved lines.
    EXPECT_EQ(pin.GetText1Lines(), 1);
    EXPECT_EQ(pin.GetText2Lines(), 1);
}

// Without a colon the whole label is the tail and the head is null, whereas ":X" has a head that
// exists but is empty. "A:B:C" gives "A:B" and "C", as the last colon decides. An empty tail, as
// in "EN:", measures 0 lines and width 0; a tail of 40 wraps into 2 lines of at most 32.
INSTANTIATE_TEST_SUITE_P(
    Labels, PinLabelTest,
    testing::Values(
        LabelCase{"NoColon", "IN", "<null>", "IN", 1, 2},
        LabelCase{"OneColon", "EN:IN", "EN", "IN", 1, 2},
        LabelCase{"TwoColons", "A:B:C", "A:B", "C", 1, 1},
        LabelCase{"EndsWithColon", "EN:", "EN", "", 0, 0},
        LabelCase{"StartsWithColon", ":X", "", "X", 1, 1},
        LabelCase{"OnlyAColon", ":", "", "", 0, 0}, LabelCase{"Empty", "", "<null>", "", 0, 0},
        LabelCase{"TailOf31", "H:" + std::string(31, 't'), "H", std::string(31, 't'), 1, 31},
        LabelCase{"TailOf32", "H:" + std::string(32, 't'), "H", std::string(32, 't'), 1, 32},
        LabelCase{"TailOf40", "H:" + std::string(40, 't'), "H", std::string(40, 't'), 2, 32},
        // Only the tail is measured.
        LabelCase{"LongHeadShortTail", std::string(40, 'h') + ":T", std::string(40, 'h'), "T", 1,
                  1},
        LabelCase{"LongLabelWithoutColon", std::string(33, 'w'), "<null>", std::string(33, 'w'), 2,
                  32}),
    PrintLabelCase);

// The head "EN" must disappear when "PT" follows, or choice 1 would return a part of an older
// label. "Q:" then resets the measures to 0, in contrast to the outside texts, which keep their
// sizes when set to empty.
TEST(PinTest, NewLabelReplacesHeadAndTail) {
    CLDInputOutput pin;
    pin.SetLabel("EN:IN");
    pin.SetLabel("PT");
    EXPECT_EQ(pin.GetLabel(1), nullptr);
    EXPECT_STREQ(pin.GetLabel(0), "PT");
    EXPECT_STREQ(pin.GetLabel(2), "PT");
    pin.SetLabel("Q:");
    EXPECT_STREQ(pin.GetLabel(1), "Q");
    EXPECT_STREQ(pin.GetLabel(0), "");
    EXPECT_EQ(pin.GetLabelLines(), 0);
    EXPECT_EQ(pin.GetLabelWidth(), 0);
}

// A line count can be set without any text, and 0 is accepted even though a new pin starts at 1.
TEST(PinTest, LineCountsCanBeSet) {
    CLDInputOutput pin;
    pin.SetText1Lines(3);
    pin.SetText2Lines(0);
    EXPECT_EQ(pin.GetText1Lines(), 3);
    EXPECT_EQ(pin.GetText2Lines(), 0);
}

} // namespace

// The owned text of elements and rungs (absent, empty, short inside the object, long on the heap)
// the arena the elements of a program are created in, and the cells of a row.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "elements/Arena.h"
#include "elements/Cell.h"
#include "elements/Text.h"

namespace {

// Maps an absent text to a marker, so a comparison can tell it from an empty one; the text is
// dereferenced only when present.
std::string Show(const LDText& text) { return text ? std::string(*text) : "<null>"; }

TEST(TextTest, AbsentAndEmptyAreDifferent) {
    LDText absent;
    LDText empty(std::string_view(""));
    EXPECT_FALSE(absent);
    EXPECT_EQ(absent.get(), nullptr);
    ASSERT_TRUE(empty);
    ASSERT_NE(empty.get(), nullptr);
    EXPECT_STREQ(empty.get(), "");
    EXPECT_TRUE(empty->empty());
}

TEST(TextTest, EveryLengthAroundTheInlineLimitIsKeptExactly) {
    // The lengths crowd around 15 and 16, where storage is expected to change, and 1000 lies far
    // beyond. Letters repeat after 26, so a lost or shifted character shows up in the comparison.
    for (std::size_t n : {1u, 7u, 14u, 15u, 16u, 17u, 31u, 1000u}) {
        std::string value;
        for (std::size_t i = 0; i < n; ++i)
            value.push_back(static_cast<char>('a' + i % 26));
        LDText text(value);
        ASSERT_TRUE(text) << n;
        EXPECT_EQ(text->size(), n);
        // Building the string from the bare pointer stops at the first zero byte, so this also
        // proves the terminator sits right after character n.
        EXPECT_EQ(std::string(text.get()), value) << n;
        LDText copy(text);
        EXPECT_EQ(Show(copy), value) << n;
        // Compares addresses, not characters: two texts sharing one storage would pass the value
        // check above.
        EXPECT_NE(copy.get(), text.get()) << "a copy has its own characters";
        LDText moved(std::move(copy));
        EXPECT_EQ(Show(moved), value) << n;
        // Reading the moved-from object is intended: LDText promises absence here, where
        // std::string would leave the value unspecified.
        EXPECT_FALSE(copy) << "a moved-from text is absent";
    }
}

TEST(TextTest, ALongTextKeepsItsLengthThroughCopiesMovesAndReassignment) {
    // Lengths that need one, two, three and four bytes to be kept.
    for (std::size_t n : {200u, 70000u, 300000u, (1u << 24) + 3u}) {
        std::string value(n, 'x');
        value[n - 1] = 'y';
        LDText text(value);
        ASSERT_EQ(text->size(), n);
        EXPECT_EQ((*text).back(), 'y');
        LDText copy(text);
        EXPECT_EQ(copy->size(), n);
        LDText moved(std::move(copy));
        EXPECT_EQ(moved->size(), n);
        EXPECT_EQ(moved.size(), n);
        // A shorter long text in its place: the kept length follows it.
        moved = std::string(40, 'z');
        EXPECT_EQ(moved->size(), 40u);
        EXPECT_EQ(Show(moved), std::string(40, 'z'));
    }
    LDText absent;
    EXPECT_EQ(absent.size(), 0u);
    EXPECT_TRUE((*absent).empty());
}

TEST(TextTest, ALongTextInAnArenaReadsAsItsOwnAndItsCopyOutlivesTheArena) {
    // Around the inline limit, and a length that needs three bytes to be kept.
    for (std::size_t n : {15u, 16u, 40u, 70000u}) {
        std::string value(n, 'a');
        value[n - 1] = 'b';
        LDText copy;
        {
            LDArena arena;
            LDText text;
            text = std::string("old text longer than fifteen");
            text.AssignIn(&arena, value);
            ASSERT_TRUE(text);
            EXPECT_EQ(text->size(), n);
            EXPECT_EQ(Show(text), value);
            EXPECT_EQ(std::string(text.get()), value); // terminated
            LDText moved(std::move(text));
            EXPECT_EQ(Show(moved), value);
            copy = moved;
            // Reassigned, the text leaves the arena's room alone and takes its own.
            moved = std::string(20, 'z');
            EXPECT_EQ(Show(moved), std::string(20, 'z'));
        }
        EXPECT_EQ(Show(copy), value);
    }
    LDText noArena;
    noArena.AssignIn(nullptr, std::string(30, 'q'));
    EXPECT_EQ(Show(noArena), std::string(30, 'q'));
}

TEST(TextTest, ReassignmentBetweenShortLongAndAbsent) {
    LDText text(std::string_view("short"));
    text = std::string(40, 'L');
    EXPECT_EQ(Show(text), std::string(40, 'L'));
    text = std::string_view("tiny");
    EXPECT_EQ(Show(text), "tiny");
    text.reset();
    EXPECT_EQ(Show(text), "<null>");
    text = std::string(16, 'x');
    LDText other(std::string_view("abc"));
    other = text;
    EXPECT_EQ(Show(other), std::string(16, 'x'));
    other = LDText();
    EXPECT_EQ(Show(other), "<null>");
    LDText target(std::string(20, 'y'));
    // The target already holds 20 characters, so the move has to replace an existing value, not
    // just fill an absent one.
    target = std::move(text);
    EXPECT_EQ(Show(target), std::string(16, 'x'));
}

TEST(TextTest, AssigningAPartOfItselfKeepsTheCharacters) {
    // A short text read from the object's own storage, and a long one from its own allocation.
    LDText shortText(std::string_view("abcdefgh"));
    // The view points into the very object being assigned. Clearing or overwriting it before the
    // characters are taken would lose them; offset 2, length 4 of "abcdefgh" must give "cdef".
    shortText = shortText->view().substr(2, 4);
    EXPECT_EQ(Show(shortText), "cdef");
    LDText longText(std::string("0123456789abcdefghij"));
    longText = longText->view().substr(5, 12);
    EXPECT_EQ(Show(longText), "56789abcdefg");
    LDText self(std::string_view("same"));
    const LDText& alias = self;
    self = alias;
    EXPECT_EQ(Show(self), "same");
}

TEST(TextTest, TextsMayHoldLineEndsAndBlanks) {
    LDText text(std::string_view("two\nlines and blanks"));
    EXPECT_EQ(text->find('\n'), 3u);
    EXPECT_EQ(text->substr(4), "lines and blanks");
}

std::string Show(const LDShortText& text) { return text ? std::string(*text) : "<null>"; }

TEST(ShortTextTest, AbsentEmptyAndEveryLengthAroundTheInlineLimit) {
    LDShortText absent;
    EXPECT_FALSE(absent);
    EXPECT_EQ(absent.get(), nullptr);
    EXPECT_EQ(absent.size(), 0u);
    LDShortText empty;
    empty = std::string_view("");
    ASSERT_TRUE(empty);
    ASSERT_NE(empty.get(), nullptr);
    EXPECT_STREQ(empty.get(), "");
    EXPECT_TRUE(empty->empty());
    // 13 characters fit inside, 14 and more are kept apart; each is read back whole, with its
    // length and its terminating zero.
    for (std::size_t n : {1u, 12u, 13u, 14u, 15u, 16u, 33u, 70000u}) {
        std::string value;
        for (std::size_t i = 0; i < n; ++i)
            value.push_back(static_cast<char>('a' + i % 26));
        LDShortText text;
        text = value;
        ASSERT_TRUE(text) << n;
        EXPECT_EQ(text.size(), n);
        EXPECT_EQ(text->size(), n);
        EXPECT_EQ(std::string(text.get()), value) << n;
        EXPECT_EQ(Show(text), value) << n;
    }
}

TEST(ShortTextTest, ReassignmentBetweenShortLongAbsentAndPartsOfItself) {
    struct Step {
        const char* from; // null: the text is reset instead
        std::size_t pos;
        std::size_t count;
        const char* expected;
    };
    // Each step assigns text[pos, pos + count) of `from`; a from of "@" takes the part from the
    // text itself, inline or apart.
    const Step steps[] = {
        {"short", 0, 5, "short"},
        {"a text of twenty-one", 0, 21, "a text of twenty-one"},
        {"@", 2, 14, "text of twenty"},
        {"@", 5, 4, "of t"},
        {"@", 1, 2, "f "},
        {nullptr, 0, 0, "<null>"},
        {"thirteen char", 0, 13, "thirteen char"},
        {"fourteen chars", 0, 14, "fourteen chars"},
        {"@", 0, 13, "fourteen char"},
    };
    LDShortText text;
    for (const Step& step : steps) {
        if (step.from == nullptr) {
            text.reset();
        } else {
            const std::string_view from = step.from[0] == '@' ? *text : std::string_view(step.from);
            text = from.substr(step.pos, step.count);
        }
        EXPECT_EQ(Show(text), step.expected);
    }
}

// A short text is kept as a C string: its length is that of its characters up to the first
// zero, wherever the zero stands, whatever the characters around it (bytes with the high bit set,
// ones that differ from a zero by one).
TEST(ShortTextTest, ShortTextsOfBothKindsEndAtTheirFirstZero) {
    struct Case {
        std::string value;
        std::size_t length;
    };
    const Case cases[] = {
        {std::string("\0abc", 4), 0},
        {std::string("ab\0c", 4), 2},
        {std::string("abcdefg\0", 8), 7},
        {std::string("abcdefgh\0ij", 11), 8},
        {std::string("\x80\x81\xff\x01\x01\x7f\x80\x01\x01\0\x01", 11), 9},
        {std::string("\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01", 13), 13},
        {std::string("\xff\xfe\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80\x80", 15),
         15},
    };
    for (const Case& c : cases) {
        LDText text(std::string_view(c.value));
        EXPECT_EQ(text->size(), c.length);
        EXPECT_EQ(std::string(*text), c.value.substr(0, c.length));
        if (c.value.size() <= 13) {
            LDShortText shortText;
            shortText = std::string_view(c.value);
            EXPECT_EQ(shortText.size(), c.length);
            EXPECT_EQ(std::string(*shortText), c.value.substr(0, c.length));
        }
    }
}

TEST(ShortTextTest, SitsAtAnyAlignmentInFourteenBytes) {
    // An element keeps it between four-byte and one-byte fields.
    EXPECT_EQ(sizeof(LDShortText), 14u);
    EXPECT_EQ(alignof(LDShortText), 1u);
    struct Packed {
        int number;
        LDShortText text;
        char flags[2];
    };
    EXPECT_EQ(sizeof(Packed), 20u);
    Packed packed{};
    packed.text = std::string(40, 'p');
    EXPECT_EQ(Show(packed.text), std::string(40, 'p'));
}

TEST(TextLineTest, LinesOf32CharactersAtTheBoundaries) {
    std::string text;
    for (int i = 0; i < 70; ++i)
        text.push_back(static_cast<char>('0' + i % 75));
    struct Case {
        std::size_t length;
        long long index;
        std::size_t begin; // first character of the line
        std::size_t size;  // its characters, 0 for an empty line
    };
    const Case cases[] = {
        {0, 0, 0, 0},    {1, 0, 0, 1},          {31, 0, 0, 31},
        {32, 0, 0, 32},  {32, 1, 0, 0},         {33, 0, 0, 32},
        {33, 1, 32, 1},  {33, 2, 0, 0},         {63, 1, 32, 31},
        {64, 1, 32, 32}, {64, 2, 0, 0},         {65, 2, 64, 1},
        {70, -1, 0, 0},  {70, LLONG_MAX, 0, 0}, {70, LLONG_MAX / 32 + 1, 0, 0},
    };
    for (const Case& c : cases) {
        const LDTextLine line(std::string_view(text).substr(0, c.length), c.index);
        EXPECT_EQ(std::string(line.c_str()), text.substr(c.begin, c.size))
            << "length " << c.length << ", line " << c.index;
        EXPECT_EQ(line.size(), c.size);
        EXPECT_EQ(line.empty(), c.size == 0);
    }
    // An absent text has no line.
    EXPECT_TRUE(LDTextLine(*LDText(), 0).empty());
}

// Counts live objects through a counter owned by the test, which therefore has to outlive every
// object.
struct Counted {
    explicit Counted(int* live, int value) : m_live(live), m_value(value) { ++*m_live; }
    ~Counted() { --*m_live; }
    int* m_live;
    int m_value;
    double m_aligned = 0.0;
};

TEST(ArenaTest, ObjectsAreDistinctAlignedAndDestroyedByTheirOwner) {
    int live = 0;
    LDArena arena;
    std::vector<Counted*> objects;
    for (int i = 0; i < 100000; ++i)
        objects.push_back(arena.Create<Counted>(&live, i));
    EXPECT_EQ(live, 100000);
    // Values are checked only after all objects exist, so a later object overlapping an earlier
    // one would have changed its m_value.
    for (int i = 0; i < 100000; ++i) {
        ASSERT_EQ(objects[static_cast<std::size_t>(i)]->m_value, i);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(objects[static_cast<std::size_t>(i)]) %
                      alignof(Counted),
                  0u);
    }
    // Each object is destroyed while the arena still exists; the count returning to 0 shows that
    // Destroy runs the destructor.
    for (Counted* object : objects)
        LDArena::Destroy(object);
    EXPECT_EQ(live, 0);
}

TEST(ArenaTest, ARequestLargerThanABlockGetsRoomOfItsOwn) {
    LDArena arena;
    void* small = arena.Allocate(10, 8);
    // 5u << 20 is 5,242,880 bytes, requested between two small rooms to show that normal
    // allocation goes on afterwards.
    void* large = arena.Allocate(5u << 20, 16);
    void* after = arena.Allocate(10, 8);
    ASSERT_NE(large, nullptr);
    // Every byte of the large room is usable, and the rooms do not overlap.
    static_cast<unsigned char*>(large)[(5u << 20) - 1] = 1;
    auto* begin = static_cast<unsigned char*>(large);
    auto* end = begin + (5u << 20);
    for (void* p : {small, after}) {
        auto* q = static_cast<unsigned char*>(p);
        EXPECT_TRUE(q + 10 <= begin || q >= end);
    }
    EXPECT_GE(arena.GetReserved(), 5u << 20);
}

// A row's cells: they keep their order as the array grows, move into an arena at exactly their
// number, and a row that grows after that takes them back to the heap unchanged.
TEST(CellsTest, CellsKeepTheirOrderThroughGrowthAndTheArena) {
    LDArena arena;
    LDCells cells;
    const auto codeOf = [](std::size_t i) {
        return LDCell::Of(i % 2 == 0 ? LDWire::kLink : LDWire::kVertical);
    };
    const auto check = [&](std::size_t count) {
        ASSERT_EQ(cells.size(), count);
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(cells[i], codeOf(i)) << "cell " << i << " of " << count;
    };
    for (std::size_t i = 0; i < 1000; ++i)
        cells.push_back(codeOf(i));
    check(1000);
    cells.MoveTo(&arena);
    check(1000);
    EXPECT_EQ(cells.capacity(), 1000u);
    EXPECT_GE(arena.GetReserved(), 1000 * sizeof(LDCell));
    // The cells lie inside the arena's room now: a second move leaves them where they are.
    const LDCell* inArena = cells.begin();
    cells.MoveTo(&arena);
    EXPECT_EQ(cells.begin(), inArena);
    for (std::size_t i = 1000; i < 1500; ++i)
        cells.push_back(codeOf(i));
    check(1500);
    EXPECT_NE(cells.begin(), inArena);
    cells.shrink_to_fit();
    EXPECT_EQ(cells.capacity(), 1500u);
    check(1500);
}

TEST(CellsTest, CellsReservedInTheArenaStayThereUntilTheyOutgrowIt) {
    for (std::size_t count : {1u, 3u, 64u}) {
        LDArena arena;
        LDCells cells;
        cells.reserve_in(&arena, count);
        EXPECT_EQ(cells.capacity(), count);
        for (std::size_t i = 0; i < count; ++i)
            cells.push_back(LDCell::Of(i % 2 == 0 ? LDWire::kLink : LDWire::kFillerBlank));
        // Made in the arena: moving them there leaves them where they are.
        const LDCell* inArena = cells.begin();
        cells.MoveTo(&arena);
        EXPECT_EQ(cells.begin(), inArena);
        EXPECT_EQ(cells.capacity(), count);
        // One more moves them all to the heap, in order.
        cells.push_back(LDCell::Of(LDWire::kEndOfRung));
        ASSERT_EQ(cells.size(), count + 1);
        EXPECT_NE(cells.begin(), inArena);
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(cells[i], LDCell::Of(i % 2 == 0 ? LDWire::kLink : LDWire::kFillerBlank));
        EXPECT_EQ(cells.back(), LDCell::Of(LDWire::kEndOfRung));
    }
    // Without an arena nothing is reserved.
    LDCells none;
    none.reserve_in(nullptr, 8);
    EXPECT_EQ(none.capacity(), 0u);
}

TEST(CellsTest, AnEmptyRowTakesNoRoom) {
    LDArena arena;
    LDCells cells;
    cells.MoveTo(&arena);
    cells.shrink_to_fit();
    EXPECT_TRUE(cells.empty());
    EXPECT_EQ(cells.capacity(), 0u);
    EXPECT_EQ(arena.GetReserved(), 0u);
    cells.MoveTo(nullptr);
    cells.push_back(LDCell::Of(LDWire::kRail));
    EXPECT_EQ(cells.back(), LDCell::Of(LDWire::kRail));
}

} // namespace

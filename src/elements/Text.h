// LDText: an owned text that may be absent. Absent (null) and empty are different states. A text
// of up to 15 characters is kept inside the object (operand names mostly are), a longer one in an
// allocation of its own length. Either keeps its length (a short one in its last byte, a long one
// beside the pointer), so that its size and its slices cost nothing however often a drawing or
// the operand rings ask for them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "elements/Arena.h"

// A short text's inline form: the first tag + 1 bytes (at most 16) of two words, the
// characters up to the text's first zero, zeros after them, and in byte `tag` (the last) `tag`
// minus that length. text has at most `tag` characters. It is read whole before anything is
// written, so it may be a part of the text it replaces.
struct LDInlineForm {
    unsigned long long low;
    unsigned long long high;
    void StoreTo(char* out, std::size_t tag) const {
        std::memcpy(out, &low, 8);
        std::memcpy(out + 8, &high, tag + 1 - 8);
    }
};

inline LDInlineForm LDPackInline(std::string_view text, std::size_t tag) {
    using Word = unsigned long long;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && defined(__GNUC__)
    // The characters go into the words with loads that stay within the text (some overlapping),
    // not through a buffer: a copy made byte by byte and read back whole waits on its stores.
    const char* p = text.data();
    const std::size_t n = text.size();
    auto load8 = [](const char* at) {
        Word w;
        std::memcpy(&w, at, sizeof w);
        return w;
    };
    auto load4 = [](const char* at) {
        unsigned int w;
        std::memcpy(&w, at, sizeof w);
        return static_cast<Word>(w);
    };
    Word low = 0;
    Word high = 0;
    if (n >= 8) {
        low = load8(p);
        if (n > 8)
            high = load8(p + n - 8) >> (8 * (16 - n));
    } else if (n >= 4) {
        low = load4(p) | load4(p + n - 4) << (8 * (n - 4));
    } else if (n > 0) {
        low = static_cast<Word>(static_cast<unsigned char>(p[0])) |
              static_cast<Word>(static_cast<unsigned char>(p[n / 2])) << (8 * (n / 2)) |
              static_cast<Word>(static_cast<unsigned char>(p[n - 1])) << (8 * (n - 1));
    }
    // The lowest high bit set marks the first zero character exactly; byte `tag` is a zero.
    constexpr Word kOnes = 0x0101010101010101ULL;
    constexpr Word kHighs = 0x8080808080808080ULL;
    const Word lowZeros = (low - kOnes) & ~low & kHighs;
    const Word highZeros = (high - kOnes) & ~high & kHighs;
    const std::size_t length =
        lowZeros != 0 ? static_cast<std::size_t>(__builtin_ctzll(lowZeros)) / 8
                      : 8 + static_cast<std::size_t>(__builtin_ctzll(highZeros)) / 8;
    // The characters after the first zero are not the text's: zeros in their place.
    if (length < 8) {
        low &= length == 0 ? 0 : ~Word{0} >> (8 * (8 - length));
        high = 0;
    } else if (length == 8) {
        high = 0;
    } else {
        high &= ~Word{0} >> (8 * (16 - length));
    }
    high |= static_cast<Word>(tag - length) << (8 * (tag - 8));
    return LDInlineForm{low, high};
#else
    char copy[16] = {};
    std::memcpy(copy, text.data(), text.size());
    const std::size_t length = std::strlen(copy);
    std::memset(copy + length, 0, sizeof copy - length);
    copy[tag] = static_cast<char>(tag - length);
    LDInlineForm form;
    std::memcpy(&form.low, copy, 8);
    std::memcpy(&form.high, copy + 8, 8);
    return form;
#endif
}

class LDText {
  public:
    // Read access to a present text.
    class View {
      public:
        explicit View(std::string_view text) : m_text(text) {}
        std::size_t size() const { return m_text.size(); }
        bool empty() const { return m_text.empty(); }
        // Terminated: the characters are the owner's, which keeps a zero after them.
        const char* c_str() const { return m_text.data(); }
        std::string_view view() const { return m_text; }
        std::size_t find(char c) const { return view().find(c); }
        std::size_t rfind(char c) const { return view().rfind(c); }
        std::string substr(std::size_t pos, std::size_t count = std::string::npos) const {
            return std::string(view().substr(pos, count));
        }
        char operator[](std::size_t i) const { return m_text[i]; }

      private:
        std::string_view m_text;
    };
    class Arrow {
      public:
        explicit Arrow(std::string_view text) : m_view(text) {}
        const View* operator->() const { return &m_view; }

      private:
        View m_view;
    };

    LDText() { m_buf[kTag] = kNull; }
    LDText(std::string_view text) : LDText() { Assign(text); }
    LDText(const std::string& text) : LDText() { Assign(std::string_view(text)); }
    LDText(const LDText& other) : LDText() {
        if (other)
            Assign(*other);
    }
    LDText& operator=(const LDText& other) {
        if (this != &other) {
            if (other)
                Assign(*other);
            else
                reset();
        }
        return *this;
    }
    LDText(LDText&& other) noexcept {
        std::memcpy(m_buf, other.m_buf, sizeof m_buf);
        other.m_buf[kTag] = kNull;
    }
    LDText& operator=(LDText&& other) noexcept {
        if (this != &other) {
            reset();
            std::memcpy(m_buf, other.m_buf, sizeof m_buf);
            other.m_buf[kTag] = kNull;
        }
        return *this;
    }
    ~LDText() { reset(); }
    LDText& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }
    LDText& operator=(const std::string& text) {
        Assign(std::string_view(text));
        return *this;
    }

    // A copy of the text, a long one in the arena instead of an allocation of its own: the arena
    // must outlive this object and any it is moved to (a copy of it has its own allocation).
    // Without an arena, as an assignment.
    void AssignIn(LDArena* arena, std::string_view text) {
        if (arena == nullptr || text.size() <= kInlineMax) {
            Assign(text);
            return;
        }
        char* room = static_cast<char*>(arena->Allocate(text.size() + 1, 1));
        std::memcpy(room, text.data(), text.size());
        room[text.size()] = '\0';
        reset();
        SetOutOfLine(room, text.size(), kInArena);
    }

    explicit operator bool() const { return m_buf[kTag] != kNull; }
    void reset() {
        if (m_buf[kTag] == kHeap)
            delete[] HeapText();
        m_buf[kTag] = kNull;
    }
    // The text, or null when absent. A short text lives inside the object, so the pointer is
    // valid while the object is neither changed nor moved.
    const char* get() const {
        return Inline() ? m_buf : OutOfLine() ? HeapText() : nullptr;
    }
    // The text with its length (empty when absent: test the text first where that matters).
    Arrow operator->() const { return Arrow(**this); }
    std::string_view operator*() const {
        if (Inline())
            return std::string_view(m_buf, InlineLength(m_buf[kTag]));
        if (OutOfLine())
            return std::string_view(HeapText(), HeapLength());
        return std::string_view();
    }
    // The length of the text, 0 when absent.
    std::size_t size() const { return *this ? (**this).size() : 0; }
    // The text has an allocation of its own (it is neither inside the object nor in an arena).
    bool OwnsMemory() const { return m_buf[kTag] == kHeap; }
    // The object's bytes as two words, and whether the text is inline: the words of two inline
    // texts are equal exactly when the texts are (the characters, zeros, the length's byte).
    bool InlineWords(unsigned long long* first, unsigned long long* second) const {
        std::memcpy(first, m_buf, 8);
        std::memcpy(second, m_buf + 8, 8);
        return Inline();
    }

  private:
    // The last byte tells the state. Inline, it holds kInlineMax minus the text's length, so that
    // it is also the terminating zero of a text of kInlineMax characters; on the heap the first
    // bytes hold the pointer and bytes kLength to kTag - 1 the length, least significant byte
    // first.
    static constexpr std::size_t kTag = 15;
    static constexpr std::size_t kInlineMax = 15;
    static constexpr char kHeap = 16;
    static constexpr char kNull = 17;
    static constexpr char kInArena = 18; // out of line like kHeap, in memory it does not own
    static constexpr std::size_t kLength = 8;
    static_assert(sizeof(char*) <= kLength, "the pointer and the length share the buffer");

    bool Inline() const { return static_cast<unsigned char>(m_buf[kTag]) <= kInlineMax; }
    bool OutOfLine() const { return m_buf[kTag] == kHeap || m_buf[kTag] == kInArena; }
    static std::size_t InlineLength(char tag) {
        return kInlineMax - static_cast<unsigned char>(tag);
    }

    void SetOutOfLine(char* text, std::size_t size, char state) {
        std::memcpy(m_buf, &text, sizeof text);
        unsigned long long length = size;
        for (std::size_t i = kLength; i < kTag; ++i, length >>= 8)
            m_buf[i] = static_cast<char>(length & 0xFF);
        m_buf[kTag] = state;
    }

    char* HeapText() const {
        char* text;
        std::memcpy(&text, m_buf, sizeof text);
        return text;
    }

    std::size_t HeapLength() const {
        unsigned long long length = 0;
        for (std::size_t i = kTag; i-- > kLength;)
            length = length << 8 | static_cast<unsigned char>(m_buf[i]);
        return static_cast<std::size_t>(length);
    }

    void Assign(std::string_view text) {
        if (text.size() <= kInlineMax) {
            // A short text is read as a C string, up to its first zero.
            const LDInlineForm form = LDPackInline(text, kTag);
            reset();
            form.StoreTo(m_buf, kTag);
            return;
        }
        char* heap = new char[text.size() + 1];
        std::memcpy(heap, text.data(), text.size());
        heap[text.size()] = '\0';
        reset();
        SetOutOfLine(heap, text.size(), kHeap);
    }

    alignas(char*) char m_buf[16];
};

inline const char* TextOrNull(const LDText& text) {
    return text.get();
}

// LDShortText: an owned text that may be absent, as LDText, in 14 bytes of any alignment, so
// that it can sit between smaller fields without padding: up to 13 characters inside (operand
// names mostly are), their length in the last byte, a longer text in an allocation of its own,
// which keeps its length (a std::size_t) right before its characters.
class LDShortText {
  public:
    LDShortText() { m_buf[kTag] = kNull; }
    LDShortText(const LDShortText&) = delete;
    LDShortText& operator=(const LDShortText&) = delete;
    ~LDShortText() { reset(); }

    LDShortText& operator=(std::string_view text) {
        if (text.size() <= kInlineMax) {
            // A short text is read as a C string, up to its first zero.
            const LDInlineForm form = LDPackInline(text, kTag);
            reset();
            form.StoreTo(m_buf, kTag);
            return *this;
        }
        // The copy is made before the old text, which text may be, goes.
        const std::size_t length = text.size();
        char* block = static_cast<char*>(::operator new(kLength + length + 1));
        std::memcpy(block, &length, kLength);
        std::memcpy(block + kLength, text.data(), length);
        block[kLength + length] = '\0';
        reset();
        std::memcpy(m_buf, &block, sizeof block);
        m_buf[kTag] = kHeap;
        return *this;
    }

    explicit operator bool() const { return m_buf[kTag] != kNull; }
    void reset() {
        if (m_buf[kTag] == kHeap)
            ::operator delete(Block());
        m_buf[kTag] = kNull;
    }
    // The text, or null when absent. A short text lives inside the object, so the pointer is
    // valid while the object is neither changed nor moved.
    const char* get() const {
        return Inline() ? m_buf : m_buf[kTag] == kHeap ? Block() + kLength : nullptr;
    }
    // The text with its length (empty when absent: test the text first where that matters).
    std::string_view operator*() const {
        if (Inline())
            return std::string_view(m_buf, kInlineMax - static_cast<unsigned char>(m_buf[kTag]));
        if (m_buf[kTag] == kNull)
            return std::string_view();
        std::size_t length;
        std::memcpy(&length, Block(), kLength);
        return std::string_view(Block() + kLength, length);
    }
    LDText::Arrow operator->() const { return LDText::Arrow(**this); }
    std::size_t size() const { return (**this).size(); }
    // The text has an allocation of its own (it is not inside the object).
    bool OwnsMemory() const { return m_buf[kTag] == kHeap; }
    // As LDText::InlineWords: the object's 14 bytes as two words that overlap by two bytes.
    bool InlineWords(unsigned long long* first, unsigned long long* second) const {
        std::memcpy(first, m_buf, 8);
        std::memcpy(second, m_buf + 6, 8);
        return Inline();
    }

  private:
    // The last byte tells the state. Inline, it holds kInlineMax minus the text's length, so
    // that it is also the terminating zero of a text of kInlineMax characters; on the heap the
    // first bytes hold the allocation's address.
    static constexpr std::size_t kTag = 13;
    static constexpr std::size_t kInlineMax = 13;
    static constexpr char kHeap = 14;
    static constexpr char kNull = 15;
    static constexpr std::size_t kLength = sizeof(std::size_t);
    static_assert(sizeof(char*) <= kTag, "the address fits before the tag");

    bool Inline() const { return static_cast<unsigned char>(m_buf[kTag]) <= kInlineMax; }

    char* Block() const {
        char* block;
        std::memcpy(&block, m_buf, sizeof block);
        return block;
    }

    char m_buf[14];
};

inline const char* TextOrNull(const LDShortText& text) {
    return text.get();
}

// Text line `index` of a text: the slice of at most 32 characters that starts at character
// 32 x index, copied with a terminating zero; empty past the text's end and for a negative index.
// Taken straight from the text's kept length, a line costs its own characters only.
class LDTextLine {
  public:
    static constexpr std::size_t kChars = 32;

    LDTextLine(std::string_view text, long long index) {
        // index <= size / 32 keeps 32 x index within the text and free of overflow.
        if (index >= 0 && static_cast<unsigned long long>(index) <= text.size() / kChars) {
            const std::size_t begin = static_cast<std::size_t>(index) * kChars;
            m_nSize = std::min(kChars, text.size() - begin);
            if (m_nSize != 0)
                std::memcpy(m_chars, text.data() + begin, m_nSize);
        }
        m_chars[m_nSize] = '\0';
    }
    const char* c_str() const { return m_chars; }
    std::size_t size() const { return m_nSize; }
    bool empty() const { return m_nSize == 0; }

  private:
    char m_chars[kChars + 1];
    std::size_t m_nSize = 0;
};

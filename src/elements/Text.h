// LDText: an owned text that may be absent. Absent (null) and empty are different states. A text
// of up to 15 characters is kept inside the object (operand names mostly are), a longer one in an
// allocation of its own length. A long text keeps its length beside the pointer, so that its size
// and its slices cost nothing however often a drawing asks for them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "elements/Arena.h"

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
        return m_buf[kTag] == kInline ? m_buf : OutOfLine() ? HeapText() : nullptr;
    }
    // The text with its length (empty when absent: test the text first where that matters).
    Arrow operator->() const { return Arrow(**this); }
    std::string_view operator*() const {
        if (OutOfLine())
            return std::string_view(HeapText(), HeapLength());
        if (m_buf[kTag] == kNull)
            return std::string_view();
        return std::string_view(m_buf); // at most kInlineMax characters to count
    }
    // The length of the text, 0 when absent.
    std::size_t size() const { return *this ? (**this).size() : 0; }

  private:
    // The last byte tells the state. Inline, it is also the terminating zero of a text of
    // kInlineMax characters; on the heap the first bytes hold the pointer and bytes kLength to
    // kTag - 1 the length, least significant byte first.
    static constexpr std::size_t kTag = 15;
    static constexpr std::size_t kInlineMax = 15;
    static constexpr char kInline = 0;
    static constexpr char kHeap = 1;
    static constexpr char kNull = 2;
    static constexpr char kInArena = 3; // out of line like kHeap, in memory it does not own
    static constexpr std::size_t kLength = 8;
    static_assert(sizeof(char*) <= kLength, "the pointer and the length share the buffer");

    bool OutOfLine() const { return m_buf[kTag] == kHeap || m_buf[kTag] == kInArena; }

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
            // text may point into this object's own inline text: move, then terminate.
            char copy[kInlineMax + 1];
            std::memcpy(copy, text.data(), text.size());
            reset();
            std::memcpy(m_buf, copy, text.size());
            std::memset(m_buf + text.size(), 0, sizeof m_buf - text.size());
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
// names mostly are), a longer text in an allocation of its own, which keeps its length (a
// std::size_t) right before its characters.
class LDShortText {
  public:
    LDShortText() { m_buf[kTag] = kNull; }
    LDShortText(const LDShortText&) = delete;
    LDShortText& operator=(const LDShortText&) = delete;
    ~LDShortText() { reset(); }

    LDShortText& operator=(std::string_view text) {
        if (text.size() <= kInlineMax) {
            // text may be this object's own inline text: copy, then terminate.
            char copy[kInlineMax + 1];
            std::memcpy(copy, text.data(), text.size());
            reset();
            std::memcpy(m_buf, copy, text.size());
            std::memset(m_buf + text.size(), 0, sizeof m_buf - text.size());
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
        return m_buf[kTag] == kInline ? m_buf : m_buf[kTag] == kHeap ? Block() + kLength : nullptr;
    }
    // The text with its length (empty when absent: test the text first where that matters).
    std::string_view operator*() const {
        if (m_buf[kTag] == kInline)
            return std::string_view(m_buf); // at most kInlineMax characters to count
        if (m_buf[kTag] == kNull)
            return std::string_view();
        std::size_t length;
        std::memcpy(&length, Block(), kLength);
        return std::string_view(Block() + kLength, length);
    }
    LDText::Arrow operator->() const { return LDText::Arrow(**this); }
    std::size_t size() const { return (**this).size(); }

  private:
    // The last byte tells the state. Inline, it is also the terminating zero of a text of
    // kInlineMax characters; on the heap the first bytes hold the allocation's address.
    static constexpr std::size_t kTag = 13;
    static constexpr std::size_t kInlineMax = 13;
    static constexpr char kInline = 0;
    static constexpr char kHeap = 1;
    static constexpr char kNull = 2;
    static constexpr std::size_t kLength = sizeof(std::size_t);
    static_assert(sizeof(char*) <= kTag, "the address fits before the tag");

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

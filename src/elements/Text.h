// LDText: an owned text that may be absent. Absent (null) and empty are different states. A text
// of up to 15 characters is kept inside the object (operand names mostly are), a longer one in an
// allocation of its own length.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

class LDText {
  public:
    // Read access to a present text.
    class View {
      public:
        explicit View(const char* text) : m_text(text) {}
        std::size_t size() const { return std::strlen(m_text); }
        bool empty() const { return *m_text == '\0'; }
        const char* c_str() const { return m_text; }
        std::string_view view() const { return m_text; }
        std::size_t find(char c) const { return view().find(c); }
        std::size_t rfind(char c) const { return view().rfind(c); }
        std::string substr(std::size_t pos, std::size_t count = std::string::npos) const {
            return std::string(view().substr(pos, count));
        }
        char operator[](std::size_t i) const { return m_text[i]; }

      private:
        const char* m_text;
    };
    class Arrow {
      public:
        explicit Arrow(const char* text) : m_view(text) {}
        const View* operator->() const { return &m_view; }

      private:
        View m_view;
    };

    LDText() { m_buf[kTag] = kNull; }
    LDText(std::string_view text) : LDText() { Assign(text); }
    LDText(const std::string& text) : LDText() { Assign(std::string_view(text)); }
    LDText(const LDText& other) : LDText() {
        if (other)
            Assign(other.get());
    }
    LDText& operator=(const LDText& other) {
        if (this != &other) {
            if (other)
                Assign(other.get());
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

    explicit operator bool() const { return m_buf[kTag] != kNull; }
    void reset() {
        if (m_buf[kTag] == kHeap)
            delete[] HeapText();
        m_buf[kTag] = kNull;
    }
    // The text, or null when absent. A short text lives inside the object, so the pointer is
    // valid while the object is neither changed nor moved.
    const char* get() const {
        return m_buf[kTag] == kInline ? m_buf : m_buf[kTag] == kHeap ? HeapText() : nullptr;
    }
    Arrow operator->() const { return Arrow(get()); }
    std::string_view operator*() const { return get(); }

  private:
    // The last byte tells the state. Inline, it is also the terminating zero of a text of
    // kInlineMax characters; on the heap the first bytes hold the pointer.
    static constexpr std::size_t kTag = 15;
    static constexpr std::size_t kInlineMax = 15;
    static constexpr char kInline = 0;
    static constexpr char kHeap = 1;
    static constexpr char kNull = 2;

    char* HeapText() const {
        char* text;
        std::memcpy(&text, m_buf, sizeof text);
        return text;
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
        std::memcpy(m_buf, &heap, sizeof heap);
        m_buf[kTag] = kHeap;
    }

    alignas(char*) char m_buf[16];
};

inline const char* TextOrNull(const LDText& text) {
    return text.get();
}

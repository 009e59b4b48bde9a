// LDText: an owned text that may be absent. Absent (null) and empty are different states; the
// text is kept in an allocation of its own length, so an element without texts pays one pointer
// per text.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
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

    LDText() = default;
    LDText(std::string_view text) { Assign(text); }
    LDText(const std::string& text) { Assign(text); }
    LDText(const LDText& other) {
        if (other)
            Assign(other.m_text.get());
    }
    LDText& operator=(const LDText& other) {
        if (this != &other) {
            if (other)
                Assign(other.m_text.get());
            else
                reset();
        }
        return *this;
    }
    LDText(LDText&&) noexcept = default;
    LDText& operator=(LDText&&) noexcept = default;
    LDText& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }
    LDText& operator=(const std::string& text) {
        Assign(text);
        return *this;
    }

    explicit operator bool() const { return m_text != nullptr; }
    void reset() { m_text.reset(); }
    const char* get() const { return m_text.get(); }
    Arrow operator->() const { return Arrow(m_text.get()); }
    std::string_view operator*() const { return m_text.get(); }

  private:
    void Assign(std::string_view text) {
        auto copy = std::make_unique<char[]>(text.size() + 1);
        std::memcpy(copy.get(), text.data(), text.size());
        copy[text.size()] = '\0';
        m_text = std::move(copy);
    }

    std::unique_ptr<char[]> m_text;
};

inline const char* TextOrNull(const LDText& text) {
    return text.get();
}

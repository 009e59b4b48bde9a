// Conversion of what the library writes (8-bit text in the host's code page) to UTF-8.
#pragma once

#include <memory>
#include <string>

namespace ldcli {

// Whether the code page is known; false with a reason in *error.
bool CanRecode(const std::string& codePage, std::string* error);

// Converts a stream of bytes in one code page to UTF-8, piece by piece. The code pages meant here
// are 8-bit, so a piece may end anywhere.
class Recoder {
  public:
    explicit Recoder(const std::string& codePage);
    ~Recoder();
    Recoder(const Recoder&) = delete;
    Recoder& operator=(const Recoder&) = delete;

    bool IsOpen() const;
    // Appends the UTF-8 of the bytes to *utf8 (which is cleared first). False with a reason in
    // *error when a byte has no character in the code page; offset counts the bytes of earlier
    // calls too.
    bool Convert(const char* bytes, std::size_t size, std::string* utf8, std::string* error);

  private:
    struct State;
    std::unique_ptr<State> m_state;
    std::string m_codePage;
    unsigned long long m_offset = 0;
};

} // namespace ldcli

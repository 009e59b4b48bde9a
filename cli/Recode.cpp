/*
 * Converts text from an 8-bit code page to UTF-8 through iconv when the build defines
 * LDGRAPH_HAVE_ICONV. CanRecode and RecodeToUtf8 each open their own Converter, so no state is
 * kept between calls. Without iconv both functions still exist but fail with a message, so callers
 * need no conditional code.
 */
#include "Recode.h"

#if defined(LDGRAPH_HAVE_ICONV)
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iconv.h>
#include <vector>
#endif

namespace ldcli {

#if defined(LDGRAPH_HAVE_ICONV)

namespace {

// One conversion descriptor, closed on every way out.
class Converter {
  public:
    explicit Converter(const std::string& codePage) : m_cd(iconv_open("UTF-8", codePage.c_str())) {}
    ~Converter() {
        if (IsOpen())
            iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as -1 cast to the handle type, not as null, so a null test would
    // take a failed open for a good one.
    bool IsOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return m_cd; }

  private:
    iconv_t m_cd;
};

} // namespace

bool CanRecode(const std::string& codePage, std::string* error) {
    Converter converter(codePage);
    if (!converter.IsOpen()) {
        *error = "unknown code page '" + codePage + "'";
        return false;
    }
    return true;
}

bool RecodeToUtf8(const std::string& codePage, const std::string& bytes, std::string* utf8,
                  std::string* error) {
    Converter converter(codePage);
    if (!converter.IsOpen()) {
        *error = "unknown code page '" + codePage + "'";
        return false;
    }
    utf8->clear();
    std::vector<char> in(bytes.begin(), bytes.end());
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    std::vector<char> out(4096);
    // Each call fills at most 4096 output bytes. E2BIG only says that the buffer is full, so the
    // loop goes on: 5000 ASCII bytes take two rounds, 4096 and then 904.
    while (inLeft > 0) {
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        std::size_t rc = iconv(converter.Get(), &inPtr, &inLeft, &outPtr, &outLeft);
        utf8->append(out.data(), out.size() - outLeft);
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // iconv leaves inPtr at the start of the sequence it could not convert, so the count
            // of bytes consumed is its offset.
            std::size_t offset = in.size() - inLeft;
            unsigned value = offset < bytes.size() ? static_cast<unsigned char>(bytes[offset]) : 0;
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02X", value);
            *error = "byte " + std::string(hex) + " hex at offset " + std::to_string(offset) +
                     " has no character in " + codePage;
            return false;
        }
    }
    return true;
}

#else

bool CanRecode(const std::string&, std::string* error) {
    *error = "--encoding is not available: this build has no iconv";
    return false;
}

bool RecodeToUtf8(const std::string&, const std::string&, std::string*, std::string* error) {
    *error = "--encoding is not available: this build has no iconv";
    return false;
}

#endif

} // namespace ldcli

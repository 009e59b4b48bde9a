/*
 * Converts 8-bit text to UTF-8 through iconv or, in a build without it, refuses with a reason, so
 * that callers need no conditional code. A Recoder holds one conversion descriptor from
 * construction to destruction; a failed open is kept as a state that IsOpen reports and Convert
 * turns into an error.
 */
#include "Recode.h"

#include <cstdio>

#if defined(LDGRAPH_HAVE_ICONV)
#include <cerrno>
#include <iconv.h>
#endif

namespace ldcli {

#if defined(LDGRAPH_HAVE_ICONV)

struct Recoder::State {
    // iconv_open returns this same value on failure, so a closed state needs no flag of its own.
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
};

bool CanRecode(const std::string& codePage, std::string* error) {
    Recoder recoder(codePage);
    if (!recoder.IsOpen()) {
        *error = "unknown code page '" + codePage + "'";
        return false;
    }
    return true;
}

Recoder::Recoder(const std::string& codePage) : m_state(new State), m_codePage(codePage) {
    m_state->cd = iconv_open("UTF-8", codePage.c_str());
}

Recoder::~Recoder() {
    if (IsOpen())
        iconv_close(m_state->cd);
}

bool Recoder::IsOpen() const {
    return m_state->cd != reinterpret_cast<iconv_t>(-1);
}

bool Recoder::Convert(const char* bytes, std::size_t size, std::string* utf8, std::string* error) {
    utf8->clear();
    if (!IsOpen()) {
        *error = "unknown code page '" + m_codePage + "'";
        return false;
    }
    char* in = const_cast<char*>(bytes);
    std::size_t inLeft = size;
    char out[16384];
    while (inLeft > 0) {
        char* outPtr = out;
        std::size_t outLeft = sizeof out;
        std::size_t rc = iconv(m_state->cd, &in, &inLeft, &outPtr, &outLeft);
        utf8->append(out, sizeof out - outLeft);
        // E2BIG only means that out is full: the loop goes on from where in stopped, with the
        // buffer free again. Other errors end the conversion at the byte that in points to.
        if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // With 1000 bytes from earlier calls, size 100 and inLeft 60, the offset is 1040.
            unsigned long long offset = m_offset + (size - inLeft);
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02X",
                          static_cast<unsigned>(static_cast<unsigned char>(*in)));
            *error = "byte " + std::string(hex) + " hex at offset " + std::to_string(offset) +
                     " has no character in " + m_codePage;
            return false;
        }
    }
    m_offset += size;
    return true;
}

#else

struct Recoder::State {};

bool CanRecode(const std::string&, std::string* error) {
    *error = "--encoding is not available: this build has no iconv";
    return false;
}

Recoder::Recoder(const std::string& codePage) : m_state(new State), m_codePage(codePage) {}
Recoder::~Recoder() = default;
bool Recoder::IsOpen() const {
    return false;
}
bool Recoder::Convert(const char*, std::size_t, std::string*, std::string* error) {
    *error = "--encoding is not available: this build has no iconv";
    return false;
}

#endif

} // namespace ldcli

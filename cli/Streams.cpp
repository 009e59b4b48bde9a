/*
 * Moves output bytes through a chain of sinks, each doing its own change and handing the result to
 * the next. A false from a later sink travels back up through the Write calls, and PumpFile stops
 * reading on it. Finish runs down the same chain once the bytes are over; without it a held
 * carriage return or bytes still in the stream's buffer would not come out.
 */
#include "Streams.h"

#include <cerrno>
#include <vector>

namespace ldcli {

bool StreamSink::Write(const char* bytes, std::size_t size) {
    if (m_error != 0)
        return false;
    // Cleared so that a stale errno is not taken for this failure. EIO fills in when none is set,
    // which keeps m_error nonzero and later calls refused.
    errno = 0;
    if (size > 0 && std::fwrite(bytes, 1, size, m_stream) != size) {
        m_error = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

bool StreamSink::Finish() {
    if (m_error != 0)
        return false;
    errno = 0;
    // The stream may buffer, so a full disk or closed pipe can show up first here, after Write
    // returned true.
    if (std::fflush(m_stream) != 0) {
        m_error = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

// Held bytes outlive the call, so a line may be split anywhere. For "a \r" then "\n", the first
// piece passes "a" and holds " \r"; the second drops the blank and writes "\r\n".
bool TrailingBlankSink::Write(const char* bytes, std::size_t size) {
    std::size_t start = 0; // first byte of the run of ordinary bytes not yet passed on
    for (std::size_t i = 0; i < size; ++i) {
        char c = bytes[i];
        bool blank = c == ' ' || c == '\t';
        if (!blank && c != '\r' && c != '\n')
            continue;
        if (i > start) {
            // Ordinary bytes follow whatever was held: it did not end the line.
            if (!m_held.empty() && !m_next->Write(m_held.data(), m_held.size()))
                return false;
            m_held.clear();
            if (!m_next->Write(bytes + start, i - start))
                return false;
        }
        start = i + 1;
        bool heldReturn = !m_held.empty() && m_held.back() == '\r';
        if (c == '\n') {
            // The line ends: its blanks go, a carriage return before the line feed stays.
            m_held.clear();
            if (!m_next->Write(heldReturn ? "\r\n" : "\n", heldReturn ? 2 : 1))
                return false;
            continue;
        }
        // Flushing here keeps at most one carriage return in m_held, always last, which is why
        // testing back() is enough.
        if (heldReturn) {
            // A carriage return that no line feed follows is an ordinary byte.
            if (!m_next->Write(m_held.data(), m_held.size()))
                return false;
            m_held.clear();
        }
        m_held.push_back(c);
    }
    if (size > start) {
        if (!m_held.empty() && !m_next->Write(m_held.data(), m_held.size()))
            return false;
        m_held.clear();
        return m_next->Write(bytes + start, size - start);
    }
    return true;
}

bool TrailingBlankSink::Finish() {
    // A carriage return at the very end ends no line: it and the blanks before it stay.
    bool heldReturn = !m_held.empty() && m_held.back() == '\r';
    if (heldReturn && !m_next->Write(m_held.data(), m_held.size()))
        return false;
    m_held.clear();
    return m_next->Finish();
}

bool GlyphSink::Pass(const char* bytes, std::size_t size) {
    if (size == 0)
        return true;
    if (m_recoder == nullptr)
        return m_next->Write(bytes, size);
    if (!m_recoder->Convert(bytes, size, &m_converted, &m_recodeError))
        return false;
    return m_next->Write(m_converted.data(), m_converted.size());
}

bool GlyphSink::Write(const char* bytes, std::size_t size) {
    if (m_map == nullptr)
        return Pass(bytes, size);
    std::size_t start = 0;
    for (std::size_t i = 0; i < size; ++i) {
        unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (!m_map->mapped[byte])
            continue;
        const std::string& glyph = m_map->text[byte];
        // The glyph text skips the recoder and goes straight to the next sink, since it is already
        // in its final form.
        if (!Pass(bytes + start, i - start) ||
            (!glyph.empty() && !m_next->Write(glyph.data(), glyph.size())))
            return false;
        start = i + 1;
    }
    return Pass(bytes + start, size - start);
}

bool PumpFile(const std::string& path, ByteSink* sink, int* cause) {
    *cause = 0;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        *cause = errno;
        return false;
    }
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    for (;;) {
        std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
        if (got > 0 && !sink->Write(buffer.data(), got)) {
            ok = false;
            break;
        }
        // A short count means end of file or an error. A file of exactly 65536 bytes takes a
        // second read that gets 0.
        if (got < buffer.size()) {
            if (std::ferror(file)) {
                *cause = errno != 0 ? errno : EIO;
                ok = false;
            }
            break;
        }
    }
    std::fclose(file);
    // After a failure the sink is not finished, so what it holds stays unwritten.
    return ok && sink->Finish();
}

} // namespace ldcli

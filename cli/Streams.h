// The bytes of a drawing or cross-reference on their way from the library to their destination,
// piece by piece (never the whole output at once): trailing blanks dropped, placeholder glyphs
// turned into their UTF-8 characters, the code page converted.
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "Recode.h"

namespace ldcli {

class ByteSink {
  public:
    virtual ~ByteSink() = default;
    // False when the bytes cannot go on; the sink that failed keeps the reason.
    virtual bool Write(const char* bytes, std::size_t size) = 0;
    // The end of the bytes: whatever a sink still holds goes on.
    virtual bool Finish() = 0;
};

// Writes to a stream; a failure keeps its errno.
class StreamSink : public ByteSink {
  public:
    explicit StreamSink(std::FILE* stream) : m_stream(stream) {}
    bool Write(const char* bytes, std::size_t size) override;
    bool Finish() override;
    int Error() const { return m_error; }

  private:
    std::FILE* m_stream;
    int m_error = 0;
};

// Drops the blanks and tabs that end a line (before a line feed, a carriage return and line
// feed, or the end of the bytes).
class TrailingBlankSink : public ByteSink {
  public:
    explicit TrailingBlankSink(ByteSink* next) : m_next(next) {}
    bool Write(const char* bytes, std::size_t size) override;
    bool Finish() override;

  private:
    ByteSink* m_next;
    std::string m_held; // blanks (and a carriage return) held until the line shows if they end it
};

// Bytes that stand for a glyph or a text character of several bytes: each such byte is replaced
// by what it stands for (its UTF-8 character, or nothing for the second cell of a wide
// character); the other bytes go through the recoder first when there is one.
struct GlyphMap {
    std::array<std::string, 256> text;
    std::array<bool, 256> mapped{};

    void Set(unsigned char byte, const std::string& standsFor) {
        text[byte] = standsFor;
        mapped[byte] = true;
    }
};

class GlyphSink : public ByteSink {
  public:
    // map may be null (no placeholders), recoder may be null (bytes pass as they are).
    GlyphSink(const GlyphMap* map, Recoder* recoder, ByteSink* next)
        : m_map(map), m_recoder(recoder), m_next(next) {}
    bool Write(const char* bytes, std::size_t size) override;
    bool Finish() override { return m_next->Finish(); }
    const std::string& RecodeError() const { return m_recodeError; }

  private:
    bool Pass(const char* bytes, std::size_t size);

    const GlyphMap* m_map;
    Recoder* m_recoder;
    ByteSink* m_next;
    std::string m_converted;
    std::string m_recodeError;
};

// Reads a file in pieces into a sink. False when the file cannot be read (errno in *cause, 0
// when the sink refused).
bool PumpFile(const std::string& path, ByteSink* sink, int* cause);

} // namespace ldcli

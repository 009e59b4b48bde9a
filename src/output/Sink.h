// Writing to an output stream with the cause of a failure kept: the system's error number of the
// first write, flush or close that failed.
#pragma once

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/Outcome.h"

class LDSink {
  public:
    // owns: the sink closes the file when it goes without Close (a failure that unwinds, such
    // as running out of memory half-way), so no output stays open.
    explicit LDSink(std::FILE* file, bool owns = false) : m_pFile(file), m_bOwns(owns) {}
    ~LDSink() {
        if (m_bOwns && m_pFile != nullptr)
            std::fclose(m_pFile);
    }
    LDSink(const LDSink&) = delete;
    LDSink& operator=(const LDSink&) = delete;

    // Writes the text, then a line end when newline is set. The stream's buffer collects the
    // lines; the writers flush at the ends of folios or listings, so that what a reader of the
    // file sees grows by whole folios, without one write call per line.
    void Write(const std::string& text, bool newline) { Write(text.data(), text.size(), newline); }
    void Write(const char* text, std::size_t length, bool newline) {
        if (m_bFailed)
            return;
        errno = 0;
        if ((length > 0 && std::fwrite(text, 1, length, m_pFile) != length) ||
            (newline && std::fputc('\n', m_pFile) == EOF))
            Fail();
        m_nPending += length + (newline ? 1 : 0);
    }
    // Hands what was written to the file.
    void Flush() {
        m_nPending = 0;
        if (m_bFailed)
            return;
        errno = 0;
        if (std::fflush(m_pFile) != 0)
            Fail();
    }
    // Bytes written since the last flush.
    std::size_t Pending() const { return m_nPending; }
    // The outcome so far; a failure carries its errno.
    LDOutcome Outcome() const {
        return m_bFailed ? LDOutcome::Failed(LDCause::kCannotWrite, m_nError) : LDOutcome::Done();
    }
    // Closes the file and gives the outcome of everything written, the close included.
    LDOutcome Close() {
        // Flushed first: not every C library reports from fclose a write that fails as it
        // empties the buffer.
        Flush();
        if (std::ferror(m_pFile) != 0 && !m_bFailed)
            Fail();
        errno = 0;
        const int closed = std::fclose(m_pFile);
        m_pFile = nullptr;
        if (closed != 0 && !m_bFailed)
            Fail();
        return Outcome();
    }

  private:
    void Fail() {
        m_bFailed = true;
        m_nError = errno != 0 ? errno : EIO;
    }
    std::FILE* m_pFile;
    bool m_bOwns;
    int m_nError = 0;
    bool m_bFailed = false;
    std::size_t m_nPending = 0;
};

// Opens the output file at path for writing in text mode; the failure says why (kNullPath, or
// kCannotCreate with the system's error number).
inline LDOutcome OpenOutputFile(const char* path, std::FILE** file) {
    *file = nullptr;
    if (path == nullptr)
        return LDOutcome::Failed(LDCause::kNullPath);
    errno = 0;
    *file = std::fopen(path, "w");
    if (*file == nullptr)
        return LDOutcome::Failed(LDCause::kCannotCreate, errno != 0 ? errno : ENOENT);
    return LDOutcome::Done();
}

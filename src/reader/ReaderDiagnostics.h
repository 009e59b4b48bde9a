// What the reader keeps to say where it met what it did not understand: the line and column of
// the characters of its window, the header's lines, and what one token showed while it was cut.
// On a clean file this costs one scan for line ends per window and a few stores per token.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "program/Diagnostics.h"

class CLDProg;
class CLDRung;

// A place in the file: line and column, from 1 (0 when not known).
struct LDTextPosition {
    long long line = 0;
    long long column = 0;
};

// A text as a diagnostic quotes it: at most 32 characters, line ends and other control
// characters written as escapes, so that the message stays on one line.
std::string LDQuote(const char* text, std::size_t length);
std::string LDQuote(const std::string& text);

// The places of the characters of the reading window. The window holds the body of the file with
// its zero bytes dropped. A clean file needs no place, so the line ends are counted only once a
// place is asked for: then the file is opened again, its header skipped as before and the part of
// the body before the window read again, and from there on the line ends are counted as the
// window moves on. A body that cannot be read again (a pipe, or one not found after a header) has
// its line ends counted from the start.
class LDReadingPlace {
  public:
    // The body starts at this line and column, at this byte offset of the file. afterHeader: it
    // follows the "BOF" piece of the file at path, which file reads.
    void Start(long long line, long long column, long long offset, std::FILE* file,
               const char* path, bool afterHeader);
    // A fresh read of count bytes stands at window[at...]. Drops its zero bytes (texts are C
    // strings) and reports each one; returns how many characters are left.
    std::size_t DropZeroBytes(char* window, std::size_t at, std::size_t count, LDDiagnostics* out);
    // The first count characters of the window are done with; the window moves on past them.
    void Consume(const char* window, std::size_t count);
    // The place of the character at window[index]; line 0 when it cannot be known.
    LDTextPosition At(const char* window, std::size_t index);
    // Keeps what is needed to tell the place of window[index] after the window has moved on;
    // Parked tells it. One place is parked at a time.
    void Park(const char* window, std::size_t index);
    LDTextPosition Parked();

  private:
    // Counts the line ends of the body before the window (and places the parked character).
    void CatchUp();
    long long ZeroBytesBetween(long long lineStart, long long offset) const;

    long long m_nLine = 1;       // the line of window[0]
    long long m_nLineStart = 0;  // offset, among the characters kept, of that line's first one
    long long m_nBase = 0;       // offset, among the characters kept, of window[0]
    long long m_nFileOffset = 0; // offset in the file of the next byte read
    bool m_bCounting = true;     // m_nLine and m_nLineStart follow the window
    bool m_bLost = false;        // the body could not be read again: no line is known
    long long m_nStartLine = 1;
    long long m_nStartColumn = 1;
    std::string m_Path; // the file to read again; empty: count from the start
    // The parked character: its offset, and its line start when that was in the window then
    // (else -1); lines: the line ends between the window's start then and the character.
    bool m_bParked = false;
    long long m_nParkedBase = 0;
    long long m_nParkedOffset = 0;
    long long m_nParkedLineStart = -1;
    long long m_nParkedLines = 0;
    LDTextPosition m_ParkedPlace;
    // The zero bytes dropped on the lines of the window, so that columns count the bytes of the
    // file: before the character at offset (among the characters kept), count of them. At most
    // kZeroRuns are kept; past that a column may count fewer bytes.
    struct ZeroRun {
        long long offset;
        long long count;
    };
    static constexpr std::size_t kZeroRuns = 4096;
    std::vector<ZeroRun> m_ZeroRuns;
};

// The header up to the "BOF" piece: the same pieces as fgets gives (the rest of the line, or 254
// characters), with zero bytes dropped and reported, and the place where the body starts.
class LDHeaderScan {
  public:
    // Reads the next piece into piece[256]; false at the end of the file.
    bool ReadPiece(std::FILE* file, char* piece);
    // Where the character after the last piece read stands.
    long long BodyLine() const { return m_nLine; }
    long long BodyColumn() const { return m_nColumn; }
    long long BodyOffset() const { return m_nOffset; }
    // Hands the diagnostics found in the header to the program.
    void HandOver(LDDiagnostics* out);

  private:
    long long m_nLine = 1;
    long long m_nColumn = 1;
    long long m_nOffset = 0;
    LDDiagnostics m_Found;
};

// What cutting one token showed (window indexes). GetToken clears the flags for every token; the
// reading loop reports what a delivered token noted.
struct LDTokenNotes {
    enum : unsigned { kJoined = 1, kDropped = 2, kLoneCr = 4 };
    unsigned flags = 0;
    int joinedAt = 0;  // the first tab or line end dropped inside the word
    int goesOnAt = 0;  // the first character of the word after it
    int droppedAt = 0; // start of a word or comment text that a "(*" discarded
    bool droppedComment = false;
    std::string dropped; // its quote
    int loneCrAt = 0;
};

// Whether a token of the given length may be an instruction mnemonic: two or three characters,
// the first a letter that begins one and the second one that follows. A quick test before the
// mnemonic table is searched, without a branch on the token's letters (most operands, numbers
// and names, fail it, but on letters that come in no order a branch could foresee).
struct LDMnemonicLetters {
    // Bit 0: the first letter of a mnemonic (B E F J N O R S X); bit 1: the second (B E I M N O
    // S T X).
    unsigned char bits[256] = {};
    constexpr LDMnemonicLetters() {
        for (char c : {'B', 'E', 'F', 'J', 'N', 'O', 'R', 'S', 'X'})
            bits[static_cast<unsigned char>(c)] |= 1u;
        for (char c : {'B', 'E', 'I', 'M', 'N', 'O', 'S', 'T', 'X'})
            bits[static_cast<unsigned char>(c)] |= 2u;
    }
};
inline constexpr LDMnemonicLetters kLDMnemonicLetters{};

inline bool LDMayBeMnemonic(const char* token, std::size_t length) {
    const unsigned char* t = reinterpret_cast<const unsigned char*>(token);
    const unsigned first = kLDMnemonicLetters.bits[t[0]];
    // The second character when there is one (else the first again, and the length fails).
    const unsigned second = kLDMnemonicLetters.bits[t[length >= 2 ? 1 : 0]];
    return ((first & (second >> 1) & 1u) & static_cast<unsigned>(length - 2 <= 1)) != 0;
}

// What the interpreter's checks remember between tokens of one reading.
struct LDInterpretCheck {
    int depth = 0;                     // branches opened by BST and not yet closed by BND
    int sorRung = 0;                   // the number of the last rung that had SOR; 0 none
    int unendedRung = 0;               // the number of a rung that had SOR and no EOR yet; 0 none
    bool pinList = false;              // the pin list of the block being read has begun
    const char* instruction = nullptr; // the last mnemonic read, for messages about its operands
    // Tokens in a row that opened rungs: reported together once the row ends.
    CLDProg* runProgram = nullptr;
    CLDRung* runBefore = nullptr; // the rung before the first of them (null: none)
    int runCount = 0;
    // Where the first of them is: in the window at runStart, parked in the reading place once
    // the window moved on, or not known (tokens handed over without a window).
    enum RunWhere { kInWindow, kParked, kNowhere };
    RunWhere runWhere = kInWindow;
    int runStart = 0;
};

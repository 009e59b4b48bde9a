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
// its zero bytes dropped; the line ends of the part that is done with are counted when the window
// moves on past it.
class LDReadingPlace {
  public:
    // The body starts at this line and column, at this byte offset of the file.
    void Start(long long line, long long column, long long offset);
    // A fresh read of count bytes stands at window[at...]. Drops its zero bytes (texts are C
    // strings) and reports each one; returns how many characters are left.
    std::size_t DropZeroBytes(char* window, std::size_t at, std::size_t count, LDDiagnostics* out);
    // The first count characters of the window are done with; the window moves on past them.
    void Consume(const char* window, std::size_t count);
    // The place of the character at window[index].
    LDTextPosition At(const char* window, std::size_t index) const;

  private:
    long long m_nLine = 1;      // the line of window[0]
    long long m_nLineStart = 0; // offset, among the characters kept, of that line's first one
    long long m_nBase = 0;      // offset, among the characters kept, of window[0]
    long long m_nFileOffset = 0; // offset in the file of the next byte read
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

// Whether a token may be an instruction mnemonic: two or three characters, the first a letter
// that begins one. A quick test before the mnemonic table is searched.
inline bool LDMayBeMnemonic(const char* token) {
    const char c = token[0];
    const bool letter = c == 'X' || c == 'O' || c == 'B' || c == 'N' || c == 'E' || c == 'S' ||
                        c == 'F' || c == 'J' || c == 'R';
    return letter && token[1] != '\0' && (token[2] == '\0' || token[3] == '\0');
}

// What the interpreter's checks remember between tokens of one reading.
struct LDInterpretCheck {
    int depth = 0;        // branches opened by BST and not yet closed by BND
    int sorRung = 0;      // the number of the last rung that had SOR; 0 none
    int unendedRung = 0;  // the number of a rung that had SOR and no EOR yet; 0 none
    bool pinList = false; // the pin list of the block being read has begun
    const char* instruction = nullptr; // the last mnemonic read, for messages about its operands
    // Tokens in a row that opened rungs: reported together once the row ends.
    CLDProg* runProgram = nullptr;
    CLDRung* runBefore = nullptr; // the rung before the first of them (null: none)
    int runCount = 0;
    bool runPlaced = false; // runPlace is known; else the first one is window[runFrom, runTo)
    int runFrom = 0;
    int runTo = 0;
    LDTextPosition runPlace;
};

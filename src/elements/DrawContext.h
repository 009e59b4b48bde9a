// The record of integers that every measuring and drawing operation of rows and elements
// receives by value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct LDDrawContext {
    int ShowText1 = 1;     // first texts drawn (elements print them only when exactly 1)
    int ShowText2 = 1;     // second texts drawn (likewise)
    int ShowSymbol = 1;    // symbol lines drawn; always 1
    int ShowReference = 0; // rows get a reference line
    int ShowComment = 1;   // rung headers show the rung comment
    int CharWidth = 1;     // output positions per text character: 1, or 2 with CodeText first
    int LineIndex = 0;     // which line of the current line kind is drawn
    int CellWidth = 0;     // width in cells of the column being drawn
    int SymbolHeight = 0;  // symbol lines the layout gave the element drawn; 0: its own height
    int FollowedBy = 0;    // what follows the element in its row (LDFollower)
    int PinTextChoice = 1; // pin label shown: 0 after its last colon, 1 before it, else whole
};

// What follows an element in its row: a closing point or a vertical run draws its wire on to
// the right only where the row goes on.
enum LDFollower { kFollowNone = 0, kFollowBlank = 1, kFollowFiller = 2, kFollowOther = 3 };

// Line kinds of one row's band of lines, top to bottom.
enum LDLineKind { kLineText1 = 0, kLineText2 = 1, kLineSymbol = 2, kLineReference = 3 };

// Element kind codes.
enum LDKind {
    kKindReturn = 1,
    kKindJump = 2,
    kKindFBlock = 15,
    kKindPowerLeft = 20,
    kKindConnect = 30,
    kKindConnectVert = 31,
    kKindConnectHor = 32,
    kKindConnectEnd = 35,
    kKindEndOfRung = 40,
    kKindSynchro = 50,
};

// The end of a line being drawn into a buffer that has room for what is appended and 8 bytes
// more: the caller gives it at least LDCellLineRoom bytes for each cell drawn through it. The
// text drawing writes most of its cells so, without the checks and calls of a string's appends.
struct LDLineCursor {
    char* at;
    void push_back(char c) { *at++ = c; }
    // A run of one character, written in words of 8 (the last one into the spare bytes).
    void append(std::size_t n, char c) {
        const std::uint64_t word = 0x0101010101010101ULL * static_cast<unsigned char>(c);
        for (std::size_t i = 0; i < n; i += 8)
            std::memcpy(at + i, &word, 8);
        at += n;
    }
    void append(const char* text, std::size_t n) {
        std::memcpy(at, text, n);
        at += n;
    }
};

// AppendGlyph and AppendGlyphs for a string or a line cursor: a glyph of code 0 is none.
template <class Out>
void LDPutGlyph(Out* line, char glyph) {
    if (glyph != '\0')
        line->push_back(glyph);
}

template <class Out>
void LDPutGlyphs(Out* line, int n, char glyph) {
    if (glyph != '\0' && n > 0)
        line->append(static_cast<std::size_t>(n), glyph);
}

// The room for one line of a wiring cell or of a contact or coil: at most its text span (a text
// line shows at most 32 characters, a text width is at most 33 cells) or its cell at the
// character width, and the 8 spare bytes of LDLineCursor.
inline long long LDCellLineRoom(const LDDrawContext& ctx) {
    const long long charWidth = ctx.CharWidth > 1 ? ctx.CharWidth : 1;
    const long long cells = ctx.CellWidth > 40 ? ctx.CellWidth : 40;
    return charWidth * cells + 8;
}

// The glyph table: the character drawn for every part of the diagram that is not a text, and the
// number of digits of the folio numbers beside the follow and previous markers. Filled from the
// section "Ladder" of LDGRAPH.INI each time the reader is created; read by every drawing operation.
#pragma once

#include <string>

struct LDGlyphTable {
    char CodeText;
    char Space;
    char Connect1;
    char Connect2;
    char Connect3;
    char ConnectEnd1;
    char ConnectEnd2;
    char ConnectEnd3;
    char EndOfRung;
    char ConnectVertical;
    char Link;
    char ContactBorder;
    char ContactDirect;
    char ContactInvert;
    char ContactRising;
    char ContactFalling;
    char CoilBorderLeft;
    char CoilBorderRight;
    char CoilDirect;
    char CoilInvert;
    char CoilRising;
    char CoilFalling;
    char CoilSet;
    char CoilReset;
    char CornerLeftTop;
    char CornerRightTop;
    char CornerLeftBottom;
    char CornerRightBottom;
    char BorderLeft;
    char BorderRight;
    char BorderTop;
    char BorderBottom;
    char Input;
    char Output;
    char PowerLeft;
    char Return;
    char Jump;
    char Follow;
    char Previous;
    int DigitForFollowPrevious;
};

// The process-wide table; all zero until the first LoadGlyphSettings.
extern LDGlyphTable g_Glyphs;

// Number of glyph keys (DigitForFollowPrevious not counted).
constexpr int kGlyphKeyCount = 39;

// A glyph key of the settings file: its name, its default byte and its slot in the table.
struct LDGlyphKey {
    const char* name;
    unsigned char defaultValue;
    char LDGlyphTable::*slot;
};

// The 39 keys in the order in which they are read.
extern const LDGlyphKey g_GlyphKeys[kGlyphKeyCount];

// Fills the whole table from the settings file, key by key, falling back to each default.
void LoadGlyphSettings();

// The settings file: LDGRAPH.INI in the folder of the host executable, unless overridden.
std::string GetGlyphSettingsPath();

// Reads the glyph settings from another file instead (the command-line tool's --glyphs, tests);
// an empty path restores the file beside the host executable.
void SetGlyphSettingsPath(const std::string& path);

// Appends one glyph to a line; the zero character appends nothing, as on a zero-terminated line.
inline void AppendGlyph(std::string* line, char glyph) {
    if (line != nullptr && glyph != '\0')
        line->push_back(glyph);
}

// Appends n copies of a glyph (nothing when n is 0 or less).
inline void AppendGlyphs(std::string* line, int n, char glyph) {
    if (line != nullptr && glyph != '\0' && n > 0)
        line->append(static_cast<std::size_t>(n), glyph);
}

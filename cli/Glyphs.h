// Which glyphs the tool draws with, and how a glyph of several bytes (a UTF-8 box-drawing
// character) reaches a drawing whose glyphs are single bytes: the library draws a placeholder byte
// that the program file does not contain, and the output stream turns it into the character.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Streams.h"

namespace ldcli {

// Where the glyphs come from: a file, or one of the sets built into the tool.
struct GlyphSource {
    enum Kind { kFile, kAscii, kUnicode, kLibrary } kind = kAscii;
    std::string path; // kFile
};

using WarningSink = std::function<void(const std::string&)>;

// The names --glyphs and LDGRAPH_GLYPHS take besides a file: ascii, unicode, default.
bool IsBuiltinGlyphName(const std::string& name);

// Checks --glyphs: a built-in name or a file that can be read; false with the message.
bool CheckGlyphsOption(const std::string& value, std::string* error);

// The glyphs for one program, in this order: --glyphs, LDGRAPH_GLYPHS, LDGRAPH.INI beside the
// program file (programPath empty: none), $XDG_CONFIG_HOME/ldgraph/LDGRAPH.INI, the ASCII set.
// A file found on the way that cannot be read gives a warning, and the search goes on.
GlyphSource FindGlyphSource(const std::string& option, const std::string& programPath,
                            const WarningSink& warn);

// Reads the glyph file that --glyphs or LDGRAPH_GLYPHS names, if any, and gives its warnings now,
// once for a run of many programs.
void CheckNamedGlyphFile(const std::string& option, const WarningSink& warn);

// What the library is given for one program: the settings file it reads, and the placeholders
// the output turns into their characters (none when hasMap is false).
struct GlyphPlan {
    std::string settingsPath;
    bool hasMap = false;
    GlyphMap map;
};

// Reads and checks the source (a warning for every unknown key and bad value, naming the file and
// line, once per file), and chooses placeholders among the bytes that neither the program
// (programBytes) nor any glyph holds. *spare receives the candidates left over, for the texts.
// False with the message when no settings file can be written.
bool PlanGlyphs(const GlyphSource& source, const bool programBytes[256], GlyphPlan* plan,
                std::vector<int>* spare, const WarningSink& warn, std::string* error);

} // namespace ldcli

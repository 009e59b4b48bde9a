// The command line of the ldgraph tool: what to read, how to lay it out and where to write it.
#pragma once

#include <string>
#include <vector>

namespace ldcli {

struct Options {
    // Page constraint, in the order of SetConstraint.
    int width = 80;
    int height = 66;
    int firstHeight = 66;
    int showText1 = 1;
    int showText2 = 1;
    int showComment = 1;
    int showReference = 0;
    int pinTextChoice = 1; // 0 tail, 1 head, 2 the whole label

    int charWidth = 1;

    std::string drawingPath;   // -o; empty: standard output
    std::string xrefPath;      // -x; empty: no cross-reference
    std::string outDir;        // --out-dir; empty: not used
    std::string glyphsPath;    // --glyphs: a file, or ascii, unicode, default; empty: looked for
    std::string encoding;      // --encoding; empty: bytes as the library writes them
    std::string inputEncoding; // --input-encoding; empty: the program's bytes as they are
    std::string format = "text"; // --format: text, html or svg
    bool foliosOnly = false;
    bool noTrailingBlanks = false;
    int jobs = 0; // -j; 0: one per processor
    bool strict = false; // --strict: a program with diagnostics fails, nothing is written
    bool check = false;  // check, --check: read and report, write nothing
    bool help = false;
    bool version = false;

    std::vector<std::string> programs;
};

// Reads argv into options. On a usage error returns false with a one-line message in *error.
bool ParseOptions(int argc, char** argv, Options* options, std::string* error);

// The text of --help.
const char* UsageText();

} // namespace ldcli

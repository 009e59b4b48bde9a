// Helpers shared by the test programs over the internals.
#pragma once

#include <string>

#include "support/Files.h"
#include "support/Golden.h"

class CLDParser;
class CLDProg;

namespace ldtest {

// Fills the glyph table with its defaults (no settings file).
void UseDefaultGlyphs();

// Fills the glyph table from the given LDGRAPH.INI text (written to a temporary file).
void UseGlyphsFromIni(const std::string& iniText);

// Reads a ladder file into the reader as LoadFile does (open, read, close), keyed by its path.
// Fails the test when the file cannot be opened or is not read up to its "EOF"; null when it
// cannot be opened.
CLDProg* LoadProgram(CLDParser* parser, const std::string& path);

// LoadProgram of the golden program tests/data/golden/name.
CLDProg* LoadGolden(CLDParser* parser, const std::string& name);

} // namespace ldtest

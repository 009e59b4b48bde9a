// Helpers shared by the test programs over the internals.
#pragma once

#include <string>

namespace ldtest {

// Fills the glyph table with its defaults (no settings file).
void UseDefaultGlyphs();

// Fills the glyph table from the given LDGRAPH.INI text (written to a temporary file).
void UseGlyphsFromIni(const std::string& iniText);

// A temporary folder of this test process, created on first use.
std::string TempDir();

// Writes content (bytes as they are) to TempDir()/name and returns the full path.
std::string WriteTempFile(const std::string& name, const std::string& content);

// The whole content of a file as bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// The whole content of a file the library wrote, read in text mode as it was written: its line
// ends read as '\n' on every platform, so it compares with the golden files as they are.
std::string ReadTextFile(const std::string& path);

// Whether a file exists.
bool FileExists(const std::string& path);

// Full path of a file of tests/data.
std::string DataPath(const std::string& name);

} // namespace ldtest

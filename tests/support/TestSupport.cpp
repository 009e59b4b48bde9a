/*
 * Prepares the glyph table and loads ladder files for the tests. The glyph helpers set the
 * settings path first and load afterwards. LoadProgram closes the file before it looks up the
 * program by path.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "reader/Parser.h"
#include "settings/GlyphSettings.h"

namespace ldtest {

void UseDefaultGlyphs() {
    SetGlyphSettingsPath(TempDir() + "/no-such-folder/LDGRAPH.INI");
    LoadGlyphSettings();
}

void UseGlyphsFromIni(const std::string& iniText) {
    SetGlyphSettingsPath(WriteTempFile("LDGRAPH.INI", iniText));
    LoadGlyphSettings();
}

CLDProg* LoadProgram(CLDParser* parser, const std::string& path) {
    std::FILE* file = nullptr;
    if (parser->OpenProgramFile(path.c_str(), &file) != 1) {
        ADD_FAILURE() << "cannot open " << path;
        return nullptr;
    }
    int read = parser->ReadProgram(file);
    parser->CloseProgramFile(file);
    // A short read fails the test without stopping it, so the caller still gets the lookup's
    // result.
    EXPECT_EQ(read, 1) << path << " was not read up to its EOF";
    return parser->FindProgram(path.c_str());
}

CLDProg* LoadGolden(CLDParser* parser, const std::string& name) {
    return LoadProgram(parser, GoldenPath(name));
}

} // namespace ldtest

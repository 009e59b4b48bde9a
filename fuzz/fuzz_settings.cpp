// Arbitrary bytes as LDGRAPH.INI: the glyph table is read from them when the reader is created,
// then a small program that uses every glyph is laid out and written with it, on pages wide
// enough for two bands with the largest digit count and on ordinary ones.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "ldgraph.h"
#include "settings/GlyphSettings.h"

namespace {

// Every contact and coil, a function block with pins on both sides, nested branches (connections
// of all three types), a jump, a return, texts of several lines, and a rung wide enough to be cut
// into bands.
std::string SmallProgram() {
    std::string text = "BOF\n";
    text += "(*Every symbol*) SOR (0,1) L1 x BST XIC (1,1) A (*a*) NXB BST XIO (1,2) B (*b*) "
            "NXB XIP (1,3) C (*c*) BND NXB XIF (1,4) D (*d*) BND XIL (1,5) E (*e*) "
            "OTE (2,1) Y (*y*) EOR 1 \n";
    text += "(*Coils\nof two lines*) SOR (0,2) L2 x OTO (2,2) Y (*y*) OTR (2,3) Y (*y*) "
            "OTF (2,4) Z (*z*) OTS (2,5) Z (*z*) OTP (2,6) Z (*z*) EOR 2 \n";
    text += "(*Block*) SOR (0,3) L3 x XIC (3,1) A (*a*) FB (3,2) TON (*delay of the motor*) ( "
            "T:IN Start (*start*) , PT 500 (*preset time in milliseconds, longer than a line*) "
            "; Q Done (*done*) , ET:Elapsed Time (*elapsed*) ) EOR 3 \n";
    text += "(*Flow*) SOR (0,4) L4 x BST XIC (4,1) A (*a*) NXB JMP (4,2) L1 (*jump*) BND "
            "RET 0 EOR 4 \n";
    text += "(*Wide*) SOR (0,5) L5 x";
    for (int i = 0; i < 60; ++i)
        text += " XIC (5," + std::to_string(i) + ") Input" + std::to_string(i) + " (*wide*)";
    text += " OTE (5,99) Y (*y*) EOR 5 \nEOF \n";
    return text;
}

const ldfuzz::Constraint kConstraints[] = {
    {80, 40, 30, 1, 1, 1, 1, 0},
    {700, 20, 15, 1, 1, 0, 0, 2},
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ldfuzz::WriteFile("small.lad", SmallProgram());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetGlyphSettingsPath(ldfuzz::WriteFile("LDGRAPH.INI", data, size));
    const std::string path = ldfuzz::TempDir() + "/small.lad";
    // The glyphs are read when the reader is created, at the first LoadFile.
    const int loaded = LoadFile(path.c_str(), 0);
    LDFUZZ_CHECK(loaded == 1, loaded);
    for (const ldfuzz::Constraint& constraint : kConstraints)
        ldfuzz::DrawProgram(path, constraint);
    ldfuzz::CrossReferenceTwice(path);
    const int all = ReleaseProgram(nullptr);
    LDFUZZ_CHECK(all == 0, all);
    return 0;
}

// The folio plan's invariant (tests/property/FolioPlanProperty.h) on generated programs: the
// input's first eight bytes seed the program and its constraint. A broken promise stops the run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "../tests/property/FolioPlanProperty.h"
#include "FuzzSupport.h"
#include "reader/Parser.h"
#include "settings/GlyphSettings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The default glyphs: no settings file is beside the fuzzer.
    SetGlyphSettingsPath(ldfuzz::TempDir() + "/no-such-LDGRAPH.INI");
    LoadGlyphSettings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint64_t seed = 0;
    std::memcpy(&seed, data, size < sizeof seed ? size : sizeof seed);
    const ldproperty::FolioCase c = ldproperty::GenerateCase(seed);
    const std::string path = ldfuzz::WriteFile("plan.lad", c.program);
    CLDParser parser;
    CLDProg* program = ldfuzz::ReadProgram(&parser, path);
    if (program == nullptr)
        return 0;
    const std::string broken = ldproperty::CheckCase(*program, c);
    if (!broken.empty()) {
        std::fprintf(stderr, "seed %llu: %s\nW %d H %d H1 %d switches %d%d%d%d%d cw %d\n%s\n",
                     static_cast<unsigned long long>(seed), broken.c_str(), c.width, c.height,
                     c.firstHeight, c.showText1, c.showText2, c.showComment, c.showReference,
                     c.pinChoice, c.charWidth, c.program.c_str());
        ldfuzz::Fail("the folio plan's invariant", static_cast<long long>(seed), __FILE__,
                     __LINE__);
    }
    return 0;
}

// Arbitrary bytes as a ladder text file: read through LoadFile, laid out and written with a few
// constraints (both character widths, both files), then released. Every result is checked
// against the exports' tables; the sanitizers catch the rest.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "ldgraph.h"
#include "settings/GlyphSettings.h"

namespace {

constexpr int kFailure = 65535;

// Ordinary pages; narrow pages with reference lines and small heights (several bands, rungs cut
// between rows); pages so narrow that later bands are one cell wide at charWidth 1 and refused at
// charWidth 2; the largest values; and a constraint that cannot be laid out.
const ldfuzz::Constraint kConstraints[] = {
    {80, 60, 50, 1, 1, 1, 0, 1}, {40, 12, 9, 1, 1, 0, 1, 0},
    {25, 5, 3, 2, 0, 1, 1, 2},   {INT_MAX, INT_MAX, INT_MAX, 1, 1, 1, 1, 1},
    {0, -1, 0, 1, 1, 1, 0, 1},
};

bool Contains(const std::uint8_t* data, std::size_t size, const char* word) {
    const std::size_t n = std::strlen(word);
    for (std::size_t i = 0; i + n <= size; ++i)
        if (std::memcmp(data + i, word, n) == 0)
            return true;
    return false;
}

// Whether the token "EOF" can be read at all: its letters stand together, or apart only by the
// tabs, line ends and zero bytes that a word drops.
bool MayHoldEof(const std::uint8_t* data, std::size_t size) {
    std::string letters;
    for (std::size_t i = 0; i < size; ++i) {
        // Zero bytes are dropped wherever they stand, like the tabs and line ends of a word.
        if (data[i] != '\0' && data[i] != '\t' && data[i] != '\n' && data[i] != '\r')
            letters.push_back(static_cast<char>(data[i]));
    }
    return letters.find("EOF") != std::string::npos;
}

// True when the header search must find "BOF": a line without zero bytes before it holds the
// word wholly inside its first piece of 254 characters.
bool SurelyHasBof(const std::uint8_t* data, std::size_t size) {
    std::size_t column = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\0')
            return false;
        if (data[i] == '\n') {
            column = 0;
            continue;
        }
        if (column + 3 <= 254 && i + 3 <= size && std::memcmp(data + i, "BOF", 3) == 0)
            return true;
        ++column;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Default glyphs: no settings file.
    SetGlyphSettingsPath(ldfuzz::TempDir() + "/no-such-folder/LDGRAPH.INI");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = ldfuzz::WriteFile("in.lad", data, size);
    const char* program = path.c_str();

    const int loaded = LoadFile(program, 0);
    LDFUZZ_CHECK(loaded == 1 || loaded == kFailure || loaded == -1, loaded);
    // The header search sees the bytes without their zero bytes.
    std::string kept;
    for (std::size_t i = 0; i < size; ++i)
        if (data[i] != '\0')
            kept.push_back(static_cast<char>(data[i]));
    if (!Contains(reinterpret_cast<const std::uint8_t*>(kept.data()), kept.size(), "BOF"))
        LDFUZZ_CHECK(loaded == -1, loaded);
    if (SurelyHasBof(data, size))
        LDFUZZ_CHECK(loaded != -1, loaded);
    if (!MayHoldEof(data, size))
        LDFUZZ_CHECK(loaded != 1, loaded);

    if (loaded == -1) {
        // Nothing was registered.
        LDFUZZ_CHECK(SetConstraint(program, 80, 60, 50, 1, 1, 1, 0, 1) == 0, loaded);
        LDFUZZ_CHECK(GetNumberFolio(program) == -1, loaded);
        const std::string out = ldfuzz::TempDir() + "/out1.txt";
        LDFUZZ_CHECK(CreateTextFile(program, out.c_str(), 1, 0) == 0, loaded);
        LDFUZZ_CHECK(CreateCrossReference(program, out.c_str()) == -1, loaded);
        LDFUZZ_CHECK(ReleaseProgram(program) == 0, loaded);
    } else {
        // A loaded path is not read again.
        const int twice = LoadFile(program, 0);
        LDFUZZ_CHECK(twice == 0, twice);
        for (const ldfuzz::Constraint& constraint : kConstraints)
            ldfuzz::DrawProgram(path, constraint);
        ldfuzz::CrossReferenceTwice(path);
        const int released = ReleaseProgram(program);
        LDFUZZ_CHECK(released == 1, released);
    }
    const int all = ReleaseProgram(nullptr);
    LDFUZZ_CHECK(all == 0, all);
    return 0;
}

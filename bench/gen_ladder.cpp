// ldgraph-gen-ladder: writes a generated ladder program of a given number of rungs.
//   ldgraph-gen-ladder RUNGS OUTPUT [SEED]
// The same arguments always give the same file. A summary of what the program holds goes to the
// standard error.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "LadderGenerator.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s RUNGS OUTPUT [SEED]\n", argv[0]);
        return 2;
    }
    char* end = nullptr;
    const long long rungs = std::strtoll(argv[1], &end, 10);
    // Three things are refused: text with no digits at all, text with something left over as in
    // 100x, and a negative count. Zero rungs is accepted.
    if (end == argv[1] || *end != '\0' || rungs < 0) {
        std::fprintf(stderr, "%s: '%s' is not a rung count\n", argv[0], argv[1]);
        return 2;
    }
    // The default seed is a constant, not taken from the clock, so runs without SEED repeat
    // exactly as well.
    std::uint64_t seed = 20261222;
    if (argc == 4) {
        seed = std::strtoull(argv[3], &end, 10);
        if (end == argv[3] || *end != '\0') {
            std::fprintf(stderr, "%s: '%s' is not a seed\n", argv[0], argv[3]);
            return 2;
        }
    }
    // Binary mode keeps the C library from translating line ends, so the generated bytes reach the
    // file unchanged.
    std::FILE* file = std::fopen(argv[2], "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "%s: cannot open %s for writing\n", argv[0], argv[2]);
        return 1;
    }
    CLDLadderGenerator generator(seed);
    const bool written = generator.Write(file, rungs);
    // fclose stands first in the test so that the file is closed even when Write failed. Its
    // result counts because buffered data may only be written out here.
    if (std::fclose(file) != 0 || !written) {
        std::fprintf(stderr, "%s: writing %s failed\n", argv[0], argv[2]);
        return 1;
    }
    const LDGeneratedStats& s = generator.GetStats();
    // The share of repeats is guarded against division by zero: no operand uses prints 0.0%, and 1
    // repeat in 4 uses prints 25.0%.
    std::fprintf(stderr,
                 "%s: %lld rungs, %lld instructions, %lld branches, %lld function blocks (%lld pins), "
                 "%lld operand uses of which %lld repeat (%.1f%%), %lld bytes\n",
                 argv[2], s.rungs, s.instructions, s.branches, s.functionBlocks, s.pins,
                 s.operandUses, s.repeatedUses,
                 s.operandUses > 0 ? 100.0 * static_cast<double>(s.repeatedUses) /
                                         static_cast<double>(s.operandUses)
                                   : 0.0,
                 s.bytes);
    return 0;
}

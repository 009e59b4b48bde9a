// Random rungs of uniquely named contacts, normally closed contacts and function blocks in series
// and parallel groups (two to four legs, nested three deep), drawn and read back: the drawing must
// show the program's circuit on every assignment of the contacts. The input bytes seed the rung.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "FuzzSupport.h"
#include "support/RoundTrip.h"
#include "support/RungShapes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::seed_seq seeds(data, data + size);
    std::mt19937 random(seeds);
    const std::string shape = ldtest::RandomShape(random, 5, 3);
    // The truth table is exact: keep it small enough to go through every assignment.
    if (ldtest::ContactCount(shape) > 16)
        return 0;
    const ldtest::RoundTripResult result = ldtest::CheckRoundTrip(shape, ldfuzz::TempDir());
    if (result.error.empty())
        return 0;
    std::fprintf(stderr, "shape %s: %s\n%s", shape.c_str(), result.error.c_str(),
                 result.drawing.c_str());
    std::abort();
}

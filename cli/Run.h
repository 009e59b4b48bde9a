// One program through the library: read, laid out, drawn and cross-referenced into its outputs.
#pragma once

#include <string>

#include "Options.h"

namespace ldcli {

struct ProgramJob {
    std::string program;   // as given; "-" is standard input
    std::string drawingTo; // empty or "-": standard output
    std::string xrefTo;    // empty: none; "-": standard output
};

// The exit status of one program: kExitOk, kExitFailed or kExitBrokenPipe. Every failure has
// printed its line. Leaves the library without a reader, so the next program reads its glyphs.
int RunProgram(const Options& options, const ProgramJob& job);

} // namespace ldcli

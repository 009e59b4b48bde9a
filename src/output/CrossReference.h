// The cross-reference: every operand the program uses more than once, with the rungs that use it
// and the symbol of each use.
#pragma once

#include <cstdio>

#include "platform/Outcome.h"

class CLDProg;

// Writes the listing to an open sink, flushing at its end. The sink stays open.
LDOutcome WriteCrossReference(CLDProg& program, std::FILE* sink);
// Creates or truncates the file at path and writes the listing into it.
LDOutcome WriteCrossReference(CLDProg& program, const char* path);

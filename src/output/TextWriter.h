// The text diagram: every folio of a folio plan, its header line, then its pieces, each with its
// rung header and its drawing lines, one cell per column.
#pragma once

#include <cstdio>
#include <string>

#include "layout/FolioPlan.h"
#include "platform/Outcome.h"

// Writes the drawing of the plan to an open sink, flushing at the end of every folio. The sink
// stays open.
LDOutcome WriteTextFile(const FolioPlan& plan, std::FILE* sink);
// Creates or truncates the file at path and writes the drawing into it.
LDOutcome WriteTextFile(const FolioPlan& plan, const char* path);

// Line v (from 0) of a piece: the concatenation of its cells, with the previous marker at its
// first column (unless that is column 0) and the follow marker at its last.
std::string DrawPieceLine(const FolioPlan& plan, const FolioPiece& piece, int line);

// Writes the text (when not null) and then, when newline is nonzero, one line feed, and flushes.
// Returns the characters written (-1 for a null text) plus 1 for the line end; -1 and nothing
// written for a null file.
int WriteLine(const char* text, std::FILE* file, int newline);

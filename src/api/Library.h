// The library state behind the exports: the single reader, and the error report.
#pragma once

class CLDParser;

// The reader; null until the first LoadFile and after ReleaseProgram with a null path.
CLDParser* GetReader();

// Shows an error: focuses an open window with the caption, or else, when reportFlag is non-zero,
// shows a modal error message box.
void ReportError(const char* caption, const char* text, int reportFlag);

#include <memory>

#include "platform/Outcome.h"

// The outcome of the last export called (for the command-line tool, through the internal
// interface).
const LDOutcome& GetLastOutcome();
void SetLastOutcome(const LDOutcome& outcome);

// Replaces the reader (null destroys it with every program).
void SetReader(std::unique_ptr<CLDParser> reader);

class CLDProg;
class FolioPlan;

// The plan that GetNumberFolio laid out last, kept for the next export only: a CreateTextFile of
// the same program at the same character width right after it draws that plan instead of laying
// the program out again (hosts count the folios, then draw them). Any other export drops it.
void KeepPlan(const CLDProg* program, int charWidth, std::unique_ptr<FolioPlan> plan);
// The kept plan when it is the program's at that width, else null; either way nothing stays kept.
std::unique_ptr<FolioPlan> TakeKeptPlan(const CLDProg* program, int charWidth);
void DropKeptPlan();

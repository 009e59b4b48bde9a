// --format html and --format svg: the drawing as one HTML document, or as one SVG file per folio,
// written through the library's internal interface from the layout that GetNumberFolio made.
#pragma once

#include <set>
#include <string>

#include "Options.h"
#include "Run.h"
#include "output/SvgPiece.h"

namespace ldcli {

// Whether the options fit the format; else a one-line message in *error.
bool CheckFormatOptions(const Options& options, std::string* error);

// Writes the program loaded from the path `loaded` (constrained and laid out by GetNumberFolio)
// in the chosen format, to the job's targets; its texts shown with the table. written holds the
// files this run has written already. Returns the exit status.
int WriteFormattedDrawing(const std::string& loaded, const ProgramJob& job, const Options& options,
                          const LDTextBytes& shown, std::set<std::string>* written);

} // namespace ldcli

// What the tool says about what the reader did not understand in a program, and what --strict
// and the check mode make of it.
#pragma once

#include <string>

namespace ldcli {

// Prints the reader's diagnostics for the program loaded from file on standard error, one a line,
// as NAME:LINE:COLUMN: warning: MESSAGE (name: the program as the user gave it). unfinished: the file ended before EOF. Returns -1 when the
// program goes on to be drawn, else the exit status of this program: in the check mode 0 when
// it is clean and 1 when not; under --strict 1 when it is not clean.
int ReportReading(const std::string& file, const std::string& name, bool unfinished, bool strict,
                  bool check);

} // namespace ldcli

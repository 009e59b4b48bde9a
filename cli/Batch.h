// A whole project at once: each program drawn in a child process of its own, several at a time.
// The exports keep process-wide state and take one call at a time, so programs run side by side
// only as separate processes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Run.h"

namespace ldcli {

// Whether this platform can run programs side by side (fork).
bool CanRunInParallel();

// Runs every job, at most `parallel` at a time, each through runOne in a child process; their
// messages reach standard error line by line, a progress line is kept on a terminal, and one
// summary line ends the run. Returns kExitOk when every program was drawn, else kExitFailed.
int RunBatch(const std::vector<ProgramJob>& jobs, int parallel, const std::string& outDir,
             const std::function<int(const ProgramJob&)>& runOne);

} // namespace ldcli

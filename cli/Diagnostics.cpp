/*
 * Prints what the reader noted about one loaded program and turns it into a decision: go on
 * drawing, or stop with an exit status. The program is looked up by file in the shared reader, so
 * it must be loaded before the call.
 */
#include "Diagnostics.h"

#include <cstdio>
#include <string>

#include "api/Library.h"
#include "program/Prog.h"
#include "reader/Parser.h"

namespace ldcli {

int ReportReading(const std::string& file, const std::string& name, bool unfinished, bool strict,
                  bool check) {
    CLDParser* reader = GetReader();
    const CLDProg* program = reader != nullptr ? reader->FindProgram(file.c_str()) : nullptr;
    long long found = 0;
    if (program != nullptr) {
        const LDDiagnostics& diagnostics = program->GetDiagnostics();
        // Diagnostics without a line number are printed with the name alone.
        for (const LDDiagnostic& d : diagnostics.GetKept()) {
            if (d.line > 0)
                std::fprintf(stderr, "%s:%lld:%lld: warning: %s\n", name.c_str(), d.line, d.column,
                             d.message.c_str());
            else
                std::fprintf(stderr, "%s: warning: %s\n", name.c_str(), d.message.c_str());
        }
        if (diagnostics.GetMore() > 0)
            std::fprintf(stderr, "%s: warning: and %lld more\n", name.c_str(),
                         diagnostics.GetMore());
        // Counts those beyond the kept list too: 100 kept and 20 more make 120.
        found = static_cast<long long>(diagnostics.GetKept().size()) + diagnostics.GetMore();
    }
    const bool clean = found == 0 && !unfinished;
    // Tested before strict, so the check mode never prints the "nothing written" line.
    if (check)
        return clean ? 0 : 1;
    if (strict && !clean) {
        // Not clean with no diagnostics can only mean that the file was unfinished.
        const std::string why = found == 0   ? std::string("it ended before EOF")
                                : found == 1 ? std::string("1 diagnostic")
                                             : std::to_string(found) + " diagnostics";
        std::fprintf(stderr, "ldgraph: %s: %s under --strict: nothing written\n", name.c_str(),
                     why.c_str());
        return 1;
    }
    return -1;
}

} // namespace ldcli

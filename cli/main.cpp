// ldgraph: draws ladder programs folio by folio and lists their repeated operands, through the
// six functions of ldgraph.h.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "Batch.h"
#include "Cleanup.h"
#include "Files.h"
#include "Glyphs.h"
#include "HtmlOutput.h"
#include "Messages.h"
#include "Options.h"
#include "Recode.h"
#include "Run.h"

#ifndef LDGRAPH_VERSION
// A fallback: a build that defines LDGRAPH_VERSION itself keeps its own value for --version.
#define LDGRAPH_VERSION "unknown"
#endif

namespace fs = std::filesystem;
using namespace ldcli;

namespace {

// A folder given with --out-dir stands for the .lad files in it, in name order.
bool ExpandFolders(const Options& o, std::vector<std::string>* programs) {
    // False means that some folder failed or was empty. The programs of the others are in the list
    // all the same, so Main goes on with them and lets the exit code tell.
    bool ok = true;
    for (const std::string& program : o.programs) {
        std::error_code ec;
        // "-" passes through even if a folder has that name. So does a path that cannot be
        // examined: is_directory is then false, and the error is left to whoever opens the
        // program.
        if (o.outDir.empty() || program == "-" || !fs::is_directory(program, ec)) {
            programs->push_back(program);
            continue;
        }
        std::vector<std::string> found;
        // Constructor and increment both report through ec instead of throwing. An error in the
        // middle of the walk ends the loop, and the check below then drops the names found so far
        // rather than use half a folder.
        for (fs::directory_iterator it(program, ec), end; !ec && it != end; it.increment(ec)) {
            // Kept apart from ec, so that an entry whose type cannot be read is skipped without
            // ending the walk.
            std::error_code kind;
            if (it->path().extension() == ".lad" && it->is_regular_file(kind))
                found.push_back(it->path().string());
        }
        if (ec) {
            Error(program + ": the folder cannot be read: " + ec.message());
            ok = false;
            continue;
        }
        if (found.empty()) {
            Error(program + ": holds no .lad program");
            ok = false;
        }
        // Directory iteration has no defined order. Each folder is sorted on its own, so the
        // folders themselves stay in command-line order.
        std::sort(found.begin(), found.end());
        programs->insert(programs->end(), found.begin(), found.end());
    }
    return ok;
}

// The name is for messages, the identity for comparing: two spellings of a path can be one file.
struct NamedFile {
    std::string name;
    FileIdentity identity;
};

// No output may be an input, and no two outputs the same file: refused before anything is
// written. Devices (the terminal, /dev/null) are not files that could be lost.
bool CheckOutputs(const Options& o, const std::vector<ProgramJob>& jobs, std::string* error) {
    std::vector<NamedFile> inputs;
    for (const ProgramJob& job : jobs) {
        if (job.program == "-")
            inputs.push_back({"standard input", IdentifyStandardInput()});
        else
            inputs.push_back({job.program, IdentifyPath(job.program)});
    }
    // A glyph file is read as well, so it must not be overwritten either; a built-in glyph name is
    // no file.
    if (!o.glyphsPath.empty() && !IsBuiltinGlyphName(o.glyphsPath))
        inputs.push_back({o.glyphsPath, IdentifyPath(o.glyphsPath)});

    std::vector<NamedFile> outputs;
    for (const ProgramJob& job : jobs) {
        // Both outputs of a job go through the same list, so a drawing is compared with its own
        // job's cross-reference as well as with the outputs of earlier jobs.
        for (const std::string& path : {job.drawingTo, job.xrefTo}) {
            if (path.empty() || path == "-")
                continue;
            NamedFile output{path, IdentifyPath(path)};
            // A path that does not exist yet goes on to the comparisons, because two new outputs
            // can still clash.
            if (output.identity.exists && !output.identity.regular)
                continue;
            for (const NamedFile& input : inputs) {
                if (input.identity.exists && SameFile(output.identity, input.identity)) {
                    *error = output.name + " is the input " + input.name +
                             ": writing it would destroy it";
                    return false;
                }
            }
            for (const NamedFile& earlier : outputs) {
                if (SameFile(output.identity, earlier.identity)) {
                    if (output.name == earlier.name) {
                        *error = output.name +
                                 " is named for two outputs: one would overwrite the other";
                        return false;
                    }
                    *error = output.name + " and " + earlier.name +
                             " name the same file: one output would overwrite the other";
                    return false;
                }
            }
            outputs.push_back(output);
        }
    }
    return true;
}

// Returns the exit code. Options are refused first, then the programs are listed, their outputs
// named and compared, and only after that is anything created. Results are merged with std::max,
// so the numerically greater exit code wins.
int Main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!ParseOptions(argc, argv, &options, &error)) {
        Error(error + " (ldgraph --help lists the options)");
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(UsageText(), stdout);
        // Standard output may be buffered, so a failed write can show only at the flush; without
        // this check a full disk would pass as success.
        return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
    }
    if (options.version) {
        std::printf("ldgraph %s\n", LDGRAPH_VERSION);
        return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
    }
    if (!ldcli::CheckFormatOptions(options, &error)) {
        Error(error + " (ldgraph --help lists the options)");
        return kExitUsage;
    }
    if (!options.glyphsPath.empty() && !CheckGlyphsOption(options.glyphsPath, &error)) {
        Error(error);
        return kExitUsage;
    }
    if (!options.encoding.empty() && !CanRecode(options.encoding, &error)) {
        Error("--encoding: " + error);
        return kExitUsage;
    }
    if (!options.inputEncoding.empty() && !CanRecode(options.inputEncoding, &error)) {
        Error("--input-encoding: " + error);
        return kExitUsage;
    }

    int status = kExitOk;
    std::vector<std::string> programs;
    if (!ExpandFolders(options, &programs))
        status = kExitFailed;
    std::vector<ProgramJob> jobs;
    for (const std::string& program : programs) {
        ProgramJob job;
        job.program = program;
        if (!options.outDir.empty()) {
            // stem() drops the folder and the last extension only: a/pump.v2.lad becomes
            // pump.v2.html. Programs of the same name in two folders, a/x.lad and b/x.lad, both
            // get x.html, which is a clash for CheckOutputs to find.
            std::string name = fs::path(program).stem().string();
            if (options.format == "html") {
                job.drawingTo = (fs::path(options.outDir) / (name + ".html")).string();
            } else if (options.format == "text") {
                job.drawingTo = (fs::path(options.outDir) / (name + ".txt")).string();
                job.xrefTo = (fs::path(options.outDir) / (name + ".xref.txt")).string();
            }
            // svg: one file per folio, named once the folios are counted.
        } else {
            // Every job gets the same two paths here.
            job.drawingTo = options.drawingPath;
            job.xrefTo = options.xrefPath;
        }
        jobs.push_back(job);
    }
    // Has to come before the output folder is created, so that a refusal leaves the disk as it
    // was.
    if (!options.foliosOnly && !CheckOutputs(options, jobs, &error)) {
        Error(error);
        return kExitUsage;
    }
    ReadCreationMode();
    InstallSignalHandlers();

    if (!options.outDir.empty()) {
        std::error_code ec;
        fs::create_directories(options.outDir, ec);
        // The folder is tested as well as ec, since the next steps need a real folder there; when
        // ec is clear, the message falls back to its own text.
        if (ec || !fs::is_directory(options.outDir)) {
            Error(options.outDir + ": the output folder cannot be created: " +
                  (ec ? ec.message() : std::string("a file of that name is in the way")));
            return kExitFailed;
        }
        // Warned about here once, not by every program's process.
        CheckNamedGlyphFile(options.glyphsPath,
                            [](const std::string& message) { Warning(message); });
        int parallel = options.jobs;
        // hardware_concurrency may return 0 when the count is unknown, so at least one job is
        // forced.
        if (parallel < 1)
            parallel = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        int result = RunBatch(jobs, parallel, options.outDir,
                              [&](const ProgramJob& job) { return RunProgram(options, job); });
        // Reached whatever RunBatch returned; status may still carry a folder that ExpandFolders
        // could not use, and the maximum keeps it.
        RemovePrivateFolder();
        return std::max(status, result);
    }

    for (const ProgramJob& job : jobs) {
        int result = RunProgram(options, job);
        // Once the reader of the output is gone, drawing more programs is pointless, so the run
        // stops and this code is returned as it is, not merged with status.
        if (result == kExitBrokenPipe) {
            RemovePrivateFolder();
            return result;
        }
        status = std::max(status, result);
    }
    RemovePrivateFolder();
    return status;
}

} // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
    // The library already wrote its line ends; standard output must not add carriage returns.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // The handlers print fixed texts with fputs, so that reporting exhausted memory does not need
    // to build a string.
    try {
        return Main(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("ldgraph: out of memory\n", stderr);
    } catch (...) {
        std::fputs("ldgraph: an unexpected error stopped the run\n", stderr);
    }
    // An exception skips the RemovePrivateFolder calls in Main, so the clean-up is done here.
    RemoveTemporaries();
    return kExitFailed;
}

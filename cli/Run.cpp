/*
 * Takes one program from its source to its outputs and returns the exit status. RunLoaded may
 * first replace the input by working copies (of standard input, in UTF-8, with placeholders) and
 * then has the library load it; Write lays out the pages and picks the kind of output; Produce
 * makes one text output. m_file carries the path from step to step and has to stay unchanged once
 * LoadFile has seen it, since later library calls name the program by it. LoadFile and
 * GetNumberFolio give their cause through the last outcome, which is cleared before each.
 */
#include "Run.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <set>
#include <system_error>

#include "Diagnostics.h"
#include "DrawingSource.h"
#include "Files.h"
#include "Glyphs.h"
#include "HtmlOutput.h"
#include "Messages.h"
#include "Pipe.h"
#include "Recode.h"
#include "Streams.h"
#include "TextCells.h"
#include "api/Library.h"
#include "ldgraph.h"
#include "settings/GlyphSettings.h"

namespace fs = std::filesystem;

namespace ldcli {

namespace {

constexpr int kLoadRead = 1;
// Reading stopped before EOF. RunLoaded splits this in two: with kCannotRead it is an error,
// otherwise a warning, and the part that was read goes on.
constexpr int kLoadUnfinished = 65535;

// One object serves one program and one call of Run, since m_file, the glyph plan and the copies
// keep what the run left in them. It refers to the caller's options and job, which must outlive
// it.
class ProgramRun {
  public:
    ProgramRun(const Options& options, const ProgramJob& job)
        : m_o(options), m_job(job),
          m_name(job.program == "-" ? std::string("standard input") : job.program) {}

    // Turns exceptions into an exit status, so that one failing program does not end a run over
    // several. ReleaseProgram is called on each of the three ways out: a program left loaded could
    // make a later LoadFile answer that it is already loaded.
    int Run() {
        try {
            int status = RunLoaded();
            ReleaseProgram(nullptr);
            return status;
        } catch (const std::bad_alloc&) {
            ReleaseProgram(nullptr);
            // bad_alloc is caught ahead of std::exception, its base, because that handler joins
            // strings and so needs memory. m_name was built in the constructor and can be printed
            // as it is.
            OutOfMemory(m_name);
            return kExitFailed;
        } catch (const std::exception& e) {
            // A failure of the file system library, say: this program fails, the next goes on.
            ReleaseProgram(nullptr);
            Error(m_name + ": " + e.what());
            return kExitFailed;
        }
    }

  private:
    const Options& m_o;
    const ProgramJob& m_job;
    // Keeps the name the user gave while m_file moves on to working copies.
    const std::string m_name; // the program in messages
    std::string m_file;       // the file the library reads
    GlyphPlan m_glyphs;
    bool m_bTextsUtf8 = false; // the program's texts are UTF-8 (after --input-encoding)
    // The copies are members, not locals, because the library opens them after the methods that
    // made them have returned.
    TemporaryFile m_stdinCopy;
    TemporaryFile m_utf8Copy;  // --input-encoding: the program converted to UTF-8
    TemporaryFile m_cellsCopy; // the program with placeholders for its characters

    std::string PageText() const {
        return "--width " + std::to_string(m_o.width) + ", --height " + std::to_string(m_o.height) +
               ", --first-height " + std::to_string(m_o.firstHeight);
    }

    // The program from standard input goes to a file of our own, which the library can read.
    bool CopyStandardInput() {
        std::string folder;
        std::string error;
        if (!PrivateFolder(&folder, &error)) {
            Error(error);
            return false;
        }
        int cause = 0;
        if (!m_stdinCopy.Create(folder, "standard-input.lad", &cause)) {
            Error(folder + ": cannot be written: " + Cause(cause));
            return false;
        }
        std::FILE* out = std::fopen(m_stdinCopy.Path().c_str(), "wb");
        if (out == nullptr) {
            Error(m_stdinCopy.Path() + ": cannot be written: " + Cause(errno));
            return false;
        }
        std::unique_ptr<char[]> buffer(new char[1 << 16]);
        bool ok = true;
        std::size_t got = 0;
        // ok is tested first, so nothing more is read once a write has failed. fread gives 0 both
        // at the end and on a failure; ferror below tells them apart. Empty input is no error here
        // and leaves an empty file.
        while (ok && (got = std::fread(buffer.get(), 1, 1 << 16, stdin)) > 0) {
            if (std::fwrite(buffer.get(), 1, got, out) != got) {
                Error(m_stdinCopy.Path() + ": cannot be written: " + Cause(errno));
                ok = false;
            }
        }
        if (ok && std::ferror(stdin)) {
            Error("standard input: cannot be read: " + Cause(errno));
            ok = false;
        }
        // Closing flushes what is still buffered, so a full disk may show only here. The file is
        // closed whether or not ok holds, but a second failure is not reported on top of the
        // first.
        if (std::fclose(out) != 0 && ok) {
            Error(m_stdinCopy.Path() + ": cannot be written: " + Cause(errno));
            ok = false;
        }
        m_file = m_stdinCopy.Path();
        return ok;
    }

    // --input-encoding: the library reads the program converted to UTF-8.
    bool ConvertInput() {
        std::string folder;
        std::string error;
        int cause = 0;
        if (!PrivateFolder(&folder, &error)) {
            Error(error);
            return false;
        }
        if (!m_utf8Copy.Create(folder, "program-utf8.lad", &cause)) {
            Error(folder + ": cannot be written: " + Cause(cause));
            return false;
        }
        std::FILE* out = std::fopen(m_utf8Copy.Path().c_str(), "wb");
        if (out == nullptr) {
            Error(m_utf8Copy.Path() + ": cannot be written: " + Cause(errno));
            return false;
        }
        // The kind of chain that Produce builds for output, run here over the input: PumpFile
        // feeds convert, which passes UTF-8 on to sink. The null map means that no glyphs are
        // replaced.
        StreamSink sink(out);
        Recoder recoder(m_o.inputEncoding);
        GlyphSink convert(nullptr, &recoder, &sink);
        bool ok = PumpFile(m_file, &convert, &cause);
        if (std::fclose(out) != 0 && ok) {
            ok = false;
            cause = errno;
        }
        if (!ok) {
            if (!convert.RecodeError().empty())
                Error(m_name + ": cannot be converted from " + m_o.inputEncoding + ": " +
                      convert.RecodeError());
            else if (sink.Error() != 0)
                Error(m_utf8Copy.Path() + ": cannot be written: " + Cause(sink.Error()));
            else
                Error(m_name + ": cannot be opened: " + Cause(cause));
            return false;
        }
        m_file = m_utf8Copy.Path();
        return true;
    }

    // Chooses the glyphs, and, for a program in UTF-8, gives its characters placeholders so that
    // columns are measured in terminal cells.
    bool PrepareTextsAndGlyphs() {
        const auto warn = [](const std::string& message) { Warning(message); };
        std::string error;
        // Standard input has no folder to look beside, so an empty path is passed for it. The
        // job's own path is used because m_file may by now be a copy in another folder.
        GlyphSource source = FindGlyphSource(
            m_o.glyphsPath, m_job.program == "-" ? std::string() : m_job.program, warn);
        ProgramScan scan;
        int cause = 0;
        // A file that cannot be read is left to LoadFile, which says why.
        bool scanned = ScanProgram(m_file, 160, &scan, &cause);
        // Kept even when no placeholders are made, since Write passes it on to the HTML and SVG
        // output.
        m_bTextsUtf8 = scanned && scan.utf8;
        // Placeholders are needed only for UTF-8 with characters of several bytes: in plain ASCII
        // a byte is already a column. With --encoding the bytes are meant in a code page and stay
        // as they are.
        bool cells = scanned && m_o.encoding.empty() && scan.utf8 && scan.multiByte;
        if (cells && scan.tooMany) {
            Warning(m_name + ": more than 160 different characters of several bytes: columns "
                             "are counted in bytes");
            cells = false;
        }
        std::vector<int> spare;
        if (cells) {
            // Once its characters have placeholders, the program holds no byte above 127.
            bool ascii[256] = {};
            for (int b = 0; b < 0x80; ++b)
                ascii[b] = scan.seen[b];
            if (!PlanGlyphs(source, ascii, &m_glyphs, &spare, warn, &error)) {
                Error(error);
                return false;
            }
            // One byte per character, and one for the second cell of every wide character.
            bool wide = false;
            for (int c : scan.cells)
                wide = wide || c == 2;
            // 12 different characters, some of them two cells wide, need 13 bytes: the second
            // cells share one byte, however many wide characters there are. With only 12 spare
            // bytes the run falls back to counting in bytes.
            std::size_t needed = scan.clusters.size() + (wide ? 1 : 0);
            if (needed > spare.size()) {
                Warning(m_name + ": too many different characters of several bytes for the "
                                 "glyphs and texts together: columns are counted in bytes");
                cells = false;
            }
        }
        if (!cells) {
            // Also reached when the attempt above was given up. That plan counted the bytes above
            // 127 as unused, which does not hold for the program without placeholders, so it is
            // dropped and made again from the bytes really seen.
            m_glyphs = GlyphPlan();
            if (!PlanGlyphs(source, scan.seen, &m_glyphs, &spare, warn, &error)) {
                Error(error);
                return false;
            }
            return true;
        }
        std::string folder;
        if (!PrivateFolder(&folder, &error)) {
            Error(error);
            return false;
        }
        if (!m_cellsCopy.Create(folder, "program-cells.lad", &cause) ||
            !WriteCellProgram(m_file, m_cellsCopy.Path(), scan, &spare, &m_glyphs.map, &cause)) {
            Error(folder + ": cannot be written: " + Cause(cause));
            return false;
        }
        // Set whatever PlanGlyphs decided: the file now holds placeholders, and this flag is what
        // makes Produce filter the output through the map that turns them back.
        m_glyphs.hasMap = true;
        m_file = m_cellsCopy.Path();
        return true;
    }

    // Why LoadFile gave -1, when the library did not say.
    std::string LoadFailure() const {
        // The folder test comes first because fopen for reading can succeed on a folder on POSIX
        // systems. With an error_code, is_directory returns false instead of throwing, and fopen
        // then supplies the cause.
        std::error_code ec;
        if (fs::is_directory(m_file, ec))
            return m_name + ": cannot be opened: it is a folder";
        std::FILE* file = std::fopen(m_file.c_str(), "rb");
        if (file == nullptr)
            return m_name + ": cannot be opened: " + Cause(errno);
        std::fclose(file);
        return m_name + ": no line with BOF: not a ladder program";
    }

    int RunLoaded() {
        // The order matters: each step reads m_file and may leave the path of its own copy there.
        // So --input-encoding applies to standard input too, and the search for characters of
        // several bytes sees the converted text.
        m_file = m_job.program;
        if (m_job.program == "-" && !CopyStandardInput())
            return kExitFailed;

        if (!m_o.inputEncoding.empty() && !ConvertInput())
            return kExitFailed;
        if (!PrepareTextsAndGlyphs())
            return kExitFailed;
        // Read when LoadFile creates the reader.
        SetGlyphSettingsPath(m_glyphs.settingsPath);

        const char* p = m_file.c_str();
        // Clears what an earlier call left behind; otherwise an old cause could be reported for
        // this program.
        SetLastOutcome(LDOutcome::Done());
        int loaded = LoadFile(p, 0);
        LDOutcome outcome = GetLastOutcome();
        // Tested before the return value, so that running out of memory is reported as such
        // whatever LoadFile returned.
        if (outcome.cause == LDCause::kOutOfMemory) {
            OutOfMemory(m_name);
            return kExitFailed;
        }
        // The library's own cause is preferred for the message; LoadFailure probes the file only
        // when none of the cases here applies.
        if (loaded != kLoadRead && loaded != kLoadUnfinished) {
            if (outcome.cause == LDCause::kCannotOpen)
                Error(m_name + ": cannot be opened: " + Cause(outcome.error));
            else if (outcome.cause == LDCause::kNoBof)
                Error(m_name + ": no line with BOF: not a ladder program");
            else if (loaded == 0) // cannot happen: every program is released after its run
                Error(m_name + ": is already loaded");
            else
                Error(LoadFailure());
            return kExitFailed;
        }
        if (loaded == kLoadUnfinished && outcome.cause == LDCause::kCannotRead) {
            Error(m_name + ": cannot be read: " + Cause(outcome.error));
            return kExitFailed;
        }
        if (loaded == kLoadUnfinished)
            Warning(m_name + ": ended before EOF: the drawing shows what was read up to there");
        const int verdict =
            ReportReading(m_file, m_name, loaded == kLoadUnfinished, m_o.strict, m_o.check);
        // A verdict of 0 or more is the exit status and ends the run before anything is laid out;
        // a negative one lets the drawing go on.
        if (verdict >= 0)
            return verdict;
        return Write();
    }

    int Write() {
        const char* p = m_file.c_str();
        // Has to come before GetNumberFolio, which lays the pages out under this constraint. The
        // numbers go by position, so two of them swapped would still compile.
        SetConstraint(p, m_o.width, m_o.height, m_o.firstHeight, m_o.showText1, m_o.showText2,
                      m_o.showComment, m_o.showReference, m_o.pinTextChoice);

        SetLastOutcome(LDOutcome::Done());
        int folios = GetNumberFolio(p);
        if (folios < 0) {
            LDOutcome outcome = GetLastOutcome();
            if (outcome.cause == LDCause::kOutOfMemory)
                OutOfMemory(m_name);
            else if (outcome.cause == LDCause::kPageRefused && outcome.detail != nullptr)
                Error(m_name + ": the page cannot be laid out (" + PageText() +
                      "): " + outcome.detail);
            else
                Error(m_name + ": the page cannot be laid out (" + PageText() +
                      "): the width leaves no room for the drawing between the folio margins");
            return kExitFailed;
        }
        if (m_o.foliosOnly) {
            if (m_o.programs.size() > 1)
                std::printf("%s: %d\n", m_name.c_str(), folios);
            else
                std::printf("%d\n", folios);
            errno = 0;
            // Flushing makes a failed write show while the exit status can still tell of it, and
            // ferror catches a failure of the printf before it. errno may then still be 0, and EIO
            // is reported instead.
            if (std::fflush(stdout) == 0 && !std::ferror(stdout))
                return kExitOk;
            if (errno == EPIPE)
                return kExitBrokenPipe;
            Error("standard output: cannot be written: " + Cause(errno != 0 ? errno : EIO));
            return kExitFailed;
        }

        if (m_o.format != "text") {
            std::set<std::string> written;
            // The texts as the program holds them: UTF-8, with the characters given placeholders
            // shown again.
            auto shown = std::make_unique<LDTextBytes>();
            shown->utf8 = m_bTextsUtf8;
            if (m_glyphs.hasMap) {
                shown->mapped = m_glyphs.map.mapped;
                shown->standsFor = m_glyphs.map.text;
            }
            return ldcli::WriteFormattedDrawing(m_file, m_job, m_o, *shown, &written);
        }

        // Both outputs are complete before either replaces its file, so an error leaves the
        // earlier pair as it was.
        OutputTarget drawing(m_job.drawingTo);
        int status = Produce(Product::kDrawing, &drawing);
        if (status != kExitOk)
            return status;
        // Stays null when no cross-reference is wanted, which the commit below tests for.
        std::unique_ptr<OutputTarget> xref;
        if (!m_job.xrefTo.empty()) {
            xref.reset(new OutputTarget(m_job.xrefTo));
            status = Produce(Product::kCrossReference, xref.get());
            if (status != kExitOk)
                return status;
        }
        std::string error;
        if (!drawing.Commit(&error) || (xref && !xref->Commit(&error))) {
            Error(error);
            return kExitFailed;
        }
        return kExitOk;
    }

    // The message for an output the library could not write.
    void ReportLibraryFailure(Product product, const OutputTarget& target,
                              const LDOutcome& outcome) {
        // A refused page without a detail leaves the switch by break and gets one of the general
        // messages below, chosen by product and character width.
        switch (outcome.cause) {
        case LDCause::kOutOfMemory: OutOfMemory(m_name); return;
        case LDCause::kCannotCreate:
        case LDCause::kCannotWrite:
            Error(target.Name() + ": cannot be written: " + Cause(outcome.error));
            return;
        case LDCause::kPageRefused:
        case LDCause::kBadCharWidth:
            if (outcome.detail != nullptr) {
                Error(m_name + ": the page cannot be laid out with --char-width " +
                      std::to_string(m_o.charWidth) + " (" + PageText() + "): " + outcome.detail);
                return;
            }
            break;
        default: break;
        }
        if (product == Product::kDrawing && m_o.charWidth > 1)
            Error(m_name + ": the page cannot be laid out with --char-width " +
                  std::to_string(m_o.charWidth) + " (" + PageText() +
                  "): the bands after the first have no width");
        else
            Error(target.Name() + ": cannot be written");
    }

    // Makes one output by one of three routes: the library writes the target's temporary file
    // itself, or writes into a pipe that is read meanwhile, or writes a raw file that is passed on
    // afterwards. Nothing is committed here, so after kExitOk a target that replaces a file still
    // waits for Commit.
    int Produce(Product product, OutputTarget* target) {
        std::string error;
        // Any one of these needs the bytes to pass through the tool, which rules out the direct
        // route.
        bool filtered = m_o.noTrailingBlanks || !m_o.encoding.empty() || m_glyphs.hasMap;
        LDOutcome outcome;
        if (target->IsReplaced() && !filtered && !PipePump::IsAvailable()) {
            // The library writes the temporary file beside the target itself. (Through a pipe
            // the tool writes it in large pieces, which costs the system less than the
            // library's line-by-line flushes into a file.)
            if (!target->Prepare(&error)) {
                Error(error);
                return kExitFailed;
            }
            if (!WriteProduct(product, m_file, m_o.charWidth, target->TemporaryPath(), &outcome)) {
                ReportLibraryFailure(product, *target, outcome);
                return kExitFailed;
            }
            return kExitOk;
        }

        // The bytes go on piece by piece, through the filters, to the destination.
        std::FILE* stream = target->OpenStream(&error);
        if (stream == nullptr) {
            Error(error);
            return kExitFailed;
        }
        std::unique_ptr<Recoder> recoder;
        if (!m_o.encoding.empty())
            recoder.reset(new Recoder(m_o.encoding));
        StreamSink sink(stream);
        // Each stage is given the next: trimmed, glyphs, sink. Trailing blanks are therefore
        // dropped from the library's own bytes, before glyphs are replaced or the code page is
        // converted.
        GlyphSink glyphs(m_glyphs.hasMap ? &m_glyphs.map : nullptr, recoder.get(), &sink);
        TrailingBlankSink trimmed(&glyphs);
        ByteSink* head = m_o.noTrailingBlanks ? static_cast<ByteSink*>(&trimmed) : &glyphs;

        int cause = 0;
        std::string readFrom;
        bool libraryOk = false;
        bool passed = false;
        std::string folder;
        // A failure to get the folder or start the pipe is not reported: readFrom stays empty and
        // the raw file below takes over.
        if (PipePump::IsAvailable() && PrivateFolder(&folder, &error)) {
            // As the library writes: standard output shows the drawing as it is drawn.
            PipePump pump;
            // Start must have returned before the library opens the path, since opening a named
            // pipe for writing waits until somebody reads it. If WriteProduct throws, the pump's
            // destructor joins the thread while the stages declared above still exist.
            if (pump.Start(folder, head, &sink, &cause)) {
                libraryOk = WriteProduct(product, m_file, m_o.charWidth, pump.Path(), &outcome);
                // Called even when the library failed, because the thread has to be told that no
                // more will come. The two results are kept apart so that the library's failure is
                // reported first.
                passed = pump.Finish(&cause);
                readFrom = pump.Path();
            }
        }
        if (readFrom.empty()) {
            // No pipe: the library writes a file of its own, which is then passed on.
            if (target->IsReplaced())
                folder = target->Folder();
            else if (!PrivateFolder(&folder, &error)) {
                Error(error);
                return kExitFailed;
            }
            TemporaryFile raw;
            if (!raw.Create(folder, "ldgraph-output", &cause)) {
                Error(target->Name() + ": cannot be written: " + Cause(cause));
                return kExitFailed;
            }
            libraryOk = WriteProduct(product, m_file, m_o.charWidth, raw.Path(), &outcome);
            // After a failed write the raw file may be incomplete, so none of it is passed on.
            passed = libraryOk && PumpFile(raw.Path(), head, &cause);
            readFrom = raw.Path();
        }
        if (!libraryOk) {
            ReportLibraryFailure(product, *target, outcome);
            return kExitFailed;
        }
        if (passed)
            return kExitOk;
        // Matters for the raw file: on the pipe route PipePump ends the process itself on EPIPE.
        // No message is printed, as the reader has simply gone.
        if (sink.Error() == EPIPE)
            return kExitBrokenPipe;
        // A sink that refuses bytes also stops the stages before it, so its error is looked at
        // first. cause counts only when neither the sink nor the conversion gave a reason.
        if (sink.Error() != 0)
            Error(target->Name() + ": cannot be written: " + Cause(sink.Error()));
        else if (!glyphs.RecodeError().empty())
            Error(m_name + ": cannot be converted to UTF-8: " + glyphs.RecodeError());
        else
            Error(readFrom + ": the library's output cannot be read: " + Cause(cause));
        return kExitFailed;
    }
};

} // namespace

// A new ProgramRun for each call keeps paths, glyph plan and copies from carrying over to the next
// program. options and job are needed only until it returns.
int RunProgram(const Options& options, const ProgramJob& job) {
    ProgramRun run(options, job);
    return run.Run();
}

} // namespace ldcli

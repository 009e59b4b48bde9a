/*
 * Writes a loaded program's drawing as one HTML document or as one SVG file per folio.
 * CheckFormatOptions refuses option combinations these formats cannot serve; WriteFormattedDrawing
 * then finds the program in the library, takes or makes its folio plan, and lets the writers pass
 * their output on in pieces. Each output goes through a ReplacingFile, which must be opened,
 * written and committed in that order. The caller's set of written paths links the calls for
 * several programs, so that one does not overwrite the output of another.
 */
#include "HtmlOutput.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#include "Messages.h"
#include "api/Library.h"
#include "layout/FolioPlan.h"
#include "output/HtmlWriter.h"
#include "output/SvgPiece.h"
#include "reader/Parser.h"

namespace fs = std::filesystem;

namespace ldcli {

namespace {

std::string Cause(int error) {
    return std::strerror(error);
}

// A file written through a temporary file beside it, renamed over it once whole, so that the
// target is either the old file or the whole new one; "-" or an empty path: standard output.
class ReplacingFile {
  public:
    explicit ReplacingFile(std::string path) : m_path(std::move(path)) {}
    // m_file is still set here only when Commit was not reached, as after running out of memory.
    // The temporary file is then closed and removed and the target stays as it was; standard
    // output is left open.
    ~ReplacingFile() {
        if (m_file != nullptr && m_file != stdout) {
            std::fclose(m_file);
            std::error_code ec;
            fs::remove(m_temp, ec);
        }
    }
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    bool Open(std::string* error) {
        if (m_path.empty() || m_path == "-") {
            m_file = stdout;
            return true;
        }
        std::random_device seed;
        std::mt19937_64 random((static_cast<unsigned long long>(seed()) << 32) ^ seed());
        int openErrno = 0;
        for (int attempt = 0; attempt < 100 && m_file == nullptr; ++attempt) {
            // The suffix is appended to the whole name, so out.html gives something like
            // out.html.ldgraph-123456.tmp. Being in the same folder, it can be renamed onto the
            // target without crossing file systems.
            fs::path candidate(m_path);
            candidate += ".ldgraph-" + std::to_string(random() % 1000000000ULL) + ".tmp";
            m_temp = candidate.string();
            errno = 0;
            // The x mode makes fopen fail when the file exists, so another file is not
            // overwritten. EEXIST leads to a new random name, up to 100 times; any other error
            // would come back with each name and ends the loop.
            m_file = std::fopen(m_temp.c_str(), "wbx");
            openErrno = errno;
            if (m_file == nullptr && openErrno != EEXIST)
                break;
        }
        if (m_file == nullptr) {
            *error = m_path + ": cannot be written: " + Cause(openErrno);
            return false;
        }
        return true;
    }

    bool Write(const std::string& bytes) {
        // The first failure sticks: later writes do nothing and return false, and Commit reports
        // the saved cause. A caller may therefore ignore the result, as WriteFileWhole does.
        if (m_errno != 0)
            return false;
        if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
            m_errno = errno != 0 ? errno : EIO;
            return false;
        }
        return true;
    }

    bool Commit(std::string* error) {
        const std::string name = m_file == stdout ? std::string("standard output") : m_path;
        // Bytes may still sit in the stream's buffer, so a full disk can show up here or at the
        // fclose and not in Write.
        if (m_errno == 0 && std::fflush(m_file) != 0)
            m_errno = errno != 0 ? errno : EIO;
        if (m_file == stdout) {
            if (m_errno != 0)
                *error = name + ": cannot be written: " + Cause(m_errno);
            return m_errno == 0;
        }
        std::FILE* file = m_file;
        // Cleared before the fclose so that the destructor does not close the stream a second
        // time. From here on Commit removes the temporary file itself if something fails.
        m_file = nullptr;
        if (std::fclose(file) != 0 && m_errno == 0)
            m_errno = errno != 0 ? errno : EIO;
        std::error_code ec;
        if (m_errno == 0) {
            // The stream is closed and free of errors by now, so the old file gives way to a
            // complete one in a single step.
            fs::rename(m_temp, m_path, ec);
            if (!ec)
                return true;
            *error = name + ": cannot be replaced: " + ec.message();
        } else {
            *error = name + ": cannot be written: " + Cause(m_errno);
        }
        fs::remove(m_temp, ec);
        return false;
    }

  private:
    std::string m_path;
    std::string m_temp;
    std::FILE* m_file = nullptr;
    int m_errno = 0;
};

bool WriteFileWhole(const std::string& path, const std::string& bytes, std::string* error) {
    ReplacingFile file(path);
    if (!file.Open(error))
        return false;
    file.Write(bytes);
    return file.Commit(error);
}

// Null both when the library has no reader and when the program is not found. The path must be the
// one the program was loaded under, which can differ from the name the user gave.
CLDProg* FindProgram(const std::string& path) {
    CLDParser* reader = GetReader();
    return reader != nullptr ? reader->FindProgram(path.c_str()) : nullptr;
}

} // namespace

bool CheckFormatOptions(const Options& o, std::string* error) {
    if (o.format == "text")
        return true;
    if (o.format != "html" && o.format != "svg") {
        *error = "--format: '" + o.format + "' is not text, html or svg";
        return false;
    }
    // With --folios alone nothing is drawn, so the limits below do not apply.
    if (o.foliosOnly)
        return true;
    if (o.charWidth != 1) {
        *error =
            "--format " + o.format + " draws with --char-width 1 (the folio count of --folios)";
        return false;
    }
    if (!o.encoding.empty()) {
        *error = "--format " + o.format + " writes UTF-8 itself: --encoding is for the text format";
        return false;
    }
    if (!o.xrefPath.empty()) {
        *error =
            "--format " + o.format + " has no separate cross-reference: -x is for the text format";
        return false;
    }
    if (o.format == "svg" && o.outDir.empty()) {
        *error = "--format svg writes one file per folio: it needs --out-dir";
        return false;
    }
    return true;
}

// Returns 0 when the drawing is written, 1 on a failure, and 2 when an SVG file would overwrite an
// input.
int WriteFormattedDrawing(const std::string& loaded, const ProgramJob& job, const Options& o,
                          const LDTextBytes& shown, std::set<std::string>* written) {
    // Messages, the title and the file names come from the program as the user named it (the
    // library may have read a converted copy of it).
    const std::string path = job.program == "-" ? std::string("standard input") : job.program;
    CLDProg* program = FindProgram(loaded);
    if (program == nullptr) {
        Error(path + ": is not loaded");
        return 1;
    }
    const std::string stem = fs::path(job.program).stem().string();
    const std::string title = job.program == "-" ? path : stem;
    // Lives until the function returns, so it spans both the layout and the writing.
    const LDTextBytesScope texts(&shown);
    std::string error;
    // The layout that GetNumberFolio counted: character width 1.
    std::unique_ptr<FolioPlan> plan = TakeKeptPlan(program, 1);
    // Without a kept plan the pages are laid out here, at the same character width of 1, so they
    // agree with the folio count.
    if (plan == nullptr) {
        plan = std::make_unique<FolioPlan>();
        const LDOutcome laid = LayoutFolios(*program, program->MakeDrawContext(1), plan.get());
        if (!laid.Ok()) {
            Error(path + ": the page cannot be laid out" +
                  (laid.detail != nullptr ? std::string(": ") + laid.detail : std::string()));
            return 1;
        }
    }
    const CLDConstraint& constraint = program->GetConstraint();
    if (o.format == "html") {
        // With --out-dir, DIR/NAME.html, checked against the inputs with the other outputs.
        const std::string to = job.drawingTo;
        // The insert fails when the path is already in the set: a/x.ld and b/x.ld would both go to
        // DIR/x.html, and the second is refused.
        if (!o.outDir.empty() && !written->insert(to).second) {
            Error(path + ": " + to + " was already written for another program of the same name");
            return 1;
        }
#if defined(SIGXFSZ)
        // A file-size limit then fails the write (EFBIG), which is reported, instead of ending
        // the process with the temporary file left behind.
        std::signal(SIGXFSZ, SIG_IGN);
#endif
        // Written as it is made, folio by folio.
        ReplacingFile file(to);
        if (!file.Open(&error)) {
            Error(error);
            return 1;
        }
        const LDOutcome outcome =
            WriteHtmlDocument(*plan, constraint, title,
                              [&file](const std::string& part) { return file.Write(part); });
        // Returning without Commit leaves the cleanup to the destructor, so the target keeps its
        // old content. A failed write is not handled here because Commit reports it.
        if (outcome.cause == LDCause::kOutOfMemory) {
            OutOfMemory(path);
            return 1;
        }
        if (!file.Commit(&error)) {
            Error(error);
            return 1;
        }
        return 0;
    }
#if defined(SIGXFSZ)
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // Every folio's file is checked before the first is written: none may be an input.
    const int folios = plan->GetFolioCount();
    // Runs through all folios first, so a clash at the last one is found before any file of this
    // program has been written.
    for (int folio = 1; folio <= folios; ++folio) {
        const std::string to = (fs::path(o.outDir) / SvgFolioFileName(stem, folio)).string();
        if (!written->insert(to).second) {
            Error(path + ": " + to + " was already written for another program of the same name");
            return 1;
        }
        for (const std::string& input : o.programs) {
            std::error_code ec;
            // Compares the files and not the spelling, so a link or another path to an input is
            // caught. An output that does not exist yet compares as false.
            if (input != "-" && fs::equivalent(to, input, ec)) {
                Error(to + " is the input " + input + ": writing it would destroy it");
                return 2;
            }
        }
    }
    // Each folio's file is written as soon as it is drawn.
    const LDOutcome outcome =
        WriteSvgFolios(*plan, constraint, stem, [&](int folio, const std::string& svg) {
            // Must build the same name as the loop above, or the checks would cover other files
            // than those written. Each folio is put in place on its own, so earlier ones stay when
            // a later one fails.
            const std::string to = (fs::path(o.outDir) / SvgFolioFileName(stem, folio)).string();
            return WriteFileWhole(to, svg, &error);
        });
    if (outcome.cause == LDCause::kOutOfMemory) {
        OutOfMemory(path);
        return 1;
    }
    if (!outcome.Ok()) {
        Error(error);
        return 1;
    }
    return 0;
}

} // namespace ldcli

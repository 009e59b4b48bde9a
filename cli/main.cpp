// ldgraph: draws ladder programs folio by folio and lists their repeated operands, through the
// six functions of ldgraph.h.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "Diagnostics.h"
#include "Options.h"
#include "Recode.h"
#include "ldgraph.h"
#include "settings/GlyphSettings.h"

#ifndef LDGRAPH_VERSION
#define LDGRAPH_VERSION "unknown"
#endif

namespace fs = std::filesystem;

namespace {

// Results of the exports (include/ldgraph.h).
constexpr int kLoadRead = 1;
constexpr int kLoadUnfinished = 65535;
constexpr int kTextFailed = 65535;
constexpr int kXrefFailed = -1;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void Error(const std::string& message) {
    std::fprintf(stderr, "ldgraph: %s\n", message.c_str());
}

void Warning(const std::string& message) {
    std::fprintf(stderr, "ldgraph: warning: %s\n", message.c_str());
}

std::string Cause(int error) {
    return std::strerror(error);
}

// A file of our own in the temporary folder, which the library writes and we then copy on.
// Removed when it goes out of scope.
class TempFile {
  public:
    TempFile() {
        std::error_code ec;
        fs::path folder = fs::temp_directory_path(ec);
        if (ec)
            folder = ".";
        std::random_device seed;
        std::mt19937_64 random((static_cast<unsigned long long>(seed()) << 32) ^ seed());
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            fs::path candidate = folder / ("ldgraph-" + std::to_string(random()) + ".tmp");
            // "x": create it only if nobody else has; it then stays ours.
            std::FILE* file = std::fopen(candidate.string().c_str(), "wbx");
            if (file != nullptr) {
                std::fclose(file);
                m_path = candidate.string();
            }
        }
    }
    ~TempFile() {
        if (!m_path.empty()) {
            std::error_code ec;
            fs::remove(m_path, ec);
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool IsReady() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }

  private:
    std::string m_path;
};

bool ReadWhole(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes bytes to a file, or to standard output for "-" or an empty path.
bool WriteWhole(const std::string& path, const std::string& bytes, std::string* error) {
    if (path.empty() || path == "-") {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
            std::fflush(stdout) != 0) {
            *error = "standard output: cannot be written: " + Cause(errno);
            return false;
        }
        return true;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        *error = path + ": cannot be written: " + Cause(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int writeErrno = errno;
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        writeErrno = errno;
    }
    if (!ok)
        *error = path + ": cannot be written: " + Cause(writeErrno);
    return ok;
}

class Tool {
  public:
    explicit Tool(const ldcli::Options& options) : m_o(options) {}

    int Run() {
        int status = kExitOk;
        for (const std::string& program : m_o.programs) {
            int result = RunProgram(program);
            if (result > status)
                status = result;
        }
        // Frees the reader and everything still loaded.
        ReleaseProgram(nullptr);
        return status;
    }

  private:
    const ldcli::Options& m_o;
    std::set<std::string> m_written; // --out-dir files already written by this run

    // Why LoadFile gave -1: the file cannot be opened, or it is no ladder program.
    std::string LoadFailure(const std::string& path) {
        std::error_code ec;
        if (fs::is_directory(path, ec))
            return path + ": cannot be opened: it is a folder";
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr)
            return path + ": cannot be opened: " + Cause(errno);
        std::fclose(file);
        return path + ": no line with BOF: not a ladder program";
    }

    std::string PageText() const {
        return "--width " + std::to_string(m_o.width) + ", --height " + std::to_string(m_o.height) +
               ", --first-height " + std::to_string(m_o.firstHeight);
    }

    // Recodes when asked, then writes to the destination.
    bool Deliver(const std::string& from, const std::string& to, const std::string& what) {
        std::string bytes;
        if (!ReadWhole(from, &bytes)) {
            Error(what + ": the library's output " + from + " cannot be read back");
            return false;
        }
        std::string error;
        if (!m_o.encoding.empty()) {
            std::string utf8;
            if (!ldcli::RecodeToUtf8(m_o.encoding, bytes, &utf8, &error)) {
                Error(what + ": cannot be converted to UTF-8: " + error);
                return false;
            }
            bytes.swap(utf8);
        }
        if (!WriteWhole(to, bytes, &error)) {
            Error(error);
            return false;
        }
        return true;
    }

    int RunProgram(const std::string& path) {
        const char* p = path.c_str();
        int loaded = LoadFile(p, 0);
        if (loaded != kLoadRead && loaded != kLoadUnfinished) {
            if (loaded == 0) // cannot happen: every program is released after its run
                Error(path + ": is already loaded");
            else
                Error(LoadFailure(path));
            return kExitFailed;
        }
        if (loaded == kLoadUnfinished)
            Warning(path + ": ended before EOF: the drawing shows what was read up to there");
        const int verdict =
            ldcli::ReportReading(path, loaded == kLoadUnfinished, m_o.strict, m_o.check);
        if (verdict >= 0) {
            ReleaseProgram(p);
            return verdict;
        }

        int status = Write(path);
        ReleaseProgram(p);
        return status;
    }

    int Write(const std::string& path) {
        const char* p = path.c_str();
        SetConstraint(p, m_o.width, m_o.height, m_o.firstHeight, m_o.showText1, m_o.showText2,
                      m_o.showComment, m_o.showReference, m_o.pinTextChoice);

        int folios = GetNumberFolio(p);
        if (folios < 0) {
            Error(path + ": the page cannot be laid out (" + PageText() +
                  "): the width leaves no room for the drawing between the folio margins");
            return kExitFailed;
        }
        if (m_o.foliosOnly) {
            if (m_o.programs.size() > 1)
                std::printf("%s: %d\n", p, folios);
            else
                std::printf("%d\n", folios);
            return std::fflush(stdout) == 0 ? kExitOk : kExitFailed;
        }

        std::string drawingTo = m_o.drawingPath;
        std::string xrefTo = m_o.xrefPath;
        if (!m_o.outDir.empty()) {
            std::string name = fs::path(path).stem().string();
            drawingTo = (fs::path(m_o.outDir) / (name + ".txt")).string();
            xrefTo = (fs::path(m_o.outDir) / (name + ".xref.txt")).string();
            if (!m_written.insert(drawingTo).second) {
                Error(path + ": " + drawingTo +
                      " was already written for another program of "
                      "the same name");
                return kExitFailed;
            }
        }

        TempFile drawing;
        if (!drawing.IsReady()) {
            Error(path + ": no temporary file can be created for the drawing");
            return kExitFailed;
        }
        if (CreateTextFile(p, drawing.Path().c_str(), m_o.charWidth, 0) == kTextFailed) {
            Error(path + ": the page cannot be laid out with --char-width " +
                  std::to_string(m_o.charWidth) + " (" + PageText() +
                  "): the bands after the first have no width");
            return kExitFailed;
        }
        if (!Deliver(drawing.Path(), drawingTo, path))
            return kExitFailed;

        if (xrefTo.empty())
            return kExitOk;
        TempFile xref;
        if (!xref.IsReady()) {
            Error(path + ": no temporary file can be created for the cross-reference");
            return kExitFailed;
        }
        if (CreateCrossReference(p, xref.Path().c_str()) == kXrefFailed) {
            Error(path + ": the cross-reference cannot be written");
            return kExitFailed;
        }
        return Deliver(xref.Path(), xrefTo, path) ? kExitOk : kExitFailed;
    }
};

} // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
    // The library already wrote its line ends; standard output must not add carriage returns.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    ldcli::Options options;
    std::string error;
    if (!ldcli::ParseOptions(argc, argv, &options, &error)) {
        Error(error + " (ldgraph --help lists the options)");
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(ldcli::UsageText(), stdout);
        return kExitOk;
    }
    if (options.version) {
        std::printf("ldgraph %s\n", LDGRAPH_VERSION);
        return kExitOk;
    }

    if (!options.glyphsPath.empty()) {
        std::error_code ec;
        bool folder = fs::is_directory(options.glyphsPath, ec);
        errno = 0;
        std::FILE* file = folder ? nullptr : std::fopen(options.glyphsPath.c_str(), "rb");
        if (file == nullptr) {
            Error(options.glyphsPath + ": the glyph settings cannot be opened: " +
                  (folder ? std::string("it is a folder") : Cause(errno)));
            return kExitUsage;
        }
        std::fclose(file);
        // Read when the first LoadFile creates the reader.
        SetGlyphSettingsPath(options.glyphsPath);
    }
    if (!options.encoding.empty() && !ldcli::CanRecode(options.encoding, &error)) {
        Error("--encoding: " + error);
        return kExitUsage;
    }
    if (!options.outDir.empty()) {
        std::error_code ec;
        fs::create_directories(options.outDir, ec);
        if (ec || !fs::is_directory(options.outDir)) {
            Error(options.outDir + ": the output folder cannot be created: " +
                  (ec ? ec.message() : std::string("a file of that name is in the way")));
            return kExitFailed;
        }
    }

    Tool tool(options);
    return tool.Run();
}

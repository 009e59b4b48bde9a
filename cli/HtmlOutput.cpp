#include "HtmlOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#include "api/Library.h"
#include "layout/FolioPlan.h"
#include "output/HtmlWriter.h"
#include "reader/Parser.h"

namespace fs = std::filesystem;

namespace ldcli {

namespace {

void Error(const std::string& message) {
    std::fprintf(stderr, "ldgraph: %s\n", message.c_str());
}

std::string Cause(int error) {
    return std::strerror(error);
}

// Writes the bytes to a temporary file beside the target, then renames it over the target, so
// that the target is either the old file or the whole new one. "-" or an empty path: standard
// output.
bool WriteFileWhole(const std::string& path, const std::string& bytes, std::string* error) {
    if (path.empty() || path == "-") {
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
            std::fflush(stdout) != 0) {
            *error = "standard output: cannot be written: " + Cause(errno);
            return false;
        }
        return true;
    }
    const fs::path target(path);
    std::random_device seed;
    std::mt19937_64 random((static_cast<unsigned long long>(seed()) << 32) ^ seed());
    std::string temp;
    std::FILE* file = nullptr;
    int openErrno = 0;
    for (int attempt = 0; attempt < 100 && file == nullptr; ++attempt) {
        fs::path candidate = target;
        candidate += ".ldgraph-" + std::to_string(random() % 1000000000ULL) + ".tmp";
        temp = candidate.string();
        errno = 0;
        file = std::fopen(temp.c_str(), "wbx");
        openErrno = errno;
        if (file == nullptr && openErrno != EEXIST)
            break;
    }
    if (file == nullptr) {
        *error = path + ": cannot be written: " + Cause(openErrno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int writeErrno = errno;
    if (ok && std::fflush(file) != 0) {
        ok = false;
        writeErrno = errno;
    }
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        writeErrno = errno;
    }
    if (ok) {
        std::error_code ec;
        fs::rename(temp, target, ec);
        if (ec) {
            ok = false;
            *error = path + ": cannot be replaced: " + ec.message();
        }
    } else {
        *error = path + ": cannot be written: " + Cause(writeErrno);
    }
    if (!ok) {
        std::error_code ec;
        fs::remove(temp, ec);
    }
    return ok;
}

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
    if (o.foliosOnly)
        return true;
    if (o.charWidth != 1) {
        *error = "--format " + o.format + " draws with --char-width 1 (the folio count of --folios)";
        return false;
    }
    if (!o.encoding.empty()) {
        *error = "--format " + o.format + " writes UTF-8 itself: --encoding is for the text format";
        return false;
    }
    if (!o.xrefPath.empty()) {
        *error = "--format " + o.format + " has no separate cross-reference: -x is for the text format";
        return false;
    }
    if (o.format == "svg" && o.outDir.empty()) {
        *error = "--format svg writes one file per folio: it needs --out-dir";
        return false;
    }
    return true;
}

int WriteFormattedDrawing(const std::string& path, const Options& o, std::set<std::string>* written) {
    CLDProg* program = FindProgram(path);
    if (program == nullptr) {
        Error(path + ": is not loaded");
        return 1;
    }
    const std::string stem = fs::path(path).stem().string();
    std::string error;
    // The layout that GetNumberFolio counted: character width 1.
    FolioPlan plan;
    const LDOutcome laid = LayoutFolios(*program, program->MakeDrawContext(1), &plan);
    if (!laid.Ok()) {
        Error(path + ": the page cannot be laid out" +
              (laid.detail != nullptr ? std::string(": ") + laid.detail : std::string()));
        return 1;
    }
    const CLDConstraint& constraint = program->GetConstraint();
    if (o.format == "html") {
        std::string html;
        const LDOutcome outcome = BuildHtmlDocument(plan, constraint, stem, &html);
        if (!outcome.Ok()) {
            Error(path + ": the HTML document cannot be built: out of memory");
            return 1;
        }
        std::string to = o.drawingPath;
        if (!o.outDir.empty()) {
            to = (fs::path(o.outDir) / (stem + ".html")).string();
            if (!written->insert(to).second) {
                Error(path + ": " + to + " was already written for another program of the same name");
                return 1;
            }
        }
        if (!WriteFileWhole(to, html, &error)) {
            Error(error);
            return 1;
        }
        return 0;
    }
    std::vector<std::string> svgs;
    const LDOutcome outcome = BuildSvgFolios(plan, constraint, stem, &svgs);
    if (!outcome.Ok()) {
        Error(path + ": the SVG folios cannot be built: out of memory");
        return 1;
    }
    for (std::size_t i = 0; i < svgs.size(); ++i) {
        const std::string to =
            (fs::path(o.outDir) / SvgFolioFileName(stem, static_cast<int>(i) + 1)).string();
        if (!written->insert(to).second) {
            Error(path + ": " + to + " was already written for another program of the same name");
            return 1;
        }
        if (!WriteFileWhole(to, svgs[i], &error)) {
            Error(error);
            return 1;
        }
    }
    return 0;
}

} // namespace ldcli

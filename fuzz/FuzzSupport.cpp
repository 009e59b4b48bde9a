/*
 * Gives the fuzz targets a scratch folder and runs the library's exported calls against each
 * other, aborting on the first result that does not fit. WriteFile stores an input in the folder
 * and returns its path, which is also the name the program goes by in the later calls. DrawProgram
 * and CrossReferenceTwice need that path to be loaded already; they compare folio counts with text
 * files and one written file with the next. ReadProgram instead goes through a parser object that
 * the caller supplies.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "reader/Parser.h"

namespace ldfuzz {

namespace {

// Empty until TempDir has made the folder, which is how both functions below tell whether there is
// one.
std::string g_Dir;

void RemoveDir() {
    if (g_Dir.empty())
        return;
    // Only the few files the targets write live there.
    for (const char* name :
         {"in.lad", "LDGRAPH.INI", "small.lad", "out1.txt", "out2.txt", "xref1.txt", "xref2.txt"})
        std::remove((g_Dir + "/" + name).c_str());
    rmdir(g_Dir.c_str());
}

} // namespace

const std::string& TempDir() {
    if (g_Dir.empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/ldgraph-fuzz-XXXXXX";
        // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
        // buffer, and pattern holds the real name afterwards.
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        g_Dir = pattern;
        // Registered once, after g_Dir was constructed, so at exit the handler runs before the
        // string is destroyed. abort() runs no exit handlers, so a finding leaves the files in
        // place.
        std::atexit(RemoveDir);
    }
    return g_Dir;
}

// Replaces an earlier file of that name. A folder or file that cannot be written aborts the run
// instead of being taken for a library result.
std::string WriteFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = TempDir() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        std::abort();
    }
    // An empty input still creates its file; fwrite is skipped because data may be null then.
    if (size != 0 && std::fwrite(data, 1, size, file) != size) {
        std::perror(path.c_str());
        std::abort();
    }
    std::fclose(file);
    return path;
}

std::string WriteFile(const std::string& name, const std::string& text) {
    return WriteFile(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

CLDProg* ReadProgram(CLDParser* parser, const std::string& path) {
    std::FILE* file = nullptr;
    // 1 is the only result taken as opened. After the read, the lookup under the same path decides
    // what is returned, so a file without a program gives null.
    if (parser->OpenProgramFile(path.c_str(), &file) != 1)
        return nullptr;
    parser->ReadProgram(file);
    parser->CloseProgramFile(file);
    return parser->FindProgram(path.c_str());
}

bool ReadFile(const std::string& path, std::string* content) {
    // Binary mode keeps line ends as written, which the byte comparisons rely on. On failure
    // *content is left as it was.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    content->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void RemoveFile(const std::string& path) {
    std::remove(path.c_str());
}

void Fail(const char* what, long long got, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: contract broken: %s (value %lld)\n", file, line, what, got);
    std::fflush(stderr);
    std::abort();
}

} // namespace ldfuzz

#include <vector>

#include "ldgraph.h"

namespace ldfuzz {

namespace {

// What CreateTextFile returns for a refused layout; GetNumberFolio reports the same refusal as -1.
constexpr int kFailure = 65535;

// Every folio 1..folios has its header line "###FOLIO k" in the file. Comments may add lines of
// their own that look like headers, so only presence is checked.
void CheckFolioHeaders(const std::string& text, int folios) {
    // folios is never negative here: DrawProgram calls this only for a written file, after
    // checking that the count is not -1. A program of no folios must give an empty file.
    if (folios == 0) {
        LDFUZZ_CHECK(text.empty(), text.size());
        return;
    }
    LDFUZZ_CHECK(text.compare(0, 11, "###FOLIO 1\n") == 0, folios);
    // Indexed by folio number, so slot 0 stays unused.
    std::vector<bool> seen(static_cast<std::size_t>(folios) + 1, false);
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        if (text.compare(begin, 9, "###FOLIO ") == 0) {
            long long number = 0;
            bool digits = end > begin + 9;
            for (std::size_t i = begin + 9; i < end && digits; ++i) {
                digits = text[i] >= '0' && text[i] <= '9';
                // Growth stops once the number exceeds folios, so a long row of digits cannot
                // overflow. With 3 folios, "12345" goes 1, 12 and stays 12, which is out of range
                // and ignored.
                if (digits && number <= folios)
                    number = number * 10 + (text[i] - '0');
            }
            if (digits && number >= 1 && number <= folios)
                seen[static_cast<std::size_t>(number)] = true;
        }
        // For a last line without a line end this is one past the size, which ends the loop.
        begin = end + 1;
    }
    for (int folio = 1; folio <= folios; ++folio)
        LDFUZZ_CHECK(seen[static_cast<std::size_t>(folio)], folio);
}

} // namespace

void DrawProgram(const std::string& program, const Constraint& c) {
    const char* path = program.c_str();
    const int set = SetConstraint(path, c.width, c.height, c.firstHeight, c.showText1, c.showText2,
                                  c.showComment, c.showReference, c.pinChoice);
    // Must be 1 even for values that cannot be laid out; their refusal shows later, as a count of
    // -1.
    LDFUZZ_CHECK(set == 1, set);
    const int folios = GetNumberFolio(path);
    LDFUZZ_CHECK(folios >= -1, folios);
    const int again = GetNumberFolio(path);
    LDFUZZ_CHECK(again == folios, again);

    for (int charWidth = 1; charWidth <= 2; ++charWidth) {
        const std::string out = TempDir() + (charWidth == 1 ? "/out1.txt" : "/out2.txt");
        // Without this, a file left from before would make the existence check below meaningless.
        RemoveFile(out);
        const int written = CreateTextFile(path, out.c_str(), charWidth, 0);
        LDFUZZ_CHECK(written == 0 || written == kFailure, written);
        std::string text;
        const bool exists = ReadFile(out, &text);
        if (written == kFailure) {
            // A refused layout neither creates nor touches the output file.
            LDFUZZ_CHECK(!exists, written);
        } else {
            LDFUZZ_CHECK(exists, written);
        }
        // The count is compared at width 1 only, because a layout that fits there may be refused
        // at width 2.
        if (charWidth == 1) {
            // The same layout as GetNumberFolio: refused by both or by neither.
            LDFUZZ_CHECK((folios == -1) == (written == kFailure), folios);
            if (written == 0) {
                CheckFolioHeaders(text, folios);
                // Every call lays the program out afresh: a second file, after another count,
                // is the same.
                LDFUZZ_CHECK(GetNumberFolio(path) == folios, folios);
                LDFUZZ_CHECK(CreateTextFile(path, out.c_str(), 1, 0) == 0, folios);
                // Hides the folio count of the same name above; this one is the text of the second
                // file.
                std::string again;
                LDFUZZ_CHECK(ReadFile(out, &again), 0);
                LDFUZZ_CHECK(again == text, again.size());
            }
        }
        RemoveFile(out);
    }
}

void CrossReferenceTwice(const std::string& program) {
    // Two names, so the second call cannot overwrite what the first wrote before they are
    // compared.
    const std::string first = TempDir() + "/xref1.txt";
    const std::string second = TempDir() + "/xref2.txt";
    const int a = CreateCrossReference(program.c_str(), first.c_str());
    const int b = CreateCrossReference(program.c_str(), second.c_str());
    LDFUZZ_CHECK(a == 1, a);
    LDFUZZ_CHECK(b == 1, b);
    std::string one;
    std::string two;
    LDFUZZ_CHECK(ReadFile(first, &one), 0);
    LDFUZZ_CHECK(ReadFile(second, &two), 0);
    LDFUZZ_CHECK(one == two, one.size());
    RemoveFile(first);
    RemoveFile(second);
}

} // namespace ldfuzz

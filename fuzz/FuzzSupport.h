// Helpers shared by the fuzz targets: a private temporary folder, whole-file reads and writes, and
// a check that stops the run (a finding) when a result breaks the library's contract.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CLDParser;
class CLDProg;

namespace ldfuzz {

// A temporary folder of this process, created on first use and removed at exit.
const std::string& TempDir();

// Writes the bytes to a file of the temporary folder and returns its path.
std::string WriteFile(const std::string& name, const std::uint8_t* data, std::size_t size);
std::string WriteFile(const std::string& name, const std::string& text);

// Reads the program of a file with the parser; null when it cannot be opened or holds none.
CLDProg* ReadProgram(CLDParser* parser, const std::string& path);

// The whole content of a file; false when it cannot be opened.
bool ReadFile(const std::string& path, std::string* content);

// Removes a file of the temporary folder, if it exists.
void RemoveFile(const std::string& path);

// The eight values of SetConstraint.
struct Constraint {
    int width, height, firstHeight, showText1, showText2, showComment, showReference, pinChoice;
};

// Sets the constraint on a loaded program, asks for the folio count twice, writes the text file
// at charWidth 1 and 2, and checks every result against the exports' tables: the two counts
// agree, a refused layout refuses the text file and leaves no file, and a written file at
// charWidth 1 holds the header of every folio of the count and comes out the same when written
// again.
void DrawProgram(const std::string& program, const Constraint& constraint);

// Writes the cross-reference twice and checks that both calls succeed with identical files.
void CrossReferenceTwice(const std::string& program);

// Reports a broken result and aborts, so that libFuzzer keeps the input.
[[noreturn]] void Fail(const char* what, long long got, const char* file, int line);

} // namespace ldfuzz

// The result of an export must be one its table allows.
#define LDFUZZ_CHECK(condition, value)                                                             \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::ldfuzz::Fail(#condition, static_cast<long long>(value), __FILE__, __LINE__);         \
    } while (0)

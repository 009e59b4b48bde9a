// Texts in UTF-8 measured in terminal cells. The library counts one cell per byte, so before it
// reads a UTF-8 program the tool gives each character of several bytes (with the combining marks
// that follow it) a placeholder byte of its own, and a wide character a second byte that stands
// for nothing; the output stream turns them back into the characters. Columns then line up in a
// terminal: one cell per character, two for a wide one.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Streams.h"

namespace ldcli {

// What a program file holds.
struct ProgramScan {
    bool seen[256] = {};               // the bytes that occur
    bool utf8 = true;                  // the whole file is valid UTF-8
    bool multiByte = false;            // and holds characters of several bytes
    std::vector<std::string> clusters; // the distinct characters to stand in for, first seen first
    std::vector<int> cells;            // the cells of each (1 or 2)
    bool tooMany = false;              // more distinct characters than maxClusters
};

// Reads the file once. False with errno in *cause when it cannot be read.
bool ScanProgram(const std::string& path, std::size_t maxClusters, ProgramScan* scan, int* cause);

// Terminal cells of a code point: 0 for a combining mark, 2 for a wide character, else 1.
int CellsOf(std::uint32_t codePoint);

// Writes the program with every character of the scan replaced by its placeholder bytes (taken
// from spare, which loses them) and records in *map what each byte stands for. False with errno
// in *cause when a file cannot be read or written.
bool WriteCellProgram(const std::string& from, const std::string& to, const ProgramScan& scan,
                      std::vector<int>* spare, GlyphMap* map, int* cause);

} // namespace ldcli

// Files of the test programs: a temporary folder per process, whole-file reads and writes, and the
// fixtures of tests/data. Usable by every test program, also those that link only the shared
// library.
#pragma once

#include <string>

namespace ldtest {

// A temporary folder of this test process, created on first use and removed with everything in
// it when the process ends.
std::string TempDir();

// Writes content (bytes as they are) to TempDir()/name and returns the full path.
std::string WriteTempFile(const std::string& name, const std::string& content);

// The whole content of a file as bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// The whole content of a file the library wrote, read in text mode as it was written: its line
// ends read as '\n' on every platform, so it compares with the golden files as they are.
std::string ReadTextFile(const std::string& path);

// Whether a file exists.
bool FileExists(const std::string& path);

// Full path of a file of tests/data.
std::string DataPath(const std::string& name);

} // namespace ldtest

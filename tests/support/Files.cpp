#include "support/Files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#if defined(_WIN32)
#include <direct.h>
#include <process.h>
#else
#include <unistd.h>
#endif

namespace ldtest {

namespace {

#if defined(_WIN32)
// Windows has no mkdtemp: a folder named after the process, with a counter for the rare case
// that a folder of that name is left from an earlier process with the same id.
std::string MakeTempDir() {
    const char* base = std::getenv("TEMP");
    if (base == nullptr)
        base = std::getenv("TMP");
    std::string prefix = std::string(base != nullptr ? base : ".") + "\\ldgraph-test-" +
                         std::to_string(_getpid()) + "-";
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string dir = prefix + std::to_string(attempt);
        if (_mkdir(dir.c_str()) == 0)
            return dir;
    }
    std::abort();
}
#else
std::string MakeTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/ldgraph-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    return pattern;
}
#endif

long CurrentProcess() {
#if defined(_WIN32)
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(getpid());
#endif
}

std::string ReadWhole(const std::string& path, std::ios::openmode mode) {
    std::ifstream in(path, std::ios::in | mode);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// The folder and everything in it are removed when the process ends; a forked child that
// exits leaves it to its parent.
std::string TempDir() {
    struct Folder {
        std::string path;
        long owner = CurrentProcess();
        ~Folder() {
            if (!path.empty() && CurrentProcess() == owner) {
                std::error_code ignored;
                std::filesystem::remove_all(path, ignored);
            }
        }
    };
    static Folder dir;
    if (dir.path.empty())
        dir.path = MakeTempDir();
    return dir.path;
}

std::string WriteTempFile(const std::string& name, const std::string& content) {
    std::string path = TempDir() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return path;
}

std::string ReadFile(const std::string& path) {
    return ReadWhole(path, std::ios::binary);
}

std::string ReadTextFile(const std::string& path) {
    return ReadWhole(path, std::ios::openmode());
}

bool FileExists(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in.good();
}

std::string DataPath(const std::string& name) {
    return std::string(LDGRAPH_TEST_DATA) + "/" + name;
}

} // namespace ldtest

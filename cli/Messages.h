// The tool's lines on standard error: one line per error or warning, naming the file and cause.
#pragma once

#include <cstdio>
#include <string>

namespace ldcli {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitBrokenPipe = 141; // as a shell reports a process that SIGPIPE ended

inline void Error(const std::string& message) {
    std::fprintf(stderr, "ldgraph: %s\n", message.c_str());
}

inline void Warning(const std::string& message) {
    std::fprintf(stderr, "ldgraph: warning: %s\n", message.c_str());
}

// "ldgraph: NAME: out of memory", built from strings that already exist: nothing is allocated.
inline void OutOfMemory(const std::string& name) {
    std::fputs("ldgraph: ", stderr);
    std::fputs(name.c_str(), stderr);
    std::fputs(": out of memory\n", stderr);
}

} // namespace ldcli

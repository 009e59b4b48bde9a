// Bounded runs: a piece of a test run in a child process with a wall-clock bound, so that a hang
// or a crash fails the test instead of stalling or ending the suite. The child reports its results
// to the parent as it goes, and its exit status carries any crash or sanitizer report.
// POSIX only: Windows has no fork.
#pragma once

#if !defined(_WIN32)

#include <cstddef>
#include <functional>
#include <vector>

namespace ldtest {

// Whether this build runs under AddressSanitizer, which reserves far more address space than any
// limit on it leaves, so that tests under such a limit cannot run.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// What a bounded run gave: whether it finished in time, how the child ended, the values it
// reported, its peak memory and its wall-clock time.
struct BoundedRun {
    bool finished = false;
    int status = -1; // the child's exit code; 128 + signal when a signal ended it
    std::vector<long long> values;
    long long peakKb = 0;
    double seconds = 0;
};

// Runs body in a child process and waits at most `seconds` for it; a child still running then is
// killed. A file written past fileMb megabytes ends the child (SIGXFSZ), so that a runaway
// writer cannot fill the disk. The child ends with exit(), so that the leak checker of a
// sanitized build runs in it.
BoundedRun RunBounded(int seconds, const std::function<void()>& body, long long fileMb = 256);

// In the child of a bounded run: sends one result to the parent at once, so that a run cut short
// shows how far it got. Does nothing outside a bounded run.
void Report(long long value);

// In the child of a bounded run: limits the address space to `bytes` (the soft limit only, so
// that LiftAddressSpaceLimit can undo it); false when the system refuses.
bool LimitAddressSpace(long long bytes);
void LiftAddressSpaceLimit();

// The run finished in time, ended cleanly and reported `count` values.
void ExpectBounded(const BoundedRun& run, int seconds, std::size_t count);

// The same, and its peak memory stayed below peakMb megabytes.
void ExpectBounded(const BoundedRun& run, int seconds, long long peakMb, std::size_t count);

} // namespace ldtest

#endif

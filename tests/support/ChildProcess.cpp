/*
 * Forks a child to run a piece of test code and carries its results back over a pipe as raw long
 * long values. The parent polls until the child ends or its time is up, and only then drains the
 * pipe into the BoundedRun. The ExpectBounded checks are made afterwards, in the parent, on that
 * record.
 */
#include "support/ChildProcess.h"

#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace ldtest {

namespace {

// The pipe to the parent, in the child of a bounded run.
int g_ReportFd = -1;

} // namespace

void Report(long long value) {
    // The descriptor stays -1 in the parent, which makes this a no-op there. A failed or short
    // write ends the child with 99, so the status check fails.
    if (g_ReportFd >= 0 &&
        write(g_ReportFd, &value, sizeof value) != static_cast<ssize_t>(sizeof value))
        std::_Exit(99);
}

bool LimitAddressSpace(long long bytes) {
    struct rlimit limit = {};
    if (getrlimit(RLIMIT_AS, &limit) != 0)
        return false;
    // The hard limit read above is kept, because an unprivileged process could not raise it again.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

void LiftAddressSpaceLimit() {
    struct rlimit limit = {};
    if (getrlimit(RLIMIT_AS, &limit) != 0)
        return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_AS, &limit);
}

BoundedRun RunBounded(int seconds, const std::function<void()>& body, long long fileMb) {
    BoundedRun run;
    int fds[2];
    if (pipe(fds) != 0)
        return run;
    // Output still buffered at the fork would be copied into the child and printed a second time
    // by its exit().
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        struct rlimit files = {};
        files.rlim_cur = files.rlim_max = static_cast<rlim_t>(fileMb) << 20;
        setrlimit(RLIMIT_FSIZE, &files);
        g_ReportFd = fds[1];
        body();
        close(fds[1]);
        std::exit(0);
    }
    // The read loop below ends at end of file, which comes only once no process holds the write
    // end.
    close(fds[1]);
    int status = 0;
    struct rusage usage = {};
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) {
            run.finished = true;
            break;
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(seconds)) {
            kill(pid, SIGKILL);
            // Reaps the killed child and fills status and usage; SIGKILL is 9, so the status
            // becomes 128 + 9 = 137.
            wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peakKb = usage.ru_maxrss;
    long long value = 0;
    while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
        run.values.push_back(value);
    close(fds[0]);
    return run;
}

void ExpectBounded(const BoundedRun& run, int seconds, std::size_t count) {
    EXPECT_TRUE(run.finished) << "did not finish within " << seconds << " s (after "
                              << run.values.size() << " of " << count << " results)";
    EXPECT_EQ(run.status, 0) << "the child crashed, leaked or was killed";
    EXPECT_EQ(run.values.size(), count);
}

void ExpectBounded(const BoundedRun& run, int seconds, long long peakMb, std::size_t count) {
    EXPECT_TRUE(run.finished) << "did not finish within " << seconds << " s (after "
                              << run.values.size() << " of " << count << " results)";
    EXPECT_EQ(run.status, 0) << "the child crashed, leaked or was killed";
    // Both sides are in kilobytes: a peakMb of 64 requires a peak under 65536.
    EXPECT_LT(run.peakKb, peakMb * 1024) << "peak memory above " << peakMb << " MB";
    EXPECT_EQ(run.values.size(), count);
}

} // namespace ldtest

#endif

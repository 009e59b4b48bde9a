/*
 * Draws a list of programs, each through the caller's runOne, and ends with one summary line and
 * an exit status. Where fork exists, RunBatch is one loop: it fills free places with children,
 * polls the pipes that carry their standard error, passes on complete lines, and reaps a child
 * once its pipe has closed. The pids in running are handed to the signal cleanup after each
 * change. Forwarded messages and the progress line share the terminal, so the line is cleared
 * before a message and drawn again after it. On Windows the jobs run one after another in the
 * calling process.
 */
#include "Batch.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Cleanup.h"
#include "Files.h"
#include "Messages.h"

#if !defined(_WIN32)
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace ldcli {

namespace {

// The run's one-line summary; the exit status of the batch.
int Summarize(std::size_t drawn, std::size_t total, std::size_t failed, const std::string& outDir) {
    if (failed == 0)
        std::fprintf(stderr, "ldgraph: %zu program%s drawn into %s\n", drawn, drawn == 1 ? "" : "s",
                     outDir.c_str());
    else
        std::fprintf(stderr, "ldgraph: %zu of %zu programs drawn into %s, %zu failed\n", drawn,
                     total, outDir.c_str(), failed);
    return failed == 0 ? kExitOk : kExitFailed;
}

} // namespace

#if !defined(_WIN32)

namespace {

// One forked process. Once messages is back at -1, its pipe has been read to the end and the child
// is ready to be reaped.
struct Child {
    pid_t pid = -1;
    int messages = -1; // read end of the child's standard error
    // Index into jobs, used to name the program when its process dies on a signal.
    std::size_t job = 0;
    std::string pending; // an unfinished line of its messages
    bool exited = false;
    int status = 0;
};

class Progress {
  public:
    explicit Progress(std::size_t total) : m_total(total), m_shown(isatty(2) != 0) {}

    void Clear() {
        if (m_shown && m_drawn) {
            std::fputs("\r\033[K", stderr);
            m_drawn = false;
        }
    }
    void Draw(std::size_t done) {
        if (!m_shown)
            return;
        // No newline, so the next call writes over this text. The count never falls, so the new
        // text is never shorter than the old: 9/12, then 10/12.
        std::fprintf(stderr, "\r%zu/%zu programs", done, m_total);
        std::fflush(stderr);
        m_drawn = true;
    }

  private:
    std::size_t m_total;
    bool m_shown;
    bool m_drawn = false;
};

// A write may take only part of the bytes, so the loop goes on from where it stopped. An
// interrupted call is repeated; any other failure drops the rest.
void WriteAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

} // namespace

bool CanRunInParallel() {
    return true;
}

int RunBatch(const std::vector<ProgramJob>& jobs, int parallel, const std::string& outDir,
             const std::function<int(const ProgramJob&)>& runOne) {
    // With 0 the filling loop below would start nothing and the outer loop would spin; a negative
    // value would become a huge limit in the unsigned comparison.
    if (parallel < 1)
        parallel = 1;
    Progress progress(jobs.size());
    std::vector<Child> running;
    std::size_t next = 0;
    std::size_t done = 0;
    std::size_t failed = 0;

    auto updateChildren = [&]() {
        std::vector<int> pids;
        for (const Child& child : running)
            pids.push_back(child.pid);
        SetChildProcesses(pids.data(), static_cast<int>(pids.size()));
    };

    // Forks a child for one job. On false no child exists and both pipe ends are closed, so the
    // same index can be tried again.
    auto start = [&](std::size_t index) -> bool {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        // Buffered output would be copied by fork and written twice, once by each process.
        std::fflush(stdout);
        std::fflush(stderr);
        pid_t pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            return false;
        }
        if (pid == 0) {
            // Must come before any work: the child inherits the parent's registered paths and its
            // list of children, and a signal would make it act on both.
            ForgetAllTemporaries();
            close(fds[0]);
            dup2(fds[1], 2);
            close(fds[1]);
            int status = runOne(jobs[index]);
            // _exit skips the stdio flush and the exit handlers, so flushing and removing this
            // child's temporaries is done by hand first.
            std::fflush(stdout);
            std::fflush(stderr);
            RemovePrivateFolder();
            RemoveTemporaries();
            _exit(status);
        }
        // While the parent held this write end, the read below would never report the end of the
        // messages.
        close(fds[1]);
        Child child;
        child.pid = pid;
        child.messages = fds[0];
        child.job = index;
        running.push_back(child);
        updateChildren();
        return true;
    };

    progress.Draw(0);
    while (next < jobs.size() || !running.empty()) {
        while (next < jobs.size() && running.size() < static_cast<std::size_t>(parallel)) {
            if (!start(next)) {
                if (running.empty()) {
                    // Not even one process can be started: this program fails, the next may not.
                    int cause = errno;
                    progress.Clear();
                    Error(jobs[next].program +
                          ": no process can be started for it: " + std::strerror(cause));
                    ++done;
                    ++failed;
                    ++next;
                    continue;
                }
                break; // wait for a child to end, then try again
            }
            ++next;
        }
        // Reached only when the last jobs could not be started, so next is at the end and the
        // outer loop stops.
        if (running.empty())
            continue;

        std::vector<pollfd> fds;
        for (const Child& child : running)
            fds.push_back({child.messages, POLLIN, 0});
        // The 200 ms limit brings the loop round even when no child writes, so a start that failed
        // earlier is tried again.
        int ready = poll(fds.data(), fds.size(), 200);
        if (ready < 0 && errno != EINTR)
            break;
        // fds[i] belongs to running[i]: nothing is added to or erased from running between
        // building fds and the end of this loop.
        for (std::size_t i = 0; i < running.size(); ++i) {
            Child& child = running[i];
            if (child.messages < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            char buffer[4096];
            ssize_t n = read(child.messages, buffer, sizeof buffer);
            if (n > 0) {
                child.pending.append(buffer, static_cast<std::size_t>(n));
                // Passes on whole lines only, so that children's lines do not mix. With "ab"
                // pending and "c\nde" read, "abc\n" is written and "de" stays.
                std::size_t end = child.pending.rfind('\n');
                if (end != std::string::npos) {
                    progress.Clear();
                    WriteAll(2, child.pending.data(), end + 1);
                    child.pending.erase(0, end + 1);
                    progress.Draw(done);
                }
            } else if (n == 0 || errno != EINTR) {
                close(child.messages);
                child.messages = -1;
            }
        }
        // A child is finished once its messages are all read and it has exited.
        for (std::size_t i = 0; i < running.size();) {
            Child& child = running[i];
            if (child.messages >= 0) {
                ++i;
                continue;
            }
            int status = 0;
            // The pipe has closed, so the child is normally at its exit and this blocking wait is
            // short.
            pid_t got = waitpid(child.pid, &status, 0);
            progress.Clear();
            if (!child.pending.empty()) {
                child.pending.push_back('\n');
                WriteAll(2, child.pending.data(), child.pending.size());
            }
            // A program counts as drawn only if its own process was reaped, ended by exiting and
            // returned kExitOk.
            bool ok = got == child.pid && WIFEXITED(status) && WEXITSTATUS(status) == kExitOk;
            if (got == child.pid && WIFSIGNALED(status))
                Error(jobs[child.job].program + ": the drawing process ended on signal " +
                      std::to_string(WTERMSIG(status)));
            ++done;
            failed += ok ? 0 : 1;
            // The next child moves into place i, so i is not advanced; the child reference is not
            // valid after this.
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
            // Takes the reaped pid off the signal handler's list, as the system may give that
            // number to another process.
            updateChildren();
            progress.Draw(done);
        }
    }
    progress.Clear();
    std::size_t drawn = done - failed;
    return Summarize(drawn, jobs.size(), failed, outDir);
}

#else

bool CanRunInParallel() {
    return false;
}

// The parallel count is ignored, and runOne writes its messages straight to standard error.
int RunBatch(const std::vector<ProgramJob>& jobs, int, const std::string& outDir,
             const std::function<int(const ProgramJob&)>& runOne) {
    std::size_t failed = 0;
    for (const ProgramJob& job : jobs)
        failed += runOne(job) == kExitOk ? 0 : 1;
    std::size_t drawn = jobs.size() - failed;
    return Summarize(drawn, jobs.size(), failed, outDir);
}

#endif

} // namespace ldcli

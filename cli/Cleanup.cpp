/*
 * Keeps a table of temporary paths and a list of child pids that a signal handler can act on when
 * the tool is interrupted. Both are fixed static arrays, so the handler needs no allocation and no
 * lock. Normal code changes them under a SignalBlock, which on POSIX holds SIGINT and SIGTERM back
 * until the change is complete. On either signal the POSIX handler passes it to the children,
 * waits for them, clears the table and exits.
 */
#include "Cleanup.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace ldcli {

namespace {

constexpr int kSlots = 32;
constexpr int kPathMax = 4096;

struct Slot {
    char path[kPathMax];
    volatile std::sig_atomic_t used; // 0 free, 1 file, 2 folder
};

Slot g_slots[kSlots];

constexpr int kMaxChildren = 1024;
int g_children[kMaxChildren];
volatile std::sig_atomic_t g_childCount = 0;

#if !defined(_WIN32)
// Blocks the cleanup signals while a slot changes, so the handler never sees half a path.
class SignalBlock {
  public:
    SignalBlock() {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGTERM);
        sigprocmask(SIG_BLOCK, &set, &m_old);
    }
    // Restores the saved mask instead of unblocking, so signals that were blocked before the
    // object was made stay blocked.
    ~SignalBlock() { sigprocmask(SIG_SETMASK, &m_old, nullptr); }
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;

  private:
    sigset_t m_old;
};

// Does no blocking of its own: it runs under a SignalBlock or inside the handler, whose mask holds
// both signals.
void RemoveSlots() {
    // Files first, then the folders that held them.
    for (int pass = 1; pass <= 2; ++pass) {
        // The pass number is also the kind looked for, 1 for files and 2 for folders. rmdir needs
        // an empty folder, hence the order.
        for (Slot& slot : g_slots) {
            if (slot.used != pass)
                continue;
            if (pass == 1)
                unlink(slot.path);
            else
                rmdir(slot.path);
            slot.used = 0;
        }
    }
}

// Uses only calls that POSIX allows in a signal handler. Waiting lets the children finish their
// own cleanup before the parent leaves.
extern "C" void OnTerminatingSignal(int sig) {
    int count = g_childCount;
    for (int i = 0; i < count; ++i)
        kill(g_children[i], sig);
    for (int i = 0; i < count; ++i)
        waitpid(g_children[i], nullptr, 0);
    RemoveSlots();
    _exit(128 + sig);
}
#else
class SignalBlock {
  public:
    SignalBlock() {}
};

void RemoveSlots() {
    for (int pass = 1; pass <= 2; ++pass) {
        for (Slot& slot : g_slots) {
            if (slot.used != pass)
                continue;
            if (pass == 1)
                std::remove(slot.path);
            slot.used = 0;
        }
    }
}

extern "C" void OnTerminatingSignal(int sig) {
    RemoveSlots();
    std::_Exit(128 + sig);
}
#endif

} // namespace

void InstallSignalHandlers() {
#if !defined(_WIN32)
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnTerminatingSignal;
    sigemptyset(&action.sa_mask);
    // Each signal also holds back the other while the handler runs, so a SIGTERM cannot interrupt
    // the cleanup for a SIGINT.
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    // A file-size limit makes the write fail with EFBIG, which is reported with the file's name
    // and cleaned up like any other write error, instead of killing the tool mid-file.
    std::signal(SIGXFSZ, SIG_IGN);
#else
    std::signal(SIGINT, OnTerminatingSignal);
    std::signal(SIGTERM, OnTerminatingSignal);
#endif
}

int RegisterTemporary(const std::string& path, bool folder) {
    // The longest path accepted is 4095 bytes, which leaves one for the terminating zero.
    if (path.size() >= static_cast<std::size_t>(kPathMax))
        return -1;
    SignalBlock block;
    for (int i = 0; i < kSlots; ++i) {
        if (g_slots[i].used == 0) {
            std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
            g_slots[i].used = folder ? 2 : 1;
            return i;
        }
    }
    return -1;
}

void ForgetTemporary(int slot) {
    // A failed registration's -1 is ignored here, so callers can pass their slot on unchecked.
    if (slot < 0 || slot >= kSlots)
        return;
    SignalBlock block;
    g_slots[slot].used = 0;
}

void RemoveTemporaries() {
    SignalBlock block;
    RemoveSlots();
}

void ForgetAllTemporaries() {
    SignalBlock block;
    for (Slot& slot : g_slots)
        slot.used = 0;
    // A child that is signalled must not pass the signal on to its siblings.
    g_childCount = 0;
}

void SetChildProcesses(const int* pids, int count) {
    SignalBlock block;
    // Pids past the first 1024 are left out of the list.
    if (count > kMaxChildren)
        count = kMaxChildren;
    for (int i = 0; i < count; ++i)
        g_children[i] = pids[i];
    g_childCount = count;
}

} // namespace ldcli

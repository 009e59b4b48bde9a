// Temporary files that must not outlive the tool: removed on every way out, an interrupt or a
// termination included. Registration is async-signal-safe on the removal side: the signal handler
// only unlinks the registered paths and leaves with 128 + the signal number.
#pragma once

#include <string>

namespace ldcli {

// SIGINT and SIGTERM remove every registered path and exit 130 / 143; SIGPIPE is ignored so that
// a closed pipe shows as EPIPE on the write that met it.
void InstallSignalHandlers();

// Registers a file (or an empty folder, removed after its files) for removal; returns its slot, or
// -1 when the path is too long or every slot is taken (the path is then only removed normally).
int RegisterTemporary(const std::string& path, bool folder);

// Forgets a slot (after the file was renamed into place or removed).
void ForgetTemporary(int slot);

// Removes every registered path now (the handler's work, also usable on a fatal path).
void RemoveTemporaries();

// In a child process after fork: forgets the parent's paths, which the parent removes itself.
void ForgetAllTemporaries();

// Child processes that receive the signal the parent got before it cleans up and leaves.
void SetChildProcesses(const int* pids, int count);

} // namespace ldcli

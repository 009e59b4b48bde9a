#include "Pipe.h"

#include <cerrno>
#include <memory>

#include "Cleanup.h"
#include "Messages.h"

#if !defined(_WIN32)
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ldcli {

#if !defined(_WIN32)

bool PipePump::IsAvailable() {
    return true;
}

PipePump::~PipePump() {
    if (m_reader.joinable()) {
        int cause = 0;
        Finish(&cause);
    }
    if (!m_path.empty()) {
        unlink(m_path.c_str());
        ForgetTemporary(m_slot);
    }
}

bool PipePump::Start(const std::string& folder, ByteSink* sink, const StreamSink* stream,
                     int* cause) {
    m_path = folder + "/output.pipe";
    if (mkfifo(m_path.c_str(), 0600) != 0) {
        *cause = errno;
        m_path.clear();
        return false;
    }
    m_slot = RegisterTemporary(m_path, false);
    m_sink = sink;
    m_stream = stream;
    // The reader takes no interrupt: the main thread's handler cleans up for both.
    sigset_t all;
    sigset_t old;
    sigemptyset(&all);
    sigaddset(&all, SIGINT);
    sigaddset(&all, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    m_reader = std::thread([this]() { Read(); });
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return true;
}

void PipePump::Read() {
    int fd = -1;
    do {
        fd = open(m_path.c_str(), O_RDONLY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        m_ok = false;
        m_cause = errno;
        return;
    }
    std::unique_ptr<char[]> buffer(new char[1 << 16]);
    bool sinkOk = true;
    for (;;) {
        ssize_t n = read(fd, buffer.get(), 1 << 16);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            m_ok = false;
            m_cause = errno;
            break;
        }
        // After a refusal the rest is read and dropped, so that the writer is never stuck.
        if (sinkOk && !m_sink->Write(buffer.get(), static_cast<std::size_t>(n)))
            sinkOk = false;
        if (!sinkOk && m_stream->Error() == EPIPE) {
            // Whoever read standard output has gone: stop quietly, as a pipeline expects.
            RemoveTemporaries();
            _exit(kExitBrokenPipe);
        }
    }
    close(fd);
    if (sinkOk && m_ok && !m_sink->Finish())
        sinkOk = false;
    if (!sinkOk && m_stream->Error() == EPIPE) {
        RemoveTemporaries();
        _exit(kExitBrokenPipe);
    }
    m_ok = m_ok && sinkOk;
}

bool PipePump::Finish(int* cause) {
    if (!m_reader.joinable()) {
        *cause = m_cause;
        return m_ok;
    }
    // A writer that never opened the pipe leaves the reader waiting for one: this open ends the
    // wait (and is refused harmlessly when the reader is already done).
    int fd = open(m_path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        close(fd);
    m_reader.join();
    *cause = m_cause;
    return m_ok;
}

#else

bool PipePump::IsAvailable() {
    return false;
}
PipePump::~PipePump() = default;
bool PipePump::Start(const std::string&, ByteSink*, const StreamSink*, int* cause) {
    *cause = ENOSYS;
    return false;
}
bool PipePump::Finish(int* cause) {
    *cause = ENOSYS;
    return false;
}

#endif

} // namespace ldcli

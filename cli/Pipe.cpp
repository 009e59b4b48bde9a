#include "Pipe.h"

#include <cerrno>
#include <memory>
#include <new>
#include <system_error>

#include "Cleanup.h"
#include "Messages.h"

#if !defined(_WIN32)
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <time.h>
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
    for (int fd : {m_done[0], m_done[1], m_fd}) {
        if (fd >= 0)
            close(fd);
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
    if (pipe(m_done) != 0) {
        *cause = errno;
        return false;
    }
    // Opened here, before the writer is asked to, without waiting: the writer's open then finds
    // a reader at once, and a writer that never opens it leaves nobody waiting.
    m_fd = open(m_path.c_str(), O_RDONLY | O_NONBLOCK);
    if (m_fd < 0) {
        *cause = errno;
        return false;
    }
    m_sink = sink;
    m_stream = stream;
    // The reader takes no interrupt: the main thread's handler cleans up for both.
    sigset_t all;
    sigset_t old;
    sigemptyset(&all);
    sigaddset(&all, SIGINT);
    sigaddset(&all, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    try {
        m_reader = std::thread([this]() { Read(); });
    } catch (const std::system_error& e) {
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        // No room for the reader's stack: under a memory limit that is running out of memory.
        if (e.code() == std::errc::resource_unavailable_try_again)
            throw std::bad_alloc();
        throw;
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return true;
}

void PipePump::Read() {
    int fd = m_fd;
#if defined(F_SETPIPE_SZ)
    // Room for many lines: the library writes (and flushes) one line at a time.
    fcntl(fd, F_SETPIPE_SZ, 1 << 20);
#endif
    constexpr std::size_t kPiece = 1 << 17;
    std::unique_ptr<char[]> buffer(new char[kPiece]);
    bool sinkOk = true;
    bool writerDone = false;
    for (;;) {
        if (!writerDone) {
            // Waits for bytes, the end of the file, or word that the writer has returned.
            pollfd waits[2] = {{fd, POLLIN, 0}, {m_done[0], POLLIN, 0}};
            if (poll(waits, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                m_ok = false;
                m_cause = errno;
                break;
            }
            if ((waits[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                // The writer has returned without opening the pipe, or left its end open (a
                // failure on its way out): what is in the pipe is all there is.
                writerDone = true;
                continue;
            }
        }
        ssize_t n = read(fd, buffer.get(), kPiece);
        if (n == 0 || (n < 0 && writerDone && errno == EAGAIN))
            break;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue; // nothing yet: poll again
            m_ok = false;
            m_cause = errno;
            break;
        }
        if (!writerDone && static_cast<std::size_t>(n) < kPiece / 4) {
            // A few lines only: waiting a moment lets more gather, so the reader wakes once
            // for many lines instead of once a line.
            struct timespec pause = {0, 2000000};
            nanosleep(&pause, nullptr);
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
    m_fd = -1;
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
    // The writer has returned: the reader takes what is left and ends.
    char done = 1;
    while (write(m_done[1], &done, 1) < 0 && errno == EINTR) {
    }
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

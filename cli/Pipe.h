// Bytes passed on as the library writes them: the library writes into a named pipe of our own,
// and a second thread reads it and hands each piece to a sink. The library itself is still
// called from one thread only; the second thread never calls it.
#pragma once

#include <string>
#include <thread>

#include "Files.h"
#include "Streams.h"

namespace ldcli {

class PipePump {
  public:
    PipePump() = default;
    ~PipePump();
    PipePump(const PipePump&) = delete;
    PipePump& operator=(const PipePump&) = delete;

    // Whether this platform has named pipes.
    static bool IsAvailable();

    // Makes the pipe in folder and starts reading it into sink. When stream reports a closed
    // pipe (EPIPE) the run ends there: every temporary file is removed and the tool exits 141.
    // False with errno in *cause when the pipe cannot be made.
    bool Start(const std::string& folder, ByteSink* sink, const StreamSink* stream, int* cause);
    const std::string& Path() const { return m_path; }

    // Once the writer is done, whether it opened the pipe or not: waits for the last piece. False
    // when the sink refused (it keeps the reason) or reading failed (errno in *cause).
    bool Finish(int* cause);

  private:
    void Read();

    std::string m_path;
    int m_slot = -1;
    ByteSink* m_sink = nullptr;
    const StreamSink* m_stream = nullptr;
    std::thread m_reader;
    bool m_ok = true;
    int m_cause = 0;
    int m_fd = -1;            // the reading end
    int m_done[2] = {-1, -1}; // the main thread's word that the writer has returned
};

} // namespace ldcli

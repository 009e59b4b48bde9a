// ldgraph-bench: the cost of the six functions on large generated programs, beside the floors
// of this design on the same machine and the same files:
//   floor (a) reading the ladder file through 511-byte reads and splitting it at blanks;
//   floor (b) writing the lines of the produced drawing with one flush per line;
//   floor (r+w) one plain read(2) of the whole ladder file and one write(2) of the same bytes to
//   a copy in the work folder;
//   floor (r+w out) the same read, then one write(2) each of the drawing at CharWidth 1 and of
//   the cross-reference: the bytes the whole step reads and writes, moved at the least cost.
// Each program size gets LoadFile, ReleaseProgram, GetNumberFolio, CreateTextFile at CharWidth 1 and 2,
// CreateCrossReference, the whole of a host's work (load, folio count, drawing at CharWidth 1 and
// cross-reference as one timed step), the floors and the memory of a fresh process that loads the
// program (before and after the load) and writes both files. A summary with the ratios and the
// growth from each size to the next follows the benchmark table.
//
//   ldgraph-bench [--sizes=1000,10000,100000] [--series=N,...|0] [--workdir=DIR] [--keep]
//                 [benchmark options]
//   ldgraph-bench --profile=load|folio|text1|text2|xref|whole FILE [COUNT]
//
// The second form repeats one operation on one ladder file, for a profiler.
// The programs are generated into a temporary folder (or DIR) and removed at the end unless --keep
// is given.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LadderGenerator.h"
#include "ldgraph.h"

namespace {

// The page constraint of the measurement: a wide listing page, every text and reference line
// shown, rung comments in the headers, the pin labels' heads.
constexpr int kFolioWidth = 132;
constexpr int kFolioHeight = 66;
constexpr int kFirstFolioHeight = 60;

struct Program {
    long long rungs = 0;
    std::string path;        // the ladder file
    std::string drawing;     // CreateTextFile's output at CharWidth 1
    std::string drawing2;    // at CharWidth 2
    std::string xref;        // CreateCrossReference's output
    std::string floorOut;    // floor (b)'s output
    std::string copy;        // floor (r+w)'s output
    std::string copyOut;     // floor (r+w out)'s drawing
    std::string copyXref;    // floor (r+w out)'s cross-reference
    std::string wholeOut;    // the whole step's drawing
    std::string wholeXref;   // the whole step's cross-reference
    LDGeneratedStats stats;
    bool loaded = false;
};

std::string g_WorkDir;
// Kept in the order of --sizes; the growth tables compare each entry with the one before it.
std::vector<std::unique_ptr<Program>> g_Programs;

// Gives -1 when the file cannot be examined, which BM_FloorWrite uses to notice that there is no
// drawing yet.
long long FileSize(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// A figure of /proc/self/status in KiB ("VmHWM:", "VmRSS:"), or -1 when it cannot be read.
long long StatusKiB(const char* key) {
    long long kib = -1;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        const std::size_t keyLength = std::strlen(key);
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr)
            if (std::strncmp(line, key, keyLength) == 0)
                kib = std::atoll(line + keyLength);
        std::fclose(status);
    }
    return kib;
}

// Peak resident memory of this process so far, in KiB: VmHWM, or ru_maxrss when /proc is missing.
long long PeakKiB() {
    const long long kib = StatusKiB("VmHWM:");
    if (kib >= 0)
        return kib;
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Gives the memory freed by a released program back to the system, so that a process started
// next (the memory measurement) does not compete with what this one keeps for reuse.
void TrimHeap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// The path is also the name by which the later library calls address the program, so the same
// string has to be used throughout. Both calls here report success with 1.
bool LoadAndConstrain(const std::string& path) {
    const int loaded = LoadFile(path.c_str(), 0);
    if (loaded != 1)
        return false;
    return SetConstraint(path.c_str(), kFolioWidth, kFolioHeight, kFirstFolioHeight, 1, 1, 1, 1,
                         1) == 1;
}

// Called before the timed loop, so loading does not count. The benchmark library may enter a
// function several times while it looks for an iteration count, and the flag keeps those entries
// from loading again. On false the error is already set and the caller has to return.
bool EnsureLoaded(Program* program, benchmark::State& state) {
    if (program->loaded)
        return true;
    if (!LoadAndConstrain(program->path)) {
        state.SkipWithError("LoadFile did not read the generated program");
        return false;
    }
    program->loaded = true;
    return true;
}

void Release(Program* program) {
    if (program->loaded)
        ReleaseProgram(program->path.c_str());
    program->loaded = false;
}

// Called after the loop, when the iteration count is final. bytes is the amount for one iteration.
// The element rate is scaled by the iterations too: 5000 instructions at 2 ms each time show as
// 2.5 million per second.
void SetCounters(benchmark::State& state, const Program& program, long long bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
    state.counters["elements/s"] =
        benchmark::Counter(static_cast<double>(program.stats.instructions),
                           benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LoadFile(benchmark::State& state, Program* program) {
    // An earlier benchmark may have left the program loaded, and the loads below have to start
    // without it.
    Release(program);
    // The first load of a process faults the whole model in; it is kept apart as cold_ms so that
    // the timed loads measure the steady state.
    const auto coldStart = std::chrono::steady_clock::now();
    if (LoadFile(program->path.c_str(), 0) != 1) {
        state.SkipWithError("LoadFile did not read the generated program");
        return;
    }
    state.counters["cold_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - coldStart)
            .count();
    ReleaseProgram(program->path.c_str());
    for (auto _ : state) {
        const int result = LoadFile(program->path.c_str(), 0);
        // Releasing is kept off the clock, so only LoadFile is timed. It has to happen in each
        // round, or the next load would meet a program that is already there.
        state.PauseTiming();
        if (result != 1) {
            // The library accepts leaving the loop early only after an error has been set, so this
            // call has to come before the break.
            state.SkipWithError("LoadFile did not read the generated program");
            break;
        }
        ReleaseProgram(program->path.c_str());
        state.ResumeTiming();
    }
    SetCounters(state, *program, FileSize(program->path));
}

// ReleaseProgram alone: each program is loaded with the timer paused and released timed, what the
// tool and every host pay once a program is done with.
void BM_ReleaseProgram(benchmark::State& state, Program* program) {
    Release(program);
    for (auto _ : state) {
        state.PauseTiming();
        const int loaded = LoadFile(program->path.c_str(), 0);
        state.ResumeTiming();
        if (loaded != 1) {
            state.SkipWithError("LoadFile did not read the generated program");
            break;
        }
        ReleaseProgram(program->path.c_str());
    }
    SetCounters(state, *program, FileSize(program->path));
}

// Floor (a): the same file through 511-byte reads, cut at blanks by a minimal loop.
void BM_FloorRead(benchmark::State& state, Program* program) {
    char buffer[512];
    for (auto _ : state) {
        std::FILE* file = std::fopen(program->path.c_str(), "r");
        if (file == nullptr) {
            state.SkipWithError("cannot open the ladder file");
            break;
        }
        long long words = 0;
        long long letters = 0;
        // Declared outside the read loop, so that a word cut by the end of a block counts once:
        // "X" at the end of one read and "IC " at the start of the next are one word.
        bool inWord = false;
        std::size_t got;
        // 511 is the size of each request to the stream; stdio's own buffering decides how large
        // the system reads underneath are.
        while ((got = std::fread(buffer, 1, 511, file)) > 0) {
            for (std::size_t i = 0; i < got; ++i) {
                const char c = buffer[i];
                // Only a blank ends a word. Line ends and tabs are passed over, so "a\nb " counts
                // as one word with two letters.
                if (c == ' ') {
                    words += inWord ? 1 : 0;
                    inWord = false;
                } else if (c != '\n' && c != '\r' && c != '\t') {
                    inWord = true;
                    ++letters;
                }
            }
        }
        std::fclose(file);
        // Nothing else uses the two totals; without these calls the compiler could drop the
        // counting loop.
        benchmark::DoNotOptimize(words);
        benchmark::DoNotOptimize(letters);
    }
    SetCounters(state, *program, FileSize(program->path));
}

// The whole file at path into buffer, which has its size, with read(2): the bytes read.
std::size_t ReadFileInto(const std::string& path, std::vector<char>* buffer) {
    const int in = open(path.c_str(), O_RDONLY);
    if (in < 0)
        return 0;
    std::size_t got = 0;
    ssize_t n;
    while (got < buffer->size() && (n = read(in, buffer->data() + got, buffer->size() - got)) > 0)
        got += static_cast<std::size_t>(n);
    close(in);
    return got;
}

// size bytes into the file at path (created or emptied) with write(2): true when all of them
// were written and the file closed.
bool WriteFileFrom(const std::string& path, const char* data, std::size_t size) {
    const int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0)
        return false;
    std::size_t put = 0;
    ssize_t n;
    while (put < size && (n = write(out, data + put, size - put)) > 0)
        put += static_cast<std::size_t>(n);
    return close(out) == 0 && put == size;
}

// The bytes of a file, read before a measurement (untimed); empty when it cannot be read.
std::string Slurp(const std::string& path) {
    std::string text;
    if (std::FILE* in = std::fopen(path.c_str(), "rb")) {
        char chunk[1 << 16];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0)
            text.append(chunk, got);
        std::fclose(in);
    }
    return text;
}

// Floor (r+w): the whole ladder file with read(2) into one buffer, then the same bytes with
// write(2) to a copy in the work folder. The buffer is allocated once, before the timing: the
// floor is what the bytes cost to move, not the pages of a fresh buffer.
void BM_FloorReadWrite(benchmark::State& state, Program* program) {
    const long long size = FileSize(program->path);
    if (size <= 0) {
        state.SkipWithError("no ladder file");
        return;
    }
    std::vector<char> buffer(static_cast<std::size_t>(size));
    for (auto _ : state) {
        if (ReadFileInto(program->path, &buffer) != buffer.size() ||
            !WriteFileFrom(program->copy, buffer.data(), buffer.size())) {
            state.SkipWithError("the floor's read or write fell short");
            break;
        }
    }
    SetCounters(state, *program, size);
}

// Writes the drawing at CharWidth 1 and the cross-reference once, when an earlier benchmark has
// not (a filter may have left it out), so that a floor can copy their bytes.
bool EnsureOutputs(Program* program, benchmark::State& state) {
    if (FileSize(program->drawing) >= 0 && FileSize(program->xref) >= 0)
        return true;
    if (!EnsureLoaded(program, state))
        return false;
    return CreateTextFile(program->path.c_str(), program->drawing.c_str(), 1, 0) == 0 &&
           CreateCrossReference(program->path.c_str(), program->xref.c_str()) == 1;
}

// Floor (r+w out): the same read of the ladder file, then the bytes the whole step writes (the
// drawing at CharWidth 1 and the cross-reference), each with one write(2) to a file in the work
// folder: what reading the input and writing the output cost at the least.
void BM_FloorReadWriteOutput(benchmark::State& state, Program* program) {
    const long long size = FileSize(program->path);
    if (size <= 0 || !EnsureOutputs(program, state)) {
        state.SkipWithError("no ladder file or no outputs to copy");
        return;
    }
    const std::string drawing = Slurp(program->drawing);
    const std::string xref = Slurp(program->xref);
    std::vector<char> buffer(static_cast<std::size_t>(size));
    for (auto _ : state) {
        if (ReadFileInto(program->path, &buffer) != buffer.size() ||
            !WriteFileFrom(program->copyOut, drawing.data(), drawing.size()) ||
            !WriteFileFrom(program->copyXref, xref.data(), xref.size())) {
            state.SkipWithError("the floor's read or write fell short");
            break;
        }
    }
    state.counters["out_MB"] = static_cast<double>(drawing.size() + xref.size()) / 1e6;
    SetCounters(state, *program, size + static_cast<long long>(drawing.size() + xref.size()));
}

void BM_GetNumberFolio(benchmark::State& state, Program* program) {
    if (!EnsureLoaded(program, state))
        return;
    int folios = 0;
    for (auto _ : state) {
        folios = GetNumberFolio(program->path.c_str());
        benchmark::DoNotOptimize(folios);
    }
    // Checked once after the loop, to keep the test out of the timing. The error makes
    // SummaryReporter leave the run out, and the summary shows a dash.
    if (folios <= 0)
        state.SkipWithError("GetNumberFolio gave no folio");
    state.counters["folios"] = folios;
    SetCounters(state, *program, FileSize(program->path));
}

void BM_CreateTextFile(benchmark::State& state, Program* program, int charWidth) {
    if (!EnsureLoaded(program, state))
        return;
    // Each width has its own file, so the width 2 runs do not replace the drawing that
    // BM_FloorWrite reads.
    const std::string& out = charWidth == 1 ? program->drawing : program->drawing2;
    for (auto _ : state) {
        // Success is 0 here, while LoadFile, SetConstraint and CreateCrossReference report it with
        // 1.
        if (CreateTextFile(program->path.c_str(), out.c_str(), charWidth, 0) != 0) {
            state.SkipWithError("CreateTextFile failed");
            break;
        }
    }
    state.counters["out_MB"] = static_cast<double>(FileSize(out)) / 1e6;
    SetCounters(state, *program, FileSize(out));
}

// Floor (b): the lines of the drawing just produced, written with one flush per line.
void BM_FloorWrite(benchmark::State& state, Program* program) {
    if (FileSize(program->drawing) < 0) {
        if (!EnsureLoaded(program, state))
            return;
        CreateTextFile(program->path.c_str(), program->drawing.c_str(), 1, 0);
    }
    // The drawing in one buffer and the end of each line: a string per line would take twice the
    // drawing's size in memory, which the largest programs cannot spare beside a loaded model.
    const std::string text = Slurp(program->drawing);
    std::vector<std::size_t> ends; // the index of each line's '\n', or the text's size
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        ends.push_back(end);
        at = end + 1;
    }
    if (ends.empty()) {
        state.SkipWithError("no drawing to write");
        return;
    }
    for (auto _ : state) {
        std::FILE* file = std::fopen(program->floorOut.c_str(), "w");
        if (file == nullptr) {
            state.SkipWithError("cannot open the floor's output");
            break;
        }
        std::size_t start = 0;
        for (const std::size_t end : ends) {
            std::fwrite(text.data() + start, 1, end - start, file);
            std::fputc('\n', file);
            std::fflush(file);
            start = end + 1;
        }
        std::fclose(file);
    }
    state.counters["lines"] = static_cast<double>(ends.size());
    SetCounters(state, *program, FileSize(program->floorOut));
}

void BM_CreateCrossReference(benchmark::State& state, Program* program) {
    if (!EnsureLoaded(program, state))
        return;
    for (auto _ : state) {
        if (CreateCrossReference(program->path.c_str(), program->xref.c_str()) != 1) {
            state.SkipWithError("CreateCrossReference failed");
            break;
        }
    }
    // Counted in units of 1,000,000 bytes, unlike the MiB counters of BM_PeakMemory, which use
    // 1,048,576.
    state.counters["out_MB"] = static_cast<double>(FileSize(program->xref)) / 1e6;
    SetCounters(state, *program, FileSize(program->xref));
}

// The whole of a host's work on one program, timed as one step: LoadFile, the page constraint,
// GetNumberFolio, CreateTextFile at CharWidth 1 and CreateCrossReference. Only the release after
// each step is left out of the time.
bool RunWhole(const Program& program) {
    const char* path = program.path.c_str();
    return LoadAndConstrain(program.path) && GetNumberFolio(path) > 0 &&
           CreateTextFile(path, program.wholeOut.c_str(), 1, 0) == 0 &&
           CreateCrossReference(path, program.wholeXref.c_str()) == 1;
}

void BM_Whole(benchmark::State& state, Program* program) {
    Release(program);
    for (auto _ : state) {
        const bool done = RunWhole(*program);
        state.PauseTiming();
        ReleaseProgram(program->path.c_str());
        if (!done) {
            state.SkipWithError("a step of the whole failed");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["out_MB"] =
        static_cast<double>(FileSize(program->wholeOut) + FileSize(program->wholeXref)) / 1e6;
    SetCounters(state, *program, FileSize(program->path));
}

// Path of this executable, filled in main. While it is empty, PeakMemory is not registered.
std::string g_SelfPath;

// Memory of a fresh process that loads the program, lays it out and writes both files: the child
// prints its VmHWM before loading, VmHWM and VmRSS after loading, and VmHWM at the end. What the
// load adds to the peak is the loaded program's own, apart from the process and this benchmark's
// history. This process releases its copy of the program first, so the two do not add up.
void BM_PeakMemory(benchmark::State& state, Program* program) {
    Release(program);
    TrimHeap();
    long long base = -1, afterLoad = -1, heldAfterLoad = -1, peak = -1;
    for (auto _ : state) {
        const std::string command = "'" + g_SelfPath + "' --peak-child='" + program->path + "'";
        std::FILE* child = popen(command.c_str(), "r");
        if (child == nullptr) {
            state.SkipWithError("cannot start the measuring process");
            break;
        }
        if (std::fscanf(child, "%lld %lld %lld %lld", &base, &afterLoad, &heldAfterLoad, &peak) !=
            4)
            peak = -1;
        if (pclose(child) != 0 || peak < 0) {
            state.SkipWithError("the measuring process failed");
            break;
        }
    }
    const double file = static_cast<double>(FileSize(program->path));
    state.counters["file_MiB"] = file / 1048576.0;
    state.counters["base_MiB"] = static_cast<double>(base) / 1024.0;
    state.counters["loaded_MiB"] = static_cast<double>(afterLoad) / 1024.0;
    state.counters["held_MiB"] = static_cast<double>(heldAfterLoad) / 1024.0;
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
    state.counters["peak/file"] = static_cast<double>(peak) * 1024.0 / file;
    state.counters["(peak-base)/file"] = static_cast<double>(peak - base) * 1024.0 / file;
    state.counters["(loaded-base)/file"] = static_cast<double>(afterLoad - base) * 1024.0 / file;
}

int PeakChild(const std::string& path) {
    const long long base = PeakKiB();
    if (!LoadAndConstrain(path))
        return 1;
    const long long afterLoad = PeakKiB();
    const long long heldAfterLoad = StatusKiB("VmRSS:");
    const std::string out = path + ".peak.txt";
    GetNumberFolio(path.c_str());
    CreateTextFile(path.c_str(), out.c_str(), 1, 0);
    CreateTextFile(path.c_str(), out.c_str(), 2, 0);
    CreateCrossReference(path.c_str(), out.c_str());
    const long long peak = PeakKiB();
    std::remove(out.c_str());
    std::printf("%lld %lld %lld %lld\n", base, afterLoad, heldAfterLoad, peak);
    ReleaseProgram(nullptr);
    return 0;
}

// One operation repeated on one file, for a profiler: "load", "folio", "text1", "text2", "xref"
// or "whole". The file is loaded once first (except for "load" and "whole", which load and
// release it count times).
int RunForProfile(const std::string& operation, const std::string& path, int count) {
    const std::string out = path + ".profile.txt";
    if (operation == "load") {
        for (int i = 0; i < count; ++i) {
            if (LoadFile(path.c_str(), 0) != 1)
                return 1;
            ReleaseProgram(path.c_str());
        }
        return 0;
    }
    if (operation == "whole") {
        Program program;
        program.path = path;
        program.wholeOut = out;
        program.wholeXref = path + ".profile.xref.txt";
        for (int i = 0; i < count; ++i) {
            const bool done = RunWhole(program);
            ReleaseProgram(path.c_str());
            if (!done)
                return 1;
        }
        std::remove(out.c_str());
        std::remove(program.wholeXref.c_str());
        return 0;
    }
    if (!LoadAndConstrain(path))
        return 1;
    for (int i = 0; i < count; ++i) {
        if (operation == "folio")
            GetNumberFolio(path.c_str());
        else if (operation == "text1")
            CreateTextFile(path.c_str(), out.c_str(), 1, 0);
        else if (operation == "text2")
            CreateTextFile(path.c_str(), out.c_str(), 2, 0);
        else if (operation == "xref")
            CreateCrossReference(path.c_str(), out.c_str());
        else
            return 2;
    }
    std::remove(out.c_str());
    ReleaseProgram(nullptr);
    return 0;
}

// Keeps every run for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    explicit SummaryReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions the library also reports mean, median and similar rows. Those are
            // left out, as are failed runs, so that perCall holds measured runs only; the
            // iteration test also prevents a division by zero.
            if (run.run_type != Run::RT_Iteration || run.iterations == 0 || run.error_occurred)
                continue;
            // function_name is the name given at registration, such as LoadFile/1000, without the
            // suffixes the library adds for options like real time. That makes it match the result
            // of Name.
            Result& result = m_Results[run.run_name.function_name];
            // The accumulated time covers all iterations, in seconds: 0.5 s over 250 iterations
            // gives 0.002.
            result.perCall.push_back(run.real_accumulated_time /
                                     static_cast<double>(run.iterations));
            // A later repetition replaces the value, so Counter gives the one from the last
            // repetition.
            for (const auto& [name, counter] : run.counters)
                result.counters[name] = counter.value;
        }
    }

    // Seconds per call, the median over the repetitions (this machine's times jump now and
    // then, and one jump should not move the summary), or a negative value when the benchmark
    // did not run.
    double Seconds(const std::string& name) const {
        auto it = m_Results.find(name);
        if (it == m_Results.end() || it->second.perCall.empty())
            return -1.0;
        // Sorted in a copy, since the method is const and the stored order should stay.
        std::vector<double> times = it->second.perCall;
        std::sort(times.begin(), times.end());
        const std::size_t n = times.size();
        // Three times 1, 2 and 9 give 2; two times 2 and 4 give 3.
        return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2.0;
    }

    // Gives -1 when the benchmark did not run or has no such counter; PrintSummary tests for a
    // negative value.
    double Counter(const std::string& name, const std::string& counter) const {
        auto it = m_Results.find(name);
        if (it == m_Results.end())
            return -1.0;
        auto c = it->second.counters.find(counter);
        return c == it->second.counters.end() ? -1.0 : c->second;
    }

private:
    struct Result {
        std::vector<double> perCall; // seconds per call of each repetition
        std::map<std::string, double> counters;
    };
    std::map<std::string, Result> m_Results;
};

// Used both for registering a benchmark and for finding its result, for example LoadFile/1000. A
// name built in another way would not be found in the summary.
std::string Name(const char* operation, const Program& program) {
    return std::string(operation) + "/" + std::to_string(program.rungs);
}

void PrintTime(double seconds) {
    if (seconds < 0)
        std::printf(" %10s |", "-");
    else
        std::printf(" %10.3f |", seconds * 1e3);
}

// A negative value means that the benchmark did not run, for example because of a filter. A
// divisor of 0 gives a dash as well.
void PrintRatio(double a, double b) {
    if (a < 0 || b <= 0)
        std::printf(" %7s |", "-");
    else
        std::printf(" %7.2f |", a / b);
}

const char* const kOperations[] = {"LoadFile",           "ReleaseProgram",     "FloorRead",
                                   "FloorReadWrite",     "GetNumberFolio",     "CreateTextFile_cw1",
                                   "FloorWrite",         "CreateTextFile_cw2", "CreateCrossReference",
                                   "FloorReadWriteOutput", "Whole"};

// A step of growth is within its limit when it grows at most 1.2 times as much as the sizes: 12
// times for ten times the rungs.
constexpr double kGrowthLimitPerSize = 1.2;

void PrintMiB(double mib) {
    if (mib < 0)
        std::printf(" %9s |", "-");
    else
        std::printf(" %9.1f |", mib);
}

// The memory the load added to a fresh process's peak, in MiB, or -1 when not measured.
double LoadedMiB(const SummaryReporter& r, const Program& p) {
    const double base = r.Counter(Name("PeakMemory", p), "base_MiB");
    const double loaded = r.Counter(Name("PeakMemory", p), "loaded_MiB");
    return base < 0 || loaded < 0 ? -1.0 : loaded - base;
}

double PeakAboveBaseMiB(const SummaryReporter& r, const Program& p) {
    const double base = r.Counter(Name("PeakMemory", p), "base_MiB");
    const double peak = r.Counter(Name("PeakMemory", p), "peak_MiB");
    return base < 0 || peak < 0 ? -1.0 : peak - base;
}

void PrintGrowth(const char* what, double large, double small, double sizeRatio) {
    std::printf("| %s |", what);
    PrintRatio(large, small);
    if (large < 0 || small <= 0)
        std::printf(" %s |\n", "-");
    else
        std::printf(" %s |\n", large / small <= kGrowthLimitPerSize * sizeRatio ? "yes" : "NO");
}

void PrintSummary(const SummaryReporter& r) {
    std::printf("\nSummary (times in ms per call, the median of the repetitions)\n\n");
    std::printf("| rungs | file MB | LoadFile | floor (a) | Load/(a) | GetNumberFolio | "
                "Text cw1 | floor (b) | cw1/(b) | Text cw2 | Xref | Xref/Load | peak MiB | "
                "peak/file |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const auto& p : g_Programs) {
        const double load = r.Seconds(Name("LoadFile", *p));
        const double floorA = r.Seconds(Name("FloorRead", *p));
        const double folio = r.Seconds(Name("GetNumberFolio", *p));
        const double text1 = r.Seconds(Name("CreateTextFile_cw1", *p));
        const double floorB = r.Seconds(Name("FloorWrite", *p));
        const double text2 = r.Seconds(Name("CreateTextFile_cw2", *p));
        const double xref = r.Seconds(Name("CreateCrossReference", *p));
        std::printf("| %lld | %.2f |", p->rungs, static_cast<double>(p->stats.bytes) / 1e6);
        PrintTime(load);
        PrintTime(floorA);
        PrintRatio(load, floorA);
        PrintTime(folio);
        PrintTime(text1);
        PrintTime(floorB);
        PrintRatio(text1, floorB);
        PrintTime(text2);
        PrintTime(xref);
        PrintRatio(xref, load);
        const double peak = r.Counter(Name("PeakMemory", *p), "peak_MiB");
        const double ratio = r.Counter(Name("PeakMemory", *p), "peak/file");
        if (peak < 0)
            std::printf(" %8s | %9s |\n", "-", "-");
        else
            std::printf(" %8.1f | %9.2f |\n", peak, ratio);
    }

    // The figures of the targets side by side: the whole is load, layout, drawing (CharWidth 1)
    // and cross-reference in one step; "loaded" is what the load added to a fresh process's
    // peak (VmHWM after the load less VmHWM before it), "held" its resident size after the load.
    std::printf("\nTargets: LoadFile <= 2x floor (a) at 100,000 rungs; whole <= 4x floor (r+w); "
                "loaded program <= 4x the file; growth <= 12x per 10x rungs\n\n");
    std::printf("| rungs | file MiB | LoadFile | floor (a) | Load/(a) | whole | floor (r+w) | "
                "whole/(r+w) | floor (r+w out) | whole/(r+w out) | before load MiB | loaded MiB | "
                "loaded/file | held MiB | peak-before MiB | (peak-before)/file |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
                "\n");
    for (const auto& p : g_Programs) {
        const double fileMiB = static_cast<double>(p->stats.bytes) / 1048576.0;
        const double load = r.Seconds(Name("LoadFile", *p));
        const double floorA = r.Seconds(Name("FloorRead", *p));
        const double whole = r.Seconds(Name("Whole", *p));
        const double floorRW = r.Seconds(Name("FloorReadWrite", *p));
        const double floorRWOut = r.Seconds(Name("FloorReadWriteOutput", *p));
        const double loaded = LoadedMiB(r, *p);
        const double aboveBase = PeakAboveBaseMiB(r, *p);
        std::printf("| %lld | %.2f |", p->rungs, fileMiB);
        PrintTime(load);
        PrintTime(floorA);
        PrintRatio(load, floorA);
        PrintTime(whole);
        PrintTime(floorRW);
        PrintRatio(whole, floorRW);
        PrintTime(floorRWOut);
        PrintRatio(whole, floorRWOut);
        PrintMiB(r.Counter(Name("PeakMemory", *p), "base_MiB"));
        PrintMiB(loaded);
        PrintRatio(loaded, fileMiB);
        PrintMiB(r.Counter(Name("PeakMemory", *p), "held_MiB"));
        PrintMiB(aboveBase);
        PrintRatio(aboveBase, fileMiB);
        std::printf("\n");
    }

    // Growth from each size to the next: linear cost keeps it near the ratio of the sizes.
    for (std::size_t i = 1; i < g_Programs.size(); ++i) {
        const Program& small = *g_Programs[i - 1];
        const Program& large = *g_Programs[i];
        const double sizeRatio =
            static_cast<double>(large.rungs) / static_cast<double>(small.rungs);
        std::printf("\nGrowth %lld -> %lld rungs (size ratio %.1f; limit %.1f):\n\n"
                    "| operation | ratio | within |\n|---|---:|---|\n",
                    small.rungs, large.rungs, sizeRatio, kGrowthLimitPerSize * sizeRatio);
        for (const char* operation : kOperations)
            PrintGrowth(operation, r.Seconds(Name(operation, large)),
                        r.Seconds(Name(operation, small)), sizeRatio);
        PrintGrowth("memory: loaded program", LoadedMiB(r, large), LoadedMiB(r, small), sizeRatio);
        PrintGrowth("memory: peak less before load", PeakAboveBaseMiB(r, large),
                    PeakAboveBaseMiB(r, small), sizeRatio);
    }
    std::printf("\nThis process's own peak (VmHWM): %.1f MiB\n",
                static_cast<double>(PeakKiB()) / 1024.0);
}

// One rung of n series contacts, each with both texts, and a coil: as wide as a program gets, so
// the layout and the drawing must cost in proportion to it (one band after another).
struct SeriesRung {
    long long contacts = 0;
    std::string path;
    std::string drawing;
};

bool WriteSeriesRung(const SeriesRung& rung) {
    std::FILE* file = std::fopen(rung.path.c_str(), "wb");
    if (file == nullptr)
        return false;
    std::fputs("Series contacts\nBOF \n(*Series*) SOR (0,0) L1 0 \n", file);
    for (long long i = 0; i < rung.contacts; ++i)
        std::fprintf(file, "XIC (1,%lld) C%lld (*Contact %lld*) ", i, i, i);
    std::fputs("OTE (2,1) Y (*Out*) \nEOR 0 \nEOF \n", file);
    return std::fclose(file) == 0;
}

void BM_SeriesLayout(benchmark::State& state, SeriesRung* rung) {
    if (LoadFile(rung->path.c_str(), 0) != 1 ||
        SetConstraint(rung->path.c_str(), kFolioWidth, kFolioHeight, kFirstFolioHeight, 1, 1, 1, 1,
                      1) != 1) {
        state.SkipWithError("LoadFile did not read the series rung");
        return;
    }
    int folios = 0;
    for (auto _ : state) {
        folios = GetNumberFolio(rung->path.c_str());
        benchmark::DoNotOptimize(folios);
    }
    state.counters["folios"] = folios;
    state.counters["contacts/s"] = benchmark::Counter(static_cast<double>(rung->contacts),
                                                      benchmark::Counter::kIsIterationInvariantRate);
    ReleaseProgram(rung->path.c_str());
}

void BM_SeriesDrawing(benchmark::State& state, SeriesRung* rung) {
    if (LoadFile(rung->path.c_str(), 0) != 1 ||
        SetConstraint(rung->path.c_str(), kFolioWidth, kFolioHeight, kFirstFolioHeight, 1, 1, 1, 1,
                      1) != 1) {
        state.SkipWithError("LoadFile did not read the series rung");
        return;
    }
    for (auto _ : state) {
        if (CreateTextFile(rung->path.c_str(), rung->drawing.c_str(), 1, 0) != 0) {
            state.SkipWithError("CreateTextFile failed");
            break;
        }
    }
    state.counters["out_MB"] = static_cast<double>(FileSize(rung->drawing)) / 1e6;
    state.counters["contacts/s"] = benchmark::Counter(static_cast<double>(rung->contacts),
                                                      benchmark::Counter::kIsIterationInvariantRate);
    ReleaseProgram(rung->path.c_str());
}

// Reads "1000,10000" as two sizes. Zero, negative numbers, an empty list, "1000x" and "1000,,5"
// are refused, while one comma at the end is accepted. On false the vector may already hold the
// sizes read before the bad one.
bool ParseSizes(const char* list, std::vector<long long>* sizes) {
    sizes->clear();
    const char* c = list;
    while (*c != '\0') {
        char* end = nullptr;
        const long long value = std::strtoll(c, &end, 10);
        if (end == c || value <= 0)
            return false;
        sizes->push_back(value);
        c = end;
        if (*c == ',')
            ++c;
        else if (*c != '\0')
            return false;
    }
    return !sizes->empty();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<long long> sizes = {1000, 10000, 100000};
    std::vector<long long> series = {100000, 1000000};
    bool keep = false;
    // Our own reporter takes the console options that the library gives only to its own.
    bool color = isatty(STDOUT_FILENO) != 0;
    std::vector<char*> rest;
    rest.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--peak-child=", 0) == 0)
            return PeakChild(arg.substr(13));
        if (arg.rfind("--profile=", 0) == 0 && i + 1 < argc) {
            // --profile=OPERATION FILE [COUNT]
            const int count = i + 2 < argc ? std::atoi(argv[i + 2]) : 1;
            return RunForProfile(arg.substr(10), argv[i + 1], count > 0 ? count : 1);
        }
        if (arg.rfind("--sizes=", 0) == 0) {
            if (!ParseSizes(argv[i] + 8, &sizes)) {
                std::fprintf(stderr, "%s: --sizes takes rung counts separated by commas\n", argv[0]);
                return 2;
            }
        } else if (arg.rfind("--series=", 0) == 0) {
            // --series=CONTACTS,...: the series rungs measured; --series=0 measures none.
            if (arg == "--series=0") {
                series.clear();
            } else if (!ParseSizes(argv[i] + 9, &series)) {
                std::fprintf(stderr, "%s: --series takes contact counts separated by commas\n",
                             argv[0]);
                return 2;
            }
        } else if (arg.rfind("--workdir=", 0) == 0) {
            g_WorkDir = arg.substr(10);
        } else if (arg == "--keep") {
            keep = true;
        } else {
            if (arg == "--benchmark_color=false" || arg == "--benchmark_color=no")
                color = false;
            else if (arg == "--benchmark_color=true" || arg == "--benchmark_color=yes")
                color = true;
            rest.push_back(argv[i]);
        }
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data()))
        return 2;

    char self[4096];
    const ssize_t selfLength = readlink("/proc/self/exe", self, sizeof self - 1);
    if (selfLength > 0) {
        self[selfLength] = '\0';
        g_SelfPath = self;
    }

    bool madeWorkDir = false;
    if (g_WorkDir.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                              "/ldgraph-bench-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr) {
            std::fprintf(stderr, "%s: cannot create a temporary folder\n", argv[0]);
            return 1;
        }
        g_WorkDir = buffer.data();
        madeWorkDir = true;
    }

    for (long long rungs : sizes) {
        auto program = std::make_unique<Program>();
        program->rungs = rungs;
        const std::string stem = g_WorkDir + "/ladder-" + std::to_string(rungs);
        program->path = stem + ".lad";
        program->drawing = stem + ".cw1.txt";
        program->drawing2 = stem + ".cw2.txt";
        program->xref = stem + ".xref.txt";
        program->floorOut = stem + ".floor.txt";
        program->copy = stem + ".copy.lad";
        program->copyOut = stem + ".copy.txt";
        program->copyXref = stem + ".copy.xref.txt";
        program->wholeOut = stem + ".whole.txt";
        program->wholeXref = stem + ".whole.xref.txt";
        std::FILE* file = std::fopen(program->path.c_str(), "wb");
        CLDLadderGenerator generator;
        if (file == nullptr || !generator.Write(file, rungs) || std::fclose(file) != 0) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], program->path.c_str());
            return 1;
        }
        program->stats = generator.GetStats();
        const LDGeneratedStats& s = program->stats;
        std::fprintf(stderr,
                     "generated %s: %lld bytes, %lld instructions, %lld branches, %lld function "
                     "blocks, %lld operand uses, %.1f%% repeated\n",
                     program->path.c_str(), s.bytes, s.instructions, s.branches, s.functionBlocks,
                     s.operandUses,
                     100.0 * static_cast<double>(s.repeatedUses) /
                         static_cast<double>(s.operandUses > 0 ? s.operandUses : 1));
        g_Programs.push_back(std::move(program));
    }

    for (const auto& owned : g_Programs) {
        Program* p = owned.get();
        auto add = [&](const char* operation, auto&& function) {
            return benchmark::RegisterBenchmark(Name(operation, *p).c_str(), function)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        };
        add("LoadFile", [p](benchmark::State& s) { BM_LoadFile(s, p); });
        add("ReleaseProgram", [p](benchmark::State& s) { BM_ReleaseProgram(s, p); });
        add("FloorRead", [p](benchmark::State& s) { BM_FloorRead(s, p); });
        add("FloorReadWrite", [p](benchmark::State& s) { BM_FloorReadWrite(s, p); });
        add("GetNumberFolio", [p](benchmark::State& s) { BM_GetNumberFolio(s, p); });
        add("CreateTextFile_cw1", [p](benchmark::State& s) { BM_CreateTextFile(s, p, 1); });
        add("FloorWrite", [p](benchmark::State& s) { BM_FloorWrite(s, p); });
        add("CreateTextFile_cw2", [p](benchmark::State& s) { BM_CreateTextFile(s, p, 2); });
        add("CreateCrossReference", [p](benchmark::State& s) { BM_CreateCrossReference(s, p); });
        add("FloorReadWriteOutput", [p](benchmark::State& s) { BM_FloorReadWriteOutput(s, p); });
        add("Whole", [p](benchmark::State& s) { BM_Whole(s, p); });
        if (!g_SelfPath.empty())
            add("PeakMemory", [p](benchmark::State& s) { BM_PeakMemory(s, p); })->Iterations(1);
    }

    std::vector<std::unique_ptr<SeriesRung>> seriesRungs;
    for (long long contacts : series) {
        auto rung = std::make_unique<SeriesRung>();
        rung->contacts = contacts;
        rung->path = g_WorkDir + "/series-" + std::to_string(contacts) + ".lad";
        rung->drawing = g_WorkDir + "/series-" + std::to_string(contacts) + ".txt";
        if (!WriteSeriesRung(*rung)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], rung->path.c_str());
            return 1;
        }
        SeriesRung* r = rung.get();
        const std::string suffix = "/series-" + std::to_string(contacts);
        benchmark::RegisterBenchmark(("SeriesGetNumberFolio" + suffix).c_str(),
                                     [r](benchmark::State& st) { BM_SeriesLayout(st, r); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("SeriesCreateTextFile" + suffix).c_str(),
                                     [r](benchmark::State& st) { BM_SeriesDrawing(st, r); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        seriesRungs.push_back(std::move(rung));
    }

    SummaryReporter reporter(static_cast<benchmark::ConsoleReporter::OutputOptions>(
        benchmark::ConsoleReporter::OO_Tabular |
        (color ? benchmark::ConsoleReporter::OO_Color : benchmark::ConsoleReporter::OO_None)));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    benchmark::Shutdown();

    for (const auto& p : g_Programs)
        Release(p.get());
    ReleaseProgram(nullptr);
    if (!keep) {
        for (const auto& rung : seriesRungs) {
            std::remove(rung->path.c_str());
            std::remove(rung->drawing.c_str());
        }
        for (const auto& p : g_Programs)
            for (const std::string* path : {&p->path, &p->drawing, &p->drawing2, &p->xref,
                                            &p->floorOut, &p->copy, &p->copyOut, &p->copyXref,
                                            &p->wholeOut, &p->wholeXref})
                std::remove(path->c_str());
        if (madeWorkDir)
            rmdir(g_WorkDir.c_str());
    } else {
        std::fprintf(stderr, "kept the programs and outputs in %s\n", g_WorkDir.c_str());
    }
    return 0;
}

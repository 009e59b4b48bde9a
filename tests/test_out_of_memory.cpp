// LoadFile when memory runs out: under a limit on the address space, at many points of the
// reading, it never crashes, a result other than 1 always comes with the cause "out of memory",
// nothing is leaked, and the library reads and draws the same program afterwards.
#include <gtest/gtest.h>

#if !defined(_WIN32)

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "api/Library.h"
#include "ldgraph.h"
#include "settings/GlyphSettings.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

namespace {

constexpr int kFailure = 65535;

using ldtest::Report;

// A program of a few megabytes of model: contacts and coils with long texts, nested branches and
// function blocks with pins, under comments with line feeds.
std::string LargeProgram() {
    std::string text = "BOF\n";
    for (int r = 0; r < 3000; ++r) {
        const std::string n = std::to_string(r);
        text += "(*rung " + n + "\nsecond line*) SOR (0,1) L" + n + " x ";
        text += "BST XIC (1,1) A" + n + " (*first input of rung " + n + "*) NXB ";
        text += "BST XIO (1,2) B" + n + " (*b*) NXB XIP (1,3) C" + n + " (*c*) BND BND ";
        text += "FB (2,1) TON (*timer " + n + "*) ( in" + n + " i (*i*) , pt" + n + " p (*p*) ; q" +
                n + " o (*o*) ) ";
        text += "OTE (3,1) Y" + n + " (*output " + n + "*) EOR 1 \n";
    }
    return text + "EOF \n";
}

std::atomic<long long> g_LiveAllocations{0};

// Allocations made with new and not yet deleted (exact, unlike the allocator's statistics,
// which count the chunks it keeps at hand for reuse as in use).
long long LiveAllocations() {
    return g_LiveAllocations.load();
}

// The address space this process holds now, in bytes (0 when it cannot be read).
long long AddressSpaceInUse() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, 7, "VmSize:") == 0)
            return std::stoll(line.substr(7)) * 1024;
    }
    return 0;
}

void Draw(const std::string& path, const std::string& out) {
    Report(SetConstraint(path.c_str(), 80, 60, 50, 1, 1, 1, 0, 1));
    Report(CreateTextFile(path.c_str(), out.c_str(), 1, 0));
}

TEST(OutOfMemory, LoadFileNamesTheCauseAndTheLibraryStaysUsable) {
    if (ldtest::kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limits leave";
    ldtest::UseDefaultGlyphs();
    ReleaseProgram(nullptr);
    const std::string small = ldtest::DataPath("reader/one-rung.lad");
    const std::string path = ldtest::WriteTempFile("large.lad", LargeProgram());

    // Room above what the child holds when the limit is set: from none at all to enough for the
    // whole program, so that memory runs out while the reader is created, while the file is
    // opened, inside instructions and pins, and while the operands are linked.
    // The program takes some 7 MB: steps of half a megabyte cut its reading at many points.
    std::vector<long long> rooms = {0, 16 << 10, 64 << 10, 256 << 10};
    for (long long kb = 512; kb <= 10 << 10; kb += 512)
        rooms.push_back(kb << 10);
    rooms.push_back(64 << 20);
    int failures = 0;
    std::vector<std::string> drawings;
    for (const bool readerBefore : {false, true}) {
        for (const long long room : rooms) {
            const std::string name = std::to_string(room) + (readerBefore ? " with a reader" : "");
            const std::string out = ldtest::TempDir() + "/large-" + std::to_string(room) + ".txt";
            std::remove(out.c_str());
            const ldtest::BoundedRun run = ldtest::RunBounded(120, [&] {
                // A small program once through, so that what the library and the C library set
                // up on first use is not counted as a leak; the heap stays small, so that the
                // limit bites inside the large reading.
                LoadFile(small.c_str(), 0);
                ReleaseProgram(nullptr);
                if (readerBefore)
                    LoadFile(small.c_str(), 0);
                AddressSpaceInUse();
                const long long before = LiveAllocations();
                if (!ldtest::LimitAddressSpace(AddressSpaceInUse() + room))
                    std::_Exit(98);
                const int loaded = LoadFile(path.c_str(), 0);
                const LDOutcome outcome = GetLastOutcome();
                const int found = SetConstraint(path.c_str(), 80, 60, 50, 1, 1, 1, 0, 1);
                const int smallFound = SetConstraint(small.c_str(), 80, 60, 50, 1, 1, 1, 0, 1);
                ldtest::LiftAddressSpaceLimit();
                Report(loaded);
                Report(static_cast<long long>(outcome.cause));
                Report(found);
                Report(smallFound);
                // Back to the state before the limit: without the large program, and without
                // the reader where there was none.
                if (readerBefore)
                    ReleaseProgram(path.c_str());
                else
                    ReleaseProgram(nullptr);
                Report(LiveAllocations() - before);
                // The same program, read again without the limit, draws as it did before.
                Report(LoadFile(path.c_str(), 0));
                Draw(path, out);
            });
            ldtest::ExpectBounded(run, 120, 8);
            if (run.values.size() != 8)
                continue;
            const long long loaded = run.values[0];
            const auto cause = static_cast<LDCause>(run.values[1]);
            if (loaded != 1) {
                ++failures;
                EXPECT_TRUE(loaded == kFailure || loaded == -1) << name << ": " << loaded;
                EXPECT_EQ(cause, LDCause::kOutOfMemory) << name << ": result " << loaded;
                // Nothing half-read stays loaded.
                EXPECT_EQ(run.values[2], 0) << name << ": result " << loaded;
            } else {
                EXPECT_EQ(cause, LDCause::kNone) << name;
                EXPECT_EQ(run.values[2], 1) << name;
            }
            // A program loaded before is untouched.
            EXPECT_EQ(run.values[3], readerBefore ? 1 : 0) << name;
            EXPECT_EQ(run.values[4], 0) << name << ": allocations left behind";
            EXPECT_EQ(run.values[5], 1) << name;
            EXPECT_EQ(run.values[6], 1) << name;
            EXPECT_EQ(run.values[7], 0) << name;
            drawings.push_back(ldtest::ReadFile(out));
        }
    }
    // The drawing without any limit, made last: this process's heap stays small until then, and
    // the children inherit it.
    const std::string reference = ldtest::TempDir() + "/large-reference.txt";
    ASSERT_EQ(LoadFile(path.c_str(), 0), 1);
    ASSERT_EQ(SetConstraint(path.c_str(), 80, 60, 50, 1, 1, 1, 0, 1), 1);
    ASSERT_EQ(CreateTextFile(path.c_str(), reference.c_str(), 1, 0), 0);
    ASSERT_EQ(ReleaseProgram(nullptr), 0);
    const std::string drawing = ldtest::ReadFile(reference);
    for (std::size_t i = 0; i < drawings.size(); ++i)
        EXPECT_TRUE(drawings[i] == drawing) << "run " << i << ": the drawing differs";
    // The limits must reach into the reading, or the test shows nothing.
    EXPECT_GT(failures, 0);
}

} // namespace

// Every new and delete of this program is counted; new throws when malloc fails, which is how the
// limit on the address space reaches the library. (Not under AddressSanitizer, which brings its
// own; the tests above are skipped there.)
#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t size) {
    void* block = std::malloc(size != 0 ? size : 1);
    if (block == nullptr)
        throw std::bad_alloc();
    ++g_LiveAllocations;
    return block;
}

void operator delete(void* block) noexcept {
    if (block == nullptr)
        return;
    --g_LiveAllocations;
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}
#endif

#endif

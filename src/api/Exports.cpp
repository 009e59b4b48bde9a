// The six exported functions. Each one turns every failure, an exception included, into the
// result its table gives: nothing else leaves the library.
#include <memory>
#include <new>

#include "api/Library.h"
#include "layout/FolioPlan.h"
#include "ldgraph.h"
#include "output/CrossReference.h"
#include "output/TextWriter.h"
#include "reader/Parser.h"
#include "settings/GlyphSettings.h"

namespace {

// Only LoadFile and CreateTextFile return this; the other exports report failure as -1 or 0.
constexpr int kFailure = 65535;

// The loaded program of the path, with the cause when there is none.
LDOutcome FindLoaded(const char* path, CLDProg** program) {
    *program = nullptr;
    // The path is tested before the reader, so a null path gives kNullPath even when nothing is
    // loaded.
    if (path == nullptr)
        return LDOutcome::Failed(LDCause::kNullPath);
    CLDParser* reader = GetReader();
    if (reader == nullptr)
        return LDOutcome::Failed(LDCause::kNothingLoaded);
    *program = reader->FindProgram(path);
    return *program != nullptr ? LDOutcome::Done() : LDOutcome::Failed(LDCause::kNoProgram);
}

} // namespace

extern "C" {

LDGRAPH_API int LDGRAPH_CALL LoadFile(const char* path, int reportFlag) {
    try {
        // A kept plan lives only until the next export, so it goes first, whatever happens to the
        // load.
        DropKeptPlan();
        if (GetReader() == nullptr) {
            // Preset for the empty bad_alloc handler below; other exceptions overwrite it. Both
            // handlers fall through to the second GetReader test, which finds no reader.
            LDCause cause = LDCause::kOutOfMemory;
            try {
                // Runs only while there is no reader, so later loads keep the same glyphs until
                // ReleaseProgram with a null path. SetReader comes last: if either step throws, no
                // reader exists and the next LoadFile tries both again.
                LoadGlyphSettings();
                SetReader(std::make_unique<CLDParser>());
            } catch (const std::bad_alloc&) {
            } catch (...) {
                cause = LDCause::kInternalError;
            }
            if (GetReader() == nullptr) {
                SetLastOutcome(LDOutcome::Failed(cause));
                ReportError("Load File ERROR", "The program file is already load", reportFlag);
                return kFailure;
            }
        }
        CLDParser* reader = GetReader();
        std::FILE* file = nullptr;
        const int opened = reader->OpenProgramFile(path, &file);
        SetLastOutcome(reader->GetOutcome());
        // Only 1 leaves a file to read; the other results go to the caller as they are.
        if (opened != 1)
            return opened;
        const int result = reader->ReadProgram(file);
        // The result and the outcome are both taken before the file is closed, so closing it
        // cannot change what the caller gets.
        SetLastOutcome(reader->GetOutcome());
        reader->CloseProgramFile(file);
        return result;
    } catch (const std::bad_alloc&) {
        // Memory ran out while the program was registered: nothing is registered, no file is
        // open, and the result is the one of a reader that could not finish.
        SetLastOutcome(LDOutcome::Failed(LDCause::kOutOfMemory));
    } catch (...) {
        SetLastOutcome(LDOutcome::Failed(LDCause::kInternalError));
    }
    return kFailure;
}

LDGRAPH_API int LDGRAPH_CALL SetConstraint(const char* path, int width, int height, int firstHeight,
                                           int showText1, int showText2, int showComment,
                                           int showReference, int pinTextChoice) {
    try {
        // The kept plan was laid out for the old constraint; left in place, the next
        // CreateTextFile could draw the old page sizes.
        DropKeptPlan();
        CLDProg* program = nullptr;
        const LDOutcome found = FindLoaded(path, &program);
        SetLastOutcome(found);
        if (program == nullptr)
            return 0;
        // The result is 1 whatever the values: a constraint that cannot be laid out shows up
        // later, as -1 from GetNumberFolio or 65535 from CreateTextFile.
        program->GetConstraint().Set(width, height, firstHeight, showText1, showText2, showComment,
                                     showReference, pinTextChoice);
        return 1;
    } catch (const std::bad_alloc&) {
        SetLastOutcome(LDOutcome::Failed(LDCause::kOutOfMemory));
        return 0;
    } catch (...) {
        return 0;
    }
}

LDGRAPH_API int LDGRAPH_CALL ReleaseProgram(const char* path) {
    try {
        // A kept plan is matched by the program's address, so it must not outlast the program it
        // was laid out from.
        DropKeptPlan();
        CLDParser* reader = GetReader();
        if (reader == nullptr) {
            SetLastOutcome(LDOutcome::Failed(LDCause::kNothingLoaded));
            return -1;
        }
        // Here a null path is a request and not an error, which is why FindLoaded is not used.
        if (path != nullptr) {
            const int removed = reader->RemoveProgram(path);
            SetLastOutcome(removed == 1 ? LDOutcome::Done()
                                        : LDOutcome::Failed(LDCause::kNoProgram));
            return removed;
        }
        // Destroys the reader with all its programs; the next LoadFile creates a new one and reads
        // the glyphs again.
        SetReader(nullptr);
        SetLastOutcome(LDOutcome::Done());
        return 0;
    } catch (...) {
        SetLastOutcome(LDOutcome::Failed(LDCause::kInternalError));
        return -1;
    }
}

LDGRAPH_API int LDGRAPH_CALL GetNumberFolio(const char* path) {
    try {
        DropKeptPlan();
        CLDProg* program = nullptr;
        const LDOutcome found = FindLoaded(path, &program);
        SetLastOutcome(found);
        if (program == nullptr)
            return -1;
        auto plan = std::make_unique<FolioPlan>();
        const LDOutcome laid = LayoutFolios(*program, program->MakeDrawContext(1), plan.get());
        SetLastOutcome(laid);
        if (!laid.Ok())
            return -1;
        // Read before the move below, which leaves plan null.
        const int folios = plan->GetFolioCount();
        // Kept under width 1, the width it was laid out for: a CreateTextFile with charWidth 1
        // right after this draws it, while one with charWidth 2 lays the program out again.
        KeepPlan(program, 1, std::move(plan));
        return folios;
    } catch (const std::bad_alloc&) {
        SetLastOutcome(LDOutcome::Failed(LDCause::kOutOfMemory));
        return -1;
    } catch (...) {
        return -1;
    }
}

LDGRAPH_API int LDGRAPH_CALL CreateTextFile(const char* path, const char* outPath, int charWidth,
                                            int reportFlag) {
    try {
        // The kept plan is not dropped on entry as in the other exports, because this one may use
        // it; each early return below has to drop it itself.
        CLDParser* reader = GetReader();
        if (reader == nullptr) {
            DropKeptPlan();
            SetLastOutcome(LDOutcome::Failed(LDCause::kNothingLoaded));
            ReportError("Create Text File ERROR", "You must load program file, before create text",
                        reportFlag);
            return kFailure;
        }
        // A null path and an unknown one give the same report and the same 0; only the stored
        // outcome tells them apart.
        CLDProg* program = path != nullptr ? reader->FindProgram(path) : nullptr;
        if (program == nullptr) {
            DropKeptPlan();
            SetLastOutcome(
                LDOutcome::Failed(path != nullptr ? LDCause::kNoProgram : LDCause::kNullPath));
            ReportError("Create Text File ERROR", "You must load program file, before create text",
                        reportFlag);
            return 0;
        }
        // A width below one position per character cannot be drawn.
        if (charWidth < 1) {
            DropKeptPlan();
            SetLastOutcome(LDOutcome::Failed(LDCause::kBadCharWidth));
            return kFailure;
        }
        // Taking empties the slot even when the plan does not match, so of two calls in a row at
        // width 1 after GetNumberFolio, the first draws the kept plan and the second lays out its
        // own.
        std::unique_ptr<FolioPlan> plan = TakeKeptPlan(program, charWidth);
        if (plan == nullptr) {
            plan = std::make_unique<FolioPlan>();
            const LDOutcome laid =
                LayoutFolios(*program, program->MakeDrawContext(charWidth), plan.get());
            SetLastOutcome(laid);
            if (!laid.Ok())
                return kFailure;
        }
        // The only step given outPath, so every failure before it leaves the output file
        // untouched.
        const LDOutcome written = WriteTextFile(*plan, outPath);
        SetLastOutcome(written);
        return written.Ok() ? 0 : kFailure;
    } catch (const std::bad_alloc&) {
        SetLastOutcome(LDOutcome::Failed(LDCause::kOutOfMemory));
        return kFailure;
    } catch (...) {
        return kFailure;
    }
}

LDGRAPH_API int LDGRAPH_CALL CreateCrossReference(const char* path, const char* outPath) {
    try {
        DropKeptPlan();
        CLDProg* program = nullptr;
        const LDOutcome found = FindLoaded(path, &program);
        SetLastOutcome(found);
        if (program == nullptr)
            return -1;
        // Works from the program itself, with no folio plan, so no layout has to succeed first.
        const LDOutcome written = WriteCrossReference(*program, outPath);
        SetLastOutcome(written);
        return written.Ok() ? 1 : -1;
    } catch (const std::bad_alloc&) {
        SetLastOutcome(LDOutcome::Failed(LDCause::kOutOfMemory));
        return -1;
    } catch (...) {
        return -1;
    }
}

} // extern "C"

// LDOutcome: what an operation of the reader, the layout or a writer came to. A failure keeps its
// real cause (and the system's error number where the system refused) on its way up to src/api,
// which folds it into the exports' integers and keeps the last one for the command-line tool.
// Building or copying an outcome never allocates, so it can be made where memory has run out.
#pragma once

enum class LDCause : unsigned char {
    kNone,              // done
    kOutOfMemory,       // an allocation failed
    kNullPath,          // a null path was given
    kNothingLoaded,     // no reader: nothing is loaded
    kNoProgram,         // no program is loaded under this path
    kAlreadyLoaded,     // a program with this path is already loaded
    kCannotOpen,        // the input file cannot be opened (error holds errno)
    kCannotRead,        // reading the input failed (error holds errno)
    kNoBof,             // no line holds BOF: not a ladder program
    kEndedBeforeEof,    // the program was read, but the file ended before EOF
    kPageRefused,       // the constraint cannot be laid out (detail says why)
    kBadCharWidth,      // a character width below 1, or too large to count a line's positions
    kCannotCreate,      // the output file cannot be opened (error holds errno)
    kCannotWrite,       // writing, flushing or closing the output failed (error holds errno)
    kInternalError,     // an operation failed in a way the library does not foresee
};

struct LDOutcome {
    LDCause cause = LDCause::kNone;
    int error = 0;                 // errno where the system refused, else 0
    const char* detail = nullptr;  // a static text that says more (the refused page's reason)

    bool Ok() const { return cause == LDCause::kNone; }
    static LDOutcome Done() { return {}; }
    static LDOutcome Failed(LDCause cause, int error = 0, const char* detail = nullptr) {
        LDOutcome outcome;
        outcome.cause = cause;
        outcome.error = error;
        outcome.detail = detail;
        return outcome;
    }
};

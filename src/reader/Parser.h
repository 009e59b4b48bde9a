// CLDParser: the reader. Keeps the list of loaded programs, opens a ladder text file, reads it
// through a sliding window, cuts it into tokens and interprets each token into the program model.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Outcome.h"
#include "program/Prog.h"
#include "reader/Numbers.h"
#include "reader/ReaderDiagnostics.h"

// Where GetToken found a token in its text: text[begin, end) holds it, unless joined is set (a
// word with tabs or line ends dropped inside it, whose characters only a copy holds together).
// start is where the token begins for a message: a word's first character, a comment's "(*".
struct LDTokenCut {
    int start;
    int begin;
    int end;
    bool joined;
};

// Reader states: what the next token is expected to be.
enum LDReaderState {
    kStateNeutral = -1,
    kStateEnd = 40,
};

// How the reader's checks take an instruction inside a rung that had SOR while no row of rung
// openers is open: kCheckAlways - an element or BST needs nothing more; kCheckInBranch - NXB or
// BND need nothing more while a branch is open; kCheckFully - everything is checked.
enum LDInstructionCheck : unsigned {
    kCheckFully = 0,
    kCheckAlways = 1,
    kCheckInBranch = 2,
};

class CLDParser {
  public:
    CLDParser() = default;
    virtual ~CLDParser();
    CLDParser(const CLDParser&) = delete;
    CLDParser& operator=(const CLDParser&) = delete;

    // 1 when "EOF" was reached, 65535 otherwise. A program that memory ran out for is removed
    // again (nothing half-built stays); one whose file ended early or could not be read further
    // keeps what was read.
    virtual int ReadProgram(std::FILE* file);
    // 1 open, positioned after the "BOF" piece, program registered and current; 0 already
    // loaded; -1 null path, cannot be opened or read, or no "BOF". Memory that runs out while
    // the program is registered raises std::bad_alloc, with nothing registered and no file open.
    virtual int OpenProgramFile(const char* path, std::FILE** file);
    virtual int CloseProgramFile(std::FILE* file);
    virtual int ParseInstruction(const char* token);
    virtual int ParseOperand(const char* token, int state);
    // 2: a complete token was copied and *pos indexes the character after its terminator;
    // 3: no complete token from *pos on (*pos unchanged).
    virtual int GetToken(const char* text, int* pos, int len, std::string* token);
    virtual void GetNumbers(const char* token, int values[2]);

    CLDProg* FindProgram(const char* path);
    int CreateProgram(const char* path);
    int RemoveProgram(const char* path);
    CLDProg* GetCurrentProgram() const { return m_pCurProg; }
    CLDProg* GetLastProgram() const { return m_pLastProg; }
    CLDProg* GetFirstProgram() const { return m_pFirstProg; }
    // What the last OpenProgramFile or ReadProgram came to, with the real cause of a failure.
    const LDOutcome& GetOutcome() const { return m_Outcome; }

    // Size of the reading window; a token longer than it makes the window grow.
    static constexpr int kWindowSize = 511;

  private:
    int ReadProgramOrThrow(std::FILE* file);
    // GetToken without the copy: 2 and where the token is, or 3 (*pos unchanged).
    int CutToken(const char* text, int* pos, int len, LDTokenCut* cut);
    // The characters of a joined word, without the tabs and line ends dropped inside it.
    static void JoinWord(const char* text, const LDTokenCut& cut, std::string* word);

    LDOutcome m_Outcome;

    // Diagnostics while reading (ReaderDiagnostics.cpp): what the reader did not understand, kept
    // with the current program. None of them changes what is read.
    LDDiagnostics* Diagnostics();
    void Warn(LDTextPosition place, std::string message);
    // At the token being interpreted.
    void WarnAtToken(std::string message);
    // The place of the character at window[index].
    LDTextPosition WindowPlace(int index);
    // GetToken's notes, on the rare tokens that need them: the word cut from text[pos, end)
    // had a tab or line end dropped inside it; the word or comment text collected was discarded
    // by the "(*" at text[at]; a CR not followed by a line feed stands at text[at].
    void NoteJoined(const char* text, int pos, int end);
    void NoteDropped(const char* text, bool inComment, int pos, int at, const std::string& work);
    void NoteLoneCr(int at) {
        if ((m_Notes.flags & LDTokenNotes::kLoneCr) == 0) {
            m_Notes.flags |= LDTokenNotes::kLoneCr;
            m_Notes.loneCrAt = at;
        }
    }
    void ReportTokenNotes(const char* token, std::size_t length);
    // mnemonic: the instruction the token is, null when the token opens a rung; quick: how it is
    // checked (0 for a token that opens a rung); depthChange: what it does to the branches open.
    void CheckInstruction(const char* mnemonic, unsigned quick, int depthChange) {
        LDInterpretCheck& c = m_Check;
        // One test for all instructions, not a branch for each of their letters.
        const unsigned allowed = kCheckAlways | (c.depth > 0 ? kCheckInBranch : 0u);
        if (((quick & allowed) != 0) & (c.runCount == 0) & (c.sorRung != 0)) {
            c.depth += depthChange;
            c.instruction = mnemonic;
            return;
        }
        CheckInstructionFully(mnemonic);
    }
    void CheckInstructionFully(const char* mnemonic);
    // Only for the states of a block's pin list and for a token that is a mnemonic.
    void CheckOperand(const char* token, int state, bool isMnemonic);
    void FinishOpenerRun(bool endedBySor);
    // The window moves on past its first count characters.
    void MoveWindowOn(int count);
    // After the last pass: window[0, carried) is what no token took.
    void FinishChecks(int state, const char* window, std::size_t carried);

    LDReadingPlace m_Place;
    LDTokenNotes m_Notes;
    LDInterpretCheck m_Check;
    const char* m_pWindow = nullptr; // the reading window while a token is interpreted
    // The token being interpreted with its length, while the reading hands one over: its texts
    // are stored without being counted again. A token given otherwise is counted.
    std::string_view m_Token;
    std::string_view TokenText(const char* token) const {
        return token == m_Token.data() ? m_Token : std::string_view(token);
    }
    int m_nTokenStart = 0;           // where that token begins in the window (LDTokenCut::start)
    // While a reader of this very class reads a file, nothing but its own code acts on the
    // program between two tokens: the tokens are then handed over without the virtual calls,
    // and the element an instruction added is kept for its operands instead of being looked up
    // through rung, row and cells at each of them. Null: look it up.
    bool m_bOwnReading = false;
    CLDElt* m_pOperandElement = nullptr;
    // Set with m_pOperandElement when that element is a contact, a coil or a jump: its numbers,
    // first text and second text follow, and the reading takes them straight from the window.
    bool m_bElementOperands = false;
    // GetNumbers, read in place while this reader reads.
    void ReadNumbers(const char* token, int values[2]) {
        if (m_bOwnReading) {
            const std::string_view text = TokenText(token);
            if (!LDReadShortNumbers(text.data(), text.size(), values))
                LDReadNumbers(token, values);
        } else
            GetNumbers(token, values);
    }
    // Where the body of the file opened last begins (after its "BOF" piece when m_bAfterHeader).
    bool m_bAfterHeader = false;
    long long m_nBodyLine = 1;
    long long m_nBodyColumn = 1;
    long long m_nBodyOffset = 0;

    CLDProg* m_pFirstProg = nullptr;
    CLDProg* m_pCurProg = nullptr;
    CLDProg* m_pLastProg = nullptr;
    std::vector<std::unique_ptr<CLDProg>> m_Programs; // owns the programs, in load order
};

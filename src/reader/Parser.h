// CLDParser: the reader. Keeps the list of loaded programs, opens a ladder text file, reads it
// through a sliding window, cuts it into tokens and interprets each token into the program model.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/Outcome.h"
#include "program/Prog.h"

// Reader states: what the next token is expected to be.
enum LDReaderState {
    kStateNeutral = -1,
    kStateEnd = 40,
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

    LDOutcome m_Outcome;
    CLDProg* m_pFirstProg = nullptr;
    CLDProg* m_pCurProg = nullptr;
    CLDProg* m_pLastProg = nullptr;
    std::vector<std::unique_ptr<CLDProg>> m_Programs; // owns the programs, in load order
};

// The reading half of the reader: the registry of loaded programs, the header search for "BOF",
// the sliding window over the file and the tokenizer.
#include "reader/Parser.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Characters that end a run of ordinary characters in GetToken, outside a comment and inside one.
constexpr unsigned char kStopOutside = 1;
constexpr unsigned char kStopInComment = 2;

struct CharClassTable {
    unsigned char bits[256] = {};
    constexpr CharClassTable() {
        bits[static_cast<unsigned char>(' ')] = kStopOutside;
        bits[static_cast<unsigned char>('\t')] = kStopOutside;
        bits[static_cast<unsigned char>('\n')] = kStopOutside;
        bits[static_cast<unsigned char>('\r')] = kStopOutside;
        bits[static_cast<unsigned char>('(')] = kStopOutside | kStopInComment;
        bits[static_cast<unsigned char>('*')] = kStopInComment;
    }
    unsigned char operator[](unsigned char c) const { return bits[c]; }
};

constexpr CharClassTable kCharClass;

// Closes a file that OpenProgramFile has not handed out yet, whichever way it is left.
struct LDFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using LDOpenFile = std::unique_ptr<std::FILE, LDFileCloser>;

// The system's error number of a failed call; EIO when the system left none.
int LastError() {
    return errno != 0 ? errno : EIO;
}

} // namespace

CLDParser::~CLDParser() {
    // Programs are deleted first to last.
    for (auto& program : m_Programs)
        program.reset();
}

CLDProg* CLDParser::FindProgram(const char* path) {
    if (path == nullptr) {
        m_pCurProg = nullptr;
        return nullptr;
    }
    for (CLDProg* program = m_pFirstProg; program != nullptr; program = program->GetNext()) {
        const char* stored = program->GetPath();
        if (stored != nullptr && std::strcmp(stored, path) == 0)
            return program;
    }
    return nullptr;
}

int CLDParser::CreateProgram(const char* path) {
    if (FindProgram(path) != nullptr)
        return 0;
    auto program = std::make_unique<CLDProg>();
    CLDProg* added = program.get();
    added->SetPath(path);
    // Owned before it is linked: when memory runs out here, the list is as it was.
    m_Programs.push_back(std::move(program));
    if (CLDProg* last = GetLastProgram()) {
        last->SetNext(added);
        added->SetPrev(last);
    } else {
        m_pFirstProg = added;
    }
    m_pLastProg = added;
    m_pCurProg = added;
    m_Check = LDInterpretCheck();
    return 1;
}

int CLDParser::RemoveProgram(const char* path) {
    CLDProg* program = FindProgram(path);
    if (program == nullptr)
        return 0;
    CLDProg* prev = program->GetPrev();
    CLDProg* next = program->GetNext();
    if (prev != nullptr)
        prev->SetNext(next);
    else
        m_pFirstProg = next;
    if (next != nullptr)
        next->SetPrev(prev);
    else
        m_pLastProg = prev;
    for (auto it = m_Programs.begin(); it != m_Programs.end(); ++it) {
        if (it->get() == program) {
            m_Programs.erase(it);
            break;
        }
    }
    m_pCurProg = nullptr;
    return 1;
}

int CLDParser::OpenProgramFile(const char* path, std::FILE** file) {
    if (path == nullptr || file == nullptr) {
        m_Outcome = LDOutcome::Failed(LDCause::kNullPath);
        return -1;
    }
    errno = 0;
    LDOpenFile opened(std::fopen(path, "r"));
    if (opened == nullptr) {
        const int error = LastError();
        // The system had no memory for the file's buffer: the same cause as our own allocations.
        m_Outcome = LDOutcome::Failed(
            error == ENOMEM ? LDCause::kOutOfMemory : LDCause::kCannotOpen, error);
        return -1;
    }
    // The header ends with the first piece that holds "BOF": each piece is the rest of the
    // current line or 254 characters, whichever is shorter.
    char piece[256];
    bool found = false;
    errno = 0;
    LDHeaderScan header;
    while (header.ReadPiece(opened.get(), piece)) {
        if (std::strstr(piece, "BOF") != nullptr) {
            found = true;
            break;
        }
    }
    if (!found) {
        // A folder opens, but cannot be read: that is not a file without "BOF".
        m_Outcome = std::ferror(opened.get()) != 0
                        ? LDOutcome::Failed(LDCause::kCannotRead, LastError())
                        : LDOutcome::Failed(LDCause::kNoBof);
        return -1;
    }
    // When memory runs out here, the file is closed on the way out and nothing is registered.
    if (CreateProgram(path) != 1) {
        m_Outcome = LDOutcome::Failed(LDCause::kAlreadyLoaded);
        return 0;
    }
    header.HandOver(&GetCurrentProgram()->GetDiagnostics());
    m_nBodyLine = header.BodyLine();
    m_nBodyColumn = header.BodyColumn();
    m_nBodyOffset = header.BodyOffset();
    m_bAfterHeader = true;
    *file = opened.release();
    m_Outcome = LDOutcome::Done();
    return 1;
}

int CLDParser::CloseProgramFile(std::FILE* file) {
    if (file == nullptr)
        return 1;
    return std::fclose(file);
}

int CLDParser::ReadProgram(std::FILE* file) {
    try {
        return ReadProgramOrThrow(file);
    } catch (const std::bad_alloc&) {
        m_Outcome = LDOutcome::Failed(LDCause::kOutOfMemory);
    } catch (...) {
        m_Outcome = LDOutcome::Failed(LDCause::kInternalError);
    }
    // The reading stopped in the middle of an instruction: the half-read program goes, so that
    // nothing half-built is laid out and its memory is given back. Removing takes no memory.
    if (CLDProg* program = GetCurrentProgram())
        RemoveProgram(program->GetPath());
    return 65535;
}

int CLDParser::ReadProgramOrThrow(std::FILE* file) {
    int state = kStateNeutral;
    int result = 65535;
    int readError = 0;
    m_Check = LDInterpretCheck();
    m_Place.Start(m_nBodyLine, m_nBodyColumn, m_nBodyOffset, file,
                  GetCurrentProgram() != nullptr ? GetCurrentProgram()->GetPath() : nullptr,
                  m_bAfterHeader);
    m_bAfterHeader = false;
    m_nBodyLine = m_nBodyColumn = 1;
    m_nBodyOffset = 0;
    // The checks see the window only while it lives, whatever ends the reading.
    struct WindowShown {
        const char*& window;
        ~WindowShown() { window = nullptr; }
    } shown{m_pWindow};
    if (GetCurrentProgram() != nullptr && file != nullptr) {
        // The window holds the characters carried from the last pass, then fresh ones. A token
        // longer than the window makes it grow, so that such a token is read whole.
        std::size_t capacity = kWindowSize;
        std::vector<char> window(capacity + 1, '\0');
        std::size_t carried = 0;
        std::string token;
        for (;;) {
            if (carried == capacity) {
                capacity *= 2;
                window.resize(capacity + 1, '\0');
            }
            const std::size_t room = capacity - carried;
            const std::size_t got = std::fread(window.data() + carried, 1, room, file);
            // Zero bytes are dropped (texts are C strings); the rest of the read is read.
            const std::size_t length =
                carried + m_Place.DropZeroBytes(window.data(), carried, got, Diagnostics());
            window[length] = '\0';
            m_pWindow = window.data();
            int position = 0;
            while (state != kStateEnd) {
                m_nTokenFrom = position;
                if (GetToken(window.data(), &position, static_cast<int>(length), &token) != 2)
                    break;
                m_nTokenTo = position;
                if (m_Notes.flags != 0)
                    ReportTokenNotes(token);
                state = state == kStateNeutral ? ParseInstruction(token.c_str())
                                               : ParseOperand(token.c_str(), state);
            }
            carried = length - static_cast<std::size_t>(position);
            MoveWindowOn(position);
            std::memmove(window.data(), window.data() + position, carried);
            if (got < room && std::ferror(file) != 0)
                readError = LastError();
            if (got < room || state == kStateEnd)
                break;
        }
        FinishChecks(state, window.data(), carried);
    }
    if (CLDProg* program = GetCurrentProgram()) {
        program->LinkOperands();
        if (state == kStateEnd)
            result = 1;
    }
    if (result == 1)
        m_Outcome = LDOutcome::Done();
    else if (GetCurrentProgram() == nullptr || file == nullptr)
        m_Outcome = LDOutcome::Failed(LDCause::kNoProgram);
    else if (readError != 0)
        m_Outcome = LDOutcome::Failed(
            readError == ENOMEM ? LDCause::kOutOfMemory : LDCause::kCannotRead, readError);
    else
        m_Outcome = LDOutcome::Failed(LDCause::kEndedBeforeEof);
    return result;
}

int CLDParser::GetToken(const char* text, int* pos, int len, std::string* token) {
    if (text == nullptr || pos == nullptr || token == nullptr || *pos >= len)
        return 3;
    // The token is collected in place; what it holds when no token is complete means nothing.
    std::string& work = *token;
    work.clear();
    m_Notes.flags = 0;
    bool comment = false;
    // A tab or line end was dropped after the word began: the word may run on past it.
    bool droppedInWord = false;
    for (int i = *pos; i < len; ++i) {
        // Ordinary characters are taken in runs: outside a comment anything but a blank, a tab,
        // a line end or '('; inside one anything but '(' and '*'. The rules below treat every
        // one of them the same way: it is collected.
        const unsigned char stop = comment ? kStopInComment : kStopOutside;
        int run = i;
        while (run < len && (kCharClass[static_cast<unsigned char>(text[run])] & stop) == 0)
            ++run;
        if (run > i) {
            work.append(text + i, static_cast<std::size_t>(run - i));
            i = run;
            if (i >= len)
                break;
        }
        bool done = false;
        // "(*" starts a comment, discarding whatever was collected.
        if (i + 1 < len && text[i] == '(' && text[i + 1] == '*') {
            if (!work.empty())
                NoteDropped(text, comment, *pos, i, work);
            comment = true;
            work.clear();
            droppedInWord = false;
        }
        if (comment && i + 1 < len && text[i] == '*' && text[i + 1] == ')') {
            i += 1;
            done = true;
        } else {
            const char ch = text[i];
            if (ch == ' ' && !work.empty() && !comment) {
                done = true;
            } else if (comment) {
                const bool opener = ch == '(' && i + 1 < len && text[i + 1] == '*';
                const bool closer = ch == '*' && ((i + 1 < len && text[i + 1] == ')') ||
                                                  (i > 0 && text[i - 1] == '('));
                if (!opener && !closer)
                    work.push_back(ch);
            } else if (ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r') {
                work.push_back(ch);
            } else if (ch != ' ') {
                // A tab or line end outside a comment is dropped.
                if (ch == '\r' && !(i + 1 < len && text[i + 1] == '\n'))
                    NoteLoneCr(i);
                droppedInWord = droppedInWord || !work.empty();
            }
        }
        if (done) {
            // A token is complete only when a character follows its terminator in the window.
            if (i + 1 < len) {
                if (droppedInWord)
                    NoteJoined(text, *pos, i);
                *pos = i + 1;
                return 2;
            }
            return 3;
        }
    }
    return 3;
}

void CLDParser::GetNumbers(const char* token, int values[2]) {
    values[0] = 0;
    values[1] = 0;
    if (token == nullptr)
        return;
    // A run of digits counts once the character after it is read: a run that ends the token is
    // not converted.
    bool inRun = false;
    long long value = 0;
    int converted = 0;
    for (const char* c = token; *c != '\0'; ++c) {
        if (*c >= '0' && *c <= '9') {
            value = value * 10 + (*c - '0');
            if (value > 2147483647LL)
                value = 2147483647LL;
            inRun = true;
            continue;
        }
        if (inRun) {
            // The first number gives the first value, every later one the second.
            values[converted == 0 ? 0 : 1] = static_cast<int>(value);
            ++converted;
            inRun = false;
            value = 0;
        }
    }
}

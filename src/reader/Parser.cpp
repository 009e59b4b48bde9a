// The reading half of the reader: the registry of loaded programs, the header search for "BOF",
// the sliding window over the file and the tokenizer.
#include "reader/Parser.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <typeinfo>
#include <vector>

#if defined(__SSE2__) && defined(__GNUC__)
#include <emmintrin.h>
#endif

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

// The reading window keeps this many characters after its end, so that its marks are made
// from whole words of 64 characters and the one after each.
constexpr std::size_t kWindowPadding = 64;

using LDMarkWord = unsigned long long;

// The index of the lowest set bit of a word that is not zero.
inline int LowestBit(LDMarkWord word) {
#if defined(__GNUC__)
    return __builtin_ctzll(word);
#else
    int index = 0;
    while ((word & 1u) == 0) {
        word >>= 1;
        ++index;
    }
    return index;
#endif
}

// The characters of one pass over the reading window that the token rules tell apart, one bit a
// character (text[i] is bit i % 64 of word i / 64), so that a token of the common kinds is cut
// with a few searches for a bit instead of a look at each of its characters. The window's end has
// its bit in the sets that end a word and a comment, so that every search stops there.
class LDWindowMarks {
  public:
    // text[end] is a zero, followed by the window's padding.
    void Build(const char* text, int end) {
        const std::size_t words = static_cast<std::size_t>(end) / 64 + 1;
        if (m_Marks.size() < words)
            m_Marks.resize(words);
        m_nStopsFrom = -1;
        // Each word of marks is made whole from its 64 characters and the one after them (for the
        // pairs across its last bit), then stored once.
        for (std::size_t w = 0; w < words; ++w) {
            const char* chars = text + w * 64;
            const Raw raw = RawMarks(chars);
            const unsigned char after = static_cast<unsigned char>(chars[64]);
            // The bit of the character after each one.
            const LDMarkWord starAfter = raw.star >> 1 | LDMarkWord{after == '*'} << 63;
            const LDMarkWord closeAfter = raw.close >> 1 | LDMarkWord{after == ')'} << 63;
            const LDMarkWord opener = raw.open & starAfter;
            const LDMarkWord closer = raw.star & closeAfter;
            m_Marks[w] = Marks{raw.skip, raw.stop | opener, opener, opener | closer};
        }
        // No character at or past the end, but the end itself stops a word and a comment.
        Marks& last = m_Marks[words - 1];
        const int bit = end % 64;
        const LDMarkWord below = (LDMarkWord{1} << bit) - 1;
        last.skip &= below;
        last.stop = (last.stop & below) | LDMarkWord{1} << bit;
        last.open &= below;
        last.star = (last.star & below) | LDMarkWord{1} << bit;
    }

    // Cuts the token at *pos when it is of the common kinds: after blanks, tabs and line feeds,
    // a word ended by a blank, or a comment that no "(*" starts again, with a character after
    // it. Such a token needs no note. false: CutToken must decide.
    bool CutPlain(const char* text, int* pos, int end, LDTokenCut* cut) {
        // Most tokens begin right after the terminator of the one before: then the search for
        // their first character is left out (a branch the processor predicts, not a wait).
        int i = *pos;
        if (IsSet(&Marks::skip, i))
            i = NextClear(&Marks::skip, i);
        if (i + 1 >= end)
            return false;
        if (IsSet(&Marks::open, i)) {
            // j: the '*' of the "*)" that ends the comment, or the '(' of a "(*" inside it.
            const int j = NextSet(&Marks::star, i + 1);
            if (j + 2 >= end || text[j] == '(')
                return false;
            *cut = LDTokenCut{i, j > i + 1 ? i + 2 : j, j, false};
            *pos = j + 2;
            return true;
        }
        // The word's end: when it begins where the last word cut here ended, the bits of ends
        // left in that word are taken as they are (no load and shift every next word waits for).
        std::size_t w;
        LDMarkWord stops;
        if (i == m_nStopsFrom) {
            w = m_nStopsWord;
            stops = m_Stops;
        } else {
            w = static_cast<std::size_t>(i) / 64;
            stops = m_Marks[w].stop & (~LDMarkWord{0} << (i % 64));
        }
        while (stops == 0)
            stops = m_Marks[++w].stop;
        const int stop = static_cast<int>(w * 64) + LowestBit(stops);
        if (stop == i || stop + 1 >= end || text[stop] != ' ')
            return false;
        m_nStopsFrom = stop + 1;
        m_nStopsWord = w;
        m_Stops = stops & (stops - 1);
        *cut = LDTokenCut{i, i, stop, false};
        *pos = stop + 1;
        return true;
    }

  private:
    // One word of each set, as CutPlain reads them: skip - a blank, a tab or a line feed; stop -
    // those, CR and "(*" (what ends a word); open - "(*"; star - "*)" and "(*" (what ends a
    // comment's text).
    struct Marks {
        LDMarkWord skip = 0;
        LDMarkWord stop = 0;
        LDMarkWord open = 0;
        LDMarkWord star = 0;
    };
    // The single characters of 64, before the pairs are found: open - '(', star - '*', close -
    // ')'; skip and stop as above, without "(*".
    struct Raw {
        LDMarkWord skip = 0;
        LDMarkWord stop = 0;
        LDMarkWord open = 0;
        LDMarkWord star = 0;
        LDMarkWord close = 0;
    };

    // chars[0, 64) (the window's padding holds what is past its end).
    static Raw RawMarks(const char* chars) {
        Raw raw;
#if defined(__SSE2__) && defined(__GNUC__)
        // Sixteen characters at a time, their bits gathered in registers.
        const __m128i blank = _mm_set1_epi8(' ');
        const __m128i tab = _mm_set1_epi8('\t');
        const __m128i lineFeed = _mm_set1_epi8('\n');
        const __m128i carriageReturn = _mm_set1_epi8('\r');
        const __m128i paren = _mm_set1_epi8('(');
        const __m128i star = _mm_set1_epi8('*');
        const __m128i close = _mm_set1_epi8(')');
        auto bits = [](__m128i v) {
            return static_cast<LDMarkWord>(static_cast<unsigned>(_mm_movemask_epi8(v)));
        };
        for (int at = 0; at < 64; at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + at));
            const __m128i skip = _mm_or_si128(
                _mm_cmpeq_epi8(bytes, blank),
                _mm_or_si128(_mm_cmpeq_epi8(bytes, tab), _mm_cmpeq_epi8(bytes, lineFeed)));
            raw.skip |= bits(skip) << at;
            raw.stop |= bits(_mm_or_si128(skip, _mm_cmpeq_epi8(bytes, carriageReturn))) << at;
            raw.open |= bits(_mm_cmpeq_epi8(bytes, paren)) << at;
            raw.star |= bits(_mm_cmpeq_epi8(bytes, star)) << at;
            raw.close |= bits(_mm_cmpeq_epi8(bytes, close)) << at;
        }
#else
        for (int at = 0; at < 64; ++at) {
            const LDMarkWord bit = LDMarkWord{1} << at;
            switch (chars[at]) {
            case ' ':
            case '\t':
            case '\n': raw.skip |= bit; raw.stop |= bit; break;
            case '\r': raw.stop |= bit; break;
            case '(': raw.open |= bit; break;
            case '*': raw.star |= bit; break;
            case ')': raw.close |= bit; break;
            default: break;
            }
        }
#endif
        return raw;
    }

    bool IsSet(LDMarkWord Marks::*set, int at) const {
        return ((m_Marks[static_cast<std::size_t>(at) / 64].*set >> (at % 64)) & 1u) != 0;
    }
    // The first character from `from` on that is in the set; the set has the end's bit.
    int NextSet(LDMarkWord Marks::*set, int from) const {
        std::size_t w = static_cast<std::size_t>(from) / 64;
        LDMarkWord word = m_Marks[w].*set & (~LDMarkWord{0} << (from % 64));
        while (word == 0)
            word = m_Marks[++w].*set;
        return static_cast<int>(w * 64) + LowestBit(word);
    }
    // The first character from `from` (at most the end) on that is not in the set.
    int NextClear(LDMarkWord Marks::*set, int from) const {
        std::size_t w = static_cast<std::size_t>(from) / 64;
        LDMarkWord word = ~(m_Marks[w].*set) & (~LDMarkWord{0} << (from % 64));
        while (word == 0)
            word = ~(m_Marks[++w].*set);
        return static_cast<int>(w * 64) + LowestBit(word);
    }

    std::vector<Marks> m_Marks;
    // The ends of words of word m_nStopsWord from character m_nStopsFrom on (-1: none kept).
    int m_nStopsFrom = -1;
    std::size_t m_nStopsWord = 0;
    LDMarkWord m_Stops = 0;
};

// Reads the file in large blocks and hands them out in the window's smaller pieces, so that a
// reading makes few calls into the system. As with fread, a piece comes out short only at the
// end of the file or when reading failed. A pipe or a terminal is read piece by piece as asked:
// the reading waits for no more than the window needs.
class LDBlockReader {
  public:
    explicit LDBlockReader(std::FILE* file) : m_pFile(file) {
        const int saved = errno;
        if (std::ftell(file) >= 0)
            m_Block.resize(kBlockSize);
        errno = saved;
    }
    std::size_t Read(char* out, std::size_t count) {
        if (m_Block.empty())
            return std::fread(out, 1, count, m_pFile);
        std::size_t done = 0;
        while (done < count) {
            if (m_nNext == m_nEnd) {
                if (m_bEnded)
                    break;
                m_nNext = 0;
                m_nEnd = std::fread(m_Block.data(), 1, m_Block.size(), m_pFile);
                m_bEnded = m_nEnd < m_Block.size();
                if (m_nEnd == 0)
                    break;
            }
            const std::size_t n = std::min(count - done, m_nEnd - m_nNext);
            std::memcpy(out + done, m_Block.data() + m_nNext, n);
            m_nNext += n;
            done += n;
        }
        return done;
    }

  private:
    static constexpr std::size_t kBlockSize = 64 * 1024;
    std::FILE* m_pFile;
    std::vector<char> m_Block;
    std::size_t m_nNext = 0;
    std::size_t m_nEnd = 0;
    bool m_bEnded = false;
};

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
        CLDParser& reader;
        ~WindowShown() {
            reader.m_pWindow = nullptr;
            reader.m_bOwnReading = false;
            reader.m_pOperandElement = nullptr;
            reader.m_bElementOperands = false;
        }
    } shown{*this};
    m_bOwnReading = typeid(*this) == typeid(CLDParser);
    m_pOperandElement = nullptr;
    m_bElementOperands = false;
    if (GetCurrentProgram() != nullptr && file != nullptr) {
        // The window holds the characters carried from the last pass, then fresh ones. A token
        // longer than the window makes it grow, so that such a token is read whole.
        std::size_t capacity = kWindowSize;
        std::vector<char> window(capacity + 1 + kWindowPadding, '\0');
        std::size_t carried = 0;
        // A token is handed over where it stands in the window, ended by a zero written over
        // its terminator (a blank, or the '*' of a comment's "*)"); only a joined word is
        // copied. The terminator is not put back: what stands before the reading position is
        // only looked at again for its line ends.
        std::string joined;
        LDWindowMarks marks;
        LDBlockReader reader(file);
        for (;;) {
            if (carried == capacity) {
                capacity *= 2;
                window.resize(capacity + 1 + kWindowPadding, '\0');
            }
            const std::size_t room = capacity - carried;
            const std::size_t got = reader.Read(window.data() + carried, room);
            // Zero bytes are dropped (texts are C strings); the rest of the read is read.
            const std::size_t length =
                carried + m_Place.DropZeroBytes(window.data(), carried, got, Diagnostics());
            window[length] = '\0';
            char* text = window.data();
            m_pWindow = text;
            int position = 0;
            const int end = static_cast<int>(length);
            marks.Build(text, end);
            // The next token when it is of the common kinds, handed over as the loop below does.
            auto takePlain = [&](std::string_view* operand) {
                LDTokenCut cut;
                if (!marks.CutPlain(text, &position, end, &cut))
                    return false;
                m_nTokenStart = cut.start;
                text[cut.end] = '\0';
                *operand = std::string_view(text + cut.begin,
                                            static_cast<std::size_t>(cut.end - cut.begin));
                return true;
            };
            // A token that may be a mnemonic goes through ParseOperand, for its checks.
            auto checkedOperand = [&](std::string_view operand, int operandState) {
                m_Token = operand;
                const int next = CLDParser::ParseOperand(operand.data(), operandState);
                m_Token = std::string_view();
                return next;
            };
            // The operands of a contact, a coil or a jump, as ParseOperand takes them, read one
            // after another without going through the reader's state for each of them; the first
            // that is not a plain token, or may be a mnemonic, leaves the rest to the loop below.
            auto elementOperands = [&](int operandState) {
                CLDElt* element = m_pOperandElement;
                std::string_view operand;
                if (!takePlain(&operand))
                    return operandState;
                if (LDMayBeMnemonic(operand.data(), operand.size()))
                    return checkedOperand(operand, operandState);
                int values[2];
                if (!LDReadShortNumbers(operand.data(), operand.size(), values))
                    LDReadNumbers(operand.data(), values);
                element->SetOperandNumbers(values[0], values[1]);
                if (!takePlain(&operand))
                    return operandState + 1;
                if (LDMayBeMnemonic(operand.data(), operand.size()))
                    return checkedOperand(operand, operandState + 1);
                element->SetText1(operand);
                if (!takePlain(&operand))
                    return operandState + 2;
                if (LDMayBeMnemonic(operand.data(), operand.size()))
                    return checkedOperand(operand, operandState + 2);
                element->SetText2In(GetCurrentProgram()->GetLastRung()->GetArena(), operand);
                return static_cast<int>(kStateNeutral);
            };
            while (state != kStateEnd) {
                LDTokenCut cut;
                bool noted = false;
                if (!marks.CutPlain(text, &position, end, &cut)) {
                    if (CutToken(text, &position, end, &cut) != 2)
                        break;
                    noted = m_Notes.flags != 0;
                }
                m_nTokenStart = cut.start;
                const char* token;
                std::size_t size;
                if (cut.joined) {
                    JoinWord(text, cut, &joined);
                    token = joined.c_str();
                    size = joined.size();
                } else {
                    token = text + cut.begin;
                    size = static_cast<std::size_t>(cut.end - cut.begin);
                    text[cut.end] = '\0';
                }
                if (noted)
                    ReportTokenNotes(token, size);
                m_Token = std::string_view(token, size);
                if (m_bOwnReading) {
                    if (state == kStateNeutral) {
                        state = CLDParser::ParseInstruction(token);
                        if (m_bElementOperands) {
                            m_Token = std::string_view();
                            state = elementOperands(state);
                            continue;
                        }
                    } else {
                        state = CLDParser::ParseOperand(token, state);
                    }
                } else
                    state = state == kStateNeutral ? ParseInstruction(token)
                                                   : ParseOperand(token, state);
                m_Token = std::string_view();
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
    if (text == nullptr || pos == nullptr || token == nullptr)
        return 3;
    LDTokenCut cut;
    if (CutToken(text, pos, len, &cut) != 2)
        return 3;
    if (cut.joined)
        JoinWord(text, cut, token);
    else
        token->assign(text + cut.begin, static_cast<std::size_t>(cut.end - cut.begin));
    return 2;
}

void CLDParser::JoinWord(const char* text, const LDTokenCut& cut, std::string* word) {
    word->clear();
    for (int i = cut.begin; i < cut.end; ++i) {
        const char ch = text[i];
        if (ch != '\t' && ch != '\n' && ch != '\r')
            word->push_back(ch);
    }
}

int CLDParser::CutToken(const char* text, int* pos, int len, LDTokenCut* cut) {
    m_Notes.flags = 0;
    if (*pos >= len)
        return 3;
    int i = *pos;
    // Outside a comment: blanks, tabs and line ends before the word are skipped; tabs and line
    // ends inside it are dropped (the word runs on past them); a blank after it ends it.
    int word = -1;        // the word's first character, -1 while none was collected
    bool dropped = false; // a tab or line end was dropped after the word began
    int opener = -1;      // the "(*" of a comment
    for (;;) {
        // Ordinary characters are taken in runs: anything but a blank, a tab, a line end or '('.
        int run = i;
        while (run < len && (kCharClass[static_cast<unsigned char>(text[run])] & kStopOutside) == 0)
            ++run;
        if (run > i) {
            if (word < 0)
                word = i;
            i = run;
        }
        if (i >= len)
            return 3;
        const char ch = text[i];
        if (ch == '(') {
            if (i + 1 < len && text[i + 1] == '*') {
                // "(*" starts a comment, discarding whatever was collected.
                if (word >= 0) {
                    std::string work;
                    JoinWord(text, LDTokenCut{word, word, i, true}, &work);
                    NoteDropped(text, false, *pos, i, work);
                }
                opener = i;
                break;
            }
            if (word < 0)
                word = i;
            ++i;
            continue;
        }
        if (ch == ' ') {
            if (word >= 0) {
                // A token is complete only when a character follows its terminator.
                if (i + 1 >= len)
                    return 3;
                if (dropped)
                    NoteJoined(text, *pos, i);
                *cut = LDTokenCut{word, word, i, dropped};
                *pos = i + 1;
                return 2;
            }
        } else {
            // A tab or line end outside a comment is dropped.
            if (ch == '\r' && !(i + 1 < len && text[i + 1] == '\n'))
                NoteLoneCr(i);
            dropped = dropped || word >= 0;
        }
        ++i;
    }
    // Inside a comment: its text runs from after the "(*" to the first '*' followed by ')' (the
    // '*' of the "(*" counts, so "(*)" is empty); a further "(*" starts it again.
    int j = opener + 1;
    for (;;) {
        if (text[j] == '*' && j + 1 < len && text[j + 1] == ')')
            break;
        ++j;
        while (j < len && (kCharClass[static_cast<unsigned char>(text[j])] & kStopInComment) == 0)
            ++j;
        if (j >= len)
            return 3;
        if (text[j] == '(' && j + 1 < len && text[j + 1] == '*') {
            if (j > opener + 2) {
                const std::string work(text + opener + 2, static_cast<std::size_t>(j - opener - 2));
                NoteDropped(text, true, *pos, j, work);
            }
            opener = j;
            j = opener + 1;
        }
    }
    // j is the '*' of the closing "*)"; the token is complete when a character follows the ')'.
    if (j + 2 >= len)
        return 3;
    const int begin = j > opener + 1 ? opener + 2 : j;
    *cut = LDTokenCut{opener, begin, j, false};
    *pos = j + 2;
    return 2;
}

void CLDParser::GetNumbers(const char* token, int values[2]) {
    LDReadNumbers(token, values);
}

// Diagnostics while reading: the places of the window's characters, the header scan, and the
// checks beside the tokenizer and the interpreter. A check only looks: what is read and drawn is
// the same with or without it.
#include "reader/ReaderDiagnostics.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "reader/Parser.h"

namespace {

// The interpreter's operand states that the checks tell apart.
enum CheckedState {
    // The values are also used as ranges: CheckOperand takes 3 to 5 as the states of `SOR`, and
    // FinishChecks takes 54 to 60 as being inside a pin list. A state added or renumbered here has
    // to keep both ranges true.
    kSorNumbers = 3,
    kSorIgnored = 5,
    kEorIgnored = 30,
    kBlockNumbers = 50,
    kBlockSeparator = 53,
    kInputLabel = 54,
    kInputText1 = 55,
    kOutputSeparator = 56,
    kOutputLabel = 57,
    kOutputText1 = 58,
    kInputText2 = 59,
    kOutputText2 = 60,
    kRetIgnored = 90,
};

// The number of source bytes a quote shows, not of characters written: a control byte takes up to
// four characters, so 32 of them can give 128.
constexpr std::size_t kQuoted = 32;

bool Is(const char* token, const char* text) {
    return std::strcmp(token, text) == 0;
}

bool IsSeparator(const char* token) {
    return Is(token, ",") || Is(token, ";") || Is(token, "(") || Is(token, ")");
}

bool IsBlankOrDropped(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The mnemonics a rung-opening token may have been meant as.
constexpr const char* kMnemonics[] = {"SOR", "EOF", "XIC", "XIO", "XIP", "XIF", "XIL",
                                      "OTE", "OTO", "OTP", "OTF", "OTR", "OTS", "FB",
                                      "BST", "NXB", "BND", "EOR", "JMP", "RET"};

// Why a token that opened a rung may not be a comment: a mnemonic in the wrong letter case, or
// one glued to what follows it.
std::string MnemonicHint(const char* token) {
    // Four letters are enough, as no mnemonic is longer than three. The full length is compared as
    // well, so `sorted`, kept as `SORT` with length 6, does not match `SOR`.
    std::string upper;
    for (const char* c = token; *c != '\0' && upper.size() < 4; ++c)
        upper.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(*c))));
    const std::size_t length = std::strlen(token);
    for (const char* mnemonic : kMnemonics) {
        const std::size_t n = std::strlen(mnemonic);
        if (length == n && upper == mnemonic)
            return std::string(" (mnemonics are upper case: `") + mnemonic + "`)";
    }
    // The prefix is compared in its own letter case, so `XIC(` gets the hint and `xic(` does not.
    // `FB` is left out by the length test: two letters begin too many ordinary words.
    for (const char* mnemonic : kMnemonics) {
        const std::size_t n = std::strlen(mnemonic);
        if (n == 3 && length > n && std::strncmp(token, mnemonic, n) == 0)
            return std::string(" (it begins with `") + mnemonic + "`)";
    }
    return std::string();
}

std::string Plural(long long count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

// Makes a text fit into one line of a message. The length is passed in, so a zero byte inside the
// text is shown as `\x00` and does not end it; bytes from 128 up are copied as they are.
std::string LDQuote(const char* text, std::size_t length) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string quoted;
    const std::size_t shown = std::min(length, kQuoted);
    for (std::size_t i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (c < 32 || c == 127) {
            quoted += "\\x";
            // The high half of the byte comes first: 27 gives 1 and 11, written as `\x1B`.
            quoted.push_back(kHex[c >> 4]);
            quoted.push_back(kHex[c & 15]);
        } else {
            quoted.push_back(static_cast<char>(c));
        }
    }
    if (length > shown)
        quoted += "...";
    return quoted;
}

std::string LDQuote(const std::string& text) {
    return LDQuote(text.data(), text.size());
}

// ---- Places in the window ----

namespace {

// The number of line feeds in data[0, count): sixteen bytes a step where SSE2 is there.
long long CountLineEnds(const char* data, std::size_t count) {
    long long lines = 0;
    std::size_t i = 0;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i lineFeed = _mm_set1_epi8('\n');
    while (i + 16 <= count) {
        // Each byte of the sum counts up to 255 steps; then it is added up.
        __m128i sum = _mm_setzero_si128();
        // A byte of the sum grows by at most 1 a step, so 255 steps cannot wrap it, while a 256th
        // could turn 255 into 0. For 10000 bytes there are 625 steps, done as 255, 255 and 115.
        const std::size_t steps = std::min<std::size_t>((count - i) / 16, 255);
        for (std::size_t step = 0; step < steps; ++step, i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
            // A byte that matches compares to 0xFF, which is -1, so subtracting the result adds 1
            // for a line feed and 0 for anything else.
            sum = _mm_sub_epi8(sum, _mm_cmpeq_epi8(bytes, lineFeed));
        }
        // Adds the sixteen byte counters into two totals, one in each 64-bit half. A total is at
        // most 8 * 255 = 2040, so the low 32 bits hold it; the shift by 8 bytes brings the upper
        // one down.
        const __m128i halves = _mm_sad_epu8(sum, _mm_setzero_si128());
        lines += _mm_cvtsi128_si32(halves) + _mm_cvtsi128_si32(_mm_srli_si128(halves, 8));
    }
#endif
    // The last bytes, fewer than sixteen, or the whole range where SSE2 is not there.
    for (; i < count; ++i)
        lines += data[i] == '\n';
    return lines;
}

} // namespace

// Sets the place of the first window byte and picks one of two ways to work. Either line ends are
// counted as the window moves on, or only bytes are summed and CatchUp reads the file a second
// time when a place is first asked for. The second way needs a path, a file that can be positioned
// and a start after the header.
void LDReadingPlace::Start(long long line, long long column, long long offset, std::FILE* file,
                           const char* path, bool afterHeader) {
    m_nLine = m_nStartLine = line;
    m_nStartColumn = column;
    // Chosen so that offset - line start + 1 gives the column: with column 5 the line start is -4,
    // and offset 0 gives 0 + 4 + 1 = 5.
    m_nLineStart = 1 - column;
    m_nBase = 0;
    // Counts the bytes as read, zero bytes included, while m_nBase counts only those kept in the
    // window. The two drift apart once a zero byte is dropped.
    m_nFileOffset = offset;
    m_ZeroRuns.clear();
    m_bLost = false;
    m_bParked = false;
    // ftell only tells whether the file can be positioned (a pipe cannot); its value is not
    // used, as in text mode it need not count bytes.
    const bool again = afterHeader && file != nullptr && path != nullptr && std::ftell(file) >= 0;
    m_Path = again ? path : "";
    m_bCounting = !again;
}

// Turns the byte sum into a line and a line start by reading the file again up to m_nBase, and
// works out a parked place on the way. From then on Consume counts line ends itself.
void LDReadingPlace::CatchUp() {
    // Set before anything can fail, so the file is read again at most once for a Start. After a
    // failure m_bLost makes At answer with a default position, and the parked place stays the
    // default set here.
    m_bCounting = true;
    const bool parked = m_bParked;
    m_bParked = false;
    m_ParkedPlace = LDTextPosition{};
    // A file of its own: the reading goes on from where it is.
    std::FILE* again = std::fopen(m_Path.c_str(), "r");
    if (again == nullptr) {
        m_bLost = true;
        return;
    }
    // The header is skipped as it was: up to the first piece that holds "BOF".
    LDHeaderScan header;
    char piece[256];
    bool found = false;
    while (!found && header.ReadPiece(again, piece))
        found = std::strstr(piece, "BOF") != nullptr;
    if (!found) {
        std::fclose(again);
        m_bLost = true;
        return;
    }
    long long line = m_nStartLine;
    long long lineStart = 1 - m_nStartColumn;
    long long parkedLine = line;
    long long parkedLineStart = lineStart;
    // Counts as m_nBase does, without zero bytes, because DropZeroBytes took them out before the
    // window was consumed. Comparing it with raw file bytes would stop the loop too early.
    long long kept = 0;
    char buffer[4096];
    while (kept < m_nBase) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, again);
        if (got == 0)
            break;
        for (std::size_t i = 0; i < got && kept < m_nBase; ++i) {
            if (buffer[i] == '\0')
                continue;
            // At this byte the window began when Park was called. The line and line start before
            // it are kept, and the lines Park counted inside the window are added to them below.
            if (kept == m_nParkedBase) {
                parkedLine = line;
                parkedLineStart = lineStart;
            }
            ++kept;
            if (buffer[i] == '\n') {
                ++line;
                lineStart = kept;
            }
        }
    }
    std::fclose(again);
    if (kept < m_nBase) {
        m_bLost = true; // the file changed under the reading
        return;
    }
    m_nLine = line;
    m_nLineStart = lineStart;
    if (parked) {
        // If Park saw a line end before the character, that gives the line start; otherwise the
        // line began before the window and the start found by reading again is used. With the
        // window at 100, the character at index 20 and a line feed at index 7, the start is 108
        // and the column 120 - 108 + 1 = 13.
        const long long start = m_nParkedLineStart >= 0 ? m_nParkedLineStart : parkedLineStart;
        m_ParkedPlace =
            LDTextPosition{parkedLine + m_nParkedLines,
                           m_nParkedOffset - start + 1 + ZeroBytesBetween(start, m_nParkedOffset)};
    }
}

// Keeps the place of window[index] for after the window has moved away. When line ends are being
// counted the place is worked out at once; otherwise only what the window itself can tell is
// noted, and CatchUp does the rest. There is one parked place, and a new call replaces it.
void LDReadingPlace::Park(const char* window, std::size_t index) {
    if (m_bCounting) {
        m_ParkedPlace = At(window, index);
        m_bParked = false;
        return;
    }
    m_bParked = true;
    m_nParkedBase = m_nBase;
    m_nParkedOffset = m_nBase + static_cast<long long>(index);
    m_nParkedLines = CountLineEnds(window, index);
    // -1 stays when no line feed lies before the character in the window, which tells CatchUp to
    // use the line start from before the window.
    m_nParkedLineStart = -1;
    for (std::size_t i = index; i > 0; --i) {
        if (window[i - 1] == '\n') {
            m_nParkedLineStart = m_nBase + static_cast<long long>(i);
            break;
        }
    }
}

// May read the file again, but only if the place was parked before line ends were counted.
LDTextPosition LDReadingPlace::Parked() {
    if (m_bParked)
        CatchUp();
    return m_ParkedPlace;
}

// Both ends are included. A run carries the offset of the kept byte that follows it, so a run with
// the character's own offset stands before that character. For `A`, two zero bytes and `B`, the
// run is at offset 1 with count 2, and `B` gets column 1 - 0 + 1 + 2 = 4.
long long LDReadingPlace::ZeroBytesBetween(long long lineStart, long long offset) const {
    long long count = 0;
    for (const ZeroRun& run : m_ZeroRuns)
        if (run.offset >= lineStart && run.offset <= offset)
            count += run.count;
    return count;
}

// Closes the gaps that zero bytes leave in the bytes just read at window + at, and returns how
// many are left. The caller has to go on with that number, as the bytes behind it are leftovers.
std::size_t LDReadingPlace::DropZeroBytes(char* window, std::size_t at, std::size_t count,
                                          LDDiagnostics* out) {
    char* data = window + at;
    const long long readAt = m_nFileOffset;
    // Moved on by the full count even when nothing is dropped, so that the offsets in later
    // messages stay those of the file.
    m_nFileOffset += static_cast<long long>(count);
    if (count == 0 || std::memchr(data, '\0', count) == nullptr)
        return count;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (data[i] != '\0') {
            data[kept++] = data[i];
            continue;
        }
        if (out != nullptr && out->HasRoom()) {
            // The window is already closed up to at + kept, so At can walk it although the rest
            // still holds zero bytes.
            const LDTextPosition place = At(window, at + kept);
            out->Add(place.line, place.column,
                     "NUL byte at offset " + std::to_string(readAt + static_cast<long long>(i)) +
                         " is dropped");
        } else if (out != nullptr) {
            out->CountMore();
        }
        // Noted after the message, so that a zero byte does not count itself. Two in a row after
        // the first character of a line are reported at columns 2 and 3: the second one finds the
        // first in the run.
        const long long before = m_nBase + static_cast<long long>(at + kept);
        if (!m_ZeroRuns.empty() && m_ZeroRuns.back().offset == before)
            ++m_ZeroRuns.back().count;
        else if (m_ZeroRuns.size() < kZeroRuns)
            m_ZeroRuns.push_back(ZeroRun{before, 1});
    }
    return kept;
}

// Tells that the first count bytes leave the window. It reads them to find the line ends, so it
// has to be called while they are still in place.
void LDReadingPlace::Consume(const char* window, std::size_t count) {
    if (!m_bCounting) {
        m_nBase += static_cast<long long>(count);
        return;
    }
    const long long lines = CountLineEnds(window, count);
    if (lines > 0) {
        m_nLine += lines;
        // The last line end is near the end.
        std::size_t last = count;
        // Needs no lower bound, since lines > 0 means there is a line feed. It stops with last one
        // past that line feed, which is where the current line starts.
        while (window[last - 1] != '\n')
            --last;
        m_nLineStart = m_nBase + static_cast<long long>(last);
        // Zero bytes on the lines before are no longer asked for.
        if (!m_ZeroRuns.empty() && m_ZeroRuns.front().offset < m_nLineStart) {
            // Runs are added in rising offset, so those before the current line are all at the
            // front and one erase takes them out.
            auto first =
                std::find_if(m_ZeroRuns.begin(), m_ZeroRuns.end(),
                             [this](const ZeroRun& run) { return run.offset >= m_nLineStart; });
            m_ZeroRuns.erase(m_ZeroRuns.begin(), first);
        }
    }
    // Done last, because the line start above is worked out from the base the window had before.
    m_nBase += static_cast<long long>(count);
}

// The place of window[index], found by walking the line ends from the window's start. The byte at
// index itself is not read, so index may be the window's length. The first call may make CatchUp
// read the file again.
LDTextPosition LDReadingPlace::At(const char* window, std::size_t index) {
    if (!m_bCounting)
        CatchUp();
    if (m_bLost)
        return LDTextPosition{};
    long long line = m_nLine;
    long long lineStart = m_nLineStart;
    const char* end = window + index;
    for (const char* c = window; c < end;) {
        const void* found = std::memchr(c, '\n', static_cast<std::size_t>(end - c));
        if (found == nullptr)
            break;
        c = static_cast<const char*>(found) + 1;
        ++line;
        // The offset just past the line feed. With the window at 100 and a line feed at index 4
        // the line starts at 105, so index 12 has column 112 - 105 + 1 = 8.
        lineStart = m_nBase + (c - window);
    }
    const long long offset = m_nBase + static_cast<long long>(index);
    long long column = offset - lineStart + 1;
    // The zero bytes dropped on this line before the character count as columns.
    column += ZeroBytesBetween(lineStart, offset);
    return LDTextPosition{line, column};
}

// ---- The header ----

bool LDHeaderScan::ReadPiece(std::FILE* file, char* piece) {
    // Bytes past what fgets stores stay non-zero, so the last zero byte is its terminator even
    // when the line holds zero bytes of its own.
    std::memset(piece, 1, 256);
    // fgets stores at most 254 characters and a terminator here, so a longer header line comes in
    // several pieces.
    if (std::fgets(piece, 255, file) == nullptr)
        return false;
    std::size_t length = std::strlen(piece);
    // A piece of 254 characters, or one that ends in a line feed, has its true length already.
    // Otherwise there is a zero byte inside, or the file ends without a line end, and the
    // terminator is looked for from the back. `AB`, a zero byte, `C` and a line feed give strlen 2
    // but length 5.
    if (length != 254 && (length == 0 || piece[length - 1] != '\n')) {
        length = 254;
        while (piece[length] != '\0')
            --length;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (piece[i] != '\0') {
            piece[kept++] = piece[i];
            continue;
        }
        if (m_Found.HasRoom())
            m_Found.Add(m_nLine, m_nColumn + static_cast<long long>(i),
                        "NUL byte at offset " +
                            std::to_string(m_nOffset + static_cast<long long>(i)) + " is dropped");
        else
            m_Found.CountMore();
    }
    piece[kept] = '\0';
    // Offset and column move by the bytes read, not by those kept, so later places match the file.
    m_nOffset += static_cast<long long>(length);
    // A piece without a line feed leaves the line open: after a first piece of 254 characters the
    // next one starts at column 255 of the same line.
    if (kept > 0 && piece[kept - 1] == '\n') {
        ++m_nLine;
        m_nColumn = 1;
    } else {
        m_nColumn += static_cast<long long>(length);
    }
    return true;
}

// Passes on what the header scan gathered in its own list. Findings past that list's cap have no
// text any more, so only their number is carried over.
void LDHeaderScan::HandOver(LDDiagnostics* out) {
    for (const LDDiagnostic& found : m_Found.GetKept())
        out->Add(found.line, found.column, found.message);
    for (long long i = 0; i < m_Found.GetMore(); ++i)
        out->CountMore();
}

// ---- The reader's checks ----

LDDiagnostics* CLDParser::Diagnostics() {
    CLDProg* program = GetCurrentProgram();
    return program != nullptr ? &program->GetDiagnostics() : nullptr;
}

void CLDParser::Warn(LDTextPosition place, std::string message) {
    if (LDDiagnostics* out = Diagnostics())
        out->Add(place.line, place.column, std::move(message));
}

// Reports at the start of the token now being handled, so it has to be called before m_nTokenStart
// or the window moves on.
void CLDParser::WarnAtToken(std::string message) {
    LDDiagnostics* out = Diagnostics();
    if (out == nullptr)
        return;
    // Past the cap only the count grows: no place is looked for.
    if (!out->HasRoom()) {
        out->CountMore();
        return;
    }
    const LDTextPosition place = WindowPlace(m_nTokenStart);
    out->Add(place.line, place.column, std::move(message));
}

// Without a window the position is a default one, so a caller need not test for it.
LDTextPosition CLDParser::WindowPlace(int index) {
    if (m_pWindow == nullptr)
        return LDTextPosition{};
    return m_Place.At(m_pWindow, static_cast<std::size_t>(index));
}

// Looks in text[pos, end) for a gap inside a word and notes where it begins and where the word
// goes on. For `AB`, a tab and `CD` from 0 to 5 that is 2 and 3. Gaps before and after the word do
// not count.
void CLDParser::NoteJoined(const char* text, int pos, int end) {
    int start = pos;
    while (start < end && IsBlankOrDropped(text[start]))
        ++start;
    // The first tab or line end that a character of the word follows.
    for (int i = start; i < end; ++i) {
        if (!IsBlankOrDropped(text[i]))
            continue;
        int next = i;
        while (next < end && IsBlankOrDropped(text[next]))
            ++next;
        if (next < end) {
            m_Notes.flags |= LDTokenNotes::kJoined;
            m_Notes.joinedAt = i;
            m_Notes.goesOnAt = next;
        }
        // The first gap settles it: either it was noted, or nothing but dropped characters follows
        // up to end and there is no later gap.
        return;
    }
}

// Notes a text that is lost because a comment starts, and where it began. Only the first loss of a
// token is kept, so a later one does not replace it.
void CLDParser::NoteDropped(const char* text, bool inComment, int pos, int at,
                            const std::string& work) {
    if (m_Notes.flags & LDTokenNotes::kDropped)
        return;
    m_Notes.flags |= LDTokenNotes::kDropped;
    m_Notes.droppedComment = inComment;
    int start = pos;
    if (inComment) {
        // The comment began at the last "(*" before this one.
        for (int k = at - 1; k > pos; --k) {
            if (text[k - 1] == '(' && text[k] == '*') {
                start = k - 1;
                break;
            }
        }
    } else {
        // There is no bound here: a dropped word has to have a character other than these at or
        // after pos.
        while (IsBlankOrDropped(text[start]))
            ++start;
    }
    m_Notes.droppedAt = start;
    // Stored as a finished quote of at most 32 source bytes, so it does not depend on work
    // afterwards.
    m_Notes.dropped = LDQuote(work);
}

// Turns the notes of one token into messages. The notes hold window indexes, so this has to run
// before the window moves on.
void CLDParser::ReportTokenNotes(const char* token, std::size_t length) {
    LDDiagnostics* out = Diagnostics();
    if (out == nullptr || m_pWindow == nullptr)
        return;
    const LDTokenNotes& notes = m_Notes;
    // In the order of their places.
    if (notes.flags & LDTokenNotes::kDropped) {
        if (!out->HasRoom()) {
            out->CountMore();
        } else {
            const LDTextPosition place =
                m_Place.At(m_pWindow, static_cast<std::size_t>(notes.droppedAt));
            if (notes.droppedComment)
                out->Add(place.line, place.column,
                         "comment text `" + notes.dropped +
                             "` is dropped: a `(*` inside the comment starts it again");
            else
                out->Add(place.line, place.column,
                         "`" + notes.dropped +
                             "` is dropped: a comment starts right after it (no blank between "
                             "them)");
        }
    }
    if (notes.flags & LDTokenNotes::kLoneCr) {
        if (!out->HasRoom()) {
            out->CountMore();
        } else {
            const LDTextPosition place =
                m_Place.At(m_pWindow, static_cast<std::size_t>(notes.loneCrAt));
            out->Add(place.line, place.column,
                     "a line end of CR alone: it is dropped and does not end a word");
        }
    }
    if (notes.flags & LDTokenNotes::kJoined) {
        if (!out->HasRoom()) {
            out->CountMore();
            return;
        }
        // Null when the gap holds no line feed; this picks between the two messages below.
        const char* lineEnd = static_cast<const char*>(
            std::memchr(m_pWindow + notes.joinedAt, '\n',
                        static_cast<std::size_t>(notes.goesOnAt - notes.joinedAt)));
        const std::size_t between = static_cast<std::size_t>(notes.goesOnAt - notes.joinedAt);
        // A word joined across a CR alone has its own diagnostic already.
        if (lineEnd == nullptr && std::memchr(m_pWindow + notes.joinedAt, '\t', between) == nullptr)
            return;
        const LDTextPosition place =
            m_Place.At(m_pWindow, static_cast<std::size_t>(notes.goesOnAt));
        if (lineEnd != nullptr) {
            const LDTextPosition from =
                m_Place.At(m_pWindow, static_cast<std::size_t>(lineEnd - m_pWindow));
            out->Add(place.line, place.column,
                     "`" + LDQuote(token, length) + "` runs on from line " +
                         std::to_string(from.line) + " (no blank before the line end)");
        } else {
            out->Add(place.line, place.column,
                     "`" + LDQuote(token, length) +
                         "` runs on across a tab (a tab does not end a word)");
        }
    }
}

// Closes a row of tokens that each opened a rung as its comment, and reports the whole row in one
// message at its first token.
void CLDParser::FinishOpenerRun(bool endedBySor) {
    LDInterpretCheck& c = m_Check;
    // The last of the row is a rung comment when SOR follows it.
    const int count = c.runCount - (endedBySor ? 1 : 0);
    // Cleared before the returns below, so the row is closed on each way out and cannot be
    // reported again.
    c.runCount = 0;
    CLDProg* program = GetCurrentProgram();
    if (count <= 0 || program == nullptr || program != c.runProgram)
        return;
    LDDiagnostics* out = Diagnostics();
    if (!out->HasRoom()) {
        out->CountMore();
        return;
    }
    // When the row began its first rung did not exist yet, so the rung before it was kept. The
    // first rung of the row is the one that now follows it, or the program's first if there was
    // none.
    CLDRung* first = c.runBefore != nullptr ? c.runBefore->GetNext() : program->GetFirstRung();
    if (first == nullptr)
        return;
    // The start is a window index only while the window has not moved; after that MoveWindowOn has
    // parked the place. A row that began without a window gets a default position.
    const LDTextPosition place = c.runWhere == LDInterpretCheck::kInWindow
                                     ? WindowPlace(c.runStart)
                                 : c.runWhere == LDInterpretCheck::kParked ? m_Place.Parked()
                                                                           : LDTextPosition{};
    const char* comment = first->GetComment() != nullptr ? first->GetComment() : "";
    // Rung numbers are worked out from the first one, taking them to follow one another: a row of
    // 3 that starts at rung 4 is given as rungs 4 to 6.
    std::string message = "`" + LDQuote(comment, std::strlen(comment)) + "` is no instruction";
    message += MnemonicHint(comment);
    if (count == 1)
        message += ": it opens rung " + std::to_string(first->GetNumber()) +
                   " as its comment, and no `SOR` follows";
    else if (count == 2)
        message += ": it and the token after it open rungs " + std::to_string(first->GetNumber()) +
                   " and " + std::to_string(first->GetNumber() + 1) +
                   " as their comments, and no `SOR` follows";
    else
        message += ": it and the " + std::to_string(count - 1) + " tokens after it open rungs " +
                   std::to_string(first->GetNumber()) + " to " +
                   std::to_string(first->GetNumber() + count - 1) +
                   " as their comments, and no `SOR` follows";
    out->Add(place.line, place.column, std::move(message));
}

void CLDParser::MoveWindowOn(int count) {
    LDInterpretCheck& c = m_Check;
    // A row of rung openers still open keeps its place before the window moves away from it.
    if (c.runCount > 0 && c.runWhere == LDInterpretCheck::kInWindow) {
        m_Place.Park(m_pWindow, static_cast<std::size_t>(c.runStart));
        c.runWhere = LDInterpretCheck::kParked;
    }
    // Parking comes first, because Park reads m_nBase as the offset of the window's first byte and
    // Consume moves it.
    m_Place.Consume(m_pWindow, static_cast<std::size_t>(count));
}

// Follows the rungs and branches token by token. The mnemonic is null for a token that opens a
// rung. It has to be called before the interpreter acts on the token, since the last rung is taken
// as the one before it, and a current program is required.
void CLDParser::CheckInstructionFully(const char* mnemonic) {
    LDInterpretCheck& c = m_Check;
    CLDProg* program = GetCurrentProgram();
    CLDRung* last = program->GetLastRung();
    if (mnemonic == nullptr) {
        // The token opens a rung: a rung comment when SOR follows it.
        if (c.unendedRung != 0 && last != nullptr)
            WarnAtToken("rung " + std::to_string(c.unendedRung) + " has no `EOR`: rung " +
                        std::to_string(last->GetNumber() + 1) + " starts here");
        // A new rung starts with nothing open, so a missing `EOR` or `BND` is told once and not
        // again for the rungs that follow.
        c.unendedRung = 0;
        c.depth = 0;
        // Only the first token of a row sets its place and the rung before it; later ones just
        // raise the count.
        if (c.runCount == 0) {
            c.runProgram = program;
            c.runBefore = last;
            c.runWhere =
                m_pWindow != nullptr ? LDInterpretCheck::kInWindow : LDInterpretCheck::kNowhere;
            c.runStart = m_nTokenStart;
        }
        // Stops the count far below the limit of an int.
        if (c.runCount < 1000000000)
            ++c.runCount;
        return;
    }
    // The mnemonic is one of the table's, so its first letters tell it.
    const char first = mnemonic[0];
    const bool isSor = first == 'S';
    // The usual case, one comment and its `SOR`, is closed without a message. A longer row, or one
    // ended by another instruction, is reported.
    if (c.runCount == 1 && isSor)
        c.runCount = 0; // a rung comment and its SOR
    else if (c.runCount > 0)
        FinishOpenerRun(isSor);
    c.instruction = mnemonic;
    if (isSor) {
        // A rung's SOR follows its comment: the rung has no SOR and no instruction yet.
        if (last == nullptr)
            WarnAtToken("`SOR` has no comment before it: with no rung open, its label opens one");
        else if (c.sorRung == last->GetNumber() || last->GetFirstRow() != nullptr)
            WarnAtToken("`SOR` has no comment before it: it opens no rung, and its operands and "
                        "instructions go to rung " +
                        std::to_string(last->GetNumber()));
        // From here the rung counts as open until its `EOR`. Keeping its number also lets a second
        // `SOR` in the same rung be noticed, even with no instruction between them.
        if (last != nullptr) {
            c.sorRung = last->GetNumber();
            c.unendedRung = c.sorRung;
        }
        return;
    }
    // `EOF` and `EOR` differ only in the third letter.
    const bool isEof = first == 'E' && mnemonic[2] == 'F';
    if (isEof) {
        if (c.unendedRung != 0)
            WarnAtToken("rung " + std::to_string(c.unendedRung) + " has no `EOR` before `EOF`");
        c.unendedRung = 0;
        return;
    }
    if (last == nullptr) {
        WarnAtToken("`" + std::string(mnemonic) + "` comes before the first rung and is ignored");
        return;
    }
    if (first == 'B' && mnemonic[1] == 'S') { // BST
        ++c.depth;
    } else if (first == 'N' || (first == 'B' && mnemonic[1] == 'N')) { // NXB, BND
        // The depth is lowered only when it is above 0, so a stray `BND` cannot make it negative.
        // `NXB` needs an open branch but leaves the depth as it is: `BST NXB BND` gives 1, 1, 0.
        if (c.depth == 0)
            WarnAtToken("`" + std::string(mnemonic) +
                        "` outside an open branch (no `BST` before it)");
        else if (first == 'B')
            --c.depth;
    } else if (first == 'E') { // EOR
        if (c.depth > 0)
            WarnAtToken("`EOR` ends rung " + std::to_string(last->GetNumber()) + " with " +
                        Plural(c.depth, "branch", "branches") + " still open (no `BND`)");
        // The next rung must not take over branches left open in this one.
        c.depth = 0;
        if (c.unendedRung == last->GetNumber())
            c.unendedRung = 0;
    }
}

// Checks a token against the operand the interpreter is waiting for in this state. The cases for
// pins come first and return once they have spoken; whatever reaches the end is only checked for
// being a mnemonic in an operand's place.
void CLDParser::CheckOperand(const char* token, int state, bool isMnemonic) {
    LDInterpretCheck& c = m_Check;
    CLDProg* program = GetCurrentProgram();
    if (program == nullptr || program->GetLastRung() == nullptr)
        return;
    // Built only for a message.
    auto quote = [token]() { return "`" + LDQuote(token, std::strlen(token)) + "`"; };
    switch (state) {
    // A new block begins, so a pin list seen in the block before it no longer counts.
    case kBlockNumbers: c.pinList = false; break;
    case kBlockSeparator:
        if (Is(token, ",") || Is(token, "(") || Is(token, ";")) {
            // Remembers that the list has begun. It picks the message for a wrong separator here
            // and tells FinishChecks whether the file ended inside a list.
            c.pinList = true;
            return;
        }
        // ")" ends the block, with its pin list or without one.
        if (Is(token, ")"))
            return;
        WarnAtToken(
            c.pinList ? quote() + " is no separator of the pin list (`,` `;` or `)`): it ends the "
                                  "block and is lost"
                      : quote() + " after the texts of `FB` is no pin list `(`: it ends the block "
                                  "and is lost");
        return;
    case kOutputSeparator:
        if (Is(token, ",") || Is(token, "(") || Is(token, ")"))
            return;
        WarnAtToken(quote() +
                    " is no separator of the output pins (`,` or `)`): it ends the block and is "
                    "lost");
        return;
    case kInputLabel:
        // A `)` here closes the list with no further input pin, so it is not taken as a label.
        if (Is(token, ")"))
            return;
        if (IsSeparator(token)) {
            WarnAtToken(
                quote() + " is taken as the label of an input pin" +
                (Is(token, ";") ? ": a block with output pins needs an input pin first" : ""));
            return;
        }
        break;
    case kOutputLabel:
        if (IsSeparator(token)) {
            WarnAtToken(quote() + " is taken as the label of an output pin");
            return;
        }
        break;
    case kInputText1:
    case kInputText2:
    case kOutputText1:
    case kOutputText2:
        if (IsSeparator(token)) {
            WarnAtToken(quote() + " is taken as a text of a pin: a pin needs a label and two texts "
                                  "before it");
            return;
        }
        break;
    default: break;
    }
    if (!isMnemonic)
        return;
    // In these states the token's text is thrown away; in the others it fills an operand, so the
    // instruction it was meant to be is not carried out.
    const bool ignored = state == kSorIgnored || state == kEorIgnored || state == kRetIgnored;
    // In the states of `SOR` the owner is named by the state, not by the last instruction noted,
    // which can be another one or none.
    const char* owner = state >= kSorNumbers && state <= kSorIgnored ? "SOR"
                        : c.instruction != nullptr                   ? c.instruction
                                                                     : "?";
    if (ignored)
        WarnAtToken(quote() + " is read as the ignored last operand of `" + owner +
                    "` and is lost");
    else
        WarnAtToken(quote() + " is read as an operand of `" + owner +
                    "`, not as an instruction: an operand is missing before it");
}

// The checks once reading has stopped, with the state it stopped in and the carried characters
// still in the window. After a proper `EOF` only the sorting is left to do.
void CLDParser::FinishChecks(int state, const char* window, std::size_t carried) {
    LDDiagnostics* out = Diagnostics();
    if (out == nullptr)
        return;
    m_pWindow = window;
    if (state != kStateEnd) {
        // A last token with nothing after its terminator is never delivered: an "EOF" there does
        // not end the reading.
        std::string rest(window, carried);
        // Two blanks stand in for the blank and the further character a token needs after it, so
        // CutToken also gives the last one.
        rest += "  ";
        std::string token;
        int position = 0;
        const char* saved = m_pWindow;
        // ReportTokenNotes and WindowPlace read through m_pWindow. The copy begins with the same
        // bytes as the window, so indexes into it and the base in m_Place still fit together.
        m_pWindow = rest.c_str();
        for (;;) {
            LDTokenCut cut;
            if (CutToken(rest.c_str(), &position, static_cast<int>(rest.size()), &cut) != 2)
                break;
            if (cut.joined)
                JoinWord(rest.c_str(), cut, &token);
            else
                token.assign(rest, static_cast<std::size_t>(cut.begin),
                             static_cast<std::size_t>(cut.end - cut.begin));
            if (m_Notes.flags != 0)
                ReportTokenNotes(token.c_str(), token.size());
            if (token == "EOF") {
                Warn(WindowPlace(cut.start),
                     "`EOF` needs a blank and one more character after it (a line end): the "
                     "reading ended before it");
                break;
            }
        }
        // Put back before the row is closed below, as its start is an index into the real window.
        m_pWindow = saved;
        // No `SOR` can follow any more, so the last token of the row is counted too.
        if (m_Check.runCount > 0)
            FinishOpenerRun(false);
        // One past the last character left, which is the end of the file.
        const LDTextPosition end = m_Place.At(window, carried);
        if (m_Check.unendedRung != 0)
            Warn(end, "rung " + std::to_string(m_Check.unendedRung) +
                          " has no `EOR`: the file ends here");
        if ((state == kBlockSeparator && m_Check.pinList) ||
            (state >= kInputLabel && state <= kOutputText2))
            Warn(end, "the file ends inside the pin list of a function block");
    }
    // Later calls of WindowPlace then give a default position and do not read a window that may be
    // gone.
    m_pWindow = nullptr;
    // Messages are not made in the order of the file: a row of openers, for one, is reported only
    // after the tokens that follow its first.
    out->SortByPlace();
}

#include "output/CrossReference.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "output/Sink.h"
#include "platform/Prefetch.h"
#include "program/Prog.h"

namespace {

void AppendText(std::string* record, const char* text) {
    record->append(text != nullptr ? text : "(null)");
}

// "\tOn rung R<rung> <symbol>" and a line end.
void AppendUse(std::string* record, CLDElt* use) {
    char number[16];
    const auto converted = std::to_chars(number, number + sizeof number, use->GetRung());
    record->append("\tOn rung R");
    record->append(number, converted.ptr);
    record->push_back(' ');
    use->DrawSymbol(record);
    record->push_back('\n');
}

// The record's first lines: the operand's texts and its first use.
void StartRecord(std::string* record, CLDElt* first) {
    AppendText(record, first->GetText1());
    record->append(" - ");
    AppendText(record, first->GetText2());
    record->append(" \n");
    AppendUse(record, first);
}

// The records of the operands whose rings start at heads, in that order, each with the lines of
// its further uses, marking them listed; each record built whole, then written in one go.
// The uses of an operand lie anywhere in the program, so a walk of one ring waits for memory at
// every step: the rings of kLanes operands are walked side by side, one step each in turn, and
// the next use of each is asked for early, so that the waits overlap.
void WriteOperandRecords(const std::vector<CLDElt*>& heads, LDSink* sink) {
    constexpr std::size_t kLanes = 16;
    std::array<std::string, kLanes> records;
    std::array<CLDElt*, kLanes> next{};
    for (std::size_t base = 0; base < heads.size(); base += kLanes) {
        const std::size_t lanes = std::min(kLanes, heads.size() - base);
        std::size_t walking = 0;
        for (std::size_t i = 0; i < lanes; ++i) {
            CLDElt* head = heads[base + i];
            records[i].clear();
            StartRecord(&records[i], head);
            next[i] = head->GetSameOperand();
            if (next[i] == head)
                next[i] = nullptr;
            if (next[i] != nullptr) {
                LDPrefetch(next[i]);
                ++walking;
            }
        }
        while (walking > 0) {
            for (std::size_t i = 0; i < lanes; ++i) {
                CLDElt* use = next[i];
                if (use == nullptr)
                    continue;
                AppendUse(&records[i], use);
                use->SetListed(1);
                CLDElt* after = use->GetSameOperand();
                if (after == heads[base + i])
                    after = nullptr;
                if (after != nullptr)
                    LDPrefetch(after);
                else
                    --walking;
                next[i] = after;
            }
        }
        for (std::size_t i = 0; i < lanes; ++i) {
            heads[base + i]->SetListed(1);
            sink->Write(records[i], false);
        }
    }
}

// Text gathered in a buffer and written to the sink a block at a time. The blocks are large:
// each write to a file costs the system about as much again as its bytes, up to some hundreds of
// kilobytes.
class BlockWriter {
  public:
    explicit BlockWriter(LDSink* sink) : m_pSink(sink), m_Buffer(new char[kBlock]) {}
    // Room for n characters at the end, to be taken with Commit.
    char* Room(std::size_t n) {
        if (m_nUsed + n > m_nSize) {
            Flush();
            if (n > m_nSize) {
                m_Buffer.reset(new char[n]);
                m_nSize = n;
            }
        }
        return m_Buffer.get() + m_nUsed;
    }
    void Commit(const char* end) { m_nUsed = static_cast<std::size_t>(end - m_Buffer.get()); }
    void Append(const char* text, std::size_t n) {
        char* at = Room(n);
        std::memcpy(at, text, n);
        Commit(at + n);
    }
    void Flush() {
        if (m_nUsed > 0)
            m_pSink->Write(m_Buffer.get(), m_nUsed, false);
        m_nUsed = 0;
    }

  private:
    static constexpr std::size_t kBlock = std::size_t{1} << 20;
    LDSink* m_pSink;
    std::unique_ptr<char[]> m_Buffer;
    std::size_t m_nSize = kBlock;
    std::size_t m_nUsed = 0;
};

// A text as the record's first line shows it.
std::string_view RecordText(const char* text) {
    if (text == nullptr)
        text = "(null)";
    return std::string_view(text, std::strlen(text));
}

// The same records as WriteOperandRecords, made from the rings' uses in scan order as the
// program kept them when it linked the rings, with each use's rung and symbol: each use's line
// goes to its ring's place (a counting sort: the rings' sizes give their places), and the records
// are then written ring by ring. No element is read but the rings' heads, for their texts, and
// one use of each symbol, to draw it. False, with nothing written, when the uses do not fit the
// heads or the symbols.
bool WriteRecordsFromMembers(const std::vector<CLDElt*>& heads, const LDRingMembers& members,
                             const std::vector<CLDElt*>& symbolElements, LDSink* sink) {
    const std::size_t rings = heads.size();
    const std::size_t uses = members.size();
    if (uses > 0xffffffffU)
        return false;
    // Each ring's next place, starting from the sum of the rings' sizes before it.
    std::vector<std::uint32_t> place(rings + 1, 0);
    for (std::size_t member = 0; member < uses; ++member) {
        const std::uint32_t ring = members.Number(member);
        if (ring >= rings)
            return false;
        ++place[ring + 1];
    }
    for (std::size_t ring = 0; ring < rings; ++ring) {
        if (place[ring + 1] == 0 || heads[ring] == nullptr)
            return false; // a ring without uses or without a head
        place[ring + 1] += place[ring];
    }
    // The ends of the uses' lines (a blank, the symbol, the line end), each drawn once.
    std::vector<std::string> symbols(symbolElements.size());
    for (std::size_t symbol = 0; symbol < symbols.size(); ++symbol) {
        if (symbolElements[symbol] == nullptr)
            continue;
        symbols[symbol].push_back(' ');
        symbolElements[symbol]->DrawSymbol(&symbols[symbol]);
        symbols[symbol].push_back('\n');
    }
    std::vector<LDRingMembers::Line> lines(uses);
    LDRingMembers::Cursor cursor(members);
    for (std::size_t member = 0; member < uses; ++member) {
        const LDRingMembers::Line line = cursor.Next();
        if (line.symbol >= symbols.size() || symbols[line.symbol].empty())
            return false;
        lines[place[members.Number(member)]++] = line;
    }
    // Each ring's place now is where the next ring's lines begin. The rings go a batch at a
    // time: first the texts of the batch's heads are found, each head asked for a few rings
    // ahead (the heads lie anywhere in the program), in a loop that does nothing else, so that
    // many of them are on their way at once; then the batch's records are written.
    BlockWriter out(sink);
    constexpr std::size_t kAhead = 32;
    constexpr std::size_t kBatch = 256;
    std::array<std::string_view, 2 * kBatch> texts;
    std::size_t line = 0;
    for (std::size_t first = 0; first < rings; first += kBatch) {
        const std::size_t end = std::min(rings, first + kBatch);
        for (std::size_t ring = first; ring < end; ++ring) {
            if (ring + kAhead < rings) {
                const CLDElt* later = heads[ring + kAhead];
                LDPrefetch(later);
                LDPrefetch(reinterpret_cast<const char*>(later) + sizeof(CLDElt) - 1);
            }
            texts[2 * (ring - first)] = RecordText(heads[ring]->GetText1());
            texts[2 * (ring - first) + 1] = RecordText(heads[ring]->GetText2());
        }
        for (std::size_t ring = first; ring < end; ++ring) {
            const std::string_view text1 = texts[2 * (ring - first)];
            const std::string_view text2 = texts[2 * (ring - first) + 1];
            out.Append(text1.data(), text1.size());
            out.Append(" - ", 3);
            out.Append(text2.data(), text2.size());
            out.Append(" \n", 2);
            for (const std::size_t last = place[ring]; line < last; ++line) {
                static constexpr char kStart[] = "\tOn rung R";
                constexpr std::size_t kStartSize = sizeof kStart - 1;
                constexpr std::size_t kNumberSize = 11; // "-2147483648"
                const std::string& tail = symbols[lines[line].symbol];
                char* at = out.Room(kStartSize + kNumberSize + tail.size());
                std::memcpy(at, kStart, kStartSize);
                at += kStartSize;
                at = std::to_chars(at, at + kNumberSize, lines[line].rung).ptr;
                std::memcpy(at, tail.data(), tail.size());
                out.Commit(at + tail.size());
            }
        }
    }
    out.Flush();
    return true;
}

// The same for an operand found by a walk of the program.
void WriteOperandUses(CLDElt* first, LDSink* sink) {
    std::string record;
    StartRecord(&record, first);
    for (CLDElt* use = first->GetSameOperand(); use != nullptr && use != first;
         use = use->GetSameOperand()) {
        AppendUse(&record, use);
        use->SetListed(1);
    }
    first->SetListed(1);
    sink->Write(record, false);
}

void WriteListing(CLDProg& program, LDSink* sink) {
    if (const std::vector<CLDElt*>* heads = program.GetRingHeads()) {
        // The rings' first uses, in the order of first use, are the listed operands.
        if (heads->empty())
            return;
        // The uses of the rings as linked were marked listed then; when the rings may have
        // changed since, the marks are made again from the rings as they are.
        const LDRingMembers* members = program.GetRingMembers();
        if (members == nullptr ||
            !WriteRecordsFromMembers(*heads, *members, program.GetSymbolElements(), sink)) {
            program.ClearListed();
            WriteOperandRecords(*heads, sink);
        }
        return;
    }
    // A second listing gives the same file.
    program.ClearListed();
    for (CLDRung* rung = program.GetFirstRung(); rung != nullptr; rung = rung->GetNext())
        for (CLDBranch* row = rung->GetFirstRow(); row != nullptr; row = row->GetNext())
            for (int column = 0; column < row->GetCount(); ++column) {
                CLDElt* element = row->GetCellAt(column)->Element();
                if (element == nullptr)
                    continue; // wiring: no operand
                if (element->GetSameOperand() != nullptr && element->IsListed() == 0)
                    WriteOperandUses(element, sink);
                element->SetListed(1);
            }
}

} // namespace

LDOutcome WriteCrossReference(CLDProg& program, std::FILE* sink) {
    LDSink out(sink);
    WriteListing(program, &out);
    out.Flush();
    return out.Outcome();
}

LDOutcome WriteCrossReference(CLDProg& program, const char* path) {
    std::FILE* file = nullptr;
    const LDOutcome opened = OpenOutputFile(path, &file);
    if (!opened.Ok())
        return opened;
    LDSink out(file, true);
    WriteListing(program, &out);
    return out.Close();
}

#include "output/CrossReference.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <string>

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
        WriteOperandRecords(*heads, sink);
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

#include "output/CrossReference.h"

#include <cerrno>
#include <string>

#include "output/Sink.h"
#include "program/Prog.h"

namespace {

void AppendText(std::string* record, const char* text) {
    record->append(text != nullptr ? text : "(null)");
}

// "\tOn rung R<rung> <symbol>" and a line end.
void AppendUse(std::string* record, CLDElt* use) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", use->GetRung());
    record->append("\tOn rung R");
    record->append(number);
    record->push_back(' ');
    use->DrawSymbol(record);
    record->push_back('\n');
}

// The record of an operand and the lines of its further uses, marking them listed; built whole,
// then written in one go.
void WriteOperandUses(CLDElt* first, LDSink* sink) {
    std::string record;
    AppendText(&record, first->GetText1());
    record.append(" - ");
    AppendText(&record, first->GetText2());
    record.append(" \n");
    AppendUse(&record, first);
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
        for (CLDElt* head : *heads)
            WriteOperandUses(head, sink);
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

// The meaning of the ladder text: each token, with the reader state, acts on the last rung of the
// current program, on that rung's current row, or on the newest element of that row.
#include <cstring>

#include "elements/FBlock.h"
#include "reader/Parser.h"

namespace {

enum State {
    kSorNumbers = 3,
    kSorLabel = 4,
    kSorIgnored = 5,
    kContactNumbers = 7,
    kContactText1 = 8,
    kContactText2 = 9,
    kCoilNumbers = 20,
    kCoilText1 = 21,
    kCoilText2 = 22,
    kEorIgnored = 30,
    kBlockNumbers = 50,
    kBlockText1 = 51,
    kBlockText2 = 52,
    kBlockSeparator = 53,
    kInputLabel = 54,
    kInputText1 = 55,
    kInputText2 = 59,
    kOutputSeparator = 56,
    kOutputLabel = 57,
    kOutputText1 = 58,
    kOutputText2 = 60,
    kJumpNumbers = 80,
    kJumpText1 = 81,
    kJumpText2 = 82,
    kRetIgnored = 90,
};

struct Coil {
    const char* mnemonic;
    int kind;
};

constexpr Coil kContacts[] = {{"XIC", 11}, {"XIO", 12}, {"XIP", 13}, {"XIF", 14}, {"XIL", 16}};
constexpr Coil kCoils[] = {{"OTE", 5}, {"OTO", 6}, {"OTP", 10}, {"OTF", 8}, {"OTR", 7}, {"OTS", 9}};

bool Is(const char* token, const char* mnemonic) {
    return std::strcmp(token, mnemonic) == 0;
}

CLDFBlock* AsBlock(CLDElt* element) {
    return element != nullptr && element->GetKind() == kKindFBlock
               ? static_cast<CLDFBlock*>(element)
               : nullptr;
}

} // namespace

int CLDParser::ParseInstruction(const char* token) {
    CLDProg* program = GetCurrentProgram();
    if (token == nullptr || program == nullptr)
        return kStateNeutral;
    if (Is(token, "SOR"))
        return kSorNumbers;
    if (Is(token, "EOF"))
        return kStateEnd;

    CLDRung* rung = program->GetLastRung();
    for (const Coil& contact : kContacts) {
        if (Is(token, contact.mnemonic)) {
            if (rung == nullptr)
                return kStateNeutral;
            rung->GetCurrentRow()->AddContact(contact.kind);
            return kContactNumbers;
        }
    }
    for (const Coil& coil : kCoils) {
        if (Is(token, coil.mnemonic)) {
            if (rung == nullptr)
                return kStateNeutral;
            rung->GetCurrentRow()->AddCoil(coil.kind);
            return kCoilNumbers;
        }
    }
    const bool known = Is(token, "FB") || Is(token, "BST") || Is(token, "NXB") ||
                       Is(token, "BND") || Is(token, "EOR") || Is(token, "JMP") || Is(token, "RET");
    if (!known) {
        // Any other token opens a new rung, with the token as its comment.
        program->AddRung(token);
        return kStateNeutral;
    }
    // The other mnemonics need a rung: before the first one they are ignored.
    if (rung == nullptr)
        return kStateNeutral;
    if (Is(token, "FB")) {
        rung->GetCurrentRow()->AddFunctionBlock();
        return kBlockNumbers;
    }
    if (Is(token, "BST")) {
        rung->OpenBranch();
        return kStateNeutral;
    }
    if (Is(token, "NXB")) {
        rung->SelectNextOpenRow();
        rung->GetCurrentRow()->AddConnect(2);
        return kStateNeutral;
    }
    if (Is(token, "BND")) {
        rung->GetCurrentRow()->CloseBranch();
        rung->SelectOpenRow();
        CLDBranch* row = rung->GetCurrentRow();
        row->PadToNext();
        row->AddConnectEnd(0);
        return kStateNeutral;
    }
    if (Is(token, "EOR")) {
        rung->GetCurrentRow()->AddEndOfRung();
        rung->UpdateColumnCount();
        return kEorIgnored;
    }
    if (Is(token, "JMP")) {
        rung->GetCurrentRow()->AddJump();
        return kJumpNumbers;
    }
    rung->GetCurrentRow()->AddReturn(); // RET
    return kRetIgnored;
}

int CLDParser::ParseOperand(const char* token, int state) {
    CLDProg* program = GetCurrentProgram();
    CLDRung* rung = program != nullptr ? program->GetLastRung() : nullptr;
    if (token == nullptr || rung == nullptr)
        return kStateNeutral;

    // Rung operands need no row.
    switch (state) {
    case kSorNumbers: {
        int values[2];
        GetNumbers(token, values);
        rung->SetOperandNumbers(values[0], values[1]);
        return kSorLabel;
    }
    case kSorLabel: rung->SetLabel(token); return kSorIgnored;
    case kSorIgnored: return kStateNeutral;
    default: break;
    }

    if (state == kEorIgnored || state == kRetIgnored)
        return kStateNeutral;
    CLDElt* element = rung->GetCurrentRow()->GetLastElement();
    CLDFBlock* block = AsBlock(element);
    switch (state) {
    case kContactNumbers:
    case kCoilNumbers:
    case kBlockNumbers:
    case kJumpNumbers: {
        int values[2];
        GetNumbers(token, values);
        if (element != nullptr)
            element->SetOperandNumbers(values[0], values[1]);
        return state + 1;
    }
    case kContactText1:
    case kCoilText1:
    case kBlockText1:
    case kJumpText1:
        if (element != nullptr)
            element->SetText1(token);
        return state + 1;
    case kContactText2:
    case kCoilText2:
    case kJumpText2:
        if (element != nullptr)
            element->SetText2(token);
        return kStateNeutral;
    case kBlockText2:
        if (element != nullptr)
            element->SetText2(token);
        return kBlockSeparator;
    case kBlockSeparator:
        if (Is(token, ",") || Is(token, "("))
            return kInputLabel;
        if (Is(token, ";"))
            return kOutputLabel;
        return kStateNeutral; // the block is complete; the token is consumed
    case kInputLabel:
        if (Is(token, ")"))
            return kStateNeutral;
        if (block != nullptr) {
            block->AddInput();
            block->SetPinLabel(token, 1);
        }
        return kInputText1;
    case kInputText1:
        if (block != nullptr)
            block->SetPinText1(token, 1);
        return kInputText2;
    case kInputText2:
        if (block != nullptr)
            block->SetPinText2(token, 1);
        return kBlockSeparator;
    case kOutputLabel:
        if (block != nullptr) {
            block->AddOutput();
            block->SetPinLabel(token, 0);
        }
        return kOutputText1;
    case kOutputText1:
        if (block != nullptr)
            block->SetPinText1(token, 0);
        return kOutputText2;
    case kOutputText2:
        if (block != nullptr)
            block->SetPinText2(token, 0);
        return kOutputSeparator;
    case kOutputSeparator:
        if (Is(token, ",") || Is(token, "("))
            return kOutputLabel;
        return kStateNeutral;
    default:
        // The ignored operands of EOR and RET, and any other state.
        return kStateNeutral;
    }
}

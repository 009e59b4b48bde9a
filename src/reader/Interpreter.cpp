// The meaning of the ladder text: each token, with the reader state, acts on the last rung of the
// current program, on that rung's current row, or on the newest element of that row.
#include <cstddef>
#include <cstring>
#include <string_view>

#include "elements/FBlock.h"
#include "reader/Parser.h"

namespace {

// ParseInstruction and ParseOperand return these values, and ReadProgram hands them back with the
// next token. ParseOperand adds 1 to go from numbers to the first text and on to the second, so
// those values must stay consecutive within a group, as in 7, 8, 9 or 50, 51, 52. None may equal
// kStateNeutral or kStateEnd, which share the same int.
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

// The mnemonics of the instructions; every other token opens a new rung.
enum class Mnemonic {
    kOther, kSor, kEof, kContact, kCoil, kFb, kBst, kNxb, kBnd, kEor, kJmp, kRet
};

struct MnemonicEntry {
    char text[4];
    Mnemonic mnemonic;
    int kind; // element kind of a contact or a coil
    // How the reader's checks take it inside a rung (CLDParser::CheckInstruction).
    unsigned quick;
    int depthChange;
};

constexpr MnemonicEntry kMnemonics[] = {
    {"SOR", Mnemonic::kSor, 0, kCheckFully, 0},
    {"EOF", Mnemonic::kEof, 0, kCheckFully, 0},
    {"XIC", Mnemonic::kContact, 11, kCheckAlways, 0},
    {"XIO", Mnemonic::kContact, 12, kCheckAlways, 0},
    {"XIP", Mnemonic::kContact, 13, kCheckAlways, 0},
    {"XIF", Mnemonic::kContact, 14, kCheckAlways, 0},
    {"XIL", Mnemonic::kContact, 16, kCheckAlways, 0},
    {"OTE", Mnemonic::kCoil, 5, kCheckAlways, 0},
    {"OTO", Mnemonic::kCoil, 6, kCheckAlways, 0},
    {"OTP", Mnemonic::kCoil, 10, kCheckAlways, 0},
    {"OTF", Mnemonic::kCoil, 8, kCheckAlways, 0},
    {"OTR", Mnemonic::kCoil, 7, kCheckAlways, 0},
    {"OTS", Mnemonic::kCoil, 9, kCheckAlways, 0},
    {"FB", Mnemonic::kFb, 0, kCheckAlways, 0},
    {"BST", Mnemonic::kBst, 0, kCheckAlways, 1},
    {"NXB", Mnemonic::kNxb, 0, kCheckInBranch, 0},
    {"BND", Mnemonic::kBnd, 0, kCheckInBranch, -1},
    {"EOR", Mnemonic::kEor, 0, kCheckFully, 0},
    {"JMP", Mnemonic::kJmp, 0, kCheckAlways, 0},
    {"RET", Mnemonic::kRet, 0, kCheckAlways, 0},
};

// Every mnemonic has two or three characters, and each has a slot of its own in a table of 32
// found from its letters: a token is compared with the one mnemonic of its slot.
constexpr unsigned MnemonicSlot(unsigned char first, unsigned char second, unsigned char third) {
    return (2u * first + 3u * second + 5u * third) & 31u;
}

constexpr unsigned MnemonicSlot(const MnemonicEntry& entry) {
    return MnemonicSlot(static_cast<unsigned char>(entry.text[0]),
                        static_cast<unsigned char>(entry.text[1]),
                        static_cast<unsigned char>(entry.text[2]));
}

constexpr std::size_t kMnemonicCount = sizeof kMnemonics / sizeof kMnemonics[0];

constexpr bool SlotsAreDistinct() {
    for (std::size_t i = 0; i < kMnemonicCount; ++i)
        for (std::size_t k = i + 1; k < kMnemonicCount; ++k)
            if (MnemonicSlot(kMnemonics[i]) == MnemonicSlot(kMnemonics[k]))
                return false;
    return true;
}
static_assert(SlotsAreDistinct(), "every mnemonic needs a slot of its own");

struct MnemonicSlots {
    signed char entry[32] = {};
    constexpr MnemonicSlots() {
        for (signed char& e : entry)
            e = -1;
        for (std::size_t i = 0; i < kMnemonicCount; ++i)
            entry[MnemonicSlot(kMnemonics[i])] = static_cast<signed char>(i);
    }
};

constexpr MnemonicSlots kMnemonicSlots;

const MnemonicEntry* FindMnemonic(const char* token) {
    if (token[0] == '\0' || token[1] == '\0')
        return nullptr;
    const unsigned char third = static_cast<unsigned char>(token[2]);
    if (third != 0 && token[3] != '\0')
        return nullptr;
    const int index = kMnemonicSlots.entry[MnemonicSlot(
        static_cast<unsigned char>(token[0]), static_cast<unsigned char>(token[1]), third)];
    if (index < 0)
        return nullptr;
    const MnemonicEntry& entry = kMnemonics[index];
    return token[0] == entry.text[0] && token[1] == entry.text[1] &&
                   third == static_cast<unsigned char>(entry.text[2])
               ? &entry
               : nullptr;
}

bool Is(const char* token, const char* mnemonic) {
    return std::strcmp(token, mnemonic) == 0;
}

// The element's class decides, not its kind code (a contact may carry the block's).
CLDFBlock* AsBlock(CLDElt* element) {
    return ElementAs<CLDFBlock>(element);
}

// The operands of a block's pin list, from a pin's label to the separator after its texts: only
// they need the element as a block.
int PinOperand(const char* token, int state, CLDFBlock* block) {
    switch (state) {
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
        return kStateNeutral;
    }
}

// What an operand state does with its operand.
enum class OperandAction : unsigned char {
    kOther,       // the row's last element is looked up, and nothing more is done
    kIgnored,     // the ignored operands of SOR, EOR and RET
    kRungNumbers, // SOR's numbers
    kRungLabel,   // SOR's label
    kNumbers,     // an element's numbers
    kText1,
    kText2,
    kBlockText2,
    kBlockSeparator,
    kPin, // an operand of a block's pin list
};

struct OperandStep {
    OperandAction action = OperandAction::kOther;
    // The checks look at every operand of a block (CLDParser::CheckOperand).
    bool checked = false;
};

constexpr int kOperandStates = 91; // every state an operand is read in is below
static_assert(kRetIgnored < kOperandStates && kOutputText2 < kOperandStates &&
                  kJumpText2 < kOperandStates,
              "the table of operand steps has a place for every operand state");

struct OperandSteps {
    OperandStep step[kOperandStates] = {};
    constexpr void Set(int state, OperandAction action) { step[state].action = action; }
    constexpr OperandSteps() {
        Set(kSorNumbers, OperandAction::kRungNumbers);
        Set(kSorLabel, OperandAction::kRungLabel);
        Set(kSorIgnored, OperandAction::kIgnored);
        Set(kEorIgnored, OperandAction::kIgnored);
        Set(kRetIgnored, OperandAction::kIgnored);
        for (int state : {kContactNumbers, kCoilNumbers, kBlockNumbers, kJumpNumbers})
            Set(state, OperandAction::kNumbers);
        for (int state : {kContactText1, kCoilText1, kBlockText1, kJumpText1})
            Set(state, OperandAction::kText1);
        for (int state : {kContactText2, kCoilText2, kJumpText2})
            Set(state, OperandAction::kText2);
        Set(kBlockText2, OperandAction::kBlockText2);
        Set(kBlockSeparator, OperandAction::kBlockSeparator);
        for (int state = kInputLabel; state <= kOutputText2; ++state)
            Set(state, OperandAction::kPin);
        for (int state = kBlockNumbers; state <= kOutputText2; ++state)
            step[state].checked = true;
    }
};

constexpr OperandSteps kOperandSteps;
constexpr OperandStep kOtherStep;

const OperandStep& OperandStepOf(int state) {
    return static_cast<unsigned>(state) < static_cast<unsigned>(kOperandStates)
               ? kOperandSteps.step[state]
               : kOtherStep;
}

} // namespace

int CLDParser::ParseInstruction(const char* token) {
    CLDProg* program = GetCurrentProgram();
    if (token == nullptr || program == nullptr)
        return kStateNeutral;
    m_pOperandElement = nullptr;
    m_bElementOperands = false;
    const MnemonicEntry* entry = FindMnemonic(token);
    if (entry != nullptr)
        CheckInstruction(entry->text, entry->quick, entry->depthChange);
    else
        CheckInstruction(nullptr, kCheckFully, 0);
    if (entry == nullptr) {
        // Any other token opens a new rung, with the token as its comment.
        program->AddRung(token);
        if (CLDRung* added = program->GetLastRung())
            added->UseBranchTree(program->TakeSpareTree());
        return kStateNeutral;
    }
    if (entry->mnemonic == Mnemonic::kSor) {
        // A SOR within a rung ends the groups still open, like EOR.
        if (CLDRung* rung = program->GetLastRung())
            rung->CloseOpenGroups();
        return kSorNumbers;
    }
    if (entry->mnemonic == Mnemonic::kEof)
        return kStateEnd;
    // The other mnemonics need a rung: before the first one they are ignored.
    CLDRung* rung = program->GetLastRung();
    if (rung == nullptr)
        return kStateNeutral;
    // The element added is kept for its operands while nothing else can change the row.
    auto added = [this](CLDBranch* row, int state) {
        if (m_bOwnReading) {
            m_pOperandElement = row->GetLastElement();
            // A contact's, a coil's or a jump's operands: numbers, first and second text.
            m_bElementOperands = state != kBlockNumbers && m_pOperandElement != nullptr;
        }
        return state;
    };
    switch (entry->mnemonic) {
    case Mnemonic::kContact: {
        CLDBranch* row = rung->GetCurrentRow();
        row->AddContact(entry->kind);
        return added(row, kContactNumbers);
    }
    case Mnemonic::kCoil: {
        CLDBranch* row = rung->GetCurrentRow();
        row->AddCoil(entry->kind);
        return added(row, kCoilNumbers);
    }
    case Mnemonic::kFb: {
        CLDBranch* row = rung->GetCurrentRow();
        row->AddFunctionBlock();
        return added(row, kBlockNumbers);
    }
    case Mnemonic::kBst:
        rung->OpenBranch();
        return kStateNeutral;
    case Mnemonic::kNxb:
        rung->StartNextLeg(); // outside any group it is ignored
        return kStateNeutral;
    case Mnemonic::kBnd:
        rung->CloseGroup(); // outside any group it is ignored
        return kStateNeutral;
    case Mnemonic::kEor:
        // The groups still open end here, before the end of the rung.
        rung->CloseOpenGroups();
        rung->GetCurrentRow()->AddEndOfRung();
        rung->UpdateColumnCount();
        return kEorIgnored;
    case Mnemonic::kJmp: {
        CLDBranch* row = rung->GetCurrentRow();
        row->AddJump();
        return added(row, kJumpNumbers);
    }
    default:
        break;
    }
    rung->GetCurrentRow()->AddReturn(); // RET
    return kRetIgnored;
}

int CLDParser::ParseOperand(const char* token, int state) {
    CLDProg* program = GetCurrentProgram();
    if (token == nullptr || program == nullptr)
        return kStateNeutral;
    const std::string_view text = TokenText(token);
    const OperandStep& step = OperandStepOf(state);
    // Operands are seldom mnemonics: one test, without a branch on each of the token's letters,
    // decides whether the checks need to look at the token at all.
    if (step.checked | LDMayBeMnemonic(text.data(), text.size())) {
        const bool isMnemonic =
            LDMayBeMnemonic(text.data(), text.size()) && FindMnemonic(token) != nullptr;
        if (isMnemonic || step.checked)
            CheckOperand(token, state, isMnemonic);
    }
    CLDRung* rung = program->GetLastRung();
    if (rung == nullptr)
        return kStateNeutral;

    // One dispatch on what the state does with its operand (the states come in the random order
    // of the instructions).
    switch (step.action) {
    case OperandAction::kRungNumbers: {
        // Rung operands need no row.
        int values[2];
        ReadNumbers(token, values);
        rung->SetOperandNumbers(values[0], values[1]);
        return kSorLabel;
    }
    case OperandAction::kRungLabel: rung->SetLabel(token); return kSorIgnored;
    case OperandAction::kIgnored: return kStateNeutral;
    default: break;
    }

    CLDElt* element = m_pOperandElement != nullptr ? m_pOperandElement
                                                   : rung->GetCurrentRow()->GetLastElement();
    switch (step.action) {
    case OperandAction::kPin: return PinOperand(token, state, AsBlock(element));
    case OperandAction::kNumbers: {
        int values[2];
        ReadNumbers(token, values);
        if (element != nullptr)
            element->SetOperandNumbers(values[0], values[1]);
        return state + 1;
    }
    case OperandAction::kText1:
        if (element != nullptr)
            element->SetText1(text);
        return state + 1;
    case OperandAction::kText2:
        // No element kind stores its second text otherwise than the base: a long one goes into
        // the rung's arena, with the elements.
        if (element != nullptr)
            element->SetText2In(rung->GetArena(), text);
        return kStateNeutral;
    case OperandAction::kBlockText2:
        if (element != nullptr)
            element->SetText2In(rung->GetArena(), text);
        return kBlockSeparator;
    case OperandAction::kBlockSeparator:
        if (Is(token, ",") || Is(token, "("))
            return kInputLabel;
        if (Is(token, ";"))
            return kOutputLabel;
        return kStateNeutral; // the block is complete; the token is consumed
    default:
        // Any other state.
        return kStateNeutral;
    }
}

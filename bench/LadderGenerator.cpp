/*
 * Builds random ladder programs as text. AppendRung composes a rung from a comment, a row of
 * contacts and an ending, and the helpers below it append to the same string while they count into
 * m_Stats. Every random choice comes from the single state that Next advances, so adding, dropping
 * or reordering one draw changes the text after it. Rung number, operand serial, recent operands
 * and counts live in the object and carry on from call to call; a repeatable program therefore
 * needs a fresh object.
 */
#include "LadderGenerator.h"

#include <algorithm>

namespace {

// Words are picked by remainder over the table's length, so adding an entry or changing the order
// changes the generated programs.
const char* const kWords[] = {
    "pump",     "motor",  "valve",   "tank",    "level",  "high",    "low",     "start",
    "stop",     "reset",  "alarm",   "conveyor", "belt",  "heater",  "cooling", "pressure",
    "sensor",   "door",   "open",    "closed",  "running", "fault",  "manual",  "auto",
    "sequence", "step",   "timer",   "counter", "filler", "capper",  "station", "zone",
    "interlock", "guard", "feed",    "return",  "lamp",   "horn",    "mixer",   "agitator",
};
constexpr int kWordCount = static_cast<int>(sizeof kWords / sizeof kWords[0]);

const char* const kDescriptions[] = {
    "Motor", "Valve", "Sensor", "Lamp", "Pump", "Switch", "Relay", "Flag", "Mode", "Limit",
};
constexpr int kDescriptionCount = static_cast<int>(sizeof kDescriptions / sizeof kDescriptions[0]);

// operandKind is the letter that NewOperand puts before the serial: 'B' gives a name such as B_17.
struct PinKind {
    const char* label;
    char operandKind;
};
// AppendFunctionBlock draws from these two tables with the literal bounds 5 and 4; a change in
// their length has to be made there too.
const PinKind kInputPins[] = {
    {"EN:Enable", 'B'}, {"IN:Input", 'I'}, {"PT:Preset", 'N'}, {"R:Reset", 'B'}, {"SP:Setpoint", 'N'},
};
const PinKind kOutputPins[] = {
    {"Q:Done", 'B'}, {"ET:Elapsed", 'N'}, {"CV:Count", 'N'}, {"ER:Error", 'B'},
};
const char* const kBlockTypes[] = {"TON", "TOF", "CTU", "CTD", "(*PID loop*)", "(*Move word*)"};

constexpr std::size_t kRecentSize = 256;
// AppendOperand indexes m_Common up to this count without a check, so the constructor has to fill
// exactly this many entries.
constexpr int kCommonCount = 40;
// Contacts side by side in front of a rung's output.
constexpr int kSeriesBudget = 7;

void AppendNumber(std::string* out, long long value) {
    *out += std::to_string(value);
}

} // namespace

CLDLadderGenerator::CLDLadderGenerator(std::uint64_t seed) : m_nState(seed) {
    // Operands that every section of a plant program comes back to.
    const char* const commonNames[] = {"AutoMode", "ManualMode", "EStop", "FirstScan", "Reset",
                                       "AlarmAck", "AirOk",      "Guard", "Running",   "Fault"};
    // The names cycle every ten entries and the suffix counts the cycles: i = 23 gives FirstScan_2
    // with the description Lamp. No random draw is used, so these operands are the same for every
    // seed.
    for (int i = 0; i < kCommonCount; ++i) {
        std::string name = commonNames[i % 10];
        name += '_';
        AppendNumber(&name, i / 10);
        m_Common.emplace_back(name, kDescriptions[i % kDescriptionCount]);
    }
}

std::uint64_t CLDLadderGenerator::Next() {
    // splitmix64: the same sequence on every platform and library.
    std::uint64_t z = (m_nState += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Gives 0 to bound - 1. A bound of 1 or less gives 0 without a draw, so the state stays where it
// was.
int CLDLadderGenerator::Below(int bound) {
    return bound <= 1 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(bound));
}

bool CLDLadderGenerator::Chance(int percent) {
    return Below(100) < percent;
}

// The serial is shared by all kinds and never goes back, so each call gives a new name. The
// operand is neither remembered nor counted here; that is left to the caller.
CLDLadderGenerator::Operand CLDLadderGenerator::NewOperand(char kind) {
    Operand operand;
    operand.first = kind;
    operand.first += '_';
    AppendNumber(&operand.first, ++m_nSerial);
    // The second text is the operand's description: one word, or a comment with blanks that
    // sometimes runs over two lines.
    const int shape = Below(10);
    // Shapes 0 to 5 give one word, 6 to 8 a comment such as (*motor valve 17*), and 9 the same
    // with a line end between the two words.
    if (shape < 6) {
        operand.second = kDescriptions[Below(kDescriptionCount)];
    } else {
        operand.second = "(*";
        operand.second += kWords[Below(kWordCount)];
        operand.second += shape == 9 ? '\n' : ' ';
        operand.second += kWords[Below(kWordCount)];
        operand.second += ' ';
        AppendNumber(&operand.second, Below(100));
        operand.second += "*)";
    }
    return operand;
}

// kind matters only for a new operand. A reused one keeps its first letter, so a contact can show
// an operand that a coil introduced.
void CLDLadderGenerator::AppendOperand(std::string* out, char kind) {
    // A third of the uses come back to an operand used before: mostly one of the section's
    // recent operands, sometimes one of the program-wide ones.
    Operand operand;
    // The draw comes before the test for an empty list, so it is spent even on the first operand.
    // Swapping the two conditions would shift the random sequence.
    if (Chance(33) && !m_Recent.empty()) {
        if (Chance(25))
            operand = m_Common[static_cast<std::size_t>(Below(kCommonCount))];
        else
            operand = m_Recent[static_cast<std::size_t>(Below(static_cast<int>(m_Recent.size())))];
    } else {
        operand = NewOperand(kind);
    }
    // A ring: it grows to kRecentSize, then overwrites the oldest entry, slot 0 first. Reused
    // operands are entered again, so a frequent one can hold several slots and is picked more
    // often.
    if (m_Recent.size() < kRecentSize) {
        m_Recent.push_back(operand);
    } else {
        m_Recent[m_nRecentNext] = operand;
        m_nRecentNext = (m_nRecentNext + 1) % kRecentSize;
    }
    // The zero byte keeps the two texts apart; without it "AB" with "C" and "A" with "BC" would
    // give the same key.
    std::string key = operand.first;
    key += '\0';
    key += operand.second;
    // The first use finds 0 and is not counted, so an operand used three times adds two.
    if (m_Seen[key]++ > 0)
        ++m_Stats.repeatedUses;
    ++m_Stats.operandUses;
    *out += operand.first;
    *out += ' ';
    *out += operand.second;
    *out += ' ';
}

void CLDLadderGenerator::AppendNumbers(std::string* out, int first) {
    *out += '(';
    AppendNumber(out, first);
    *out += ',';
    AppendNumber(out, Below(64));
    *out += ") ";
}

void CLDLadderGenerator::AppendComment(std::string* out, int minWords, int maxWords) {
    *out += "(*";
    // With 2 and 6 this is 2 + Below(5), so 2 to 6 words.
    const int words = minWords + Below(maxWords - minWords + 1);
    for (int i = 0; i < words; ++i) {
        if (i > 0)
            *out += Chance(8) ? '\n' : ' ';
        *out += kWords[Below(kWordCount)];
    }
    *out += "*) ";
}

void CLDLadderGenerator::AppendContact(std::string* out) {
    // One draw decides both mnemonic and operand letter. XIC therefore always asks for an 'I'
    // operand, while XIO asks for 'I' at 58 to 69 and for 'B' at 70 to 87.
    const int pick = Below(100);
    const char* mnemonic = pick < 58 ? "XIC" : pick < 88 ? "XIO" : pick < 94 ? "XIP" : pick < 98 ? "XIF" : "XIL";
    *out += mnemonic;
    *out += ' ';
    AppendNumbers(out, 1);
    AppendOperand(out, pick < 70 ? 'I' : 'B');
    ++m_Stats.instructions;
}

int CLDLadderGenerator::AppendBranch(std::string* out, int depth, int budget) {
    // depth is the nesting level of this group, 1 to 3; the group is as wide as its widest row.
    ++m_Stats.branches;
    *out += "BST ";
    // Rows lie above each other, so each gets the whole budget, and the caller is charged only for
    // the widest.
    int width = AppendSeries(out, depth, 1, 3, budget);
    const int more = 1 + (Chance(30) ? 1 : 0);
    for (int i = 0; i < more; ++i) {
        *out += "NXB ";
        width = std::max(width, AppendSeries(out, depth, 1, 3, budget));
    }
    *out += "BND ";
    return width;
}

int CLDLadderGenerator::AppendSeries(std::string* out, int depth, int minItems, int maxItems,
                                     int budget) {
    // budget is the number of contacts that may still stand side by side: it keeps the widest
    // rung, and so the number of bands, the same for every program size.
    const int items = minItems + Below(maxItems - minItems + 1);
    const int branchChance = depth == 0 ? 22 : depth == 1 ? 15 : 10;
    int width = 0;
    for (int i = 0; i < items && width < budget; ++i) {
        // The recursion with AppendBranch ends here, because a row at depth 3 takes contacts only.
        // With a budget of 7, one contact leaves 6 for a branch; if that comes back 4 wide, 2
        // places remain.
        if (depth < 3 && budget - width >= 2 && Chance(branchChance)) {
            width += AppendBranch(out, depth + 1, budget - width);
        } else {
            AppendContact(out);
            width += 1;
        }
    }
    return width;
}

void CLDLadderGenerator::AppendCoil(std::string* out) {
    const int pick = Below(100);
    const char* mnemonic = pick < 62 ? "OTE" : pick < 74 ? "OTS" : pick < 86 ? "OTR"
                         : pick < 92 ? "OTO" : pick < 96 ? "OTP" : "OTF";
    *out += mnemonic;
    *out += ' ';
    AppendNumbers(out, 2);
    AppendOperand(out, 'O');
    ++m_Stats.instructions;
}

void CLDLadderGenerator::AppendFunctionBlock(std::string* out) {
    ++m_Stats.functionBlocks;
    ++m_Stats.instructions;
    *out += "FB ";
    AppendNumbers(out, 3);
    // The block's own texts: its instance and its type.
    const int type = Below(static_cast<int>(sizeof kBlockTypes / sizeof kBlockTypes[0]));
    // AppendOperand counts its own use, which is why only the other path raises operandUses
    // itself.
    if (Chance(20) && !m_Recent.empty()) {
        AppendOperand(out, 'T');
    } else {
        Operand operand;
        operand.first = "FB_";
        AppendNumber(&operand.first, ++m_nSerial);
        operand.second = kBlockTypes[type];
        ++m_Stats.operandUses;
        *out += operand.first;
        *out += ' ';
        *out += operand.second;
        *out += ' ';
    }
    // 2 to 6 pins, at least one on each side.
    const int pins = 2 + Below(5);
    // Five pins give 1 to 4 inputs and leave at least one output. Two pins always split one and
    // one.
    const int inputs = 1 + Below(pins - 1);
    const int outputs = pins - inputs;
    m_Stats.pins += pins;
    *out += "( ";
    for (int i = 0; i < inputs; ++i) {
        if (i > 0)
            *out += ", ";
        const PinKind& pin = kInputPins[Below(5)];
        *out += pin.label;
        *out += ' ';
        // Pin operands are always new. They are counted as pins, not as operand uses, and do not
        // enter the recent list.
        Operand operand = NewOperand(pin.operandKind);
        *out += operand.first;
        *out += ' ';
        *out += operand.second;
        *out += ' ';
    }
    *out += "; ";
    for (int i = 0; i < outputs; ++i) {
        if (i > 0)
            *out += ", ";
        const PinKind& pin = kOutputPins[Below(4)];
        *out += pin.label;
        *out += ' ';
        Operand operand = NewOperand(pin.operandKind);
        *out += operand.first;
        *out += ' ';
        *out += operand.second;
        *out += ' ';
    }
    *out += ") ";
}

void CLDLadderGenerator::AppendJump(std::string* out) {
    ++m_Stats.instructions;
    ++m_Stats.operandUses;
    *out += "JMP ";
    AppendNumbers(out, 4);
    // Jumps go forward to a label a few rungs on.
    *out += "LBL";
    // From rung 10 the target lies between LBL11 and LBL30, in the same form as the label
    // AppendRung gives each rung.
    AppendNumber(out, m_nRung + 1 + Below(20));
    *out += " (*skip section*) ";
}

void CLDLadderGenerator::AppendReturn(std::string* out) {
    ++m_Stats.instructions;
    *out += "RET 0 ";
}

void CLDLadderGenerator::AppendOutput(std::string* out) {
    if (Chance(22)) {
        // Parallel outputs.
        ++m_Stats.branches;
        *out += "BST ";
        AppendCoil(out);
        const int more = 1 + (Chance(30) ? 1 : 0);
        for (int i = 0; i < more; ++i) {
            *out += "NXB ";
            if (Chance(25))
                AppendContact(out);
            AppendCoil(out);
        }
        *out += "BND ";
    } else {
        AppendCoil(out);
    }
}

void CLDLadderGenerator::AppendRung(std::string* out) {
    // Counted up before use, so the first rung is number 1.
    ++m_nRung;
    ++m_Stats.rungs;
    // The rung's comment: usually a sentence, sometimes over several lines, sometimes empty.
    const int shape = Below(100);
    if (shape < 5)
        *out += "(**) ";
    else if (shape < 12)
        AppendComment(out, 6, 14);
    else
        AppendComment(out, 2, 6);
    *out += "SOR (0,";
    AppendNumber(out, m_nRung);
    *out += ") LBL";
    AppendNumber(out, m_nRung);
    *out += " x ";
    if (Chance(10))
        *out += '\n';

    // Of 100 rungs about 3 return, 5 jump, 12 hold a function block and 80 drive coils. Only a
    // returning rung may have no contact at all.
    const int kind = Below(100);
    if (kind < 3) {
        AppendSeries(out, 0, 0, 2, kSeriesBudget);
        AppendReturn(out);
    } else if (kind < 8) {
        AppendSeries(out, 0, 1, 3, kSeriesBudget - 2);
        AppendJump(out);
    } else if (kind < 20) {
        AppendSeries(out, 0, 1, 3, kSeriesBudget - 2);
        AppendFunctionBlock(out);
    } else {
        AppendSeries(out, 0, 1, 5, kSeriesBudget);
        AppendOutput(out);
    }
    *out += "EOR ";
    AppendNumber(out, m_nRung);
    *out += " \n";
}

// The caller keeps ownership of the file and has to close it; data may still sit in the stream's
// buffer when this returns true.
bool CLDLadderGenerator::Write(std::FILE* file, long long rungs) {
    std::string chunk = "Generated ladder program, ";
    AppendNumber(&chunk, rungs);
    chunk += " rungs\nBOF\n";
    bool ok = true;
    for (long long i = 0; i < rungs; ++i) {
        AppendRung(&chunk);
        // Text goes out in pieces of at least 64 KiB, so memory does not grow with the size of the
        // program.
        if (chunk.size() >= 1 << 16) {
            // After a failed write nothing more is written, but the remaining rungs are still
            // generated and counted.
            ok = ok && std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
            m_Stats.bytes += static_cast<long long>(chunk.size());
            chunk.clear();
        }
    }
    chunk += "EOF \n";
    ok = ok && std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
    m_Stats.bytes += static_cast<long long>(chunk.size());
    return ok;
}

// Header, rungs and trailer are composed separately from Write, so a change to the format has to
// be made in both.
std::string CLDLadderGenerator::Generate(long long rungs) {
    std::string text = "Generated ladder program, ";
    AppendNumber(&text, rungs);
    text += " rungs\nBOF\n";
    for (long long i = 0; i < rungs; ++i)
        AppendRung(&text);
    text += "EOF \n";
    m_Stats.bytes = static_cast<long long>(text.size());
    return text;
}

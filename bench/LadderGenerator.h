// Large, plausible ladder programs for measuring the library: series contacts, parallel branches
// nested up to three deep, function blocks with their pin lists, jumps and returns, comments with
// blanks and line ends, and operands that come back across the program the way plant programs use
// their inputs, modes and alarms. The same rung count and seed always give the same bytes.
#ifndef LDGRAPH_BENCH_LADDER_GENERATOR_H
#define LDGRAPH_BENCH_LADDER_GENERATOR_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// What one generated program holds.
struct LDGeneratedStats {
    long long rungs = 0;
    long long instructions = 0; // contacts, coils, function blocks, jumps and returns
    long long branches = 0;     // BST ... BND groups
    long long functionBlocks = 0;
    long long pins = 0;
    long long operandUses = 0;  // elements that carry both texts
    long long repeatedUses = 0; // uses of an operand that an earlier element already used
    long long bytes = 0;
};

class CLDLadderGenerator {
public:
    explicit CLDLadderGenerator(std::uint64_t seed = 20261222);

    // Writes a whole ladder file: a header line, "BOF", the rungs, "EOF", a blank and a line end.
    // Returns false when writing failed.
    bool Write(std::FILE* file, long long rungs);
    // The same text in memory.
    std::string Generate(long long rungs);

    const LDGeneratedStats& GetStats() const { return m_Stats; }

private:
    using Operand = std::pair<std::string, std::string>;

    std::uint64_t Next();
    int Below(int bound);
    bool Chance(int percent);

    void AppendRung(std::string* out);
    void AppendComment(std::string* out, int minWords, int maxWords);
    int AppendSeries(std::string* out, int depth, int minItems, int maxItems, int budget);
    int AppendBranch(std::string* out, int depth, int budget);
    void AppendContact(std::string* out);
    void AppendOutput(std::string* out);
    void AppendCoil(std::string* out);
    void AppendFunctionBlock(std::string* out);
    void AppendJump(std::string* out);
    void AppendReturn(std::string* out);
    void AppendOperand(std::string* out, char kind);
    void AppendNumbers(std::string* out, int first);
    Operand NewOperand(char kind);

    std::uint64_t m_nState;
    long long m_nRung = 0;
    long long m_nSerial = 0;
    LDGeneratedStats m_Stats;
    // Operands already used, for reuse: the recent ones (a machine section) and a few that come
    // back all over the program (modes, the emergency stop, the first-scan bit).
    std::vector<Operand> m_Recent;
    std::size_t m_nRecentNext = 0;
    std::vector<Operand> m_Common;
    std::unordered_map<std::string, int> m_Seen;
};

#endif

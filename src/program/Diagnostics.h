// LDDiagnostics: what the reader did not understand in a program, kept with the program. Each
// diagnostic says where it starts (line and column, from 1) and what it found, in a short
// message. Only the first kKept are kept; the rest are counted.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

struct LDDiagnostic {
    long long line = 0;   // 0: not known (a token handed to the interpreter directly)
    long long column = 0; // in bytes of the line, from 1; 0 when the line is not known
    std::string message;
};

class LDDiagnostics {
  public:
    static constexpr std::size_t kKept = 100;

    // Whether another diagnostic would still be kept. Callers build a message only when it
    // would; otherwise they count it with CountMore.
    bool HasRoom() const { return m_Kept.size() < kKept; }
    void Add(long long line, long long column, std::string message) {
        if (!HasRoom()) {
            ++m_nMore;
            return;
        }
        m_Kept.push_back(LDDiagnostic{line, column, std::move(message)});
    }
    void CountMore() { ++m_nMore; }

    // In the order of their places in the file (they are found nearly in that order).
    void SortByPlace() {
        std::stable_sort(m_Kept.begin(), m_Kept.end(),
                         [](const LDDiagnostic& a, const LDDiagnostic& b) {
                             return a.line != b.line ? a.line < b.line : a.column < b.column;
                         });
    }

    const std::vector<LDDiagnostic>& GetKept() const { return m_Kept; }
    // How many were found beyond the kept ones.
    long long GetMore() const { return m_nMore; }
    bool IsEmpty() const { return m_Kept.empty() && m_nMore == 0; }

  private:
    std::vector<LDDiagnostic> m_Kept;
    long long m_nMore = 0;
};

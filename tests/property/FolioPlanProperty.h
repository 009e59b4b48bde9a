// The invariant of the folio plan over generated programs, shared by the test suite and the fuzz
// target: every element and pin, each with a unique first text, is drawn exactly once, on the
// folio the plan gives it, under its own rung's header; every marker names another folio that
// exists and holds a piece of the same rung; the file has one folio header per folio of the count.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "elements/FBlock.h"
#include "elements/InputOutput.h"
#include "layout/FolioPlan.h"
#include "output/TextWriter.h"
#include "program/Prog.h"
#include "settings/GlyphSettings.h"

namespace ldproperty {

// A program and the constraint it is drawn with.
struct FolioCase {
    std::string program;
    int width = 80, height = 60, firstHeight = 60;
    int showText1 = 1, showText2 = 1, showComment = 1, showReference = 0, pinChoice = 1;
    int charWidth = 1;
};

class Random {
  public:
    explicit Random(std::uint64_t seed) : m_State(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (m_State += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }

  private:
    std::uint64_t m_State;
};

// Builds programs of contacts, coils, blocks and jumps in series and in groups of every shape.
class ProgramGenerator {
  public:
    explicit ProgramGenerator(Random* random) : m_Random(*random) {}

    std::string Program() {
        // Words end at a blank: every line ends in one, since the reader drops line ends.
        std::string text = "Generated \nBOF \n";
        const int rungs = 1 + m_Random.Below(6);
        for (int k = 1; k <= rungs; ++k) {
            if (m_Random.Chance(15))
                text += "(*first line\nsecond line*)";
            else if (m_Random.Chance(30))
                text += "(*" + Repeat("A long rung comment. ", 1 + m_Random.Below(5)) + "*)";
            else
                text += "(*c" + std::to_string(k) + "*)";
            text += " SOR (0,0) L" + std::to_string(k) + " 0 \n";
            // A rung opens with a contact: the reader takes a block right after SOR's operands
            // for more of the rung's operands.
            text += "XIC (1,1) " + Name() + " x ";
            text += Series(0, 1 + m_Random.Below(m_Random.Chance(20) ? 24 : 7));
            if (m_Random.Chance(70))
                text += " OTE (1,1) " + Name() + " x";
            text += " \nEOR 0 \n";
        }
        return text + "EOF \n";
    }

  private:
    static std::string Repeat(const std::string& text, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += text;
        return out;
    }
    // A unique first text, sometimes longer than one text line.
    std::string Name() {
        std::string name = "Q" + std::to_string(++m_nNames) + "_";
        if (m_Random.Chance(20))
            name += std::string(static_cast<std::size_t>(1 + m_Random.Below(70)), 'X');
        return name;
    }
    std::string Text2() {
        static const char* const kWords[] = {"Start PB", "Stop PB", "Running", "High level",
                                             "Inlet", "Closed"};
        if (m_Random.Chance(50))
            return "x";
        std::string text = "(*";
        for (int i = 1 + m_Random.Below(8); i > 0; --i)
            text += std::string(kWords[m_Random.Below(6)]) + (i > 1 ? " " : "");
        return text + "*)";
    }
    // Every draw is a statement of its own, so that the program does not depend on the order in
    // which a compiler evaluates the operands of an expression.
    std::string Pin(const char* label) {
        const std::string name = Name();
        return std::string(label) + " " + name + " " + Text2();
    }
    std::string Element() {
        static const char* const kContacts[] = {"XIC", "XIO", "XIP", "XIF", "XIL"};
        static const char* const kCoils[] = {"OTE", "OTS", "OTR", "OTO"};
        const int r = m_Random.Below(100);
        if (r < 55) {
            const std::string contact = kContacts[m_Random.Below(5)];
            const std::string name = Name();
            return contact + " (1,1) " + name + " " + Text2();
        }
        if (r < 80) {
            static const char* const kInputs[] = {"IN:BOOL", "PT:TIME", "CU:INT",
                                                  "LONG_PIN_LABEL_HEAD_OF_MANY_CHARS:BOOL"};
            static const char* const kOutputs[] = {"Q:BOOL", "ET:TIME", "NOCOLON"};
            std::string block = "FB (1,1) " + Name();
            block += " T" + std::to_string(1 + m_Random.Below(3));
            block += " ( " + Pin(kInputs[m_Random.Below(4)]);
            for (int i = m_Random.Below(3); i > 0; --i)
                block += " , " + Pin(kInputs[m_Random.Below(4)]);
            if (m_Random.Chance(70)) {
                block += " ; " + Pin(kOutputs[m_Random.Below(3)]);
                for (int i = m_Random.Below(3); i > 0; --i)
                    block += " , " + Pin(kOutputs[m_Random.Below(3)]);
            }
            return block + " )";
        }
        if (r < 90)
            return "JMP (1,1) " + Name() + " x";
        const std::string coil = kCoils[m_Random.Below(4)];
        return coil + " (1,1) " + Name() + " x";
    }
    std::string Series(int depth, int n) {
        std::string text;
        for (int i = 0; i < n; ++i) {
            if (!text.empty())
                text += " ";
            text += depth < 3 && m_Random.Chance(30) ? Group(depth + 1) : Element();
        }
        return text;
    }
    // A group of two to four legs. Any leg may hold groups of its own, down to three levels:
    // first and middle legs as well as last ones, and a leg may be a group alone, which gives the
    // flat and the nested forms of the same circuit.
    std::string Group(int depth) {
        const int legs = 2 + m_Random.Below(3);
        std::string text = "BST ";
        for (int leg = 0; leg < legs; ++leg) {
            if (leg > 0)
                text += " NXB ";
            if (depth < 3 && m_Random.Chance(15))
                text += Group(depth + 1);
            else
                text += Series(depth, 1 + m_Random.Below(3));
        }
        return text + " BND";
    }

    Random& m_Random;
    int m_nNames = 0;
};

// A generated program and a random constraint.
inline FolioCase GenerateCase(std::uint64_t seed) {
    Random random(seed);
    ProgramGenerator generator(&random);
    FolioCase c;
    c.program = generator.Program();
    c.width = 30 + random.Below(300);
    c.height = 6 + random.Below(70);
    c.firstHeight = random.Chance(50) ? c.height : 6 + random.Below(70);
    c.showText1 = random.Chance(85) ? 1 : random.Below(3);
    c.showText2 = random.Below(2);
    c.showComment = random.Below(2);
    c.showReference = random.Chance(30) ? 1 : 0;
    c.pinChoice = random.Below(3);
    c.charWidth = 1 + random.Below(2);
    return c;
}

// Where the drawing puts things: per folio, the rungs it has pieces of; per first text, every
// (folio, rung) where it is drawn; the markers, with the folio and rung of their line.
struct DrawnFile {
    int folios = 0;
    std::vector<std::set<int>> rungsOnFolio{std::set<int>()};
    std::map<int, std::vector<std::pair<int, int>>> names;
    std::vector<std::pair<std::pair<int, int>, int>> markers; // ((folio, rung), named folio)
};

inline bool ReadNumber(const std::string& text, std::size_t at, std::size_t digits, int* value) {
    if (at + digits > text.size())
        return false;
    int n = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        n = n * 10 + (text[i] - '0');
    }
    *value = n;
    return true;
}

inline DrawnFile ReadDrawing(const std::string& text, int charWidth) {
    DrawnFile drawn;
    const auto digits = static_cast<std::size_t>(g_Glyphs.DigitForFollowPrevious);
    int folio = 0;
    int rung = 0;
    bool empty = false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.compare(0, 9, "###FOLIO ") == 0) {
            folio = std::atoi(line.c_str() + 9);
            drawn.folios += 1;
            drawn.rungsOnFolio.emplace_back();
            rung = 0;
            empty = false;
            continue;
        }
        if (empty && line.size() > 1 && line[0] == 'R') {
            const std::size_t tab = line.find('\t');
            if (tab != std::string::npos) {
                rung = std::atoi(line.c_str() + 1);
                drawn.rungsOnFolio.back().insert(rung);
                // A header without its line end: the first drawing line follows the tab.
                line = line.substr(tab + 1);
            }
        }
        empty = line.empty();
        // Markers: the previous marker opens a line, the follow marker ends it.
        int named = 0;
        if (line.size() > digits + 1 && ReadNumber(line, 0, digits, &named) &&
            line[digits] == ' ' && line[digits + 1] == g_Glyphs.Previous)
            drawn.markers.push_back({{folio, rung}, named});
        if (line.size() > digits + 2 && ReadNumber(line, line.size() - digits, digits, &named) &&
            line[line.size() - digits - 1] == ' ' && line[line.size() - digits - 2] == g_Glyphs.Follow)
            drawn.markers.push_back({{folio, rung}, named});
        // First texts: Q, a number, an underscore (text characters follow CodeText glyphs at
        // width 2).
        std::string plain;
        for (char ch : line)
            if (charWidth == 1 || ch != g_Glyphs.CodeText)
                plain.push_back(ch);
        for (std::size_t q = plain.find('Q'); q != std::string::npos; q = plain.find('Q', q + 1)) {
            std::size_t k = q + 1;
            int number = 0;
            while (k < plain.size() && plain[k] >= '0' && plain[k] <= '9')
                number = number * 10 + (plain[k++] - '0');
            if (k > q + 1 && k < plain.size() && plain[k] == '_')
                drawn.names[number].push_back({folio, rung});
        }
    }
    return drawn;
}

inline int NameNumber(const char* text) {
    if (text == nullptr || text[0] != 'Q')
        return -1;
    int number = 0;
    const char* p = text + 1;
    for (; *p >= '0' && *p <= '9'; ++p)
        number = number * 10 + (*p - '0');
    return *p == '_' && p > text + 1 ? number : -1;
}

// The first broken promise, or an empty text when the drawing keeps them all.
inline std::string CheckCase(CLDProg& program, const FolioCase& c) {
    program.GetConstraint().Set(c.width, c.height, c.firstHeight, c.showText1, c.showText2,
                                c.showComment, c.showReference, c.pinChoice);
    FolioPlan plan;
    if (!LayoutFolios(program, program.MakeDrawContext(c.charWidth), &plan).Ok())
        return "";
    // One to four bands: widen the folio of a program drawn on more.
    while (plan.GetBandCount() > 4) {
        program.GetConstraint().SetWidth(program.GetConstraint().GetWidth() * 2);
        if (!LayoutFolios(program, program.MakeDrawContext(c.charWidth), &plan).Ok())
            return "";
    }
    FolioPlan counted;
    if (!LayoutFolios(program, program.MakeDrawContext(1), &counted).Ok())
        return "the layout refuses at character width 1 what it accepts at 2";
    const int count = counted.GetFolioCount();
    // The writer draws with the measures of the plan's own context.
    LayoutFolios(program, program.MakeDrawContext(c.charWidth), &plan);
    std::FILE* sink = std::tmpfile();
    if (sink == nullptr)
        return "";
    const LDOutcome written = WriteTextFile(plan, sink);
    std::string text;
    std::rewind(sink);
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, sink)) > 0;)
        text.append(buffer, n);
    std::fclose(sink);
    if (!written.Ok())
        return "the drawing could not be written";

    const DrawnFile drawn = ReadDrawing(text, c.charWidth);
    if (drawn.folios != plan.GetFolioCount())
        return std::to_string(drawn.folios) + " folio headers for " +
               std::to_string(plan.GetFolioCount()) + " folios";
    if (c.charWidth == 1 && drawn.folios != count)
        return "the folio count differs from the drawing's folios";
    for (const auto& marker : drawn.markers) {
        const int folio = marker.first.first;
        const int rung = marker.first.second;
        const int named = marker.second;
        const std::string where =
            " (folio " + std::to_string(folio) + ", rung " + std::to_string(rung) + ")";
        if (named == folio)
            return "a marker names its own folio" + where;
        if (named < 1 || named > drawn.folios)
            return "a marker names folio " + std::to_string(named) + ", which does not exist" +
                   where;
        if (drawn.rungsOnFolio[static_cast<std::size_t>(named)].count(rung) == 0)
            return "a marker names folio " + std::to_string(named) +
                   ", which holds nothing of its rung" + where;
    }
    if (c.showText1 != 1)
        return "";
    for (int k = 0; k < plan.GetRungCount(); ++k) {
        const RungMeasure& m = plan.GetRung(k);
        for (int r = 0; r < static_cast<int>(m.rows.size()); ++r) {
            for (int column = 0; column < m.count[static_cast<std::size_t>(r)]; ++column) {
                CLDElt* element = m.rows[static_cast<std::size_t>(r)]->GetElementAt(column);
                std::vector<int> numbers{NameNumber(element->GetText1())};
                if (element->GetKind() == kKindFBlock) {
                    auto* block = static_cast<CLDFBlock*>(element);
                    for (CLDInputOutput* pin = block->GetFirstInput(); pin != nullptr;
                         pin = pin->GetNext())
                        numbers.push_back(NameNumber(pin->GetText1()));
                    for (CLDInputOutput* pin = block->GetFirstOutput(); pin != nullptr;
                         pin = pin->GetNext())
                        numbers.push_back(NameNumber(pin->GetText1()));
                }
                const int folio = plan.FolioOf(k, r, column);
                for (int number : numbers) {
                    if (number < 0)
                        continue;
                    const std::string name = "Q" + std::to_string(number) + "_";
                    auto found = drawn.names.find(number);
                    if (found == drawn.names.end())
                        return name + " is drawn nowhere (folio " + std::to_string(folio) + ")";
                    if (found->second.size() != 1)
                        return name + " is drawn " + std::to_string(found->second.size()) +
                               " times";
                    if (found->second[0].first != folio)
                        return name + " is drawn on folio " +
                               std::to_string(found->second[0].first) + ", laid out on " +
                               std::to_string(folio);
                    if (found->second[0].second != k + 1)
                        return name + " is drawn under the header of rung " +
                               std::to_string(found->second[0].second);
                }
            }
        }
    }
    return "";
}

} // namespace ldproperty

/*
 * Checks that a drawn rung still shows the circuit of the shape it came from. CheckRoundTrip
 * writes the shape as a ladder program, lets the parser read it and the layout and text writer
 * draw it, then gives the drawing to DiagramReader and compares its power flow with ShapePowers.
 * The stages depend on each other, so the first failure ends the check and leaves its reason in
 * the result's error. The other two functions inspect a rung's rows: one for uneven symbol
 * heights, one to print them as codes.
 */
#include <algorithm>
#include "support/RoundTrip.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "elements/ConnectElements.h"
#include "elements/FlowElements.h"
#include "layout/FolioPlan.h"
#include "output/TextWriter.h"
#include "program/Prog.h"
#include "reader/Parser.h"
#include "rung/Rung.h"
#include "support/DiagramReader.h"
#include "support/RungShapes.h"

namespace ldtest {

namespace {

// Null counts as nothing drawn because a row below can be shorter than the column asked for.
bool DrawsSomething(CLDElt* element) {
    return element != nullptr && !IsBlankSynchro(element);
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

bool NeedsRowHeightDrawing(CLDRung& rung) {
    std::vector<int> heights;
    for (CLDBranch* row = rung.GetFirstRow(); row != nullptr; row = row->GetNext()) {
        row->GetSymbolHeights(LDDrawContext(), &heights);
        // For heights 1, 5, 1 the tallest is 5, so columns 0 and 2 are looked up in the rows below
        // while column 1 is skipped.
        const int tallest = heights.empty() ? 0 : *std::max_element(heights.begin(), heights.end());
        for (int column = 0; column < row->GetCount(); ++column) {
            if (heights[static_cast<std::size_t>(column)] >= tallest)
                continue;
            // Goes through all the rows below, not just the next one, since a blank in the next
            // row can have something drawn under it.
            for (CLDBranch* below = row->GetNext(); below != nullptr; below = below->GetNext())
                if (DrawsSomething(below->GetElementAt(column)))
                    return true;
        }
    }
    return false;
}

std::string DescribeRows(CLDRung& rung) {
    std::string text;
    for (CLDBranch* row = rung.GetFirstRow(); row != nullptr; row = row->GetNext()) {
        for (int column = 0; column < row->GetCount(); ++column) {
            CLDElt* e = row->GetElementAt(column);
            std::string code;
            // The kind is tested before the casts, which are valid for that kind only.
            switch (e->GetKind()) {
            case kKindPowerLeft: code = "rail"; break;
            case kKindConnect:
                code = "C" + std::to_string(static_cast<CLDEltConnect*>(e)->GetConnectType());
                break;
            case kKindConnectEnd:
                code = "E" + std::to_string(static_cast<CLDEltConnectEnd*>(e)->GetConnectType());
                break;
            case kKindConnectVert: code = "|"; break;
            case kKindConnectHor: code = "-"; break;
            case kKindSynchro: code = IsBlankSynchro(e) ? "_" : "~"; break;
            case kKindEndOfRung: code = "$"; break;
            default: code = e->GetText1() != nullptr ? e->GetText1() : "?"; break;
            }
            text += (column == 0 ? "" : " ") + code;
        }
        text += "\n";
    }
    return text;
}

RoundTripResult CheckRoundTrip(const std::string& shape, const std::string& folder) {
    RoundTripResult result;
    UseRoundTripGlyphs();
    const std::string path = folder + "/roundtrip.lad";
    const std::string out = folder + "/roundtrip.txt";
    {
        // The stream lives in this inner block, so it is closed and its text flushed before the
        // parser opens the same path.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << ProgramOf(shape);
        if (!file) {
            result.error = "cannot write " + path;
            return result;
        }
    }
    CLDParser parser;
    std::FILE* file = nullptr;
    if (parser.OpenProgramFile(path.c_str(), &file) != 1) {
        result.error = "cannot open " + path;
        return result;
    }
    parser.ReadProgram(file);
    parser.CloseProgramFile(file);
    CLDProg* prog = parser.FindProgram(path.c_str());
    if (prog == nullptr || prog->GetFirstRung() == nullptr) {
        result.error = "no rung read";
        return result;
    }
    // One folio wide and tall enough for any generated rung; first texts only.
    prog->GetConstraint().Set(4000, 100000, 100000, 1, 0, 0, 0, 1);
    LDDrawContext ctx = prog->MakeDrawContext(1);
    FolioPlan plan;
    if (!LayoutFolios(*prog, ctx, &plan).Ok() || !WriteTextFile(plan, out.c_str()).Ok()) {
        result.error = "the rung could not be drawn";
        return result;
    }
    std::ifstream drawn(out);
    std::stringstream content;
    content << drawn.rdbuf();
    const std::vector<std::string> lines = LinesOf(content.str());
    // The folio header, an empty line and the rung header come before the drawing.
    if (lines.size() < 4 || lines[0] != "###FOLIO 1") {
        result.error = "unexpected text file:\n" + content.str();
        return result;
    }
    // Skips the three heading lines; the size check above leaves at least one line to read.
    std::vector<std::string> drawing(lines.begin() + 3, lines.end());
    for (const std::string& line : drawing) {
        // Collected before the later checks, so their failure messages can show the drawing.
        result.drawing += line + "\n";
        if (line.compare(0, 9, "###FOLIO ") == 0) {
            result.error = "the rung takes more than one folio";
            return result;
        }
    }
    const DiagramReader reader(drawing);
    if (!reader.GetError().empty()) {
        result.error = reader.GetError();
        return result;
    }
    const int contacts = ContactCount(shape);
    // Compared before the truth table, which could not tell a lost contact from one that happens
    // not to matter.
    if (static_cast<int>(reader.GetContactNames().size()) != contacts) {
        result.error = "the drawing shows " + std::to_string(reader.GetContactNames().size()) +
                       " contacts of " + std::to_string(contacts);
        return result;
    }
    // The truth table over the contacts is exact: every assignment.
    for (std::uint32_t on = 0; on < (std::uint32_t{1} << contacts); ++on) {
        // Bit k stands for contact K(k+1): with three contacts, on = 5 actuates K1 and K3 and
        // leaves K2 off.
        std::map<std::string, bool> actuated;
        for (int k = 0; k < contacts; ++k)
            actuated["K" + std::to_string(k + 1)] = ((on >> k) & 1u) != 0;
        if (reader.Powers(actuated) != ShapePowers(shape, on)) {
            std::string which;
            for (int k = 0; k < contacts; ++k)
                if (((on >> k) & 1u) != 0)
                    which += " K" + std::to_string(k + 1);
            result.error = std::string("the coil is ") +
                           (ShapePowers(shape, on) ? "powered" : "not powered") +
                           " by the program but " + (ShapePowers(shape, on) ? "not" : "") +
                           " in the drawing when these are actuated:" +
                           (which.empty() ? " none" : which);
            return result;
        }
    }
    return result;
}

} // namespace ldtest

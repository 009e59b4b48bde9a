// Arbitrary bytes as a ladder text file, drawn as the HTML document and the SVG folios. The first
// byte chooses the page and how texts are shown (the code page, or UTF-8 with a byte that stands
// for a character). Whatever the bytes, the documents are valid UTF-8 without control characters
// other than line ends and tabs, with one block per folio, and every markup character of a text
// is escaped (no tag is opened that the writer did not write).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "layout/FolioPlan.h"
#include "output/HtmlWriter.h"
#include "output/SvgPiece.h"
#include "reader/Parser.h"
#include "settings/GlyphSettings.h"

namespace {

const ldfuzz::Constraint kPages[] = {
    {80, 60, 50, 1, 1, 1, 0, 1},
    {40, 12, 9, 1, 1, 0, 1, 0},
    {25, 5, 3, 2, 0, 1, 1, 2},
    {132, 66, 60, 1, 1, 1, 1, 1},
};

// Where the text is not valid UTF-8, or holds a control character other than a line end or a
// tab: the offset, or -1 when it is sound.
long long FirstFault(const std::string& text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7F)
                return static_cast<long long>(i);
            ++i;
            continue;
        }
        std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (length == 0 || c > 0xF4 || i + length > n)
            return static_cast<long long>(i);
        for (std::size_t k = 1; k < length; ++k)
            if ((s[i + k] & 0xC0) != 0x80)
                return static_cast<long long>(i);
        i += length;
    }
    return -1;
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t found = 0;
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + what.size()))
        ++found;
    return found;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The default glyphs: no settings file is beside the fuzzer.
    SetGlyphSettingsPath(ldfuzz::TempDir() + "/no-such-LDGRAPH.INI");
    LoadGlyphSettings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t choice = data[0];
    const std::string path = ldfuzz::WriteFile("html.lad", data + 1, size - 1);
    CLDParser parser;
    CLDProg* program = ldfuzz::ReadProgram(&parser, path);
    if (program == nullptr)
        return 0;
    const ldfuzz::Constraint& c = kPages[choice % 4];
    program->GetConstraint().Set(c.width, c.height, c.firstHeight, c.showText1, c.showText2,
                                 c.showComment, c.showReference, c.pinChoice);
    FolioPlan plan;
    if (!LayoutFolios(*program, program->MakeDrawContext(1), &plan).Ok())
        return 0;

    LDTextBytes shown;
    shown.utf8 = (choice & 4) != 0;
    if ((choice & 8) != 0) {
        shown.mapped[0x01] = true;
        shown.standsFor[0x01] = "\xC3\xBC";
        shown.mapped[0x02] = true; // stands for nothing
    }
    const LDTextBytesScope scope(&shown);

    std::string html;
    const LDOutcome built =
        BuildHtmlDocument(plan, program->GetConstraint(), "fuzz \xC3\xBC <&>", &html);
    LDFUZZ_CHECK(built.Ok(), static_cast<int>(built.cause));
    const long long fault = FirstFault(html);
    LDFUZZ_CHECK(fault < 0, fault);
    LDFUZZ_CHECK(html.rfind("<!DOCTYPE html>\n", 0) == 0, html.size());
    LDFUZZ_CHECK(html.size() >= 8 && html.compare(html.size() - 8, 8, "</html>\n") == 0,
                 html.size());
    const int folios = plan.GetFolioCount();
    LDFUZZ_CHECK(Count(html, "<section class=\"folio\"") == static_cast<std::size_t>(folios),
                 folios);
    // Texts never open markup: every '<' the document holds begins one of the writer's tags.
    for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        const char next = at + 1 < html.size() ? html[at + 1] : '\0';
        const bool tag = next == '/' || next == '!' || next == '?' ||
                         (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z');
        LDFUZZ_CHECK(tag, static_cast<long long>(at));
    }

    std::vector<std::string> svgs;
    const LDOutcome drawn = BuildSvgFolios(plan, program->GetConstraint(), "fuzz", &svgs);
    LDFUZZ_CHECK(drawn.Ok(), static_cast<int>(drawn.cause));
    LDFUZZ_CHECK(svgs.size() == static_cast<std::size_t>(folios), svgs.size());
    for (const std::string& svg : svgs) {
        const long long svgFault = FirstFault(svg);
        LDFUZZ_CHECK(svgFault < 0, svgFault);
        LDFUZZ_CHECK(svg.size() >= 7 && svg.compare(svg.size() - 7, 7, "</svg>\n") == 0,
                     svg.size());
    }
    return 0;
}

// The HTML document and the SVG drawings: well-formed, every id once, every link to a target that
// exists; every text on the line and in the cells where the text drawing puts it, and every
// letter of the text drawing drawn; symbols in their columns; texts escaped; one page per folio.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "layout/FolioPlan.h"
#include "output/HtmlWriter.h"
#include "output/SvgPiece.h"
#include "output/TextWriter.h"
#include "program/Prog.h"
#include "reader/Parser.h"
#include "settings/GlyphSettings.h"
#include "support/KeptLayout.h"
#include "support/TestSupport.h"

namespace {

std::string Source(const std::string& relative) {
    return std::string(LDGRAPH_TEST_DATA) + "/../../" + relative;
}

// A loaded program; the reader owns it.
struct Loaded {
    std::unique_ptr<CLDParser> parser = std::make_unique<CLDParser>();
    CLDProg* prog = nullptr;
    std::unique_ptr<ldtest::KeptLayout> layout; // the program's plan, once laid out
};

Loaded Load(const std::string& path) {
    Loaded loaded;
    std::FILE* file = nullptr;
    if (loaded.parser->OpenProgramFile(path.c_str(), &file) != 1)
        return loaded;
    loaded.parser->ReadProgram(file);
    loaded.parser->CloseProgramFile(file);
    loaded.prog = loaded.parser->FindProgram(path.c_str());
    if (loaded.prog != nullptr)
        loaded.layout = std::make_unique<ldtest::KeptLayout>(loaded.prog);
    return loaded;
}

struct Page {
    const char* name;
    const char* program; // relative to the source folder
    int width, height, firstHeight;
    int showText1, showText2, showComment, showReference, pinTextChoice;
};

// The examples as drawn in examples/, and narrow or short pages that give several bands, rungs
// cut between rows and markers; every switch.
const Page kPages[] = {
    {"motor", "examples/motor-start-stop.lad", 80, 66, 66, 1, 1, 1, 0, 1},
    {"tank", "examples/tank-fill.lad", 80, 66, 66, 1, 1, 1, 0, 1},
    {"conveyor", "examples/conveyor-line.lad", 80, 12, 14, 1, 1, 1, 0, 1},
    {"every", "tests/data/html/every-element.lad", 80, 66, 66, 1, 1, 1, 0, 1},
    {"every-narrow", "tests/data/html/every-element.lad", 50, 14, 12, 1, 1, 1, 0, 2},
    {"every-references", "tests/data/html/every-element.lad", 70, 20, 20, 1, 1, 1, 1, 0},
    {"every-texts-hidden", "tests/data/html/every-element.lad", 80, 66, 66, 0, 0, 0, 0, 1},
    {"tank-short", "examples/tank-fill.lad", 60, 9, 11, 1, 1, 0, 1, 2},
    {"conveyor-references", "examples/conveyor-line.lad", 64, 10, 10, 1, 0, 1, 1, 1},
};

void PrintTo(const Page& page, std::ostream* os) {
    *os << page.name;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out.push_back(text[i]);
            continue;
        }
        const std::size_t end = text.find(';', i);
        const std::string name = text.substr(i + 1, end - i - 1);
        if (name == "lt")
            out.push_back('<');
        else if (name == "gt")
            out.push_back('>');
        else if (name == "amp")
            out.push_back('&');
        else if (name == "quot")
            out.push_back('"');
        else if (name == "#39")
            out.push_back('\'');
        else
            out.push_back('?');
        i = end;
    }
    return out;
}

// A small XML reader: checks that the document is well-formed (every element closed in order,
// attributes quoted, only the five named references or numeric ones) and collects its ids and
// the targets of its links.
struct XmlFacts {
    bool wellFormed = true;
    std::string error;
    std::vector<std::string> ids;
    std::vector<std::string> hrefs;
};

XmlFacts ReadXml(const std::string& doc) {
    XmlFacts facts;
    std::vector<std::string> open;
    auto fail = [&](const std::string& why, std::size_t at) {
        if (facts.wellFormed)
            facts.error = why + " at " + std::to_string(at);
        facts.wellFormed = false;
    };
    auto checkReferences = [&](const std::string& text, std::size_t at) {
        static const std::regex reference("&(lt|gt|amp|quot|apos|#[0-9]+|#x[0-9A-Fa-f]+);");
        for (std::size_t i = text.find('&'); i != std::string::npos; i = text.find('&', i + 1)) {
            std::smatch m;
            const std::string rest = text.substr(i, 16);
            if (!std::regex_search(rest, m, reference) || m.position(0) != 0)
                fail("bad reference", at + i);
        }
    };
    std::size_t i = 0;
    while (i < doc.size()) {
        const std::size_t lt = doc.find('<', i);
        checkReferences(doc.substr(i, (lt == std::string::npos ? doc.size() : lt) - i), i);
        if (lt == std::string::npos)
            break;
        const std::size_t gt = doc.find('>', lt);
        if (gt == std::string::npos) {
            fail("unclosed tag", lt);
            break;
        }
        std::string tag = doc.substr(lt + 1, gt - lt - 1);
        i = gt + 1;
        if (tag.rfind("!DOCTYPE", 0) == 0 || tag.rfind("?xml", 0) == 0)
            continue;
        if (!tag.empty() && tag[0] == '/') {
            const std::string name = tag.substr(1);
            if (open.empty() || open.back() != name)
                fail("</" + name + "> closes " + (open.empty() ? "nothing" : open.back()), lt);
            else
                open.pop_back();
            continue;
        }
        const bool empty = !tag.empty() && tag.back() == '/';
        if (empty)
            tag.pop_back();
        static const std::regex attribute("\\s+([A-Za-z_:][-A-Za-z0-9_:.]*)=\"([^\"<]*)\"");
        const std::size_t nameEnd = tag.find_first_of(" \t\n");
        const std::string name = tag.substr(0, nameEnd);
        std::string rest = nameEnd == std::string::npos ? "" : tag.substr(nameEnd);
        std::set<std::string> seen;
        std::smatch m;
        while (std::regex_search(rest, m, attribute) && m.position(0) == 0) {
            if (!seen.insert(m[1]).second)
                fail("attribute twice", lt);
            checkReferences(m[2], lt);
            if (m[1] == "id")
                facts.ids.push_back(Unescape(m[2]));
            if (m[1] == "href")
                facts.hrefs.push_back(Unescape(m[2]));
            rest = m.suffix();
        }
        if (rest.find_first_not_of(" \t\n") != std::string::npos)
            fail("bad attributes in <" + name + ">", lt);
        if (!empty)
            open.push_back(name);
    }
    if (!open.empty())
        fail("<" + open.back() + "> never closed", doc.size());
    return facts;
}

class HtmlTest : public ::testing::TestWithParam<Page> {
  protected:
    void SetUp() override {
        ldtest::UseGlyphsFromIni(ldtest::ReadFile(ldtest::DataPath("html/punctuation.ini")));
        m_loaded = Load(Source(GetParam().program));
        ASSERT_NE(m_loaded.prog, nullptr);
        const Page& p = GetParam();
        m_loaded.prog->GetConstraint().Set(p.width, p.height, p.firstHeight, p.showText1,
                                           p.showText2, p.showComment, p.showReference,
                                           p.pinTextChoice);
        ASSERT_EQ(m_loaded.layout->LayoutFolios(m_loaded.prog->MakeDrawContext(1)), 1);
    }
    CLDProg& Prog() { return *m_loaded.prog; }
    Loaded m_loaded;
};

// The document is well-formed, every id once, every link to a target in it; one block per folio;
// the page sized from the constraint; nothing to fetch.
void CheckDocument(Loaded& loaded, const std::string& name) {
    CLDProg& prog = *loaded.prog;
    std::string html;
    ASSERT_NE(loaded.layout->GetFolioPlan(), nullptr);
    ASSERT_TRUE(BuildHtmlDocument(*loaded.layout->GetFolioPlan(), prog.GetConstraint(),
                                  "a <title> & \"more\"", &html)
                    .Ok());
    const XmlFacts facts = ReadXml(html);
    ASSERT_TRUE(facts.wellFormed) << name << ": " << facts.error;
    std::set<std::string> ids;
    for (const std::string& id : facts.ids)
        EXPECT_TRUE(ids.insert(id).second) << name << ": id twice: " << id;
    if (loaded.layout->GetFolioCount() > 0) {
        ASSERT_FALSE(facts.hrefs.empty()) << name;
    }
    for (const std::string& href : facts.hrefs) {
        ASSERT_EQ(href[0], '#') << "a link out of the document: " << href;
        EXPECT_EQ(ids.count(href.substr(1)), 1u) << name << ": no target for " << href;
    }
    // One block per folio, each with its page break, and a page sized from the constraint.
    const int folios = loaded.layout->GetFolioCount();
    for (int f = 1; f <= folios; ++f)
        EXPECT_EQ(ids.count("folio-" + std::to_string(f)), 1u) << f;
    EXPECT_EQ(ids.count("folio-" + std::to_string(folios + 1)), 0u);
    const CLDConstraint& page = prog.GetConstraint();
    const int lines = std::max(page.GetHeight(2), page.GetHeight(1)) + 4;
    const std::string size = "size:" + std::to_string((page.GetWidth() + 4) * 8) + "px " +
                             std::to_string(lines * 16) + "px";
    EXPECT_NE(html.find(size), std::string::npos) << size;
    EXPECT_NE(html.find("break-after:page"), std::string::npos);
    // Self-contained: nothing to fetch, no script.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("src="), std::string::npos);
    EXPECT_EQ(html.find("url("), std::string::npos);
}

struct SvgText {
    int cell;
    int line;
    std::string text;
    std::string cls;
};

std::vector<SvgText> TextsOf(const std::string& svg) {
    static const std::regex text(
        "<text class=\"([^\"]*)\" x=\"(-?[0-9]+)\" y=\"(-?[0-9]+)\"[^>]*>([^<]*)</text>");
    std::vector<SvgText> texts;
    for (std::sregex_iterator i(svg.begin(), svg.end(), text), end; i != end; ++i) {
        const int x = std::stoi((*i)[2]);
        const int y = std::stoi((*i)[3]);
        texts.push_back({x / kSvgCellWidth, (y - 12) / kSvgLineHeight, Unescape((*i)[4]), (*i)[1]});
    }
    return texts;
}

struct Segment {
    double x1, y1, x2, y2;
};

// The lines of the wires, block borders and pins (x1 <= x2, y1 <= y2).
std::vector<Segment> SegmentsOf(const std::string& svg) {
    static const std::regex line("<line class=\"(w|fb|pin)\" x1=\"([-0-9.e]+)\" y1=\"([-0-9.e]+)\" "
                                 "x2=\"([-0-9.e]+)\" y2=\"([-0-9.e]+)\"/>");
    std::vector<Segment> segments;
    for (std::sregex_iterator i(svg.begin(), svg.end(), line), end; i != end; ++i) {
        Segment g{std::stod((*i)[2]), std::stod((*i)[3]), std::stod((*i)[4]), std::stod((*i)[5])};
        if (g.x2 < g.x1)
            std::swap(g.x1, g.x2);
        if (g.y2 < g.y1)
            std::swap(g.y1, g.y2);
        segments.push_back(g);
    }
    return segments;
}

// Links to nothing, so that only the drawing itself is compared.
class NoLinks : public LDSvgLinks {
  public:
    std::string FolioHref(int) override { return std::string(); }
    std::string RungHref(int, int) override { return std::string(); }
    std::string ElementHref(CLDElt*) override { return std::string(); }
    int OperandEntry(const char*, const char*) override { return -1; }
    std::vector<Link> OperandLinks(int, int) override { return {}; }
};

// The text drawing of a piece, line by line, as the text writer draws it.
std::vector<std::string> TextLines(const FolioPlan& plan, const FolioPiece& piece) {
    std::vector<std::string> lines;
    for (int v = 0; v < piece.lines; ++v)
        lines.push_back(DrawPieceLine(plan, piece, v));
    return lines;
}

// Every SVG text is the text drawing's, on its line and in its cells; every letter and digit of the
// text drawing is drawn by a text; contact borders, coil borders and rails have their shapes.
void CheckDrawing(Loaded& loaded, const std::string& name) {
    ASSERT_NE(loaded.layout->GetFolioPlan(), nullptr);
    const FolioPlan& plan = *loaded.layout->GetFolioPlan();
    NoLinks links;
    int pieces = 0;
    for (int number = 1; number <= plan.GetFolioCount(); ++number) {
        for (const FolioPiece& piece : plan.GetPieces(number)) {
            ++pieces;
            std::string svg;
            DrawSvgPiece(&svg, plan, piece, number, 0, links);
            const std::vector<std::string> lines = TextLines(plan, piece);
            // The text drawing's lines start past the previous marker on the wire line, past
            // its blank room on the others, and at once where the first column is blank; the
            // SVG gives every line the marker's room. The first column alone tells which.
            const int shift = SvgLeftMargin(piece);
            std::vector<int> offsets;
            FolioPiece first = piece;
            first.endColumn = piece.firstColumn + 1;
            const int digits = g_Glyphs.DigitForFollowPrevious;
            const int firstWidth =
                piece.firstColumn >= 0
                    ? plan.GetRung(piece.rung).width[static_cast<std::size_t>(piece.firstColumn)]
                    : 0;
            for (int v = 0; v < piece.lines && shift > 0; ++v) {
                const std::string cell = DrawPieceLine(plan, first, v);
                const bool blank = static_cast<int>(cell.size()) == firstWidth;
                const bool marked =
                    !cell.empty() && std::isdigit(static_cast<unsigned char>(cell[0]));
                const int room = blank ? 0 : marked ? digits + 3 : digits + 1;
                offsets.push_back(shift - room);
            }
            auto at = [&](int line, int cell) -> char {
                if (line < 0 || line >= static_cast<int>(lines.size()))
                    return '\0';
                const std::string& text = lines[static_cast<std::size_t>(line)];
                const int offset = shift > 0 ? offsets[static_cast<std::size_t>(line)] : 0;
                const int i = cell - offset;
                return i >= 0 && i < static_cast<int>(text.size())
                           ? text[static_cast<std::size_t>(i)]
                           : ' ';
            };
            const std::string where =
                name + " folio " + std::to_string(number) + " R" + std::to_string(piece.rung + 1);
            // Every SVG text is the text drawing's, in the same line and cells.
            const std::vector<SvgText> texts = TextsOf(svg);
            std::map<int, std::vector<std::pair<int, int>>> covered;
            for (const SvgText& t : texts) {
                if (t.cls.find("sym") != std::string::npos || t.cls.find("in") != std::string::npos)
                    continue;
                for (std::size_t k = 0; k < t.text.size(); ++k)
                    EXPECT_EQ(at(t.line, t.cell + static_cast<int>(k)), t.text[k])
                        << where << " line " << t.line << ": '" << t.text << "' at cell " << t.cell
                        << "\n"
                        << lines[static_cast<std::size_t>(t.line)];
                covered[t.line].emplace_back(t.cell, t.cell + static_cast<int>(t.text.size()));
            }
            // Every letter and digit of the text drawing is drawn by a text of the SVG.
            for (int v = 0; v < static_cast<int>(lines.size()); ++v) {
                const int length = static_cast<int>(lines[static_cast<std::size_t>(v)].size()) + 2;
                for (int cell = 0; cell < length + shift; ++cell) {
                    if (!std::isalnum(static_cast<unsigned char>(at(v, cell))))
                        continue;
                    bool drawn = false;
                    for (const auto& span : covered[v])
                        drawn = drawn || (span.first <= cell && cell < span.second);
                    EXPECT_TRUE(drawn) << where << " line " << v << " cell " << cell << " ('"
                                       << at(v, cell) << "') is not drawn\n"
                                       << lines[static_cast<std::size_t>(v)];
                }
            }
            // Symbols: each contact border, coil border and rail glyph of the text drawing has
            // its shape in the SVG at the middle of its cell.
            for (int v = 0; v < static_cast<int>(lines.size()); ++v) {
                const int length = static_cast<int>(lines[static_cast<std::size_t>(v)].size()) + 2;
                for (int cell = 0; cell < length + shift; ++cell) {
                    const char c = at(v, cell);
                    const double mid = (cell + 0.5) * kSvgCellWidth;
                    char shape[96] = "";
                    if (c == '!')
                        std::snprintf(shape, sizeof shape, "<line class=\"ct\" x1=\"%g\" y1=\"%d\"",
                                      mid, v * kSvgLineHeight + 2);
                    else if (c == '(')
                        std::snprintf(shape, sizeof shape, "<path class=\"cl\" d=\"M%g %d", mid + 2,
                                      v * kSvgLineHeight + 2);
                    else if (c == '[' || c == ']')
                        std::snprintf(shape, sizeof shape,
                                      "<line class=\"rail\" x1=\"%g\" y1=\"%d\"", mid,
                                      v * kSvgLineHeight);
                    if (shape[0] != '\0') {
                        EXPECT_NE(svg.find(shape), std::string::npos)
                            << where << " line " << v << ": no " << shape << "\n"
                            << lines[static_cast<std::size_t>(v)];
                    }
                }
            }
            // Wires: a Link glyph or hyphen has a horizontal line through the middle of its cell,
            // a ConnectVertical glyph (or a block's side) a vertical one, a branch point either;
            // cells that an SVG text covers are the texts' own.
            const std::vector<Segment> segments = SegmentsOf(svg);
            for (int v = 0; v < static_cast<int>(lines.size()); ++v) {
                const int length = static_cast<int>(lines[static_cast<std::size_t>(v)].size()) + 2;
                const double y = v * kSvgLineHeight + kSvgLineHeight / 2.0;
                for (int cell = 0; cell < length + shift; ++cell) {
                    const char c = at(v, cell);
                    if (c != '-' && c != '|' && c != '+')
                        continue;
                    bool text = false;
                    for (const auto& span : covered[v])
                        text = text || (span.first <= cell && cell < span.second);
                    if (text)
                        continue;
                    const double x = (cell + 0.5) * kSvgCellWidth;
                    bool across = false;
                    bool down = false;
                    for (const Segment& g : segments) {
                        across = across || (g.y1 == g.y2 && g.y1 == y && g.x1 <= x && x <= g.x2);
                        down = down || (g.x1 == g.x2 && g.x1 == x && g.y1 <= y && y <= g.y2);
                    }
                    const bool drawn = c == '-' ? across : c == '|' ? down : across || down;
                    EXPECT_TRUE(drawn) << where << " line " << v << " cell " << cell << " ('" << c
                                       << "') has no wire\n"
                                       << lines[static_cast<std::size_t>(v)];
                }
            }
        }
    }
    if (loaded.layout->GetFolioCount() > 0) {
        EXPECT_GT(pieces, 0) << name;
    }
}

TEST_P(HtmlTest, DocumentIsWellFormedWithUniqueIdsAndEveryLinkResolved) {
    CheckDocument(m_loaded, GetParam().name);
}

TEST_P(HtmlTest, TextsAndSymbolsSitWhereTheTextDrawingPutsThem) {
    CheckDrawing(m_loaded, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Pages, HtmlTest, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<Page>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// A seeded generator of programs: contacts of every kind, nested parallel groups, function
// blocks with pins (also inside groups, which raises the group's rows), coils of every kind, jumps
// and returns, long texts, repeated operands, comments with line feeds.
class LadderGenerator {
  public:
    explicit LadderGenerator(unsigned seed) : m_random(seed) {}

    std::string Program() {
        std::string text = "generated\nBOF \n";
        const int rungs = 1 + Pick(7);
        for (int r = 1; r <= rungs; ++r) {
            text += "(*rung " + std::to_string(r) + (Pick(4) == 0 ? "\nsecond line" : "") +
                    "*) SOR (0,0) L" + std::to_string(r) + " 0 ";
            Series(&text, 0);
            Terminal(&text, rungs);
            text += "EOR 0 \n";
        }
        return text + "EOF \n";
    }

  private:
    int Pick(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }

    std::string Operand() {
        // Few names, so that operands repeat; now and then one too long for one text line.
        const int id = Pick(12);
        std::string name = "op" + std::to_string(id);
        if (id == 11)
            name += "_with_a_name_longer_than_one_line";
        return name + " (*d" + std::to_string(id) + "*) ";
    }

    void Series(std::string* text, int depth) {
        const int items = 1 + Pick(3);
        for (int i = 0; i < items; ++i) {
            const int what = Pick(10);
            if (what < 6) {
                static const char* const kContacts[] = {"XIC", "XIO", "XIP", "XIF", "XIL"};
                *text += std::string(kContacts[Pick(5)]) + " (1,1) " + Operand();
            } else if (what < 9 && depth < 2) {
                *text += "BST ";
                Series(text, depth + 1);
                for (int legs = 1 + Pick(2); legs > 0; --legs) {
                    *text += "NXB ";
                    Series(text, depth + 1);
                }
                *text += "BND ";
            } else if (depth < 2) {
                *text += "FB (2,1) TON T" + std::to_string(Pick(3)) + " ( IN:BOOL " + Operand();
                if (Pick(2) == 0)
                    *text += ", PT:TIME " + Operand();
                *text += "; Q:BOOL " + Operand() + ") ";
            } else {
                *text += "XIC (1,1) " + Operand();
            }
        }
    }

    void Terminal(std::string* text, int rungs) {
        static const char* const kCoils[] = {"OTE", "OTO", "OTR", "OTF", "OTS", "OTP"};
        switch (Pick(5)) {
        case 0: *text += "JMP (3,1) L" + std::to_string(1 + Pick(rungs)) + " (*jump*) "; break;
        case 1: *text += "RET 0 "; break;
        case 2:
            *text += std::string("BST ") + kCoils[Pick(6)] + " (4,1) " + Operand() + "NXB " +
                     kCoils[Pick(6)] + " (4,1) " + Operand() + "BND ";
            break;
        default: *text += std::string(kCoils[Pick(6)]) + " (4,1) " + Operand(); break;
        }
    }

    std::mt19937 m_random;
};

TEST(HtmlProperty, GeneratedProgramsOnRandomPages) {
    ldtest::UseGlyphsFromIni(ldtest::ReadFile(ldtest::DataPath("html/punctuation.ini")));
    std::mt19937 pages(19);
    for (unsigned seed = 1; seed <= 80; ++seed) {
        LadderGenerator generator(seed);
        const std::string path = ldtest::WriteTempFile("generated-" + std::to_string(seed) + ".lad",
                                                       generator.Program());
        Loaded loaded = Load(path);
        ASSERT_NE(loaded.prog, nullptr);
        auto pick = [&pages](int low, int high) {
            return low + static_cast<int>(pages() % static_cast<unsigned>(high - low + 1));
        };
        const int width = pick(36, 130);
        const int height = pick(6, 40);
        const int firstHeight = pick(6, 40);
        loaded.prog->GetConstraint().Set(width, height, firstHeight, pick(0, 1), pick(0, 1),
                                         pick(0, 1), pick(0, 1), pick(0, 2));
        if (loaded.layout->LayoutFolios(loaded.prog->MakeDrawContext(1)) != 1)
            continue;
        const std::string name = "seed " + std::to_string(seed) + " (" + std::to_string(width) +
                                 " x " + std::to_string(height) + "/" +
                                 std::to_string(firstHeight) + ")";
        CheckDocument(loaded, name);
        CheckDrawing(loaded, name);
        if (HasFailure())
            break;
    }
}

struct Document {
    Loaded loaded;
    std::string html;
};

Document Html(const std::string& relative, int width = 80, int height = 66) {
    ldtest::UseGlyphsFromIni(ldtest::ReadFile(Source("examples/ascii.ini")));
    Document doc;
    doc.loaded = Load(Source(relative));
    EXPECT_NE(doc.loaded.prog, nullptr);
    if (doc.loaded.prog == nullptr)
        return doc;
    doc.loaded.prog->GetConstraint().Set(width, height, height, 1, 1, 1, 0, 1);
    EXPECT_EQ(doc.loaded.layout->LayoutFolios(doc.loaded.prog->MakeDrawContext(1)), 1);
    EXPECT_TRUE(BuildHtmlDocument(*doc.loaded.layout->GetFolioPlan(),
                                  doc.loaded.prog->GetConstraint(), "t", &doc.html)
                    .Ok());
    return doc;
}

TEST(HtmlEscaping, CommentsLabelsAndOperandsShowAsWritten) {
    const Document doc = Html("tests/data/html/every-element.lad");
    // The comment, the label and the operands, with <, &, and both quotes.
    EXPECT_NE(doc.html.find("(*Contacts &lt;of&gt; each &amp; every &quot;kind&quot;*)"),
              std::string::npos);
    EXPECT_NE(doc.html.find("L&lt;1&gt;"), std::string::npos);
    EXPECT_NE(doc.html.find(">A&amp;B</text>"), std::string::npos);
    EXPECT_NE(doc.html.find(">say &quot;hi&quot;</text>"), std::string::npos);
    EXPECT_NE(doc.html.find(">lamp &#39;one&#39;</text>"), std::string::npos);
    EXPECT_EQ(doc.html.find("<of>"), std::string::npos);
    EXPECT_EQ(doc.html.find("A&B"), std::string::npos);
}

TEST(HtmlEscaping, BytesOfTheCodePageAndControlCharacters) {
    std::string out;
    const std::string bytes = "\xE9\x80\x81\x01\x7F<";
    AppendEscaped(&out, bytes);
    // Windows-1252: e acute, the euro sign, a byte it leaves undefined; then the pictures of
    // the control characters.
    EXPECT_EQ(out, "&#xE9;&#x20AC;&#xFFFD;&#x2401;&#x2421;&lt;");
    std::string lines;
    AppendEscapedLines(&lines, "a\nb\tc\x02");
    EXPECT_EQ(lines, "a\nb\tc&#x2402;");
}

// Texts shown through a table: UTF-8 sequences as they are, bytes that begin none by the code
// page; a byte that stands for a character shows that character, a byte that stands for nothing
// shows nothing.
TEST(HtmlEscaping, TextsInUtf8AndBytesThatStandForCharacters) {
    LDTextBytes shown;
    shown.utf8 = true;
    shown.mapped[0x01] = true;
    shown.standsFor[0x01] = "\xE5\x81\x9C"; // a wide character
    shown.mapped[0x02] = true;              // its second cell
    struct Case {
        const char* bytes;
        const char* expected;
    } cases[] = {
        {"F\xC3\xBCllstand", "F\xC3\xBCllstand"},
        {"\xE6\xAD\xA2<", "\xE6\xAD\xA2&lt;"},
        {"\x01\x02x", "\xE5\x81\x9Cx"},
        {"\xC3", "&#xC3;"},                                     // cut short
        {"\xC0\xAF", "&#xC0;&#xAF;"},                           // overlong
        {"\xED\xA0\x80", "&#xED;&#xA0;&#x20AC;"},               // a surrogate
        {"\xF4\x90\x80\x80", "&#xF4;&#xFFFD;&#x20AC;&#x20AC;"}, // past U+10FFFF
        {"\x03", "&#x2403;"},
    };
    LDTextBytesScope scope(&shown);
    for (const Case& c : cases) {
        std::string out;
        AppendEscaped(&out, std::string(c.bytes));
        EXPECT_EQ(out, c.expected) << c.bytes;
    }
    std::string title;
    AppendEscapedUtf8(&title, "Tank \xC3\xBC");
    EXPECT_EQ(title, "Tank \xC3\xBC");
}

TEST(HtmlEscaping, WithoutATableTheCodePageApplies) {
    LDTextBytes shown;
    shown.utf8 = true;
    { LDTextBytesScope scope(&shown); }
    std::string out;
    AppendEscaped(&out, std::string("\xC3\xBC"));
    EXPECT_EQ(out, "&#xC3;&#xBC;");
}

TEST(HtmlCrossReference, SameOperandsAsTheTextListingAndThePinsAsWell) {
    const Document doc = Html("tests/data/html/every-element.lad");
    // Entries in the order of first use: the text listing's, then the pin's operand Y1 that
    // only a coil and a block output share.
    const std::regex entry(
        "<div class=\"entry\" id=\"xref-([0-9]+)\"><div class=\"xn\">([^<]*)</div>");
    std::vector<std::string> names;
    for (std::sregex_iterator i(doc.html.begin(), doc.html.end(), entry), end; i != end; ++i)
        names.push_back(Unescape((*i)[2]));
    const std::vector<std::string> expected = {"A&B - say \"hi\"", "Stop - Stop PB", "Up - rising",
                                               "Down - falling", "Y1 - lamp 'one'"};
    EXPECT_EQ(names, expected);
    // Stop: a contact in R1 and R2, and the block's input IN in R4, each linked to its rung.
    const std::size_t stop = doc.html.find("Stop - Stop PB</div>");
    ASSERT_NE(stop, std::string::npos);
    const std::string uses = doc.html.substr(stop, doc.html.find("</div></div>", stop) - stop);
    EXPECT_NE(uses.find("On rung <a href=\"#f1-r1\">R1</a> -|/|-"), std::string::npos) << uses;
    EXPECT_NE(uses.find("On rung <a href=\"#f1-r2\">R2</a> -| |-"), std::string::npos) << uses;
    EXPECT_NE(uses.find("On rung <a href=\"#f1-r4\">R4</a> input IN:BOOL of TON"),
              std::string::npos)
        << uses;
    // The coil Y1 lies on folio 2 (the second band): its use links there.
    EXPECT_NE(doc.html.find("<a href=\"#f2-r1\">R1</a>"), std::string::npos);
}

TEST(HtmlLinks, AJumpLinksToTheRungItsLabelNames) {
    const Document doc = Html("examples/tank-fill.lad");
    // JMP DONE in rung 4; rung 6 has the label DONE.
    EXPECT_NE(doc.html.find("<a href=\"#rung-6\"><text class=\"t lbl\""), std::string::npos);
}

TEST(HtmlMarkers, EachMarkerLinksToTheFolioItNames) {
    const Document doc = Html("tests/data/html/every-element.lad");
    // Rung 1 is wider than the folio: it goes on at folio 2 and comes from folio 1.
    const std::regex marker(
        "<a href=\"#folio-([0-9]+)\"><path class=\"mk\"[^>]*/><text[^>]*>([0-9]+)</text>|"
        "<a href=\"#folio-([0-9]+)\"><text[^>]*>([0-9]+)</text><path class=\"mk\"");
    int follow = 0;
    int previous = 0;
    for (std::sregex_iterator i(doc.html.begin(), doc.html.end(), marker), end; i != end; ++i) {
        if ((*i)[1].matched) {
            EXPECT_EQ(std::stoi((*i)[1]), std::stoi((*i)[2]));
            ++follow;
        } else {
            EXPECT_EQ(std::stoi((*i)[3]), std::stoi((*i)[4]));
            ++previous;
        }
    }
    EXPECT_GE(follow, 1);
    EXPECT_GE(previous, 1);
    EXPECT_NE(doc.html.find("<a href=\"#folio-2\"><path class=\"mk\""), std::string::npos);
    EXPECT_NE(doc.html.find("<a href=\"#folio-1\"><text class=\"t mkt\" x=\"0\""),
              std::string::npos);
}

TEST(HtmlPrint, AFolioTallerThanItsPageIsDrawnSmallerNotCut) {
    // A 4-line page: the block's row alone is taller, so its folio is drawn smaller; no folio is
    // drawn larger than its page allows.
    const Document doc = Html("examples/tank-fill.lad", 80, 4);
    const std::regex folio(
        "<section class=\"folio\" id=\"folio-[0-9]+\" style=\"font-size:([0-9.]+)px");
    int folios = 0;
    int smaller = 0;
    for (std::sregex_iterator i(doc.html.begin(), doc.html.end(), folio), end; i != end; ++i) {
        const double size = std::stod((*i)[1]);
        EXPECT_LE(size, 13.333);
        smaller += size < 13.0 ? 1 : 0;
        ++folios;
    }
    EXPECT_EQ(folios, doc.loaded.layout->GetFolioCount());
    EXPECT_GE(smaller, 1);
}

// Programs that end early, rungs without rows, stray branch instructions, texts with every byte:
// each gives a well-formed document on pages from one band to many, never a crash.
TEST(HtmlHostile, OddProgramsGiveWellFormedDocuments) {
    ldtest::UseDefaultGlyphs();
    std::string bytes;
    for (int c = 1; c < 256; ++c)
        bytes.push_back(
            static_cast<char>(c == ' ' || c == '\n' || c == '\t' || c == '\r' ? 'x' : c));
    const std::vector<std::string> programs = {
        "BOF \n(*a*) SOR (0,0) L 0 XIC (1,1) A (*b*) \n",
        "BOF \n(*no rows*) SOR (0,0) L 0 EOR 0 (*only a comment*) EOF \n",
        "BOF \n(*stray*) SOR (0,0) L 0 BND NXB XIC (1,1) A (*a*) BND BND OTE (2,1) A (*a*) EOR 0 "
        "BST BST NXB XIC B NXB EOR 0 EOF \n",
        "BOF \n(*" + bytes + "*) SOR (0,0) " + bytes + " 0 XIC (1,1) " + bytes + " (*" + bytes +
            "*) FB (2,1) " + bytes + " " + bytes + " ( " + bytes + " " + bytes + " (*" + bytes +
            "*) ; Q:" + bytes + " " + bytes + " ) JMP (3,1) " + bytes + " EOR 0 EOF \n",
        "BOF \nEOF \n",
    };
    const int pages[][3] = {{80, 66, 66}, {20, 3, 2}, {40, 1, 1}};
    int n = 0;
    for (const std::string& text : programs) {
        const std::string path = ldtest::WriteTempFile("odd-" + std::to_string(n++) + ".lad", text);
        for (const auto& page : pages) {
            Loaded loaded = Load(path);
            ASSERT_NE(loaded.prog, nullptr) << path;
            loaded.prog->GetConstraint().Set(page[0], page[1], page[2], 1, 1, 1, 1, 2);
            if (loaded.layout->LayoutFolios(loaded.prog->MakeDrawContext(1)) != 1)
                continue;
            std::string html;
            const FolioPlan& plan = *loaded.layout->GetFolioPlan();
            ASSERT_TRUE(BuildHtmlDocument(plan, loaded.prog->GetConstraint(), "odd", &html).Ok());
            const XmlFacts facts = ReadXml(html);
            EXPECT_TRUE(facts.wellFormed) << path << " at " << page[0] << ": " << facts.error;
            std::vector<std::string> svgs;
            ASSERT_TRUE(BuildSvgFolios(plan, loaded.prog->GetConstraint(), "odd", &svgs).Ok());
            for (const std::string& svg : svgs)
                EXPECT_TRUE(ReadXml(svg).wellFormed) << path;
        }
    }
}

TEST(SvgFolios, OneWellFormedDocumentPerFolioWithMarkersToTheOtherFiles) {
    ldtest::UseGlyphsFromIni(ldtest::ReadFile(Source("examples/ascii.ini")));
    Loaded loaded = Load(Source("examples/conveyor-line.lad"));
    ASSERT_NE(loaded.prog, nullptr);
    loaded.prog->GetConstraint().Set(80, 12, 14, 1, 1, 1, 0, 1);
    ASSERT_EQ(loaded.layout->LayoutFolios(loaded.prog->MakeDrawContext(1)), 1);
    std::vector<std::string> svgs;
    ASSERT_TRUE(BuildSvgFolios(*loaded.layout->GetFolioPlan(), loaded.prog->GetConstraint(),
                               "conveyor", &svgs)
                    .Ok());
    ASSERT_EQ(static_cast<int>(svgs.size()), loaded.layout->GetFolioCount());
    std::set<std::string> names;
    for (std::size_t i = 0; i < svgs.size(); ++i)
        names.insert(SvgFolioFileName("conveyor", static_cast<int>(i) + 1));
    EXPECT_EQ(SvgFolioFileName("conveyor", 3), "conveyor-0003.svg");
    int links = 0;
    for (const std::string& svg : svgs) {
        const XmlFacts facts = ReadXml(svg);
        EXPECT_TRUE(facts.wellFormed) << facts.error;
        for (const std::string& href : facts.hrefs) {
            EXPECT_EQ(names.count(href), 1u) << href;
            ++links;
        }
    }
    EXPECT_GT(links, 0);
}

} // namespace

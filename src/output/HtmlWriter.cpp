// The HTML document and the SVG folios. Every folio is a block of the size of a printed page,
// with `break-after: page`, so that printing gives one page per folio; a folio whose content is
// taller or wider than its page is drawn smaller, so that nothing (a marker least of all) falls
// off the page's edge. The table of contents and the full cross-reference show on screen; in
// print each folio carries the cross-references of its own operands at its foot, so that an
// operand's link still has its target on paper.
#include "output/HtmlWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "elements/FBlock.h"
#include "output/SvgPiece.h"
#include "rung/Branch.h"
#include "rung/Rung.h"

namespace {

// The layout counts in character cells and lines; these two factors turn the counts into pixels.
constexpr int CW = kSvgCellWidth;
constexpr int LH = kSvgLineHeight;
constexpr double kFontSize = 13.333; // a monospace font this size advances about one cell

std::string Number(long long n) {
    return std::to_string(n);
}

std::string Px(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", v);
    std::string text = buffer;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text + "px";
}

std::string Escaped(const std::string& text) {
    std::string out;
    AppendEscaped(&out, text);
    return out;
}

// Lets optional texts go into string expressions: a std::string must not be built from a null
// pointer.
std::string TextOf(const char* text) {
    return text != nullptr ? text : "";
}

// Every operand used more than once: the elements of the text cross-reference, in the same
// order, and the function-block pins, each use where it comes in the program.
class CrossReference {
  public:
    struct Use {
        int rung = 0;
        int folio = -1;
        std::string what; // the symbol of the element, or the pin and its block
    };
    // One operand, known by its two texts together; its uses stand in program order, and the foot
    // lines rely on that to find the neighbours of a use.
    struct Entry {
        std::string text1;
        std::string text2;
        std::vector<Use> uses;
    };

    // Gathers every operand first and then keeps those with two uses or more, since the number of
    // uses is known only after the whole plan was scanned. The members are only added to, so it is
    // called once, before any of the lookups.
    void Build(const FolioPlan& plan) {
        // The map finds an operand's place in the vector; the vector keeps the order of first use,
        // which the map does not.
        std::unordered_map<std::string, std::size_t> all;
        std::vector<Entry> entries;
        auto add = [&](const char* t1, const char* t2, Use use) {
            // Without both texts there is no operand to list, as with a pin that has nothing
            // connected by name.
            if (t1 == nullptr || t2 == nullptr)
                return;
            std::string key = t1;
            // A zero character parts the two texts, so that "AB" with "C" and "A" with "BC" give
            // different keys. Neither text can contain one, as both are zero-terminated.
            key.push_back('\0');
            key += t2;
            auto found = all.find(key);
            if (found == all.end()) {
                // The size before the push is the index the new entry is about to get.
                found = all.emplace(std::move(key), entries.size()).first;
                entries.push_back(Entry{t1, t2, {}});
            }
            entries[found->second].uses.push_back(std::move(use));
        };
        // Rungs, rows and columns are scanned in ascending order, and this alone puts the uses of
        // each entry in program order.
        for (int i = 0; i < plan.GetRungCount(); ++i) {
            const RungMeasure& rung = plan.GetRung(i);
            for (std::size_t r = 0; r < rung.rows.size(); ++r) {
                CLDBranch* row = rung.rows[r];
                for (int column = 0; column < row->GetCount(); ++column) {
                    // Wiring cells have no operand to list.
                    CLDElt* e = row->GetCellAt(column)->Element();
                    if (e == nullptr)
                        continue;
                    const int folio = plan.FolioOf(i, static_cast<int>(r), e->GetColumn());
                    // Only elements with a link to a same operand are remembered; FolioOf answers
                    // -1 for the others.
                    if (e->GetSameOperand() != nullptr)
                        m_folioOf.emplace(e, folio);
                    Use use{e->GetRung(), folio, std::string()};
                    e->DrawSymbol(&use.what);
                    add(e->GetText1(), e->GetText2(), use);
                    // Pins are reached through the block type, so the kind has to be checked
                    // before the cast.
                    if (e->GetKind() != kKindFBlock)
                        continue;
                    auto* block = static_cast<CLDFBlock*>(e);
                    const std::string name = TextOf(block->GetText1());
                    // Inputs first (side 1), then outputs (side 0).
                    for (int side = 1; side >= 0; --side) {
                        CLDInputOutput* pin =
                            side != 0 ? block->GetFirstInput() : block->GetFirstOutput();
                        for (; pin != nullptr; pin = pin->GetNext()) {
                            const char* label = pin->GetLabel(2);
                            // A pin has the rung and folio of its block. A pin labelled IN on
                            // block T1 reads "input IN of T1".
                            Use pinUse{e->GetRung(), folio,
                                       std::string(side != 0 ? "input " : "output ") +
                                           TextOf(label) + " of " + name};
                            add(pin->GetText1(), pin->GetText2(), pinUse);
                        }
                    }
                }
            }
        }
        // Enters the keys of the operands to list with a provisional 0. The map has no useful
        // order, so the numbers are given in the loop that follows; this pass comes before it
        // because that loop moves the entries away.
        for (auto& item : all) {
            Entry& entry = entries[item.second];
            if (entry.uses.size() >= 2)
                m_listed.emplace(item.first, 0);
        }
        // Numbered in the order of first use.
        for (Entry& entry : entries) {
            // Operands used once get no number, so the numbers have no gaps: three operands with
            // 3, 1 and 2 uses give entries 0, none and 1.
            if (entry.uses.size() < 2)
                continue;
            std::string key = entry.text1;
            key.push_back('\0');
            key += entry.text2;
            // The number is the index of the entry in both m_entries and m_byFolio, which grow
            // together. The key is built before the entry is moved, as the move takes its texts.
            m_listed[key] = static_cast<int>(m_entries.size());
            std::vector<std::pair<int, std::size_t>> byFolio;
            for (std::size_t u = 0; u < entry.uses.size(); ++u)
                byFolio.emplace_back(entry.uses[u].folio, u);
            // Sorted by folio and then by use, so uses on one folio stay in program order. Uses on
            // folios 2, 1 and 2 become (1,1), (2,0), (2,2).
            std::sort(byFolio.begin(), byFolio.end());
            m_byFolio.push_back(std::move(byFolio));
            m_entries.push_back(std::move(entry));
        }
    }

    // The uses of an entry on a folio, in program order (indices into its uses).
    std::vector<std::size_t> UsesOn(int entry, int folio) const {
        const std::vector<std::pair<int, std::size_t>>& index =
            m_byFolio[static_cast<std::size_t>(entry)];
        // No pair of this folio is smaller than (folio, 0), so the search lands on the folio's
        // first use, or past its place when it has none, and the result is then empty.
        auto first =
            std::lower_bound(index.begin(), index.end(), std::make_pair(folio, std::size_t{0}));
        std::vector<std::size_t> uses;
        for (; first != index.end() && first->first == folio; ++first)
            uses.push_back(first->second);
        return uses;
    }

    // The number of a listed operand, or -1 for a null text or an operand used only once. The key
    // must be put together exactly as Build does it.
    int EntryOf(const char* text1, const char* text2) const {
        if (text1 == nullptr || text2 == nullptr || m_entries.empty())
            return -1;
        std::string key = text1;
        key.push_back('\0');
        key += text2;
        auto found = m_listed.find(key);
        return found != m_listed.end() ? found->second : -1;
    }
    const std::vector<Entry>& Entries() const { return m_entries; }
    // The folio of an element that has other uses; -1 when unknown.
    int FolioOf(CLDElt* element) const {
        auto found = m_folioOf.find(element);
        return found != m_folioOf.end() ? found->second : -1;
    }

  private:
    // From the joined texts to the entry's number; it holds only operands with two uses or more.
    std::unordered_map<std::string, int> m_listed;
    std::vector<Entry> m_entries;
    std::vector<std::vector<std::pair<int, std::size_t>>> m_byFolio; // per entry: (folio, use)
    std::unordered_map<CLDElt*, int> m_folioOf;
};

// Folio 3 and rung 12 give "f3-r12". A rung's further pieces on the same folio get a suffix from
// WriteHtmlDocument, so this plain form names the first of them.
std::string PieceId(int folio, int rung) {
    return "f" + Number(folio) + "-r" + Number(rung);
}

// The folio is part of the id because an operand can have foot lines on several folios, and ids
// must be unique in a document.
std::string FootId(int entry, int folio) {
    return "x" + Number(entry) + "-f" + Number(folio);
}

// Where the texts of the document link: markers to folios, references and uses to the pieces
// that draw them, operands to their entry at the end (screen) and at the foot of the folio
// (print). Remembers the entries used on the folio being drawn.
class DocumentLinks : public LDSvgLinks {
  public:
    // Keeps references to the cross-reference and to the set of ids, so both must outlive this
    // object.
    DocumentLinks(const CrossReference& xref, const std::unordered_set<std::string>& pieces,
                  int folios)
        : m_xref(xref), m_pieces(pieces), m_folios(folios) {}

    // An empty string means no link; folio numbers outside the document give one, so that no link
    // leads nowhere.
    std::string FolioHref(int folio) override {
        return folio >= 1 && folio <= m_folios ? "#folio-" + Number(folio) : std::string();
    }
    // Prefers the piece of the rung on the given folio, then the rung's first piece, whose "rung-"
    // id is in the same set, and gives no link for a rung that was not drawn. An unknown folio of
    // -1 matches no piece and so falls through to the first one.
    std::string RungHref(int rung, int folio) override {
        const std::string id = PieceId(folio, rung);
        if (m_pieces.count(id) != 0)
            return "#" + id;
        return m_pieces.count("rung-" + Number(rung)) != 0 ? "#rung-" + Number(rung)
                                                           : std::string();
    }
    std::string ElementHref(CLDElt* element) override {
        return RungHref(element->GetRung(), m_xref.FolioOf(element));
    }
    int OperandEntry(const char* text1, const char* text2) override {
        return m_xref.EntryOf(text1, text2);
    }
    std::string LabelHref(const char* label) override {
        if (label == nullptr)
            return std::string();
        // A label names a rung but no folio, so -1 leads to the rung's first piece.
        auto found = m_labels.find(label);
        return found != m_labels.end() ? RungHref(found->second, -1) : std::string();
    }
    void AddLabel(const char* label, int rung) {
        // An insertion leaves an existing label alone, so the rung added first keeps it; the rungs
        // must therefore be added in program order.
        if (label != nullptr)
            m_labels.emplace(label, rung);
    }
    // Besides giving the links, this notes the entry as used, which is how the folio's foot learns
    // what to list. Both links are returned, and the style sheet hides "scr" in print and "prt" on
    // screen.
    std::vector<Link> OperandLinks(int entry, int folio) override {
        m_used.push_back(entry);
        return {{"scr", "#xref-" + Number(entry)}, {"prt", "#" + FootId(entry, folio)}};
    }

    // The entries used since the last call, each once, in entry order.
    std::vector<int> TakeUsed() {
        std::vector<int> used;
        // The swap empties the list for the next folio.
        used.swap(m_used);
        // Only neighbouring duplicates are removed by std::unique, so the sort has to come first:
        // 4, 1, 4 becomes 1, 4.
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        return used;
    }

  private:
    const CrossReference& m_xref;
    const std::unordered_set<std::string>& m_pieces;
    int m_folios;
    std::vector<int> m_used;
    std::unordered_map<std::string, int> m_labels; // the first rung of each label
};

// The header text of a piece: the rung number, then for its full header the comment (when shown)
// and the label, as the text drawing writes them.
std::string HeaderHtml(const FolioPlan& plan, const FolioPiece& piece, int* lines) {
    CLDRung* rung = plan.GetRung(piece.rung).rung;
    std::string html = "<span class=\"rn\">R" + Number(rung->GetNumber()) + "</span>";
    *lines = 1;
    if (piece.header == LDRungHeader::kFull) {
        if (plan.GetShowComment() != 0) {
            // Each line end in the comment adds a line: two of them make a header three lines
            // high. The count goes into the folio's height, from which its scale is worked out.
            const std::string comment = TextOf(rung->GetComment());
            *lines += static_cast<int>(std::count(comment.begin(), comment.end(), '\n'));
            html += " <span class=\"cm\">(*";
            AppendEscapedLines(&html, comment);
            html += "*)</span>";
        }
        if (rung->GetLabel() != nullptr) {
            html += " <span class=\"lb\">";
            AppendEscaped(&html, std::string(rung->GetLabel()));
            html += "</span>";
        }
    }
    return html;
}

// The band of a folio (from 0).
int BandOf(const FolioPlan& plan, int folio) {
    // The last band that starts at or before the folio wins, so the bands must be in ascending
    // order: with first folios 1, 4 and 6, folio 5 is in band 1.
    int band = 0;
    for (int j = 0; j < plan.GetBandCount(); ++j)
        if (plan.GetBand(j).firstFolio <= folio)
            band = j;
    return band;
}

// A piece holds the rung's index in the plan, which is not the number printed for it.
int RungNumber(const FolioPlan& plan, const FolioPiece& piece) {
    return plan.GetRung(piece.rung).rung->GetNumber();
}

// The foot lines of one entry on a folio, cut to the folio's width: the operand, its number of
// uses, the uses drawn on this folio and the use before and after them in program order, each a
// link to the piece that draws it. (All uses on every folio would grow with the square of a
// program whose operands recur on most folios.)
std::vector<std::string> FootLines(const CrossReference& xref, int entryNumber, int folio,
                                   int width, DocumentLinks& links) {
    const CrossReference::Entry& entry = xref.Entries()[static_cast<std::size_t>(entryNumber)];
    std::vector<std::string> lines;
    const std::string name = entry.text1 + " - " + entry.text2;
    // With a width of 0 the loop below would cut empty parts and not end.
    width = std::max(width, 16);
    std::size_t cut = 0;
    std::string line;
    int used = 0;
    do {
        // The name is cut before it is escaped, so that no entity is split and the width counts
        // characters shown. The last part stays in the open line for the count to follow: at width
        // 80, a name of 100 characters gives a full line and one that begins with the other 20.
        const std::string part = name.substr(cut, static_cast<std::size_t>(width));
        cut += part.size();
        line = "<span class=\"xn\">" + Escaped(part) + "</span>";
        used = static_cast<int>(part.size());
        if (cut < name.size()) {
            lines.push_back(line);
            line.clear();
        }
    } while (cut < name.size());
    const std::string count = ", " + Number(static_cast<long long>(entry.uses.size())) + " uses:";
    line += count;
    // From here on this counts the characters shown, without the tags around them.
    used += static_cast<int>(count.size());
    const std::vector<std::size_t> here = xref.UsesOn(entryNumber, folio);
    std::vector<std::pair<std::string, std::size_t>> shown;
    // If an operand has ten uses, 0 to 9, and this folio draws 2 and 5, the foot shows 1 as
    // "before", then 2 and 5, then 6 as "after". The test against 0 keeps the unsigned index from
    // wrapping at the first use.
    if (!here.empty() && here.front() > 0)
        shown.emplace_back("before ", here.front() - 1);
    for (std::size_t u : here)
        shown.emplace_back("", u);
    if (!here.empty() && here.back() + 1 < entry.uses.size())
        shown.emplace_back("after ", here.back() + 1);
    for (const auto& item : shown) {
        const CrossReference::Use& use = entry.uses[item.second];
        const std::string token = "R" + Number(use.rung) + "/F" + Number(use.folio);
        const int length = static_cast<int>(item.first.size() + token.size());
        // The extra 1 is the blank before each item. At width 80 with 75 taken, "R12/F3" needs 7
        // more and goes to a new line, indented by three blanks.
        if (used + 1 + length > width) {
            lines.push_back(line);
            line = "   ";
            used = 3;
        }
        const std::string href = links.RungHref(use.rung, use.folio);
        line += " " + item.first;
        if (!href.empty())
            line += "<a href=\"" + Escaped(href) + "\">" + Escaped(token) + "</a>";
        else
            line += Escaped(token);
        used += 1 + length;
    }
    lines.push_back(line);
    return lines;
}

// The drawing area in cells and lines, which folios are fitted to, and the page around it in
// pixels, which the style sheet uses.
struct PageSize {
    int contentCells = 0; // width of the drawing area in cells
    int contentLines = 0; // height of the drawing area in lines
    double width = 0;     // of the page, px
    double height = 0;
};

PageSize PageOf(const CLDConstraint& constraint) {
    // One page size serves all folios, so the larger of the two folio heights counts.
    PageSize page;
    page.contentCells = std::max(constraint.GetWidth(), 16);
    // The folio's own lines, and one for its number above them.
    page.contentLines = std::max(std::max(constraint.GetHeight(1), constraint.GetHeight(2)), 4) + 2;
    // The 4 cells and 2 lines added here are the padding Css gives a folio: two cells left and
    // right, one line above and below. The two must change together, or the drawing area no longer
    // has contentCells by contentLines.
    page.width = (page.contentCells + 4) * CW;
    page.height = (page.contentLines + 2) * LH;
    return page;
}

// The style sheet shared by the HTML document and each SVG folio, which carries its own copy.
std::string Css(const PageSize& page) {
    std::string css;
    // The page has no margin of its own, since the folio's box is as large as the page and its
    // padding makes the margin.
    css += "@page{size:" + Px(page.width) + " " + Px(page.height) + ";margin:0}\n";
    // Headings inherit their font size and line height, so they shrink with a scaled folio. Piece
    // headers keep their line ends (white-space:pre), which the count in HeaderHtml relies on. The
    // last folio has no page break after it, as that could print an empty page.
    css += "html,body{margin:0;padding:0}\n"
           "body{font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Menlo,Consolas,monospace;"
           "color:#000;background:#fff}\n"
           ".folio{box-sizing:border-box;position:relative;overflow:hidden;background:#fff;"
           "break-after:page;break-inside:avoid;width:" +
           Px(page.width) + ";height:" + Px(page.height) + ";padding:" + Px(LH) + " " + Px(2 * CW) +
           "}\n"
           "main>.folio:last-child{break-after:auto}\n"
           ".folio h2{margin:0;font-size:inherit;line-height:inherit;font-weight:bold}\n"
           ".folio h2 .band{font-weight:normal;color:#555}\n"
           ".piece .rh{margin:0;white-space:pre;overflow:hidden;text-overflow:ellipsis}\n"
           ".rn{font-weight:bold}.cm{color:#444}.lb{color:#7a1f00}\n"
           "svg.ld{display:block;overflow:visible}\n"
           ".foot{border-top:1px solid #999}\n"
           ".foot .fl{white-space:pre;overflow:hidden}\n"
           ".xn{color:#00308f}\n"
           "a{color:inherit;text-decoration:none}\n"
           "a:hover .t,a:hover{text-decoration:underline}\n"
           ".w{stroke:#000;stroke-width:1.5;fill:none}\n"
           ".rail{stroke:#b00020;stroke-width:3}\n"
           ".ct{stroke:#00796b;stroke-width:2}\n"
           ".cl{stroke:#6a1b9a;stroke-width:1.8;fill:none}\n"
           ".fb{stroke:#333;stroke-width:1.5;fill:none}\n"
           ".pin{stroke:#000;stroke-width:1.2}\n"
           ".node,.ret,.jmp{fill:#000}\n"
           ".mk{fill:#006400}\n"
           ".t{font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Menlo,Consolas,monospace;"
           "font-size:13.333px;white-space:pre;fill:#000}\n"
           ".t.op{fill:#00308f}.t.mkt{fill:#006400}.t.ref{fill:#555}.t.in{font-weight:bold}\n"
           ".t.pl{fill:#333}.t.lbl{fill:#7a1f00}\n"
           "@media screen{body{background:#d8d8d8}"
           ".folio{margin:16px auto;box-shadow:0 1px 4px rgba(0,0,0,.35)}"
           ".front,.xref{box-sizing:border-box;width:" +
           Px(page.width) +
           ";margin:16px auto;padding:16px;background:#fff}"
           ".prt{display:none}}\n"
           "@media print{.front,.xref,.scr{display:none}}\n"
           ".toc table{border-collapse:collapse}.toc td{padding:0 8px 0 0;vertical-align:top;"
           "white-space:pre-wrap}\n"
           ".xref .use{margin-left:2em}\n";
    return css;
}

} // namespace

// Works in two passes over the pieces: the first gives every piece its id, so that links can point
// forward; the second draws them folio by folio. The front matter goes out with the first folio,
// and the full cross-reference follows the last. A sink that returns false ends the work with
// kCannotWrite and an exhausted memory with kOutOfMemory; what the sink took before that stays
// with it.
LDOutcome WriteHtmlDocument(const FolioPlan& plan, const CLDConstraint& constraint,
                            const std::string& title, const LDHtmlSink& sink) {
    try {
        const int folioCount = plan.GetFolioCount();
        CrossReference xref;
        xref.Build(plan);

        // Ids of the pieces, and of every rung's first piece.
        std::unordered_set<std::string> ids;
        // One id per piece in the order of this loop. The drawing loop takes them by a running
        // index, so both must go through folios and pieces in the same order.
        std::vector<std::string> pieceIds;
        std::unordered_map<int, std::string> firstPiece;
        for (int f = 1; f <= folioCount; ++f)
            for (const FolioPiece& piece : plan.GetPieces(f)) {
                const int rung = RungNumber(plan, piece);
                std::string id = PieceId(f, rung);
                // A second piece of rung 5 on folio 2 becomes "f2-r5-2", a third "f2-r5-3".
                for (int n = 2; ids.count(id) != 0; ++n)
                    id = PieceId(f, rung) + "-" + Number(n);
                ids.insert(id);
                pieceIds.push_back(id);
                if (firstPiece.count(rung) == 0) {
                    firstPiece.emplace(rung, id);
                    // Tells RungHref that the rung has an anchor; rungs without a piece have none
                    // and are not linked.
                    ids.insert("rung-" + Number(rung));
                }
            }
        DocumentLinks links(xref, ids, folioCount);
        // The labels of all rungs are entered before the first piece is drawn, since a piece can
        // ask for the label of a later rung.
        for (int i = 0; i < plan.GetRungCount(); ++i)
            links.AddLabel(plan.GetRung(i).rung->GetLabel(), plan.GetRung(i).rung->GetNumber());
        const PageSize page = PageOf(constraint);

        // The document goes to the sink folio by folio, so that it is never held whole.
        std::string out;
        // Empties the buffer whether or not the sink took it, so callers must stop when it returns
        // false.
        auto flush = [&out, &sink]() {
            const bool written = sink(out);
            out.clear();
            return written;
        };
        out +=
            "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n"
            "<meta charset=\"utf-8\"/>\n<title>";
        AppendEscapedUtf8(&out, title);
        out += "</title>\n<style>\n" + Css(page) + "</style>\n</head>\n<body>\n";

        // Title and table of contents.
        out += "<header class=\"front\">\n<h1>";
        AppendEscapedUtf8(&out, title);
        out += "</h1>\n<p>" + Number(folioCount) + " folio" + (folioCount == 1 ? "" : "s") + ", " +
               Number(plan.GetRungCount()) +
               " rungs. <a href=\"#xref\">Cross-reference</a></p>\n<nav class=\"toc\">\n<table>\n"
               "<tr><th>Rung</th><th>Label</th><th>Comment</th></tr>\n";
        for (int i = 0; i < plan.GetRungCount(); ++i) {
            CLDRung* rung = plan.GetRung(i).rung;
            const int n = rung->GetNumber();
            out += "<tr><td>";
            // A rung that lies on no folio has no anchor, so its number stands there as plain
            // text.
            if (firstPiece.count(n) != 0)
                out += "<a href=\"#rung-" + Number(n) + "\">R" + Number(n) + "</a>";
            else
                out += "R" + Number(n);
            out += "</td><td>";
            AppendEscaped(&out, TextOf(rung->GetLabel()));
            out += "</td><td>";
            AppendEscapedLines(&out, TextOf(rung->GetComment()));
            out += "</td></tr>\n";
        }
        out += "</table>\n</nav>\n</header>\n<main>\n";

        // Runs on over all folios and is not reset, like the list of ids it indexes.
        std::size_t pieceIndex = 0;
        // The rungs whose anchor was given: only the first piece of a rung carries the "rung-" id,
        // which has to be unique.
        std::unordered_set<int> anchored;
        for (int number = 1; number <= folioCount; ++number) {
            // The pieces first, to know what the folio holds and how tall it is.
            struct Drawn {
                // The parts of a piece, held back until the folio's scale is known, since the
                // scale is written before and around them.
                std::string id;
                std::string header;
                int headerLines = 1;
                int width = 0;
                int lines = 0;
                std::string body;
                bool anchor = false;
                int rung = 0;
            };
            std::vector<Drawn> drawn;
            // Starts at 1 for the folio's heading.
            int lines = 1;
            int cells = 0;
            for (const FolioPiece& piece : plan.GetPieces(number)) {
                Drawn d;
                d.id = pieceIds[pieceIndex++];
                d.rung = RungNumber(plan, piece);
                d.anchor = anchored.insert(d.rung).second;
                d.header = HeaderHtml(plan, piece, &d.headerLines);
                d.width = SvgPieceWidth(plan, piece);
                // A negative height counts as none, both for the sum and for the size of the
                // drawing.
                d.lines = std::max(piece.lines, 0);
                // Drawn from height 0, as each piece gets an svg element of its own. The drawing
                // asks the links for its operands, and so fills the list that TakeUsed returns
                // below.
                DrawSvgPiece(&d.body, plan, piece, number, 0, links);
                // The 1 is the blank line above the piece, written below as its top margin.
                lines += 1 + d.headerLines + d.lines;
                cells = std::max(cells, d.width);
                drawn.push_back(std::move(d));
            }
            std::vector<std::string> foot;
            std::vector<std::pair<int, std::size_t>> footStarts;
            // Taken after the last piece of the folio, so that all its operands are in. Making the
            // foot lines only looks up rung links and adds no entries to the list.
            for (int entry : links.TakeUsed()) {
                // Notes where each entry's lines begin: if entry 2 has two lines and entry 7 has
                // one, this holds (2,0) and (7,2).
                footStarts.emplace_back(entry, foot.size());
                for (std::string& line : FootLines(xref, entry, number, page.contentCells, links))
                    foot.push_back(std::move(line));
            }
            if (!foot.empty())
                lines += 1 + static_cast<int>(foot.size());
            // Drawn smaller when it would not fit on its page.
            double scale = 1.0;
            // The smaller ratio wins, and starting from 1 nothing is enlarged. A folio 120 lines
            // high on a page of 60 gets 0.5, and its width shrinks by the same factor. The lower
            // bound of 1 keeps the divisions from a zero.
            scale = std::min(scale, static_cast<double>(page.contentLines) / std::max(lines, 1));
            scale = std::min(scale, static_cast<double>(page.contentCells) / std::max(cells, 1));

            // The texts of the folio follow the font size and line height set here; the drawings
            // are scaled by their own width and height.
            out += "<section class=\"folio\" id=\"folio-" + Number(number) +
                   "\" style=\"font-size:" + Px(kFontSize * scale) +
                   ";line-height:" + Px(LH * scale) + "\">\n<h2>Folio " + Number(number) +
                   " <span class=\"band\">band " + Number(BandOf(plan, number) + 1) +
                   "</span></h2>\n";
            for (const Drawn& d : drawn) {
                out += "<div class=\"piece\" id=\"" + d.id +
                       "\" style=\"margin-top:" + Px(LH * scale) + "\">";
                // An empty span holds the second id, since an element can have only one and the
                // div has the piece's.
                if (d.anchor)
                    out += "<span id=\"rung-" + Number(d.rung) + "\"></span>";
                out += "<p class=\"rh\">" + d.header + "</p>\n";
                // The viewBox keeps the full size while width and height are scaled, so the
                // coordinates in the body need no change.
                out += "<svg class=\"ld\" xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" "
                       "aria-label=\"rung " +
                       Number(d.rung) + "\" width=\"" + Px(d.width * CW * scale) + "\" height=\"" +
                       Px(d.lines * LH * scale) + "\" viewBox=\"0 0 " + Number(d.width * CW) + " " +
                       Number(d.lines * LH) + "\">" + d.body + "</svg></div>\n";
            }
            if (!foot.empty()) {
                // The border of the foot is 1 pixel high, so the margin is that much less and the
                // two together make one line, as counted above.
                out += "<div class=\"foot\" style=\"margin-top:" + Px(LH * scale - 1) + "\">";
                std::size_t next = 0;
                for (std::size_t i = 0; i < foot.size(); ++i) {
                    out += "<div class=\"fl\"";
                    // Only the first line of an entry gets its id, the target of the print link.
                    // The starts are in ascending order, so one index is enough.
                    if (next < footStarts.size() && footStarts[next].second == i) {
                        out += " id=\"" + FootId(footStarts[next].first, number) + "\"";
                        ++next;
                    }
                    out += ">" + foot[i] + "</div>";
                }
                out += "</div>\n";
            }
            out += "</section>\n";
            if (!flush())
                return LDOutcome::Failed(LDCause::kCannotWrite);
        }
        out += "</main>\n";

        // The whole cross-reference.
        out += "<section class=\"xref\" id=\"xref\">\n<h2>Cross-reference</h2>\n";
        const auto& entries = xref.Entries();
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const CrossReference::Entry& entry = entries[k];
            // The same number that OperandLinks puts into the screen link, as entries are numbered
            // by their place in this list.
            out += "<div class=\"entry\" id=\"xref-" + Number(static_cast<long long>(k)) +
                   "\"><div class=\"xn\">";
            AppendEscaped(&out, entry.text1);
            out += " - ";
            AppendEscaped(&out, entry.text2);
            out += "</div>";
            for (const CrossReference::Use& use : entry.uses) {
                const std::string href = links.RungHref(use.rung, use.folio);
                out += "<div class=\"use\">On rung ";
                if (!href.empty())
                    out += "<a href=\"" + Escaped(href) + "\">R" + Number(use.rung) + "</a>";
                else
                    out += "R" + Number(use.rung);
                out += " ";
                AppendEscaped(&out, use.what);
                out += "</div>";
            }
            out += "</div>\n";
            // Long lists go out in chunks of 65536 bytes or a little more, cut only between
            // entries.
            if (out.size() >= 65536 && !flush())
                return LDOutcome::Failed(LDCause::kCannotWrite);
        }
        out += "</section>\n</body>\n</html>\n";
        if (!flush())
            return LDOutcome::Failed(LDCause::kCannotWrite);
        return LDOutcome::Done();
    } catch (const std::bad_alloc&) {
        return LDOutcome::Failed(LDCause::kOutOfMemory);
    }
}

// Gathers the document in one string. A failed outcome leaves the string empty, so the caller does
// not get part of a document.
LDOutcome BuildHtmlDocument(const FolioPlan& plan, const CLDConstraint& constraint,
                            const std::string& title, std::string* html) {
    html->clear();
    const LDOutcome outcome =
        WriteHtmlDocument(plan, constraint, title, [html](const std::string& chunk) {
            // An allocation failure here passes through the writer's own handler and comes back as
            // kOutOfMemory; since the function returns true otherwise, kCannotWrite does not
            // occur.
            html->append(chunk);
            return true;
        });
    if (!outcome.Ok())
        html->clear();
    return outcome;
}

namespace {

// Links of a folio's own SVG file: markers and references to the other files, no operands.
class FileLinks : public LDSvgLinks {
  public:
    // Keeps its own copy of the stem, from which the names of the other files are made.
    FileLinks(const std::string& stem, int folios) : m_stem(stem), m_folios(folios) {}
    std::string FolioHref(int folio) override {
        return folio >= 1 && folio <= m_folios ? SvgFolioFileName(m_stem, folio) : std::string();
    }
    // A link leads to the whole file of the folio, as the files have no anchors for rungs; a folio
    // outside the range gives none.
    std::string RungHref(int, int folio) override { return FolioHref(folio); }
    std::string ElementHref(CLDElt*) override { return std::string(); }
    // The answer -1 marks every operand as not listed, for there is no cross-reference in these
    // files to link to.
    int OperandEntry(const char*, const char*) override { return -1; }
    std::vector<Link> OperandLinks(int, int) override { return {}; }

  private:
    std::string m_stem;
    int m_folios;
};

} // namespace

// The number is padded to four digits, so that names sort in folio order up to 9999: stem "plan"
// and folio 7 give "plan-0007.svg". Links between the files use these names, so the files must be
// stored under them.
std::string SvgFolioFileName(const std::string& stem, int folio) {
    char number[16];
    std::snprintf(number, sizeof number, "%04d", folio);
    return stem + "-" + number + ".svg";
}

// Hands each folio to the sink as one complete SVG file, in ascending order. Unlike in the HTML
// document nothing is scaled down: the image grows with its content. When the sink returns false,
// the folios before it have already been delivered.
LDOutcome WriteSvgFolios(const FolioPlan& plan, const CLDConstraint& constraint,
                         const std::string& stem, const LDSvgFolioSink& sink) {
    try {
        const int folioCount = plan.GetFolioCount();
        FileLinks links(stem, folioCount);
        const PageSize page = PageOf(constraint);
        for (int number = 1; number <= folioCount; ++number) {
            // The pieces are drawn first because the size in the opening tag depends on them.
            std::string body;
            int line = 1;
            // At least the width of the page's drawing area; a wider piece widens the image.
            int cells = page.contentCells;
            for (const FolioPiece& piece : plan.GetPieces(number)) {
                CLDRung* rung = plan.GetRung(piece.rung).rung;
                // The header as text: number, comment and label.
                std::string header = "R" + Number(rung->GetNumber());
                if (piece.header == LDRungHeader::kFull) {
                    if (plan.GetShowComment() != 0)
                        header += " (*" + TextOf(rung->GetComment()) + "*)";
                    if (rung->GetLabel() != nullptr)
                        header += std::string(" ") + rung->GetLabel();
                }
                // Leaves a blank line above each piece.
                ++line;
                std::size_t start = 0;
                // Each line of the header becomes a text element of its own. When no line end is
                // left, end is the header's size and start passes it, which ends the loop; a
                // header that ends in a line end still gives a last, empty line.
                do {
                    std::size_t end = header.find('\n', start);
                    if (end == std::string::npos)
                        end = header.size();
                    // In SVG, y is the baseline of the text, here 12 pixels below the top of its
                    // line.
                    body += "<text class=\"t rh\" x=\"0\" y=\"" + Number(line * LH + 12) + "\">";
                    AppendEscaped(&body, header.substr(start, end - start));
                    body += "</text>";
                    ++line;
                    start = end + 1;
                } while (start <= header.size());
                DrawSvgPiece(&body, plan, piece, number, line * LH, links);
                line += std::max(piece.lines, 0);
                cells = std::max(cells, SvgPieceWidth(plan, piece));
            }
            std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                              Number(cells * CW) + "\" height=\"" + Number(line * LH) +
                              "\" viewBox=\"0 0 " + Number(cells * CW) + " " + Number(line * LH) +
                              "\">\n<style>\n" + Css(page) + "</style>\n" +
                              "<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n"
                              "<text class=\"t\" x=\"0\" y=\"12\" font-weight=\"bold\">Folio " +
                              Number(number) + "</text>\n" + body + "\n</svg>\n";
            if (!sink(number, svg))
                return LDOutcome::Failed(LDCause::kCannotWrite);
        }
        return LDOutcome::Done();
    } catch (const std::bad_alloc&) {
        return LDOutcome::Failed(LDCause::kOutOfMemory);
    }
}

// Gathers the files in memory: folio n is at index n - 1, as the folios arrive in ascending order.
// On failure the list is left empty.
LDOutcome BuildSvgFolios(const FolioPlan& plan, const CLDConstraint& constraint,
                         const std::string& stem, std::vector<std::string>* svgs) {
    svgs->clear();
    LDOutcome outcome = WriteSvgFolios(plan, constraint, stem, [svgs](int, const std::string& svg) {
        // A lack of memory is caught here and reported to the writer as a refusal.
        try {
            svgs->push_back(svg);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        }
    });
    if (!outcome.Ok()) {
        svgs->clear();
        // The function above refuses only for lack of memory, so the writer's kCannotWrite is
        // turned back into the real cause.
        if (outcome.cause == LDCause::kCannotWrite)
            outcome = LDOutcome::Failed(LDCause::kOutOfMemory);
    }
    return outcome;
}

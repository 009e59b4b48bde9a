// The ladder drawing of a piece in SVG. Each element draws, on each of its lines, what its text
// drawing puts there: its texts on its text lines, its symbol on its wire line, the vertical run of
// a parallel group on the lines the connection elements carry it through. So every element sits
// in the same column and on the same lines as in the text drawing.
#include "output/SvgPiece.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "elements/ConnectElements.h"
#include "elements/FBlock.h"
#include "elements/FlowElements.h"
#include "elements/Wiring.h"
#include "output/PieceColumn.h"
#include "rung/Branch.h"
#include "rung/Rung.h"
#include "settings/GlyphSettings.h"

namespace {

// Two units run through the code: cells and lines, which count from the piece's left and top edge,
// and drawing units. CW and LH convert the first into the second, and the conversion is done where
// a shape is written, so arguments named cell or line must not be multiplied beforehand.
constexpr int CW = kSvgCellWidth;
constexpr int LH = kSvgLineHeight;
constexpr int kTextBaseline = 12; // from the top of a line

// Windows-1252 characters of the bytes 0x80 to 0x9F; 0 where the code page has none.
const unsigned short kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Characters outside ASCII leave as numeric references, so 0x20AC is written as &#x20AC;. The
// longest result, eight hex digits, takes 12 characters and fits the buffer.
void AppendCodePoint(std::string* out, unsigned code) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "&#x%X;", code);
    out->append(buffer);
}

// The byte table in force for the text being escaped on this thread; null means that bytes from
// 0x80 up are read as Windows-1252. LDTextBytesScope sets and restores it, and being thread-local
// it keeps writers on different threads from changing each other's table.
thread_local const LDTextBytes* t_pTextBytes = nullptr;

// The length of the valid UTF-8 sequence of a character of several bytes at text[0], 0 when none
// begins there (overlong forms, surrogates and code points past U+10FFFF are not valid).
std::size_t Utf8Sequence(const unsigned char* text, std::size_t length) {
    // The caller must pass at least one byte. Only the second byte has a range that depends on the
    // first, held in low and high; for example E2 82 AC gives n = 3, 82 lies within 80 to BF, AC
    // passes the loop, and the result is 3.
    const unsigned char c = text[0];
    std::size_t n = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    // C0 and C1 are left out because they could only begin overlong forms.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // After E0 a second byte below A0 would be overlong, and after ED one above 9F would be a
        // surrogate.
        low = c == 0xE0 ? 0xA0 : 0x80;
        high = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        // After F0 a second byte below 90 would be overlong, and after F4 one above 8F would pass
        // U+10FFFF.
        low = c == 0xF0 ? 0x90 : 0x80;
        high = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length is tested first, so that text[1] is not read when the sequence is cut off by the
    // end of the text.
    if (length < n || text[1] < low || text[1] > high)
        return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (text[i] < 0x80 || text[i] > 0xBF)
            return 0;
    return n;
}

// Bytes shown as UTF-8 and nothing else.
const LDTextBytes& Utf8Bytes() {
    // Built once, on the first call, and shared by reference afterwards.
    static const LDTextBytes utf8 = [] {
        LDTextBytes bytes;
        bytes.utf8 = true;
        return bytes;
    }();
    return utf8;
}

// Each byte is tried in a fixed order: its mapping in the table, the five markup characters, a
// UTF-8 sequence, and last the fallback for single bytes. With no table, byte 80 becomes &#x20AC;,
// byte 81, which the code page lacks, becomes &#xFFFD;, and byte E9 becomes &#xE9;.
void AppendEscapedText(std::string* out, const char* text, std::size_t length, bool lineBreaks,
                       const LDTextBytes* shown) {
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The mapping comes before the markup test, so a mapped '<' shows what it stands for. The
        // replacement is escaped in its turn, because it may itself hold markup characters; it is
        // read with the UTF-8 table and not with the current one, which could map its bytes again.
        if (shown != nullptr && shown->mapped[c]) {
            // What the byte stands for is a character in UTF-8.
            AppendEscapedText(out, shown->standsFor[c].data(), shown->standsFor[c].size(),
                              lineBreaks, &Utf8Bytes());
            continue;
        }
        switch (c) {
        case '<': out->append("&lt;"); continue;
        case '>': out->append("&gt;"); continue;
        case '&': out->append("&amp;"); continue;
        case '"': out->append("&quot;"); continue;
        case '\'': out->append("&#39;"); continue;
        default: break;
        }
        // A byte that begins no valid sequence is not dropped: it falls through and is shown as a
        // single Windows-1252 character.
        if (c >= 0x80 && shown != nullptr && shown->utf8) {
            const std::size_t n =
                Utf8Sequence(reinterpret_cast<const unsigned char*>(text) + i, length - i);
            if (n != 0) {
                out->append(text + i, n);
                // The loop's own increment steps over the last byte of the sequence.
                i += n - 1;
                continue;
            }
        }
        // XML 1.0 forbids most control characters even as numeric references, so they are replaced
        // by visible pictures: a tab becomes &#x2409; unless lineBreaks keeps it. A carriage
        // return is replaced in both modes.
        if (lineBreaks && (c == '\n' || c == '\t'))
            out->push_back(static_cast<char>(c));
        else if (c < 0x20)
            AppendCodePoint(out, 0x2400u + c); // the control picture of the character
        else if (c == 0x7F)
            AppendCodePoint(out, 0x2421u);
        else if (c < 0x80)
            out->push_back(static_cast<char>(c));
        else if (c < 0xA0)
            AppendCodePoint(out, kCp1252High[c - 0x80] != 0 ? kCp1252High[c - 0x80] : 0xFFFDu);
        else
            AppendCodePoint(out, c);
    }
}

// Takes the table of the current thread at the moment of the call, so the text is read as the
// innermost LDTextBytesScope says.
void AppendEscapedText(std::string* out, const char* text, std::size_t length, bool lineBreaks) {
    AppendEscapedText(out, text, length, lineBreaks, t_pTextBytes);
}

// The part of a text that goes on its index-th line, 32 bytes to a line. A text of 40 bytes gives
// bytes 0 to 31 for index 0, bytes 32 to 39 for index 1 and an empty string for index 2; a null
// text or a negative index gives an empty string too.
std::string Slice(const char* text, int index) {
    if (text == nullptr || index < 0)
        return std::string();
    const std::size_t length = std::strlen(text);
    const std::size_t begin = static_cast<std::size_t>(index) * 32;
    return begin < length ? std::string(text + begin, std::min<std::size_t>(32, length - begin))
                          : std::string();
}

// Kind 15 is not among them. Kind 16 counts as a contact for its texts, but Line draws only a wire
// for it.
bool IsContact(int kind) {
    return (kind >= 11 && kind <= 14) || kind == 16;
}
// The range must stay contiguous from 5, because Line picks the coil's letter with code - 5.
bool IsCoil(int kind) {
    return kind >= 5 && kind <= 10;
}
// The kinds whose two text lines are both shown as a linked operand above the symbol.
bool IsPlain(int kind) {
    return IsContact(kind) || IsCoil(kind);
}

// Gives 0 for null and for kinds that are not connection points. Line draws type 1 with a line
// going down from the wire, type 2 with one going up and type 3 with both. The kind must be tested
// before each static_cast, which checks nothing itself.
int ConnectTypeOf(CLDElt* e) {
    if (e == nullptr)
        return 0;
    if (e->GetKind() == kKindConnect)
        return static_cast<CLDEltConnect*>(e)->GetConnectType();
    if (e->GetKind() == kKindConnectEnd)
        return static_cast<CLDEltConnectEnd*>(e)->GetConnectType();
    return 0;
}

// Whether a connection element carries the vertical line of its group through its text lines
// (types 2 and 3 of the opening and closing points, and every vertical connection).
bool CarriesVertical(CLDElt* e) {
    // Type 1 does not count: its vertical begins at its own wire and goes down, so nothing crosses
    // the text lines above it.
    if (e == nullptr)
        return false;
    if (e->GetKind() == kKindConnectVert)
        return true;
    const int type = ConnectTypeOf(e);
    return (e->GetKind() == kKindConnect || e->GetKind() == kKindConnectEnd) &&
           (type == 2 || type == 3);
}

// Draws one piece and is then dropped. Draw places the columns, DrawColumn walks the rows of each,
// Line draws one line of one element, and Block takes over for function blocks. The output, the
// piece and the links are held by reference and must outlive the object. The lines of a block must
// come from top to bottom, since PinAt counts on from the line before.
class PieceDrawer {
  public:
    PieceDrawer(std::string* out, const FolioPlan& plan, const FolioPiece& piece, int folio,
                int top, LDSvgLinks& links)
        : m_out(*out), m_piece(piece), m_rung(plan.GetRung(piece.rung)), m_folio(folio),
          m_ctx(plan.GetContext()), m_top(top), m_links(links) {
        // With a character width of 1 the elements measure themselves in cells, the unit of the
        // rung's column widths. Only this object's copy of the context is changed, not the plan's.
        m_ctx.CharWidth = 1;
    }

    void Draw() {
        if (m_piece.firstColumn < 0 || m_piece.endRow <= m_piece.firstRow)
            return;
        const LDPlanSpan<int> right = m_rung.right;
        // right holds the running right edge of each column, so the edge of the column before the
        // piece is what has to be taken off. With widths 1, 5 and 5 the edges are 1, 6 and 11; for
        // a piece that begins at column 2, origin is 6 and x0 is left + 11 - 5 - 6 = left.
        const long long origin =
            m_piece.firstColumn > 0 ? right[static_cast<std::size_t>(m_piece.firstColumn - 1)] : 0;
        const int left = SvgLeftMargin(m_piece);
        for (int column = m_piece.firstColumn; column < m_piece.endColumn; ++column) {
            const int width = m_rung.width[static_cast<std::size_t>(column)];
            const long long x0 = static_cast<long long>(left) +
                                 right[static_cast<std::size_t>(column)] - width - origin;
            DrawColumn(column, static_cast<int>(x0), width);
        }
    }

  private:
    // Walks the piece's rows down one column as the text drawing places them: a row starts at
    // its top line, or lower where the row above reaches further down in this column; between
    // the bottom of an element and the next row, a vertical line from below goes on up.
    void DrawColumn(int column, int x0, int w) {
        const int reference = m_ctx.ShowReference != 0 ? 1 : 0;
        for (LDPieceColumn at(m_rung, m_piece, column, reference); !at.AtEnd(); at.Next()) {
            // Starts only grow on the way down, so once a row begins below the piece no later one
            // can be within it.
            if (at.Start() >= m_piece.lines)
                break;
            const int r = at.Row();
            const auto ri = static_cast<std::size_t>(r);
            // A row may have no element in this column; the walk still goes on, because the rows
            // beneath can have one.
            CLDElt* e = m_rung.rows[ri]->GetElementAt(column);
            if (e == nullptr)
                continue;
            const int t1 = m_rung.text1[ri];
            const int t2 = m_rung.text2[ri];
            const int h = at.Symbol();
            const int s = static_cast<int>(at.Start());
            for (int k = 0; k < t1; ++k)
                Line(e, r, column, kLineText1, k, x0, w, s + k);
            for (int k = 0; k < t2; ++k)
                Line(e, r, column, kLineText2, k, x0, w, s + t1 + k);
            for (int k = 0; k < h; ++k)
                Line(e, r, column, kLineSymbol, k, x0, w, s + t1 + t2 + k);
            if (reference != 0)
                Line(e, r, column, kLineReference, 0, x0, w, s + t1 + t2 + h);
            if (at.HasNext() && LinksUp(m_rung.rows[ri + 1]->GetElementAt(column))) {
                const long long next = at.NextStart();
                for (long long v = at.Bottom(); v < next && v < m_piece.lines; ++v)
                    VLine(x0 * CW + CW / 2.0, Y(static_cast<int>(v)), Y(static_cast<int>(v)) + LH,
                          "w");
            }
        }
    }

    // Whether a vertical line goes on up from the element into the lines above it: the points
    // of a group that a line reaches from above, and a vertical run crossing the row.
    static bool LinksUp(CLDElt* e) { return CarriesVertical(e); }

    // Turns a line of the piece into the vertical position of its upper edge in the drawing.
    int Y(int line) const { return m_top + line * LH; }

    // An empty or reversed span draws nothing. Callers rely on this, for instance where a pin's
    // text fills its whole side and leaves no room for wire.
    void HLine(double x1, double x2, double y, const char* cls) {
        if (x2 <= x1)
            return;
        Printf("<line class=\"%s\" x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\"/>", cls, x1, y, x2, y);
    }
    void VLine(double x, double y1, double y2, const char* cls) {
        Printf("<line class=\"%s\" x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\"/>", cls, x, y1, x, y2);
    }
    // For short shapes with numbers and fixed class names only: what passes 255 characters is cut
    // off. Labels, operand texts and links must go through the escaping functions instead, which
    // also have no length limit.
    void Printf(const char* format, ...) {
        char buffer[256];
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        // vsnprintf returns the length the full text would have had, which can be more than the
        // buffer holds.
        if (n > 0)
            m_out.append(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof buffer - 1)));
    }

    // A text at a cell, exactly as many cells wide as it has characters.
    void Text(int cell, int line, const std::string& text, const char* cls) {
        // Spaces at the ends are taken off and the leading ones are put into x, since SVG by
        // default drops them and textLength would then stretch the remaining characters. "  AB "
        // at cell 10 is written at cell 12, two cells wide. A blank text writes nothing.
        std::size_t begin = text.find_first_not_of(' ');
        if (begin == std::string::npos)
            return;
        const std::size_t end = text.find_last_not_of(' ') + 1;
        Printf("<text class=\"%s\" x=\"%d\" y=\"%d\" textLength=\"%d\">", cls,
               (cell + static_cast<int>(begin)) * CW, Y(line) + kTextBaseline,
               static_cast<int>(end - begin) * CW);
        AppendEscaped(&m_out, text.data() + begin, end - begin);
        m_out.append("</text>");
    }

    // An operand's text, linked to its cross-reference entry when it has one.
    void OperandText(int cell, int line, const std::string& text, const char* text1,
                     const char* text2) {
        // The entry is looked up by both of the operand's texts, even though only a slice of one
        // of them is drawn here. If either is null there is no entry and the text is written
        // plain.
        const int entry =
            text1 != nullptr && text2 != nullptr ? m_links.OperandEntry(text1, text2) : -1;
        const std::vector<LDSvgLinks::Link> links =
            entry >= 0 ? m_links.OperandLinks(entry, m_folio) : std::vector<LDSvgLinks::Link>();
        if (links.empty()) {
            Text(cell, line, text, "t");
            return;
        }
        // With several links the same text is written once per link at the same cell, each in its
        // own anchor, and the link's class tells them apart.
        for (const LDSvgLinks::Link& link : links) {
            m_out.append("<a class=\"");
            m_out.append(link.cssClass);
            m_out.append("\" href=\"");
            // A link target is not text of the program, so it is escaped as UTF-8 whatever table
            // is in force; a mapped byte would otherwise change where it leads.
            AppendEscapedUtf8(&m_out, link.href);
            m_out.append("\">");
            Text(cell, line, text, "t op");
            m_out.append("</a>");
        }
    }

    // Opens the anchor only. The caller must append the closing tag itself, under the same test
    // for an empty href.
    void LinkOpen(const std::string& href) {
        m_out.append("<a href=\"");
        AppendEscapedUtf8(&m_out, href);
        m_out.append("\">");
    }

    // One line of one element: what its DrawLine draws there.
    void Line(CLDElt* e, int r, int column, int kind, int index, int x0, int w, int line) {
        // Rows can reach past the end of the piece; their lines from there on are left out.
        if (line >= m_piece.lines)
            return;
        const double px = x0 * CW;
        const double right = (x0 + w) * CW;
        const double y = Y(line);
        const double yc = y + LH / 2.0;
        const double xc = px + CW / 2.0;
        const int code = e->GetKind();
        // The first symbol line is the one that carries the wire; markers and most symbols are
        // drawn on it alone.
        const bool wire = kind == kLineSymbol && index == 0;
        // Done before the branch for blocks, which returns, so that a block at the edge of a piece
        // gets its markers as well.
        if (wire)
            Markers(e, r, column, x0, w, line);
        if (code == kKindFBlock) {
            Block(static_cast<CLDFBlock*>(e), kind, index, x0, w, line, m_rung.SymbolAt(r, column));
            return;
        }
        switch (kind) {
        case kLineText1:
        case kLineText2: {
            // On its text lines a connection element shows the passing vertical in place of any
            // text, whatever the text settings are.
            if (CarriesVertical(e)) {
                VLine(xc, y, y + LH, "w");
                return;
            }
            const bool first = kind == kLineText1;
            const int show = first ? m_ctx.ShowText1 : m_ctx.ShowText2;
            if (show != 1)
                return;
            if (IsPlain(code)) {
                // A jump's first text is not shown on these lines, because it is the label written
                // beside the arrow on the wire line.
                OperandText(x0, line, Slice(first ? e->GetText1() : e->GetText2(), index),
                            e->GetText1(), e->GetText2());
            } else if (code == kKindJump && !first) {
                Text(x0, line, Slice(e->GetText2(), index), "t");
            }
            return;
        }
        case kLineReference: {
            int start = x0;
            // The row below is looked up in the whole rung and not only in the piece, so the
            // vertical is also drawn under the last row of a piece when the rung goes on in
            // another.
            const auto below = static_cast<std::size_t>(r) + 1;
            if (below < m_rung.rows.size() && LinksUp(m_rung.rows[below]->GetElementAt(column))) {
                VLine(xc, y, y + LH, "w");
                // The vertical takes the middle of the first cell, so the text moves one cell to
                // the right to stay off it.
                ++start;
            }
            if (CLDElt* next = e->GetSameOperand()) {
                char text[24];
                std::snprintf(text, sizeof text, "*R%d", next->GetRung());
                const std::string href = m_links.ElementHref(next);
                if (!href.empty())
                    LinkOpen(href);
                Text(start, line, text, "t ref");
                if (!href.empty())
                    m_out.append("</a>");
            }
            return;
        }
        default: break;
        }
        // Symbol lines.
        if (!wire) {
            // Below its wire a point carries the vertical on down, but not on the group's lowest
            // row (type 2).
            const bool point = code == kKindConnect || code == kKindConnectEnd;
            if ((point && ConnectTypeOf(e) != 2) || code == kKindConnectVert)
                VLine(xc, y, y + LH, "w");
            return;
        }
        switch (code) {
        // The rail and the wire begin at the middle of the cell, so the wire leaves from the rail
        // itself.
        case kKindPowerLeft:
            VLine(xc, y, y + LH, "rail");
            HLine(xc, right, yc, "w");
            return;
        case kKindEndOfRung: VLine(xc, y, y + LH, "rail"); return;
        case kKindReturn:
            Printf("<path class=\"ret\" d=\"M%g %gl-6 -5v10z\"/>", px + CW, yc);
            Text(x0 + 1, line, "RET", "t sym");
            return;
        case kKindJump: {
            Printf("<path class=\"jmp\" d=\"M%g %gl6 5l-6 5z\"/>", px, yc - 5);
            // The arrow takes the first two cells, and the label gets what is left of the wider of
            // its own span and the column. A span of 12 in a column of 5 leaves 10 characters.
            const int span = std::max(e->GetText1Span(m_ctx.CharWidth), w) - 2;
            const std::string label = e->GetText1() != nullptr ? e->GetText1() : "";
            const std::string href = m_links.LabelHref(e->GetText1());
            if (!href.empty())
                LinkOpen(href);
            // A negative count turned into size_t would become huge and let the whole label
            // through, so it is raised to 0 first.
            Text(x0 + 2, line, label.substr(0, static_cast<std::size_t>(std::max(span, 0))),
                 "t lbl");
            if (!href.empty())
                m_out.append("</a>");
            return;
        }
        case kKindSynchro:
            if (!IsBlankSynchro(e))
                HLine(px, right, yc, "w");
            return;
        case kKindConnectHor: HLine(px, right, yc, "w"); return;
        case kKindConnect:
        case kKindConnectEnd: {
            const int type = ConnectTypeOf(e);
            if (type == 2 || type == 3)
                VLine(xc, y, yc, "w");
            if (type == 1 || type == 3)
                VLine(xc, yc, y + LH, "w");
            // An opening point takes a wire from the left only for type 1, and goes on to the
            // right in any case. A closing point always has the wire from the left, but goes on
            // only if the next cell holds something other than nothing or a blank.
            bool onward = true;
            if (code == kKindConnect) {
                if (type == 1)
                    HLine(px, xc, yc, "w");
            } else {
                HLine(px, xc, yc, "w");
                const int next = FollowerOf(m_rung.rows[static_cast<std::size_t>(r)]->GetCellAt(column + 1));
                onward = next != kFollowNone && next != kFollowBlank;
            }
            if (onward)
                HLine(xc, right, yc, "w");
            // SVG paints in document order, so the dot is written last to lie over the lines that
            // meet in it.
            Printf("<circle class=\"node\" cx=\"%g\" cy=\"%g\" r=\"2\"/>", xc, yc);
            return;
        }
        case kKindConnectVert:
            VLine(xc, y, y + LH, "w");
            // A vertical run has no wire to its left; one leaves to the right only for a follower
            // of this one class.
            if (FollowerOf(m_rung.rows[static_cast<std::size_t>(r)]->GetCellAt(column + 1)) ==
                kFollowOther)
                HLine(xc, right, yc, "w");
            return;
        default: break;
        }
        if (IsContact(code)) {
            if (code == 16) {
                HLine(px, right, yc, "w");
                return;
            }
            // The two bars stand in the middle of the column's second and fourth cells, which
            // leaves the third, x0 + 2, for a letter. The wire after them runs on to the column's
            // right edge, however wide the texts have made it.
            const double a = px + 1.5 * CW;
            const double b = px + 3.5 * CW;
            HLine(px, a, yc, "w");
            HLine(b, right, yc, "w");
            VLine(a, y + 2, y + LH - 2, "ct");
            VLine(b, y + 2, y + LH - 2, "ct");
            if (code == 12)
                Printf("<line class=\"ct\" x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\"/>", a + 1,
                       y + LH - 3, b - 1, y + 3);
            else if (code == 13 || code == 14)
                Text(x0 + 2, line, code == 13 ? "P" : "N", "t in");
            return;
        }
        if (IsCoil(code)) {
            const double a = px + 1.5 * CW;
            const double b = px + 3.5 * CW;
            HLine(px, a - 2, yc, "w");
            HLine(b + 2, right, yc, "w");
            // The two curves bow outward by 3 units, half the offset of their control points. The
            // left one reaches a - 1, so the wire stops just before it at a - 2, and the right
            // side mirrors this.
            Printf("<path class=\"cl\" d=\"M%g %gq-6 6 0 12M%g %gq6 6 0 12\"/>", a + 2, y + 2,
                   b - 2, y + 2);
            // Indexed by code - 5: kind 8 gives entry 3, "N". Kind 5 has no letter, and the slash
            // of kind 6 is drawn as a line, so their entries only keep the places.
            static const char* const kLetters[] = {"", "/", "R", "N", "S", "P"};
            if (code == 6)
                Printf("<line class=\"cl\" x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\"/>", a + 2,
                       y + LH - 3, b - 2, y + 3);
            else if (code > 6)
                Text(x0 + 2, line, kLetters[code - 5], "t in");
            return;
        }
        // Any other element draws its wire line as the text drawing's hyphens.
        HLine(px, right, yc, "w");
    }

    // The previous marker left of the piece's first column, the follow marker right of its last,
    // as the plan gives them for the row.
    void Markers(CLDElt*, int r, int column, int x0, int w, int line) {
        const FolioMarker* markers = m_piece.MarkersOf(r);
        if (markers == nullptr)
            return;
        const int digits = g_Glyphs.DigitForFollowPrevious;
        const double yc = Y(line) + LH / 2.0;
        // Column 0 is excluded because a piece that starts there has no left margin to hold a
        // marker.
        if (column == m_piece.firstColumn && column != 0 &&
            markers->previous != FolioMarker::kNone) {
            Marker(markers->previous, digits, 0, line, false);
            HLine((digits + 1) * CW + 6.0, x0 * CW, yc, "w");
        }
        if (column + 1 == m_piece.endColumn && markers->follow >= 0) {
            // Four units of wire lead from the column's edge to the tail of the arrow, which
            // Marker places at the same offset.
            HLine((x0 + w) * CW, (x0 + w) * CW + 4.0, yc, "w");
            Marker(markers->follow, digits, x0 + w, line, true);
        }
    }

    void Marker(int folio, int digits, int cell, int line, bool follow) {
        char number[32];
        // Pads with zeros, so folio 12 with 4 digits shows as 0012. A negative width would ask
        // printf for left alignment, hence the lower limit of 0.
        std::snprintf(number, sizeof number, "%0*d", std::max(digits, 0), folio);
        // A folio number below 1 is still shown, but without a link.
        const std::string href = folio >= 1 ? m_links.FolioHref(folio) : std::string();
        if (!href.empty())
            LinkOpen(href);
        const double yc = Y(line) + LH / 2.0;
        if (follow) {
            const double x = cell * CW + 4.0;
            Printf("<path class=\"mk\" d=\"M%g %gl6 5l-6 5z\"/>", x, yc - 5);
            Text(cell + 2, line, number, "t mkt");
        } else {
            Text(0, line, number, "t mkt");
            // The arrow points left and spans 6 units starting one cell after the number's digits;
            // Markers begins the wire at its right-hand side, with the same sum.
            const double x = (digits + 1) * CW + 6.0;
            Printf("<path class=\"mk\" d=\"M%g %gl-6 5l6 5z\"/>", x, yc - 5);
        }
        if (!href.empty())
            m_out.append("</a>");
    }

    // A function block: the line above the box with its second text, the top border, the first
    // text inside, the pin rows with their labels inside and their texts outside, the bottom
    // border; the wire passes through on the first pin row.
    void Block(CLDFBlock* fb, int kind, int r, int x0, int w, int line, int h) {
        // From the left come the input texts, a two-cell stub, the border cell, the inside, the
        // other border and the output side. With x0 = 0, inSide = 8 and box = 10 the borders lie
        // in cells 10 and 21, and the inside covers cells 11 to 20.
        const int inSide = fb->GetInputSideWidth();
        const int outSide = fb->GetOutputSideWidth();
        const int box = fb->GetBoxWidth(m_ctx.PinTextChoice);
        const int width = fb->GetWidth(m_ctx);
        const double y = Y(line);
        const double yc = y + LH / 2.0;
        const double bl = (x0 + inSide + 2 + 0.5) * CW;       // left border, middle of its cell
        const double br = (x0 + inSide + 3 + box + 0.5) * CW; // right border
        const int inside = x0 + inSide + 3;
        // The block's own texts are an operand like any element's.
        auto centred = [&](const std::string& part) {
            OperandText(inside + (box - static_cast<int>(part.size())) / 2, line, part,
                        fb->GetText1(), fb->GetText2());
        };
        switch (kind) {
        case kLineText1: {
            const char* type = fb->GetText2();
            // The second text appears only on the lowest line above the box, and not at all when
            // it begins with a digit.
            if (r == fb->GetText1Lines() - 1 && m_ctx.ShowText2 != 0 && type != nullptr &&
                *type != '\0' && !(*type >= '0' && *type <= '9'))
                centred(Slice(type, r));
            return;
        }
        case kLineText2:
            // The top border lies at mid-height of its line, and the sides start from there; the
            // bottom border further down mirrors this.
            if (r == 0) {
                HLine(bl, br, yc, "fb");
                VLine(bl, yc, y + LH, "fb");
                VLine(br, yc, y + LH, "fb");
                return;
            }
            VLine(bl, y, y + LH, "fb");
            VLine(br, y, y + LH, "fb");
            // Row 0 is the border, so the slices of the first text start at row 1.
            if (m_ctx.ShowText1 != 0 && fb->GetText1() != nullptr)
                centred(Slice(fb->GetText1(), r - 1));
            return;
        case kLineReference:
            if (CLDElt* next = fb->GetSameOperand()) {
                char text[24];
                std::snprintf(text, sizeof text, "*R%d", next->GetRung());
                Text(x0, line, text, "t ref");
            }
            return;
        default: break;
        }
        if (r >= h)
            return;
        // The last symbol line is the border alone and shows no pins.
        if (r == h - 1) {
            VLine(bl, y, yc, "fb");
            VLine(br, y, yc, "fb");
            HLine(bl, br, yc, "fb");
            return;
        }
        VLine(bl, y, y + LH, "fb");
        VLine(br, y, y + LH, "fb");
        // Both sides must be asked on each pin line, inputs first: PinAt keeps the state of the
        // line before and notes the block on the call for outputs.
        const PinRow in = PinAt(fb, 1, r);
        const PinRow out = PinAt(fb, 0, r);
        CLDInputOutput* input = fb->GetInput(in.index);
        CLDInputOutput* output = fb->GetOutput(out.index);
        const std::string inText = Outer(input, in);
        const std::string outText = Outer(output, out);
        const int nt = static_cast<int>(inText.size());
        if (r == 0) {
            // The wire runs up to the first input's text and on from the first output's text.
            const int no = static_cast<int>(outText.size());
            // Input texts end against the box's stub and output texts start at their side. With
            // inSide 8 and a 4-character input text, the wire covers cells 0 to 3, the text 4 to
            // 7, and the stub goes from cell 8 to the border.
            HLine(x0 * CW, (x0 + inSide - nt) * CW, yc, "w");
            HLine((x0 + inSide) * CW, bl, yc, "w");
            HLine(br, (x0 + width - outSide) * CW, yc, "w");
            HLine((x0 + width - outSide + no) * CW, (x0 + w) * CW, yc, "w");
        } else {
            // Other pin lines get just the short stub, and only where the pin's first text stands.
            if (input != nullptr && in.part == 1)
                HLine((x0 + inSide) * CW, bl, yc, "pin");
            if (output != nullptr && out.part == 1)
                HLine(br, (x0 + inSide + box + 6) * CW, yc, "pin");
        }
        if (input != nullptr)
            PinText(x0 + inSide - nt, line, inText, input, in.part);
        if (output != nullptr)
            PinText(x0 + width - outSide, line, outText, output, out.part);
        const char* inLabel =
            input != nullptr && in.part == 1 ? input->GetLabel(m_ctx.PinTextChoice) : nullptr;
        const char* outLabel =
            output != nullptr && out.part == 1 ? output->GetLabel(m_ctx.PinTextChoice) : nullptr;
        if (inLabel != nullptr)
            Text(inside, line, inLabel, "t pl");
        if (outLabel != nullptr) {
            const int n = static_cast<int>(std::strlen(outLabel));
            // Output labels are set against the right end of the inside: a 2-character label in a
            // box of 10 starts 8 cells in.
            Text(inside + box - n, line, outLabel, "t pl");
        }
    }

    // A pin's index, the text of it that the line shows (1 for the first) and which 32-byte slice
    // of that text it is. Index -1 means no pin.
    struct PinRow {
        int index = -1;
        int part = 0;
        int offset = 0;
    };

    // The pin of a side at a symbol line, with the line's place within the pin's part. The rows
    // of a block are drawn top to bottom, so the place counts on from the row above.
    PinRow PinAt(CLDFBlock* fb, int input, int r) {
        PinRow& last = input != 0 ? m_lastIn : m_lastOut;
        // The line is set in a copy, so the context the other methods use stays unchanged.
        LDDrawContext ctx = m_ctx;
        ctx.LineIndex = r;
        PinRow at;
        fb->FindPinAtRow(ctx, input, &at.index, &at.part);
        // The same pin and part as on the line above means the next slice: three such lines in a
        // row get offsets 0, 1 and 2. Row 0 starts at 0 in any case, so nothing carries over from
        // a block drawn earlier.
        if (at.index != -1 && m_lastBlock == fb && last.index == at.index && last.part == at.part &&
            r > 0)
            at.offset = last.offset + 1;
        last = at;
        // Noted only on the second call of a line, so that both sides compare with the block of
        // the line before.
        if (input == 0)
            m_lastBlock = fb;
        return at;
    }

    // Part 1 takes the pin's first text and any other part its second, each under its own setting.
    // The result is empty without a pin, so its length can go straight into the wire's arithmetic.
    std::string Outer(CLDInputOutput* pin, const PinRow& at) const {
        if (pin == nullptr)
            return std::string();
        if (at.part == 1)
            return m_ctx.ShowText1 != 0 ? Slice(pin->GetText1(), at.offset) : std::string();
        return m_ctx.ShowText2 != 0 ? Slice(pin->GetText2(), at.offset) : std::string();
    }

    void PinText(int cell, int line, const std::string& text, CLDInputOutput* pin, int) {
        if (text.empty())
            return;
        // The pin's full texts are the key for the link, though only a slice is shown.
        OperandText(cell, line, text, pin->GetText1(), pin->GetText2());
    }

    std::string& m_out;
    const FolioPiece& m_piece;
    const RungMeasure m_rung; // a view of the plan
    int m_folio;
    LDDrawContext m_ctx;
    int m_top;
    LDSvgLinks& m_links;
    CLDFBlock* m_lastBlock = nullptr;
    PinRow m_lastIn;
    PinRow m_lastOut;
};

} // namespace

// Reads the bytes by the thread's current table and turns line breaks and tabs into visible
// pictures.
void AppendEscaped(std::string* out, const char* text, std::size_t length) {
    AppendEscapedText(out, text, length, false);
}

void AppendEscaped(std::string* out, const std::string& text) {
    AppendEscapedText(out, text.data(), text.size(), false);
}

void AppendEscapedLines(std::string* out, const std::string& text) {
    AppendEscapedText(out, text.data(), text.size(), true);
}

// Leaves the thread's table aside, for strings the writer itself holds in UTF-8, such as links.
void AppendEscapedUtf8(std::string* out, const std::string& text) {
    AppendEscapedText(out, text.data(), text.size(), false, &Utf8Bytes());
}

// Keeps only the pointer, so the table must outlive the scope. The previous one is remembered, so
// scopes can nest if they end in reverse order on the thread that made them.
LDTextBytesScope::LDTextBytesScope(const LDTextBytes* bytes) : m_pBefore(t_pTextBytes) {
    t_pTextBytes = bytes;
}

LDTextBytesScope::~LDTextBytesScope() {
    t_pTextBytes = m_pBefore;
}

// In cells. With 4 digits it is 7: four for the number, and three for a gap, the arrow and the
// wire into the piece. It must agree with the test in Markers, which draws no previous marker at
// column 0.
int SvgLeftMargin(const FolioPiece& piece) {
    return piece.firstColumn > 0 ? g_Glyphs.DigitForFollowPrevious + 3 : 0;
}

// Reserved for every piece, whether or not a row has a follow marker: two cells for wire and
// arrow, the digits, and one cell to spare.
int SvgRightMargin() {
    return g_Glyphs.DigitForFollowPrevious + 3;
}

// The width in cells, margins included; a piece without columns has only the margins. With right
// edges 1, 6 and 11 and 4 digits, a piece of column 2 alone takes 11 - 6 + 7 + 7 = 19. The sum is
// made in long long and capped at 16777216 before it is narrowed.
int SvgPieceWidth(const FolioPlan& plan, const FolioPiece& piece) {
    long long cells = 0;
    if (piece.firstColumn >= 0 && piece.endColumn > piece.firstColumn) {
        const LDPlanSpan<int> right = plan.GetRung(piece.rung).right;
        cells =
            static_cast<long long>(right[static_cast<std::size_t>(piece.endColumn - 1)]) -
            (piece.firstColumn > 0 ? right[static_cast<std::size_t>(piece.firstColumn - 1)] : 0);
    }
    cells += SvgLeftMargin(piece) + SvgRightMargin();
    return static_cast<int>(std::min<long long>(cells, 1 << 24));
}

void DrawSvgPiece(std::string* out, const FolioPlan& plan, const FolioPiece& piece, int folio,
                  int top, LDSvgLinks& links) {
    // A new drawer for each piece, so no pin state passes from one piece to the next.
    PieceDrawer(out, plan, piece, folio, top, links).Draw();
}

#include "elements/Element.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "elements/ConnectElements.h"
#include "elements/FBlock.h"
#include "elements/FlowElements.h"
#include "settings/GlyphSettings.h"

namespace {

// The text widths of an element whose texts have these lengths (a line shows at most 32
// characters; a second text takes a cell more), at least its symbol's width.
int Text1WidthOf(std::size_t length, int minSymbol) {
    return std::max(length <= 32 ? static_cast<int>(length) : 32, minSymbol);
}

int Text2WidthOf(std::size_t length, int minSymbol) {
    return std::max(length <= 32 ? static_cast<int>(length) + 1 : 32, minSymbol);
}

// Stores a copy of a text; a null or empty text is refused and the old one kept.
template <class Text>
int StoreNonEmpty(Text* slot, const char* text) {
    if (text == nullptr || *text == '\0')
        return 0;
    *slot = std::string_view(text);
    return 1;
}

// The characters of text line `index` (32 characters a line) of a text when a drawing shows it:
// the switch equals 1, characters take room and the text reaches that line; otherwise none. Like
// a zero-terminated copy of the line, the characters end at a zero one.
template <class Text>
std::string_view ShownLine(const Text& text, int show, int charWidth, int index) {
    constexpr std::size_t kChars = 32;
    if (charWidth == 0 || !text || show != 1 || index < 0)
        return std::string_view();
    const std::string_view all = *text;
    if (static_cast<std::size_t>(index) > all.size() / kChars)
        return std::string_view();
    const std::string_view line = all.substr(static_cast<std::size_t>(index) * kChars, kChars);
    const void* zero = std::memchr(line.data(), '\0', line.size());
    return zero != nullptr ? line.substr(0, static_cast<std::size_t>(
                                                static_cast<const char*>(zero) - line.data()))
                           : line;
}

// The cell writer of AppendCells for a text of n characters (none is zero). Blanks, the usual
// case, are one append; a text at width 2 or more is written in place, CodeText glyphs first.
// Room for n characters at the end of a line, written through the pointer returned.
char* Extend(std::string* line, std::size_t n) {
    const std::size_t at = line->size();
    line->resize(at + n);
    return &(*line)[at];
}

char* Extend(LDLineCursor* line, std::size_t n) {
    char* at = line->at;
    line->at += n;
    return at;
}

template <class Out>
int AppendTextCells(Out* line, const char* text, std::size_t n, int charWidth, int span) {
    if (line == nullptr)
        return 0;
    if (charWidth < 1)
        return 1; // no position can hold a character
    if (span <= 0)
        return 1;
    const LDGlyphTable& g = g_Glyphs;
    long long j = 0;
    if (n > 0) {
        // Whole characters: charWidth positions each, within the span.
        const std::size_t whole = std::min(n, static_cast<std::size_t>(span / charWidth));
        if (charWidth == 1) {
            line->append(text, whole);
        } else {
            const std::size_t codes =
                g.CodeText != '\0' ? static_cast<std::size_t>(charWidth - 1) : 0;
            char* out = Extend(line, whole * (codes + 1));
            if (codes == 1) {
                // Width 2, the usual wide drawing: a CodeText glyph before every character.
                const char code = g.CodeText;
                for (std::size_t i = 0; i < whole; ++i) {
                    out[2 * i] = code;
                    out[2 * i + 1] = text[i];
                }
            } else {
                for (std::size_t i = 0; i < whole; ++i) {
                    for (std::size_t c = 0; c < codes; ++c)
                        *out++ = g.CodeText;
                    *out++ = text[i];
                }
            }
        }
        j = static_cast<long long>(whole) * charWidth;
        if (whole < n) {
            // The span ends inside the next character: its first positions are CodeText.
            LDPutGlyphs(line, static_cast<int>(span - j), g.CodeText);
            return 1;
        }
    }
    if (j < span) {
        // The rest is blank: one Space glyph for every two positions at width 2, else for one.
        const long long step = charWidth == 2 ? 2 : 1;
        const long long blanks = (static_cast<long long>(span) - j + step - 1) / step;
        LDPutGlyphs(line, static_cast<int>(blanks), g.Space);
    }
    return 1;
}

// A text line of an element: its shown characters over the cell, or over the text's own width
// where that is wider.
template <class Text, class Out>
void DrawTextLine(const Text& text, int show, const LDDrawContext& ctx, int textSpan, Out* line) {
    const std::string_view shown = ShownLine(text, show, ctx.CharWidth, ctx.LineIndex);
    AppendTextCells(line, shown.data(), shown.size(), ctx.CharWidth,
                    std::max(ctx.CharWidth * ctx.CellWidth, textSpan));
}

// A blank run over the cell.
template <class Out>
void DrawBlankLine(const LDDrawContext& ctx, Out* line) {
    AppendTextCells(line, nullptr, 0, ctx.CharWidth, ctx.CharWidth * ctx.CellWidth);
}

// The reference line of an element: the rung of the next use of its operand, when it has one.
template <class Out>
void DrawReferenceLine(const CLDElt* same, const LDDrawContext& ctx, Out* line) {
    if (same == nullptr) {
        // A plain blank run: a connection's own DrawBlank would draw its vertical line here.
        DrawBlankLine(ctx, line);
        return;
    }
    // "*R" and the rung number, as "*R%d" prints it.
    char text[16] = {'*', 'R'};
    std::size_t n = 2;
    long long rung = same->GetRung();
    if (rung < 0) {
        text[n++] = '-';
        rung = -rung;
    }
    char digits[12];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + rung % 10);
        rung /= 10;
    } while (rung != 0);
    while (count > 0)
        text[n++] = digits[--count];
    AppendTextCells(line, text, n, ctx.CharWidth, ctx.CharWidth * ctx.CellWidth);
}

// A symbol line of a contact or a coil: the symbol (drawn by drawSymbol, which gives its
// glyph count) and the wire after it on the first line, blanks below it.
template <class Out, class Symbol>
int SymbolLine(const LDDrawContext& ctx, Out* line, Symbol drawSymbol) {
    if (line == nullptr)
        return 0;
    if (ctx.LineIndex != 0) {
        DrawBlankLine(ctx, line);
        return 0;
    }
    int n = drawSymbol(line);
    // The wire after the symbol is always the hyphen itself, whatever the Link glyph is.
    if (n < ctx.CellWidth)
        line->append(static_cast<std::size_t>(ctx.CellWidth - n), '-');
    return n;
}

int DrawSymbolLineOf(CLDElt& element, const LDDrawContext& ctx, std::string* line) {
    return SymbolLine(ctx, line, [&](std::string* out) { return element.DrawSymbol(out); });
}

// The symbol of a contact or a coil of this kind code, as CLDElt::DoDrawSymbol draws it.
template <class Out>
int PlainSymbol(int kind, Out* line) {
    const LDGlyphTable& g = g_Glyphs;
    char left = 0;
    char inside = 0;
    char right = 0;
    switch (kind) {
    case 11: left = g.ContactBorder, inside = g.ContactDirect, right = g.ContactBorder; break;
    case 12: left = g.ContactBorder, inside = g.ContactInvert, right = g.ContactBorder; break;
    case 13: left = g.ContactBorder, inside = g.ContactRising, right = g.ContactBorder; break;
    case 14: left = g.ContactBorder, inside = g.ContactFalling, right = g.ContactBorder; break;
    case 5: left = g.CoilBorderLeft, inside = g.CoilDirect, right = g.CoilBorderRight; break;
    case 6: left = g.CoilBorderLeft, inside = g.CoilInvert, right = g.CoilBorderRight; break;
    case 7: left = g.CoilBorderLeft, inside = g.CoilRising, right = g.CoilBorderRight; break;
    case 8: left = g.CoilBorderLeft, inside = g.CoilFalling, right = g.CoilBorderRight; break;
    case 9: left = g.CoilBorderLeft, inside = g.CoilSet, right = g.CoilBorderRight; break;
    case 10: left = g.CoilBorderLeft, inside = g.CoilReset, right = g.CoilBorderRight; break;
    case 16: LDPutGlyph(line, g.Link); return 1;
    default: return 0;
    }
    LDPutGlyph(line, g.Link);
    LDPutGlyph(line, left);
    LDPutGlyph(line, inside);
    LDPutGlyph(line, right);
    LDPutGlyph(line, g.Link);
    return 5;
}

} // namespace

static_assert(sizeof(void*) != 8 || sizeof(CLDElt) <= 56,
              "a program holds millions of elements: keep the record at 56 bytes");

static_assert(static_cast<int>(LDEltClass::kFBlock) < 16, "the class is kept in four bits");

CLDElt::CLDElt() : CLDElt(LDEltClass::kPlain) {}

CLDElt::CLDElt(LDEltClass cls)
    : m_nClass(static_cast<unsigned char>(cls)), m_bListed(0), m_bSealed(0) {}

CLDElt::~CLDElt() = default;

// ---- Dispatch on the class

template <class F>
decltype(auto) CLDElt::Visit(F&& f) {
    switch (GetClass()) {
    case LDEltClass::kConnect: return f(static_cast<CLDEltConnect&>(*this));
    case LDEltClass::kConnectEnd: return f(static_cast<CLDEltConnectEnd&>(*this));
    case LDEltClass::kConnectHor: return f(static_cast<CLDEltConnectHor&>(*this));
    case LDEltClass::kConnectVert: return f(static_cast<CLDEltConnectVert&>(*this));
    case LDEltClass::kPowerLeft: return f(static_cast<CLDEltPowerLeft&>(*this));
    case LDEltClass::kEndOfRung: return f(static_cast<CLDEndOfRung&>(*this));
    case LDEltClass::kJump: return f(static_cast<CLDEltJump&>(*this));
    case LDEltClass::kReturn: return f(static_cast<CLDEltReturn&>(*this));
    case LDEltClass::kSynchro: return f(static_cast<CLDEltSynchro&>(*this));
    case LDEltClass::kFBlock: return f(static_cast<CLDFBlock&>(*this));
    case LDEltClass::kPlain: break;
    }
    return f(*this);
}

template <class F>
decltype(auto) CLDElt::Visit(F&& f) const {
    switch (GetClass()) {
    case LDEltClass::kConnect: return f(static_cast<const CLDEltConnect&>(*this));
    case LDEltClass::kConnectEnd: return f(static_cast<const CLDEltConnectEnd&>(*this));
    case LDEltClass::kConnectHor: return f(static_cast<const CLDEltConnectHor&>(*this));
    case LDEltClass::kConnectVert: return f(static_cast<const CLDEltConnectVert&>(*this));
    case LDEltClass::kPowerLeft: return f(static_cast<const CLDEltPowerLeft&>(*this));
    case LDEltClass::kEndOfRung: return f(static_cast<const CLDEndOfRung&>(*this));
    case LDEltClass::kJump: return f(static_cast<const CLDEltJump&>(*this));
    case LDEltClass::kReturn: return f(static_cast<const CLDEltReturn&>(*this));
    case LDEltClass::kSynchro: return f(static_cast<const CLDEltSynchro&>(*this));
    case LDEltClass::kFBlock: return f(static_cast<const CLDFBlock&>(*this));
    case LDEltClass::kPlain: break;
    }
    return f(*this);
}

template <class T>
int CLDElt::DrawLineAs(T& element, LDDrawContext ctx, std::string* line, int lineKind) {
    switch (lineKind) {
    case kLineText1:
        if (ctx.ShowText1 != 0)
            element.DoDrawText1Line(ctx, line);
        else
            element.DoDrawBlank(ctx, line);
        break;
    case kLineText2:
        if (ctx.ShowText2 != 0)
            element.DoDrawText2Line(ctx, line);
        else
            element.DoDrawBlank(ctx, line);
        break;
    case kLineSymbol:
        if (ctx.ShowSymbol != 0)
            element.DoDrawSymbolLine(ctx, line);
        break;
    case kLineReference: element.DoDrawReference(ctx, line); break;
    default: break;
    }
    return lineKind;
}

void CLDElt::DrawText1Line(LDDrawContext ctx, std::string* line) {
    Visit([&](auto& e) { e.DoDrawText1Line(ctx, line); });
}

void CLDElt::DrawText2Line(LDDrawContext ctx, std::string* line) {
    Visit([&](auto& e) { e.DoDrawText2Line(ctx, line); });
}

int CLDElt::DrawSymbolLine(LDDrawContext ctx, std::string* line) {
    return Visit([&](auto& e) { return e.DoDrawSymbolLine(ctx, line); });
}

int CLDElt::DrawVerticalLink(std::string* line) {
    return Visit([&](auto& e) { return e.DoDrawVerticalLink(line); });
}

void CLDElt::DrawBlank(LDDrawContext ctx, std::string* line) {
    Visit([&](auto& e) { e.DoDrawBlank(ctx, line); });
}

void CLDElt::DrawReference(LDDrawContext ctx, std::string* line) {
    Visit([&](auto& e) { e.DoDrawReference(ctx, line); });
}

int CLDElt::DrawSymbol(std::string* line) {
    return Visit([&](auto& e) { return e.DoDrawSymbol(line); });
}

int CLDElt::DrawLine(LDDrawContext ctx, std::string* line, int lineKind) {
    return DrawLineIn(ctx, line, lineKind);
}

// Contacts and coils, most of a program's cells, are drawn here as DrawLineAs draws them,
// without a further call that copies the context.
template <class Out>
void CLDElt::DrawPlainLine(const LDDrawContext& ctx, Out* line, int lineKind) {
    switch (lineKind) {
    case kLineText1:
        if (ctx.ShowText1 != 0)
            DrawTextLine(m_pszText1, ctx.ShowText1, ctx, SpanOf(ctx.CharWidth, PlainText1Width()),
                         line);
        else
            DrawBlankLine(ctx, line);
        break;
    case kLineText2:
        if (ctx.ShowText2 != 0)
            DrawTextLine(m_pszText2, ctx.ShowText2, ctx, SpanOf(ctx.CharWidth, PlainText2Width()),
                         line);
        else
            DrawBlankLine(ctx, line);
        break;
    case kLineSymbol:
        if (ctx.ShowSymbol != 0 && line != nullptr)
            SymbolLine(ctx, line, [&](Out* out) { return PlainSymbol(m_nKind, out); });
        break;
    case kLineReference: DrawReferenceLine(m_pSameOperand, ctx, line); break;
    default: break;
    }
}

// The writer's cursor drawing (DrawPlainLineIn, inline) calls it from elsewhere.
template void CLDElt::DrawPlainLine<LDLineCursor>(const LDDrawContext&, LDLineCursor*, int);

int CLDElt::DrawLineIn(const LDDrawContext& ctx, std::string* line, int lineKind) {
    if (GetClass() == LDEltClass::kPlain) {
        DrawPlainLine(ctx, line, lineKind);
        return lineKind;
    }
    return Visit([&](auto& e) {
        // A block draws its box whatever the switches: it has its own.
        if constexpr (std::is_same_v<std::decay_t<decltype(e)>, CLDFBlock>)
            return e.DoDrawLine(ctx, line, lineKind);
        else
            return DrawLineAs(e, ctx, line, lineKind);
    });
}

int CLDElt::GetSymbolHeight(LDDrawContext ctx) const {
    return Visit([&](const auto& e) { return e.DoGetSymbolHeight(ctx); });
}

int CLDElt::GetText2Lines() const {
    return Visit([](const auto& e) { return e.DoGetText2Lines(); });
}

int CLDElt::GetText1Lines() const {
    return Visit([](const auto& e) { return e.DoGetText1Lines(); });
}

int CLDElt::GetText1Width() const {
    return Visit([](const auto& e) { return e.DoGetText1Width(); });
}

int CLDElt::GetText2Width() const {
    return Visit([](const auto& e) { return e.DoGetText2Width(); });
}

int CLDElt::GetWidth(LDDrawContext ctx) const {
    return Visit([&](const auto& e) { return e.DoGetWidth(ctx); });
}

int CLDElt::GetMinSymbolWidth() const {
    return Visit([](const auto& e) { return e.DoGetMinSymbolWidth(); });
}

LDEltMeasures CLDElt::GetMeasures(LDDrawContext ctx) const {
    // A contact or a coil (most elements) with this class's own functions, called directly.
    if (GetClass() == LDEltClass::kPlain) {
        const int minSymbol = CLDElt::DoGetMinSymbolWidth();
        const int text1Width = m_pszText1 ? Text1WidthOf(m_pszText1->size(), minSymbol) : 0;
        const int text2Width = m_pszText2 ? Text2WidthOf(m_pszText2->size(), minSymbol) : 0;
        return LDEltMeasures{std::max({text1Width, text2Width, minSymbol}) + 1,
                             CLDElt::DoGetText1Lines(), CLDElt::DoGetText2Lines(),
                             CLDElt::DoGetSymbolHeight(ctx)};
    }
    return Visit([&](const auto& e) {
        return LDEltMeasures{e.DoGetWidth(ctx), e.DoGetText1Lines(), e.DoGetText2Lines(),
                             e.DoGetSymbolHeight(ctx)};
    });
}

int CLDElt::SetText1(const char* text) {
    BreakSeal();
    return Visit([&](auto& e) { return e.DoSetText1(text); });
}

int CLDElt::SetText1(std::string_view text) {
    BreakSeal();
    return Visit([&](auto& e) { return e.DoSetText1(text); });
}

int CLDElt::SetText2(const char* text) {
    BreakSeal();
    return Visit([&](auto& e) { return e.DoSetText2(text); });
}

void CLDElt::Destroy(CLDElt* element) {
    if (element != nullptr)
        element->Visit([](auto& e) { LDArena::Destroy(&e); });
}

void CLDElt::Delete(CLDElt* element) {
    if (element != nullptr)
        element->Visit([](auto& e) { delete &e; });
}

// ---- This class's own drawing and measures

int CLDElt::AppendCells(std::string* line, const char* text, int charWidth, int span) {
    return AppendTextCells(line, text, text != nullptr ? std::strlen(text) : 0, charWidth, span);
}

// A negative n appends nothing, so callers can pass a column width minus a content width without
// testing it first.
void CLDElt::AppendBlanks(std::string* line, LDDrawContext ctx, int n) {
    AppendCells(line, nullptr, ctx.CharWidth, ctx.CharWidth * n);
}

void CLDElt::DoDrawText1Line(LDDrawContext ctx, std::string* line) {
    DrawTextLine(m_pszText1, ctx.ShowText1, ctx, GetText1Span(ctx.CharWidth), line);
}

void CLDElt::DoDrawText2Line(LDDrawContext ctx, std::string* line) {
    DrawTextLine(m_pszText2, ctx.ShowText2, ctx, GetText2Span(ctx.CharWidth), line);
}

int CLDElt::DoDrawSymbolLine(LDDrawContext ctx, std::string* line) {
    return DrawSymbolLineOf(*this, ctx, line);
}

int CLDElt::DoDrawVerticalLink(std::string*) {
    return 0;
}

void CLDElt::DoDrawBlank(LDDrawContext ctx, std::string* line) {
    DrawBlankLine(ctx, line);
}

void CLDElt::DoDrawReference(LDDrawContext ctx, std::string* line) {
    DrawReferenceLine(m_pSameOperand, ctx, line);
}

int CLDElt::DoDrawSymbol(std::string* line) {
    if (line == nullptr)
        return 0;
    return PlainSymbol(m_nKind, line);
}

int CLDElt::DoGetSymbolHeight(LDDrawContext) const {
    return 1;
}

int CLDElt::DoGetText1Lines() const {
    return m_pszText1 ? TextLinesOf(m_pszText1->size()) : 0;
}

int CLDElt::DoGetText2Lines() const {
    return m_pszText2 ? TextLinesOf(m_pszText2->size()) : 0;
}

int CLDElt::DoGetText1Width() const {
    return m_pszText1 ? Text1WidthOf(m_pszText1->size(), GetMinSymbolWidth()) : 0;
}

int CLDElt::DoGetText2Width() const {
    return m_pszText2 ? Text2WidthOf(m_pszText2->size(), GetMinSymbolWidth()) : 0;
}

int CLDElt::DoGetWidth(LDDrawContext) const {
    return std::max({GetText1Width(), GetText2Width(), GetMinSymbolWidth()}) + 1;
}

// A contact or a coil is five cells wide; an element of no kind yet has no symbol.
int CLDElt::DoGetMinSymbolWidth() const {
    return m_nKind != -1 ? 5 : 0;
}

int CLDElt::PlainText1Width() const {
    return m_pszText1 ? Text1WidthOf(m_pszText1->size(), CLDElt::DoGetMinSymbolWidth()) : 0;
}

int CLDElt::PlainText2Width() const {
    return m_pszText2 ? Text2WidthOf(m_pszText2->size(), CLDElt::DoGetMinSymbolWidth()) : 0;
}

int CLDElt::DoSetText1(const char* text) {
    return StoreNonEmpty(&m_pszText1, text);
}

int CLDElt::DoSetText1(std::string_view text) {
    if (text.empty())
        return 0;
    m_pszText1 = text;
    return 1;
}

int CLDElt::DoSetText2(const char* text) {
    return StoreNonEmpty(&m_pszText2, text);
}

int CLDElt::SetText2In(LDArena* arena, const char* text) {
    if (text == nullptr)
        return 0;
    return SetText2In(arena, std::string_view(text));
}

int CLDElt::SetText2In(LDArena* arena, std::string_view text) {
    if (text.empty())
        return 0;
    BreakSeal();
    m_pszText2.AssignIn(arena, text);
    return 1;
}

int CLDElt::SetKind(int kind) {
    if (kind < 5 || kind > 16)
        return 0;
    m_nKind = static_cast<signed char>(kind);
    NoteRingEdit();
    return 1;
}

int CLDElt::SetOperandNumbers(int first, int second) {
    m_nOperand1 = first;
    m_nOperand2 = second;
    return 1;
}

int CLDElt::LinkSameOperand(CLDElt* other) {
    if (other == nullptr || other == this)
        return 1;
    CLDElt* e = this;
    while (e->m_pSameOperand != nullptr) {
        if (e->m_pSameOperand == other)
            return 1;
        e = e->m_pSameOperand;
        if (e == this)
            return 1; // a closed ring without the other element: it belongs to another ring
    }
    if (e != other) {
        e->m_pSameOperand = other;
        e->NoteRingEdit();
    }
    return 1;
}

// CLDElt: one cell of one row of a rung. The base class of every element, and itself the class of
// contacts and coils. Lines are drawn by appending to a line buffer; a null buffer does nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "elements/DrawContext.h"
#include "elements/Sealed.h"
#include "elements/Text.h"


// Output positions of a number of cells at a character width, held within the range of int (a
// width so large that a line passes it is refused by the layout before anything is drawn).
inline int SpanOf(int charWidth, int cells) {
    const long long span = static_cast<long long>(charWidth) * cells;
    return span > 2147483647LL ? 2147483647 : span < -2147483647LL ? -2147483647
                                                                     : static_cast<int>(span);
}

// Number of 32-character text lines of a text of the given length.
inline int TextLinesOf(std::size_t length) {
    return static_cast<int>((length + 31) / 32);
}

// The class of an element, kept in the element: the operations dispatch on it, so that an
// element has no virtual table. It is apart from the kind code, which a contact or a coil may set
// to any code of its range (the block's code among them) without changing what it is.
enum class LDEltClass : unsigned char {
    kPlain, // CLDElt itself: a contact, a coil, or an element of no kind yet
    kConnect,
    kConnectEnd,
    kConnectHor,
    kConnectVert,
    kPowerLeft,
    kEndOfRung,
    kJump,
    kReturn,
    kSynchro,
    kFBlock,
};

// The measures a layout takes of every element: GetWidth, GetText1Lines, GetText2Lines and
// GetSymbolHeight.
struct LDEltMeasures {
    int width;
    int text1Lines;
    int text2Lines;
    int symbolHeight;
};

class CLDElt {
  public:
    // A contact, a coil, or an element of no kind yet; each derived class names its own.
    static constexpr LDEltClass kClass = LDEltClass::kPlain;
    CLDElt();
    // Not virtual: an element of a derived class is destroyed through DestroyElement or
    // DeleteElement (or an LDEltPtr), which run the destructor of its own class.
    ~CLDElt();
    CLDElt(const CLDElt&) = delete;
    CLDElt& operator=(const CLDElt&) = delete;

    // The drawing and the measures: each runs the function of the element's own class (its
    // Do... function, or this class's where it has none).
    void DrawText1Line(LDDrawContext ctx, std::string* line);
    void DrawText2Line(LDDrawContext ctx, std::string* line);
    int DrawSymbolLine(LDDrawContext ctx, std::string* line);
    int DrawVerticalLink(std::string* line);
    void DrawBlank(LDDrawContext ctx, std::string* line);
    void DrawReference(LDDrawContext ctx, std::string* line);
    int DrawSymbol(std::string* line);
    int DrawLine(LDDrawContext ctx, std::string* line, int lineKind);
    // The same with the context read where it lies (contacts and coils make no copy of it).
    int DrawLineIn(const LDDrawContext& ctx, std::string* line, int lineKind);
    // A contact's or a coil's line into a buffer with LDCellLineRoom(ctx) bytes of room at the
    // cursor; false, with nothing drawn, for an element of another class.
    bool DrawPlainLineIn(const LDDrawContext& ctx, LDLineCursor* line, int lineKind) {
        if (GetClass() != LDEltClass::kPlain)
            return false;
        DrawPlainLine(ctx, line, lineKind);
        return true;
    }

    // The measures follow from the kind and the texts alone (a text keeps its length), so they
    // are computed when asked for and nothing is kept. A block's also depend on the context.
    // The symbol lines of the element alone; a row raises the elements of a parallel group to
    // the group's tallest (CLDBranch::GetSymbolHeights).
    int GetSymbolHeight(LDDrawContext ctx) const;
    int GetSymbolHeight() const { return GetSymbolHeight(LDDrawContext()); }
    int GetText2Lines() const;
    int GetText1Lines() const;
    int GetText1Width() const;
    int GetText2Width() const;
    int GetHeight() const { return GetText2Lines() + GetText1Lines() + GetSymbolHeight(); }
    // Cells of the element's column: its widest text or symbol, and one cell after it.
    int GetWidth(LDDrawContext ctx) const;
    int GetWidth() const { return GetWidth(LDDrawContext()); }
    int GetMinSymbolWidth() const;
    // The layout's measures at once, the element's class found once for all of them.
    LDEltMeasures GetMeasures(LDDrawContext ctx) const;
    // Output positions of the texts' widths at a character width.
    int GetText1Span(int charWidth) const { return SpanOf(charWidth, GetText1Width()); }
    int GetText2Span(int charWidth) const { return SpanOf(charWidth, GetText2Width()); }
    int SetText1(const char* text);
    // The same with the text's length known (a text without zeros), as the reader has it.
    int SetText1(std::string_view text);
    const char* GetText1() const { return TextOrNull(m_pszText1); }
    int SetText2(const char* text);
    // As the base SetText2, a long text kept in the arena (which must outlive the element).
    int SetText2In(LDArena* arena, const char* text);
    int SetText2In(LDArena* arena, std::string_view text);
    const char* GetText2() const { return TextOrNull(m_pszText2); }
    // The texts with their lengths, empty when absent.
    bool HasText1() const { return static_cast<bool>(m_pszText1); }
    bool HasText2() const { return static_cast<bool>(m_pszText2); }
    std::string_view GetText1View() const { return *m_pszText1; }
    std::string_view GetText2View() const { return *m_pszText2; }
    // Both texts' inline forms as four words (see LDText::InlineWords), and whether both texts
    // are present and inline: two such elements have the same texts exactly when the words match.
    bool GetInlineTexts(unsigned long long words[4]) const {
        const bool first = m_pszText1.InlineWords(&words[0], &words[1]);
        const bool second = m_pszText2.InlineWords(&words[2], &words[3]);
        return first & second;
    }
    // The generic cell writer: span output positions; text characters take charWidth positions
    // each (CodeText glyphs first), blanks one Space glyph each (worth two positions at width 2).
    static int AppendCells(std::string* line, const char* text, int charWidth, int span);

    int SetKind(int kind);
    void SetColumn(int column) { m_nColumn = column; }
    void SetRung(int rung) {
        m_nRung = rung;
        NoteRingEdit();
    }
    int SetOperandNumbers(int first, int second);
    int GetKind() const { return m_nKind; }
    LDEltClass GetClass() const { return static_cast<LDEltClass>(m_nClass); }
    int GetColumn() const { return m_nColumn; }
    int GetRung() const { return m_nRung; }
    // Where the rung number lies: an element may straddle two cache lines, so a drawing that
    // asks for the number ahead asks for this address, not the element's.
    const int* RungAddress() const { return &m_nRung; }
    std::pair<int, int> GetOperandNumbers() const { return {m_nOperand1, m_nOperand2}; }
    CLDElt* GetSameOperand() const { return m_pSameOperand; }
    int IsListed() const { return m_bListed ? 1 : 0; }
    void SetListed(int listed) {
        if (listed == 0 && m_bListed)
            NoteRingEdit();
        m_bListed = listed != 0;
    }
    void ClearListed() {
        if (m_bListed)
            NoteRingEdit();
        m_bListed = false;
    }
    int LinkSameOperand(CLDElt* other);
    // This element is the last use of its operand so far, alone or in a closed ring: `next`, in
    // no ring yet, comes after it, and the ring stays closed (next leads back to the first use).
    void AppendToRing(CLDElt* next) {
        JoinRing(next);
        s_RingEdits.fetch_add(1, std::memory_order_relaxed);
    }
    // The same for the linking of a program being read, which counts no change: nothing has
    // seen its rings yet.
    void JoinRing(CLDElt* next) {
        next->m_pSameOperand = m_pSameOperand != nullptr ? m_pSameOperand : this;
        m_pSameOperand = next;
    }
    // The changes made so far to elements in rings: to a ring, to a rung number or a kind, or a
    // listed mark cleared. What a program kept of its rings when it linked them holds while the
    // count has not moved since.
    static std::uint64_t GetRingEdits() { return s_RingEdits.load(std::memory_order_relaxed); }

    // Seals an element in an arena that owns nothing outside it (see LDSeals), so that the
    // release of its program may pass it by; false, and nothing done, for one that owns
    // something (a long text of its own, a block's pins). Any text set on a sealed element
    // breaks its seal.
    bool SealIfArenaOnly() {
        // One test of the three together, without a branch for each.
        const bool arenaOnly = (static_cast<int>(GetClass() != LDEltClass::kFBlock) &
                                static_cast<int>(!m_pszText1.OwnsMemory()) &
                                static_cast<int>(!m_pszText2.OwnsMemory())) != 0;
        m_bSealed = arenaOnly ? 1 : 0;
        return arenaOnly;
    }
    bool IsSealed() const { return m_bSealed != 0; }

    // Runs the destructor of the element's own class; the memory stays (an arena's).
    static void Destroy(CLDElt* element);
    // Destroys an element made with new, as its own class.
    static void Delete(CLDElt* element);

  protected:
    // For a derived class: the element is of that class.
    explicit CLDElt(LDEltClass cls);

    // Blank run of n cells: AppendCells with no text, span charWidth x n.
    static void AppendBlanks(std::string* line, LDDrawContext ctx, int n);

    // This class's own drawing and measures, for contacts and coils and for the derived
    // classes that do not have their own. A derived class's Do... function of the same name
    // takes the place of one of these for its elements.
    void DoDrawText1Line(LDDrawContext ctx, std::string* line);
    void DoDrawText2Line(LDDrawContext ctx, std::string* line);
    int DoDrawSymbolLine(LDDrawContext ctx, std::string* line);
    int DoDrawVerticalLink(std::string* line);
    void DoDrawBlank(LDDrawContext ctx, std::string* line);
    void DoDrawReference(LDDrawContext ctx, std::string* line);
    int DoDrawSymbol(std::string* line);
    int DoGetSymbolHeight(LDDrawContext ctx) const;
    int DoGetText2Lines() const;
    int DoGetText1Lines() const;
    int DoGetText1Width() const;
    int DoGetText2Width() const;
    int DoGetWidth(LDDrawContext ctx) const;
    int DoGetMinSymbolWidth() const;
    int DoSetText1(const char* text);
    int DoSetText1(std::string_view text);
    int DoSetText2(const char* text);

    // A program holds millions of elements: the fields are ordered so that none pads another,
    // the first text (an operand name, mostly short) in 14 bytes beside the one-byte fields.
    CLDElt* m_pSameOperand = nullptr;
    LDText m_pszText2;
    int m_nOperand1 = 0;
    int m_nOperand2 = 0;
    int m_nRung = -1;
    int m_nColumn = 0;
    LDShortText m_pszText1;
    signed char m_nKind = -1;
    // The class, the listed mark and the seal share one byte.
    unsigned char m_nClass : 4;
    unsigned char m_bListed : 1;
    unsigned char m_bSealed : 1;

  private:
    // A text is about to change: a sealed element may own it afterwards.
    void BreakSeal() {
        if (m_bSealed != 0) {
            m_bSealed = 0;
            LDSeals::Break();
        }
    }
    // Counts a change to this element when it is in a ring (an element is linked into one only
    // once it is complete, so that the reader's own settings are not counted).
    void NoteRingEdit() {
        if (m_pSameOperand != nullptr)
            s_RingEdits.fetch_add(1, std::memory_order_relaxed);
    }
    static inline std::atomic<std::uint64_t> s_RingEdits{0};

    // Calls f with the element as its own class.
    template <class F>
    decltype(auto) Visit(F&& f);
    template <class F>
    decltype(auto) Visit(F&& f) const;
    // DrawLine for an element of class T: every call in it is bound to T's own functions.
    template <class T>
    static int DrawLineAs(T& element, LDDrawContext ctx, std::string* line, int lineKind);
    // DrawLine for a contact or a coil, into a string or a line cursor.
    template <class Out>
    void DrawPlainLine(const LDDrawContext& ctx, Out* line, int lineKind);
    // DoGetText1Width and DoGetText2Width of a contact or a coil: its minimum symbol width is
    // this class's own, found without the dispatch on the class.
    int PlainText1Width() const;
    int PlainText2Width() const;
};

// Deletes an element made with new as its own class.
struct LDEltDeleter {
    void operator()(CLDElt* element) const { CLDElt::Delete(element); }
};

// An owning pointer to an element of any class.
using LDEltPtr = std::unique_ptr<CLDElt, LDEltDeleter>;

// A new element of class T, owned (the owner converts to an LDEltPtr).
template <class T, class... Args>
std::unique_ptr<T, LDEltDeleter> NewElement(Args&&... args) {
    return std::unique_ptr<T, LDEltDeleter>(new T(std::forward<Args>(args)...));
}

// The element as class T (which names its class in kClass), or null when it is of another.
template <class T>
T* ElementAs(CLDElt* element) {
    return element != nullptr && element->GetClass() == T::kClass ? static_cast<T*>(element)
                                                                    : nullptr;
}
template <class T>
const T* ElementAs(const CLDElt* element) {
    return element != nullptr && element->GetClass() == T::kClass
               ? static_cast<const T*>(element)
               : nullptr;
}

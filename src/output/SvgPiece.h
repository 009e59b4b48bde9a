// The ladder drawing of one piece of a rung as SVG shapes and texts, element by element and line
// by line in the columns and lines where the text drawing puts the same element: a column is as
// many cells wide, a line as many lines down. Coordinates are in user units: a cell is
// kSvgCellWidth wide, a line kSvgLineHeight high.
#pragma once

#include <array>

#include <string>
#include <vector>

#include "elements/DrawContext.h"
#include "layout/FolioPlan.h"

constexpr int kSvgCellWidth = 8;
constexpr int kSvgLineHeight = 16;

class CLDElt;

// Where the texts and markers of a drawing link to. An empty href draws no link.
class LDSvgLinks {
  public:
    virtual ~LDSvgLinks() = default;
    // The folio that a previous or follow marker names.
    virtual std::string FolioHref(int folio) = 0;
    // The piece of a rung that holds an element on a folio.
    virtual std::string RungHref(int rung, int folio) = 0;
    // The piece that draws an element (the next use that a reference line names).
    virtual std::string ElementHref(CLDElt* element) = 0;
    // The rung that a jump's label names (the first rung with that label).
    virtual std::string LabelHref(const char* label) {
        (void)label;
        return std::string();
    }
    // The operand of a pair of texts: its entry number, -1 when it has none.
    virtual int OperandEntry(const char* text1, const char* text2) = 0;
    // The links of an operand's texts: each text is drawn once per link, under the CSS class
    // that shows it (one for the screen, one for print); none draws it plain.
    struct Link {
        std::string cssClass;
        std::string href;
    };
    virtual std::vector<Link> OperandLinks(int entry, int folio) = 0;
};

// Cells of the margin left of a piece that starts past column 0 (the previous marker), and right
// of every piece (the follow marker).
int SvgLeftMargin(const FolioPiece& piece);
int SvgRightMargin();
// Width of the piece in cells, margins included.
int SvgPieceWidth(const FolioPlan& plan, const FolioPiece& piece);

// Appends the shapes and texts of a piece of the plan's folio, its top-left corner at (0, top) in
// user units.
void DrawSvgPiece(std::string* out, const FolioPlan& plan, const FolioPiece& piece, int folio,
                  int top, LDSvgLinks& links);

// How the bytes of a program's texts are shown. By default every byte above 0x7F is the
// Windows-1252 character it stands for. A program in UTF-8 shows its characters (a byte that
// begins no valid sequence falls back to the default); a byte given a text of its own (a caller
// that let one byte stand for a character of several) shows that text.
struct LDTextBytes {
    bool utf8 = false;
    std::array<bool, 256> mapped{};
    std::array<std::string, 256> standsFor;
};

// The texts of the drawings made on this thread while the scope lives are shown with the table
// (it must outlive the scope); without one, the default applies.
class LDTextBytesScope {
  public:
    explicit LDTextBytesScope(const LDTextBytes* bytes);
    ~LDTextBytesScope();
    LDTextBytesScope(const LDTextBytesScope&) = delete;
    LDTextBytesScope& operator=(const LDTextBytesScope&) = delete;

  private:
    const LDTextBytes* m_pBefore;
};

// Text escaped for XML character data and attribute values: the five markup characters as
// references, the bytes above 0x7F as the table of the scope shows them (by default the
// Windows-1252 characters), and control characters as their visible pictures (XML admits no
// control characters).
void AppendEscaped(std::string* out, const char* text, std::size_t length);
void AppendEscaped(std::string* out, const std::string& text);
// The same, keeping line feeds and tabs (for preformatted HTML text).
void AppendEscapedLines(std::string* out, const std::string& text);
// A text of the caller's own in UTF-8 (a title made of a file name), escaped the same way.
void AppendEscapedUtf8(std::string* out, const std::string& text);

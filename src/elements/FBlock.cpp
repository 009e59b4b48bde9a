/*
 * Builds a box with pins on both sides, one pin at a time, and gives its size and the content of
 * one line of its drawing at a time. AddInput or AddOutput comes first, then the SetPin methods
 * fill in the pin just added; adding the next pin folds the previous one into its side's cached
 * maxima and fixes where the new pin's rows start. FrameOf turns those maxima into the widths
 * shared by the drawing methods, which keeps their lines aligned. The rows a pin takes are worked
 * out alike in InBand, Fold and GetPinsHeight, and the three must stay in step.
 */
#include "elements/FBlock.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "settings/GlyphSettings.h"

namespace {

// A null text counts as length 0, so labels can be measured without a check first; strlen itself
// must not be given null.
int LengthOf(const char* text) {
    return text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
}

using PinAtRow = LDPinAtRow;

// Where `row` falls in the band of a pin whose band starts at `top`.
bool InBand(CLDInputOutput* pin, int index, int top, int row, PinAtRow* found) {
    // The first text and the label stand side by side, so the taller decides the part's height;
    // the second text goes below. With 2 first-text lines, 1 label line, 1 second-text line and
    // top 4, rows 4 and 5 are part 1 with offsets 0 and 1, row 6 is part 0 with offset 0, and row
    // 7 is outside.
    const int labelRows = std::max(pin->GetText1Lines(), pin->GetLabelLines());
    if (row >= top && row < top + labelRows) {
        *found = PinAtRow{index, 1, row - top};
        return true;
    }
    if (row >= top + labelRows && row < top + labelRows + pin->GetText2Lines()) {
        *found = PinAtRow{index, 0, row - top - labelRows};
        return true;
    }
    return false;
}

// The outside text of a pin on a pin row, or an empty line when none is shown there.
LDTextLine OuterText(CLDInputOutput* pin, const PinAtRow& at, LDDrawContext ctx) {
    // The null test covers rows without a pin, where the part has no meaning. Rows of the label
    // part obey ShowText1, the others ShowText2.
    if (pin == nullptr || (at.part == 1 ? ctx.ShowText1 : ctx.ShowText2) == 0)
        return LDTextLine(std::string_view(), -1);
    return LDTextLine(at.part == 1 ? pin->GetText1View() : pin->GetText2View(), at.offset);
}

} // namespace

CLDFBlock::CLDFBlock() : CLDElt(kClass) {
    m_nKind = kKindFBlock;
}

CLDFBlock::~CLDFBlock() {
    for (Side* side : {&m_Inputs, &m_Outputs})
        for (const Band& band : side->pins) {
            // One test serves for all the pins: UseArena refuses a change once a pin exists, so
            // the two ways of making pins are not mixed in a block.
            if (m_pArena != nullptr)
                LDArena::Destroy(band.pin);
            else
                delete band.pin;
        }
}

int CLDFBlock::UseArena(LDArena* arena) {
    if (!m_Inputs.pins.empty() || !m_Outputs.pins.empty())
        return 0;
    // Passing null here, while there are still no pins, puts the block back to allocating pins one
    // by one.
    m_pArena = arena;
    return 1;
}

// Keeps the index inside label[3]: a choice other than 0 or 1 shares slot 2.
static int LabelIndex(int choice) {
    return choice == 0 ? 0 : choice == 1 ? 1 : 2;
}

// The last pin is read afresh, as its label may still change. With earlier labels of 3 and 7 and a
// last one of 5 the result is 7; setting the last to 9 makes it 9 with no cache to update.
int CLDFBlock::MaxLabel(const Side& side, int choice) {
    const int longest = side.before.label[LabelIndex(choice)];
    return side.pins.empty() ? longest
                             : std::max(longest, LengthOf(side.pins.back().pin->GetLabel(choice)));
}

int CLDFBlock::MaxText1(const Side& side) {
    return side.pins.empty() ? side.before.text1
                             : std::max(side.before.text1, side.pins.back().pin->GetText1Width());
}

int CLDFBlock::MaxText2(const Side& side) {
    return side.pins.empty() ? side.before.text2
                             : std::max(side.before.text2, side.pins.back().pin->GetText2Width());
}

int CLDFBlock::GetMaxInputLabelLength(int choice) const {
    return MaxLabel(m_Inputs, choice);
}

int CLDFBlock::GetMaxOutputLabelLength(int choice) const {
    return MaxLabel(m_Outputs, choice);
}

int CLDFBlock::GetMaxInputText1Width() const {
    return MaxText1(m_Inputs);
}

int CLDFBlock::GetMaxOutputText1Width() const {
    return MaxText1(m_Outputs);
}

int CLDFBlock::GetMaxInputText2Width() const {
    return MaxText2(m_Inputs);
}

int CLDFBlock::GetMaxOutputText2Width() const {
    return MaxText2(m_Outputs);
}

// First and second texts use the same column on different rows, so the wider one decides and the
// two are not added.
int CLDFBlock::GetInputSideWidth() const {
    return std::max(GetMaxInputText1Width(), GetMaxInputText2Width());
}

int CLDFBlock::GetOutputSideWidth() const {
    return std::max(GetMaxOutputText1Width(), GetMaxOutputText2Width());
}

// Pin `index` joins the maxima, and the band after it starts below its own.
void CLDFBlock::Fold(Side& side, std::size_t index) {
    // The pin's own top must already be final, since the next top is built on it; pins are
    // therefore folded in ascending order.
    CLDInputOutput* pin = side.pins[index].pin;
    Widest& w = side.before;
    w.text1 = std::max(w.text1, pin->GetText1Width());
    w.text2 = std::max(w.text2, pin->GetText2Width());
    for (int choice = 0; choice < 3; ++choice)
        w.label[choice] = std::max(w.label[choice], LengthOf(pin->GetLabel(choice)));
    // The rows added here must equal those InBand accepts, or lookups would leave gaps or
    // overlaps. A pin at top 4 with a label part of 2 rows and 1 second-text row puts the next at
    // 7.
    if (index + 1 < side.pins.size())
        side.pins[index + 1].top = side.pins[index].top +
                               std::max(pin->GetText1Lines(), pin->GetLabelLines()) +
                               pin->GetText2Lines();
}

// The maxima start again from zero because folding can only raise them, and a shortened text must
// be able to lower them. The loop stops before the last pin, and i + 1 < size also holds up for an
// empty side, where size - 1 would wrap around.
void CLDFBlock::Rebuild(Side& side) {
    side.before = Widest();
    for (std::size_t i = 0; i + 1 < side.pins.size(); ++i)
        Fold(side, i);
}

// The last pins are tried first: such a pin is in neither the maxima nor another pin's top, so
// nothing cached depends on it. For an earlier pin the whole side is redone, as the tops after it
// may move too. A pin of neither side changes nothing.
void CLDFBlock::PinChanged(const CLDInputOutput* pin) {
    for (Side* side : {&m_Inputs, &m_Outputs})
        if (!side->pins.empty() && side->pins.back().pin == pin)
            return;
    for (Side* side : {&m_Inputs, &m_Outputs})
        for (const Band& held : side->pins)
            if (held.pin == pin) {
                Rebuild(*side);
                return;
            }
}

void CLDFBlock::AddPin(Side& side, CLDInputOutput*& first) {
    // Room and the pin first, so that a failed allocation leaves the pins as they were.
    if (side.pins.size() == side.pins.capacity())
        side.pins.reserve(2 * side.pins.size() + 4);
    CLDInputOutput* added =
        m_pArena != nullptr ? m_pArena->Create<CLDInputOutput>() : new CLDInputOutput();
    // The reserved room means push_back cannot reallocate and fail, which would lose the pin just
    // made. Top 0 is right for a first pin; for later ones Fold overwrites it below.
    side.pins.push_back(Band{added, 0});
    added->SetOwner(this);
    const std::size_t count = side.pins.size();
    // A first pin has no predecessor to link or fold; it becomes the head from which GetPinsHeight
    // walks.
    if (count == 1) {
        first = added;
        return;
    }
    // The pins are held twice, in the vector for access by index and row and in a chain for
    // GetPinsHeight, so both must get the new pin in the same order.
    side.pins[count - 2].pin->Append(added);
    // The pin before is final from now on: it joins the maxima and its band the tops.
    Fold(side, count - 2);
}

void CLDFBlock::AddInput() {
    AddPin(m_Inputs, m_pFirstInput);
}

void CLDFBlock::AddOutput() {
    AddPin(m_Outputs, m_pFirstOutput);
}

// Any nonzero input selects the input side. An empty side, a negative row or a row below the last
// band gives index -1.
PinAtRow CLDFBlock::FindPin(int input, int row) const {
    const Side& side = input != 0 ? m_Inputs : m_Outputs;
    const Pins& pins = side.pins;
    PinAtRow found;
    // The search relies on tops that never decrease, which Fold ensures. It lands just past the
    // last band starting at or above the row: with tops 0, 2, 2, 3 and row 2 it stops at index 3,
    // and index 2 is tried first, since pin 1 has no rows.
    auto after = std::upper_bound(pins.begin(), pins.end(), row,
                                  [](int r, const Band& band) { return r < band.top; });
    // Bands of no rows share their top with the next pin: the first band holding the row wins.
    while (after != pins.begin()) {
        const auto index = static_cast<std::size_t>(after - pins.begin() - 1);
        if (InBand(pins[index].pin, static_cast<int>(index), pins[index].top, row, &found))
            return found;
        // Going further back makes sense only while the top is the same; a band with a smaller top
        // ends where this one starts.
        if (index == 0 || pins[index - 1].top != pins[index].top)
            break;
        --after;
    }
    return PinAtRow{};
}

CLDInputOutput* CLDFBlock::LastPin(int input) const {
    const Pins& pins = input != 0 ? m_Inputs.pins : m_Outputs.pins;
    return pins.empty() ? nullptr : pins.back().pin;
}

// Changes the pin added last on the side, so it has to follow AddInput or AddOutput and come
// before the next one. A null text or a side without pins returns 0 and changes nothing. Since
// only the last pin is touched, the cached maxima stay valid.
int CLDFBlock::SetPinText1(const char* text, int input) {
    CLDInputOutput* pin = LastPin(input);
    if (text == nullptr || pin == nullptr)
        return 0;
    pin->SetText1(text);
    return 1;
}

int CLDFBlock::SetPinLabel(const char* text, int input) {
    CLDInputOutput* pin = LastPin(input);
    if (text == nullptr || pin == nullptr)
        return 0;
    pin->SetLabel(text);
    return 1;
}

int CLDFBlock::SetPinText2(const char* text, int input) {
    CLDInputOutput* pin = LastPin(input);
    if (text == nullptr || pin == nullptr)
        return 0;
    pin->SetText2(text);
    return 1;
}

CLDInputOutput* CLDFBlock::GetLastInput() {
    return LastPin(1);
}
CLDInputOutput* CLDFBlock::GetLastOutput() {
    return LastPin(0);
}
int CLDFBlock::GetInputCount() {
    return static_cast<int>(m_Inputs.pins.size());
}
int CLDFBlock::GetOutputCount() {
    return static_cast<int>(m_Outputs.pins.size());
}

// An index out of range gives null, which lets the drawing code pass on the -1 of FindPin without
// a check.
CLDInputOutput* CLDFBlock::GetInput(int index) {
    return index >= 0 && index < GetInputCount() ? m_Inputs.pins[static_cast<std::size_t>(index)].pin
                                                 : nullptr;
}

CLDInputOutput* CLDFBlock::GetOutput(int index) {
    return index >= 0 && index < GetOutputCount() ? m_Outputs.pins[static_cast<std::size_t>(index)].pin
                                                  : nullptr;
}

int CLDFBlock::GetPinsHeight(LDDrawContext ctx, CLDInputOutput* firstPin) {
    int rows = 0;
    // The rows that the lookup of a line's pin gives the pins, whatever the switches: a pin's
    // label part, then its second-text lines. The box is never shorter, so no pin falls below
    // its bottom border.
    int banded = 0;
    for (CLDInputOutput* pin = firstPin; pin != nullptr; pin = pin->GetNext()) {
        // A label line counts for two rows here but for one in the band below, so a pin with one
        // label line and short texts still gets two rows of height.
        const int labelRows = 2 * pin->GetLabelLines();
        if (ctx.ShowText1 == 0)
            rows += labelRows;
        else
            rows += std::max(labelRows, pin->GetText1Lines() +
                                            (ctx.ShowText2 != 0 ? pin->GetText2Lines() : 0));
        banded += std::max(pin->GetText1Lines(), pin->GetLabelLines()) + pin->GetText2Lines();
    }
    // Hidden texts still take up rows in the lookup. With a 1-line label, 3 first-text lines, 2
    // second-text lines and ShowText1 off, rows is 2 but banded is 5, and the side gets 5.
    return std::max(rows, banded);
}

int CLDFBlock::FindPinAtRow(LDDrawContext ctx, int input, int* index, int* part) const {
    const PinAtRow at = FindPin(input, ctx.LineIndex);
    if (index != nullptr)
        *index = at.index;
    // On a miss the index is set to -1 but part keeps the caller's value, so it may be read only
    // after a return of 1.
    if (part != nullptr && at.index != -1)
        *part = at.part;
    return at.index != -1 ? 1 : 0;
}

// The second text is counted here and the first text in DoGetText2Lines: the names follow the line
// kinds, whose contents are crossed over in the drawing.
int CLDFBlock::DoGetText1Lines() const {
    return m_pszText2 ? std::max(1, TextLinesOf(m_pszText2->size())) : 1;
}

int CLDFBlock::DoGetText2Lines() const {
    return TextLinesOf(m_pszText1 ? m_pszText1->size() : 0) + 1;
}

// Both sides share the same rows, so the taller one decides. A block without pins has height 1,
// the bottom border alone.
int CLDFBlock::DoGetSymbolHeight(LDDrawContext ctx) const {
    return std::max(GetPinsHeight(ctx, m_pFirstInput), GetPinsHeight(ctx, m_pFirstOutput)) + 1;
}

int CLDFBlock::GetBoxWidth(int pinTextChoice) const {
    // The extra cell keeps the longest input label apart from the longest output label on a shared
    // row. Labels of 5 and 3 need 9 cells; a text of 10 needs 12 with its two margin cells, and
    // the box becomes 12.
    int box = GetMaxInputLabelLength(pinTextChoice) + GetMaxOutputLabelLength(pinTextChoice) + 1;
    if (m_pszText1)
        box = std::max(box, static_cast<int>(m_pszText1->size()) + 2);
    // The whole text is measured, not its longest slice, so a text drawn over several lines still
    // widens the box by its full length.
    if (m_pszText2)
        box = std::max(box, static_cast<int>(m_pszText2->size()) + 2);
    return box;
}

CLDFBlock::Frame CLDFBlock::FrameOf(int pinTextChoice) const {
    Frame frame;
    frame.box = GetBoxWidth(pinTextChoice);
    frame.inputSide = GetInputSideWidth();
    frame.outputSide = GetOutputSideWidth();
    // Counts the two borders and, on each side, the text column and two cells joining it to the
    // box. Box 12 with sides of 4 and 6 gives 12 + 2 + 6 + 8 = 28. The drawing methods must append
    // the same total.
    frame.width = frame.box + 2 + (frame.inputSide + 2) + (frame.outputSide + 2);
    return frame;
}

int CLDFBlock::DoGetWidth(LDDrawContext ctx) const {
    return FrameOf(ctx.PinTextChoice).width;
}

void CLDFBlock::AppendCentred(std::string* line, LDDrawContext ctx, std::string_view text,
                              int slice, int box) {
    const LDTextLine part(text, slice);
    // An odd leftover cell goes to the right: 9 characters in a box of 12 get 1 blank before them
    // and a field of 11 cells, so the line still fills the box.
    const int left = (box - static_cast<int>(part.size())) / 2;
    AppendBlanks(line, ctx, left);
    AppendCells(line, part.c_str(), ctx.CharWidth, ctx.CharWidth * (box - left));
}

int CLDFBlock::DoDrawLine(LDDrawContext ctx, std::string* line, int lineKind) {
    switch (lineKind) {
    case kLineText1: DoDrawText1Line(ctx, line); break;
    case kLineText2: DoDrawText2Line(ctx, line); break;
    // With ShowSymbol at 0 a symbol line gets nothing appended, not even blanks.
    case kLineSymbol:
        if (ctx.ShowSymbol != 0)
            DoDrawSymbolLine(ctx, line);
        break;
    case kLineReference: DoDrawReference(ctx, line); break;
    default: break;
    }
    return lineKind;
}

void CLDFBlock::DoDrawText1Line(LDDrawContext ctx, std::string* line) {
    if (line == nullptr)
        return;
    const Frame f = FrameOf(ctx.PinTextChoice);
    const int w = ctx.CellWidth;
    const int r = ctx.LineIndex;
    // The block's lines above the box carry the second text's slices, one each, from the top; the
    // row's further first-text lines are blank.
    if (r < 0 || r >= DoGetText1Lines()) {
        AppendBlanks(line, ctx, w);
        return;
    }
    // The 3 cells are the two joining cells and the border, so the text is centred over the inside
    // of the box. Together with the same 3 on the right they add up to the frame's width.
    AppendBlanks(line, ctx, f.inputSide + 3);
    // A second text that begins with a digit is not shown above the box.
    if (ctx.ShowText2 != 0 && m_pszText2 && !m_pszText2->empty() &&
        !std::isdigit(static_cast<unsigned char>((*m_pszText2)[0])))
        AppendCentred(line, ctx, *m_pszText2, r, f.box);
    else
        AppendBlanks(line, ctx, f.box);
    AppendBlanks(line, ctx, f.outputSide + 3);
    // The column may be wider than this block; the rest is filled so that whatever follows starts
    // at the same cell.
    AppendBlanks(line, ctx, w - f.width);
}

void CLDFBlock::DoDrawText2Line(LDDrawContext ctx, std::string* line) {
    if (line == nullptr)
        return;
    const Frame f = FrameOf(ctx.PinTextChoice);
    const int w = ctx.CellWidth;
    const int r = ctx.LineIndex;
    AppendBlanks(line, ctx, f.inputSide + 2);
    if (r == 0) {
        AppendGlyph(line, g_Glyphs.CornerLeftTop);
        AppendGlyphs(line, f.box, g_Glyphs.BorderTop);
        AppendGlyph(line, g_Glyphs.CornerRightTop);
    } else {
        AppendGlyph(line, g_Glyphs.BorderLeft);
        // Row 0 is the border, so slices lag one behind the rows. A first text of 40 characters
        // fills rows 1 and 2 with the slices from 0 and 32; row 3 would start at 64, past the end,
        // and shows blanks between the borders. The comparison is made in 64 bits so that the
        // multiplication cannot overflow an int.
        const int slice = r - 1;
        if (ctx.ShowText1 != 0 && m_pszText1 &&
            static_cast<long long>(slice) * 32 < static_cast<long long>(m_pszText1->size()))
            AppendCentred(line, ctx, *m_pszText1, slice, f.box);
        else
            AppendBlanks(line, ctx, f.box);
        AppendGlyph(line, g_Glyphs.BorderRight);
    }
    AppendBlanks(line, ctx, f.outputSide + 2);
    AppendBlanks(line, ctx, w - f.width);
}

int CLDFBlock::DoDrawSymbolLine(LDDrawContext ctx, std::string* line) {
    if (line == nullptr)
        return 0;
    const Frame f = FrameOf(ctx.PinTextChoice);
    const int w = ctx.CellWidth;
    const int r = ctx.LineIndex;
    // A block in a parallel group is drawn as tall as the group's tallest element.
    const int h = ctx.SymbolHeight > 0 ? ctx.SymbolHeight : DoGetSymbolHeight(ctx);
    const int inSide = f.inputSide;
    const int outSide = f.outputSide;
    const int box = f.box;
    const int width = f.width;
    const LDGlyphTable& g = g_Glyphs;
    // Tested before the wire row: when the height is 1, row 0 is this border and no wire is drawn.
    if (r == h - 1) {
        AppendBlanks(line, ctx, inSide + 2);
        AppendGlyph(line, g.CornerLeftBottom);
        AppendGlyphs(line, box, g.BorderBottom);
        AppendGlyph(line, g.CornerRightBottom);
        AppendBlanks(line, ctx, outSide + 2);
        AppendBlanks(line, ctx, w - width);
        return 0;
    }
    // Rows below the border still fill the whole column, to keep the line's later cells in place.
    if (r >= h) {
        AppendBlanks(line, ctx, w);
        return 0;
    }
    // The first row carries the connecting line, so gaps outside the box are filled with link
    // glyphs there and with blanks on other rows.
    const bool wire = r == 0;
    // Left of the box: the input's outside text, right-aligned in the wire or in blanks.
    const PinAtRow inAt = FindPin(1, r);
    CLDInputOutput* input = GetInput(inAt.index);
    const LDTextLine inText = OuterText(input, inAt, ctx);
    const int nt = static_cast<int>(inText.size());
    if (wire)
        AppendGlyphs(line, inSide - nt, g.Link);
    else
        AppendBlanks(line, ctx, inSide - nt);
    AppendCells(line, inText.c_str(), ctx.CharWidth, ctx.CharWidth * nt);
    // On the wire row the link takes the place of the pin glyph. Elsewhere the glyph marks all
    // rows of the label part, and second-text rows get none.
    if (wire)
        AppendGlyphs(line, 2, g.Link);
    else if (input != nullptr && inAt.part == 1)
        AppendGlyphs(line, 2, g.Input);
    else
        AppendBlanks(line, ctx, 2);
    AppendGlyph(line, g.BorderLeft);
    // Inside: the input label left-aligned, the output label right-aligned.
    int nIn = 0;
    const char* inLabel =
        input != nullptr && inAt.part == 1 ? input->GetLabel(ctx.PinTextChoice) : nullptr;
    if (inLabel != nullptr) {
        // Counts the blank after the label too, the cell GetBoxWidth reserves between the labels;
        // a row without an input label leaves it at 0.
        nIn = LengthOf(inLabel) + 1;
        AppendCells(line, inLabel, ctx.CharWidth, ctx.CharWidth * (nIn - 1));
        AppendBlanks(line, ctx, 1);
    }
    const PinAtRow outAt = FindPin(0, r);
    CLDInputOutput* output = GetOutput(outAt.index);
    const char* outLabel =
        output != nullptr && outAt.part == 1 ? output->GetLabel(ctx.PinTextChoice) : nullptr;
    const int nOut = LengthOf(outLabel);
    // Takes up what the labels leave. In a box of 12 with labels of 3 and 4, nIn is 4 and nOut 4,
    // so 4 blanks follow and the output label ends at the border. The box covers the longest label
    // of each side plus one, which keeps this from going negative.
    AppendBlanks(line, ctx, box - nOut - nIn);
    if (outLabel != nullptr)
        AppendCells(line, outLabel, ctx.CharWidth, ctx.CharWidth * nOut);
    AppendGlyph(line, g.BorderRight);
    // Right of the box: the output's outside text, left-aligned, then the rest of the column.
    if (wire)
        AppendGlyphs(line, 2, g.Link);
    else if (output != nullptr && outAt.part == 1)
        AppendGlyphs(line, 2, g.Output);
    else
        AppendBlanks(line, ctx, 2);
    const LDTextLine outText = OuterText(output, outAt, ctx);
    const int no = static_cast<int>(outText.size());
    AppendCells(line, outText.c_str(), ctx.CharWidth, ctx.CharWidth * no);
    // The link runs on past the text column through the spare cells, so the line reaches the
    // column's right edge even when the block is narrower.
    if (wire) {
        AppendGlyphs(line, outSide - no, g.Link);
        AppendGlyphs(line, w - width, g.Link);
    } else {
        AppendBlanks(line, ctx, outSide - no);
        AppendBlanks(line, ctx, w - width);
    }
    return 0;
}

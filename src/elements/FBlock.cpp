#include "elements/FBlock.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "settings/GlyphSettings.h"

namespace {

// The slice of at most 32 characters of a text that starts at character 32 x index; empty when
// the text has no such slice.
std::string SliceOf(const char* text, int index) {
    if (text == nullptr || index < 0)
        return std::string();
    const std::size_t length = std::strlen(text);
    const std::size_t begin = static_cast<std::size_t>(index) * 32;
    return begin < length ? std::string(text + begin, std::min<std::size_t>(32, length - begin))
                          : std::string();
}

int LengthOf(const char* text) {
    return text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
}

using PinAtRow = LDPinAtRow;

// Where `row` falls in the band of a pin whose band starts at `top`.
bool InBand(CLDInputOutput* pin, int index, int top, int row, PinAtRow* found) {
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

PinAtRow LocatePin(CLDInputOutput* pin, int row) {
    PinAtRow found;
    int top = 0;
    for (int index = 0; pin != nullptr; pin = pin->GetNext(), ++index) {
        const int labelRows = std::max(pin->GetText1Lines(), pin->GetLabelLines());
        const int secondRows = pin->GetText2Lines();
        if (row >= top && row < top + labelRows) {
            found.index = index;
            found.part = 1;
            found.offset = row - top;
            return found;
        }
        top += labelRows;
        if (row >= top && row < top + secondRows) {
            found.index = index;
            found.part = 0;
            found.offset = row - top;
            return found;
        }
        top += secondRows;
    }
    return found;
}

// The outside text of a pin on a pin row, or empty when none is shown there.
std::string OuterText(CLDInputOutput* pin, const PinAtRow& at, LDDrawContext ctx) {
    if (pin == nullptr)
        return std::string();
    if (at.part == 1)
        return ctx.ShowText1 != 0 ? SliceOf(pin->GetText1(), at.offset) : std::string();
    return ctx.ShowText2 != 0 ? SliceOf(pin->GetText2(), at.offset) : std::string();
}

} // namespace

CLDFBlock::CLDFBlock() {
    m_nKind = kKindFBlock;
}

CLDFBlock::~CLDFBlock() = default;

int CLDFBlock::GetMaxInputLabelLength(int choice) {
    int longest = 0;
    for (const auto& pin : m_Inputs)
        longest = std::max(longest, LengthOf(pin->GetLabel(choice)));
    return longest;
}

int CLDFBlock::GetMaxOutputLabelLength(int choice) {
    int longest = 0;
    for (const auto& pin : m_Outputs)
        longest = std::max(longest, LengthOf(pin->GetLabel(choice)));
    return longest;
}

int CLDFBlock::GetMaxInputText1Width() {
    int widest = 0;
    for (const auto& pin : m_Inputs)
        widest = std::max(widest, pin->GetText1Width());
    return widest;
}

int CLDFBlock::GetMaxOutputText1Width() {
    int widest = 0;
    for (const auto& pin : m_Outputs)
        widest = std::max(widest, pin->GetText1Width());
    return widest;
}

int CLDFBlock::GetMaxInputText2Width() {
    int widest = 0;
    for (const auto& pin : m_Inputs)
        widest = std::max(widest, pin->GetText2Width());
    return widest;
}

int CLDFBlock::GetMaxOutputText2Width() {
    int widest = 0;
    for (const auto& pin : m_Outputs)
        widest = std::max(widest, pin->GetText2Width());
    return widest;
}

int CLDFBlock::GetInputSideWidth() {
    return std::max(GetMaxInputText1Width(), GetMaxInputText2Width());
}

int CLDFBlock::GetOutputSideWidth() {
    return std::max(GetMaxOutputText1Width(), GetMaxOutputText2Width());
}

void CLDFBlock::AddPin(Pins& pins, CLDInputOutput*& first) {
    auto pin = std::make_unique<CLDInputOutput>();
    CLDInputOutput* added = pin.get();
    if (pins.empty())
        first = added;
    else
        pins.back()->Append(added);
    pins.push_back(std::move(pin));
}

void CLDFBlock::AddInput() {
    AddPin(m_Inputs, m_pFirstInput);
    m_bPinTopsKept = false;
}

void CLDFBlock::AddOutput() {
    AddPin(m_Outputs, m_pFirstOutput);
    m_bPinTopsKept = false;
}

void CLDFBlock::KeepPinTops() {
    // The first row of each pin's band, side by side, so that a row's pin is found by a binary
    // search instead of a walk over the pins for every line drawn.
    for (int side = 0; side < 2; ++side) {
        const Pins& pins = side == 1 ? m_Inputs : m_Outputs;
        std::vector<int>& tops = side == 1 ? m_InputTops : m_OutputTops;
        tops.clear();
        int top = 0;
        for (const auto& pin : pins) {
            tops.push_back(top);
            top += std::max(pin->GetText1Lines(), pin->GetLabelLines()) + pin->GetText2Lines();
        }
    }
    m_bPinTopsKept = true;
}

PinAtRow CLDFBlock::FindPin(int input, int row) {
    if (!m_bPinTopsKept)
        return LocatePin(input != 0 ? m_pFirstInput : m_pFirstOutput, row);
    const Pins& pins = input != 0 ? m_Inputs : m_Outputs;
    const std::vector<int>& tops = input != 0 ? m_InputTops : m_OutputTops;
    PinAtRow found;
    auto after = std::upper_bound(tops.begin(), tops.end(), row);
    // Bands of no rows share their top with the next pin: the first band holding the row wins.
    while (after != tops.begin()) {
        const auto index = static_cast<std::size_t>(after - tops.begin() - 1);
        if (InBand(pins[index].get(), static_cast<int>(index), tops[index], row, &found))
            return found;
        if (index == 0 || tops[index - 1] != tops[index])
            break;
        --after;
    }
    return PinAtRow{};
}

CLDInputOutput* CLDFBlock::LastPin(int input) {
    const Pins& pins = input != 0 ? m_Inputs : m_Outputs;
    return pins.empty() ? nullptr : pins.back().get();
}

int CLDFBlock::SetPinText1(const char* text, int input) {
    CLDInputOutput* pin = LastPin(input);
    if (text == nullptr || pin == nullptr)
        return 0;
    pin->SetText1(text);
    m_bPinTopsKept = false;
    return 1;
}

int CLDFBlock::SetPinLabel(const char* text, int input) {
    CLDInputOutput* pin = LastPin(input);
    if (text == nullptr || pin == nullptr)
        return 0;
    pin->SetLabel(text);
    m_bPinTopsKept = false;
    return 1;
}

int CLDFBlock::SetPinText2(const char* text, int input) {
    CLDInputOutput* pin = LastPin(input);
    if (text == nullptr || pin == nullptr)
        return 0;
    pin->SetText2(text);
    m_bPinTopsKept = false;
    return 1;
}

CLDInputOutput* CLDFBlock::GetLastInput() {
    return LastPin(1);
}
CLDInputOutput* CLDFBlock::GetLastOutput() {
    return LastPin(0);
}
int CLDFBlock::GetInputCount() {
    return static_cast<int>(m_Inputs.size());
}
int CLDFBlock::GetOutputCount() {
    return static_cast<int>(m_Outputs.size());
}

CLDInputOutput* CLDFBlock::GetInput(int index) {
    return index >= 0 && index < GetInputCount() ? m_Inputs[static_cast<std::size_t>(index)].get()
                                                 : nullptr;
}

CLDInputOutput* CLDFBlock::GetOutput(int index) {
    return index >= 0 && index < GetOutputCount() ? m_Outputs[static_cast<std::size_t>(index)].get()
                                                  : nullptr;
}

int CLDFBlock::GetPinsHeight(LDDrawContext ctx, CLDInputOutput* firstPin) {
    int rows = 0;
    // The rows that the lookup of a line's pin gives the pins, whatever the switches: a pin's
    // label part, then its second-text lines. The box is never shorter, so no pin falls below
    // its bottom border.
    int banded = 0;
    for (CLDInputOutput* pin = firstPin; pin != nullptr; pin = pin->GetNext()) {
        const int labelRows = 2 * pin->GetLabelLines();
        if (ctx.ShowText1 == 0)
            rows += labelRows;
        else
            rows += std::max(labelRows, pin->GetText1Lines() +
                                            (ctx.ShowText2 != 0 ? pin->GetText2Lines() : 0));
        banded += std::max(pin->GetText1Lines(), pin->GetLabelLines()) + pin->GetText2Lines();
    }
    return std::max(rows, banded);
}

int CLDFBlock::FindPinAtRow(LDDrawContext ctx, int input, int* index, int* part) {
    const PinAtRow at = FindPin(input, ctx.LineIndex);
    if (index != nullptr)
        *index = at.index;
    if (part != nullptr && at.index != -1)
        *part = at.part;
    return at.index != -1 ? 1 : 0;
}

int CLDFBlock::Measure(LDDrawContext ctx) {
    if (m_pszText2)
        m_nText1Lines = TextLinesOf(m_pszText2->size());
    m_nText2Lines = TextLinesOf(m_pszText1 ? m_pszText1->size() : 0) + 1;
    m_nMaxInputLabel = GetMaxInputLabelLength(ctx.PinTextChoice);
    m_nMaxOutputLabel = GetMaxOutputLabelLength(ctx.PinTextChoice);
    m_nMeasuredSymbolWidth = m_nSymbolWidth;
    // There is always one line above the box.
    if (m_nText1Lines == 0)
        m_nText1Lines = 1;
    m_nSymbolHeight =
        std::max(GetPinsHeight(ctx, m_pFirstInput), GetPinsHeight(ctx, m_pFirstOutput)) + 1;
    m_nWidth = -1;
    KeepPinTops();
    return 1;
}

int CLDFBlock::GetWidth() {
    if (m_nWidth != -1)
        return m_nWidth;
    int box = m_nMaxInputLabel + m_nMaxOutputLabel + 1;
    if (m_pszText1)
        box = std::max(box, static_cast<int>(m_pszText1->size()) + 2);
    if (m_pszText2)
        box = std::max(box, static_cast<int>(m_pszText2->size()) + 2);
    m_nBoxWidth = box;
    m_nInputSide = GetInputSideWidth();
    m_nOutputSide = GetOutputSideWidth();
    m_nWidth = box + 2 + (m_nInputSide + 2) + (m_nOutputSide + 2);
    return m_nWidth;
}

void CLDFBlock::AppendCentred(std::string* line, LDDrawContext ctx, const char* text, int slice) {
    const std::string part = SliceOf(text, slice);
    const int left = (m_nBoxWidth - static_cast<int>(part.size())) / 2;
    AppendBlanks(line, ctx, left);
    AppendCells(line, part.c_str(), ctx.CharWidth, ctx.CharWidth * (m_nBoxWidth - left));
}

int CLDFBlock::DrawLine(LDDrawContext ctx, std::string* line, int lineKind) {
    // The box is always drawn; only the texts depend on the switches.
    switch (lineKind) {
    case kLineText1: DrawText1Line(ctx, line); break;
    case kLineText2: DrawText2Line(ctx, line); break;
    case kLineSymbol:
        if (ctx.ShowSymbol != 0)
            DrawSymbolLine(ctx, line);
        break;
    case kLineReference: DrawReference(ctx, line); break;
    default: break;
    }
    return lineKind;
}

void CLDFBlock::DrawText1Line(LDDrawContext ctx, std::string* line) {
    if (line == nullptr)
        return;
    GetWidth();
    const int w = ctx.CellWidth;
    const int r = ctx.LineIndex;
    if (r != m_nText1Lines - 1) {
        AppendBlanks(line, ctx, w);
        return;
    }
    AppendBlanks(line, ctx, m_nInputSide + 3);
    // A second text that begins with a digit is not shown above the box.
    if (ctx.ShowText2 != 0 && m_pszText2 && !m_pszText2->empty() &&
        !std::isdigit(static_cast<unsigned char>((*m_pszText2)[0])))
        AppendCentred(line, ctx, m_pszText2->c_str(), r);
    else
        AppendBlanks(line, ctx, m_nBoxWidth);
    AppendBlanks(line, ctx, m_nOutputSide + 3);
    AppendBlanks(line, ctx, w - m_nWidth);
}

void CLDFBlock::DrawText2Line(LDDrawContext ctx, std::string* line) {
    if (line == nullptr)
        return;
    GetWidth();
    const int w = ctx.CellWidth;
    const int r = ctx.LineIndex;
    AppendBlanks(line, ctx, m_nInputSide + 2);
    if (r == 0) {
        AppendGlyph(line, g_Glyphs.CornerLeftTop);
        AppendGlyphs(line, m_nBoxWidth, g_Glyphs.BorderTop);
        AppendGlyph(line, g_Glyphs.CornerRightTop);
    } else {
        AppendGlyph(line, g_Glyphs.BorderLeft);
        const int slice = r - 1;
        if (ctx.ShowText1 != 0 && m_pszText1 &&
            static_cast<long long>(slice) * 32 < static_cast<long long>(m_pszText1->size()))
            AppendCentred(line, ctx, m_pszText1->c_str(), slice);
        else
            AppendBlanks(line, ctx, m_nBoxWidth);
        AppendGlyph(line, g_Glyphs.BorderRight);
    }
    AppendBlanks(line, ctx, m_nOutputSide + 2);
    AppendBlanks(line, ctx, w - m_nWidth);
}

int CLDFBlock::DrawSymbolLine(LDDrawContext ctx, std::string* line) {
    if (line == nullptr)
        return 0;
    GetWidth();
    const int w = ctx.CellWidth;
    const int r = ctx.LineIndex;
    const int h = m_nSymbolHeight;
    const int inSide = m_nInputSide;
    const int outSide = m_nOutputSide;
    const LDGlyphTable& g = g_Glyphs;
    if (r == h - 1) {
        AppendBlanks(line, ctx, inSide + 2);
        AppendGlyph(line, g.CornerLeftBottom);
        AppendGlyphs(line, m_nBoxWidth, g.BorderBottom);
        AppendGlyph(line, g.CornerRightBottom);
        AppendBlanks(line, ctx, outSide + 2);
        AppendBlanks(line, ctx, w - m_nWidth);
        return 0;
    }
    if (r >= h) {
        AppendBlanks(line, ctx, w);
        return 0;
    }
    const bool wire = r == 0;
    // Left of the box: the input's outside text, right-aligned in the wire or in blanks.
    const PinAtRow inAt = FindPin(1, r);
    CLDInputOutput* input = GetInput(inAt.index);
    const std::string inText = OuterText(input, inAt, ctx);
    const int nt = static_cast<int>(inText.size());
    if (wire)
        AppendGlyphs(line, inSide - nt, g.Link);
    else
        AppendBlanks(line, ctx, inSide - nt);
    AppendCells(line, inText.c_str(), ctx.CharWidth, ctx.CharWidth * nt);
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
        nIn = LengthOf(inLabel) + 1;
        AppendCells(line, inLabel, ctx.CharWidth, ctx.CharWidth * (nIn - 1));
        AppendBlanks(line, ctx, 1);
    }
    const PinAtRow outAt = FindPin(0, r);
    CLDInputOutput* output = GetOutput(outAt.index);
    const char* outLabel =
        output != nullptr && outAt.part == 1 ? output->GetLabel(ctx.PinTextChoice) : nullptr;
    const int nOut = LengthOf(outLabel);
    AppendBlanks(line, ctx, m_nBoxWidth - nOut - nIn);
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
    const std::string outText = OuterText(output, outAt, ctx);
    const int no = static_cast<int>(outText.size());
    AppendCells(line, outText.c_str(), ctx.CharWidth, ctx.CharWidth * no);
    if (wire) {
        AppendGlyphs(line, outSide - no, g.Link);
        AppendGlyphs(line, w - m_nWidth, g.Link);
    } else {
        AppendBlanks(line, ctx, outSide - no);
        AppendBlanks(line, ctx, w - m_nWidth);
    }
    return 0;
}

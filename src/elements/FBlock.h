// CLDFBlock: the element of an FB instruction, a box with its input pins on the left and its
// output pins on the right, its first text inside under the top border, its second text above.
#pragma once

#include <vector>

#include "elements/Element.h"
#include "elements/InputOutput.h"

// Where a symbol line falls among the pins of one side of a block.
struct LDPinAtRow {
    int index = -1; // the pin's position, -1 when no pin covers the line
    int part = 0;   // 1 its label part, 0 its second-text part
    int offset = 0; // lines from the first line of that part
};

class CLDFBlock final : public CLDElt {
  public:
    static constexpr LDEltClass kClass = LDEltClass::kFBlock;
    CLDFBlock();
    ~CLDFBlock();
    CLDFBlock(const CLDFBlock&) = delete;
    CLDFBlock& operator=(const CLDFBlock&) = delete;

    // The pins made from now on, and their long texts, are kept in the arena, which must outlive
    // the block; refused (0) once the block has pins. Without an arena each pin is allocated.
    int UseArena(LDArena* arena);
    LDArena* GetArena() const { return m_pArena; }

    // Cells between the box's borders.
    int GetBoxWidth(int pinTextChoice) const;

    int GetMaxInputLabelLength(int choice) const;
    int GetMaxOutputLabelLength(int choice) const;
    int GetMaxInputText1Width() const;
    int GetMaxOutputText1Width() const;
    int GetMaxInputText2Width() const;
    int GetMaxOutputText2Width() const;
    int GetInputSideWidth() const;
    int GetOutputSideWidth() const;
    void AddInput();
    void AddOutput();
    int SetPinText1(const char* text, int input);
    int SetPinLabel(const char* text, int input);
    int SetPinText2(const char* text, int input);
    CLDInputOutput* GetLastInput();
    CLDInputOutput* GetLastOutput();
    int GetInputCount();
    int GetOutputCount();
    CLDInputOutput* GetInput(int index);
    CLDInputOutput* GetOutput(int index);
    // Rows that the pins of one side need; firstPin is the first pin of that side (may be null).
    static int GetPinsHeight(LDDrawContext ctx, CLDInputOutput* firstPin);
    // Which pin of a side covers symbol line LineIndex: index (-1 none) and part (1 label part,
    // 0 second-text part); returns 1 when a pin covers it, else 0.
    int FindPinAtRow(LDDrawContext ctx, int input, int* index, int* part) const;

    CLDInputOutput* GetFirstInput() const { return m_pFirstInput; }
    CLDInputOutput* GetFirstOutput() const { return m_pFirstOutput; }
    // A pin of this block changed: the maxima over the pins before the last are made again
    // when the pin is not the last of its side (the reader only ever changes the last).
    void PinChanged(const CLDInputOutput* pin);

  private:
    friend class CLDElt;
    void DoDrawText1Line(LDDrawContext ctx, std::string* line);
    void DoDrawText2Line(LDDrawContext ctx, std::string* line);
    int DoDrawSymbolLine(LDDrawContext ctx, std::string* line);
    // The box is always drawn; only the texts depend on the switches.
    int DoDrawLine(LDDrawContext ctx, std::string* line, int lineKind);
    // The box with both sides of pins; the labels shown depend on ctx.PinTextChoice.
    int DoGetWidth(LDDrawContext ctx) const;
    // The pin rows of the taller side and the bottom border.
    int DoGetSymbolHeight(LDDrawContext ctx) const;
    // The lines above the box: one per slice of the second text, at least one.
    int DoGetText1Lines() const;
    // The top border and the slices of the first text.
    int DoGetText2Lines() const;

    // A pin, owned by the block (in its arena or allocated one by one), and the first row of its
    // band, so that a row's pin is found by a binary search.
    struct Band {
        CLDInputOutput* pin;
        int top;
    };
    using Pins = std::vector<Band>;
    // The widest texts and labels of the pins of one side before its last pin: pins are only
    // ever changed while they are the last, so these stay right, and a maximum over a side is
    // these and the last pin's own.
    struct Widest {
        int text1 = 0;
        int text2 = 0;
        int label[3] = {0, 0, 0}; // by label choice: tail, head, whole
    };
    struct Side {
        Pins pins;
        Widest before;
    };
    struct Frame {
        int box;
        int width;
        int inputSide;
        int outputSide;
    };
    Frame FrameOf(int pinTextChoice) const;
    LDPinAtRow FindPin(int input, int row) const;
    void AddPin(Side& side, CLDInputOutput*& first);
    static void Fold(Side& side, std::size_t index);
    static void Rebuild(Side& side);
    CLDInputOutput* LastPin(int input) const;
    static int MaxLabel(const Side& side, int choice);
    static int MaxText1(const Side& side);
    static int MaxText2(const Side& side);
    // Appends the slice of a text that starts at character 32 x slice, centred in box cells.
    static void AppendCentred(std::string* line, LDDrawContext ctx, std::string_view text,
                              int slice, int box);

    LDArena* m_pArena = nullptr;
    CLDInputOutput* m_pFirstInput = nullptr;
    CLDInputOutput* m_pFirstOutput = nullptr;
    Side m_Inputs;
    Side m_Outputs;
};

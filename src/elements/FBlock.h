// CLDFBlock: the element of an FB instruction, a box with its input pins on the left and its
// output pins on the right, its first text inside under the top border, its second text above.
#pragma once

#include <memory>
#include <vector>

#include "elements/Element.h"
#include "elements/InputOutput.h"

// Where a symbol line falls among the pins of one side of a block.
struct LDPinAtRow {
    int index = -1; // the pin's position, -1 when no pin covers the line
    int part = 0;   // 1 its label part, 0 its second-text part
    int offset = 0; // lines from the first line of that part
};

class CLDFBlock : public CLDElt {
  public:
    CLDFBlock();
    ~CLDFBlock() override;

    void DrawText1Line(LDDrawContext ctx, std::string* line) override;
    void DrawText2Line(LDDrawContext ctx, std::string* line) override;
    int DrawSymbolLine(LDDrawContext ctx, std::string* line) override;
    int DrawLine(LDDrawContext ctx, std::string* line, int lineKind) override;
    int GetWidth() override;
    int Measure(LDDrawContext ctx) override;

    virtual int GetMaxInputLabelLength(int choice);
    virtual int GetMaxOutputLabelLength(int choice);
    virtual int GetMaxInputText1Width();
    virtual int GetMaxOutputText1Width();
    virtual int GetMaxInputText2Width();
    virtual int GetMaxOutputText2Width();
    virtual int GetInputSideWidth();
    virtual int GetOutputSideWidth();
    virtual void AddInput();
    virtual void AddOutput();
    virtual int SetPinText1(const char* text, int input);
    virtual int SetPinLabel(const char* text, int input);
    virtual int SetPinText2(const char* text, int input);
    virtual CLDInputOutput* GetLastInput();
    virtual CLDInputOutput* GetLastOutput();
    virtual int GetInputCount();
    virtual int GetOutputCount();
    virtual CLDInputOutput* GetInput(int index);
    virtual CLDInputOutput* GetOutput(int index);
    // Rows that the pins of one side need; firstPin is the first pin of that side (may be null).
    virtual int GetPinsHeight(LDDrawContext ctx, CLDInputOutput* firstPin);
    // Which pin of a side covers symbol line LineIndex: index (-1 none) and part (1 label part,
    // 0 second-text part); returns 1 when a pin covers it, else 0.
    virtual int FindPinAtRow(LDDrawContext ctx, int input, int* index, int* part);

    CLDInputOutput* GetFirstInput() const { return m_pFirstInput; }
    CLDInputOutput* GetFirstOutput() const { return m_pFirstOutput; }
    int GetBoxWidth() const { return m_nBoxWidth; }

  private:
    using Pins = std::vector<std::unique_ptr<CLDInputOutput>>;
    void KeepPinTops();
    LDPinAtRow FindPin(int input, int row);
    void AddPin(Pins& pins, CLDInputOutput*& first);
    CLDInputOutput* LastPin(int input);
    // Appends the slice of a text that starts at character 32 x slice, centred in B cells.
    void AppendCentred(std::string* line, LDDrawContext ctx, const LDText& text, int slice);

    CLDInputOutput* m_pFirstInput = nullptr;
    CLDInputOutput* m_pFirstOutput = nullptr;
    int m_nWidth = -1;
    int m_nBoxWidth = 0;
    int m_nMaxOutputLabel = 0;
    int m_nMaxInputLabel = 0;
    // The side widths, kept with m_nWidth for the drawing of every line.
    int m_nInputSide = 0;
    int m_nOutputSide = 0;
    Pins m_Inputs;  // owns the inputs, in order
    Pins m_Outputs; // owns the outputs, in order
    // First row of each pin's band per side, kept by Measure until a pin changes.
    std::vector<int> m_InputTops;
    std::vector<int> m_OutputTops;
    bool m_bPinTopsKept = false;
};

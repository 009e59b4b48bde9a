// What begins, ends or interrupts the wire of a row: the left power rail, the end of rung, jumps,
// returns and the filler cells that keep parallel rows aligned.
#pragma once

#include "elements/Element.h"

class CLDEltPowerLeft : public CLDElt {
  public:
    CLDEltPowerLeft();
    int DrawSymbolLine(LDDrawContext ctx, std::string* line) override;
    int GetMinSymbolWidth() override;
};

class CLDEndOfRung : public CLDElt {
  public:
    CLDEndOfRung();
    int DrawSymbolLine(LDDrawContext ctx, std::string* line) override;
};

// A jump, drawn with its label (its first text) on the wire line.
class CLDEltJump : public CLDElt {
  public:
    CLDEltJump();
    void DrawText1Line(LDDrawContext ctx, std::string* line) override;
    int DrawSymbolLine(LDDrawContext ctx, std::string* line) override;
    int GetWidth() override;
    int GetMinSymbolWidth() override;
    int SetText1(const char* text) override;
    int Measure(LDDrawContext ctx) override;
};

class CLDEltReturn : public CLDElt {
  public:
    CLDEltReturn();
    int DrawSymbolLine(LDDrawContext ctx, std::string* line) override;
};

// Filler: wired (draws the wire through its cell) or blank (draws nothing).
class CLDEltSynchro : public CLDElt {
  public:
    explicit CLDEltSynchro(int wired);
    int DrawSymbolLine(LDDrawContext ctx, std::string* line) override;
    int GetMinSymbolWidth() override;
    virtual int IsBlank();

  private:
    int m_bBlank;
};

// True for a filler that draws nothing.
bool IsBlankSynchro(CLDElt* element);

// What begins, ends or interrupts the wire of a row: the left power rail, the end of rung, jumps,
// returns and the filler cells that keep parallel rows aligned.
#pragma once

#include "elements/Element.h"

class CLDEltPowerLeft final : public CLDElt {
  public:
    CLDEltPowerLeft();
    int DrawSymbolLine(LDDrawContext ctx, std::string* line) override;
    int GetMinSymbolWidth() const override;
    int GetText1Lines() const override { return 1; }
    int GetText2Lines() const override { return 1; }
    int GetText1Width() const override { return 2; }
    int GetText2Width() const override { return 2; }
};

class CLDEndOfRung final : public CLDElt {
  public:
    CLDEndOfRung();
    int DrawSymbolLine(LDDrawContext ctx, std::string* line) override;
    int GetText1Lines() const override { return 1; }
    int GetText2Lines() const override { return 1; }
    int GetText1Width() const override { return 1; }
    int GetText2Width() const override { return 0; }
};

// A jump, drawn with its label (its first text) on the wire line.
class CLDEltJump : public CLDElt {
  public:
    CLDEltJump();
    void DrawText1Line(LDDrawContext ctx, std::string* line) override;
    int DrawSymbolLine(LDDrawContext ctx, std::string* line) override;
    using CLDElt::GetWidth;
    int GetWidth(LDDrawContext ctx) const override;
    int GetMinSymbolWidth() const override;
    // The label's lines and width count the blank before it.
    int GetText1Lines() const override;
    int GetText1Width() const override;
    int GetText2Lines() const override { return 1; }
    int GetText2Width() const override { return 0; }
    int SetText1(const char* text) override;
};

class CLDEltReturn : public CLDElt {
  public:
    CLDEltReturn();
    int DrawSymbolLine(LDDrawContext ctx, std::string* line) override;
    int GetText1Lines() const override { return 1; }
    int GetText2Lines() const override { return 1; }
    int GetText1Width() const override { return 1; }
    int GetText2Width() const override { return 1; }
};

// Filler: wired (draws the wire through its cell) or blank (draws nothing).
class CLDEltSynchro final : public CLDElt {
  public:
    explicit CLDEltSynchro(int wired);
    int DrawSymbolLine(LDDrawContext ctx, std::string* line) override;
    int GetMinSymbolWidth() const override;
    int GetText1Lines() const override { return 1; }
    int GetText2Lines() const override { return 1; }
    int GetText1Width() const override { return 2; }
    int GetText2Width() const override { return 1; }
    int IsBlank() const { return m_bBlank; }

  private:
    int m_bBlank;
};

// True for a filler that draws nothing.
bool IsBlankSynchro(const CLDElt* element);

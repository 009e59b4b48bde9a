// What begins, ends or interrupts the wire of a row: the left power rail, the end of rung, jumps,
// returns and the filler cells that keep parallel rows aligned.
#pragma once

#include "elements/Element.h"

class CLDEltPowerLeft final : public CLDElt {
  public:
    static constexpr LDEltClass kClass = LDEltClass::kPowerLeft;
    CLDEltPowerLeft();

  private:
    friend class CLDElt;
    int DoDrawSymbolLine(LDDrawContext ctx, std::string* line);
    int DoGetMinSymbolWidth() const;
    int DoGetText1Lines() const { return 1; }
    int DoGetText2Lines() const { return 1; }
    int DoGetText1Width() const { return 2; }
    int DoGetText2Width() const { return 2; }
};

class CLDEndOfRung final : public CLDElt {
  public:
    static constexpr LDEltClass kClass = LDEltClass::kEndOfRung;
    CLDEndOfRung();

  private:
    friend class CLDElt;
    int DoDrawSymbolLine(LDDrawContext ctx, std::string* line);
    int DoGetText1Lines() const { return 1; }
    int DoGetText2Lines() const { return 1; }
    int DoGetText1Width() const { return 1; }
    int DoGetText2Width() const { return 0; }
};

// A jump, drawn with its label (its first text) on the wire line.
class CLDEltJump final : public CLDElt {
  public:
    static constexpr LDEltClass kClass = LDEltClass::kJump;
    CLDEltJump();

  private:
    friend class CLDElt;
    void DoDrawText1Line(LDDrawContext ctx, std::string* line);
    int DoDrawSymbolLine(LDDrawContext ctx, std::string* line);
    int DoGetWidth(LDDrawContext ctx) const;
    int DoGetMinSymbolWidth() const;
    // The label's lines and width count the blank before it.
    int DoGetText1Lines() const;
    int DoGetText1Width() const;
    int DoGetText2Lines() const { return 1; }
    int DoGetText2Width() const { return 0; }
    int DoSetText1(const char* text);
    int DoSetText1(std::string_view text);
};

class CLDEltReturn final : public CLDElt {
  public:
    static constexpr LDEltClass kClass = LDEltClass::kReturn;
    CLDEltReturn();

  private:
    friend class CLDElt;
    int DoDrawSymbolLine(LDDrawContext ctx, std::string* line);
    int DoGetText1Lines() const { return 1; }
    int DoGetText2Lines() const { return 1; }
    int DoGetText1Width() const { return 1; }
    int DoGetText2Width() const { return 1; }
};

// Filler: wired (draws the wire through its cell) or blank (draws nothing).
class CLDEltSynchro final : public CLDElt {
  public:
    static constexpr LDEltClass kClass = LDEltClass::kSynchro;
    explicit CLDEltSynchro(int wired);
    int IsBlank() const { return m_bBlank; }

  private:
    friend class CLDElt;
    int DoDrawSymbolLine(LDDrawContext ctx, std::string* line);
    int DoGetMinSymbolWidth() const;
    int DoGetText1Lines() const { return 1; }
    int DoGetText2Lines() const { return 1; }
    int DoGetText1Width() const { return 2; }
    int DoGetText2Width() const { return 1; }

    int m_bBlank;
};

// True for a filler that draws nothing.
bool IsBlankSynchro(const CLDElt* element);

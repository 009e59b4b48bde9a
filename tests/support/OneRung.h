// A program of one rung, laid out on one folio wide and tall enough for all of it, for tests of
// what the layout measures in a rung and how the writers draw it.
#pragma once

#include "elements/DrawContext.h"
#include "layout/FolioPlan.h"
#include "program/Prog.h"

namespace ldtest {

class OneRung {
  public:
    OneRung();
    CLDRung& Rung() { return *m_Prog.GetFirstRung(); }

    // Lays the rung out for the context (its switches become the constraint's) and gives its
    // piece on folio 1 (an empty piece when the rung has no row, and no folio is printed).
    const FolioPiece& Lay(const LDDrawContext& ctx);
    const FolioPlan& Plan() const { return m_Plan; }
    // The measures of the last layout.
    RungMeasure Measure() const { return m_Plan.GetRung(0); }

  private:
    CLDProg m_Prog;
    FolioPlan m_Plan;
    FolioPiece m_None;
};

} // namespace ldtest

// One program and the folio plan of its last layout, for tests that lay a program out, read the
// plan and print it step by step. The exports do the same with a plan of their own per call.
#pragma once

#include <memory>

#include "elements/DrawContext.h"
#include "layout/FolioPlan.h"

class CLDProg;

namespace ldtest {

class KeptLayout {
  public:
    explicit KeptLayout(CLDProg* program) : m_pProgram(program) {}

    // 1 when laid out, 0 when the constraint cannot be laid out (no plan is kept then).
    int LayoutFolios(LDDrawContext ctx);
    const FolioPlan* GetFolioPlan() const { return m_pPlan.get(); }
    // -1 before a layout, or after a refused one.
    int GetFolioCount() const { return m_pPlan ? m_pPlan->GetFolioCount() : -1; }
    int GetBandCount() const { return m_pPlan ? m_pPlan->GetBandCount() : 0; }
    int GetBandFolios() const { return m_pPlan ? m_pPlan->GetBandFolios() : 0; }
    // -1 for a band the plan does not have.
    int GetBandStart(int band) const;
    int GetBandEnd(int band) const;
    // The text diagram of the kept plan, laid out again when it was made for another character
    // width: 1 written, 0 when the file cannot be opened, -1 when a write, flush or close failed.
    int WriteTextFile(const char* path, LDDrawContext ctx);
    // The cross-reference: 1 written, 0 when the file cannot be opened, -1 when a write failed.
    int WriteCrossReference(const char* path);

  private:
    CLDProg* m_pProgram;
    std::unique_ptr<FolioPlan> m_pPlan;
};

} // namespace ldtest

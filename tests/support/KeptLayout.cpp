/*
 * Runs the library's layout and writers for one program and turns their outcomes into 1, 0 or -1.
 * A plan is kept only when its layout succeeds. The text writer reuses that plan while the
 * character width matches, and no other change of context leads to a new layout.
 */
#include "support/KeptLayout.h"

#include "output/CrossReference.h"
#include "output/TextWriter.h"
#include "program/Prog.h"

namespace ldtest {

namespace {

int ResultOf(const LDOutcome& outcome) {
    if (outcome.Ok())
        return 1;
    return outcome.cause == LDCause::kCannotWrite ? -1 : 0;
}

} // namespace

int KeptLayout::LayoutFolios(LDDrawContext ctx) {
    // Filled apart from the kept plan, which is replaced only once the layout succeeded.
    auto plan = std::make_unique<FolioPlan>();
    if (!::LayoutFolios(*m_pProgram, ctx, plan.get()).Ok()) {
        m_pPlan.reset();
        return 0;
    }
    m_pPlan = std::move(plan);
    return 1;
}

int KeptLayout::GetBandStart(int band) const {
    return m_pPlan && band >= 0 && band < m_pPlan->GetBandCount() ? m_pPlan->GetBand(band).start
                                                                   : -1;
}

int KeptLayout::GetBandEnd(int band) const {
    return m_pPlan && band >= 0 && band < m_pPlan->GetBandCount() ? m_pPlan->GetBand(band).end
                                                                   : -1;
}

int KeptLayout::WriteTextFile(const char* path, LDDrawContext ctx) {
    if (!m_pPlan || m_pPlan->GetContext().CharWidth != ctx.CharWidth) {
        if (LayoutFolios(ctx) == 0)
            return 0;
    }
    return ResultOf(::WriteTextFile(*m_pPlan, path));
}

int KeptLayout::WriteCrossReference(const char* path) {
    return ResultOf(::WriteCrossReference(*m_pProgram, path));
}

} // namespace ldtest

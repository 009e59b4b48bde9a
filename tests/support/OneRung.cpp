#include "support/OneRung.h"

#include <gtest/gtest.h>

namespace ldtest {

OneRung::OneRung() {
    m_Prog.AddRung(nullptr);
}

const FolioPiece& OneRung::Lay(const LDDrawContext& ctx) {
    m_Prog.GetConstraint().Set(1000000, 1000000, 1000000, ctx.ShowText1, ctx.ShowText2, 1,
                               ctx.ShowReference, ctx.PinTextChoice);
    EXPECT_TRUE(LayoutFolios(m_Prog, ctx, &m_Plan).Ok());
    // A rung without rows prints nothing: the plan has no folio.
    if (m_Plan.GetFolioCount() == 0 || m_Plan.GetPieces(1).empty()) {
        EXPECT_EQ(Rung().GetFirstRow(), nullptr);
        return m_None;
    }
    EXPECT_EQ(m_Plan.GetFolioCount(), 1);
    return m_Plan.GetPieces(1).front();
}

} // namespace ldtest

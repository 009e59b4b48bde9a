// The library state: the single reader, created by the first LoadFile and destroyed by
// ReleaseProgram with a null path, and the error report.
#include "api/Library.h"

#include <memory>

#include "layout/FolioPlan.h"
#include "platform/Platform.h"
#include "reader/Parser.h"

namespace {
std::unique_ptr<CLDParser> g_pReader;
LDOutcome g_LastOutcome;
struct KeptPlan {
    const CLDProg* program = nullptr;
    int charWidth = 0;
    std::unique_ptr<FolioPlan> plan;
} g_KeptPlan;
} // namespace

void KeepPlan(const CLDProg* program, int charWidth, std::unique_ptr<FolioPlan> plan) {
    g_KeptPlan.plan = std::move(plan);
    g_KeptPlan.program = program;
    g_KeptPlan.charWidth = charWidth;
}

std::unique_ptr<FolioPlan> TakeKeptPlan(const CLDProg* program, int charWidth) {
    std::unique_ptr<FolioPlan> plan = std::move(g_KeptPlan.plan);
    const bool same = program == g_KeptPlan.program && charWidth == g_KeptPlan.charWidth;
    g_KeptPlan.program = nullptr;
    if (!same)
        plan.reset();
    return plan;
}

void DropKeptPlan() {
    g_KeptPlan.plan.reset();
    g_KeptPlan.program = nullptr;
}

CLDParser* GetReader() {
    return g_pReader.get();
}

const LDOutcome& GetLastOutcome() {
    return g_LastOutcome;
}

void SetLastOutcome(const LDOutcome& outcome) {
    g_LastOutcome = outcome;
}

void SetReader(std::unique_ptr<CLDParser> reader) {
    DropKeptPlan();
    g_pReader = std::move(reader);
}

void ReportError(const char* caption, const char* text, int reportFlag) {
    ldplatform::LDPlatform& platform = ldplatform::GetPlatform();
    // An earlier report still open gets the focus, and no second box is shown.
    if (ldplatform::WindowHandle window = platform.FindWindowByCaption(caption)) {
        platform.FocusWindow(window);
        return;
    }
    if (reportFlag != 0)
        platform.ShowErrorBox(caption, text);
}

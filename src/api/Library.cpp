// The library state: the single reader, created by the first LoadFile and destroyed by
// ReleaseProgram with a null path, and the error report.
#include "api/Library.h"

#include <memory>

#include "platform/Platform.h"
#include "reader/Parser.h"

namespace {
std::unique_ptr<CLDParser> g_pReader;
LDOutcome g_LastOutcome;
} // namespace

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

#include "platform/Platform.h"

namespace ldplatform {

LDPlatform& NativePlatform(); // defined by the platform's own file

namespace {
LDPlatform* g_pSubstitute = nullptr;
} // namespace

LDPlatform& GetPlatform() {
    return g_pSubstitute != nullptr ? *g_pSubstitute : NativePlatform();
}

void SetPlatform(LDPlatform* platform) {
    // Only the pointer is kept, so a substitute must stay alive until it is replaced or reset with
    // null.
    g_pSubstitute = platform;
}

} // namespace ldplatform

// The operating system services the library needs, behind an interface of our own so that the
// library builds the same on Linux and Windows and tests can substitute any of them.
#pragma once

#include <string>

namespace ldplatform {

// A top-level window found by its caption; null when there is none.
using WindowHandle = void*;

class LDPlatform {
  public:
    virtual ~LDPlatform() = default;

    // Full file name of the executable that started the process (not of this library).
    virtual std::string ModuleFileName() = 0;

    // The error report: window search by caption, keyboard focus and a modal error message box.
    virtual WindowHandle FindWindowByCaption(const char* caption) = 0;
    virtual void FocusWindow(WindowHandle window) = 0;
    virtual void ShowErrorBox(const char* caption, const char* text) = 0;
};

// (The names differ from the Windows functions, which windows.h defines as macros.)

// The platform in use: the native one unless a test substituted another.
LDPlatform& GetPlatform();

// Substitutes the platform (tests); null restores the native one. The caller keeps ownership.
void SetPlatform(LDPlatform* platform);

} // namespace ldplatform

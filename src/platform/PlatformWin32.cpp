// The Windows platform layer: the host executable's name, and the error report through top-level
// windows and a modal message box.
#include <string>
#include <vector>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "platform/Platform.h"

namespace ldplatform {

namespace {

// Long path names are limited to 32767 characters; no module name can be longer.
constexpr DWORD kMaxModuleName = 32768;

class Win32Platform : public LDPlatform {
public:
    std::string ModuleFileName() override {
        // No module handle: the executable that started the process, not this library.
        std::vector<char> buffer(MAX_PATH);
        for (;;) {
            DWORD size = static_cast<DWORD>(buffer.size());
            DWORD n = GetModuleFileNameA(nullptr, buffer.data(), size);
            if (n == 0)
                return std::string();
            // A name that fills the whole buffer was cut: try again with a larger one.
            if (n < size)
                return std::string(buffer.data(), n);
            if (size >= kMaxModuleName)
                return std::string();
            buffer.resize(static_cast<std::size_t>(size) * 2);
        }
    }

    WindowHandle FindWindowByCaption(const char* caption) override {
        if (caption == nullptr)
            return nullptr;
        return reinterpret_cast<WindowHandle>(FindWindowA(nullptr, caption));
    }

    void FocusWindow(WindowHandle window) override {
        if (window != nullptr)
            SetFocus(reinterpret_cast<HWND>(window));
    }

    void ShowErrorBox(const char* caption, const char* text) override {
        MessageBoxA(nullptr, text != nullptr ? text : "", caption != nullptr ? caption : "",
                    MB_ICONERROR | MB_OK);
    }
};

} // namespace

LDPlatform& NativePlatform() {
    static Win32Platform platform;
    return platform;
}

} // namespace ldplatform

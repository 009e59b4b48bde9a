// The Linux platform layer: the executable's name from /proc, and no windows: the message box is
// one line on standard error.
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/Platform.h"

namespace ldplatform {

namespace {

class LinuxPlatform : public LDPlatform {
  public:
    std::string ModuleFileName() override {
        std::vector<char> buffer(4096);
        for (;;) {
            ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
            if (n < 0)
                return std::string();
            if (static_cast<std::size_t>(n) < buffer.size())
                return std::string(buffer.data(), static_cast<std::size_t>(n));
            buffer.resize(buffer.size() * 2);
        }
    }

    WindowHandle FindWindowByCaption(const char*) override { return nullptr; }

    void FocusWindow(WindowHandle) override {}

    void ShowErrorBox(const char* caption, const char* text) override {
        std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "",
                     text != nullptr ? text : "");
        std::fflush(stderr);
    }
};

} // namespace

LDPlatform& NativePlatform() {
    static LinuxPlatform platform;
    return platform;
}

} // namespace ldplatform

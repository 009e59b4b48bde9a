// The error report of the Win32 platform layer with real windows and message boxes, alone and
// under the exports. A watcher thread closes every message box it sees, so no test can block on
// one.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <gtest/gtest.h>

#include "api/Library.h"
#include "ldgraph.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

namespace {

using ldplatform::GetPlatform;

// A top-level window of this thread with a caption; destroyed with the object.
class CaptionWindow {
public:
    explicit CaptionWindow(const char* caption)
        : m_hWnd(CreateWindowExA(0, "STATIC", caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr)) {}
    ~CaptionWindow() {
        if (m_hWnd != nullptr)
            DestroyWindow(m_hWnd);
    }
    CaptionWindow(const CaptionWindow&) = delete;
    CaptionWindow& operator=(const CaptionWindow&) = delete;
    HWND Get() const { return m_hWnd; }

private:
    HWND m_hWnd;
};

// What a message box looked like when the watcher closed it.
struct SeenBox {
    bool seen = false;
    std::string text;
    bool hasOk = false;
    bool hasCancel = false;
    bool errorIcon = false;
};

BOOL CALLBACK FindErrorIcon(HWND child, LPARAM param) {
    char className[32] = {};
    GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "Static") == 0 &&
        (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
        HICON icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
        if (icon != nullptr && icon == LoadIconA(nullptr, MAKEINTRESOURCEA(32513) /* IDI_ERROR */))
            *reinterpret_cast<bool*>(param) = true;
    }
    return TRUE;
}

BOOL CALLBACK FindMessageText(HWND child, LPARAM param) {
    char className[32] = {};
    GetClassNameA(child, className, sizeof className);
    if (lstrcmpiA(className, "Static") == 0 &&
        (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
        char text[512] = {};
        GetWindowTextA(child, text, sizeof text);
        if (text[0] != '\0')
            *reinterpret_cast<std::string*>(param) = text;
    }
    return TRUE;
}

// Watches, on a thread of its own, for a top-level window with the caption that is a dialog, and
// closes it with its OK button; stops when told or after a time limit.
class BoxWatcher {
public:
    explicit BoxWatcher(std::string caption)
        : m_caption(std::move(caption)), m_thread([this] { Watch(); }) {}
    ~BoxWatcher() { Stop(); }
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;

    SeenBox Stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_box;
    }

private:
    void Watch() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!m_stop && std::chrono::steady_clock::now() < deadline) {
            HWND box = FindWindowA("#32770" /* the dialog class */, m_caption.c_str());
            if (box != nullptr) {
                m_box.seen = true;
                EnumChildWindows(box, FindMessageText, reinterpret_cast<LPARAM>(&m_box.text));
                EnumChildWindows(box, FindErrorIcon, reinterpret_cast<LPARAM>(&m_box.errorIcon));
                m_box.hasOk = GetDlgItem(box, IDOK) != nullptr;
                m_box.hasCancel = GetDlgItem(box, IDCANCEL) != nullptr;
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    std::string m_caption;
    std::atomic<bool> m_stop{false};
    SeenBox m_box;
    std::thread m_thread;
};

TEST(Win32Windows, FindWindowByCaptionFindsOnlyThatCaption) {
    CaptionWindow window("ldgraph test window 1");
    ASSERT_NE(window.Get(), nullptr);
    EXPECT_EQ(GetPlatform().FindWindowByCaption("ldgraph test window 1"), window.Get());
    EXPECT_EQ(GetPlatform().FindWindowByCaption("ldgraph test window"), nullptr);
    EXPECT_EQ(GetPlatform().FindWindowByCaption(nullptr), nullptr);
}

TEST(Win32Windows, FocusWindowGivesTheKeyboardFocus) {
    CaptionWindow other("ldgraph test other");
    CaptionWindow window("ldgraph test window 2");
    ASSERT_NE(window.Get(), nullptr);
    SetFocus(other.Get());
    ASSERT_EQ(GetFocus(), other.Get());
    GetPlatform().FocusWindow(window.Get());
    EXPECT_EQ(GetFocus(), window.Get());
    GetPlatform().FocusWindow(nullptr);
    EXPECT_EQ(GetFocus(), window.Get());
}

TEST(Win32Windows, ShowErrorBoxIsAnErrorBoxWithOneOkButton) {
    BoxWatcher watcher("ldgraph test box");
    GetPlatform().ShowErrorBox("ldgraph test box", "what went wrong");
    SeenBox box = watcher.Stop();
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.text, "what went wrong");
    EXPECT_TRUE(box.hasOk);
    EXPECT_FALSE(box.hasCancel);
    EXPECT_TRUE(box.errorIcon);
}

// The error report over the Win32 layer: one row per situation. The result of the export never
// depends on the row, which the tests of the exports below check as well.
struct ReportCase {
    const char* name;
    bool windowOpen;
    int reportFlag;
    bool boxShown;
};

const ReportCase kReportCases[] = {
    {"NoWindowFlagZero", false, 0, false},
    {"NoWindowFlagSet", false, 1, true},
    {"NoWindowFlagAnyNonZero", false, -7, true},
    {"WindowOpenFlagZero", true, 0, false},
    {"WindowOpenFlagSet", true, 1, false},
};

class ReportTable : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportTable, ShowsOrFocusesAsTheSituationWants) {
    const ReportCase& c = GetParam();
    const std::string caption = std::string("ldgraph report ") + c.name;
    CaptionWindow other("ldgraph report other");
    CaptionWindow open(c.windowOpen ? caption.c_str() : "ldgraph report closed");
    SetFocus(other.Get());
    BoxWatcher watcher(caption);
    ReportError(caption.c_str(), "the report text", c.reportFlag);
    SeenBox box = watcher.Stop();
    EXPECT_EQ(box.seen, c.boxShown);
    if (c.boxShown) {
        EXPECT_EQ(box.text, "the report text");
        EXPECT_TRUE(box.errorIcon);
    }
    // An open window with the caption gets the focus, whatever the flag; with neither window nor
    // box the focus stays where it was (a box takes it, and gives it back as the system likes).
    if (!c.boxShown) {
        EXPECT_EQ(GetFocus(), c.windowOpen ? open.Get() : other.Get());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportTable, ::testing::ValuesIn(kReportCases),
                         [](const ::testing::TestParamInfo<ReportCase>& info) {
                             return std::string(info.param.name);
                         });

// CreateTextFile reports under its caption with and without a reader; the result is the same
// whether the box was shown, an open box was focused, or nothing was shown.
struct TextFileReportCase {
    const char* name;
    bool withReader;
    bool windowOpen;
    int reportFlag;
    bool boxShown;
    int result;
};

const TextFileReportCase kTextFileReportCases[] = {
    {"NoReaderFlagZero", false, false, 0, false, 65535},
    {"NoReaderFlagSet", false, false, 1, true, 65535},
    {"NoReaderWindowOpen", false, true, 1, false, 65535},
    {"NotLoadedFlagZero", true, false, 0, false, 0},
    {"NotLoadedFlagSet", true, false, 1, true, 0},
    {"NotLoadedWindowOpen", true, true, 1, false, 0},
};

class TextFileReportTable : public ::testing::TestWithParam<TextFileReportCase> {
protected:
    void TearDown() override { ReleaseProgram(nullptr); }
};

TEST_P(TextFileReportTable, ReportsAndGivesItsResult) {
    const TextFileReportCase& c = GetParam();
    ReleaseProgram(nullptr);
    if (c.withReader) {
        ASSERT_EQ(LoadFile(nullptr, 0), -1); // creates the reader
    }
    const char* caption = "Create Text File ERROR";
    CaptionWindow other("ldgraph report other");
    CaptionWindow open(c.windowOpen ? caption : "ldgraph report closed");
    SetFocus(other.Get());
    const std::string out = ldtest::TempDir() + "\\report-" + c.name + ".txt";
    BoxWatcher watcher(caption);
    EXPECT_EQ(CreateTextFile("not-loaded.lad", out.c_str(), 1, c.reportFlag), c.result);
    SeenBox box = watcher.Stop();
    EXPECT_EQ(box.seen, c.boxShown);
    if (c.boxShown) {
        EXPECT_EQ(box.text, "You must load program file, before create text");
    }
    if (!c.boxShown) {
        EXPECT_EQ(GetFocus(), c.windowOpen ? open.Get() : other.Get());
    }
    EXPECT_FALSE(ldtest::FileExists(out));
}

INSTANTIATE_TEST_SUITE_P(Cases, TextFileReportTable, ::testing::ValuesIn(kTextFileReportCases),
                         [](const ::testing::TestParamInfo<TextFileReportCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

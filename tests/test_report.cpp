// The error report through the platform layer, and the library state behind the exports: when
// the reader exists and when the glyph settings are read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "api/Library.h"
#include "ldgraph.h"
#include "platform/Platform.h"
#include "settings/GlyphSettings.h"
#include "support/TestSupport.h"

namespace {

// A platform that records the report calls and has at most one open window.
class LDFakePlatform : public ldplatform::LDPlatform {
public:
    std::string ModuleFileName() override { return m_ModuleFile; }
    ldplatform::WindowHandle FindWindowByCaption(const char* caption) override {
        m_Searches.emplace_back(caption != nullptr ? caption : "<null>");
        if (caption != nullptr && !m_OpenCaption.empty() && m_OpenCaption == caption)
            return &m_Window;
        return nullptr;
    }
    void FocusWindow(ldplatform::WindowHandle window) override { m_Focused.push_back(window); }
    void ShowErrorBox(const char* caption, const char* text) override {
        m_Boxes.emplace_back(caption != nullptr ? caption : "<null>",
                             text != nullptr ? text : "<null>");
    }

    std::string m_ModuleFile = "/nonexistent/host";
    std::string m_OpenCaption;
    // The value is not used; its address is the handle of the one window, which is why the tests
    // compare with &m_Window.
    int m_Window = 0;
    std::vector<std::string> m_Searches;
    std::vector<ldplatform::WindowHandle> m_Focused;
    std::vector<std::pair<std::string, std::string>> m_Boxes;
};

class ReportTest : public testing::Test {
protected:
    void SetUp() override {
        // The library state is global, so a reader left by an earlier test is dropped first. With
        // no reader the call returns -1, which is ignored here.
        ReleaseProgram(nullptr);
        ldplatform::SetPlatform(&m_Platform);
    }
    // The platform pointer must be withdrawn here, since m_Platform is destroyed with the fixture
    // and the library would be left with a dangling pointer.
    void TearDown() override {
        ReleaseProgram(nullptr);
        ldplatform::SetPlatform(nullptr);
        SetGlyphSettingsPath("");
    }
    LDFakePlatform m_Platform;
};

using Box = std::pair<std::string, std::string>;

TEST_F(ReportTest, OpenWindowWithTheCaptionGetsTheFocusAndNoSecondBox) {
    m_Platform.m_OpenCaption = "Load File ERROR";
    // Flag 0 is in the list because the search comes before the flag counts: an open window gets
    // the focus even when no box was asked for.
    for (int flag : {1, 0, -1}) {
        // Cleared in each pass so that the size check counts one call; the boxes are not cleared,
        // so the last check covers all three calls.
        m_Platform.m_Focused.clear();
        ReportError("Load File ERROR", "The program file is already load", flag);
        EXPECT_EQ(m_Platform.m_Searches.back(), "Load File ERROR");
        ASSERT_EQ(m_Platform.m_Focused.size(), 1u) << flag;
        EXPECT_EQ(m_Platform.m_Focused[0], &m_Platform.m_Window);
    }
    EXPECT_TRUE(m_Platform.m_Boxes.empty());
}

TEST_F(ReportTest, NonZeroFlagShowsOneBoxWithCaptionAndText) {
    for (int flag : {1, -1, 65535, 2}) {
        m_Platform.m_Boxes.clear();
        ReportError("Create Text File ERROR", "Cannot write the file", flag);
        EXPECT_EQ(m_Platform.m_Boxes,
                  (std::vector<Box>{{"Create Text File ERROR", "Cannot write the file"}}))
            << flag;
    }
    EXPECT_TRUE(m_Platform.m_Focused.empty());
}

TEST_F(ReportTest, ZeroFlagShowsNothing) {
    ReportError("Load File ERROR", "The program file is already load", 0);
    EXPECT_TRUE(m_Platform.m_Boxes.empty());
    EXPECT_TRUE(m_Platform.m_Focused.empty());
}

TEST_F(ReportTest, WindowWithAnotherCaptionDoesNotStopTheBox) {
    m_Platform.m_OpenCaption = "Create Text File ERROR";
    ReportError("Load File ERROR", "text", 1);
    EXPECT_TRUE(m_Platform.m_Focused.empty());
    EXPECT_EQ(m_Platform.m_Boxes, (std::vector<Box>{{"Load File ERROR", "text"}}));
}

TEST_F(ReportTest, LoadFileFailuresAreNotReported) {
    std::string noBof = ldtest::WriteTempFile("report-no-bof.lad", "no header here\n");
    std::string noEof = ldtest::WriteTempFile("report-no-eof.lad", "BOF\nA B \n");
    std::string missing = ldtest::TempDir() + "/report-missing.lad";
    EXPECT_EQ(LoadFile(nullptr, 1), -1);
    EXPECT_EQ(LoadFile(missing.c_str(), 1), -1);
    EXPECT_EQ(LoadFile(noBof.c_str(), 1), -1);
    // The same file gives 65535 the first time and 0 the second, so the result depends on what the
    // first call left in the reader.
    EXPECT_EQ(LoadFile(noEof.c_str(), 1), 65535);
    EXPECT_EQ(LoadFile(noEof.c_str(), 1), 0);
    EXPECT_TRUE(m_Platform.m_Boxes.empty());
    EXPECT_TRUE(m_Platform.m_Focused.empty());
}

#ifndef _WIN32
// The native layer of Linux has no windows; its box is a line on standard error.
TEST(NativeReportTest, LinuxBoxIsOneLineOnStandardError) {
    // This test does not use the fixture, so it selects the native layer itself instead of relying
    // on the test that ran before.
    ldplatform::SetPlatform(nullptr);
    EXPECT_EQ(ldplatform::GetPlatform().FindWindowByCaption("Load File ERROR"), nullptr);
    testing::internal::CaptureStderr();
    ReportError("Load File ERROR", "The program file is already load", 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Load File ERROR: The program file is already load\n");
    testing::internal::CaptureStderr();
    ReportError("Load File ERROR", "The program file is already load", 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
#endif

// ---- Library state ----

TEST_F(ReportTest, ReaderExistsFromTheFirstLoadFileUntilReleaseAll) {
    EXPECT_EQ(GetReader(), nullptr);
    EXPECT_EQ(LoadFile(nullptr, 0), -1); // fails, yet creates the reader
    EXPECT_NE(GetReader(), nullptr);
    // A release by name leaves the reader in place: the next call still returns 0, and -1 comes
    // once the reader is gone.
    EXPECT_EQ(ReleaseProgram("anything"), 0);
    EXPECT_EQ(ReleaseProgram(nullptr), 0);
    EXPECT_EQ(GetReader(), nullptr);
    EXPECT_EQ(ReleaseProgram(nullptr), -1);
}

TEST_F(ReportTest, GlyphSettingsAreReadWhenTheReaderIsCreated) {
    // The settings file lies in the folder of the host executable.
    std::string folder = ldtest::TempDir() + "/host-folder";
    std::filesystem::create_directories(folder);
    // Must be set before the first LoadFile, because the settings are read when the reader is
    // created.
    m_Platform.m_ModuleFile = folder + "/host";
    SetGlyphSettingsPath("");
    // The value written is x followed by the glyph, such as x#, and the test expects the second
    // character, '#'.
    auto writeIni = [&](const std::string& link) {
        ldtest::WriteTempFile("host-folder/LDGRAPH.INI", "[Ladder]\nLink=x" + link + "\n");
    };

    writeIni("#");
    ASSERT_EQ(LoadFile(nullptr, 0), -1);
    EXPECT_EQ(g_Glyphs.Link, '#');
    EXPECT_EQ(g_Glyphs.Space, ' '); // the keys not in the file keep their defaults

    writeIni("%"); // no effect while the reader exists
    std::string program = ldtest::WriteTempFile("glyphs.lad", "BOF\nA EOF \n");
    ASSERT_EQ(LoadFile(program.c_str(), 0), 1);
    EXPECT_EQ(g_Glyphs.Link, '#');

    // Dropping the reader is what makes the '%' written earlier take effect; the program file
    // stays the same, so only the settings differ.
    ASSERT_EQ(ReleaseProgram(nullptr), 0);
    ASSERT_EQ(LoadFile(program.c_str(), 0), 1); // a new reader reads the file again
    EXPECT_EQ(g_Glyphs.Link, '%');
}

} // namespace

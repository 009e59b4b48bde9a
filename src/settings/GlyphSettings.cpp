/*
 * Fills the process-wide glyph table from an INI file. LoadGlyphSettings asks for the path, walks
 * the key table and reads each value through ReadProfileString, falling back to a default where
 * there is none, then replaces the global table in one assignment. A path override takes the place
 * of the file beside the host executable; it changes nothing already loaded, so it has to be set
 * before the load that should use it.
 */
#include "settings/GlyphSettings.h"

#include "platform/Platform.h"
#include "settings/ProfileReader.h"

LDGlyphTable g_Glyphs = {};

// Each row ties a key to its slot through a member pointer, so the row order need not follow the
// fields of the struct. The defaults are unsigned because several lie above 0x7F. A new glyph
// needs a row here and a higher kGlyphKeyCount: with a row too few, the last entry has a null
// slot, which LoadGlyphSettings would write through.
const LDGlyphKey g_GlyphKeys[kGlyphKeyCount] = {
    {"CodeText", 0x22, &LDGlyphTable::CodeText},
    {"Space", 0x20, &LDGlyphTable::Space},
    {"Connect1", 0x2B, &LDGlyphTable::Connect1},
    {"Connect2", 0xDF, &LDGlyphTable::Connect2},
    {"Connect3", 0x2A, &LDGlyphTable::Connect3},
    {"ConnectEnd1", 0xAA, &LDGlyphTable::ConnectEnd1},
    {"ConnectEnd2", 0x3D, &LDGlyphTable::ConnectEnd2},
    {"ConnectEnd3", 0x7E, &LDGlyphTable::ConnectEnd3},
    {"EndOfRung", 0x23, &LDGlyphTable::EndOfRung},
    {"ConnectVertical", 0x3F, &LDGlyphTable::ConnectVertical},
    {"Link", 0x2D, &LDGlyphTable::Link},
    {"ContactBorder", 0x7C, &LDGlyphTable::ContactBorder},
    {"ContactDirect", 0x20, &LDGlyphTable::ContactDirect},
    {"ContactInvert", 0x5C, &LDGlyphTable::ContactInvert},
    {"ContactRising", 0x70, &LDGlyphTable::ContactRising},
    {"ContactFalling", 0x6E, &LDGlyphTable::ContactFalling},
    {"CoilBorderLeft", 0x28, &LDGlyphTable::CoilBorderLeft},
    {"CoilBorderRight", 0x29, &LDGlyphTable::CoilBorderRight},
    {"CoilDirect", 0x20, &LDGlyphTable::CoilDirect},
    {"CoilInvert", 0x5C, &LDGlyphTable::CoilInvert},
    {"CoilRising", 0x52, &LDGlyphTable::CoilRising},
    {"CoilFalling", 0x4E, &LDGlyphTable::CoilFalling},
    {"CoilSet", 0x53, &LDGlyphTable::CoilSet},
    {"CoilReset", 0x50, &LDGlyphTable::CoilReset},
    {"CornerLeftTop", 0xBF, &LDGlyphTable::CornerLeftTop},
    {"CornerRightTop", 0xAC, &LDGlyphTable::CornerRightTop},
    {"CornerLeftBottom", 0xBD, &LDGlyphTable::CornerLeftBottom},
    {"CornerRightBottom", 0xBC, &LDGlyphTable::CornerRightBottom},
    {"BorderLeft", 0xA3, &LDGlyphTable::BorderLeft},
    {"BorderRight", 0xA7, &LDGlyphTable::BorderRight},
    {"BorderTop", 0x21, &LDGlyphTable::BorderTop},
    {"BorderBottom", 0xA1, &LDGlyphTable::BorderBottom},
    {"Input", 0x7B, &LDGlyphTable::Input},
    {"Output", 0x7D, &LDGlyphTable::Output},
    {"PowerLeft", 0xD1, &LDGlyphTable::PowerLeft},
    {"Return", 0xA5, &LDGlyphTable::Return},
    {"Jump", 0xB5, &LDGlyphTable::Jump},
    {"Follow", 0x3E, &LDGlyphTable::Follow},
    {"Previous", 0x3C, &LDGlyphTable::Previous},
};

namespace {

std::string g_SettingsPathOverride;

constexpr const char* kSection = "Ladder";
// Passed as the buffer size, which counts the terminator, so at most 254 characters of a value
// arrive.
constexpr int kValueBuffer = 255;

// The folder of a file name, with its trailing separator; empty when it has none.
std::string FolderOf(const std::string& fileName) {
    // Either separator counts on every platform and the last one wins: "/opt/ld/tool" gives
    // "/opt/ld/".
    std::size_t cut = fileName.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : fileName.substr(0, cut + 1);
}

} // namespace

std::string GetGlyphSettingsPath() {
    if (!g_SettingsPathOverride.empty())
        return g_SettingsPathOverride;
    std::string folder = FolderOf(ldplatform::GetPlatform().ModuleFileName());
#if defined(_WIN32)
    // Drive and folder, then "\LDGRAPH.INI": the folder keeps its separator, so two may meet.
    return folder + "\\LDGRAPH.INI";
#else
    return folder + "LDGRAPH.INI";
#endif
}

void SetGlyphSettingsPath(const std::string& path) {
    g_SettingsPathOverride = path;
}

void LoadGlyphSettings() {
    const std::string path = GetGlyphSettingsPath();
    char value[kValueBuffer + 1] = {};
    LDGlyphTable table = {};
    for (const LDGlyphKey& key : g_GlyphKeys) {
        value[1] = '\0';
        // With an empty default, length 0 covers both a missing key and one without a value, and
        // the row's byte is used. Otherwise Link=x- stores '-', while Link=x stores zero, which
        // AppendGlyph leaves out.
        int length = ReadProfileString(kSection, key.name, "", value, kValueBuffer, path.c_str());
        // The glyph is the value's second character: a one-character value gives the terminator.
        table.*key.slot = length == 0 ? static_cast<char>(key.defaultValue) : value[1];
    }
    value[1] = '\0';
    // "04" gives 52, the code of '4', and a one-character value gives 0; the fallback 4 needs an
    // empty or missing value.
    int length = ReadProfileString(kSection, "DigitForFollowPrevious", "", value, kValueBuffer,
                                   path.c_str());
    // The count is the character code of the second character, as a signed byte.
    table.DigitForFollowPrevious =
        length == 0 ? 4 : static_cast<int>(static_cast<signed char>(value[1]));
    g_Glyphs = table;
}

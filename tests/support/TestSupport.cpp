#include "support/TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "settings/GlyphSettings.h"

namespace ldtest {

void UseDefaultGlyphs() {
    SetGlyphSettingsPath(TempDir() + "/no-such-folder/LDGRAPH.INI");
    LoadGlyphSettings();
}

void UseGlyphsFromIni(const std::string& iniText) {
    SetGlyphSettingsPath(WriteTempFile("LDGRAPH.INI", iniText));
    LoadGlyphSettings();
}

std::string TempDir() {
    static std::string dir;
    if (dir.empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/ldgraph-test-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        dir = pattern;
    }
    return dir;
}

std::string WriteTempFile(const std::string& name, const std::string& content) {
    std::string path = TempDir() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return path;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool FileExists(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return in.good();
}

std::string DataPath(const std::string& name) { return std::string(LDGRAPH_TEST_DATA) + "/" + name; }

} // namespace ldtest

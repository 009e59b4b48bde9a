// A small Windows host of ldgraph.dll, as the ladder workbench uses it: it loads the DLL with
// LoadLibraryA, finds the six functions by their plain names, writes LDGRAPH.INI beside itself,
// then loads, lays out and writes a ladder program and compares both files byte for byte with the
// golden files, whose line feeds become carriage return and line feed as in Windows text mode.
//
//   windows_host <scenario> <settings.ini> <program.lad> <drawing golden> <xref golden>
//                <width> <height> <firstHeight> <showText1> <showText2> <showComment>
//                <showReference> <pinTextChoice> <charWidth>
//
// The settings file is the one the golden files were drawn with; it becomes LDGRAPH.INI beside
// this program. A folder lib beside it holds a second copy of the DLL and an LDGRAPH.INI that
// draws the wire differently. Scenarios:
//   beside     the DLL is loaded by its name, from this program's folder;
//   elsewhere  the DLL is loaded from lib by its full path: the settings beside the library are
//              not read, only those beside the host executable.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "ldgraph.h"

namespace {

// The exports' types come from the header, so that the calling convention is the DLL's.
using LoadFileFn = decltype(&::LoadFile);
using SetConstraintFn = decltype(&::SetConstraint);
using ReleaseProgramFn = decltype(&::ReleaseProgram);
using GetNumberFolioFn = decltype(&::GetNumberFolio);
using CreateTextFileFn = decltype(&::CreateTextFile);
using CreateCrossReferenceFn = decltype(&::CreateCrossReference);

struct Exports {
    LoadFileFn LoadFile = nullptr;
    SetConstraintFn SetConstraint = nullptr;
    ReleaseProgramFn ReleaseProgram = nullptr;
    GetNumberFolioFn GetNumberFolio = nullptr;
    CreateTextFileFn CreateTextFile = nullptr;
    CreateCrossReferenceFn CreateCrossReference = nullptr;
};

bool ReadBytes(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Settings beside the second copy of the DLL: a wire of equals signs, if they were ever read.
const char kLibrarySettings[] = "[Ladder]\r\nLink=.=\r\nSpace=\".#\"\r\n";

// What Windows text mode writes for the bytes that the golden file holds on Linux.
std::string WithWindowsLineEnds(const std::string& text) {
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

std::string Visible(const std::string& line) {
    std::string shown;
    for (char c : line) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '\r') {
            shown += "\\r";
        } else if (u < 32 || u > 126) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            shown += hex;
        } else {
            shown += c;
        }
    }
    return shown;
}

// Byte-for-byte comparison; on a difference, names the first line that differs.
bool SameBytes(const char* what, const std::string& got, const std::string& wanted) {
    if (got == wanted)
        return true;
    std::size_t at = 0;
    while (at < got.size() && at < wanted.size() && got[at] == wanted[at])
        ++at;
    std::size_t lineStart = wanted.rfind('\n', at == 0 ? 0 : at - 1);
    lineStart = lineStart == std::string::npos || at == 0 ? 0 : lineStart + 1;
    int line = 1;
    for (std::size_t i = 0; i < lineStart; ++i)
        line += wanted[i] == '\n' ? 1 : 0;
    auto lineAt = [lineStart](const std::string& text) {
        if (lineStart >= text.size())
            return std::string("(end of file)");
        std::size_t end = text.find('\n', lineStart);
        return text.substr(lineStart, end == std::string::npos ? std::string::npos
                                                                : end + 1 - lineStart);
    };
    std::printf("FAILED %s differs at byte %u, line %d (%u bytes, wanted %u)\n  got:    %s\n"
                "  wanted: %s\n",
                what, static_cast<unsigned>(at), line, static_cast<unsigned>(got.size()),
                static_cast<unsigned>(wanted.size()), Visible(lineAt(got)).c_str(),
                Visible(lineAt(wanted)).c_str());
    return false;
}

std::string FolderOf(const std::string& fileName) {
    std::size_t cut = fileName.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : fileName.substr(0, cut + 1);
}

std::string NameOf(const std::string& fileName) {
    std::size_t cut = fileName.find_last_of("\\/");
    return cut == std::string::npos ? fileName : fileName.substr(cut + 1);
}

std::string ModuleName(HMODULE module) {
    char name[MAX_PATH * 4] = {};
    DWORD n = GetModuleFileNameA(module, name, static_cast<DWORD>(sizeof name));
    return std::string(name, n);
}

template <typename Fn> bool Find(HMODULE dll, const char* name, Fn* fn) {
    *fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(dll, name)));
    if (*fn == nullptr)
        std::printf("FAILED GetProcAddress(\"%s\") found nothing\n", name);
    return *fn != nullptr;
}

int g_failures = 0;

void Expect(const char* what, int got, int wanted) {
    if (got != wanted) {
        std::printf("FAILED %s: got %d, wanted %d\n", what, got, wanted);
        ++g_failures;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 15) {
        std::printf("usage: windows_host beside|elsewhere settings.ini program.lad drawing.txt "
                    "xref.txt width height firstHeight showText1 showText2 showComment "
                    "showReference pinTextChoice charWidth\n");
        return 2;
    }
    const std::string scenario = argv[1];
    if (scenario != "beside" && scenario != "elsewhere") {
        std::printf("unknown scenario %s\n", scenario.c_str());
        return 2;
    }
    int layout[9];
    for (int i = 0; i < 9; ++i)
        layout[i] = std::atoi(argv[6 + i]);

    std::string settings, program, drawingGolden, xrefGolden;
    if (!ReadBytes(argv[2], &settings) || !ReadBytes(argv[3], &program) ||
        !ReadBytes(argv[4], &drawingGolden) || !ReadBytes(argv[5], &xrefGolden)) {
        std::printf("cannot read the settings, the program or its golden files\n");
        return 2;
    }

    // Everything this host writes lies in its own folder, and is named with Windows paths.
    const std::string folder = FolderOf(ModuleName(nullptr));
    const std::string libFolder = folder + "lib\\";
    const std::string programPath = folder + NameOf(argv[3]);
    const std::string drawingPath = programPath + ".drawing.txt";
    const std::string xrefPath = programPath + ".xref.txt";
    std::remove(drawingPath.c_str());
    std::remove(xrefPath.c_str());
    if (!WriteBytes(folder + "LDGRAPH.INI", settings) ||
        !WriteBytes(libFolder + "LDGRAPH.INI", kLibrarySettings) ||
        !WriteBytes(programPath, program)) {
        std::printf("cannot write into %s\n", folder.c_str());
        return 2;
    }
    const std::string wantedDrawing = WithWindowsLineEnds(drawingGolden);
    const std::string wantedXref = WithWindowsLineEnds(xrefGolden);

    // The workbench loads the DLL by name from its own folder; "elsewhere" by a full path.
    const std::string dllName = scenario == "elsewhere" ? libFolder + "ldgraph.dll" : "ldgraph.dll";
    HMODULE dll = LoadLibraryA(dllName.c_str());
    if (dll == nullptr) {
        std::printf("FAILED LoadLibraryA(\"%s\"): error %lu\n", dllName.c_str(),
                    static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    const std::string loadedFrom = FolderOf(ModuleName(dll));
    const std::string wantedFrom = scenario == "elsewhere" ? libFolder : folder;
    if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, loadedFrom.c_str(), -1,
                       wantedFrom.c_str(), -1) != CSTR_EQUAL) {
        std::printf("FAILED ldgraph.dll was loaded from %s, not from %s\n", loadedFrom.c_str(),
                    wantedFrom.c_str());
        return 1;
    }

    Exports ld;
    bool found = Find(dll, "LoadFile", &ld.LoadFile);
    found = Find(dll, "SetConstraint", &ld.SetConstraint) && found;
    found = Find(dll, "ReleaseProgram", &ld.ReleaseProgram) && found;
    found = Find(dll, "GetNumberFolio", &ld.GetNumberFolio) && found;
    found = Find(dll, "CreateTextFile", &ld.CreateTextFile) && found;
    found = Find(dll, "CreateCrossReference", &ld.CreateCrossReference) && found;
    if (!found)
        return 1;

    const char* path = programPath.c_str();
    Expect("LoadFile", ld.LoadFile(path, 0), 1);
    Expect("LoadFile of the same path again", ld.LoadFile(path, 0), 0);
    Expect("SetConstraint",
           ld.SetConstraint(path, layout[0], layout[1], layout[2], layout[3], layout[4],
                            layout[5], layout[6], layout[7]),
           1);
    const int folios = ld.GetNumberFolio(path);
    if (folios < 1) {
        std::printf("FAILED GetNumberFolio gave %d\n", folios);
        ++g_failures;
    }
    Expect("CreateTextFile", ld.CreateTextFile(path, drawingPath.c_str(), layout[8], 0), 0);
    Expect("CreateCrossReference", ld.CreateCrossReference(path, xrefPath.c_str()), 1);
    Expect("ReleaseProgram", ld.ReleaseProgram(path), 1);
    Expect("ReleaseProgram of a released path", ld.ReleaseProgram(path), 0);
    Expect("ReleaseProgram(NULL)", ld.ReleaseProgram(nullptr), 0);
    Expect("ReleaseProgram(NULL) a second time", ld.ReleaseProgram(nullptr), -1);
    FreeLibrary(dll);

    std::string drawing, xref;
    if (!ReadBytes(drawingPath, &drawing)) {
        std::printf("FAILED no drawing at %s\n", drawingPath.c_str());
        ++g_failures;
    } else if (!SameBytes("drawing", drawing, wantedDrawing)) {
        ++g_failures;
    }
    if (!ReadBytes(xrefPath, &xref)) {
        std::printf("FAILED no cross-reference at %s\n", xrefPath.c_str());
        ++g_failures;
    } else if (!SameBytes("cross-reference", xref, wantedXref)) {
        ++g_failures;
    }

    if (g_failures == 0)
        std::printf("%s: %d folios, drawing and cross-reference as expected\n", scenario.c_str(),
                    folios);
    return g_failures == 0 ? 0 : 1;
}

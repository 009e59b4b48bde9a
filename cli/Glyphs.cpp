/*
 * Decides which glyph settings apply to a program and produces the settings file the library
 * reads, plus the map from placeholder bytes to characters of several bytes. FindGlyphSource picks
 * the source and PlanGlyphs turns it into a plan: it parses the text, finds bytes that are free in
 * this program, and writes a generated file to the private folder when the library cannot read the
 * user's file as it is. Sources are passed on by name and read again at each step, so no parsed
 * state travels between the functions. What lasts for the run sits in function statics: which
 * files have given their warnings, which paths are registered for cleanup, and where the built-in
 * settings were written.
 */
#include "Glyphs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include "Cleanup.h"
#include "Files.h"
#include "settings/GlyphSettings.h"
#include "settings/ProfileReader.h"

namespace fs = std::filesystem;

// The built-in sets, the same texts as the files installed in share/ldgraph/glyphs.
extern const char kLdcliAsciiGlyphs[];
extern const char kLdcliUnicodeGlyphs[];

namespace ldcli {

namespace {

// Kept apart from g_GlyphKeys because its value is a count and not a glyph; PlanGlyphs copies it
// through unchanged.
constexpr const char* kDigitsKey = "DigitForFollowPrevious";

// One glyph file as the library's profile reader sees it, with the tool's reading of UTF-8.
struct GlyphFile {
    // Per key of g_GlyphKeys: set, and the glyph (one byte, or the UTF-8 bytes of one character).
    bool set[kGlyphKeyCount] = {};
    // Meaningful where set is true. A string holding one zero byte marks a key whose value has no
    // second character, so that nothing is drawn for it.
    std::string glyph[kGlyphKeyCount];
    bool digitsSet = false;
    std::string digitsValue;
};

// The lengths of the UTF-8 characters of text; empty when it is not UTF-8 or only ASCII (then
// its glyphs are bytes, as the library reads them).
std::vector<std::size_t> Utf8Characters(const std::string& text) {
    // A value in a single-byte code page falls out as bytes because its sequences do not fit: C4
    // C4 starts like a two-byte character, but the second C4 is no continuation byte, so the
    // result is empty. E2 94 80 twice gives {3, 3}.
    std::vector<std::size_t> lengths;
    bool wide = false;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t n = c < 0x80             ? 1
                        : (c & 0xE0) == 0xC0 ? 2
                        : (c & 0xF0) == 0xE0 ? 3
                        : (c & 0xF8) == 0xF0 ? 4
                                             : 0;
        // Refuses a stray continuation byte or invalid lead (n is 0), the leads C0 and C1, which
        // could start overlong forms only, and a character cut off by the end of the text. The
        // last test also keeps text[i + k] below within bounds.
        if (n == 0 || (n == 2 && c < 0xC2) || i + n > text.size())
            return {};
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return {};
        }
        wide = wide || n > 1;
        lengths.push_back(n);
        i += n;
    }
    return wide ? lengths : std::vector<std::size_t>();
}

bool ReadWholeFile(const std::string& path, std::string* text, int* cause) {
    std::error_code ec;
    // Tested first because fopen can succeed on a folder and fail only at the first read. Callers
    // compare the cause with EISDIR to word their message.
    if (fs::is_directory(path, ec)) {
        *cause = EISDIR;
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        *cause = errno;
        return false;
    }
    text->clear();
    char buffer[8192];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text->append(buffer, got);
    // The error state and errno are taken before fclose, which may change both. EIO stands in when
    // the failed read left errno at 0, so a failure has a cause other than 0.
    bool ok = !std::ferror(file);
    *cause = ok ? 0 : (errno != 0 ? errno : EIO);
    std::fclose(file);
    return ok;
}

// Reads the first [Ladder] section as the library does: the first value of a key counts, blanks
// around it and one pair of quotes go, the glyph is its second character.
void ParseGlyphFile(const std::string& name, const std::string& text, GlyphFile* file,
                    std::vector<std::string>* warnings) {
    // Line of the first occurrence of a key, counted from 1; 0 means not seen. It is filled in for
    // an empty value too, so such a line still claims the key and a later one is reported as a
    // repeat.
    int lineOf[kGlyphKeyCount] = {};
    int digitsLine = 0;
    bool inSection = false;
    bool sectionSeen = false;
    int lineNumber = 0;
    auto warn = [&](const std::string& message) {
        warnings->push_back(name + ":" + std::to_string(lineNumber) + ": " + message);
    };
    // A last line without a line feed is handled by taking the end of the text as its end; begin
    // then passes text.size() and the loop stops. A final line feed adds no empty line.
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        std::string line = TrimProfileText(text.substr(begin, end - begin));
        begin = end + 1;
        ++lineNumber;
        if (!line.empty() && line[0] == '[') {
            // Without a closing bracket the rest of the line is the name, so "[Ladder" opens the
            // section as well.
            std::size_t close = line.find(']');
            std::string section = TrimProfileText(
                line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            if (inSection)
                break; // the library reads the first Ladder section only
            inSection = !sectionSeen && ProfileNamesEqual(section, "Ladder");
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        if (!inSection || line.empty() || line[0] == ';')
            continue;
        // The first equals sign splits the line, so a value may itself contain one: key="==" has
        // the value "==" in quotes.
        std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            warn("'" + line + "' is no key=value line: it is ignored");
            continue;
        }
        std::string key = TrimProfileText(line.substr(0, equals));
        std::string value = TrimProfileText(line.substr(equals + 1));
        // Trimming came before this, so blanks inside the quotes survive and a blank can be a
        // glyph. A lone quote is shorter than two characters and stays as the value, while a bare
        // pair of quotes becomes an empty value.
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);

        if (ProfileNamesEqual(key, kDigitsKey)) {
            if (file->digitsSet) {
                warn(std::string(kDigitsKey) + " is set again: the value of line " +
                     std::to_string(digitsLine) + " is used");
                continue;
            }
            digitsLine = lineNumber;
            if (value.empty())
                continue;
            file->digitsSet = true;
            file->digitsValue = value;
            // The count is the code of the second character, read as a signed byte. "44" therefore
            // gives 52 and is warned about, a byte of 80 or above gives a negative count, and a
            // value of one character gives 0 without a warning.
            int digits =
                value.size() < 2 ? 0 : static_cast<int>(static_cast<signed char>(value[1]));
            if (digits < 0 || digits > 10)
                warn(std::string(kDigitsKey) + ": '" + value + "' gives " + std::to_string(digits) +
                     " digits: the count is the character code of the second character, not "
                     "a digit (leave the key out for 4)");
            continue;
        }
        int index = -1;
        for (int k = 0; k < kGlyphKeyCount; ++k) {
            if (ProfileNamesEqual(key, g_GlyphKeys[k].name))
                index = k;
        }
        if (index < 0) {
            warn("unknown key '" + key + "' in [Ladder]: it is ignored");
            continue;
        }
        const char* keyName = g_GlyphKeys[index].name;
        if (file->set[index] || lineOf[index] != 0) {
            warn(std::string(keyName) + " is set again: the value of line " +
                 std::to_string(lineOf[index]) + " is used");
            continue;
        }
        lineOf[index] = lineNumber;
        if (value.empty())
            continue; // the default stays
        file->set[index] = true;
        std::vector<std::size_t> characters = Utf8Characters(value);
        // Counts characters when the value is UTF-8 and bytes otherwise. One box-drawing character
        // of three bytes counts as 1 and is reported below, although it is long enough when
        // measured in bytes.
        std::size_t count = characters.empty() ? value.size() : characters.size();
        if (count < 2) {
            file->glyph[index] = std::string(1, '\0');
            warn(std::string(keyName) + ": '" + value +
                 "' has one character: the glyph is the second one, so nothing is drawn (write "
                 "it twice)");
            continue;
        }
        // Skips the first character by its own length: for "x" followed by a three-byte character
        // the lengths are {1, 3}, so bytes 1 to 3 are taken. The two characters need not be equal,
        // and the second may be plain ASCII in a UTF-8 value.
        std::string glyph =
            characters.empty() ? value.substr(1, 1) : value.substr(characters[0], characters[1]);
        unsigned char first = static_cast<unsigned char>(glyph[0]);
        if (glyph.size() == 1 && (first < 0x20 || first == 0x7F))
            warn(std::string(keyName) + ": the glyph of '" + value + "' is a control character");
        file->glyph[index] = glyph;
    }
    if (!sectionSeen)
        warnings->push_back(name + ": no [Ladder] section: every glyph keeps its default");
}

// Warns once per file and run, however many programs use it.
void WarnOnce(const std::string& file, const std::vector<std::string>& warnings,
              const WarningSink& warn) {
    // Keyed by the name as given and shared by CheckNamedGlyphFile and PlanGlyphs, so a file
    // checked at the start stays silent when a program uses it later.
    static std::set<std::string> warned;
    if (!warned.insert(file).second)
        return;
    for (const std::string& message : warnings)
        warn(message);
}

// Writes text to a file of the given name in the private folder and returns its path. A second
// call with the same name overwrites the file, so a plan pointing at glyphs.ini holds until the
// next program's glyphs are planned.
bool WriteSettings(const std::string& name, const std::string& text, std::string* path,
                   std::string* error) {
    std::string folder;
    if (!PrivateFolder(&folder, error))
        return false;
    *path = (fs::path(folder) / name).string();
    // Registered once, so that an interrupt removes it with the folder.
    static std::set<std::string> registered;
    // Comes before the fopen, so the file does not exist at any moment without being registered.
    if (registered.insert(*path).second)
        RegisterTemporary(*path, false);
    std::FILE* file = std::fopen(path->c_str(), "wb");
    bool ok = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Saved here because the fclose below may change errno. That fclose writes out what is still
    // buffered, so its failure counts as a failed write, unless an earlier failure already
    // supplied the cause.
    int cause = errno;
    if (file != nullptr && std::fclose(file) != 0 && ok) {
        ok = false;
        cause = errno;
    }
    if (!ok)
        *error = *path + ": the glyph settings cannot be written: " + Cause(cause);
    return ok;
}

} // namespace

// The comparison is exact, so a file that has one of these names can still be reached through a
// path such as ./ascii.
bool IsBuiltinGlyphName(const std::string& name) {
    return name == "ascii" || name == "unicode" || name == "default";
}

bool CheckGlyphsOption(const std::string& value, std::string* error) {
    if (IsBuiltinGlyphName(value))
        return true;
    // The file is read to its end and the text dropped: this proves that reading works, not just
    // opening. Its content is not judged here; ParseGlyphFile does that later.
    std::string text;
    int cause = 0;
    if (!ReadWholeFile(value, &text, &cause)) {
        *error = value + ": the glyph settings cannot be opened: " +
                 (cause == EISDIR ? std::string("it is a folder") : Cause(cause));
        return false;
    }
    return true;
}

GlyphSource FindGlyphSource(const std::string& option, const std::string& programPath,
                            const WarningSink& warn) {
    auto named = [](const std::string& name) {
        GlyphSource source;
        if (name == "ascii")
            source.kind = GlyphSource::kAscii;
        else if (name == "unicode")
            source.kind = GlyphSource::kUnicode;
        else if (name == "default")
            source.kind = GlyphSource::kLibrary;
        else {
            source.kind = GlyphSource::kFile;
            source.path = name;
        }
        return source;
    };
    // The option wins without a look at the file, so an unreadable one shows up in
    // CheckGlyphsOption or PlanGlyphs and does not lead to the next place in the search.
    if (!option.empty())
        return named(option);

    // A file found here is used when it can be read; one that cannot gives a warning.
    auto usable = [&](const std::string& path, const std::string& origin) {
        std::string text;
        int cause = 0;
        if (ReadWholeFile(path, &text, &cause))
            return true;
        // Lasts across calls: a file that is met again for another program is passed over silently
        // after its first warning.
        static std::set<std::string> warned;
        if (warned.insert(path).second)
            warn(path + " (" + origin + "): the glyph settings cannot be read: " +
                 (cause == EISDIR ? std::string("it is a folder") : Cause(cause)) +
                 "; looking further");
        return false;
    };
    const char* env = std::getenv("LDGRAPH_GLYPHS");
    if (env != nullptr && *env != '\0') {
        // A built-in name is tested first, so no file of that name is opened. When the variable
        // names an unreadable file, the search goes on below.
        if (IsBuiltinGlyphName(env) || usable(env, "LDGRAPH_GLYPHS"))
            return named(env);
    }
    std::error_code ec;
    if (!programPath.empty()) {
        // For plant/a.ld this is plant/LDGRAPH.INI; a program path without a folder gives
        // LDGRAPH.INI in the current folder.
        fs::path beside = fs::path(programPath).parent_path() / "LDGRAPH.INI";
        // The test for existence keeps an absent file silent, since having none here is normal; a
        // warning is for one that is there and cannot be read.
        if (fs::exists(beside, ec) && usable(beside.string(), "beside the program"))
            return named(beside.string());
    }
    std::string config;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // A relative XDG_CONFIG_HOME is ignored and HOME is used in its place. With neither of them
    // usable, config stays empty and the user settings are skipped.
    if (xdg != nullptr && *xdg == '/')
        config = xdg;
    else if (home != nullptr && *home != '\0')
        config = (fs::path(home) / ".config").string();
    if (!config.empty()) {
        fs::path user = fs::path(config) / "ldgraph" / "LDGRAPH.INI";
        if (fs::exists(user, ec) && usable(user.string(), "user settings"))
            return named(user.string());
    }
    return GlyphSource();
}

void CheckNamedGlyphFile(const std::string& option, const WarningSink& warn) {
    std::string named = option;
    const char* env = std::getenv("LDGRAPH_GLYPHS");
    if (named.empty() && env != nullptr)
        named = env;
    if (named.empty() || IsBuiltinGlyphName(named))
        return;
    std::string text;
    int cause = 0;
    if (!ReadWholeFile(named, &text, &cause))
        return; // reported where it is looked for
    GlyphFile file;
    std::vector<std::string> warnings;
    ParseGlyphFile(named, text, &file, &warnings);
    WarnOnce(named, warnings, warn);
}

// Works in three steps: parse the source, collect the free bytes, then either hand over a file of
// single-byte glyphs or generate one in which placeholders stand for the longer characters.
bool PlanGlyphs(const GlyphSource& source, const bool programBytes[256], GlyphPlan* plan,
                std::vector<int>* spare, const WarningSink& warn, std::string* error) {
    plan->hasMap = false;
    std::string name = source.kind == GlyphSource::kUnicode ? "unicode (built in)" : source.path;
    std::string text;
    if (source.kind == GlyphSource::kAscii) {
        text = kLdcliAsciiGlyphs;
    } else if (source.kind == GlyphSource::kUnicode) {
        text = kLdcliUnicodeGlyphs;
    } else if (source.kind == GlyphSource::kFile) {
        int cause = 0;
        if (!ReadWholeFile(source.path, &text, &cause)) {
            *error = source.path + ": the glyph settings cannot be opened: " +
                     (cause == EISDIR ? std::string("it is a folder") : Cause(cause));
            return false;
        }
    }
    GlyphFile file;
    if (source.kind != GlyphSource::kLibrary) {
        std::vector<std::string> warnings;
        ParseGlyphFile(name, text, &file, &warnings);
        if (source.kind != GlyphSource::kAscii)
            WarnOnce(name, warnings, warn);
    }

    // Placeholders: bytes the program does not contain and no glyph draws, control bytes first
    // (no program text holds them), never a line end, a blank or the end-of-file mark of text
    // files on Windows (1A).
    bool taken[256] = {};
    // A byte the program contains must not become a placeholder, or the output would turn the
    // program's own text into a glyph.
    for (int b = 0; b < 256; ++b)
        taken[b] = programBytes[b];
    for (int k = 0; k < kGlyphKeyCount; ++k) {
        // A key that is not set is drawn with the library's default, so that byte is in use too.
        // Glyphs of several bytes reserve nothing here, because their placeholders come from the
        // candidates.
        if (!file.set[k])
            taken[g_GlyphKeys[k].defaultValue] = true;
        else if (file.glyph[k].size() == 1)
            taken[static_cast<unsigned char>(file.glyph[k][0])] = true;
    }
    std::vector<int> candidates;
    // Ascending order gives the control bytes first, then 7F, then 80 to FF: at most 154
    // candidates before the taken ones drop out. Starting at 1 leaves out the zero byte, which
    // marks a glyph that is not drawn.
    for (int b = 0x01; b <= 0xFF; ++b) {
        bool lineByte = b >= 0x09 && b <= 0x0D;
        bool printable = b >= 0x20 && b <= 0x7E;
        if (!lineByte && !printable && b != 0x1A && !taken[b])
            candidates.push_back(b);
    }

    bool needsMap = false;
    for (int k = 0; k < kGlyphKeyCount; ++k)
        needsMap = needsMap || (file.set[k] && file.glyph[k].size() > 1);
    if (!needsMap) {
        *spare = candidates;
        if (source.kind == GlyphSource::kFile) {
            // Single bytes only: the library reads the file itself, exactly as a host's.
            plan->settingsPath = source.path;
            return true;
        }
        // These two texts do not depend on the program, so the path from the first call is kept
        // and later programs share the file.
        static std::string builtin[2];
        bool ascii = source.kind == GlyphSource::kAscii;
        std::string& path = builtin[ascii ? 0 : 1];
        if (path.empty() && !WriteSettings(ascii ? "ascii.ini" : "default.ini",
                                           ascii ? kLdcliAsciiGlyphs : "", &path, error))
            return false;
        plan->settingsPath = path;
        return true;
    }

    std::string settings = "[Ladder]\n";
    std::vector<std::string> assigned; // the character of each placeholder used so far
    // Counts the candidates handed out and always equals assigned.size(), so assigned[a] belongs
    // to candidates[a]. With candidates 01 and 02, two keys with the same character share 01 and a
    // different character gets 02.
    std::size_t nextFree = 0;
    bool ranOut = false;
    for (int k = 0; k < kGlyphKeyCount; ++k) {
        if (!file.set[k])
            continue;
        const std::string& glyph = file.glyph[k];
        std::string key = g_GlyphKeys[k].name;
        // One character after the equals sign leaves the library no second one, which keeps the
        // glyph undrawn as in the user's file.
        if (glyph.size() == 1 && glyph[0] == '\0') {
            settings += key + "=x\n";
            continue;
        }
        char byte = glyph[0];
        if (glyph.size() > 1) {
            int found = -1;
            for (std::size_t a = 0; a < assigned.size(); ++a) {
                if (assigned[a] == glyph)
                    found = candidates[a];
            }
            if (found < 0 && nextFree < candidates.size()) {
                found = candidates[nextFree++];
                assigned.push_back(glyph);
                plan->map.Set(static_cast<unsigned char>(found), glyph);
            }
            if (found < 0) {
                // Every candidate byte is in the program: this glyph keeps its default.
                ranOut = true;
                continue;
            }
            byte = static_cast<char>(found);
        }
        // The x fills the first position, since the glyph is the second character. The quotes keep
        // a blank glyph from being trimmed away.
        settings += key + "=\"x";
        settings += byte;
        settings += "\"\n";
    }
    // Parsing removed the quotes around the value, so they are put back to protect blanks in it.
    if (file.digitsSet)
        settings += std::string(kDigitsKey) + "=\"" + file.digitsValue + "\"\n";
    if (ranOut)
        warn("the program holds every byte that could stand for a glyph of several bytes: some "
             "glyphs keep their defaults");
    plan->hasMap = !assigned.empty();
    // Only the unused tail is passed on, so the texts cannot take a byte that already stands for a
    // glyph.
    spare->assign(candidates.begin() + static_cast<std::ptrdiff_t>(nextFree), candidates.end());
    return WriteSettings("glyphs.ini", settings, &plan->settingsPath, error);
}

} // namespace ldcli

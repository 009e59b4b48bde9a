/*
 * Looks up one INI value by scanning the file from its start, with nothing kept between calls.
 * ReadProfileString has FindValue search for the section and key, puts the default in place of a
 * failed search, and lets CopyOut cut the result to the caller's buffer. Trimming and name
 * comparison are shared helpers, so headers, keys and values follow the same rules.
 */
#include "settings/ProfileReader.h"

#include <cstring>
#include <fstream>
#include <string>

namespace {

// The line feed is absent because getline removes it; the carriage return is listed so that CRLF
// files, read in binary mode, lose it in trimming.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// A null buffer or a size below 1 returns 0 with nothing written. Otherwise one byte is kept for
// the terminator: "abcde" with size 4 copies "abc" and returns 3.
int CopyOut(const std::string& value, char* buffer, int size) {
    if (buffer == nullptr || size <= 0)
        return 0;
    std::size_t n = value.size();
    if (n > static_cast<std::size_t>(size - 1))
        n = static_cast<std::size_t>(size - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// Finds the value of key in section; false when the file, section or key is missing.
bool FindValue(const char* section, const char* key, const char* fileName, std::string* value) {
    if (section == nullptr || key == nullptr || fileName == nullptr)
        return false;
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return false;
    bool inSection = false;
    bool sectionSeen = false;
    std::string line;
    while (std::getline(in, line)) {
        std::string text = TrimProfileText(line);
        if (!text.empty() && text[0] == '[') {
            // A header without its closing bracket takes the rest of the line as its name, and
            // text after the bracket is ignored.
            std::size_t close = text.find(']');
            std::string name = TrimProfileText(
                text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            // Only the first section of that name is read.
            if (inSection)
                return false;
            inSection = !sectionSeen && ProfileNamesEqual(name, section);
            sectionSeen = sectionSeen || inSection;
            continue;
        }
        // A semicolon starts a comment only at the head of a line; after a value it stays part of
        // the value.
        if (!inSection || text.empty() || text[0] == ';')
            continue;
        // The first equals sign splits the line, so a value may hold others: ConnectEnd2=x= gives
        // "x=".
        std::size_t equals = text.find('=');
        if (equals == std::string::npos)
            continue;
        if (!ProfileNamesEqual(TrimProfileText(text.substr(0, equals)), key))
            continue;
        std::string found = TrimProfileText(text.substr(equals + 1));
        // Quotes go after trimming, so they protect blanks: Space="x " keeps its final blank. The
        // size test stops a lone quote from matching itself.
        if (found.size() >= 2 && (found[0] == '"' || found[0] == '\'') && found.back() == found[0])
            found = found.substr(1, found.size() - 2);
        *value = found;
        return true;
    }
    return false;
}

} // namespace

std::string TrimProfileText(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Only the ASCII letters are folded, whatever the locale; other bytes must be identical.
bool ProfileNamesEqual(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

int ReadProfileString(const char* section, const char* key, const char* def, char* buffer, int size,
                      const char* fileName) {
    std::string value;
    // The default replaces a failed search only: a key that stands empty counts as found and gives
    // length 0.
    if (!FindValue(section, key, fileName, &value))
        value = def != nullptr ? def : "";
    return CopyOut(value, buffer, size);
}

// The profile reader behind the glyph settings: one value of an INI file, found and cut the way
// the Windows profile reader does it, on every platform.
#pragma once

#include <string>

// The reader's own rules, for a checker that must read a file the same way: the blanks dropped
// around keys, values and section names, and names compared without regard to letter case.
std::string TrimProfileText(const std::string& text);
bool ProfileNamesEqual(const std::string& a, const std::string& b);

// Reads one value of an INI file: section and key compared without regard to letter case, blanks
// around keys and values trimmed, one pair of matching enclosing quotes removed, the first
// matching section and key win. Copies at most size - 1 characters of the value (or of the
// default when there is none) into buffer, always terminates it, and returns the number of
// characters copied. The file is read again on every call.
int ReadProfileString(const char* section, const char* key, const char* def, char* buffer, int size,
                      const char* fileName);

// Conversion of what the library writes (8-bit text in the host's code page) to UTF-8.
#pragma once

#include <string>

namespace ldcli {

// Whether the code page is known; false with a reason in *error.
bool CanRecode(const std::string& codePage, std::string* error);

// Converts bytes in the code page to UTF-8. False with a reason in *error when a byte has no
// character in that code page.
bool RecodeToUtf8(const std::string& codePage, const std::string& bytes, std::string* utf8,
                  std::string* error);

} // namespace ldcli

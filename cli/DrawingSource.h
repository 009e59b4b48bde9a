// Where the tool gets the bytes of a drawing or a cross-reference: the one place that asks the
// library to write them. Today the exports write them into a file; a writer into a std::FILE*
// (or any stream of pieces) can take their place here without touching the rest of the tool.
#pragma once

#include <string>

#include "platform/Outcome.h"

namespace ldcli {

enum class Product { kDrawing, kCrossReference };

// Writes the product of the loaded program into path. False when the library refused or failed;
// *outcome then holds the library's cause (kNone when it gave none).
bool WriteProduct(Product product, const std::string& program, int charWidth,
                  const std::string& path, LDOutcome* outcome);

} // namespace ldcli

/*
 * Calls the export for the requested product and reduces its own failure value to a bool, with the
 * cause taken from the library's last outcome.
 */
#include "DrawingSource.h"

#include "api/Library.h"
#include "ldgraph.h"

namespace ldcli {

namespace {
constexpr int kTextFailed = 65535;
constexpr int kXrefFailed = -1;
} // namespace

bool WriteProduct(Product product, const std::string& program, int charWidth,
                  const std::string& path, LDOutcome* outcome) {
    // Clears the cause of an earlier call, which could otherwise be reported for this one.
    SetLastOutcome(LDOutcome::Done());
    bool ok = product == Product::kDrawing
                  ? CreateTextFile(program.c_str(), path.c_str(), charWidth, 0) != kTextFailed
                  : CreateCrossReference(program.c_str(), path.c_str()) != kXrefFailed;
    *outcome = GetLastOutcome();
    return ok;
}

} // namespace ldcli

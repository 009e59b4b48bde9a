/*
 * Resolves golden names to paths under the golden data folder and reads them whole.
 */
#include "support/Golden.h"

#include "support/Files.h"

namespace ldtest {

std::string GoldenPath(const std::string& name) {
    return DataPath("golden/" + name);
}

std::string ReadGolden(const std::string& name) {
    return ReadFile(GoldenPath(name));
}

} // namespace ldtest

// The golden files of tests/data/golden: a ladder program NAME.lad beside its expected drawing
// NAME.txt and cross-reference NAME.xref.txt, each compared byte for byte.
#pragma once

#include <string>

namespace ldtest {

// Full path of tests/data/golden/name.
std::string GoldenPath(const std::string& name);

// The bytes of tests/data/golden/name; empty when it cannot be read, so that a comparison with
// it fails.
std::string ReadGolden(const std::string& name);

} // namespace ldtest

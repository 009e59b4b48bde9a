// Builds rungs in the tests the way the instruction interpreter does.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "elements/FBlock.h"
#include "rung/Rung.h"

namespace ldtest {

// A token is a mnemonic with up to two texts ("XIC A", "XIC A comment", "JMP L", "RET", "BST",
// "NXB", "BND", "EOR", any contact or coil mnemonic); "FB" calls setupBlock on the new block.
void Build(CLDRung& rung, const std::vector<std::string>& tokens,
           const std::function<void(CLDFBlock&)>& setupBlock = {});

// The rows of a rung from the top.
std::vector<CLDBranch*> Rows(CLDRung& rung);

} // namespace ldtest

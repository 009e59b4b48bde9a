// Rungs of uniquely named contacts in series and parallel groups, written as shapes: 'c' a
// contact XIC, 'o' a contact XIO, 'f' a function block with one input and one output (a series element that always conducts),
// '(' BST, '|' NXB, ')' BND. The contacts are named K1, K2, ... from the left; a coil Y ends the
// rung. The round-trip tests and the fuzz target generate shapes, turn them into ladder text and
// compare what the drawing shows with what the shape says.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace ldtest {

// Every shape of exactly `contacts` contacts ('c'), with groups of two to four legs, none empty,
// nested at most `depth` deep.
std::vector<std::string> AllShapes(int contacts, int depth);

// A random shape: up to `maxItems` items per series, groups of two to four legs nested at most
// `depth` deep, contacts of both kinds and function blocks; at least one contact.
std::string RandomShape(std::mt19937& random, int maxItems, int depth);

// A random shape whose groups are all two legs, the first with no group: the rungs whose groups
// are only in series or nested in last legs.
std::string RandomLastLegShape(std::mt19937& random, int maxItems, int depth);

// Whether every group of the shape has two legs and no group in its first leg.
bool IsLastLegShape(const std::string& shape);

int ContactCount(const std::string& shape);

// The instructions of the shape, one a token as RungBuilder takes them ("XIC K1", "BST", ...),
// the coil last, without EOR.
std::vector<std::string> InstructionsOf(const std::string& shape);

// A whole ladder text file of one rung with the shape.
std::string ProgramOf(const std::string& shape);

// Whether the coil is powered when contact Kn is on exactly when bit n - 1 of `on` is set.
bool ShapePowers(const std::string& shape, std::uint32_t on);

} // namespace ldtest

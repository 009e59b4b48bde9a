// The round trip of one rung: its shape written as ladder text, read by the library, drawn on one
// folio wide and tall enough with the round-trip glyphs, read back by DiagramReader, and the
// circuit the drawing shows compared with the shape on every assignment of the contacts.
#pragma once

#include <string>
#include <vector>

class CLDRung;

namespace ldtest {

struct RoundTripResult {
    std::string error;   // empty when the drawing shows the shape's circuit
    std::string drawing; // the rung's drawing lines, for the failure message
};

// `folder` is a writable folder for the program and its drawing.
RoundTripResult CheckRoundTrip(const std::string& shape, const std::string& folder);

// Whether drawing the rung breaks wires while rows are drawn column by column: a row has an
// element shorter than the row's tallest symbol in a column where a row below has something to
// draw, so the rows below are drawn at two heights. Asks for a measured rung.
bool NeedsRowHeightDrawing(CLDRung& rung);

// A readable form of a rung's rows, one line per row: each element as a short code.
std::string DescribeRows(CLDRung& rung);

} // namespace ldtest

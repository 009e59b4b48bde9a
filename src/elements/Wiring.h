// The wiring cells of rows as elements: one shared, unchanging element per wiring code, so that
// whatever asks a row for the element at a column gets one, while a row holds only the code.
#pragma once

#include "elements/Cell.h"
#include "elements/DrawContext.h"
#include "elements/Element.h"

// The shared element of a wiring code. It has no rung, column or texts of its own and must not
// be changed.
CLDElt* WireElement(LDWire wire);

// The element of a cell: its own, or the shared one of its wiring code.
inline CLDElt* ElementOf(LDCell cell) {
    return cell.IsWire() ? WireElement(cell.Wire()) : cell.Element();
}

// Draws one line of a wiring cell, as the element of its code does (CLDElt::DrawLine), the
// element chosen by a switch on the code.
int DrawWireLine(LDWire wire, LDDrawContext ctx, std::string* line, int lineKind);
// The same with the context read where it lies: a writer that keeps a context per cell and
// changes its line index from line to line passes it without a copy.
int DrawWireLineIn(LDWire wire, const LDDrawContext& ctx, std::string* line, int lineKind);
// The same into a buffer with LDCellLineRoom(ctx) bytes of room at the cursor.
int DrawWireLineIn(LDWire wire, const LDDrawContext& ctx, LDLineCursor* line, int lineKind);

// What a cell is to the element before it in its row (LDFollower); a null cell is none.
int FollowerOf(const LDCell* next);

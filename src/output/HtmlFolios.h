// The folios as the HTML and SVG writers print them: for every folio its number, band and height,
// and the pieces of rungs it holds, in order. Built once per layout by CollectHtmlFolios, the one
// place that knows where the pieces come from.
#pragma once

#include <vector>

class CLDProg;
class CLDRung;
class CLDBranch;

// How a piece's rung header is printed.
enum class LDHeaderKind {
    kFull,    // number, comment (when shown) and label: the rung's first piece from its first row
    kReduced, // the number alone: the rung was already introduced
};

// One rung, or the part of it that lies on one folio: its rows from `row` down, `lines` lines,
// in the columns firstColumn to endColumn - 1.
struct LDHtmlPiece {
    CLDRung* rung = nullptr;
    CLDBranch* row = nullptr;
    int lines = 0;
    int firstColumn = -1;
    int endColumn = -1;
    LDHeaderKind header = LDHeaderKind::kReduced;
};

struct LDHtmlFolio {
    int number = 0; // from 1
    int band = 0;   // from 0
    int height = 0; // lines the constraint gives this folio
    std::vector<LDHtmlPiece> pieces;
};

// The folios of the program's last layout (LayoutFolios must have run), each with its pieces.
std::vector<LDHtmlFolio> CollectHtmlFolios(CLDProg& program);

// The record of integers that every measuring and drawing operation of rows and elements
// receives by value.
#pragma once

struct LDDrawContext {
    int ShowText1 = 1;     // first texts drawn (elements print them only when exactly 1)
    int ShowText2 = 1;     // second texts drawn (likewise)
    int ShowSymbol = 1;    // symbol lines drawn; always 1
    int ShowReference = 0; // rows get a reference line
    int ShowComment = 1;   // rung headers show the rung comment
    int CharWidth = 1;     // output positions per text character: 1, or 2 with CodeText first
    int LineIndex = 0;     // which line of the current line kind is drawn
    int CellWidth = 0;     // width in cells of the column being drawn
    int SymbolHeight = 0;  // symbol lines the layout gave the element drawn; 0: its own height
    int FollowedBy = 0;    // what follows the element in its row (LDFollower)
    int PinTextChoice = 1; // pin label shown: 0 after its last colon, 1 before it, else whole
};

// What follows an element in its row: a closing point or a vertical run draws its wire on to
// the right only where the row goes on.
enum LDFollower { kFollowNone = 0, kFollowBlank = 1, kFollowFiller = 2, kFollowOther = 3 };

// Line kinds of one row's band of lines, top to bottom.
enum LDLineKind { kLineText1 = 0, kLineText2 = 1, kLineSymbol = 2, kLineReference = 3 };

// Element kind codes.
enum LDKind {
    kKindReturn = 1,
    kKindJump = 2,
    kKindFBlock = 15,
    kKindPowerLeft = 20,
    kKindConnect = 30,
    kKindConnectVert = 31,
    kKindConnectHor = 32,
    kKindConnectEnd = 35,
    kKindEndOfRung = 40,
    kKindSynchro = 50,
};

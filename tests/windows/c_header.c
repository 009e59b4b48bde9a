/* The public header from a C program: compiled as strict C99 without a warning, and every export
 * called through the import library, so that names and calling convention agree with the DLL.
 * The calls are the ones whose results need no program: the library's state from its start. */
#include <stdio.h>

#include "ldgraph.h"

static int g_failures = 0;

static void Expect(const char* what, int got, int wanted) {
    if (got != wanted) {
        printf("FAILED %s: got %d, wanted %d\n", what, got, wanted);
        ++g_failures;
    }
}

int main(void) {
    const char* path = "no-such-program.lad";

    /* Before the first LoadFile there is no reader. */
    Expect("ReleaseProgram(NULL) before any load", ReleaseProgram(NULL), -1);
    Expect("ReleaseProgram(path) before any load", ReleaseProgram(path), -1);
    Expect("SetConstraint before any load", SetConstraint(path, 80, 66, 66, 1, 1, 1, 0, 1), 0);
    Expect("GetNumberFolio before any load", GetNumberFolio(path), -1);
    Expect("CreateTextFile before any load", CreateTextFile(path, "unused.txt", 1, 0), 65535);
    Expect("CreateCrossReference before any load", CreateCrossReference(path, "unused.xref"), -1);

    /* A null path is refused, yet creates the reader. */
    Expect("LoadFile(NULL)", LoadFile(NULL, 0), -1);
    Expect("LoadFile of a missing file", LoadFile(path, 0), -1);
    Expect("SetConstraint of a path not loaded", SetConstraint(path, 80, 66, 66, 1, 1, 1, 0, 1),
           0);
    Expect("GetNumberFolio of a path not loaded", GetNumberFolio(path), -1);
    Expect("CreateTextFile of a path not loaded", CreateTextFile(path, "unused.txt", 1, 0), 0);
    Expect("CreateCrossReference of a path not loaded", CreateCrossReference(path, "unused.xref"),
           -1);
    Expect("ReleaseProgram of a path not loaded", ReleaseProgram(path), 0);

    Expect("ReleaseProgram(NULL) with a reader", ReleaseProgram(NULL), 0);
    Expect("ReleaseProgram(NULL) a second time", ReleaseProgram(NULL), -1);

    if (g_failures == 0)
        printf("all exports answer as the header says\n");
    return g_failures == 0 ? 0 : 1;
}

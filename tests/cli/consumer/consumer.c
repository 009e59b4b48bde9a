/* A host of the installed library: draws one program and lists its repeated operands.
 *   consumer PROGRAM DRAWING XREF
 * prints the folio count; the exit status names the first call that failed. */
#include <stdio.h>

#include <ldgraph.h>

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: consumer PROGRAM DRAWING XREF\n");
        return 2;
    }
    const char* program = argv[1];
    if (LoadFile(program, 0) != 1)
        return 10;
    if (SetConstraint(program, 80, 66, 66, 1, 1, 1, 0, 1) != 1)
        return 11;
    int folios = GetNumberFolio(program);
    if (folios < 0)
        return 12;
    if (CreateTextFile(program, argv[2], 1, 0) != 0)
        return 13;
    if (CreateCrossReference(program, argv[3]) != 1)
        return 14;
    if (ReleaseProgram(NULL) != 0)
        return 15;
    printf("%d\n", folios);
    return 0;
}

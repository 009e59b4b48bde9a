/*
 * ldgraph: documents ladder-diagram programs.
 *
 * The library reads a ladder program exported as a text file of instruction mnemonics, lays its
 * diagram out on pages ("folios") of a size the host sets, and writes a character drawing of the
 * diagram and a cross-reference of the operands used more than once.
 *
 * Every function returns a 32-bit signed integer. Paths are null-terminated 8-bit strings in the
 * host's code page; a program is named by the exact bytes of the path it was loaded from. The value
 * 65535 is the positive number hexadecimal FFFF, distinct from -1. A report flag of zero never
 * shows a message box; non-zero allows one. Calls must not overlap: the library is called from one
 * thread at a time.
 */
#ifndef LDGRAPH_H
#define LDGRAPH_H

#if defined(_WIN32)
#if defined(LDGRAPH_BUILDING)
#define LDGRAPH_API __declspec(dllexport)
#else
#define LDGRAPH_API
#endif
/* i686 only: hosts that call the exports with __stdcall define LDGRAPH_STDCALL when they include
 * this header, and use a DLL built with the CMake option LDGRAPH_STDCALL=ON. x86-64 has one
 * calling convention, so the option has no effect there. */
#if defined(LDGRAPH_STDCALL) && !defined(_WIN64)
#define LDGRAPH_CALL __stdcall
#else
#define LDGRAPH_CALL __cdecl
#endif
#else
#if defined(LDGRAPH_BUILDING)
#define LDGRAPH_API __attribute__((visibility("default")))
#else
#define LDGRAPH_API
#endif
#define LDGRAPH_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Reads a ladder text file and keeps its program under the path.
 *   1      the file was read up to its "EOF" token
 *   65535  the file ended before "EOF" (the program stays loaded with what was read),
 *          or the reader could not be created (report "Load File ERROR")
 *   0      a program with this path is already loaded: nothing is read
 *   -1     null path, the file cannot be opened, or it holds no line with "BOF" */
LDGRAPH_API int LDGRAPH_CALL LoadFile(const char* path, int reportFlag);

/* Stores the page constraint of a loaded program: folio width in cells, the height of every folio
 * but the first of a band, the height of the first folio of a band, then the switches for first
 * texts, second texts, rung comments, reference lines, and the pin label choice
 * (0 the part after the last colon, 1 the part before it, any other value the whole label).
 *   1  stored
 *   0  nothing is loaded, or no program with this path */
LDGRAPH_API int LDGRAPH_CALL SetConstraint(const char* path, int width, int height, int firstHeight,
                                           int showText1, int showText2, int showComment,
                                           int showReference, int pinTextChoice);

/* Releases one program, or every program and the reader with a null path.
 *   with a path:      1 released, 0 no such program, -1 nothing was ever loaded
 *   with a null path: 0 everything was released, -1 there was nothing to release */
LDGRAPH_API int LDGRAPH_CALL ReleaseProgram(const char* path);

/* Lays the program out for its constraint (one position per text character) and returns the
 * number of folios.
 *   >= 0  the folio count (0 for a program without rungs)
 *   -1    null path, nothing loaded, no program with this path, or a constraint that cannot be
 *         laid out (never set, a usable width or a height that is not positive, or bands after
 *         the first that would have no width) */
LDGRAPH_API int LDGRAPH_CALL GetNumberFolio(const char* path);

/* Writes the drawing of the program to outPath, folio after folio. charWidth is the number of
 * output positions per text character: 1, or 2 to put the CodeText glyph before every character.
 *   0      written, or no program with this path (report "Create Text File ERROR")
 *   65535  nothing is loaded (report "Create Text File ERROR"); a constraint that cannot be laid
 *          out, a charWidth below 1, or one so large that a line's positions cannot be counted in
 *          an int (no report, the output file is not touched); the output file cannot be opened,
 *          or writing, flushing or closing it failed (no report) */
LDGRAPH_API int LDGRAPH_CALL CreateTextFile(const char* path, const char* outPath, int charWidth,
                                            int reportFlag);

/* Writes every operand used more than once, with the rungs that use it, to outPath.
 *   1   written
 *   -1  nothing is loaded, no program with this path, or the output file cannot be opened,
 *       written, flushed or closed */
LDGRAPH_API int LDGRAPH_CALL CreateCrossReference(const char* path, const char* outPath);

#ifdef __cplusplus
}
#endif

#endif /* LDGRAPH_H */

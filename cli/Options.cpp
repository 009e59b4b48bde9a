/*
 * Turns argv into an Options value in two stages: a loop that splits the arguments into names and
 * values and stores them, then a series of checks on options that exclude one another. Nothing is
 * opened or looked up here, so a path or code page is stored as it was typed. The checks take an
 * empty string to mean that an option was not given, which is why the loop refuses an empty path
 * or code page. Parsing stops at the first error, and Options then keeps what was stored before
 * it.
 */
#include "Options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace ldcli {

namespace {

// The defaults named here are written a second time as initializers in Options (80, 66, 66, 1,
// head), and the option names in the chain of ParseOptions. Nothing compares them, so a change in
// one place has to be made in the other too.
const char kUsage[] =
    "usage: ldgraph [options] PROGRAM...\n"
    "       ldgraph [options] --out-dir DIR PROGRAM|FOLDER...\n"
    "       ldgraph check [options] PROGRAM...\n"
    "\n"
    "Draws a ladder program (a text file of instruction mnemonics between BOF and EOF) folio by\n"
    "folio, and lists the operands it uses more than once. PROGRAM - reads standard input.\n"
    "\n"
    "Page:\n"
    "  --width N              folio width in cells, folio margins included (default 80)\n"
    "  --height N             lines of every folio but the first of a band (default 66)\n"
    "  --first-height N       lines of the first folio of a band (default 66)\n"
    "  --char-width 1|2       output positions per text character; 2 puts the CodeText\n"
    "                         glyph before every character (default 1)\n"
    "  --no-first-texts       leave the lines of first texts (operand names) blank\n"
    "  --no-second-texts      leave the lines of second texts (descriptions) blank\n"
    "  --no-comments          leave rung comments out of the rung headers\n"
    "  --references           give every row a reference line (*R<n>: next use of the operand)\n"
    "  --first-texts, --second-texts, --comments, --no-references\n"
    "                         switch the above back to their defaults\n"
    "  --pin-text tail|head|full\n"
    "                         part of a function-block pin label shown: after its last colon,\n"
    "                         before it, or all of it (default head)\n"
    "\n"
    "Output:\n"
    "  -o, --output FILE      write the drawing to FILE (default: standard output; - too)\n"
    "  -x, --xref FILE        write the cross-reference to FILE (- for standard output)\n"
    "  --out-dir DIR          for each PROGRAM write DIR/NAME.txt and DIR/NAME.xref.txt, where\n"
    "                         NAME is the program's file name without its extension; a FOLDER\n"
    "                         stands for every .lad file in it\n"
    "  -j, --jobs N           with --out-dir, draw N programs at a time (default: one per\n"
    "                         processor)\n"
    "  --no-trailing-blanks   end no line with a blank or a tab (clean for version control)\n"
    "  --format text|html|svg the drawing as text (default), as one HTML document with the\n"
    "                         cross-reference, or as one SVG file per folio (with --out-dir)\n"
    "  --folios               print only the number of folios\n"
    "  --glyphs FILE|SET      take the glyphs from FILE, or a built-in SET: ascii (printable\n"
    "                         ASCII), unicode (box-drawing characters in UTF-8) or default\n"
    "                         (the library's 8-bit glyphs). Without it: $LDGRAPH_GLYPHS, then\n"
    "                         LDGRAPH.INI beside the program, then\n"
    "                         $XDG_CONFIG_HOME/ldgraph/LDGRAPH.INI, then ascii\n"
    "  --encoding CODEPAGE    convert what is written from that 8-bit code page to UTF-8\n"
    "                         (for example CP437 or CP1252)\n"
    "  --input-encoding CODEPAGE\n"
    "                         read the program's texts in that code page and write them as\n"
    "                         UTF-8, their columns measured in terminal cells (as for a\n"
    "                         program in UTF-8)\n"
    "\n"
    "Checks:\n"
    "  --strict               a program the reader warns about fails: nothing is written\n"
    "  check, --check         read and report what the reader did not understand, write\n"
    "                         nothing (exit 0 clean, 1 with warnings or unreadable files)\n"
    "\n"
    "  -h, --help             show this text\n"
    "  --version              show the version\n"
    "\n"
    "Exit status: 0 written, 1 a program could not be read or written, 2 usage error,\n"
    "130/143 interrupted/terminated, 141 standard output closed.\n";

// Strict decimal integer: the whole text, within int.
bool ParseInt(const std::string& text, int* value) {
    // strtol reads an empty text as 0 and leaves end on its terminator, so the tests below would
    // take it for a valid 0.
    if (text.empty())
        return false;
    // strtol sets errno on overflow but does not clear it on success, so an error left by an
    // earlier call would be taken for its own.
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(text.c_str(), &end, 10);
    // A leftover character fails here: 80x stops at the x. The range test matters where long is
    // wider than int: 3000000000 fits a 64-bit long without setting errno, but would change its
    // value in the cast.
    if (errno != 0 || end == nullptr || *end != '\0' || n < INT_MIN || n > INT_MAX)
        return false;
    *value = static_cast<int>(n);
    return true;
}

} // namespace

const char* UsageText() {
    return kUsage;
}

// options must arrive with its defaults, since only fields named on the command line are touched.
// Where an option with a value is given twice, the later value stands; programs grows instead, in
// the order given. *error is written on failure only.
bool ParseOptions(int argc, char** argv, Options* options, std::string* error) {
    Options& o = *options;
    bool endOfOptions = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // The bare word is a command only as the first argument; anywhere else it is taken as the
        // name of a program. It sets the same field as --check.
        if (i == 1 && arg == "check") {
            o.check = true;
            continue;
        }
        // Programs and options may be mixed in any order. After -- even a name such as -a.lad
        // lands here.
        if (endOfOptions || arg.empty() || arg[0] != '-' || arg == "-") {
            o.programs.push_back(arg);
            continue;
        }
        if (arg == "--") {
            endOfOptions = true;
            continue;
        }

        // --name=value and --name value are both accepted for options with a value.
        std::string name = arg;
        std::string value;
        // Tells a value that came within the argument from one still to be fetched. An empty value
        // could not serve as that sign, since --output= carries an empty one.
        bool inlineValue = false;
        std::size_t equals = arg.find('=');
        // -j4 is split without an equals sign into -j and 4. A bare -j is left whole, so its
        // number comes from the next argument.
        if (arg.size() > 2 && arg.compare(0, 2, "-j") == 0) {
            name = "-j";
            value = arg.substr(2);
            inlineValue = true;
        }
        // The cut is at the first equals sign, so a value may hold more of them: --output=a=b.txt
        // gives --output and a=b.txt.
        if (arg.compare(0, 2, "--") == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            inlineValue = true;
        }
        // Steps i past the argument it uses, so that the loop does not read the value again as an
        // option or program; a second call for the same option would swallow one more. The next
        // argument is taken whatever it starts with, which lets -o - work.
        auto takeValue = [&]() -> bool {
            if (inlineValue)
                return true;
            if (i + 1 >= argc) {
                *error = name + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        // Writes *target only after both tests, so a refused number leaves the field as it was.
        // The minimum is inclusive: with 1, the text 1 passes and 0 is too small.
        auto takeNumber = [&](int* target, int minimum) -> bool {
            if (!takeValue())
                return false;
            int n = 0;
            if (!ParseInt(value, &n)) {
                *error = name + ": '" + value + "' is not a whole number";
                return false;
            }
            if (n < minimum) {
                *error = name + ": " + value + " is too small (at least " +
                         std::to_string(minimum) + ")";
                return false;
            }
            *target = n;
            return true;
        };
        // Without this test --strict=no would switch strict on, its value being ignored.
        auto noValue = [&]() -> bool {
            if (inlineValue) {
                *error = name + " takes no value";
                return false;
            }
            return true;
        };

        if (name == "--width") {
            if (!takeNumber(&o.width, 1))
                return false;
        } else if (name == "--height") {
            if (!takeNumber(&o.height, 1))
                return false;
        } else if (name == "--first-height") {
            if (!takeNumber(&o.firstHeight, 1))
                return false;
        } else if (name == "--char-width") {
            if (!takeValue())
                return false;
            // The text is compared, not a number, so 01 is refused. The digit then becomes its
            // value: '2' - '0' is 2.
            if (value == "1" || value == "2") {
                o.charWidth = value[0] - '0';
            } else {
                *error = "--char-width: '" + value + "' is not 1 or 2";
                return false;
            }
        } else if (name == "--pin-text") {
            if (!takeValue())
                return false;
            if (value == "tail") {
                // These numbers are handed unchanged to SetConstraint, so a new choice needs a
                // number that the library knows.
                o.pinTextChoice = 0;
            } else if (value == "head") {
                o.pinTextChoice = 1;
            } else if (value == "full") {
                o.pinTextChoice = 2;
            } else {
                *error = "--pin-text: '" + value + "' is not tail, head or full";
                return false;
            }
        } else if (name == "--no-first-texts" || name == "--first-texts") {
            if (!noValue())
                return false;
            // Both spellings share one field, so the last one on the command line wins:
            // --no-first-texts --first-texts leaves 1. The three pairs below work alike.
            o.showText1 = name == "--first-texts" ? 1 : 0;
        } else if (name == "--no-second-texts" || name == "--second-texts") {
            if (!noValue())
                return false;
            o.showText2 = name == "--second-texts" ? 1 : 0;
        } else if (name == "--no-comments" || name == "--comments") {
            if (!noValue())
                return false;
            o.showComment = name == "--comments" ? 1 : 0;
        } else if (name == "--references" || name == "--no-references") {
            if (!noValue())
                return false;
            o.showReference = name == "--references" ? 1 : 0;
        } else if (name == "-o" || name == "--output") {
            if (!takeValue())
                return false;
            o.drawingPath = value;
        } else if (name == "-x" || name == "--xref") {
            if (!takeValue())
                return false;
            o.xrefPath = value;
        } else if (name == "--out-dir") {
            if (!takeValue())
                return false;
            o.outDir = value;
        } else if (name == "--glyphs") {
            if (!takeValue())
                return false;
            o.glyphsPath = value;
        } else if (name == "--input-encoding") {
            if (!takeValue())
                return false;
            o.inputEncoding = value;
        } else if (name == "--encoding") {
            if (!takeValue())
                return false;
            o.encoding = value;
        } else if (name == "-j" || name == "--jobs") {
            // 0 cannot be asked for: it is the default that stands for one job per processor.
            if (!takeNumber(&o.jobs, 1))
                return false;
        } else if (name == "--no-trailing-blanks") {
            if (!noValue())
                return false;
            o.noTrailingBlanks = true;
        } else if (name == "--format") {
            if (!takeValue())
                return false;
            // The word is stored without a test, unlike those of --char-width and --pin-text,
            // which are compared with their choices here.
            o.format = value;
        } else if (name == "--folios") {
            if (!noValue())
                return false;
            o.foliosOnly = true;
        } else if (name == "--strict" || name == "--check") {
            if (!noValue())
                return false;
            (name == "--strict" ? o.strict : o.check) = true;
        } else if (name == "-h" || name == "--help") {
            o.help = true;
        } else if (name == "--version") {
            o.version = true;
        } else {
            *error = "unknown option " + name;
            return false;
        }
        // An empty path would later read as an option not given: --xref= would quietly drop the
        // cross-reference. Switches leave value empty as well, hence the list of names. Numbers
        // and the choices of --char-width and --pin-text need no entry, since their branches
        // refuse an empty text.
        if (value.empty() && (name == "-o" || name == "--output" || name == "-x" ||
                              name == "--xref" || name == "--out-dir" || name == "--glyphs" ||
                              name == "--encoding" || name == "--input-encoding")) {
            *error = name + " needs a value";
            return false;
        }
    }

    // Comes before the checks, so that --help alone does not fail for want of a program. The loop
    // has ended by now, so an unknown option beside --help is still an error.
    if (o.help || o.version)
        return true;
    if (o.programs.empty()) {
        *error = "no PROGRAM given";
        return false;
    }
    if (!o.outDir.empty() && (!o.drawingPath.empty() || !o.xrefPath.empty())) {
        *error = "--out-dir names the output files itself: it cannot be combined with -o or -x";
        return false;
    }
    if (o.check &&
        (o.foliosOnly || !o.outDir.empty() || !o.drawingPath.empty() || !o.xrefPath.empty())) {
        *error = "check writes nothing: it cannot be combined with -o, -x, --out-dir or --folios";
        return false;
    }
    // Several drawings cannot share one destination. Folio counts can, because each is printed
    // after its program's name when there are several, and a check writes no drawing.
    if (o.programs.size() > 1 && o.outDir.empty() && !o.foliosOnly && !o.check) {
        *error = "several programs need --out-dir (or --folios)";
        return false;
    }
    if (o.foliosOnly && (!o.outDir.empty() || !o.drawingPath.empty() || !o.xrefPath.empty())) {
        *error = "--folios prints only the folio count: it cannot be combined with -o, -x or "
                 "--out-dir";
        return false;
    }
    if (!o.encoding.empty() && !o.inputEncoding.empty()) {
        *error = "--input-encoding converts the program to UTF-8, so what is written is UTF-8 "
                 "already: it cannot be combined with --encoding";
        return false;
    }
    // Only the exact text - counts, so a file of that name can still be given as ./- instead. Two
    // dashes fail through programs.size(), even with --folios or check, which otherwise allow
    // several programs.
    int fromStandardInput = 0;
    for (const std::string& program : o.programs)
        fromStandardInput += program == "-" ? 1 : 0;
    if (fromStandardInput > 0 && (o.programs.size() > 1 || !o.outDir.empty())) {
        *error = "- (standard input) is a program of its own: it cannot be combined with other "
                 "programs or --out-dir";
        return false;
    }
    // An empty drawingPath means standard output just as - does, so both clash with -x -.
    // Combinations of -x with --out-dir, --folios or check have been refused above.
    if (o.xrefPath == "-" && (o.drawingPath.empty() || o.drawingPath == "-")) {
        *error = "-x - needs -o FILE: the drawing and the cross-reference cannot share standard "
                 "output";
        return false;
    }
    return true;
}

} // namespace ldcli

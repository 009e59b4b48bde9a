# Tests of the ldgraph command-line tool: the bundled examples through the tool against their
# hand-derived drawings and cross-references, the switches, every error path with its exit status
# and message, and the installed package used from CMake and from pkg-config.
if(NOT TARGET ldgraph_cli)
    return()
endif()

set(LDGRAPH_CLI_DIR ${CMAKE_CURRENT_SOURCE_DIR}/cli)
set(LDGRAPH_EXAMPLES ${PROJECT_SOURCE_DIR}/examples)
set(LDGRAPH_ASCII ${LDGRAPH_EXAMPLES}/ascii.ini)

# ldgraph_cli_test(NAME RC rc ARGS a b ... [STDOUT file] [STDOUT_REGEX re] [STDERR_REGEX re]
#                  [FILES out=expected ...] [ABSENT file ...])
function(ldgraph_cli_test name)
    cmake_parse_arguments(T "" "RC;STDOUT;STDOUT_REGEX;STDERR_REGEX" "ARGS;FILES;ABSENT" ${ARGN})
    string(REPLACE ";" "|" args "${T_ARGS}")
    string(REPLACE ";" "|" files "${T_FILES}")
    string(REPLACE ";" "|" absent "${T_ABSENT}")
    set(defs -DTOOL=$<TARGET_FILE:ldgraph_cli> "-DARGS=${args}"
        -DWORK=${CMAKE_CURRENT_BINARY_DIR}/cli/${name} -DEXPECT_RC=${T_RC}
        "-DFILES=${files}" "-DABSENT=${absent}")
    foreach(option STDOUT STDOUT_REGEX STDERR_REGEX)
        if(DEFINED T_${option})
            list(APPEND defs "-D${option}=${T_${option}}")
        endif()
    endforeach()
    add_test(NAME cli.${name} COMMAND ${CMAKE_COMMAND} ${defs} -P ${LDGRAPH_CLI_DIR}/run.cmake)
    set_tests_properties(cli.${name} PROPERTIES TIMEOUT 60)
endfunction()

# --- The bundled examples, byte for byte ----------------------------------------------------
ldgraph_cli_test(example.motor-start-stop RC 0
    ARGS --glyphs ${LDGRAPH_ASCII} -x xref.txt ${LDGRAPH_EXAMPLES}/motor-start-stop.lad
    STDOUT ${LDGRAPH_EXAMPLES}/motor-start-stop.txt
    FILES xref.txt=${LDGRAPH_EXAMPLES}/motor-start-stop.xref.txt)
ldgraph_cli_test(example.tank-fill RC 0
    ARGS --glyphs ${LDGRAPH_ASCII} -o drawing.txt -x xref.txt ${LDGRAPH_EXAMPLES}/tank-fill.lad
    FILES drawing.txt=${LDGRAPH_EXAMPLES}/tank-fill.txt
          xref.txt=${LDGRAPH_EXAMPLES}/tank-fill.xref.txt)
# A flat group of three legs and a group nested in a first leg.
ldgraph_cli_test(example.pump-station RC 0
    ARGS --glyphs ${LDGRAPH_ASCII} -x xref.txt ${LDGRAPH_EXAMPLES}/pump-station.lad
    STDOUT ${LDGRAPH_EXAMPLES}/pump-station.txt
    FILES xref.txt=${LDGRAPH_EXAMPLES}/pump-station.xref.txt)
# Two bands (0..62 and 62..118) and three folios: the page sizes of the line before BOF.
ldgraph_cli_test(example.conveyor-line RC 0
    ARGS --glyphs=${LDGRAPH_ASCII} --first-height=14 --height 12 --xref xref.txt
         ${LDGRAPH_EXAMPLES}/conveyor-line.lad
    STDOUT ${LDGRAPH_EXAMPLES}/conveyor-line.txt
    FILES xref.txt=${LDGRAPH_EXAMPLES}/conveyor-line.xref.txt)
# Several programs at once, each to its own pair of files.
ldgraph_cli_test(out-dir RC 0
    ARGS --glyphs ${LDGRAPH_ASCII} --out-dir out ${LDGRAPH_EXAMPLES}/motor-start-stop.lad
         ${LDGRAPH_EXAMPLES}/tank-fill.lad
    STDOUT ${LDGRAPH_CLI_DIR}/empty.txt
    FILES out/motor-start-stop.txt=${LDGRAPH_EXAMPLES}/motor-start-stop.txt
          out/motor-start-stop.xref.txt=${LDGRAPH_EXAMPLES}/motor-start-stop.xref.txt
          out/tank-fill.txt=${LDGRAPH_EXAMPLES}/tank-fill.txt
          out/tank-fill.xref.txt=${LDGRAPH_EXAMPLES}/tank-fill.xref.txt)
add_test(NAME cli.ascii-ini
    COMMAND ${CMAKE_COMMAND} -DINI=${LDGRAPH_ASCII} -P ${LDGRAPH_CLI_DIR}/check-ascii-ini.cmake)

# --- Switches and page options ----------------------------------------------------------------
set(LAMP ${LDGRAPH_CLI_DIR}/lamp-test.lad)
foreach(case
        "plain|lamp-test.txt|"
        "char-width-2|lamp-test.cw2.txt|--char-width|2"
        "references|lamp-test.refs.txt|--references"
        "no-comments|lamp-test.no-comments.txt|--no-comments"
        "no-texts|lamp-test.no-texts.txt|--no-first-texts|--no-second-texts"
        "switched-back|lamp-test.txt|--no-comments|--references|--comments|--no-references")
    string(REPLACE "|" ";" case "${case}")
    list(POP_FRONT case name expected)
    ldgraph_cli_test(switch.${name} RC 0
        ARGS --glyphs ${LDGRAPH_ASCII} ${case} -x xref.txt ${LAMP}
        STDOUT ${LDGRAPH_CLI_DIR}/${expected}
        FILES xref.txt=${LDGRAPH_CLI_DIR}/lamp-test.xref.txt)
endforeach()
# Which part of a pin label the block shows; the whole labels widen the box.
foreach(choice head tail full)
    ldgraph_cli_test(pin-text.${choice} RC 0
        ARGS --glyphs ${LDGRAPH_ASCII} --pin-text ${choice} ${LDGRAPH_CLI_DIR}/timer.lad
        STDOUT ${LDGRAPH_CLI_DIR}/timer.${choice}.txt)
endforeach()
ldgraph_cli_test(xref-to-stdout RC 0
    ARGS --glyphs ${LDGRAPH_ASCII} -o drawing.txt -x - ${LAMP}
    STDOUT ${LDGRAPH_CLI_DIR}/lamp-test.xref.txt
    FILES drawing.txt=${LDGRAPH_CLI_DIR}/lamp-test.txt)

# Folio counts: the conveyor line needs a second band; small folios push rungs 3 and 4 onto a
# folio of their own.
foreach(case
        "motor|1|${LDGRAPH_EXAMPLES}/motor-start-stop.lad"
        "conveyor|2|${LDGRAPH_EXAMPLES}/conveyor-line.lad"
        "conveyor-small|3|--first-height|14|--height|12|${LDGRAPH_EXAMPLES}/conveyor-line.lad"
        "no-rungs|0|${LDGRAPH_CLI_DIR}/empty.lad")
    string(REPLACE "|" ";" case "${case}")
    list(POP_FRONT case name count)
    ldgraph_cli_test(folios.${name} RC 0 ARGS --folios ${case} STDOUT_REGEX "^${count}\n$")
endforeach()
ldgraph_cli_test(folios.several RC 0
    ARGS --folios ${LDGRAPH_EXAMPLES}/motor-start-stop.lad ${LDGRAPH_EXAMPLES}/conveyor-line.lad
    STDOUT_REGEX "^[^\n]*motor-start-stop.lad: 1\n[^\n]*conveyor-line.lad: 2\n$")
# A program without rungs has no folio: its drawing and cross-reference are empty files.
ldgraph_cli_test(no-rungs RC 0
    ARGS -o drawing.txt -x xref.txt ${LDGRAPH_CLI_DIR}/empty.lad
    FILES drawing.txt=${LDGRAPH_CLI_DIR}/empty.txt xref.txt=${LDGRAPH_CLI_DIR}/empty.txt)

# The default glyphs (no settings file beside the tool) as bytes, and converted from CP437.
ldgraph_cli_test(default-glyphs RC 0
    ARGS -x xref.txt ${LDGRAPH_EXAMPLES}/motor-start-stop.lad
    STDOUT ${LDGRAPH_CLI_DIR}/motor-start-stop.default.txt
    FILES xref.txt=${LDGRAPH_CLI_DIR}/motor-start-stop.default.xref.txt)
ldgraph_cli_test(encoding.cp437 RC 0
    ARGS --encoding CP437 ${LDGRAPH_EXAMPLES}/motor-start-stop.lad
    STDOUT ${LDGRAPH_CLI_DIR}/motor-start-stop.cp437.txt)

# Every element is drawn somewhere. The rung below has rows of 68 cells at most, but its columns
# (each as wide as its widest row) add up to 93 cells: contact C, coil Y and the end of rung lie
# right of one band's end, so the layout adds a second band for them.
ldgraph_cli_test(every-column-drawn RC 0
    ARGS --glyphs ${LDGRAPH_ASCII} ${LDGRAPH_CLI_DIR}/wide-column.lad
    STDOUT_REGEX "cccccccccccccccccccccccccccccc.*12345678")

# The conveyor line on the default folios: band 0 is one folio (all four rungs), band 1 another.
# The first folio holds all four rungs although the next folio, which opens band 1, starts in
# rung 1.
ldgraph_cli_test(example.conveyor-line-default-folios RC 0
    ARGS --glyphs ${LDGRAPH_ASCII} ${LDGRAPH_EXAMPLES}/conveyor-line.lad
    STDOUT ${LDGRAPH_CLI_DIR}/conveyor-line.default.txt)

# --- Help and version ---------------------------------------------------------------------------
ldgraph_cli_test(help RC 0 ARGS --help STDOUT_REGEX "^usage: ldgraph \\[options\\] PROGRAM")
ldgraph_cli_test(version RC 0 ARGS --version STDOUT_REGEX "^ldgraph ${PROJECT_VERSION}\n$")

# --- Programs that cannot be read or written: exit status 1 ----------------------------------
ldgraph_cli_test(error.missing-program RC 1
    ARGS -o drawing.txt no-such-program.lad
    STDERR_REGEX "^ldgraph: no-such-program.lad: cannot be opened: No such file or directory\n$"
    ABSENT drawing.txt)
ldgraph_cli_test(error.folder-as-program RC 1
    ARGS ${LDGRAPH_CLI_DIR}
    STDERR_REGEX "^ldgraph: [^\n]*cli: cannot be opened: it is a folder\n$")
ldgraph_cli_test(error.no-bof RC 1
    ARGS -o drawing.txt ${LDGRAPH_CLI_DIR}/no-bof.lad
    STDERR_REGEX "^ldgraph: [^\n]*no-bof.lad: no line with BOF: not a ladder program\n$"
    ABSENT drawing.txt)
# Ended before EOF: a warning, and the drawing of what was read.
ldgraph_cli_test(warning.no-eof RC 0
    ARGS --glyphs ${LDGRAPH_ASCII} ${LDGRAPH_CLI_DIR}/no-eof.lad
    STDOUT ${LDGRAPH_CLI_DIR}/no-eof.txt
    STDERR_REGEX "^ldgraph: warning: [^\n]*no-eof.lad: ended before EOF: the drawing shows what was read up to there\n$")
# Width 12 leaves no usable width between the two margins of 6 cells.
ldgraph_cli_test(error.too-narrow RC 1
    ARGS --width 12 -o drawing.txt ${LAMP}
    STDERR_REGEX "^ldgraph: [^\n]*lamp-test.lad: the page cannot be laid out \\(--width 12, --height 66, --first-height 66\\): the width leaves no room for the drawing between the folio margins\n$"
    ABSENT drawing.txt)
# Width 30: 18 usable cells, bands after the first 6 wide with one cell per character, and none
# with two.
ldgraph_cli_test(error.too-narrow-char-width-2 RC 1
    ARGS --width 30 --char-width 2 -o drawing.txt ${LAMP}
    STDERR_REGEX "^ldgraph: [^\n]*lamp-test.lad: the page cannot be laid out with --char-width 2 \\(--width 30, --height 66, --first-height 66\\): the bands after the first have no width\n$"
    ABSENT drawing.txt)
ldgraph_cli_test(error.output-folder-missing RC 1
    ARGS -o no-such-folder/drawing.txt ${LAMP}
    STDERR_REGEX "^ldgraph: no-such-folder/drawing.txt: cannot be written: No such file or directory\n$")
ldgraph_cli_test(error.xref-folder-missing RC 1
    ARGS -o drawing.txt -x no-such-folder/xref.txt ${LAMP}
    STDERR_REGEX "^ldgraph: no-such-folder/xref.txt: cannot be written: No such file or directory\n$")
# A write that fails when the file is closed (the device is full).
if(EXISTS /dev/full)
    ldgraph_cli_test(error.output-device-full RC 1
        ARGS -o /dev/full ${LAMP}
        STDERR_REGEX "^ldgraph: /dev/full: cannot be written: No space left on device\n$")
endif()
# No character for the bytes above 127 of the default glyphs.
ldgraph_cli_test(error.encoding-cannot-convert RC 1
    ARGS --encoding ASCII -o drawing.txt ${LDGRAPH_EXAMPLES}/motor-start-stop.lad
    STDERR_REGEX "^ldgraph: [^\n]*motor-start-stop.lad: cannot be converted to UTF-8: byte D1 hex at offset [0-9]+ has no character in ASCII\n$"
    ABSENT drawing.txt)
# Two programs of the same name would write the same files.
ldgraph_cli_test(error.out-dir-same-name RC 1
    ARGS --out-dir out ${LAMP} ${LAMP}
    STDERR_REGEX "^ldgraph: [^\n]*lamp-test.lad: out/lamp-test.txt was already written for another program of the same name\n$")
# One program that fails does not stop the others, and still makes the status 1.
ldgraph_cli_test(error.one-of-several RC 1
    ARGS --glyphs ${LDGRAPH_ASCII} --out-dir out no-such-program.lad ${LAMP}
    STDERR_REGEX "^ldgraph: no-such-program.lad: cannot be opened: No such file or directory\n$"
    FILES out/lamp-test.txt=${LDGRAPH_CLI_DIR}/lamp-test.txt
          out/lamp-test.xref.txt=${LDGRAPH_CLI_DIR}/lamp-test.xref.txt)

# --- Usage errors: exit status 2, nothing written ---------------------------------------------
set(HINT " \\(ldgraph --help lists the options\\)\n$")
foreach(case
        "no-program|no PROGRAM given"
        "unknown-option|unknown option --colour|--colour|red|LAMP"
        "width-not-a-number|--width: 'wide' is not a whole number|--width|wide|LAMP"
        "width-zero|--width: 0 is too small \\(at least 1\\)|--width=0|LAMP"
        "height-negative|--height: -5 is too small \\(at least 1\\)|--height|-5|LAMP"
        "first-height-overflow|--first-height: '99999999999' is not a whole number|--first-height|99999999999|LAMP"
        "char-width-3|--char-width: '3' is not 1 or 2|--char-width|3|LAMP"
        "pin-text|--pin-text: 'middle' is not tail, head or full|--pin-text|middle|LAMP"
        "missing-value|--height needs a value|LAMP|--height"
        "empty-output|--output needs a value|--output=|LAMP"
        "switch-with-value|--references takes no value|--references=1|LAMP"
        "several-without-out-dir|several programs need --out-dir \\(or --folios\\)|LAMP|LAMP"
        "out-dir-and-output|--out-dir names the output files itself: it cannot be combined with -o or -x|--out-dir|out|-o|drawing.txt|LAMP"
        "folios-and-output|--folios prints only the folio count: it cannot be combined with -o, -x or --out-dir|--folios|-x|xref.txt|LAMP"
        "both-to-stdout|-x - needs -o FILE: the drawing and the cross-reference cannot share standard output|-x|-|LAMP")
    string(REPLACE "|" ";" case "${case}")
    list(POP_FRONT case name message)
    list(TRANSFORM case REPLACE "^LAMP$" "${LAMP}")
    ldgraph_cli_test(usage.${name} RC 2 ARGS ${case}
        STDERR_REGEX "^ldgraph: ${message}${HINT}" ABSENT drawing.txt xref.txt out)
endforeach()
ldgraph_cli_test(usage.glyphs-missing RC 2
    ARGS --glyphs no-such.ini -o drawing.txt ${LAMP}
    STDERR_REGEX "^ldgraph: no-such.ini: the glyph settings cannot be opened: No such file or directory\n$"
    ABSENT drawing.txt)
ldgraph_cli_test(usage.encoding-unknown RC 2
    ARGS --encoding NO-SUCH-CODEPAGE -o drawing.txt ${LAMP}
    STDERR_REGEX "^ldgraph: --encoding: unknown code page 'NO-SUCH-CODEPAGE'\n$"
    ABSENT drawing.txt)

# --- The installed package ------------------------------------------------------------------
foreach(mode cmake pkgconfig)
    add_test(NAME cli.install.${mode}
        COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${PROJECT_BINARY_DIR}
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/cli/install-${mode}
            -DCONSUMER_DIR=${LDGRAPH_CLI_DIR}/consumer -DMODE=${mode}
            -DC_COMPILER=${CMAKE_C_COMPILER} -DSANITIZE=${LDGRAPH_SANITIZE}
            -DPROGRAM=${LDGRAPH_EXAMPLES}/motor-start-stop.lad -DEXPECT_FOLIOS=1
            -DEXPECT_DRAWING=${LDGRAPH_CLI_DIR}/motor-start-stop.default.txt
            -DEXPECT_XREF=${LDGRAPH_CLI_DIR}/motor-start-stop.default.xref.txt
            -P ${LDGRAPH_CLI_DIR}/install.cmake)
    # Both install from the same build, which keeps its install manifest.
    set_tests_properties(cli.install.${mode} PROPERTIES
        TIMEOUT 300 RESOURCE_LOCK ldgraph_install SKIP_REGULAR_EXPRESSION "SKIPPED:")
endforeach()

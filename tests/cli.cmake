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
    cmake_parse_arguments(T "" "RC;STDOUT;STDOUT_REGEX;STDERR_REGEX;STDERR_LINES;STDIN"
        "ARGS;FILES;ABSENT;ENV;SETUP" ${ARGN})
    string(REPLACE ";" "|" args "${T_ARGS}")
    string(REPLACE ";" "|" files "${T_FILES}")
    string(REPLACE ";" "|" absent "${T_ABSENT}")
    string(REPLACE ";" "|" env "${T_ENV}")
    string(REPLACE ";" "|" setup "${T_SETUP}")
    set(defs -DTOOL=$<TARGET_FILE:ldgraph_cli> "-DARGS=${args}"
        -DWORK=${CMAKE_CURRENT_BINARY_DIR}/cli/${name} -DEXPECT_RC=${T_RC}
        "-DFILES=${files}" "-DABSENT=${absent}" "-DENV=${env}" "-DSETUP=${setup}")
    foreach(option STDOUT STDOUT_REGEX STDERR_REGEX STDERR_LINES STDIN)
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
# Several programs at once, each to its own pair of files, and one summary line.
ldgraph_cli_test(out-dir RC 0
    ARGS --glyphs ${LDGRAPH_ASCII} --out-dir out ${LDGRAPH_EXAMPLES}/motor-start-stop.lad
         ${LDGRAPH_EXAMPLES}/tank-fill.lad
    STDOUT ${LDGRAPH_CLI_DIR}/empty.txt
    STDERR_REGEX "^ldgraph: 2 programs drawn into out\n$"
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

# The library's default glyphs as bytes, and converted from CP437.
ldgraph_cli_test(default-glyphs RC 0
    ARGS --glyphs default -x xref.txt ${LDGRAPH_EXAMPLES}/motor-start-stop.lad
    STDOUT ${LDGRAPH_CLI_DIR}/motor-start-stop.default.txt
    FILES xref.txt=${LDGRAPH_CLI_DIR}/motor-start-stop.default.xref.txt)
ldgraph_cli_test(encoding.cp437 RC 0
    ARGS --glyphs default --encoding CP437 ${LDGRAPH_EXAMPLES}/motor-start-stop.lad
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

# --- Glyphs: readable by default, the built-in sets, and where a glyph file is found ------------
set(MOTOR ${LDGRAPH_EXAMPLES}/motor-start-stop.lad)
# No --glyphs and no settings file: the printable ASCII set, as examples/ascii.ini draws.
ldgraph_cli_test(glyphs.ascii-by-default RC 0
    ARGS -x xref.txt ${MOTOR}
    STDOUT ${LDGRAPH_EXAMPLES}/motor-start-stop.txt
    FILES xref.txt=${LDGRAPH_EXAMPLES}/motor-start-stop.xref.txt)
ldgraph_cli_test(glyphs.ascii-by-name RC 0
    ARGS --glyphs ascii ${MOTOR} STDOUT ${LDGRAPH_EXAMPLES}/motor-start-stop.txt)
# Box-drawing glyphs in UTF-8: rails, junctions and corners differ; the texts are unchanged.
ldgraph_cli_test(glyphs.unicode RC 0
    ARGS --glyphs unicode -x xref.txt ${MOTOR}
    STDOUT ${LDGRAPH_CLI_DIR}/motor-start-stop.unicode.txt
    FILES xref.txt=${LDGRAPH_CLI_DIR}/motor-start-stop.unicode.xref.txt)
# The installed file gives the same drawing as the built-in set.
ldgraph_cli_test(glyphs.unicode-file RC 0
    ARGS --glyphs ${PROJECT_SOURCE_DIR}/share/glyphs/unicode.ini ${MOTOR}
    STDOUT ${LDGRAPH_CLI_DIR}/motor-start-stop.unicode.txt)
# Converting the texts from a code page leaves the box-drawing glyphs as they are.
ldgraph_cli_test(glyphs.unicode-with-encoding RC 0
    ARGS --glyphs unicode --encoding CP1252 ${MOTOR}
    STDOUT ${LDGRAPH_CLI_DIR}/motor-start-stop.unicode.txt)
# The search order: --glyphs, LDGRAPH_GLYPHS, LDGRAPH.INI beside the program, the user's
# $XDG_CONFIG_HOME/ldgraph/LDGRAPH.INI, the ASCII set. library-defaults.ini sets nothing, so it
# draws the library's 8-bit glyphs, unlike every built-in choice but default.
set(DEFAULTS_INI ${LDGRAPH_CLI_DIR}/library-defaults.ini)
set(DEFAULT_DRAWING ${LDGRAPH_CLI_DIR}/motor-start-stop.default.txt)
ldgraph_cli_test(glyphs.from-environment RC 0
    ENV LDGRAPH_GLYPHS=unicode ARGS ${MOTOR}
    STDOUT ${LDGRAPH_CLI_DIR}/motor-start-stop.unicode.txt)
ldgraph_cli_test(glyphs.option-before-environment RC 0
    ENV LDGRAPH_GLYPHS=unicode ARGS --glyphs ascii ${MOTOR}
    STDOUT ${LDGRAPH_EXAMPLES}/motor-start-stop.txt)
ldgraph_cli_test(glyphs.beside-program RC 0
    SETUP ${MOTOR}=plant/motor.lad ${DEFAULTS_INI}=plant/LDGRAPH.INI
    ARGS plant/motor.lad STDOUT ${DEFAULT_DRAWING})
ldgraph_cli_test(glyphs.environment-before-beside-program RC 0
    SETUP ${MOTOR}=plant/motor.lad ${DEFAULTS_INI}=plant/LDGRAPH.INI
    ENV LDGRAPH_GLYPHS=ascii ARGS plant/motor.lad STDOUT ${LDGRAPH_EXAMPLES}/motor-start-stop.txt)
ldgraph_cli_test(glyphs.user-settings RC 0
    SETUP ${DEFAULTS_INI}=config/ldgraph/LDGRAPH.INI
    ENV XDG_CONFIG_HOME=@WORK@/config ARGS ${MOTOR} STDOUT ${DEFAULT_DRAWING})
ldgraph_cli_test(glyphs.beside-program-before-user-settings RC 0
    SETUP ${MOTOR}=plant/motor.lad ${LDGRAPH_ASCII}=plant/LDGRAPH.INI
          ${DEFAULTS_INI}=config/ldgraph/LDGRAPH.INI
    ENV XDG_CONFIG_HOME=@WORK@/config ARGS plant/motor.lad STDOUT ${LDGRAPH_EXAMPLES}/motor-start-stop.txt)
# A file named by LDGRAPH_GLYPHS that cannot be read: a warning, and the search goes on.
ldgraph_cli_test(glyphs.environment-file-missing RC 0
    ENV LDGRAPH_GLYPHS=no-such.ini ARGS ${MOTOR}
    STDOUT ${LDGRAPH_EXAMPLES}/motor-start-stop.txt
    STDERR_REGEX "^ldgraph: warning: no-such.ini \\(LDGRAPH_GLYPHS\\): the glyph settings cannot be read: No such file or directory; looking further\n$")
# Unknown keys and values that draw nothing are named with their file and line.
ldgraph_cli_test(glyphs.warnings RC 0
    ARGS --glyphs ${LDGRAPH_CLI_DIR}/bad-glyphs.ini ${MOTOR}
    STDOUT_REGEX "^###FOLIO 1\n"
    STDERR_REGEX "^ldgraph: warning: [^\n]*bad-glyphs.ini:3: unknown key 'Colour' in \\[Ladder\\]: it is ignored\nldgraph: warning: [^\n]*bad-glyphs.ini:4: ContactBorder: '\\|' has one character: the glyph is the second one, so nothing is drawn \\(write it twice\\)\n$"
    STDERR_LINES 2)

# --- Standard input and lines without trailing blanks ----------------------------------------
ldgraph_cli_test(standard-input RC 0
    STDIN ${MOTOR} ARGS -x xref.txt -
    STDOUT ${LDGRAPH_EXAMPLES}/motor-start-stop.txt
    FILES xref.txt=${LDGRAPH_EXAMPLES}/motor-start-stop.xref.txt)
ldgraph_cli_test(standard-input-no-bof RC 1
    STDIN ${LDGRAPH_CLI_DIR}/no-bof.lad ARGS -o drawing.txt -
    STDERR_REGEX "^ldgraph: standard input: no line with BOF: not a ladder program\n$"
    ABSENT drawing.txt)
ldgraph_cli_test(no-trailing-blanks RC 0
    ARGS --no-trailing-blanks -x xref.txt ${MOTOR}
    STDOUT ${LDGRAPH_CLI_DIR}/motor-start-stop.no-trailing-blanks.txt
    FILES xref.txt=${LDGRAPH_CLI_DIR}/motor-start-stop.no-trailing-blanks.xref.txt)
# In the second band the header of a rung is its number alone, without the tab.
ldgraph_cli_test(no-trailing-blanks.second-band RC 0
    ARGS --no-trailing-blanks -o drawing.txt ${LDGRAPH_EXAMPLES}/conveyor-line.lad
    FILES drawing.txt=${LDGRAPH_CLI_DIR}/conveyor-line.no-trailing-blanks.txt)

# --- Texts in UTF-8 line up: a column is measured in terminal cells -------------------------------
# Überlast is 8 characters in 9 bytes and 停止 two wide characters (4 cells) in 6 bytes: the
# columns are those of Overload and Stop in the ASCII drawing.
ldgraph_cli_test(texts.utf8-lines-up RC 0
    ARGS -x xref.txt ${LDGRAPH_CLI_DIR}/motor-utf8.lad
    STDOUT ${LDGRAPH_CLI_DIR}/motor-utf8.txt
    FILES xref.txt=${LDGRAPH_CLI_DIR}/motor-utf8.xref.txt)
ldgraph_cli_test(texts.utf8-with-unicode-glyphs RC 0
    ARGS --glyphs unicode ${LDGRAPH_CLI_DIR}/motor-utf8.lad
    STDOUT ${LDGRAPH_CLI_DIR}/motor-utf8.unicode.txt)
# A CP1252 program (Überlast with the byte DC) converted: the same columns, the text in UTF-8.
ldgraph_cli_test(texts.input-encoding RC 0
    ARGS --input-encoding CP1252 ${LDGRAPH_CLI_DIR}/motor-cp1252.lad
    STDOUT ${LDGRAPH_CLI_DIR}/motor-cp1252.txt)
ldgraph_cli_test(usage.input-and-output-encoding RC 2
    ARGS --input-encoding CP1252 --encoding CP1252 ${LDGRAPH_CLI_DIR}/motor-cp1252.lad
    STDERR_REGEX "^ldgraph: --input-encoding converts the program to UTF-8, so what is written is UTF-8 already: it cannot be combined with --encoding \\(ldgraph --help lists the options\\)\n$")

# --- A whole project at once ------------------------------------------------------------------
# A folder stands for its .lad files; the bad one is reported, the others are drawn.
ldgraph_cli_test(project.folder-with-a-bad-program RC 1
    SETUP ${MOTOR}=project/motor-start-stop.lad ${LAMP}=project/lamp-test.lad
          ${LDGRAPH_CLI_DIR}/no-bof.lad=project/notes.lad ${LDGRAPH_CLI_DIR}/empty.txt=project/readme.txt
    ARGS -j 2 --out-dir out project
    STDERR_REGEX "^ldgraph: project/notes.lad: no line with BOF: not a ladder program\nldgraph: 2 of 3 programs drawn into out, 1 failed\n$"
    STDERR_LINES 2
    FILES out/motor-start-stop.txt=${LDGRAPH_EXAMPLES}/motor-start-stop.txt
          out/motor-start-stop.xref.txt=${LDGRAPH_EXAMPLES}/motor-start-stop.xref.txt
          out/lamp-test.txt=${LDGRAPH_CLI_DIR}/lamp-test.txt
          out/lamp-test.xref.txt=${LDGRAPH_CLI_DIR}/lamp-test.xref.txt
    ABSENT out/notes.txt out/notes.xref.txt out/readme.txt)
ldgraph_cli_test(project.empty-folder RC 1
    SETUP ${LDGRAPH_CLI_DIR}/empty.txt=project/readme.txt
    ARGS --out-dir out project
    STDERR_REGEX "^ldgraph: project: holds no .lad program\nldgraph: 0 programs drawn into out\n$"
    STDERR_LINES 2)

# --- Never lose a file: an output that is an input, or two outputs that are one file ---------
# Each is refused before anything is written, and the program stays byte for byte.
foreach(case
        "output-is-program|plant.lad is the input plant.lad|-o|plant.lad|plant.lad"
        "xref-is-program|./plant.lad is the input plant.lad|-o|drawing.txt|-x|./plant.lad|plant.lad"
        "output-is-glyph-file|glyphs.ini is the input glyphs.ini|--glyphs|glyphs.ini|-o|glyphs.ini|plant.lad"
        "same-output-twice|drawing.txt is named for two outputs|-o|drawing.txt|-x|drawing.txt|plant.lad"
        "same-output-two-spellings|sub/../drawing.txt and drawing.txt name the same file|-o|drawing.txt|-x|sub/../drawing.txt|plant.lad")
    string(REPLACE "|" ";" case "${case}")
    list(POP_FRONT case name message)
    ldgraph_cli_test(refused.${name} RC 2
        SETUP ${LAMP}=plant.lad ${LDGRAPH_ASCII}=glyphs.ini ${LDGRAPH_CLI_DIR}/empty.txt=sub/keep
        ARGS ${case}
        STDERR_REGEX "^ldgraph: ${message}"
        FILES plant.lad=${LAMP} glyphs.ini=${LDGRAPH_ASCII}
        ABSENT drawing.txt)
endforeach()
# The program read from standard input is the file it comes from.
ldgraph_cli_test(refused.output-is-standard-input RC 2
    SETUP ${LAMP}=plant.lad STDIN @WORK@/plant.lad
    ARGS -o plant.lad -
    STDERR_REGEX "^ldgraph: plant.lad is the input standard input: writing it would destroy it\n$"
    FILES plant.lad=${LAMP})
# --out-dir . beside a program whose name ends in .txt would write the drawing over it.
ldgraph_cli_test(refused.out-dir-over-program RC 2
    SETUP ${LAMP}=plant.txt
    ARGS --out-dir . plant.txt
    STDERR_REGEX "^ldgraph: ./plant.txt is the input plant.txt: writing it would destroy it\n$"
    FILES plant.txt=${LAMP} ABSENT plant.xref.txt)
# The interrupts, the closed pipe, links, permissions and full devices need a shell.
if(UNIX)
    set(scenarios sigint sigterm closed-pipe link-and-permissions folios-device-full
                  link-to-program progress file-size-limit)
    # The sanitizers reserve more address space than any of the limits.
    if(NOT LDGRAPH_SANITIZE)
        list(APPEND scenarios memory-limits)
    endif()
    foreach(scenario IN LISTS scenarios)
        add_test(NAME cli.safety.${scenario}
            COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:ldgraph_cli>
                -DWORK=${CMAKE_CURRENT_BINARY_DIR}/cli/safety-${scenario} -DSCENARIO=${scenario}
                -DLAMP=${LAMP} -DLAMP_DRAWING=${LDGRAPH_CLI_DIR}/lamp-test.txt
                -P ${LDGRAPH_CLI_DIR}/safety.cmake)
        set_tests_properties(cli.safety.${scenario} PROPERTIES
            TIMEOUT 120 SKIP_REGULAR_EXPRESSION "SKIPPED:")
    endforeach()
endif()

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
    ARGS --glyphs default --encoding ASCII -o drawing.txt ${LDGRAPH_EXAMPLES}/motor-start-stop.lad
    STDERR_REGEX "^ldgraph: [^\n]*motor-start-stop.lad: cannot be converted to UTF-8: byte D1 hex at offset [0-9]+ has no character in ASCII\n$"
    ABSENT drawing.txt)
# Two programs of the same name would write the same files: refused before anything is written.
ldgraph_cli_test(usage.out-dir-same-name RC 2
    ARGS --out-dir out ${LAMP} ${LAMP}
    STDERR_REGEX "^ldgraph: out/lamp-test.txt is named for two outputs: one would overwrite the other\n$"
    ABSENT out)
# One program that fails does not stop the others, and still makes the status 1.
ldgraph_cli_test(error.one-of-several RC 1
    ARGS --glyphs ${LDGRAPH_ASCII} --out-dir out no-such-program.lad ${LAMP}
    STDERR_REGEX "^ldgraph: no-such-program.lad: cannot be opened: No such file or directory\nldgraph: 1 of 2 programs drawn into out, 1 failed\n$"
    STDERR_LINES 2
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

# --- The output stream and the text placeholders, piece by piece ---------------------------------------------------------
add_executable(ldgraph_cli_streams_test ${LDGRAPH_CLI_DIR}/test_streams.cpp
    ${LDGRAPH_CLI_DIR}/test_text_cells.cpp ${PROJECT_SOURCE_DIR}/cli/Streams.cpp
    ${PROJECT_SOURCE_DIR}/cli/Recode.cpp ${PROJECT_SOURCE_DIR}/cli/TextCells.cpp)
target_include_directories(ldgraph_cli_streams_test PRIVATE ${PROJECT_SOURCE_DIR}/cli)
target_link_libraries(ldgraph_cli_streams_test PRIVATE ldgraph_test_harness GTest::gtest_main)
find_package(Iconv)
if(Iconv_FOUND)
    target_link_libraries(ldgraph_cli_streams_test PRIVATE Iconv::Iconv)
    target_compile_definitions(ldgraph_cli_streams_test PRIVATE LDGRAPH_HAVE_ICONV=1)
endif()
gtest_discover_tests(ldgraph_cli_streams_test DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)

# --- The man page renders without a warning ---------------------------------------------------
find_program(LDGRAPH_MAN man)
if(LDGRAPH_MAN)
    add_test(NAME cli.man-page
        COMMAND ${CMAKE_COMMAND} -DMAN=${LDGRAPH_MAN} -DPAGE=${PROJECT_SOURCE_DIR}/cli/ldgraph.1
            -P ${LDGRAPH_CLI_DIR}/check-man.cmake)
endif()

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

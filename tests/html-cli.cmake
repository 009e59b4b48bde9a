# Tests of the tool's --format html and --format svg: the documents it writes, where, and the
# combinations of options it refuses. (Included after cli.cmake, whose ldgraph_cli_test it uses.)
if(NOT TARGET ldgraph_cli OR NOT COMMAND ldgraph_cli_test)
    return()
endif()

set(LDGRAPH_HTML_ASCII ${PROJECT_SOURCE_DIR}/examples/ascii.ini)
set(LDGRAPH_HTML_EXAMPLES ${PROJECT_SOURCE_DIR}/examples)

# ldgraph_html_test(NAME ARGS a b ... [SEED file] PRESENT file=regex ... [ABSENT file ...])
function(ldgraph_html_test name)
    cmake_parse_arguments(T "" "SEED" "ARGS;PRESENT;ABSENT" ${ARGN})
    string(REPLACE ";" "|" args "${T_ARGS}")
    string(REPLACE ";" "|" present "${T_PRESENT}")
    string(REPLACE ";" "|" absent "${T_ABSENT}")
    set(defs -DTOOL=$<TARGET_FILE:ldgraph_cli> "-DARGS=${args}"
        -DWORK=${CMAKE_CURRENT_BINARY_DIR}/cli/${name} "-DPRESENT=${present}" "-DABSENT=${absent}")
    if(DEFINED T_SEED)
        list(APPEND defs -DSEED=${T_SEED})
    endif()
    add_test(NAME cli.${name} COMMAND ${CMAKE_COMMAND} ${defs}
        -P ${CMAKE_CURRENT_SOURCE_DIR}/cli/html-files.cmake)
    set_tests_properties(cli.${name} PROPERTIES TIMEOUT 60)
endfunction()

# One document on standard output: the doctype first, one block per folio, the end last.
ldgraph_cli_test(html.stdout RC 0
    ARGS --glyphs ${LDGRAPH_HTML_ASCII} --first-height 14 --height 12 --format html
         ${LDGRAPH_HTML_EXAMPLES}/conveyor-line.lad
    STDOUT_REGEX "^<!DOCTYPE html>\n.*id=\"folio-1\".*id=\"folio-3\".*</html>\n$")
# The examples' HTML drawings are the tool's, made with the commands the README gives.
foreach(example motor-start-stop tank-fill pump-station)
    ldgraph_cli_test(html.example.${example} RC 0
        ARGS --glyphs ${LDGRAPH_HTML_ASCII} --format html ${LDGRAPH_HTML_EXAMPLES}/${example}.lad
        STDOUT ${LDGRAPH_HTML_EXAMPLES}/${example}.html)
endforeach()
ldgraph_cli_test(html.example.conveyor-line RC 0
    ARGS --glyphs ${LDGRAPH_HTML_ASCII} --first-height 14 --height 12 --format html
         ${LDGRAPH_HTML_EXAMPLES}/conveyor-line.lad
    STDOUT ${LDGRAPH_HTML_EXAMPLES}/conveyor-line.html)
# An existing file is replaced whole; no temporary file stays.
ldgraph_html_test(html.replaces-file SEED plant.html
    ARGS --glyphs ${LDGRAPH_HTML_ASCII} --format html -o plant.html
         ${LDGRAPH_HTML_EXAMPLES}/motor-start-stop.lad
    PRESENT "plant.html=^<!DOCTYPE html>.*<title>motor-start-stop</title>.*</html>\n$")
# --out-dir: NAME.html for each program.
ldgraph_html_test(html.out-dir
    ARGS --glyphs ${LDGRAPH_HTML_ASCII} --format html --out-dir out
         ${LDGRAPH_HTML_EXAMPLES}/motor-start-stop.lad ${LDGRAPH_HTML_EXAMPLES}/tank-fill.lad
    PRESENT "out/motor-start-stop.html=id=\"folio-1\"" "out/tank-fill.html=id=\"folio-1\""
    ABSENT out/motor-start-stop.txt out/tank-fill.xref.txt)
# --format svg: one file per folio (three here); the wide rung's follow marker on folio 1 names
# the file of folio 3 (the second band), whose previous marker names folio 1's.
ldgraph_html_test(svg.out-dir
    ARGS --glyphs ${LDGRAPH_HTML_ASCII} --first-height 14 --height 12 --format svg --out-dir svg
         ${LDGRAPH_HTML_EXAMPLES}/conveyor-line.lad
    PRESENT "svg/conveyor-line-0001.svg=^<\\?xml.*<svg .*href=\"conveyor-line-0003.svg\".*</svg>\n$"
            "svg/conveyor-line-0002.svg=^<\\?xml.*</svg>\n$"
            "svg/conveyor-line-0003.svg=^<\\?xml.*href=\"conveyor-line-0001.svg\".*</svg>\n$"
    ABSENT svg/conveyor-line-0004.svg)

# Texts in UTF-8 show their characters (the tool measured them in cells with placeholder bytes
# of its own, which never reach the document), and the title and the file names are the
# program's, not those of the copy the library read.
set(LDGRAPH_HTML_CLI_DIR ${PROJECT_SOURCE_DIR}/tests/cli)
ldgraph_html_test(html.utf8-texts
    ARGS --glyphs ${LDGRAPH_HTML_ASCII} --format html -o motor.html
         ${LDGRAPH_HTML_CLI_DIR}/motor-utf8.lad
    PRESENT "motor.html=<title>motor-utf8</title>.*>停止<.*Überlast"
            "motor.html=^[^&]*(&[^#][^&]*)*$")
ldgraph_html_test(svg.utf8-texts
    ARGS --glyphs ${LDGRAPH_HTML_ASCII} --format svg --out-dir svg
         ${LDGRAPH_HTML_CLI_DIR}/motor-utf8.lad
    PRESENT "svg/motor-utf8-0001.svg=>停止<.*Überlast" "svg/motor-utf8-0001.svg=^[^&]*(&[^#][^&]*)*$")
# A program in a code page, converted by --input-encoding, shows its characters too.
ldgraph_html_test(html.converted-texts
    ARGS --glyphs ${LDGRAPH_HTML_ASCII} --input-encoding CP1252 --format html -o motor.html
         ${LDGRAPH_HTML_CLI_DIR}/motor-cp1252.lad
    PRESENT "motor.html=<title>motor-cp1252</title>.*Überlast")
# NAME.html in --out-dir is checked against the inputs like every output: a program that bears
# that name is not overwritten.
ldgraph_cli_test(html.out-dir-is-input RC 2
    ARGS --glyphs ${LDGRAPH_HTML_ASCII} --format html --out-dir . plant.html
    SETUP ${MOTOR}=plant.html
    STDERR_REGEX "^ldgraph: ./plant.html is the input plant.html: writing it would destroy it\n$"
    FILES plant.html=${MOTOR})

# Refused combinations and values, each with its reason.
set(MOTOR ${LDGRAPH_HTML_EXAMPLES}/motor-start-stop.lad)
ldgraph_cli_test(html.unknown-format RC 2 ARGS --format pdf ${MOTOR}
    STDERR_REGEX "^ldgraph: --format: 'pdf' is not text, html or svg")
ldgraph_cli_test(html.svg-needs-out-dir RC 2 ARGS --format svg ${MOTOR}
    STDERR_REGEX "^ldgraph: --format svg writes one file per folio: it needs --out-dir")
ldgraph_cli_test(html.char-width RC 2 ARGS --format html --char-width 2 ${MOTOR}
    STDERR_REGEX "^ldgraph: --format html draws with --char-width 1")
ldgraph_cli_test(html.no-separate-xref RC 2 ARGS --format html -o a.html -x x.txt ${MOTOR}
    STDERR_REGEX "^ldgraph: --format html has no separate cross-reference")
ldgraph_cli_test(html.folder-missing RC 1
    ARGS --glyphs ${LDGRAPH_HTML_ASCII} --format html -o nowhere/plant.html ${MOTOR}
    STDERR_REGEX "^ldgraph: nowhere/plant.html: cannot be written: No such file or directory\n$"
    ABSENT nowhere)
# --folios counts the folios whatever the format.
ldgraph_cli_test(html.folios RC 0
    ARGS --glyphs ${LDGRAPH_HTML_ASCII} --first-height 14 --height 12 --format html --folios
         ${LDGRAPH_HTML_EXAMPLES}/conveyor-line.lad
    STDOUT_REGEX "^3\n$")

# Under a file-size limit the write fails with its cause; the old file stays as it was and no
# temporary file is left.
if(UNIX)
    set(work ${CMAKE_CURRENT_BINARY_DIR}/cli/html.file-size-limit)
    add_test(NAME cli.html.file-size-limit COMMAND sh -c
        "rm -rf '${work}' && mkdir -p '${work}' && cd '${work}' && printf old > plant.html && \
         (ulimit -f 8 && '$<TARGET_FILE:ldgraph_cli>' --glyphs '${LDGRAPH_HTML_ASCII}' \
          --format html -o plant.html '${MOTOR}' 2> err; test $? -eq 1) && \
         grep -q '^ldgraph: plant.html: cannot be written: File too large$' err && \
         test \"$(cat plant.html)\" = old && test -z \"$(ls | grep tmp)\"")
    set_tests_properties(cli.html.file-size-limit PROPERTIES TIMEOUT 60)
endif()

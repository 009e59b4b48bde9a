# Tests of what the ldgraph tool reports about what the reader did not understand: the
# diagnostics on standard error, --strict, and the check mode. The programs are copied into the
# test's folder, so that the messages name them as given here.
if(NOT TARGET ldgraph_cli)
    return()
endif()

set(LDGRAPH_DIAG_DIR ${CMAKE_CURRENT_SOURCE_DIR}/cli)
set(LDGRAPH_DIAG_EXAMPLES ${PROJECT_SOURCE_DIR}/examples)
set(LDGRAPH_DIAG_ASCII ${LDGRAPH_DIAG_EXAMPLES}/ascii.ini)
# The motor example with the trailing blanks of its lines trimmed, as an editor leaves it.
set(TRIMMED ${LDGRAPH_DIAG_DIR}/motor-start-stop.trimmed.lad)
set(TRIMMED_FOUND ${LDGRAPH_DIAG_DIR}/motor-start-stop.trimmed.diagnostics.txt)

# ldgraph_diagnostics_test(NAME RC rc ARGS a b ... [INPUTS name=source ...] [DIAGNOSTICS file]
#                          [STDERR_REGEX re] [STDOUT file] [EXIST file ...] [ABSENT file ...])
function(ldgraph_diagnostics_test name)
    cmake_parse_arguments(T "" "RC;DIAGNOSTICS;STDERR_REGEX;STDOUT" "ARGS;INPUTS;EXIST;ABSENT"
        ${ARGN})
    set(defs -DTOOL=$<TARGET_FILE:ldgraph_cli> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/cli-diag/${name}
        -DEXPECT_RC=${T_RC})
    foreach(list ARGS INPUTS EXIST ABSENT)
        string(REPLACE ";" "|" joined "${T_${list}}")
        list(APPEND defs "-D${list}=${joined}")
    endforeach()
    foreach(option DIAGNOSTICS STDERR_REGEX STDOUT)
        if(DEFINED T_${option})
            list(APPEND defs "-D${option}=${T_${option}}")
        endif()
    endforeach()
    add_test(NAME cli.diagnostics.${name}
        COMMAND ${CMAKE_COMMAND} ${defs} -P ${LDGRAPH_DIAG_DIR}/diagnostics-run.cmake)
    set_tests_properties(cli.diagnostics.${name} PROPERTIES TIMEOUT 60)
endfunction()

# --- Diagnostics while drawing ----------------------------------------------------------------
# Each as FILE:LINE:COLUMN: warning: MESSAGE; the drawing is written all the same.
ldgraph_diagnostics_test(trimmed-motor RC 0
    ARGS --glyphs ${LDGRAPH_DIAG_ASCII} -o drawing.txt motor.lad
    INPUTS motor.lad=${TRIMMED}
    DIAGNOSTICS ${TRIMMED_FOUND}
    EXIST drawing.txt)
# A clean program draws as before and says nothing.
ldgraph_diagnostics_test(clean RC 0
    ARGS --glyphs ${LDGRAPH_DIAG_ASCII} motor.lad
    INPUTS motor.lad=${LDGRAPH_DIAG_EXAMPLES}/motor-start-stop.lad
    STDOUT ${LDGRAPH_DIAG_EXAMPLES}/motor-start-stop.txt)
# 103 NUL bytes: the first 100 each on a line of their own, then one line for the rest.
ldgraph_diagnostics_test(cap RC 0
    ARGS --glyphs ${LDGRAPH_DIAG_ASCII} -o drawing.txt many.lad
    INPUTS many.lad=${LDGRAPH_DIAG_DIR}/many-nul.lad
    STDERR_REGEX "^many.lad:2:21: warning: NUL byte at offset 24 is dropped\nmany.lad:2:23: warning: NUL byte at offset 26 is dropped\n.*many.lad:2:219: warning: NUL byte at offset 222 is dropped\nmany.lad: warning: and 3 more\n$"
    EXIST drawing.txt)

# --- --strict -------------------------------------------------------------------------------
ldgraph_diagnostics_test(strict.trimmed-motor RC 1
    ARGS --strict --glyphs ${LDGRAPH_DIAG_ASCII} -o drawing.txt -x xref.txt motor.lad
    INPUTS motor.lad=${TRIMMED}
    DIAGNOSTICS ${TRIMMED_FOUND}
    STDERR_REGEX "\nldgraph: motor.lad: 16 diagnostics under --strict: nothing written\n$"
    ABSENT drawing.txt xref.txt)
ldgraph_diagnostics_test(strict.clean RC 0
    ARGS --strict --glyphs ${LDGRAPH_DIAG_ASCII} motor.lad
    INPUTS motor.lad=${LDGRAPH_DIAG_EXAMPLES}/motor-start-stop.lad
    STDOUT ${LDGRAPH_DIAG_EXAMPLES}/motor-start-stop.txt)
# A file that ends before EOF is not clean either.
ldgraph_diagnostics_test(strict.no-eof RC 1
    ARGS --strict --glyphs ${LDGRAPH_DIAG_ASCII} -o drawing.txt no-eof.lad
    INPUTS no-eof.lad=${LDGRAPH_DIAG_DIR}/no-eof.lad
    STDERR_REGEX "\nldgraph: no-eof.lad: it ended before EOF under --strict: nothing written\n$"
    ABSENT drawing.txt)
# One program that fails under --strict does not stop the others.
ldgraph_diagnostics_test(strict.one-of-several RC 1
    ARGS --strict --glyphs ${LDGRAPH_DIAG_ASCII} --out-dir out motor.lad clean.lad
    INPUTS motor.lad=${TRIMMED} clean.lad=${LDGRAPH_DIAG_EXAMPLES}/tank-fill.lad
    DIAGNOSTICS ${TRIMMED_FOUND}
    STDERR_REGEX "\nldgraph: motor.lad: 16 diagnostics under --strict: nothing written\nldgraph: 1 of 2 programs drawn into out, 1 failed\n$"
    EXIST out/clean.txt out/clean.xref.txt
    ABSENT out/motor.txt out/motor.xref.txt)

# --- The check mode -------------------------------------------------------------------------
ldgraph_diagnostics_test(check.clean RC 0
    ARGS check motor.lad tank.lad conveyor.lad
    INPUTS motor.lad=${LDGRAPH_DIAG_EXAMPLES}/motor-start-stop.lad
           tank.lad=${LDGRAPH_DIAG_EXAMPLES}/tank-fill.lad
           conveyor.lad=${LDGRAPH_DIAG_EXAMPLES}/conveyor-line.lad)
foreach(form "check|check" "option|--check")
    string(REPLACE "|" ";" form "${form}")
    list(POP_FRONT form suffix)
    ldgraph_diagnostics_test(check.trimmed-motor.${suffix} RC 1
        ARGS ${form} clean.lad motor.lad
        INPUTS clean.lad=${LDGRAPH_DIAG_EXAMPLES}/tank-fill.lad motor.lad=${TRIMMED}
        DIAGNOSTICS ${TRIMMED_FOUND})
endforeach()
ldgraph_diagnostics_test(check.unreadable RC 1
    ARGS check missing.lad clean.lad
    INPUTS clean.lad=${LDGRAPH_DIAG_EXAMPLES}/tank-fill.lad
    STDERR_REGEX "^ldgraph: missing.lad: cannot be opened: No such file or directory\n$")
ldgraph_diagnostics_test(check.no-eof RC 1
    ARGS check no-eof.lad
    INPUTS no-eof.lad=${LDGRAPH_DIAG_DIR}/no-eof.lad
    STDERR_REGEX "no-eof.lad: ended before EOF")
# The check writes nothing, so it takes no output options.
ldgraph_diagnostics_test(check.with-output RC 2
    ARGS check -o drawing.txt clean.lad
    INPUTS clean.lad=${LDGRAPH_DIAG_EXAMPLES}/tank-fill.lad
    STDERR_REGEX "^ldgraph: check writes nothing: it cannot be combined with -o, -x, --out-dir or --folios \\(ldgraph --help lists the options\\)\n$"
    ABSENT drawing.txt)

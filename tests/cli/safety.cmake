# The tool never loses a file: an interrupt or a termination in the middle of a large drawing,
# a reader that closes the pipe early, outputs reached through links, full devices.
#   TOOL          the tool
#   WORK          a folder of this test alone, emptied first
#   SCENARIO      sigint, sigterm, closed-pipe, link-and-permissions, folios-device-full,
#                 link-to-program, memory-limits, file-size-limit or progress
#   LAMP          a small program, and LAMP_DRAWING its drawing in the built-in ASCII glyphs
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/tmp")
set(ENV{TMPDIR} "${WORK}/tmp")
set(ENV{XDG_CONFIG_HOME} "${WORK}/no-user-settings")
unset(ENV{LDGRAPH_GLYPHS})

function(fail message)
    message(FATAL_ERROR "${SCENARIO}: ${message}")
endfunction()

# Runs a shell command in WORK; $0 is the tool.
function(shell command)
    execute_process(COMMAND sh -c "${command}" "${TOOL}" WORKING_DIRECTORY "${WORK}"
        RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        fail("the shell failed (${rc}): ${err}")
    endif()
endfunction()

function(expect_file name content)
    file(READ "${WORK}/${name}" got)
    if(NOT got STREQUAL "${content}")
        fail("${name} holds '${got}', expected '${content}'")
    endif()
endfunction()

function(expect_no_temporaries)
    file(GLOB left "${WORK}/.*" "${WORK}/tmp/*")
    if(left)
        fail("temporary files were left behind: ${left}")
    endif()
endfunction()

# A program large enough that the drawing takes a while: 300,000 rungs, or the given count.
function(write_big_program)
    set(count 300000)
    if(ARGC GREATER 0)
        set(count ${ARGV0})
    endif()
    string(REPEAT "(*Rung*) SOR (0,0) L 0 XIC (1,1) A (*Input*) OTE (2,1) B (*Output*) EOR 0 \n"
        ${count} rungs)
    file(WRITE "${WORK}/big.lad" "Ladder export\nBOF \n${rungs}EOF \n\n")
endfunction()

if(SCENARIO STREQUAL "sigint" OR SCENARIO STREQUAL "sigterm")
    if(SCENARIO STREQUAL "sigint")
        set(signal INT)
        set(expected 130)
    else()
        set(signal TERM)
        set(expected 143)
    endif()
    # A drawing finished before the signal landed (a busy machine) is tried again on a larger
    # program.
    foreach(count 300000 1200000)
        write_big_program(${count})
        # The whole drawing, made without a signal: the signal may also land after the drawing
        # has taken out.txt's place, and then out.txt holds it whole.
        shell("\"$0\" -o whole.txt big.lad")
        file(WRITE "${WORK}/out.txt" "the earlier drawing\n")
        # Interrupts once the drawing is being written into its temporary file beside out.txt.
        shell("\"$0\" -o out.txt big.lad 2>err & pid=$!; i=0
              while [ -z \"$(ls -A .out.txt.* 2>/dev/null)\" ] && [ $i -lt 1200 ]; do
                  sleep 0.05; i=$((i+1)); done
              sleep 0.05; kill -${signal} $pid; wait $pid; echo $? >rc")
        file(READ "${WORK}/rc" rc)
        string(STRIP "${rc}" rc)
        if(NOT rc EQUAL 0)
            break()
        endif()
    endforeach()
    if(rc EQUAL 0)
        fail("the drawing was finished before the signal: the test needs a larger program")
    endif()
    if(NOT rc EQUAL expected)
        fail("exit status ${rc}, expected ${expected}")
    endif()
    # Either the earlier drawing or the whole new one, never a part.
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/out.txt" "${WORK}/whole.txt"
        RESULT_VARIABLE whole)
    if(NOT whole EQUAL 0)
        expect_file(out.txt "the earlier drawing\n")
    endif()
    expect_file(err "")
    expect_no_temporaries()
elseif(SCENARIO STREQUAL "closed-pipe")
    write_big_program()
    shell("(\"$0\" big.lad 2>err; echo $? >rc) | head -c 1000 >/dev/null")
    file(READ "${WORK}/rc" rc)
    string(STRIP "${rc}" rc)
    if(NOT rc EQUAL 141 AND NOT rc EQUAL 1)
        fail("exit status ${rc}, expected 141 (or 1)")
    endif()
    expect_file(err "")
    expect_no_temporaries()
elseif(SCENARIO STREQUAL "link-and-permissions")
    file(COPY_FILE "${LAMP}" "${WORK}/plant.lad")
    file(WRITE "${WORK}/out.txt" "the earlier drawing\n")
    shell("chmod 640 out.txt && ln -s out.txt link.txt && \"$0\" -o link.txt plant.lad")
    if(NOT IS_SYMLINK "${WORK}/link.txt")
        fail("link.txt is no longer a link")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/out.txt" "${LAMP_DRAWING}"
        RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
        fail("out.txt, reached through link.txt, is not the drawing")
    endif()
    execute_process(COMMAND stat -c %a "${WORK}/out.txt" OUTPUT_VARIABLE mode
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT mode STREQUAL "640")
        fail("out.txt has the permissions ${mode}, expected 640 as before")
    endif()
    expect_no_temporaries()
elseif(SCENARIO STREQUAL "folios-device-full")
    if(NOT EXISTS /dev/full)
        message("SKIPPED: no /dev/full")
        return()
    endif()
    file(COPY_FILE "${LAMP}" "${WORK}/plant.lad")
    shell("\"$0\" --folios plant.lad >/dev/full 2>err; echo $? >rc")
    expect_file(rc "1\n")
    expect_file(err "ldgraph: standard output: cannot be written: No space left on device\n")
elseif(SCENARIO STREQUAL "link-to-program")
    file(COPY_FILE "${LAMP}" "${WORK}/plant.lad")
    shell("ln -s plant.lad view.txt; \"$0\" -o view.txt plant.lad 2>err; echo $? >rc")
    expect_file(rc "2\n")
    expect_file(err "ldgraph: view.txt is the input plant.lad: writing it would destroy it\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/plant.lad" "${LAMP}"
        RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
        fail("the program changed")
    endif()
elseif(SCENARIO STREQUAL "memory-limits")
    # Under limits of address space from far too little to enough: never a crash, a failure
    # always says why in one line, and nothing is left behind.
    write_big_program()
    # The whole drawing, made without a signal: on a busy machine the signal may land after the
    # drawing has taken out.txt's place, and then out.txt holds it whole.
    shell("\"$0\" -o whole.txt big.lad")
    file(WRITE "${WORK}/out.txt" "the earlier drawing\n")
    foreach(limit 20000 60000 150000 300000 600000 2000000)
        shell("(ulimit -v ${limit} && exec \"$0\" -o out.txt -x xref.txt big.lad) 2>err; echo $? >rc")
        file(READ "${WORK}/rc" rc)
        string(STRIP "${rc}" rc)
        file(READ "${WORK}/err" err)
        if(NOT rc EQUAL 0 AND NOT rc EQUAL 1)
            fail("limit ${limit} KiB: exit status ${rc}:\n${err}")
        endif()
        if(rc EQUAL 1 AND NOT err MATCHES "ldgraph: [^\n]+\n$")
            fail("limit ${limit} KiB: failed without saying why")
        endif()
        if(rc EQUAL 1)
            expect_file(out.txt "the earlier drawing\n")
        endif()
        expect_no_temporaries()
    endforeach()
elseif(SCENARIO STREQUAL "file-size-limit")
    # A file-size limit below the drawing's size: the write fails with its cause named, the
    # earlier drawing stays and nothing is left behind (the limit does not kill the tool).
    write_big_program()
    # The whole drawing, made without a signal: on a busy machine the signal may land after the
    # drawing has taken out.txt's place, and then out.txt holds it whole.
    shell("\"$0\" -o whole.txt big.lad")
    file(WRITE "${WORK}/out.txt" "the earlier drawing\n")
    shell("(ulimit -f 200 && exec \"$0\" -o out.txt big.lad) 2>err; echo $? >rc")
    expect_file(rc "1\n")
    expect_file(err "ldgraph: out.txt: cannot be written: File too large\n")
    expect_file(out.txt "the earlier drawing\n")
    expect_no_temporaries()
elseif(SCENARIO STREQUAL "progress")
    # On a terminal (script gives the tool one) a batch keeps a progress line, cleared before the
    # summary.
    find_program(SCRIPT script)
    if(NOT SCRIPT)
        message("SKIPPED: no script program to give the tool a terminal")
        return()
    endif()
    execute_process(COMMAND "${SCRIPT}" -qc true /dev/null RESULT_VARIABLE usable
        OUTPUT_QUIET ERROR_QUIET)
    if(NOT usable EQUAL 0)
        message("SKIPPED: script cannot open a terminal here")
        return()
    endif()
    file(MAKE_DIRECTORY "${WORK}/project")
    file(COPY_FILE "${LAMP}" "${WORK}/project/a.lad")
    file(COPY_FILE "${LAMP}" "${WORK}/project/b.lad")
    shell("script -qc \"'$0' -j 1 --out-dir out project\" /dev/null >terminal 2>&1")
    file(READ "${WORK}/terminal" terminal)
    if(NOT terminal MATCHES "1/2 programs" OR NOT terminal MATCHES "2/2 programs")
        fail("no progress line on the terminal:\n${terminal}")
    endif()
    string(ASCII 27 escape)
    string(FIND "${terminal}" "\r${escape}[Kldgraph: 2 programs drawn into out" at)
    if(at LESS 0 OR NOT terminal MATCHES "drawn into out\r?\n$")
        fail("the summary does not follow the cleared progress line:\n${terminal}")
    endif()
else()
    fail("unknown scenario")
endif()

# Runs the Windows build of the command-line tool (through the emulator when cross-built) on an
# example and compares the drawing and the cross-reference byte for byte with the golden files,
# whose line feeds become carriage return and line feed, as Windows text mode writes them.
#   -DEMULATOR=a|b|c  (may be empty)  -DTOOL=ldgraph.exe  -DWORK=folder
#   -DARGS=a|b|c  the tool's options and program, without -o and -x
#   -DDRAWING=golden drawing  -DXREF=golden cross-reference
cmake_minimum_required(VERSION 3.25)

string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" args "${ARGS}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

execute_process(
    COMMAND ${emulator} ${TOOL} ${args} -o drawing.txt -x xref.txt
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the tool exited with ${result}\nstdout: ${out}\nstderr: ${err}")
endif()

foreach(pair "drawing.txt|${DRAWING}" "xref.txt|${XREF}")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 name)
    list(GET pair 1 golden)
    file(READ ${golden} wanted HEX)
    # Line feed 0a becomes 0d 0a; hex pairs keep the comparison to bytes.
    string(REGEX REPLACE "(..)" "\\1 " wanted "${wanted}")
    string(REPLACE "0a " "0d 0a " wanted "${wanted}")
    if(NOT EXISTS ${WORK}/${name})
        message(FATAL_ERROR "the tool wrote no ${name}")
    endif()
    file(READ ${WORK}/${name} got HEX)
    string(REGEX REPLACE "(..)" "\\1 " got "${got}")
    if(NOT got STREQUAL wanted)
        message(FATAL_ERROR "${name} differs from ${golden} with Windows line ends\n"
                            "got:    ${got}\nwanted: ${wanted}")
    endif()
endforeach()
message(STATUS "drawing and cross-reference as expected")

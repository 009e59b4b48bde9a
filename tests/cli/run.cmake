# Runs the ldgraph tool once and checks what it did.
#   TOOL          the tool
#   ARGS          its arguments, separated by |
#   WORK          a folder of this test alone, emptied first; the tool runs in it
#   EXPECT_RC     the exit status
#   STDOUT        a file that standard output must equal byte for byte (optional)
#   STDOUT_REGEX  a regular expression standard output must match (optional)
#   STDERR_REGEX  a regular expression standard error must match; without it standard error
#                 must be empty
#   FILES         pairs OUTPUT=EXPECTED separated by |: each file the tool wrote (relative to
#                 WORK) must equal its expected file byte for byte
#   ABSENT        files (relative to WORK, separated by |) that must not exist afterwards
#   STDERR_LINES  how many lines standard error has with STDERR_REGEX (default 1)
#   ENV           VAR=VALUE settings for the tool, separated by | (@WORK@ stands for WORK;
#                 LDGRAPH_GLYPHS is unset and XDG_CONFIG_HOME points into WORK unless set
#                 here, so no settings of the machine's user reach the tool)
#   STDIN         a file the tool reads as standard input (default: none; @WORK@ stands for WORK)
#   SETUP         files to copy into WORK first, SOURCE=NAME separated by |
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

string(REPLACE "|" ";" setup "${SETUP}")
foreach(pair IN LISTS setup)
    string(REGEX MATCH "^([^=]+)=(.+)$" matched "${pair}")
    get_filename_component(dir "${WORK}/${CMAKE_MATCH_2}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    file(COPY_FILE "${CMAKE_MATCH_1}" "${WORK}/${CMAKE_MATCH_2}")
endforeach()

string(REPLACE "|" ";" args "${ARGS}")
string(REPLACE "|" ";" env "${ENV}")
string(REPLACE "@WORK@" "${WORK}" env "${env}")
set(input_option "")
if(DEFINED STDIN)
    string(REPLACE "@WORK@" "${WORK}" STDIN "${STDIN}")
    set(input_option INPUT_FILE "${STDIN}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LDGRAPH_GLYPHS
        "XDG_CONFIG_HOME=${WORK}/no-user-settings" ${env} "${TOOL}" ${args}
    WORKING_DIRECTORY "${WORK}"
    ${input_option}
    OUTPUT_FILE "${WORK}/stdout"
    ERROR_VARIABLE err
    RESULT_VARIABLE rc)

set(failures "")
if(NOT "${rc}" STREQUAL "${EXPECT_RC}")
    string(APPEND failures "exit status ${rc}, expected ${EXPECT_RC}\n")
endif()

if(DEFINED STDERR_REGEX)
    if(NOT err MATCHES "${STDERR_REGEX}")
        string(APPEND failures "standard error does not match '${STDERR_REGEX}'\n")
    endif()
    # Every error or warning is one line.
    if(NOT DEFINED STDERR_LINES)
        set(STDERR_LINES 1)
    endif()
    string(REGEX MATCHALL "\n" ends "${err}")
    list(LENGTH ends lines)
    if(NOT lines EQUAL STDERR_LINES)
        string(APPEND failures "standard error has ${lines} lines, expected ${STDERR_LINES}\n")
    endif()
elseif(NOT err STREQUAL "")
    string(APPEND failures "standard error is not empty\n")
endif()

if(DEFINED STDOUT)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/stdout" "${STDOUT}"
        RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
        string(APPEND failures "standard output differs from ${STDOUT}\n")
    endif()
endif()
if(DEFINED STDOUT_REGEX)
    file(READ "${WORK}/stdout" out)
    if(NOT out MATCHES "${STDOUT_REGEX}")
        string(APPEND failures "standard output does not match '${STDOUT_REGEX}'\n")
    endif()
endif()

string(REPLACE "|" ";" pairs "${FILES}")
foreach(pair IN LISTS pairs)
    string(REGEX MATCH "^([^=]+)=(.+)$" matched "${pair}")
    set(output "${WORK}/${CMAKE_MATCH_1}")
    set(expected "${CMAKE_MATCH_2}")
    if(NOT EXISTS "${output}")
        string(APPEND failures "${CMAKE_MATCH_1} was not written\n")
        continue()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${output}" "${expected}"
        RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
        string(APPEND failures "${CMAKE_MATCH_1} differs from ${expected}\n")
    endif()
endforeach()

string(REPLACE "|" ";" absent "${ABSENT}")
foreach(name IN LISTS absent)
    if(EXISTS "${WORK}/${name}")
        string(APPEND failures "${name} exists but should not\n")
    endif()
endforeach()

if(NOT failures STREQUAL "")
    file(READ "${WORK}/stdout" out LIMIT 4000)
    message(FATAL_ERROR "ldgraph ${args}\n${failures}--- stdout:\n${out}\n--- stderr:\n${err}")
endif()

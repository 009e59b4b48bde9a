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
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND "${TOOL}" ${args}
    WORKING_DIRECTORY "${WORK}"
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
    string(REGEX MATCHALL "\n" ends "${err}")
    list(LENGTH ends lines)
    if(NOT lines EQUAL 1)
        string(APPEND failures "standard error has ${lines} lines, expected 1\n")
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

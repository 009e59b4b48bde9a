# Runs the ldgraph tool once on copies of its programs and checks what it reported.
#   TOOL          the tool
#   ARGS          its arguments, separated by |
#   WORK          a folder of this test alone, emptied first; the tool runs in it
#   INPUTS        pairs NAME=SOURCE separated by |: SOURCE is copied to WORK/NAME first, so that
#                 the tool's messages name the program as NAME
#   EXPECT_RC     the exit status
#   DIAGNOSTICS   a file that the diagnostic lines of standard error (NAME:LINE:COLUMN: warning:
#                 and NAME: warning: and N more) must equal, in order (optional)
#   STDERR_REGEX  a regular expression that the whole of standard error must match (optional;
#                 without it and DIAGNOSTICS standard error must be empty)
#   STDOUT        a file that standard output must equal byte for byte (optional; without it
#                 standard output must be empty)
#   EXIST         files (relative to WORK, separated by |) that must exist afterwards
#   ABSENT        files (relative to WORK, separated by |) that must not exist afterwards
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
string(REPLACE "|" ";" inputs "${INPUTS}")
foreach(pair IN LISTS inputs)
    string(REGEX MATCH "^([^=]+)=(.+)$" matched "${pair}")
    file(COPY_FILE "${CMAKE_MATCH_2}" "${WORK}/${CMAKE_MATCH_1}")
endforeach()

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

# The diagnostic lines, in order.
set(found "")
string(REGEX MATCHALL "[^\n]*\n" lines "${err}")
foreach(line IN LISTS lines)
    if(line MATCHES "^[^ :]+:[0-9]+:[0-9]+: warning: " OR line MATCHES "^[^ :]+: warning: and [0-9]+ more\n$")
        string(APPEND found "${line}")
    endif()
endforeach()
if(DEFINED DIAGNOSTICS)
    file(READ "${DIAGNOSTICS}" expected)
    if(NOT found STREQUAL expected)
        string(APPEND failures "the diagnostics differ from ${DIAGNOSTICS}\n")
    endif()
endif()
if(DEFINED STDERR_REGEX)
    if(NOT err MATCHES "${STDERR_REGEX}")
        string(APPEND failures "standard error does not match '${STDERR_REGEX}'\n")
    endif()
elseif(NOT DEFINED DIAGNOSTICS AND NOT err STREQUAL "")
    string(APPEND failures "standard error is not empty\n")
endif()

file(READ "${WORK}/stdout" out)
if(DEFINED STDOUT)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/stdout" "${STDOUT}"
        RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
        string(APPEND failures "standard output differs from ${STDOUT}\n")
    endif()
elseif(NOT out STREQUAL "")
    string(APPEND failures "standard output is not empty\n")
endif()

string(REPLACE "|" ";" exist "${EXIST}")
foreach(name IN LISTS exist)
    if(NOT EXISTS "${WORK}/${name}")
        string(APPEND failures "${name} was not written\n")
    endif()
endforeach()
string(REPLACE "|" ";" absent "${ABSENT}")
foreach(name IN LISTS absent)
    if(EXISTS "${WORK}/${name}")
        string(APPEND failures "${name} exists but should not\n")
    endif()
endforeach()

if(NOT failures STREQUAL "")
    string(SUBSTRING "${out}" 0 4000 out)
    message(FATAL_ERROR "ldgraph ${args}\n${failures}--- stdout:\n${out}\n--- stderr:\n${err}")
endif()

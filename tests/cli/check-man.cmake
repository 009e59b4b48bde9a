# Renders the man page with man -l and fails on any warning of the formatter, or when a section
# or an option of the tool is missing from what it shows.
#   MAN   the man program
#   PAGE  the page's source
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 "${MAN}" --warnings -E UTF-8 -l "${PAGE}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "man -l ${PAGE} failed (${rc}):\n${err}")
endif()
foreach(expected "NAME" "SYNOPSIS" "EXIT STATUS" "--out-dir" "--glyphs" "--no-trailing-blanks"
                 "LDGRAPH_GLYPHS")
    string(FIND "${out}" "${expected}" at)
    if(at LESS 0)
        message(FATAL_ERROR "the rendered page does not show '${expected}':\n${out}")
    endif()
endforeach()

# Installs the build into a prefix of its own, builds the consumer against the installed tree
# (with find_package or with pkg-config) and runs it on a program.
#   BUILD_DIR      the build to install
#   WORK           a folder of this test alone, emptied first
#   CONSUMER_DIR   the consumer's sources
#   MODE           cmake or pkgconfig
#   C_COMPILER     the C compiler of the build
#   SANITIZE       ON when the library was built with the sanitizers (the consumer then links
#                  their runtime too)
#   PROGRAM        a ladder program
#   EXPECT_FOLIOS  what the consumer must print
#   EXPECT_DRAWING, EXPECT_XREF  the files it must write
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(prefix "${WORK}/prefix")

function(run what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
    endif()
endfunction()

run("cmake --install" ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}")
foreach(installed include/ldgraph.h bin/ldgraph share/man/man1/ldgraph.1
                  share/ldgraph/glyphs/ascii.ini share/ldgraph/glyphs/unicode.ini
                  share/doc/ldgraph/LICENSE)
    if(NOT EXISTS "${prefix}/${installed}")
        message(FATAL_ERROR "${installed} was not installed")
    endif()
endforeach()

set(flags "")
if(SANITIZE)
    set(flags "-fsanitize=address,undefined")
endif()

if(MODE STREQUAL "cmake")
    run("configuring the consumer" ${CMAKE_COMMAND} -S "${CONSUMER_DIR}" -B "${WORK}/build"
        -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_PREFIX_PATH=${prefix}"
        "-DCMAKE_C_COMPILER=${C_COMPILER}" "-DCMAKE_C_FLAGS=${flags}"
        "-DCMAKE_EXE_LINKER_FLAGS=${flags}")
    run("building the consumer" ${CMAKE_COMMAND} --build "${WORK}/build")
    set(consumer "${WORK}/build/consumer")
else()
    find_program(PKG_CONFIG NAMES pkg-config pkgconf)
    if(NOT PKG_CONFIG)
        message("SKIPPED: no pkg-config on this machine")
        return()
    endif()
    file(GLOB_RECURSE pc_files "${prefix}/*/ldgraph.pc")
    list(LENGTH pc_files found)
    if(NOT found EQUAL 1)
        message(FATAL_ERROR "expected one installed ldgraph.pc, found: ${pc_files}")
    endif()
    get_filename_component(pc_dir "${pc_files}" DIRECTORY)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "PKG_CONFIG_PATH=${pc_dir}"
            "${PKG_CONFIG}" --cflags --libs ldgraph
        RESULT_VARIABLE rc OUTPUT_VARIABLE pc_flags ERROR_VARIABLE err
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "pkg-config --cflags --libs ldgraph failed:\n${err}")
    endif()
    # The prefix is written out in full: the one the tree was installed in.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env "PKG_CONFIG_PATH=${pc_dir}"
            "${PKG_CONFIG}" --variable=prefix ldgraph
        OUTPUT_VARIABLE pc_prefix OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT pc_prefix STREQUAL prefix)
        message(FATAL_ERROR "ldgraph.pc gives the prefix '${pc_prefix}', expected '${prefix}'")
    endif()
    separate_arguments(pc_flags UNIX_COMMAND "${pc_flags}")
    separate_arguments(san UNIX_COMMAND "${flags}")
    set(consumer "${WORK}/consumer")
    run("compiling the consumer" "${C_COMPILER}" ${san} "${CONSUMER_DIR}/consumer.c"
        ${pc_flags} -o "${consumer}")
endif()

# The library is found where it was installed, not in the build tree.
file(GLOB_RECURSE libraries "${prefix}/*/libldgraph.so*")
set(lib_dirs "")
foreach(library IN LISTS libraries)
    get_filename_component(dir "${library}" DIRECTORY)
    list(APPEND lib_dirs "${dir}")
endforeach()
list(REMOVE_DUPLICATES lib_dirs)
string(REPLACE ";" ":" lib_path "${lib_dirs}")

execute_process(COMMAND ${CMAKE_COMMAND} -E env "LD_LIBRARY_PATH=${lib_path}"
        "${consumer}" "${PROGRAM}" "${WORK}/drawing.txt" "${WORK}/xref.txt"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "${EXPECT_FOLIOS}\n")
    message(FATAL_ERROR "consumer: exit ${rc}, printed '${out}', expected '${EXPECT_FOLIOS}'\n${err}")
endif()
foreach(pair "drawing.txt=${EXPECT_DRAWING}" "xref.txt=${EXPECT_XREF}")
    string(REGEX MATCH "^([^=]+)=(.+)$" matched "${pair}")
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/${CMAKE_MATCH_1}"
        "${CMAKE_MATCH_2}" RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
        message(FATAL_ERROR "the consumer's ${CMAKE_MATCH_1} differs from ${CMAKE_MATCH_2}")
    endif()
endforeach()

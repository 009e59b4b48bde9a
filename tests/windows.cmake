# The Windows tests: the DLL's export and import tables, the public header compiled as C, the Win32
# platform layer, and a small host program that uses ldgraph.dll the way the workbench does.
# Cross-built, they run under the wine emulator set up by cmake/Windows.cmake.
if(WIN32)

set(LDGRAPH_WINDOWS_TESTS ${CMAKE_CURRENT_SOURCE_DIR}/windows)

# Programs can run when built natively, or under an emulator when cross-built.
if(NOT CMAKE_CROSSCOMPILING OR CMAKE_CROSSCOMPILING_EMULATOR)
    set(LDGRAPH_CAN_RUN ON)
else()
    set(LDGRAPH_CAN_RUN OFF)
endif()

# Test programs built on POSIX interfaces that Windows lacks; they are neither built nor run here.
#   api_hostile, test_hostile  fork, setrlimit (sys/resource.h) and /dev/full
#   api_output                 mkdtemp and unistd.h for its temporary folder
set(LDGRAPH_POSIX_ONLY_TESTS api_hostile test_hostile api_output)
get_property(LDGRAPH_TEST_INCLUDES DIRECTORY PROPERTY TEST_INCLUDE_FILES)
foreach(program IN LISTS LDGRAPH_POSIX_ONLY_TESTS)
    if(TARGET ${program})
        set_target_properties(${program} PROPERTIES EXCLUDE_FROM_ALL TRUE)
        # The cases that CTest would list from the program, and the test that says it is not built.
        list(FILTER LDGRAPH_TEST_INCLUDES EXCLUDE REGEX "/${program}\\[[0-9]+\\]_include\\.cmake$")
    endif()
endforeach()
set_property(DIRECTORY PROPERTY TEST_INCLUDE_FILES ${LDGRAPH_TEST_INCLUDES})

# The export table holds exactly the six plain names; the DLL, and the tool, import nothing but
# the system's own DLLs (no libgcc, libstdc++ or winpthread beside them).
if(CMAKE_OBJDUMP)
    add_test(NAME windows_dll_exports
        COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DFILE=$<TARGET_FILE:ldgraph>
                -DCHECK=exports -P ${LDGRAPH_WINDOWS_TESTS}/CheckPeTables.cmake)
    add_test(NAME windows_dll_imports
        COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DFILE=$<TARGET_FILE:ldgraph>
                -DCHECK=imports -P ${LDGRAPH_WINDOWS_TESTS}/CheckPeTables.cmake)
    if(TARGET ldgraph_cli)
        add_test(NAME windows_tool_imports
            COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${CMAKE_OBJDUMP} -DFILE=$<TARGET_FILE:ldgraph_cli>
                    -DCHECK=imports -P ${LDGRAPH_WINDOWS_TESTS}/CheckPeTables.cmake)
    endif()
    # The checks themselves reject what they are there to catch, each for its own reason.
    set(rejects
        "decorated-export|exports|exports-mismatch.*CreateTextFile@16"
        "extra-export|exports|exports-mismatch.*DllMain"
        "missing-export|exports|exports-mismatch.*LoadFile.SetConstraint"
        "runtime-import|imports|foreign-import.*libstdc\\+\\+-6\\.dll")
    foreach(entry IN LISTS rejects)
        string(REPLACE "|" ";" entry "${entry}")
        list(GET entry 0 fixture)
        list(GET entry 1 check)
        list(GET entry 2 reason)
        add_test(NAME windows_dll_check_rejects_${fixture}
            COMMAND ${CMAKE_COMMAND} -DDUMP=${LDGRAPH_WINDOWS_TESTS}/data/${fixture}.objdump
                    -DCHECK=${check} -P ${LDGRAPH_WINDOWS_TESTS}/CheckPeTables.cmake)
        set_tests_properties(windows_dll_check_rejects_${fixture}
            PROPERTIES PASS_REGULAR_EXPRESSION "${reason}")
    endforeach()
endif()

# The tool on the bundled examples, with the settings and pages of their golden files.
if(TARGET ldgraph_cli AND LDGRAPH_CAN_RUN)
    string(REPLACE ";" "|" emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
    set(examples ${PROJECT_SOURCE_DIR}/examples)
    foreach(case
            "motor-start-stop"
            "tank-fill"
            "conveyor-line|--first-height=14|--height|12")
        string(REPLACE "|" ";" case "${case}")
        list(POP_FRONT case name)
        if(NOT EXISTS ${examples}/${name}.lad OR NOT EXISTS ${examples}/${name}.txt
           OR NOT EXISTS ${examples}/${name}.xref.txt)
            continue()
        endif()
        string(REPLACE ";" "|" args "--glyphs;${examples}/ascii.ini;${case};${examples}/${name}.lad")
        add_test(NAME windows_tool_${name}
            COMMAND ${CMAKE_COMMAND} "-DEMULATOR=${emulator}" -DTOOL=$<TARGET_FILE:ldgraph_cli>
                    -DWORK=${CMAKE_CURRENT_BINARY_DIR}/windows-tool/${name} "-DARGS=${args}"
                    -DDRAWING=${examples}/${name}.txt -DXREF=${examples}/${name}.xref.txt
                    -P ${LDGRAPH_WINDOWS_TESTS}/RunTool.cmake)
        set_tests_properties(windows_tool_${name} PROPERTIES TIMEOUT 60)
    endforeach()
endif()

# The public header, compiled as strict C, calling every export through the import library: it
# must compile without a warning, and link with the calling convention of the build.
add_executable(windows_c_header ${LDGRAPH_WINDOWS_TESTS}/c_header.c)
target_link_libraries(windows_c_header PRIVATE ldgraph)
set_target_properties(windows_c_header PROPERTIES C_STANDARD 99 C_STANDARD_REQUIRED ON
                                                  C_EXTENSIONS OFF)
target_compile_options(windows_c_header PRIVATE -Werror)
if(LDGRAPH_CAN_RUN)
    add_test(NAME windows_c_header COMMAND windows_c_header)
endif()

# The Win32 platform layer, and the error report over it with real windows and message boxes.
foreach(program IN ITEMS platform report)
    add_executable(windows_${program} ${LDGRAPH_WINDOWS_TESTS}/test_${program}_win32.cpp)
    target_link_libraries(windows_${program} PRIVATE ldgraph_core GTest::gtest_main user32)
    if(TARGET ldgraph_test_support)
        target_link_libraries(windows_${program} PRIVATE ldgraph_test_support)
    endif()
    target_include_directories(windows_${program} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endforeach()
if(LDGRAPH_CAN_RUN)
    gtest_discover_tests(windows_platform DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)
    # All programs under one wine server share their top-level windows: a window or box of one
    # case would be found by the window search of another, so these cases run one at a time.
    gtest_discover_tests(windows_report DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT 60 RESOURCE_LOCK ldgraph_top_level_windows)
endif()

# The host program: it loads ldgraph.dll from its own folder, or from a subfolder, and writes its
# LDGRAPH.INI beside itself, so every scenario gets a folder of its own.
add_executable(windows_host ${LDGRAPH_WINDOWS_TESTS}/host.cpp)
target_include_directories(windows_host PRIVATE ${PROJECT_SOURCE_DIR}/include)
target_compile_definitions(windows_host
    PRIVATE $<TARGET_PROPERTY:ldgraph,INTERFACE_COMPILE_DEFINITIONS>)
add_dependencies(windows_host ldgraph)
set(LDGRAPH_HOST_ROOT ${CMAKE_CURRENT_BINARY_DIR}/windows-host)
set(LDGRAPH_HOST_SCENARIOS beside elsewhere)
foreach(scenario IN LISTS LDGRAPH_HOST_SCENARIOS)
    add_custom_command(TARGET windows_host POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory ${LDGRAPH_HOST_ROOT}/${scenario}/lib
        COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:windows_host> $<TARGET_FILE:ldgraph>
                ${LDGRAPH_HOST_ROOT}/${scenario}
        COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:ldgraph> ${LDGRAPH_HOST_ROOT}/${scenario}/lib
        VERBATIM)
endforeach()

# The bundled example with the settings and the page its Linux golden files were drawn with; the
# host turns their line feeds into the carriage return and line feed of Windows text mode.
set(LDGRAPH_HOST_EXAMPLE ${PROJECT_SOURCE_DIR}/examples/motor-start-stop)
set(LDGRAPH_HOST_ARGS
    ${PROJECT_SOURCE_DIR}/examples/ascii.ini ${LDGRAPH_HOST_EXAMPLE}.lad
    ${LDGRAPH_HOST_EXAMPLE}.txt ${LDGRAPH_HOST_EXAMPLE}.xref.txt
    80 66 66 1 1 1 0 1 1)

if(LDGRAPH_CAN_RUN)
    foreach(scenario IN LISTS LDGRAPH_HOST_SCENARIOS)
        add_test(NAME windows_host_${scenario}
            COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR}
                    ${LDGRAPH_HOST_ROOT}/${scenario}/windows_host.exe ${scenario}
                    ${LDGRAPH_HOST_ARGS})
        set_tests_properties(windows_host_${scenario} PROPERTIES TIMEOUT 60)
    endforeach()
endif()

endif()

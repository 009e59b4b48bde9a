# Windows: the DLL's exports and name, a runtime that needs no DLL of its own, the calling
# convention of the exports on i686, and, when cross-building, the test programs run under wine.

option(LDGRAPH_STDCALL "i686: the exports use __stdcall instead of __cdecl" OFF)
option(LDGRAPH_WINE_TESTS "When cross-building, run the Windows test programs under wine" ON)

set(LDGRAPH_DEF_FILE ${CMAKE_CURRENT_SOURCE_DIR}/src/api/ldgraph.def)

# The host loads "ldgraph.dll" by that name: no "lib" prefix and no version in the file name.
# The module-definition file makes the six plain names the only exports.
target_sources(ldgraph PRIVATE ${LDGRAPH_DEF_FILE})
set_target_properties(ldgraph PROPERTIES PREFIX "" LINK_DEPENDS ${LDGRAPH_DEF_FILE})

# libgcc, libstdc++ and the thread library are linked in, so that the DLL, the tool and the test
# programs need nothing beside them but the system's own DLLs.
set(LDGRAPH_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)
target_link_options(ldgraph PRIVATE ${LDGRAPH_STATIC_RUNTIME})
add_link_options(${LDGRAPH_STATIC_RUNTIME})

if(NOT CMAKE_DLLTOOL)
    find_program(CMAKE_DLLTOOL NAMES ${LDGRAPH_MINGW_TRIPLE}-dlltool dlltool)
endif()
if(NOT CMAKE_OBJDUMP)
    find_program(CMAKE_OBJDUMP NAMES ${LDGRAPH_MINGW_TRIPLE}-objdump objdump)
endif()

if(LDGRAPH_STDCALL AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    # The header switches the exports to __stdcall; the library, its static twin and every
    # program that calls the DLL must see the same convention.
    target_compile_definitions(ldgraph_objects PUBLIC LDGRAPH_STDCALL)
    target_compile_definitions(ldgraph_core PUBLIC LDGRAPH_STDCALL)
    target_compile_definitions(ldgraph INTERFACE LDGRAPH_STDCALL)
    # __stdcall names carry "@" and their argument size; the DLL exports them without it.
    target_link_options(ldgraph PRIVATE -Wl,--kill-at -Wl,--enable-stdcall-fixup)
    # The linker's import library would then lack the decorated names that __stdcall callers
    # link against; dlltool writes one that maps each decorated name to its plain export.
    set(LDGRAPH_STDCALL_DEF ${CMAKE_CURRENT_BINARY_DIR}/ldgraph-stdcall.def)
    file(WRITE ${LDGRAPH_STDCALL_DEF}
         "LIBRARY ldgraph.dll\nEXPORTS\n"
         "    LoadFile@8\n"
         "    SetConstraint@36\n"
         "    ReleaseProgram@4\n"
         "    GetNumberFolio@4\n"
         "    CreateTextFile@16\n"
         "    CreateCrossReference@8\n")
    add_custom_command(TARGET ldgraph POST_BUILD
        COMMAND ${CMAKE_DLLTOOL} --kill-at -d ${LDGRAPH_STDCALL_DEF} -D ldgraph.dll
                -l $<TARGET_LINKER_FILE:ldgraph>
        COMMENT "Writing the __stdcall import library of ldgraph.dll"
        VERBATIM)
elseif(LDGRAPH_STDCALL)
    message(STATUS "LDGRAPH_STDCALL: x86-64 has a single calling convention; the option is ignored")
endif()

# Running Windows programs from a Linux build: wine, headless, in a prefix of this build tree.
if(CMAKE_CROSSCOMPILING AND LDGRAPH_WINE_TESTS AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    find_program(LDGRAPH_WINE NAMES wine wine64)
    find_program(LDGRAPH_WINESERVER NAMES wineserver wineserver64)
    if(LDGRAPH_WINE AND LDGRAPH_WINESERVER)
        set(LDGRAPH_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
        if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
            set(LDGRAPH_DLL_DIR ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
        else()
            set(LDGRAPH_DLL_DIR ${CMAKE_BINARY_DIR})
        endif()
        # No display, no debug output, no Mono or Gecko installer on first start; programs that
        # link ldgraph.dll find it through WINEPATH (drive Z: is the root of the host).
        set(LDGRAPH_WINE_ENV
            DISPLAY= WINEDEBUG=-all WINEPREFIX=${LDGRAPH_WINEPREFIX}
            WINEDLLOVERRIDES=mscoree,mshtml= WINEPATH=Z:${LDGRAPH_DLL_DIR})
        # Every test is a program of its own. A wine server that stays up between them (30 s
        # after its last program) saves each one the seconds of starting it and the prefix's
        # services. The services are started by a program of their own, with no output: they
        # outlive the program that starts them and would hold its output open, and CTest waits
        # for that output to end. The lock makes one wrapper do it while the others wait; the
        # server and the services must not inherit it, or they would hold it as long as they run.
        set(LDGRAPH_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run.sh)
        string(REPLACE ";" " " LDGRAPH_WINE_EXPORTS "${LDGRAPH_WINE_ENV}")
        file(WRITE ${LDGRAPH_WINE_RUN}
             "#!/bin/sh\n"
             "# Runs a Windows program under wine for the tests of this build (cmake/Windows.cmake).\n"
             "export ${LDGRAPH_WINE_EXPORTS}\n"
             "(\n"
             "    flock 9\n"
             "    if ${LDGRAPH_WINESERVER} -p30 </dev/null >/dev/null 2>&1 9>&-; then\n"
             "        ${LDGRAPH_WINE} wineboot </dev/null >/dev/null 2>&1 9>&-\n"
             "    fi\n"
             ") 9>${LDGRAPH_WINEPREFIX}.lock\n"
             "exec ${LDGRAPH_WINE} \"$@\"\n")
        file(CHMOD ${LDGRAPH_WINE_RUN}
             PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                         WORLD_READ WORLD_EXECUTE)
        set(CMAKE_CROSSCOMPILING_EMULATOR ${LDGRAPH_WINE_RUN})

        # The prefix is made once, at build time, before any test starts wine: parallel tests
        # would otherwise race to create it. The null graphics driver gives windows and message
        # boxes without a display, so the error report can be tested.
        set(LDGRAPH_WINEPREFIX_STAMP ${LDGRAPH_WINEPREFIX}/ldgraph-ready)
        add_custom_command(OUTPUT ${LDGRAPH_WINEPREFIX_STAMP}
            COMMAND env ${LDGRAPH_WINE_ENV} ${LDGRAPH_WINE} wineboot -i
            COMMAND env ${LDGRAPH_WINE_ENV} ${LDGRAPH_WINE} reg add
                    "HKCU\\Software\\Wine\\Drivers" /v Graphics /d null /f
            COMMAND env ${LDGRAPH_WINE_ENV} ${LDGRAPH_WINESERVER} -w
            COMMAND ${CMAKE_COMMAND} -E touch ${LDGRAPH_WINEPREFIX_STAMP}
            COMMENT "Creating the wine prefix for the tests"
            VERBATIM)
        add_custom_target(ldgraph_wineprefix ALL DEPENDS ${LDGRAPH_WINEPREFIX_STAMP})
    else()
        message(STATUS "wine not found: the Windows test programs are built but not run")
    endif()
endif()

if(LDGRAPH_BUILD_TESTS AND BUILD_TESTING)
    # Cross-built tests list their cases when CTest starts, under the emulator, not at build time.
    if(CMAKE_CROSSCOMPILING)
        set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
    endif()

    # GoogleTest built from source for this target when no Windows build of it is installed
    # (a cross-build cannot use the host's).
    find_package(GTest QUIET)
    if(NOT GTest_FOUND)
        set(LDGRAPH_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for Windows")
        if(EXISTS ${LDGRAPH_GTEST_SOURCE}/CMakeLists.txt)
            include(FetchContent)
            set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
            set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
            FetchContent_Declare(GTest SOURCE_DIR ${LDGRAPH_GTEST_SOURCE} OVERRIDE_FIND_PACKAGE)
            FetchContent_MakeAvailable(GTest)
            if(NOT TARGET GTest::gtest)
                add_library(GTest::gtest ALIAS gtest)
                add_library(GTest::gtest_main ALIAS gtest_main)
            endif()
        endif()
    endif()
endif()

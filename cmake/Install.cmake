# Installation: the shared library with its header, the command-line tool with its man page and
# glyph sets, the bundled examples, the licence, a CMake package (find_package(ldgraph) gives
# ldgraph::ldgraph) and a pkg-config file.
include(CMakePackageConfigHelpers)

set(LDGRAPH_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ldgraph)

install(TARGETS ldgraph EXPORT ldgraphTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

if(TARGET ldgraph_cli)
    install(TARGETS ldgraph_cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/cli/ldgraph.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    # The tool's built-in glyph sets, as files to start one's own from.
    install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/examples/ascii.ini
                  ${CMAKE_CURRENT_SOURCE_DIR}/share/glyphs/unicode.ini
        DESTINATION ${CMAKE_INSTALL_DATADIR}/ldgraph/glyphs)
endif()

install(FILES
    ${CMAKE_CURRENT_SOURCE_DIR}/examples/ascii.ini
    ${CMAKE_CURRENT_SOURCE_DIR}/examples/motor-start-stop.lad
    ${CMAKE_CURRENT_SOURCE_DIR}/examples/tank-fill.lad
    ${CMAKE_CURRENT_SOURCE_DIR}/examples/conveyor-line.lad
    DESTINATION ${CMAKE_INSTALL_DATADIR}/ldgraph/examples)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The CMake package.
install(EXPORT ldgraphTargets
    NAMESPACE ldgraph::
    FILE ldgraphTargets.cmake
    DESTINATION ${LDGRAPH_CMAKE_DIR})

file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/ldgraphConfig.cmake.in [=[
@PACKAGE_INIT@

include("${CMAKE_CURRENT_LIST_DIR}/ldgraphTargets.cmake")
check_required_components(ldgraph)
]=])
configure_package_config_file(
    ${CMAKE_CURRENT_BINARY_DIR}/ldgraphConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/ldgraphConfig.cmake
    INSTALL_DESTINATION ${LDGRAPH_CMAKE_DIR})
write_basic_package_version_file(
    ${CMAKE_CURRENT_BINARY_DIR}/ldgraphConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/ldgraphConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/ldgraphConfigVersion.cmake
    DESTINATION ${LDGRAPH_CMAKE_DIR})

# The pkg-config file names the prefix it is installed in as an absolute path, written when it is
# installed, so that cmake --install --prefix and DESTDIR give the right one.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/ldgraph.pc.in [=[
prefix=@PC_PREFIX@
exec_prefix=${prefix}
libdir=${prefix}/@CMAKE_INSTALL_LIBDIR@
includedir=${prefix}/@CMAKE_INSTALL_INCLUDEDIR@

Name: ldgraph
Description: Character drawings and cross-references of ladder-diagram programs
Version: @PROJECT_VERSION@
Libs: -L${libdir} -lldgraph
Cflags: -I${includedir}
]=])
install(CODE "
    set(PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    if(NOT IS_ABSOLUTE \"\${PC_PREFIX}\")
        get_filename_component(PC_PREFIX \"\${PC_PREFIX}\" ABSOLUTE)
    endif()
    set(CMAKE_INSTALL_LIBDIR \"${CMAKE_INSTALL_LIBDIR}\")
    set(CMAKE_INSTALL_INCLUDEDIR \"${CMAKE_INSTALL_INCLUDEDIR}\")
    set(PROJECT_VERSION \"${PROJECT_VERSION}\")
    configure_file(\"${CMAKE_CURRENT_BINARY_DIR}/ldgraph.pc.in\"
        \"${CMAKE_CURRENT_BINARY_DIR}/ldgraph.pc\" @ONLY)
")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ldgraph.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

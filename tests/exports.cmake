# The shared library exports exactly the six functions of ldgraph.h.
if(NOT WIN32 AND NOT APPLE)
    find_program(LDGRAPH_NM nm)
    if(LDGRAPH_NM)
        add_test(NAME SharedLibrary.ExportsExactlyTheSixFunctions
                 COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/exports/check_exports.sh $<TARGET_FILE:ldgraph>)
    endif()
endif()

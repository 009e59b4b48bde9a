# Cross-builds for Windows (x86_64) with the mingw-w64 compilers of a Linux host.
# The posix thread variant is preferred; the whole runtime is linked statically (cmake/Windows.cmake).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LDGRAPH_MINGW_TRIPLE x86_64-w64-mingw32)

find_program(CMAKE_C_COMPILER NAMES ${LDGRAPH_MINGW_TRIPLE}-gcc-posix ${LDGRAPH_MINGW_TRIPLE}-gcc
             REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${LDGRAPH_MINGW_TRIPLE}-g++-posix ${LDGRAPH_MINGW_TRIPLE}-g++
             REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${LDGRAPH_MINGW_TRIPLE}-windres)

# Headers and libraries come from the mingw-w64 tree only; programs (objdump, wine) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${LDGRAPH_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Cross-building for 64-bit Windows with Debian's mingw-w64 (the -posix
# compilers, whose C++ runtime has std::thread), running what the build
# runs under wine. The libraries cross-built by scripts/windows live in
# BREVANTIS_WINDOWS_DEPS (build-windows/deps/prefix).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw}-windres)

if(NOT BREVANTIS_WINDOWS_DEPS)
    get_filename_component(BREVANTIS_WINDOWS_DEPS
        "${CMAKE_CURRENT_LIST_DIR}/../build-windows/deps/prefix" ABSOLUTE)
endif()
set(BREVANTIS_WINDOWS_DEPS "${BREVANTIS_WINDOWS_DEPS}" CACHE PATH
    "the libraries cross-built for Windows")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BREVANTIS_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw} ${BREVANTIS_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR wine)

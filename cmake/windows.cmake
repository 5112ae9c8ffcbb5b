# The Windows build: the player, brevantis.exe, cross-built with mingw-w64
# (cmake/mingw-w64.cmake; scripts/windows makes the archive). The same
# layers above the platform line; under it SDL2 for the window, the WGL
# context and WASAPI sound, as natively, with the Win32 back ends in
# os/win32 (the setup dialog, message boxes, file reading and watching)
# and gpu/win32 (the GL call loader); libmpg123 as a DLL of its own;
# kissfft for the spectrum; zlib. There is no HLSL compiler or SPIR-V
# translator: shaders come from the native build's Shaders/desktop.pack,
# GLSL 330 translated as the desktop context with clip control translates
# it at run time.
#
# The generated files (Data/, Shaders/) come from a native build, given as
# BREVANTIS_NATIVE_BUILD, and are copied beside the program.

set(BREVANTIS_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH
    "a native build folder whose Data/ and Shaders/ the program reads")
set(deps ${BREVANTIS_WINDOWS_DEPS})
if(NOT EXISTS ${deps}/lib/libSDL2.a OR NOT EXISTS ${deps}/lib/libmpg123.dll.a)
    message(FATAL_ERROR "no cross-built SDL2 and mpg123 in ${deps}: run scripts/windows deps")
endif()
enable_language(RC)

# The display's modes (in the system's own order, as the setup dialog lists
# them) and the message box come from Windows itself (os/win32), not from
# SDL (os/sdl_system, which only Linux selects).
brevantis_program_sources(windows_sources
    "os sdl win32" hlsl "gpu sdl win32" picture "sound sdl mpg123 kissfft" "inflate zlib")

# Debian's header-only stb and kissfft, without the rest of /usr/include.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/include)
file(CREATE_LINK /usr/include/stb ${CMAKE_BINARY_DIR}/include/stb SYMBOLIC)
file(CREATE_LINK /usr/include/kissfft ${CMAKE_BINARY_DIR}/include/kissfft SYMBOLIC)

set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)

# SDL2, static, and the system libraries it calls.
add_library(sdl2_static INTERFACE)
target_include_directories(sdl2_static SYSTEM INTERFACE ${deps}/include ${deps}/include/SDL2)
target_compile_definitions(sdl2_static INTERFACE SDL_MAIN_HANDLED)
target_link_libraries(sdl2_static INTERFACE ${deps}/lib/libSDL2.a
    user32 gdi32 winmm imm32 ole32 oleaut32 version uuid advapi32 setupapi shell32 dinput8)
# mpg123 through its import library: the program loads libmpg123-0.dll.
add_library(mpg123_dll INTERFACE)
target_include_directories(mpg123_dll SYSTEM INTERFACE ${deps}/include)
target_link_libraries(mpg123_dll INTERFACE ${deps}/lib/libmpg123.dll.a)

# Everything but the entry is a library, so that only what the player
# reaches is linked (the development build's parts stay out).
add_library(brevantis_windows STATIC ${windows_sources})
target_include_directories(brevantis_windows PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(brevantis_windows SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/include)
target_compile_options(brevantis_windows PUBLIC -ffunction-sections -fdata-sections)
target_compile_definitions(brevantis_windows PUBLIC
    BREVANTIS_PRECOMPILED_SHADERS=1 BREVANTIS_DESKTOP_SHADER_PACK=1 BREVANTIS_DEV_KEYS=0
    BREVANTIS_SHOW_HUD=0 BREVANTIS_TEST_MODE=0 BREVANTIS_VERSION="${PROJECT_VERSION}")
target_link_libraries(brevantis_windows PUBLIC sdl2_static mpg123_dll ZLIB::ZLIB)

# The GUI program: no console window; the C and C++ runtimes and winpthread
# linked in, so that it needs no DLL beyond the system's and mpg123's; the
# manifest declares it DPI-aware.
add_executable(brevantis WIN32 src/main.cpp src/platform/os/win32/brevantis.rc)
target_link_libraries(brevantis PRIVATE brevantis_windows)
target_link_options(brevantis PRIVATE -static -Wl,--gc-sections)
set_property(SOURCE src/platform/os/win32/brevantis.rc APPEND PROPERTY OBJECT_DEPENDS
    ${CMAKE_SOURCE_DIR}/src/platform/os/win32/brevantis.manifest)

# Data/, Shaders/ and the DLL beside the program, so that it runs from the
# build folder as from the archive.
add_custom_target(stage_windows ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${BREVANTIS_NATIVE_BUILD}/Data ${CMAKE_BINARY_DIR}/Data
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${BREVANTIS_NATIVE_BUILD}/Shaders ${CMAKE_BINARY_DIR}/Shaders
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${deps}/bin/libmpg123-0.dll ${CMAKE_BINARY_DIR}
    COMMENT "Staging Data/, Shaders/ and libmpg123-0.dll beside brevantis.exe"
    VERBATIM)

# The timeline benchmark, to compare the frame times under wine with the
# native build's (run from the build folder: wine bench/timeline_bench.exe).
add_executable(timeline_bench bench/timeline_bench.cpp)
target_link_libraries(timeline_bench PRIVATE brevantis_windows)
target_link_options(timeline_bench PRIVATE -static -Wl,--gc-sections)
set_target_properties(timeline_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)

# The capture tool: stills (--at ... --png, --loading) and video through an
# ffmpeg for Windows found on the PATH; its process and signal files in
# their Windows forms (*_win32.cpp in place of *_posix.cpp).
file(GLOB capture_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/capture/*.cpp)
list(FILTER capture_sources EXCLUDE REGEX "_posix\\.cpp$")
add_executable(brevantis-capture ${capture_sources} ${CMAKE_SOURCE_DIR}/tools/stb_image_write.cpp)
target_include_directories(brevantis-capture PRIVATE ${CMAKE_SOURCE_DIR}/tools/capture)
target_include_directories(brevantis-capture SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/include)
target_link_libraries(brevantis-capture PRIVATE brevantis_windows)
target_link_options(brevantis-capture PRIVATE -static -Wl,--gc-sections)
# GCC 12 at -O3 sees an overlapping copy in std::string's operator+ that
# cannot happen (its bug 105329), in every file that joins path strings.
target_compile_options(brevantis-capture PRIVATE -Wno-restrict)

# Its tests, under wine (tests/windows).
include(CTest)
if(BUILD_TESTING)
    add_subdirectory(tests/windows)
endif()

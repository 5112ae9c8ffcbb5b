# The browser build: the player, brevantis, as WebAssembly for a page
# (emcmake; scripts/web builds it into out/web/). The same layers above the
# platform line; under it the browser's back-end folders in place of those
# on SDL, GTK, inotify, libmpg123 and zlib: the page's canvas and
# WebGL2, its form and overlays, Web Audio, kissfft and stb's inflater. The program waits (the setup
# form, a message box, every present) by yielding to the browser, which
# ASYNCIFY makes possible without turning the program inside out.
#
# The generated files (Data/, Shaders/ with web.pack) come from a native build, given as
# BREVANTIS_NATIVE_BUILD: the native tools make them, and the page preloads
# them into its file system.

set(BREVANTIS_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH
    "a native build folder whose Data/ and Shaders/ the page preloads")

# Under the platform line the browser's back-end folders (web/, and those of
# the libraries it shares: POSIX file reading, kissfft, stb's inflater); no
# HLSL compiler or SPIR-V translator, for which the page has the native
# build's translated shaders (Shaders/web.pack, BREVANTIS_PRECOMPILED_SHADERS).
brevantis_program_sources(web_sources
    "os web posix" hlsl "gpu web" picture "sound web kissfft" "inflate stb")

# Debian's header-only stb and kissfft, without the rest of /usr/include.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/include)
file(CREATE_LINK /usr/include/stb ${CMAKE_BINARY_DIR}/include/stb SYMBOLIC)
file(CREATE_LINK /usr/include/kissfft ${CMAKE_BINARY_DIR}/include/kissfft SYMBOLIC)

# Everything but the entry is a library, so that only what the player
# reaches is linked (the development build's parts stay out).
add_library(brevantis_web STATIC ${web_sources})
target_include_directories(brevantis_web PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(brevantis_web SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/include)
target_compile_definitions(brevantis_web PUBLIC BREVANTIS_GL_ES_ONLY
    BREVANTIS_PRECOMPILED_SHADERS=1 BREVANTIS_DEV_KEYS=0
    BREVANTIS_SHOW_HUD=0 BREVANTIS_TEST_MODE=0 BREVANTIS_VERSION="${PROJECT_VERSION}")

add_executable(brevantis src/web_main.cpp)
target_link_libraries(brevantis PRIVATE brevantis_web)
# The page is web/index.html, which loads brevantis.js (with brevantis.wasm
# and the preloaded files, brevantis.data, beside it); brevantis.js opens
# with web/package.js and holds web/brevantis.js, the page's side.
set_target_properties(brevantis PROPERTIES SUFFIX ".js")
set(web_page ${CMAKE_SOURCE_DIR}/web)
set_property(TARGET brevantis PROPERTY LINK_DEPENDS ${web_page}/brevantis.js ${web_page}/package.js)
target_link_options(brevantis PRIVATE
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=1048576
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sENVIRONMENT=web
    --extern-pre-js ${web_page}/package.js --pre-js ${web_page}/brevantis.js
    "SHELL:--preload-file ${BREVANTIS_NATIVE_BUILD}/Data@Data"
    "SHELL:--preload-file ${BREVANTIS_NATIVE_BUILD}/Shaders@Shaders")

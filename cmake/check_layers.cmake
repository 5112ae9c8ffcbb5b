# The layer check: every include in src/ must name a header of its own
# module or of a module on a lower level; an include climbing upwards, one
# across to another module of the same level, or one written as a relative
# path ("../") fails. Above the platform line (every file outside
# src/platform/, the entries too) no library of a back end is included, in
# quotes or angle brackets, and no header of a back-end folder
# (platform/os/sdl/...) but by an entry. Run by ctest as layer_check:
#   cmake -DSOURCE_DIR=<src> -P check_layers.cmake

# Levels from the bottom; modules on one level do not include each other.
set(levels
    "platform/result.h"
    "platform/os;platform/hlsl;platform/sound;platform/inflate"
    "platform/gpu"
    "platform/picture"
    "audio;gfx"
    "draw2d"
    "post"
    "commands"
    "script"
    "app")

set(level 0)
foreach(modules IN LISTS levels)
    foreach(module IN LISTS modules)
        set(level_of_${module} ${level})
    endforeach()
    math(EXPR level "${level} + 1")
endforeach()

# The headers of the libraries under the platform line: zlib, stb, SDL2, GL
# and GL ES, GTK (with GDK and GLib), libmpg123, emscripten, kissfft, FFTW,
# shaderc, SPIRV-Cross and the Windows API.
set(library_headers
    "^zlib\\.h$" "^stb/" "^stb_[^/]*\\.h$" "^SDL2?/" "^SDL[^/]*\\.h$" "^GL/" "^GLES[0-9]*/"
    "^EGL/" "^KHR/" "^gtk/" "^gdk/" "^glib" "^gio/" "^mpg123\\.h$" "^emscripten(\\.h$|/)"
    "^kissfft/" "^kiss_fft" "^fftw3\\.h$" "^shaderc/" "^spirv_cross/" "^windows\\.h$")

# The module a path under src/ belongs to: its first two parts under
# platform/, its first part elsewhere.
function(module_of path out)
    if(path MATCHES "^platform/result.h$")
        set(${out} "platform/result.h" PARENT_SCOPE)
    elseif(path MATCHES "^(platform/[^/]+)/")
        set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    elseif(path MATCHES "^([^/]+)/")
        set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
if(NOT IS_ABSOLUTE "${SOURCE_DIR}" OR NOT sources)
    message(FATAL_ERROR "layer check: no sources under \"${SOURCE_DIR}\" (give an absolute path)")
endif()
set(problems "")
foreach(source IN LISTS sources)
    module_of("${source}" from)
    if(NOT from STREQUAL "" AND NOT DEFINED level_of_${from})
        string(APPEND problems "\n  ${source}: module ${from} has no level")
        continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" included "${line}")
        if(NOT source MATCHES "^platform/")
            string(TOLOWER "${included}" lowered)
            foreach(pattern IN LISTS library_headers)
                string(TOLOWER "${pattern}" lowered_pattern)
                if(lowered MATCHES "${lowered_pattern}")
                    string(APPEND problems "\n  ${source}: library header <${included}> above the platform line")
                endif()
            endforeach()
            if(NOT from STREQUAL "" AND included MATCHES "^platform/[^/]+/[^/]+/")
                string(APPEND problems "\n  ${source}: back-end header \"${included}\" above the platform line")
            endif()
        endif()
        if(from STREQUAL "")
            continue()  # main.cpp and web_main.cpp sit above every module
        endif()
        if(included MATCHES "(^|/)\\.\\./" OR included MATCHES "^\\./")
            string(APPEND problems "\n  ${source}: relative include \"${included}\"")
            continue()
        endif()
        module_of("${included}" to)
        if(to STREQUAL "" OR NOT DEFINED level_of_${to})
            continue()  # a library's or a generated header
        endif()
        if(to STREQUAL from)
            continue()
        endif()
        if(NOT level_of_${to} LESS level_of_${from})
            string(APPEND problems "\n  ${source} (${from}) includes \"${included}\" (${to}), not below it")
        endif()
    endforeach()
endforeach()

if(problems)
    message(FATAL_ERROR "includes against the layers:${problems}")
endif()
message(STATUS "layer check: ${CMAKE_CURRENT_LIST_FILE}: every include points down")

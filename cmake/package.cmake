# The release: install rules and the Debian package (CPack's DEB generator).
#
# Installed layout (under CMAKE_INSTALL_PREFIX, /usr in the package):
#   bin/brevantis, bin/brevantis-dev, bin/brevantis-capture   launchers (release/launcher.in)
#   lib/brevantis/                 the three programs, with Shaders and Data as links to
#                                  ../../share/brevantis/, so that the capture tool finds
#                                  its files next to itself
#   share/brevantis/Data, Shaders  the runtime tree the build staged
#   share/applications/brevantis.desktop, share/icons/hicolor/256x256/apps/brevantis.png
#   share/doc/brevantis/           copyright, and the font packages' copyright files
#
# The launchers find the programs relative to where they sit, so the tree
# works under any prefix and when unpacked into a scratch root.
#
# `cpack` installs what is already built: scripts/package builds the
# programs first, the package test depends on them.

set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The version, shown by --version; it comes from project(VERSION).
foreach(program brevantis brevantis-dev brevantis-capture)
    target_compile_definitions(${program} PRIVATE BREVANTIS_VERSION="${PROJECT_VERSION}")
endforeach()

set(lib_dir lib/brevantis)
set(share_dir share/brevantis)

install(TARGETS brevantis brevantis-dev brevantis-capture RUNTIME DESTINATION ${lib_dir})
install(CODE "
    foreach(tree Shaders Data)
        file(CREATE_LINK ../../${share_dir}/\${tree}
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${lib_dir}/\${tree}\" SYMBOLIC)
    endforeach()")

# The runtime tree, by name: the staged shaders (source and packed twin of each
# source in shaders/, the includes that the development build reads) and Data/'s pictures, soundtrack and fonts. Anything else
# a run or a test leaves in the build tree stays out.
file(GLOB shader_sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/shaders/*.fx ${CMAKE_SOURCE_DIR}/shaders/*.hlsl)
file(GLOB shader_includes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/shaders/*.hlsli)
set(staged_shaders ${CMAKE_BINARY_DIR}/Shaders/sections.hlsli)
foreach(include IN LISTS shader_includes)
    cmake_path(GET include FILENAME name)
    list(APPEND staged_shaders ${CMAKE_BINARY_DIR}/Shaders/${name})
endforeach()
foreach(source IN LISTS shader_sources)
    cmake_path(GET source FILENAME name)
    cmake_path(GET source STEM LAST_ONLY stem)
    list(APPEND staged_shaders ${CMAKE_BINARY_DIR}/Shaders/${name}
        ${CMAKE_BINARY_DIR}/Shaders/${stem}.shader)
endforeach()
install(FILES ${staged_shaders} DESTINATION ${share_dir}/Shaders)
install(DIRECTORY ${CMAKE_BINARY_DIR}/Data/ DESTINATION ${share_dir}/Data
    FILES_MATCHING PATTERN "*.png" PATTERN "*.jpg" PATTERN "*.ttf" PATTERN "ferrowind.mp3")

set(release_dir ${CMAKE_SOURCE_DIR}/release)
foreach(program brevantis brevantis-dev brevantis-capture)
    # The capture tool keeps the caller's working directory: its --out, --png
    # and --loading paths are the caller's.
    if(program STREQUAL "brevantis-capture")
        set(LAUNCHER_START "# It stays in the caller's directory.")
    else()
        set(LAUNCHER_START "cd \"$prefix/share/brevantis\"")
    endif()
    set(LAUNCHER_PROGRAM ${program})
    configure_file(${release_dir}/launcher.in ${CMAKE_BINARY_DIR}/release/${program} @ONLY)
    install(PROGRAMS ${CMAKE_BINARY_DIR}/release/${program} DESTINATION bin)
endforeach()

install(FILES ${release_dir}/brevantis.desktop DESTINATION share/applications)
# The icon: the logo's middle square (the triangle and its glow) at 256 x 256.
find_program(MAGICK_CONVERT convert)
set(icon ${CMAKE_BINARY_DIR}/release/brevantis.png)
if(MAGICK_CONVERT)
    add_custom_command(OUTPUT ${icon}
        COMMAND ${MAGICK_CONVERT} ${CMAKE_BINARY_DIR}/Data/MRV_triangle_small.png
            -gravity center -crop 360x360+0+0 +repage -resize 256x256
            -define png:exclude-chunks=date,time ${icon}
        DEPENDS ${CMAKE_BINARY_DIR}/Data/MRV_triangle_small.png
        COMMENT "Making the icon from the logo"
        VERBATIM)
    add_custom_target(release_icon ALL DEPENDS ${icon})
    add_dependencies(release_icon stage_content)
    add_dependencies(brevantis release_icon)
    install(FILES ${icon} DESTINATION share/icons/hicolor/256x256/apps)
else()
    message(WARNING "package: ImageMagick's convert is missing (run scripts/install-deps); "
                    "the package would have no icon")
endif()

install(FILES ${release_dir}/copyright DESTINATION share/doc/brevantis)
foreach(font_package fonts-open-sans fonts-play)
    set(licence /usr/share/doc/${font_package}/copyright)
    if(EXISTS ${licence})
        install(FILES ${licence} DESTINATION share/doc/brevantis RENAME ${font_package}.copyright)
    else()
        message(WARNING "package: ${licence} is missing (run scripts/install-deps); "
                        "the package would ship fonts without their licence")
    endif()
endforeach()

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brevantis)
set(CPACK_PACKAGE_VENDOR Morvane)
set(CPACK_PACKAGE_CONTACT Morvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "71-second real-time audiovisual demo by Morvane")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Brevantis is a retrospective of Morvane's releases: a shader-drawn background,"
    "a zooming logo, a film strip of 89 earlier productions, post-processing effects"
    "and a synthesized soundtrack, drawn in real time with OpenGL (on the CPU through"
    "Mesa's llvmpipe when there is no GPU). brevantis-capture renders the show, or"
    "single moments of it, to files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_THREADS 0)  # xz on every core
# Libraries the programs link come from dpkg-shlibdeps. SDL opens the GL and
# EGL libraries at run time, and the software rasterizer is a Mesa driver
# module: those it cannot see.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgl1-mesa-dri")
# MP4 output of the capture tool; without ffmpeg it writes PNG frames and a WAV.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)

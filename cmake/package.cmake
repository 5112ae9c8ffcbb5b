# The release: install rules and the Debian package (CPack's DEB generator).
#
# Installed layout (under CMAKE_INSTALL_PREFIX, /usr in the package):
#   bin/brevantis, bin/brevantis-dev, bin/brevantis-capture   launchers (release/launcher.in)
#   lib/brevantis/                 the three programs, with Shaders and Data as links to
#                                  ../../share/brevantis/, so that the capture tool finds
#                                  its files next to itself
#   share/brevantis/Data, Shaders  the runtime tree the build staged, but for the fonts:
#                                  Data/*.ttf are relative links to the files of the
#                                  font packages the package depends on
#   share/applications/brevantis.desktop, share/icons/hicolor/256x256/apps/brevantis.png
#   share/metainfo/org.example.morvane.brevantis.metainfo.xml   AppStream metadata
#   share/man/man1/                the three manual pages, made by help2man from --help
#                                  and --version
#   share/doc/brevantis/           copyright (release/copyright), changelog.gz
#
# lintian passes the package with no override.
#
# The launchers find the programs relative to where they sit, so the tree
# works under any prefix and when unpacked into a scratch root.
#
# `cpack` installs what is already built: scripts/package builds the
# programs and release_docs (manual pages, changelog) first, the package
# test depends on them.

set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(lib_dir lib/brevantis)
set(share_dir share/brevantis)

install(TARGETS brevantis brevantis-dev brevantis-capture RUNTIME DESTINATION ${lib_dir})
# Hardened as Debian links its programs: every symbol bound at start-up, so
# that the relocations can be read-only (RELRO) from then on.
foreach(program brevantis brevantis-dev brevantis-capture)
    target_link_options(${program} PRIVATE -Wl,-z,relro,-z,now)
endforeach()
install(CODE "
    foreach(tree Shaders Data)
        file(CREATE_LINK ../../${share_dir}/\${tree}
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${lib_dir}/\${tree}\" SYMBOLIC)
    endforeach()")

# The runtime tree, by name: the staged shaders (source and packed twin of each
# source in shaders/, the includes that the development build reads) and Data/'s
# pictures and soundtrack. Anything else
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
    FILES_MATCHING PATTERN "*.png" PATTERN "*.jpg" PATTERN "ferrowind.mp3")

# The fonts are not copied: Data/ holds links, under the names the program
# loads, to the files of fonts-open-sans and fonts-play (tools/fonts.cmake
# names them), relative as Debian's policy asks of links within /usr.
foreach(copy IN LISTS font_copies)
    string(REPLACE "=" ";" parts "${copy}")
    list(GET parts 0 source)
    list(GET parts 1 name)
    install(CODE "
        file(RELATIVE_PATH target \"\${CMAKE_INSTALL_PREFIX}/${share_dir}/Data\"
            ${font_root}/${source})
        file(CREATE_LINK \${target}
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${share_dir}/Data/${name}\" SYMBOLIC)")
endforeach()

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
install(FILES ${release_dir}/org.example.morvane.brevantis.metainfo.xml DESTINATION share/metainfo)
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

# release_docs: the changelog, compressed as Debian wants it (gzip -9n, no
# name or time stamp), and the manual pages, made by help2man from each
# program's --help and --version (which print and end before any window).
set(docs_dir ${CMAKE_BINARY_DIR}/release)
set(changelog ${docs_dir}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" changelog ${release_dir}/changelog ${changelog}
    DEPENDS ${release_dir}/changelog
    COMMENT "Compressing the changelog"
    VERBATIM)
set(release_docs ${changelog})
install(FILES ${changelog} DESTINATION share/doc/brevantis)

find_program(HELP2MAN help2man)
set(page_names
    "brevantis=71-second real-time audiovisual demo by Morvane"
    "brevantis-dev=development build of the Brevantis demo"
    "brevantis-capture=render the Brevantis demo to a video or to pictures")
if(HELP2MAN)
    foreach(entry IN LISTS page_names)
        string(REPLACE "=" ";" parts "${entry}")
        list(GET parts 0 program)
        list(GET parts 1 summary)
        set(page ${docs_dir}/man/${program}.1.gz)
        add_custom_command(OUTPUT ${page}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${docs_dir}/man
            COMMAND ${HELP2MAN} --no-info --section 1
                --name ${summary} --include ${release_dir}/manual.h2m
                --output ${docs_dir}/man/${program}.1 $<TARGET_FILE:${program}>
            COMMAND gzip -9nf ${docs_dir}/man/${program}.1
            DEPENDS ${program} ${release_dir}/manual.h2m
            COMMENT "Making the manual page of ${program}"
            VERBATIM)
        list(APPEND release_docs ${page})
        install(FILES ${page} DESTINATION share/man/man1)
    endforeach()
else()
    message(WARNING "package: help2man is missing (run scripts/install-deps); "
                    "the package would have no manual pages")
endif()
add_custom_target(release_docs DEPENDS ${release_docs})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brevantis)
set(CPACK_PACKAGE_VENDOR Morvane)
set(CPACK_PACKAGE_CONTACT "Morvane <morvane@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "71-second real-time audiovisual demo by Morvane")
# Lines of at most 80 columns with the leading space (lintian).
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Brevantis is the demo group Morvane's look back at its releases: a"
    "shader-drawn background, a zooming logo, a film strip of 89 earlier"
    "productions, post-processing effects and a synthesized soundtrack,"
    "drawn in real time with OpenGL 4.5 (on the CPU through Mesa's llvmpipe"
    "when there is no GPU)."
    ""
    "brevantis-dev is the development build, with a free camera, an overlay,"
    "time control and live reload; brevantis-capture renders the show, or"
    "single moments of it, to a video or to pictures.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Watched and listened to, like a film: video rather than games.
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_THREADS 0)  # xz on every core
# Libraries the programs link come from dpkg-shlibdeps. SDL opens the GL and
# EGL libraries at run time, and the software rasterizer is a Mesa driver
# module: those it cannot see.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts are links to the files of their packages.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1, libgl1-mesa-dri, fonts-open-sans, fonts-play")
# MP4 output of the capture tool; without ffmpeg it writes PNG frames and a WAV.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS ffmpeg)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)

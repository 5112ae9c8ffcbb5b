# Fonts: open-licence TrueType files from Debian's font packages (installed
# by scripts/install-deps), copied into Data/ under the names the program
# loads. The copy is part of ALL as the target stage_fonts; the Debian
# package links the names to the font packages' files instead.
#
#   Data/segoeui.ttf         Open Sans Regular              (fonts-open-sans, Apache-2.0)
#   Data/seguibli.ttf        Open Sans ExtraBold Italic     (fonts-open-sans, Apache-2.0)
#   Data/seguili.ttf         Open Sans Light Italic         (fonts-open-sans, Apache-2.0)
#   Data/saira-regular.ttf   Play Regular                   (fonts-play, SIL OFL 1.1)

set(font_root /usr/share/fonts/truetype)
set(font_copies
    "open-sans/OpenSans-Regular.ttf=segoeui.ttf"
    "open-sans/OpenSans-ExtraBoldItalic.ttf=seguibli.ttf"
    "open-sans/OpenSans-LightItalic.ttf=seguili.ttf"
    "play/Play-Regular.ttf=saira-regular.ttf")
set(font_dir ${CMAKE_BINARY_DIR}/Data)
file(MAKE_DIRECTORY ${font_dir})
set(staged_fonts "")
foreach(copy IN LISTS font_copies)
    string(REPLACE "=" ";" parts "${copy}")
    list(GET parts 0 source)
    list(GET parts 1 name)
    if(NOT EXISTS ${font_root}/${source})
        message(WARNING "fonts: ${font_root}/${source} is missing (run scripts/install-deps); "
                        "Data/${name} will not be staged and its font slot stays empty")
        continue()
    endif()
    add_custom_command(OUTPUT ${font_dir}/${name}
        COMMAND ${CMAKE_COMMAND} -E copy ${font_root}/${source} ${font_dir}/${name}
        DEPENDS ${font_root}/${source}
        COMMENT "Staging Data/${name}"
        VERBATIM)
    list(APPEND staged_fonts ${font_dir}/${name})
endforeach()
add_custom_target(stage_fonts ALL DEPENDS ${staged_fonts})
# The package installs links to the font packages' files instead of these
# copies (cmake/package.cmake).
set(font_root ${font_root} PARENT_SCOPE)
set(font_copies ${font_copies} PARENT_SCOPE)

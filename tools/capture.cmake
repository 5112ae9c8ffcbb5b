# brevantis-capture: the show rendered to a video file (or single moments and
# the loading screen to PNG) by the delivered program's own code, offscreen.
# It sits next to the programs, where Shaders/ and Data/ are staged; it needs
# the ffmpeg program at run time for MP4 output.
file(GLOB capture_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/capture/*.cpp)
add_executable(brevantis-capture ${capture_sources})
target_link_libraries(brevantis-capture PRIVATE app stb_image_write)
set_target_properties(brevantis-capture PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(brevantis-capture stage_shaders stage_soundtrack stage_content stage_fonts)

# brevantis-capture: the show rendered to a video file (or single moments and
# the loading screen to PNG) by the delivered program's own code, offscreen.
# It sits next to the programs, where Shaders/ and Data/ are staged; it needs
# the ffmpeg program at run time for MP4 output.
# The files it writes (PNG, WAV) are a library of their own, with no GPU
# underneath, which the render-regression test writes its pictures with too.
add_library(capture_files STATIC ${CMAKE_CURRENT_SOURCE_DIR}/capture/image_files.cpp)
target_include_directories(capture_files PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/capture)
target_link_libraries(capture_files PUBLIC stb_image_write)

file(GLOB capture_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/capture/*.cpp)
list(REMOVE_ITEM capture_sources ${CMAKE_CURRENT_SOURCE_DIR}/capture/image_files.cpp)
# The process and signal files in their POSIX forms (cmake/windows.cmake
# takes the *_win32.cpp ones).
list(FILTER capture_sources EXCLUDE REGEX "_win32\\.cpp$")
add_executable(brevantis-capture ${capture_sources})
target_link_libraries(brevantis-capture PRIVATE app capture_files)
set_target_properties(brevantis-capture PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(brevantis-capture stage_shaders stage_soundtrack stage_content stage_fonts)

# brevantis-effect-pictures: the pictures of docs/effects/, one per effect.
add_executable(brevantis-effect-pictures ${CMAKE_CURRENT_SOURCE_DIR}/effect_pictures/main.cpp)
target_link_libraries(brevantis-effect-pictures PRIVATE app stb_image_write)
target_include_directories(brevantis-effect-pictures PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
set_target_properties(brevantis-effect-pictures PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(brevantis-effect-pictures stage_shaders stage_content stage_fonts)

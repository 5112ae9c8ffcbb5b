# The content generator: pictures of Data/ made at build time into
# <build>/Data/. Each kind lists the files it writes so that the build knows
# what to wait for; add a kind's outputs to content_outputs below.
file(GLOB content_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/content/*.cpp)
add_executable(content-generator ${content_sources})
# The screenshots take their file names from the release table itself.
target_include_directories(content-generator PRIVATE ${CMAKE_SOURCE_DIR}/src)
# The screenshots are drawn on one thread per core.
target_link_libraries(content-generator PRIVATE release_table stb_image_write Threads::Threads)

set(content_dir ${CMAKE_BINARY_DIR}/Data)
set(content_outputs ${content_dir}/PardelGrain5.png)
# The 89 screenshots are written before Data/pictures/.stamp, which stands for them.
list(APPEND content_outputs ${content_dir}/MRV_triangle_small.png ${content_dir}/filmstrip1.png
    ${content_dir}/pictures/.stamp)
add_custom_command(OUTPUT ${content_outputs}
    COMMAND $<TARGET_FILE:content-generator> ${content_dir}
    DEPENDS content-generator
    COMMENT "Generating pictures into Data/"
    VERBATIM)
add_custom_target(stage_content ALL DEPENDS ${content_outputs})

# The session the Windows tests run in (session.sh), as the fixture
# windows_session, and the check of it with a real Windows program; the
# emulator of every Windows program defined after this. Included by
# tests/windows/CMakeLists.txt.
include(GoogleTest)

set(session ${CMAKE_CURRENT_LIST_DIR}/session.sh)
set(session_dir ${CMAKE_BINARY_DIR}/wine-session)
set(CMAKE_CROSSCOMPILING_EMULATOR sh ${session} run ${session_dir})

add_test(NAME windows_session.start COMMAND sh ${session} start ${session_dir})
add_test(NAME windows_session.stop COMMAND sh ${session} stop ${session_dir})
set_tests_properties(windows_session.start PROPERTIES FIXTURES_SETUP windows_session)
set_tests_properties(windows_session.stop PROPERTIES FIXTURES_CLEANUP windows_session)

# A test that needs the session, as a native command in its environment.
function(windows_session_test name)
    add_test(NAME ${name} COMMAND sh ${session} with ${session_dir} ${ARGN})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED windows_session)
endfunction()

# GoogleTest for Windows, from Debian's sources.
if(NOT TARGET GTest::gtest)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()

# The session itself: a real Windows program's message box on its display,
# driven with keys, and its tone, played in real time and heard on the null
# sink's monitor.
add_executable(session-probe ${CMAKE_CURRENT_LIST_DIR}/probe/session_probe.c)
target_link_libraries(session-probe PRIVATE winmm)
target_link_options(session-probe PRIVATE -static)
windows_session_test(windows_session.check sh ${CMAKE_CURRENT_LIST_DIR}/probe/check_session.sh
    $<TARGET_FILE:session-probe>)
# Keys go to the window in front: one test that sends them at a time.
set_tests_properties(windows_session.check PROPERTIES RESOURCE_LOCK windows_display)

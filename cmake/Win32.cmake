# The Windows window: its services on the Windows API (win32/) and the view that draws the form
# model with native controls (win32/view/), with their tests, run under Wine here.
orvalen_layer(orvalen_win32 win32 win32/view)
target_link_libraries(orvalen_win32 PUBLIC orvalen_form)
target_link_libraries(orvalen_win32 PRIVATE user32 gdi32 comdlg32 comctl32 winmm shell32 ole32
    uuid)
# Every text goes to the system through the W functions: the A names are not even declared.
target_compile_definitions(orvalen_win32 PUBLIC UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
orvalen_layer_alone(orvalen_win32)

file(GLOB WIN32_TEST_SOURCES CONFIGURE_DEPENDS tests/win32/*.cpp)
add_executable(orvalen_win32_tests ${WIN32_TEST_SOURCES})
# The core's main: every setting of the C library from the user's locale.
target_sources(orvalen_win32_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/core/main.cpp)
target_link_libraries(orvalen_win32_tests PRIVATE orvalen_win32 orvalen_testsupport GTest::gtest)
target_compile_definitions(orvalen_win32_tests PRIVATE
    ORVALEN_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    ORVALEN_SAMPLES="${CMAKE_CURRENT_SOURCE_DIR}/samples")
orvalen_discover_tests(orvalen_win32_tests)

# The Windows program, with the sample materials and an empty records folder beside it.
add_executable(orvalen WIN32 app/main_win.cpp)
target_link_libraries(orvalen PRIVATE orvalen_win32 user32 gdi32 comdlg32 winmm shell32)
target_compile_options(orvalen PRIVATE -municode)
target_link_options(orvalen PRIVATE -municode)
file(GLOB WIN32_SAMPLE_FILES RELATIVE ${CMAKE_SOURCE_DIR}/samples CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/samples/*)
list(SORT WIN32_SAMPLE_FILES)
string(JOIN "," WIN32_SAMPLE_FILE_LIST ${WIN32_SAMPLE_FILES})
target_compile_definitions(orvalen PRIVATE ORVALEN_VERSION="${PROJECT_VERSION}"
    "ORVALEN_SAMPLE_FILES=\"${WIN32_SAMPLE_FILE_LIST}\"")
add_custom_command(TARGET orvalen POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/samples $<TARGET_FILE_DIR:orvalen>
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:orvalen>/registro)

# How close to their deadlines the timers tick on this system (bench/win32/); run by hand.
add_executable(orvalen_tick_bench bench/win32/TickBench.cpp)
target_link_libraries(orvalen_tick_bench PRIVATE orvalen_win32)

# A bare full-screen window, what the program's start-up is measured against (bench/win32/).
add_executable(orvalen_bare_window WIN32 bench/win32/BareWindow.cpp)
target_compile_definitions(orvalen_bare_window PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN)
target_compile_options(orvalen_bare_window PRIVATE -municode)
target_link_options(orvalen_bare_window PRIVATE -municode)
target_link_libraries(orvalen_bare_window PRIVATE user32 gdi32)

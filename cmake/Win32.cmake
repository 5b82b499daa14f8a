enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# The programs' icon, drawn by scripts/make-icon.py.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/resources/orvalen.ico
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/make-icon.py
        ${CMAKE_BINARY_DIR}/resources/orvalen.ico
    DEPENDS ${CMAKE_SOURCE_DIR}/scripts/make-icon.py
    COMMENT "Drawing the programs' icon")
add_custom_target(orvalen_icon DEPENDS ${CMAKE_BINARY_DIR}/resources/orvalen.ico)

# Gives a Windows program its resources (win32/resources/): the manifest (the Windows versions,
# per-monitor scaling, common controls 6, long paths), the icon, and the version with its
# description in Portuguese.
function(orvalen_windows_resources target name description)
    set(ORVALEN_RC_NAME ${name})
    set(ORVALEN_RC_DESCRIPTION ${description})
    set(ORVALEN_RC_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
    set(ORVALEN_RC_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0)
    set(dir ${CMAKE_BINARY_DIR}/resources)
    set(ORVALEN_RC_MANIFEST ${dir}/${name}.manifest)
    set(ORVALEN_RC_ICON ${dir}/orvalen.ico)
    configure_file(${CMAKE_SOURCE_DIR}/win32/resources/program.manifest.in ${dir}/${name}.manifest
        @ONLY)
    configure_file(${CMAKE_SOURCE_DIR}/win32/resources/program.rc.in ${dir}/${name}.rc @ONLY)
    target_sources(${target} PRIVATE ${dir}/${name}.rc)
    set_source_files_properties(${dir}/${name}.rc PROPERTIES
        OBJECT_DEPENDS "${dir}/${name}.manifest;${dir}/orvalen.ico")
    add_dependencies(${target} orvalen_icon)
endfunction()

# The Windows window: its services on the Windows API (win32/) and the view that draws the form
# model with native controls (win32/view/), with their tests, run under Wine here.
orvalen_layer(orvalen_win32 win32 win32/view)
target_link_libraries(orvalen_win32 PUBLIC orvalen_form)
target_link_libraries(orvalen_win32 PRIVATE user32 gdi32 comdlg32 comctl32 winmm shell32 ole32
    uuid)
# Every text goes to the system through the W functions: the A names are not even declared.
target_compile_definitions(orvalen_win32 PUBLIC UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
orvalen_layer_alone(orvalen_win32)

# The session script every window runs (tests/window) is built into each window's tests.
file(GLOB WIN32_TEST_SOURCES CONFIGURE_DEPENDS tests/win32/*.cpp tests/window/*.cpp)
add_executable(orvalen_win32_tests ${WIN32_TEST_SOURCES})
# The core's main: every setting of the C library from the user's locale.
target_sources(orvalen_win32_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/core/main.cpp)
target_link_libraries(orvalen_win32_tests PRIVATE orvalen_win32 orvalen_testsupport GTest::gtest)
target_compile_definitions(orvalen_win32_tests PRIVATE
    ORVALEN_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    ORVALEN_SAMPLES="${CMAKE_CURRENT_SOURCE_DIR}/samples"
    # The programs whose resources the tests read back.
    ORVALEN_PROGRAM="$<TARGET_FILE:orvalen>" ORVALEN_DADOS_PROGRAM="$<TARGET_FILE:orvalen-dados>"
    ORVALEN_VERSION_WIDE=L"${PROJECT_VERSION}")
target_link_libraries(orvalen_win32_tests PRIVATE version)
add_dependencies(orvalen_win32_tests orvalen orvalen-dados)
# The window's tests run as the program does: scaled by the program, with common controls 6.
orvalen_windows_resources(orvalen_win32_tests orvalen_win32_tests "Orvalen – testes da janela")
orvalen_discover_tests(orvalen_win32_tests)

# The Windows program, with the sample materials and an empty records folder beside it.
add_executable(orvalen WIN32 app/main_win.cpp)
target_link_libraries(orvalen PRIVATE orvalen_win32 user32 gdi32 comdlg32 winmm shell32)
target_compile_options(orvalen PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-municode>)
orvalen_windows_resources(orvalen orvalen "Orvalen – sessão de um participante do experimento")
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

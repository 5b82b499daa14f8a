# The Qt layer: draws the form model and forwards input and timer ticks to it.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Multimedia Test)
set(CMAKE_AUTOMOC ON)

orvalen_layer(orvalen_qt qt qt/view)
target_link_libraries(orvalen_qt PUBLIC orvalen_form Qt6::Widgets)
if(WIN32)
    target_link_libraries(orvalen_qt PRIVATE gdi32)
else()
    # The drawing is flushed to the X server at once (qt/QtDisplayFlush_posix.cpp).
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)
    target_link_libraries(orvalen_qt PRIVATE PkgConfig::XCB)
endif()
orvalen_layer_alone(orvalen_qt)

# Sound playback, loaded by the program from its own folder when it first needs it.
add_library(orvalen_wavplayback MODULE qt/sound/MultimediaPlayback.cpp)
target_include_directories(orvalen_wavplayback PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(orvalen_wavplayback PRIVATE Qt6::Multimedia)
# The module calls no C library function itself, and an installed shared object is expected to
# name the C library; the libraries this adds are loaded with Qt Multimedia in any case.
target_link_options(orvalen_wavplayback PRIVATE "LINKER:--no-as-needed")

add_executable(orvalen app/main.cpp)
target_link_libraries(orvalen PRIVATE orvalen_qt)
file(GLOB SAMPLE_FILES RELATIVE ${CMAKE_SOURCE_DIR}/samples CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/samples/*)
list(SORT SAMPLE_FILES)
string(JOIN "," SAMPLE_FILE_LIST ${SAMPLE_FILES})
target_compile_definitions(orvalen PRIVATE ORVALEN_VERSION="${PROJECT_VERSION}"
    "ORVALEN_SAMPLE_FILES=\"${SAMPLE_FILE_LIST}\"")
add_dependencies(orvalen orvalen_wavplayback)

# The sample materials go beside the program, which looks for its files in its own folder.
add_custom_command(TARGET orvalen POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/samples $<TARGET_FILE_DIR:orvalen>
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:orvalen>/registro)

# The session script every window runs (tests/window) is built into each window's tests.
file(GLOB GUI_TEST_SOURCES CONFIGURE_DEPENDS tests/gui/*.cpp tests/window/*.cpp)
if(GUI_TEST_SOURCES)
    add_executable(orvalen_gui_tests ${GUI_TEST_SOURCES})
    target_link_libraries(orvalen_gui_tests PRIVATE orvalen_qt orvalen_testsupport Qt6::Test
        GTest::gtest)
    add_dependencies(orvalen_gui_tests orvalen_wavplayback)
    target_compile_definitions(orvalen_gui_tests PRIVATE
        ORVALEN_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
    orvalen_discover_tests(orvalen_gui_tests
        SLOW RandomInput.* SessionWindow.TypingInAnEditorKeepsEveryOtherByteOfItsFile
        ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endif()

# The window on two monitors of a real X server of its own (tests/scripts/TwoMonitorsTest.sh).
if(NOT WIN32)
    add_executable(orvalen_monitor_tests tests/monitors/TwoMonitorsTest.cpp
        tests/monitors/main.cpp)
    target_link_libraries(orvalen_monitor_tests PRIVATE orvalen_qt orvalen_testsupport Qt6::Test
        GTest::gtest PkgConfig::XCB)
    add_test(NAME TwoMonitors COMMAND bash ${CMAKE_SOURCE_DIR}/tests/scripts/TwoMonitorsTest.sh
        $<TARGET_FILE:orvalen_monitor_tests> $<TARGET_FILE:orvalen>)
    set_tests_properties(TwoMonitors PROPERTIES SKIP_RETURN_CODE 77)
endif()

# Timing of the window's timers, clicks and start-up (see scripts/bench.sh).
if(ORVALEN_BENCH)
    file(GLOB TIMING_SOURCES CONFIGURE_DEPENDS bench/timing/*.cpp)
    add_executable(orvalen_timing ${TIMING_SOURCES})
    target_link_libraries(orvalen_timing PRIVATE orvalen_qt orvalen_testsupport Qt6::Widgets
        Qt6::Test)
    add_dependencies(orvalen_timing orvalen_wavplayback)
    add_executable(orvalen_bare_window bench/bare/BareWindow.cpp)
    target_link_libraries(orvalen_bare_window PRIVATE Qt6::Widgets)
    add_library(orvalen_paint_probe MODULE bench/probe/FirstPaintProbe.cpp)
    target_link_libraries(orvalen_paint_probe PRIVATE Qt6::Widgets)

    # What the participant sees, measured from outside: a plain X client of its own drives whole
    # sessions of the program with XTest and watches its window with Damage; the flipper is its
    # self-test. The design is read from the form library, to know where to look. (The Damage
    # headers need the XFixes headers.)
    find_package(X11)
    if(X11_FOUND AND X11_Xdamage_FOUND AND X11_Xfixes_FOUND AND X11_XTest_FOUND
       AND X11_Xext_FOUND)
        add_executable(orvalen_screen_probe bench/screen/ProbeMain.cpp bench/screen/Layout.cpp
            bench/screen/Processes.cpp bench/screen/ScreenWatch.cpp bench/screen/SelfTest.cpp
            bench/screen/SessionProbe.cpp bench/screen/StartupProbe.cpp bench/timing/CpuLoad.cpp bench/timing/Report.cpp)
        target_include_directories(orvalen_screen_probe PRIVATE ${CMAKE_SOURCE_DIR}/bench)
        target_link_libraries(orvalen_screen_probe PRIVATE orvalen_testsupport X11::X11
            X11::Xdamage X11::Xtst)
        add_executable(orvalen_screen_flipper bench/screen/Flipper.cpp)
        target_link_libraries(orvalen_screen_flipper PRIVATE X11::X11 X11::Xext)
        # The same changes from a bare Qt window that hands them over as the program's does.
        add_executable(orvalen_screen_qtflipper bench/screen/QtFlipper.cpp)
        target_include_directories(orvalen_screen_qtflipper PRIVATE ${CMAKE_SOURCE_DIR}/bench)
        target_link_libraries(orvalen_screen_qtflipper PRIVATE orvalen_qt Qt6::Widgets
            PkgConfig::XCB)
        set_target_properties(orvalen_screen_probe orvalen_screen_flipper orvalen_screen_qtflipper
            PROPERTIES AUTOMOC OFF)
    else()
        message(STATUS
            "Screen probe not built: X11 with Damage, XFixes, XTest and Xext not found")
    endif()
endif()

# Runs cmake/CheckLayers.cmake on trees of one file with one include each: what the layers allow
# passes, and an include that runs upward or from one toolkit's room into another's, or a
# toolkit's or window system's header (written <...>) where no toolkit lives, is refused with the
# file named.
# cmake -DCHECK=<CheckLayers.cmake> -DWORK=<scratch folder> -P CheckLayersTest.cmake

# file | the header it includes | ok or refused
set(cases
    "platform/core/Text.cpp|platform/core/Files.h|ok"
    "session/Journal.cpp|platform/core/Files.h|ok"
    "form/Trial.cpp|session/Journal.h|ok"
    "qt/QtClock.cpp|session/Journal.h|ok"
    "qt/view/FormView.cpp|form/TForm1.h|ok"
    "qt/view/FormView.cpp|qt/QtText.h|ok"
    "qt/sound/Playback.cpp|qt/WavPlayback.h|ok"
    "win32/view/Window.cpp|win32/Clock.h|ok"
    "app/main.cpp|qt/view/Form1Window.h|ok"
    "app/main_win.cpp|win32/view/Window.h|ok"
    "platform/core/Text.cpp|session/Journal.h|refused"
    "session/Journal.cpp|form/TForm1.h|refused"
    "form/Trial.cpp|qt/QtText.h|refused"
    "study/Report.cpp|qt/QtText.h|refused"
    "qt/QtClock.cpp|form/TForm1.h|refused"
    "qt/QtClock.cpp|qt/view/FormView.h|refused"
    "qt/QtClock.cpp|win32/Clock.h|refused"
    "qt/view/FormView.cpp|win32/view/Window.h|refused"
    "win32/Clock.cpp|qt/QtText.h|refused"
    "win32/view/Window.cpp|qt/view/FormView.h|refused"
    "win32/view/Window.cpp|app/main.cpp|refused"
    "qt/view/FormView.cpp|qt/view/deeper/Part.h|refused"
    # The system's and the toolkits' own headers.
    "session/Journal.cpp|<vector>|ok"
    "platform/core/Files_posix.cpp|<sys/stat.h>|ok"
    "platform/core/Files_win.cpp|<windows.h>|ok"
    "platform/core/Machine_win.h|<windows.h>|ok"
    "qt/view/FormView.cpp|<QWidget>|ok"
    "qt/QtDisplayFlush_posix.cpp|<xcb/xcb.h>|ok"
    "qt/QtDisplayFlush_win.cpp|<windows.h>|ok"
    "win32/view/Window.cpp|<commctrl.h>|ok"
    "study/Report.cpp|<QPdfWriter>|refused"
    "study/Inputs.cpp|<QByteArray>|refused"
    "study/ContentHash_win.cpp|<windows.h>|ok"
    "app/main.cpp|<QApplication>|ok"
    "platform/core/Text.cpp|<QString>|refused"
    "session/Journal.cpp|<QtCore/QFile>|refused"
    "form/Trial.cpp|<QTimer>|refused"
    "platform/core/Files.cpp|<windows.h>|refused"
    "session/Journal.cpp|<windows.h>|refused"
    "form/Events.cpp|<mmsystem.h>|refused"
    "form/Events_posix.cpp|<winuser.h>|refused"
    "study/Report.cpp|<shlobj.h>|refused"
    "platform/core/Machine_posix.cpp|<X11/Xlib.h>|refused"
    "session/Journal.cpp|<xcb/xcb.h>|refused"
    "win32/WinClock.cpp|<QElapsedTimer>|refused"
    "win32/view/Window.cpp|<QWidget>|refused")

set(failures "")
foreach(case ${cases})
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 file)
    list(GET parts 1 header)
    list(GET parts 2 expected)
    file(REMOVE_RECURSE ${WORK})
    # A header written <...> is the system's or a library's; any other is one of the program's.
    if(header MATCHES "^<")
        set(written "${header}")
    else()
        set(written "\"${header}\"")
    endif()
    file(WRITE ${WORK}/${file} "#include ${written}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECK}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(expected STREQUAL "ok" AND NOT result EQUAL 0)
        string(APPEND failures "\n  ${file} including ${header} was refused:\n${output}")
    elseif(expected STREQUAL "refused")
        string(FIND "${output}" "${file} includes ${written}" named)
        if(result EQUAL 0)
            string(APPEND failures "\n  ${file} including ${header} was let through")
        elseif(named EQUAL -1)
            string(APPEND failures "\n  ${file} including ${header}: refused without naming it:\n"
                "${output}")
        endif()
    endif()
endforeach()
file(REMOVE_RECURSE ${WORK})

if(failures)
    message(FATAL_ERROR "The layer check judged wrongly:${failures}")
endif()
message(STATUS "The layer check judged every include as the layers say")

# Runs cmake/CheckLayers.cmake on trees of one file with one include each: what the layers allow
# passes, and an include that runs upward, from one toolkit's room into another's, or of a Qt
# header below the toolkits is refused with the file named.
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
    # Qt's headers, by name or by module, only in the toolkit's room and the programs.
    "qt/QtText.cpp|<QString>|ok"
    "app/main.cpp|<QApplication>|ok"
    "study/Inputs.cpp|<Quad.h>|ok"
    "study/Report.cpp|<QPainter>|refused"
    "study/Inputs.cpp|<QByteArray>|refused"
    "study/Command.h|<QtCore/QString>|refused"
    "session/Journal.cpp|<QFile>|refused"
    "form/Trial.cpp|<QTimer>|refused"
    "platform/core/Text.cpp|<QString>|refused")

set(failures "")
foreach(case ${cases})
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 file)
    list(GET parts 1 header)
    list(GET parts 2 expected)
    file(REMOVE_RECURSE ${WORK})
    if(header MATCHES "^<")
        file(WRITE ${WORK}/${file} "#include ${header}\n")
    else()
        file(WRITE ${WORK}/${file} "#include \"${header}\"\n")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECK}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(expected STREQUAL "ok" AND NOT result EQUAL 0)
        string(APPEND failures "\n  ${file} including ${header} was refused:\n${output}")
    elseif(expected STREQUAL "refused")
        if(header MATCHES "^<")
            string(FIND "${output}" "${file} includes ${header}" named)
        else()
            string(FIND "${output}" "${file} includes \"${header}\"" named)
        endif()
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

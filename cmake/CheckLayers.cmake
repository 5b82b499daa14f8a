# Fails when a source file includes from a folder above its own layer, or a toolkit's or window
# system's header where no toolkit lives.
# cmake -DROOT=<source folder> [-DSTAMP=<file to touch when all is well>] -P CheckLayers.cmake

# Each folder and the folders its files may include from, lowest layer first. A file also
# includes from its own folder by bare name ("Journal.h").
set(layers
    "platform/core=platform/core"
    "session=platform/core,session"
    "form=platform/core,session,form"
    "study=platform/core,session,study")
# Each toolkit is a room of its own above form/: its services in <toolkit>/, which know no form,
# and its view in <toolkit>/view/. The toolkits stand side by side: neither includes from the
# other, and only the programs in app/ include from them.
set(toolkits qt win32)
set(programs "platform/core,session,form,study,app")
foreach(toolkit ${toolkits})
    list(APPEND layers "${toolkit}=platform/core,session,${toolkit}"
        "${toolkit}/view=platform/core,session,form,${toolkit},${toolkit}/view")
    string(APPEND programs ",${toolkit},${toolkit}/view")
endforeach()
# Qt's sound playback, a module of its own that the program loads when it first needs it.
list(APPEND layers "qt/sound=qt" "app=${programs}")

# The headers of a toolkit or window system, by what they are called: Qt's (<QString>,
# <QtCore/QString>), the Windows API's (<windows.h>, <commctrl.h> ...), X's (<X11/Xlib.h>,
# <xcb/xcb.h>).
set(qtHeaders "^Q[A-Za-z0-9]*(/|$)")
set(windowsHeaders "^(windows|windowsx|win[a-z0-9]*|commctrl|commdlg|mmsystem|shlobj|shellapi|shlwapi|knownfolders|objbase|ole2|dwmapi|uxtheme|timeapi)\\.h$")
set(xHeaders "^(X11|xcb)/")
# Each folder and the kinds of those headers its files may not include. Below the toolkit rooms
# none, except that a file of the Windows platform (*_win.cpp, *_win.h) speaks to the Windows
# API. study/ builds for Windows too, without Qt; the Windows room knows nothing of Qt or X.
set(headerRules
    "platform/core=qt,x,windows-outside-win-files"
    "session=qt,x,windows-outside-win-files"
    "form=qt,x,windows-outside-win-files"
    "study=qt,x,windows-outside-win-files"
    "win32=qt,x"
    "win32/view=qt,x")

set(faults "")
foreach(entry ${headerRules})
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 folder)
    list(GET parts 1 refused)
    string(REPLACE "," ";" refused "${refused}")
    file(GLOB files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
    foreach(file ${files})
        get_filename_component(stem ${file} NAME_WE)
        file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*<")
        foreach(line ${includes})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>.*$" "\\1" header "${line}")
            set(kind "")
            if(header MATCHES "${qtHeaders}")
                set(kind qt)
            elseif(header MATCHES "${xHeaders}")
                set(kind x)
            elseif(header MATCHES "${windowsHeaders}")
                set(kind windows)
                if(stem MATCHES "_win$")
                    set(kind windows-in-win-file)
                endif()
            endif()
            if(kind STREQUAL "")
                continue()
            endif()
            list(FIND refused ${kind} anywhere)
            list(FIND refused "${kind}-outside-win-files" outside)
            if(anywhere GREATER -1 OR outside GREATER -1)
                file(RELATIVE_PATH name ${ROOT} ${file})
                string(APPEND faults "\n  ${name} includes <${header}> (a toolkit's or window "
                    "system's header; ${folder}/ may not include one)")
            endif()
        endforeach()
    endforeach()
endforeach()

foreach(entry ${layers})
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 folder)
    list(GET parts 1 allowed)
    string(REPLACE "," ";" allowed "${allowed}")
    file(GLOB files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
    foreach(file ${files})
        file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line ${includes})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${line}")
            if(NOT header MATCHES "/")
                continue()
            endif()
            set(ok FALSE)
            foreach(below ${allowed})
                string(FIND "${header}" "${below}/" at)
                if(at EQUAL 0)
                    string(LENGTH "${below}/" length)
                    string(SUBSTRING "${header}" ${length} -1 rest)
                    if(NOT rest MATCHES "/")
                        set(ok TRUE)
                    endif()
                endif()
            endforeach()
            if(NOT ok)
                file(RELATIVE_PATH name ${ROOT} ${file})
                list(JOIN allowed ", " allowed_text)
                string(APPEND faults "\n  ${name} includes \"${header}\" (${folder}/ may include "
                    "from: ${allowed_text})")
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    message(FATAL_ERROR "Includes that run upward or out of their room:${faults}")
endif()
if(STAMP)
    file(TOUCH ${STAMP})
endif()

# Fails when a source file includes from a folder above its own layer.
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

# The layers below the toolkits include no Qt header (<QString>, <QtCore/...>): they build for
# Windows, where there is no Qt.
set(qt_free platform/core session form study)

set(faults "")
foreach(folder ${qt_free})
    file(GLOB files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
    foreach(file ${files})
        file(RELATIVE_PATH name ${ROOT} ${file})
        file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]Qt?[A-Za-z]*[/>\"]")
        foreach(line ${includes})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"][^>\"]*[>\"]).*$" "\\1" header
                "${line}")
            string(APPEND faults "\n  ${name} includes ${header} (${folder}/ builds without Qt)")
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
    message(FATAL_ERROR "Includes that run upward:${faults}")
endif()
if(STAMP)
    file(TOUCH ${STAMP})
endif()
